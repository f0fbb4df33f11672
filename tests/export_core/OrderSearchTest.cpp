// The search over the orders on a real database with umlauts in text columns of the sets NONE, WIN1252,
// UTF8 and OCTETS and in a NONE text blob: a text finds the orders that contain it in any of them, without
// regard to case, in the statement's own order; the text reaches the engine only as parameters.
#include "export_core/OrderSearch.h"
#include "export_core/Statements.h"
#include "support/FbTestDb.h"

namespace qrt::test {
namespace {

// "Prüfer Müller" as Windows-1252 and as UTF-8 bytes.
const QString kCp1252 = QStringLiteral("x'5072fc666572204dfc6c6c6572'");
const QString kUtf8 = QStringLiteral("x'5072c3bc666572204dc3bc6c6c6572'");

// Each of the orders 1-5 holds the tester's name in one column only (the others hold "-"); order 6 in none.
// Order 3's UTF8 text ends in an omega, which Windows-1252 lacks. By test number (NONE compares bytes) the
// grid shows 6, 1, 2, 3, 5, 4.
class OrderSearchTest : public ::testing::Test {
protected:
    TempDatabase db;
    std::vector<TSearchColumn> columns;

    void SetUp() override {
        db.Exec(QStringLiteral(
            "create table auftraege (AUFTRAGKEY integer not null primary key, VERSUCHSNR varchar(20) "
            "character set NONE, PRUEFER_NONE varchar(40) character set NONE, PRUEFER_WIN varchar(40) "
            "character set WIN1252, PRUEFER_UTF varchar(40) character set UTF8, KENNUNG char(16) character "
            "set OCTETS, NOTIZ blob sub_type text character set NONE, MENGE integer)"));
        const QString dash = QStringLiteral("'-'");
        const auto insert = [&](int key, const QString& testNumber, const QString& none, const QString& win,
                                const QString& utf, const QString& octets, const QString& memo) {
            db.Exec(QStringLiteral("insert into auftraege values (%1, '%2', %3, %4, %5, %6, %7, 42)")
                        .arg(key)
                        .arg(testNumber, none, win, utf, octets, memo));
        };
        insert(1, "V1001", kCp1252, dash, dash, dash, dash);
        insert(2, "V1002", dash, "_win1252 " + kCp1252, dash, dash, dash);
        insert(3, "V1003", dash, dash, "_utf8 x'5072c3bc666572204dc3bc6c6c6572cea9'", dash, dash);
        insert(4, "v1004", dash, dash, dash, kCp1252, dash);
        insert(5, "V1005", dash, dash, dash, dash, kCp1252);
        insert(6, "A1", dash, dash, dash, dash, dash);
        columns = ReadSearchColumns(db.conn);
    }

    // The keys of the orders the search shows, in its order; the count statement agrees.
    std::vector<int> Found(const QString& text) {
        const TOrderQuery search = OrderSearchQuery(columns, text);
        TFDQuery query(&db.conn);
        search.ApplyTo(query);
        query.Open();
        std::vector<int> keys;
        for (; !query.Eof(); query.Next())
            keys.push_back(query.FieldByName(QStringLiteral("AUFTRAGKEY")).AsInteger());
        EXPECT_EQ(CountOrders(db.conn, columns, text), int64_t(keys.size()));
        return keys;
    }
};

TEST_F(OrderSearchTest, ReadsTheTestNumberAndTheTextColumnsWithTheirSets) {
    QStringList read;
    for (const TSearchColumn& column : columns)
        read << QStringLiteral("%1 %2 %3%4")
                    .arg(column.name, column.charSet)
                    .arg(column.characters)
                    .arg(column.blob ? QStringLiteral(" blob") : QString());
    EXPECT_EQ(read, (QStringList{"VERSUCHSNR NONE 20", "PRUEFER_NONE NONE 40", "PRUEFER_WIN WIN1252 40",
                                 "PRUEFER_UTF UTF8 40", "KENNUNG OCTETS 16", "NOTIZ NONE 0 blob"}));
}

TEST_F(OrderSearchTest, FindsTextInEverySetWithoutRegardToCase) {
    const std::vector<int> all{6, 1, 2, 3, 5, 4};
    const std::vector<int> tester{1, 2, 3, 5, 4};
    const struct {
        const char* text;
        std::vector<int> keys;
    } cases[] = {
        {"PRÜ", tester},
        {"prü", tester},
        {"MÜLLER", tester},
        {"r mü", tester},
        {"v100", tester}, // the test number, "v1004" too
        {"V1004", {4}},
        {"Ω", {3}}, // a character Windows-1252 lacks: only the UTF8 column can hold it
        {"ω", {3}},
        {"Prüfer Müller und ein Text, länger als jede Spalte der Tabelle", {}},
        {"", all},
        {"   ", all},
        {"x", {}},
        // Quotes and statements are text to look for, nothing else.
        {"'", {}},
        {"' or '1' = '1", {}},
        {"'; delete from auftraege; --", {}},
        {"\" or 1=1 --", {}},
        {":Suche1", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Found(QString::fromUtf8(c.text)), c.keys);
    }
    EXPECT_EQ(CountOrders(db.conn, columns, {}), 6); // nothing was changed by any of them
    // The text stands in no statement: one with quotes reads as any other.
    EXPECT_EQ(OrderSearchQuery(columns, QStringLiteral("' or '1' = '1")).statement,
              OrderSearchQuery(columns, QStringLiteral("a")).statement);
}

TEST_F(OrderSearchTest, WithoutTextTheStatementIsTheGridsOwn) {
    const TOrderQuery all = OrderSearchQuery(columns, QStringLiteral(" "));
    EXPECT_EQ(all.statement, QStringList{OrdersStatement()});
    EXPECT_TRUE(all.parameters.empty());
    // One parameter per compared column.
    EXPECT_EQ(OrderSearchQuery(columns, QStringLiteral("a")).parameters.size(), columns.size());
}

TEST(OrderCountTextTest, CountsWithThousandsDots) {
    EXPECT_EQ(OrderCountText(12, 3480), QStringLiteral("12 von 3.480 Aufträgen"));
    EXPECT_EQ(OrderCountText(0, 0), QStringLiteral("0 von 0 Aufträgen"));
    EXPECT_EQ(OrderCountText(1, 1), QStringLiteral("1 von 1 Auftrag"));
    EXPECT_EQ(OrderCountText(999, 1234567), QStringLiteral("999 von 1.234.567 Aufträgen"));
}

} // namespace
} // namespace qrt::test
