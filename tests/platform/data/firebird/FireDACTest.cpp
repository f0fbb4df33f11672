// The Firebird layer against real databases of the embedded engine.
#include "SnapshotCheck.h"
#include "support/FbTestDb.h"

#include "platform/data/firebird/FbClient.h"
#include "platform/rtl/ValueText.h"

#include <QFile>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

using namespace qrt;
using qrt::test::TempDatabase;

namespace {

// The query comes back closed, so a test can still set parameters, Unidirectional or a master
// source before it opens it. It keeps a pointer to conn, which must outlive it. Splitting at the
// newline gives the SQL its separate lines, on which the end of a "--" comment depends.
std::unique_ptr<TFDQuery> Query(TFDConnection& conn, const QString& sql) {
    auto q = std::make_unique<TFDQuery>(&conn);
    q->SQL = sql.split(u'\n');
    return q;
}

// Walks the open query from First to Eof and leaves it there, so the caller's position is lost. A
// forward-only query must not have moved yet, or must have been refreshed, because First raises
// once it has left the first record.
std::vector<int> Column(TFDQuery& q, const QString& field) {
    std::vector<int> out;
    for (q.First(); !q.Eof(); q.Next())
        out.push_back(q.FieldByName(field).AsInteger());
    return out;
}

// Table t: a column of every type the layer maps (and several character sets), six rows keyed by k: NULLs,
// extremes, padding, non-ASCII text, -0.0.
void CreateStoredValues(TempDatabase& db) {
    // The text columns differ in character set on purpose: the database's own, UTF-8, WIN1252 and
    // OCTETS take different ways to a QString. The two numerics differ in scale, 4 and 0, so one
    // needs a decimal separator in its text and the other does not.
    db.Exec(
        "create table t (k integer, si smallint, i integer, bi bigint, f float, d double precision, "
        "n numeric(18,4), n0 numeric(9,0), dt date, tm time, ts timestamp, c char(6), cu char(4) character "
        "set utf8, v varchar(20), vw varchar(5) character set win1252, vo varchar(4) character set octets, "
        "bo boolean, mt blob sub_type text)");
    // Values follow the order of the columns. The least bigint is written as a subtraction because
    // its magnitude, 9223372036854775808, is one more than a bigint holds. Row 4 carries the
    // non-ASCII texts that AsciiTextOfStoredValuesMatchesVarToStr counts, so a change there
    // changes that count. Row 5 has x'7F', the highest byte that is still ASCII.
    const char* rows[] = {
        "1, null, null, null, null, null, null, null, null, null, null, null, null, null, null, null, null, "
        "null",
        "2, -32768, -2147483648, -9223372036854775807 - 1, -3.4e38, -1.7976931348623157e308, -0.0001, -5, "
        "'0001-01-01', '00:00:00', '2024-03-05 00:00:00', 'ab', 'x', 'a;b \"c\"', 'plain', x'41', false, "
        "'memo'",
        "3, 32767, 2147483647, 9223372036854775807, 1.17549435e-38, 1e-300, 12345678901234.5678, 0, "
        "'9999-12-31', '23:59:59.9999', '2023-12-31 23:59:58.5', '      ', '', '', '', x'00', true, ''",
        "4, 0, -1, 1000000000000000, 0.1, 0.1, 0, 7, '2024-02-29', '12:00:00.0010', '1858-11-17 "
        "00:00:00.0001', "
        "'  pad', 'Grüß', 'Grüße', _win1252 x'80', x'E4', null, 'Grüße'",
        "5, 1, 1, 1, 1.5e-7, 1e15, 1, 1, '2000-01-01', '01:02:03', '2000-01-01 01:02:03', 'ab cd', ' ', ' x "
        "', "
        "'a ', x'7F', true, null",
        "6, 2, 2, 2, 3.4e38, 1e-5, -1, 1, '2000-01-01', '01:02:03', '2000-01-01 01:02:03', 'z', 'z', "
        "'x', 'y', x'20', false, 'z'",
    };
    for (const char* r : rows)
        db.Exec(QStringLiteral("insert into t values (%1)").arg(QString::fromUtf8(r)));
    // Overwrites the 1e-5 of row 6. The exponent makes the zero a double, which can carry a minus
    // sign; an integer zero has none.
    db.Exec("update t set d = -0e0 * 1 where k = 6");
}

} // namespace

// A marker becomes "?" and its name goes into names in upper case, in the order of the markers. A
// name used twice is listed twice, since each "?" needs its own value: ":x or b = :X" gives X, X.
// A colon inside a string, a quoted identifier or a comment is copied as it stands, and a doubled
// quote does not end a string.
TEST(FbParams, NamedParametersOutsideLiteralsAndComments) {
    struct Case {
        QString in, sql;
        std::vector<QString> names;
    } cases[] = {
        {"select * from t where a = :Auftragkey", "select * from t where a = ?", {"AUFTRAGKEY"}},
        {"where a = :x or b = :X and c=:y_1", "where a = ? or b = ? and c=?", {"X", "X", "Y_1"}},
        {"where s = ':no' and \"odd:name\" = :yes", "where s = ':no' and \"odd:name\" = ?", {"YES"}},
        {"where s = 'it''s :no' -- :no\n and b = :b /* :no */",
         "where s = 'it''s :no' -- :no\n and b = ? /* :no */",
         {"B"}},
        {"select 1 from rdb$database", "select 1 from rdb$database", {}},
    };
    for (const Case& c : cases) {
        const fb::ParsedSql p = fb::ParseParams(c.in);
        EXPECT_EQ(p.sql, c.sql);
        EXPECT_EQ(p.names, c.names) << c.in.toStdString();
    }
}

// The count leaves out a trailing ORDER BY of plain columns only; anything that could change the count or
// hold a parameter keeps the clause.
TEST(FbParams, CountStatementDropsOnlyAPlainTrailingOrderBy) {
    // The statement is wrapped as a derived table. The newline before the closing parenthesis
    // matters: if the body ended in a "--" comment, the parenthesis would otherwise become part of
    // that comment.
    const auto counted = [](const QString& body) -> QString {
        return "select count(*) from (\n" + body + "\n)";
    };
    // The clause goes from the word "order" to the end, with a trailing comment, while the blank
    // or newline before it stays. Column names, quoted names and positions such as 2 are plain.
    // ROWS 10 limits the result, so dropping it would change the count, and "rows ?" would also
    // lose a parameter that the caller binds. An ORDER BY inside a subquery, a string or a comment
    // is not the trailing clause.
    struct Case {
        QString in, body;
    } cases[] = {
        {"select * from m where a = ?\norder by zeitpunkt", "select * from m where a = ?\n"},
        {"select * from m Order  By a desc nulls last, \"b c\" asc, 2 -- why\n", "select * from m "},
        {"select * from m order by auftragkey, Zeitpunkt", "select * from m "},
        {"select * from m", "select * from m"},
        {"select * from (select * from m order by a) t", "select * from (select * from m order by a) t"},
        {"select * from m order by a rows 10", "select * from m order by a rows 10"},
        {"select * from m order by coalesce(a, b)", "select * from m order by coalesce(a, b)"},
        {"select * from m order by a rows ?", "select * from m order by a rows ?"},
        {"select 'order by x' from m", "select 'order by x' from m"},
        {"select * from m /* order by a */", "select * from m /* order by a */"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fb::CountStatement(c.in), counted(c.body)) << c.in.toStdString();
}

// One row with one column per mapped type, checked for field type, value and size. It fixes which
// TFieldType and which value a Firebird column turns into, which code reading fields relies on.
TEST(FbEmbedded, FieldTypesValuesAndText) {
    TempDatabase db;
    db.Exec(
        "create table t (si smallint, i integer, bi bigint, f float, d double precision, n numeric(9,2), "
        "dt date, tm time, ts timestamp, c char(6), v varchar(10), mt blob sub_type text, b blob, bo "
        "boolean, "
        "vn varchar(5) character set none, vw varchar(5) character set win1252, vl varchar(5) character set "
        "iso8859_1, cu char(3) character set utf8, e varchar(5))");
    // The last texts are given as bytes of a named character set, so the result does not hinge on
    // the encoding of this source: x'80' in WIN1252 is the euro sign U+20AC, x'E9' in ISO8859_1 is
    // U+00E9, and x'C3A4' in UTF-8 is U+00E4. The column without a character set holds the bare
    // byte x'E4' and is expected to read as U+00E4.
    db.Exec("insert into t values (-7, 123456, 9000000000, 1.5, 2.25, -12.34, '2024-02-29', '13:14:15.1234', "
            "'2023-12-31 23:59:58.5', 'ab', 'Text', 'memo text', x'0102', true, x'E4', _win1252 x'80', "
            "_iso8859_1 x'E9', _utf8 x'C3A4', '')");
    auto q = Query(db.conn, "select * from t");
    q->Open();
    // Exact numbers stay exact: -12.34 is the unscaled -1234 with scale 2. The last part of a time
    // counts ten-thousandths of a second, so 15.1234 s gives 15 and 1234, and 58.5 s gives 58 and
    // 5000. The char(6) value comes without its padding blanks.
    struct Expect {
        const char* name;
        TFieldType type;
        TVariant value;
    } expected[] = {
        {"SI", TFieldType::ftSmallint, int64_t(-7)},
        {"I", TFieldType::ftInteger, int64_t(123456)},
        {"BI", TFieldType::ftLargeint, int64_t(9000000000)},
        {"F", TFieldType::ftSingle, 1.5f},
        {"D", TFieldType::ftFloat, 2.25},
        {"N", TFieldType::ftBCD, TBcd{-1234, 2}},
        {"DT", TFieldType::ftDate, TSqlDate{2024, 2, 29}},
        {"TM", TFieldType::ftTime, TSqlTime{13, 14, 15, 1234}},
        {"TS", TFieldType::ftTimeStamp, TSqlTimeStamp{{2023, 12, 31}, {23, 59, 58, 5000}}},
        {"C", TFieldType::ftFixedChar, QString("ab")},
        {"V", TFieldType::ftString, QString("Text")},
        {"MT", TFieldType::ftMemo, QString("memo text")},
        {"B", TFieldType::ftBlob, QByteArray("\x01\x02")},
        {"BO", TFieldType::ftBoolean, true},
        {"VN", TFieldType::ftString, QString(QChar(0x00e4))},
        {"VW", TFieldType::ftString, QString(QChar(0x20ac))},
        {"VL", TFieldType::ftString, QString(QChar(0x00e9))},
        {"CU", TFieldType::ftFixedChar, QString(QChar(0x00e4))},
        {"E", TFieldType::ftString, TVariant{}}, // an empty text counts as NULL
    };
    // Stops here when the counts differ, so a column added to the table without an expectation is
    // noticed.
    ASSERT_EQ(q->FieldCount(), int(std::size(expected)));
    for (const Expect& e : expected) {
        // The lookup uses lower case although Firebird reports the names in upper case, so it also
        // shows that field names are found regardless of case.
        TField& f = q->FieldByName(QString::fromLatin1(e.name).toLower());
        EXPECT_EQ(f.DataType(), e.type) << e.name;
        EXPECT_TRUE(f.Value() == e.value) << e.name << ": " << f.AsString().toStdString();
    }
    EXPECT_TRUE(q->FieldByName("D").IsFloatField());
    EXPECT_FALSE(q->FieldByName("F").IsFloatField());
    // Size counts characters, not bytes: the UTF-8 char(3) reports 3 although one character may
    // take up to four bytes.
    EXPECT_EQ(q->FieldByName("C").Size(), 6);
    EXPECT_EQ(q->FieldByName("CU").Size(), 3);
    EXPECT_TRUE(q->FieldByName("E").IsNull());
}

TEST(FbEmbedded, ParametersTypedAndTrimmed) {
    TempDatabase db;
    db.Exec("create table t (k integer, s varchar(4), d double precision, ts timestamp)");
    db.Exec("insert into t values (1, 'abcd', 0.5, '2024-01-02 03:04:05')");
    db.Exec("insert into t values (2, 'x', 1.5, null)");
    // The condition on d stands on the line after the comment, so it counts only if the line break
    // survives. The marker in the comment and the one in the string must not ask for a value.
    auto q =
        Query(db.conn, "select k from t where (k = :K or s = :s) -- :ignored\n and ':s' <> s and d < :d");
    // Names are given in a different case than in the SQL, "k" for :K and "S" for :s, and must
    // still find their parameter. "abcdef" becomes "abcd" for the varchar(4) and so equals the
    // stored text of row 1.
    q->SetParam("k", int64_t(7));
    q->SetParam("S", QString("abcdef")); // cut to the declared length
    q->SetParam("d", 1.0);
    q->Open();
    EXPECT_EQ(Column(*q, "K"), std::vector<int>{1});
    q->Close();
    // New SQL brings a new set of parameters, so ts can be set at once. Row 2 has a null
    // timestamp, which an equality does not match.
    q->SQL = QStringList{"select k from t where ts = :ts"};
    q->SetParam("ts", TSqlTimeStamp{{2024, 1, 2}, {3, 4, 5, 0}});
    q->Open();
    EXPECT_EQ(Column(*q, "K"), std::vector<int>{1});
}

// A master query over three orders drives a detail query through a data source: when the master
// moves, its AUFTRAGKEY goes into the detail's parameter of that name and the detail runs again.
// Order k has 2 * k detail rows, 2, 4 and 6, so a record count alone tells which order the detail
// shows. Both queries are left closed, because the tests differ in which one they open first.
class FbMasterDetail : public ::testing::Test {
protected:
    void SetUp() override {
        db.Exec("create table auftraege (auftragkey integer, versuchsnr varchar(10))");
        db.Exec("create table messdaten (auftragkey integer, bauteilnr integer, zeitpunkt timestamp)");
        db.Exec("insert into auftraege values (1, 'A')");
        db.Exec("insert into auftraege values (2, 'B')");
        db.Exec("insert into auftraege values (3, 'C')");
        // Parts are numbered from 0 and each lies i seconds after the start of 2024, so sorting by
        // zeitpunkt gives the part numbers in ascending order.
        for (int k = 1; k <= 3; ++k)
            for (int i = 0; i < k * 2; ++i)
                db.Exec(QStringLiteral("insert into messdaten values (%1, %2, dateadd(%2 second to timestamp "
                                       "'2024-01-01 00:00:00'))")
                            .arg(k)
                            .arg(i));
        master = Query(db.conn, "select * from auftraege order by versuchsnr");
        detail = Query(db.conn, "select * from Messdaten where Auftragkey = :Auftragkey\norder by zeitpunkt");
        source.SetDataSet(master.get());
        detail->SetMasterSource(&source);
        detail->MasterFields = "AUFTRAGKEY";
        detail->DetailFields = "AUFTRAGKEY";
        detail->AfterOpen = [this](TDataSet&) { ++afterOpen; };
        // Reads the parameter inside the event, which shows that the master's key is already in
        // place when a handler runs.
        detail->OnMasterSetValues = [this](TDataSet& ds) {
            ++setValues;
            keyAtSet = static_cast<TFDQuery&>(ds).Param("auftragkey");
        };
    }

    // Declared before the queries and therefore destroyed after them, so the connection is still
    // there when they close.
    TempDatabase db;
    std::unique_ptr<TFDQuery> master, detail;
    TDataSource source;
    int afterOpen = 0, setValues = 0;
    TVariant keyAtSet;
};

TEST_F(FbMasterDetail, ReRunKeepsFieldsAndCountsAnew) {
    detail->Open(); // master still closed: no key, no rows
    EXPECT_EQ(detail->RecordCount(), 0);
    // Opening the master runs the open detail a second time, now with order 1. Together with the
    // detail's own Open that makes two AfterOpen calls.
    master->Open();
    // The address is kept for comparison after the re-run: code may hold a TField across a move of
    // the master, so the fields must not be created anew.
    TField* field = &detail->FieldByName("BAUTEILNR");
    EXPECT_EQ(detail->RecordCount(), 2);
    EXPECT_EQ(afterOpen, 2);
    detail->Next();
    // Taken on the second row of order 1. The re-run replaces the rows, so the bookmark must turn
    // invalid and not point at a row of order 2.
    const TBookmark mark = detail->GetBookmark();
    EXPECT_TRUE(detail->BookmarkValid(mark));

    afterOpen = setValues = 0;
    master->Next(); // order 2
    EXPECT_EQ(setValues, 1);
    EXPECT_TRUE(keyAtSet == TVariant(int64_t(2)));
    EXPECT_EQ(afterOpen, 1);
    EXPECT_EQ(&detail->FieldByName("BAUTEILNR"), field); // fields kept
    EXPECT_EQ(detail->RecNo(), 1);
    EXPECT_EQ(detail->RecordCount(), 4);
    EXPECT_FALSE(detail->BookmarkValid(mark));
    EXPECT_EQ(Column(*detail, "BAUTEILNR"), (std::vector<int>{0, 1, 2, 3}));

    // The count is kept until the next re-run: a new row shows only then.
    db.Exec("insert into messdaten values (2, 9, current_timestamp)");
    EXPECT_EQ(detail->RecordCount(), 4);
    // To order 3 and back to order 2, which makes two re-runs. The second one counts 4 + 1 = 5
    // rows.
    master->Next();
    master->Prior();
    EXPECT_EQ(detail->RecordCount(), 5);

    // A statement without parameter re-runs too.
    detail->Close();
    // The key is fixed in the text, so the 6 rows of order 3 appear whichever order is current.
    // Going to the first order must still run the statement once and call the event.
    detail->SQL = QStringList{"select * from messdaten where auftragkey = 3"};
    detail->Open();
    afterOpen = setValues = 0;
    master->First();
    EXPECT_EQ(afterOpen, 1);
    EXPECT_EQ(setValues, 1);
    EXPECT_EQ(detail->RecordCount(), 6);

    // A closed detail stays closed.
    detail->Close();
    master->Next();
    EXPECT_FALSE(detail->Active());
    EXPECT_EQ(detail->RecordCount(), 0);
}

// While its controls are disabled the master moves from order 1 to order 3 without touching the
// detail, which keeps its 2 rows. Enabling them makes up for both moves with a single re-run,
// straight to the 6 rows of order 3.
TEST_F(FbMasterDetail, DisabledMasterDrivesDetailOnlyWhenEnabled) {
    detail->Open();
    master->Open();
    afterOpen = 0;
    master->DisableControls();
    master->Next();
    master->Next();
    EXPECT_EQ(afterOpen, 0);
    EXPECT_EQ(detail->RecordCount(), 2);
    master->EnableControls();
    EXPECT_EQ(afterOpen, 1);
    EXPECT_EQ(detail->RecordCount(), 6);
}

// A detail re-run on the master's move reads in the snapshot too: a row committed meanwhile shows only after
// it.
TEST_F(FbMasterDetail, ReRunReadsInTheSnapshot) {
    master->Open();
    detail->Open();
    // A connection of its own is needed here: the row has to be committed from outside the
    // transaction that the snapshot reads in.
    TFDConnection other;
    db.Connect(other);
    {
        TSnapshotScope snapshot(db.conn);
        other.ExecSQL("insert into messdaten values (2, 9, current_timestamp)");
        // The detail runs after the other connection's insert. A transaction started for this run
        // would see 5 rows; the snapshot still shows the 4 of its beginning.
        master->Next(); // order 2
        EXPECT_EQ(detail->RecordCount(), 4);
        EXPECT_EQ(Column(*detail, "BAUTEILNR"), (std::vector<int>{0, 1, 2, 3}));
    }
    // Leaving order 2 and returning runs the detail again, now outside the snapshot. Part 9 comes
    // last because its time is the current one, long after the others in January 2024.
    master->Prior();
    master->Next();
    EXPECT_EQ(detail->RecordCount(), 5);
    EXPECT_EQ(Column(*detail, "BAUTEILNR"), (std::vector<int>{0, 1, 2, 3, 9}));
}

// Insert, Edit, Cancel, Delete and Refresh through a query over one table, in one sequence: the
// later checks build on the rows that the earlier steps leave behind.
TEST(FbEmbedded, RecordActions) {
    TempDatabase db;
    db.Exec("create table t (k integer, s varchar(5), c char(3))");
    db.Exec("insert into t values (1, 'one', 'a')");
    db.Exec("insert into t values (2, 'two', 'b')");
    db.Exec("insert into t values (2, 'two', 'b')"); // an exact twin
    auto q = Query(db.conn, "select * from t order by k, s");
    q->Open();

    // C is left unset. The new key 3 is also the highest, so Last finds the record whether it is
    // appended or sorted in.
    q->Insert();
    q->FieldByName("K").SetValue(int64_t(3));
    q->FieldByName("S").SetValue(QString("three and more")); // cut to 5
    q->Post();
    q->Last();
    EXPECT_EQ(q->FieldByName("S").AsString(), "three");

    // Only S is changed; the check of C below shows that posting leaves the other columns alone.
    q->First();
    q->Edit();
    q->FieldByName("S").SetValue(QString("uno"));
    q->Post();
    EXPECT_EQ(q->FieldByName("S").AsString(), "uno");
    EXPECT_EQ(q->FieldByName("C").AsString(), "a");

    q->Edit();
    q->FieldByName("S").SetValue(QString("gone"));
    q->Cancel();
    EXPECT_EQ(q->FieldByName("S").AsString(), "uno");

    q->Next(); // one of the twins: only one goes
    q->Delete();
    // One 2 is left of the two equal rows, so the delete took a single row although no column
    // tells the twins apart.
    EXPECT_EQ(Column(*q, "K"), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(q->RecordCount(), 3);

    // This change goes past the query, whose stored row still has the old text. Refresh has to
    // read it again and stay on the record with k = 3, the only one that now reads "neu".
    db.Exec("update t set s = 'neu' where k = 3");
    q->Last();
    q->Refresh();
    EXPECT_EQ(q->FieldByName("S").AsString(), "neu");

    // A row of a join does not belong to one table, so there is no single row to delete and the
    // call must raise. Since rdb$database has one row, the join has a record for the delete to be
    // tried on.
    auto joined = Query(db.conn, "select t.k, r.rdb$relation_id from t cross join rdb$database r");
    joined->Open();
    EXPECT_THROW(joined->Delete(), EDatabaseError);
}

// A query in its normal mode fetches as the cursor moves and keeps what it has read. After a walk
// to the end it can therefore go back to any record.
TEST(FbEmbedded, WholeWalkKeepsRawRows) {
    TempDatabase db;
    db.Exec("create table t (id integer, v double precision, s varchar(20))");
    // One block inserts the rows inside the engine, which spares 5000 separate statements. S is
    // null where the id is divisible by 3, that is for 0, 3, up to 4998: 1667 rows.
    db.Exec(
        "execute block as declare i integer = 0; begin while (i < 5000) do begin "
        "insert into t values (:i, :i * 0.5, iif(mod(:i, 3) = 0, null, 'row ' || :i)); i = i + 1; end end");
    auto q = Query(db.conn, "select * from t order by id");
    q->Open();
    EXPECT_EQ(q->FetchedRows(), 1); // rows come on demand
    int n = 0, nulls = 0;
    for (q->First(); !q->Eof(); q->Next(), ++n) {
        // An ASSERT, so that a shifted row ends the test at once and does not report thousands of
        // follow-up failures.
        ASSERT_EQ(q->FieldByName("ID").AsInteger(), n);
        nulls += q->FieldByName("S").IsNull();
    }
    EXPECT_EQ(n, 5000);
    EXPECT_EQ(nulls, 1667);
    EXPECT_EQ(q->RecordCount(), 5000);
    // Record numbers start at 1 and ids at 0, so record 1235 has id 1234. That is not a multiple
    // of 3, so its text is not null.
    q->SetRecNo(1235);
    EXPECT_EQ(q->FieldByName("S").AsString(), "row 1234");
}

// The writers' fast path gives VarToStr's text byte for byte, or declines for non-ASCII text and leaves the
// output as it was.
TEST(FbEmbedded, AsciiTextOfStoredValuesMatchesVarToStr) {
    TempDatabase db;
    CreateStoredValues(db);

    // The second settings change the decimal separator and the date format, so a fast path with
    // fixed formats would differ from VarToStr here.
    TFormatSettings comma;
    comma.DecimalSeparator = u',';
    comma.DateSeparator = u'.';
    comma.ShortDateFormat = "dd.mm.yyyy";
    for (const TFormatSettings& fs : {TFormatSettings{}, comma}) {
        auto q = Query(db.conn, "select * from t order by k");
        q->Open();
        int nonAscii = 0;
        for (; !q->Eof(); q->Next()) {
            for (int i = 0; i < q->FieldCount(); ++i) {
                const TField& f = q->Fields(i);
                const auto where = "row " + std::to_string(q->RecNo()) + " " + f.FieldName().toStdString();
                // Fields read numbers inline from the current row; read through the query, under a row
                // scope, the value must be the same.
                TVariant stored;
                {
                    // The scope takes a row index from 0, while RecNo counts from 1.
                    TDataSet::TRowScope scope(*q, q->RecNo() - 1);
                    stored = f.Value();
                }
                EXPECT_EQ(f.Value(), stored) << where;
                EXPECT_EQ(f.IsNull(), VarIsNull(stored)) << where;
                const QString expected = VarToStr(stored, fs);
                // The text starts with something in it, because the writers append to a line
                // already begun. A value must be added behind it, and a declined one must leave
                // just these two characters.
                std::string out = "x;";
                if (f.AppendAsciiText(out, fs)) {
                    EXPECT_EQ(out, "x;" + expected.toStdString()) << where;
                } else {
                    ++nonAscii;
                    EXPECT_EQ(out, "x;") << where;
                    // Declining is allowed only for text that really has a character beyond ASCII;
                    // a fast path that gave up on plain text would fail here.
                    EXPECT_TRUE(std::any_of(expected.cbegin(), expected.cend(), [](QChar ch) {
                        return ch.unicode() >= 0x80;
                    })) << where;
                }
            }
        }
        EXPECT_EQ(nonAscii, 5); // row 4: CU, V, VW, VO and MT
    }
}

// Rows of more than 64 KB take wider offsets for their VARCHAR values; values after them stay in place.
TEST(FbEmbedded, WideRowsKeepTheirValues) {
    TempDatabase db;
    // lpad fills an empty text up to the wanted length. OCTETS takes one byte per character, so
    // lengths are bytes.
    const QString wide = "cast(lpad('', %1, '%2') as varchar(32000) character set octets)";
    // In the first row a, b and c take 32000 + 32000 + 2000 = 66000 bytes, so d and n lie past the
    // 65536 that a 16-bit offset can reach. The second row stays at about half of that and has a
    // null in b, so wide and narrow rows meet in one result.
    auto q = Query(db.conn, "select " + wide.arg(32000).arg('a') + " a, " + wide.arg(32000).arg('b') +
                                " b, " + wide.arg(2000).arg('c') + " c, " + wide.arg(1).arg('d') +
                                " d, 7 n from rdb$database union all select " + wide.arg(5).arg('e') +
                                ", null, " + wide.arg(32000).arg('f') + ", 'gh', -8 from rdb$database");
    q->Open();
    const QString expected[2][5] = {
        {QString(32000, u'a'), QString(32000, u'b'), QString(2000, u'c'), "d", "7"},
        {"eeeee", "", QString(32000, u'f'), "gh", "-8"},
    };
    for (const auto& row : expected) {
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(q->Fields(i).AsString(), row[i]) << q->RecNo() << " " << i;
        q->Next();
    }
    EXPECT_TRUE(q->Eof());
}

TEST(FbEmbedded, ErrorsCarryFirebirdsMessage) {
    QTemporaryDir dir;
    const QString notDb = dir.filePath("plain.txt");
    {
        // The block closes the file, and thereby writes it out, before the engine tries to open
        // it.
        QFile f(notDb);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(20000, 'x'));
    }
    // The first two messages come from opening the database. In the third case the client library
    // cannot be loaded, so the message must name the library's path.
    struct Case {
        QString database, library, expected;
    } cases[] = {
        {dir.filePath("missing.fdb"), {}, "No such file"},
        {notDb, {}, "not a valid database"},
        {dir.filePath("x.fdb"), dir.filePath("libnothere.so"), dir.filePath("libnothere.so")},
    };
    for (const Case& c : cases) {
        // A new link for each case: a link keeps the library it has loaded, so a shared one would
        // not try the missing library of the last case. It is declared before the connection that
        // points to it and so outlives it.
        TFDPhysFBDriverLink link;
        link.VendorLib = c.library;
        TFDConnection conn;
        conn.DriverLink = &link;
        conn.Params.UserName = "SYSDBA";
        conn.Params.Database = c.database;
        try {
            conn.Open();
            ADD_FAILURE() << "opened " << c.database.toStdString();
        } catch (const EDatabaseError& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(c.expected)) << e.what();
        }
        EXPECT_FALSE(conn.Connected());
    }

    TempDatabase db;
    struct Statement {
        QString sql, expected;
    } statements[] = {
        {"selec * from rdb$database", "Token unknown"},
        {"select * from nosuchtable", "NOSUCHTABLE"},
    };
    for (const Statement& s : statements) {
        auto q = Query(db.conn, s.sql);
        try {
            q->Open();
            ADD_FAILURE() << "opened " << s.sql.toStdString();
        } catch (const EDatabaseError& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(s.expected)) << e.what();
        }
        // A failed Open must leave the query closed and its count at 0, so that callers do not
        // take it for an open query without rows.
        EXPECT_FALSE(q->Active());
        EXPECT_EQ(q->RecordCount(), 0);
    }
}

// A link loads its library at the first Open and holds on to it. A new VendorLib therefore takes
// effect only after Release, which is called here while the connection is closed.
TEST(FbEmbedded, DriverLinkReleaseLoadsVendorLibAgain) {
    TempDatabase db;
    TFDPhysFBDriverLink link;
    TFDConnection conn;
    conn.DriverLink = &link;
    conn.Params.UserName = "SYSDBA";
    conn.Params.Database = db.path;
    conn.Open();
    conn.Close();
    link.VendorLib = "/nonexistent/libfbclient.so";
    conn.Open(); // the loaded library stays until the link gives it up
    conn.Close();
    link.Release();
    try {
        conn.Open();
        ADD_FAILURE() << "opened with a missing client library";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains("/nonexistent/libfbclient.so")) << e.what();
    }
}

// ---------------------------------------------------------------- snapshot

TEST(FbSnapshot, ReadsOneMoment) {
    TempDatabase db;
    test::ExpectSnapshotReadsOneMoment(db);
}

// Snapshots do not nest: a second start raises and leaves the first one running. Ending is allowed
// at any time, so clean-up code need not ask whether one runs.
TEST(FbSnapshot, StartsOnceAndEndsOnEveryWayOut) {
    TFDConnection closed;
    EXPECT_THROW(closed.StartSnapshot(), EDatabaseError);
    EXPECT_FALSE(closed.InSnapshot());

    TempDatabase db;
    db.conn.StartSnapshot();
    EXPECT_THROW(db.conn.StartSnapshot(), EDatabaseError);
    EXPECT_TRUE(db.conn.InSnapshot());
    db.conn.EndSnapshot();
    EXPECT_FALSE(db.conn.InSnapshot());
    db.conn.EndSnapshot(); // none runs: nothing to do

    try {
        // The exception leaves the block before any call to End, so only the scope's destructor
        // can end the snapshot.
        TSnapshotScope scope(db.conn);
        EXPECT_TRUE(db.conn.InSnapshot());
        throw std::runtime_error("failure inside the snapshot");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(db.conn.InSnapshot());
    {
        // After End the scope no longer owns a snapshot. The one started by hand in the same block
        // must survive the destructor and is ended by hand further down.
        TSnapshotScope scope(db.conn);
        scope.End();
        EXPECT_FALSE(db.conn.InSnapshot());
        db.conn.StartSnapshot(); // not the scope's: its destructor leaves it alone
    }
    EXPECT_TRUE(db.conn.InSnapshot());
    db.conn.EndSnapshot();

    // A closed connection ends the snapshot's transaction; reads raise, saying so, until it is ended.
    auto q = Query(db.conn, "select * from rdb$database");
    db.conn.StartSnapshot();
    db.conn.Close();
    // The state stays set although the transaction is gone. Otherwise the next read would quietly
    // start a transaction of its own and show a later moment than the caller asked for.
    EXPECT_TRUE(db.conn.InSnapshot());
    try {
        q->Open();
        ADD_FAILURE() << "read after the snapshot's connection was closed";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains("Momentaufnahme")) << e.what();
    }
    db.conn.EndSnapshot();
    // Nothing here opens the connection again after Close, so the query's Open has to bring it
    // back.
    q->Open();
    EXPECT_EQ(q->RecordCount(), 1);
}

// Ending the snapshot under a query that has not read all its rows closes its cursor first: the rows read so
// far stay, reading on raises until the query runs again. A query opened before the snapshot reads on.
TEST(FbSnapshot, EndingClosesTheCursorsReadingInIt) {
    TempDatabase db;
    db.Exec("create table t (id integer)");
    db.Exec("execute block as declare i integer = 0; begin while (i < 3000) do begin "
            "insert into t values (:i); i = i + 1; end end");
    for (const bool unidirectional : {false, true}) {
        SCOPED_TRACE(unidirectional ? "forward only" : "row store");
        // Three queries in different states when the snapshot ends: this one was opened before it,
        // inside stops in the middle, and complete has fetched its rows to the end. Only inside
        // may fail when it is read on.
        auto before = Query(db.conn, "select id from t order by id");
        before->Open();
        auto inside = Query(db.conn, "select id from t order by id");
        inside->Unidirectional = unidirectional;
        auto complete = Query(db.conn, "select id from t where id < 3");
        {
            TSnapshotScope snapshot(db.conn);
            inside->Open();
            complete->Open();
            complete->Last();
            // Ids start at 0, so ten steps from the first record lead to id 10, with most of the
            // 3000 rows still unread.
            for (int i = 0; i < 10; ++i)
                inside->Next();
        }
        EXPECT_EQ(inside->FieldByName("ID").AsInteger(), 10);
        EXPECT_EQ(inside->RecordCount(), 3000); // counted anew, outside the snapshot
        try {
            // Rows that were already fetched may still come, so the loop runs on until a new fetch
            // is needed and raises. Reaching Eof without an error would pass off a cut result as a
            // complete one.
            while (!inside->Eof())
                inside->Next();
            ADD_FAILURE() << "read on after the snapshot ended";
        } catch (const EDatabaseError& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains("snapshot")) << e.what();
        }
        // Runs the statement again and returns to the first record. Without this the First in
        // Column would raise for the forward-only query.
        inside->Refresh();
        EXPECT_EQ(Column(*inside, "ID").size(), 3000u);
        EXPECT_EQ(Column(*complete, "ID"), (std::vector<int>{0, 1, 2}));
        EXPECT_EQ(Column(*before, "ID").size(), 3000u);
    }
}

// ---------------------------------------------------------------- forward only

// Every column type, walked as the CSV exporter walks (count, controls off, bookmark, First, Next/Eof with
// each field's value and text, back to the bookmark when valid): the same values and text in both modes.
TEST(FbUnidirectional, SameValuesAndTextAsTheRowStore) {
    TempDatabase db;
    CreateStoredValues(db);
    TFormatSettings comma;
    comma.DecimalSeparator = u',';
    comma.ShortDateFormat = "dd.mm.yyyy";
    struct Walk {
        int count = 0;
        std::vector<std::string> lines;
        bool bookmarkValid = false;
    };
    const auto walk = [&](bool unidirectional) {
        // A binary blob too: the layer's other blob kind.
        auto q = Query(db.conn, "select t.*, cast(vo as blob sub_type binary) b from t order by k");
        q->Unidirectional = unidirectional;
        q->Open();
        EXPECT_EQ(q->ForwardOnly(), unidirectional);
        Walk w;
        // The count must not use up rows of the walk: in forward-only mode they could not be read
        // a second time, and six lines are still expected below.
        w.count = q->RecordCount();
        q->DisableControls();
        TBookmark mark = q->GetBookmark();
        // First is allowed in forward-only mode here because the cursor has not left the first
        // record.
        for (q->First(); !q->Eof(); q->Next()) {
            std::string line;
            for (int i = 0; i < q->FieldCount(); ++i) {
                const TField& f = q->Fields(i);
                const TVariant v = f.Value();
                // The index of the variant is part of the line because two values of different
                // types can have the same text, such as 1 as an integer and as a double.
                line += std::to_string(int(f.DataType())) + ":" + std::to_string(v.index()) + ":" +
                        std::to_string(f.IsNull()) + ":" + VarToStr(v, comma).toStdString() + ":" +
                        f.DisplayText().toStdString() + ":";
                // A declined value leaves the line unchanged, so the note takes the place of the
                // text.
                if (!f.AppendAsciiText(line, comma)) line += "(not ASCII)";
                line += ';';
            }
            w.lines.push_back(line);
        }
        w.bookmarkValid = q->BookmarkValid(mark);
        // Asking first is what lets the same walk serve both modes: going to a bookmark whose
        // record is gone would raise.
        if (w.bookmarkValid) q->GotoBookmark(mark);
        q->FreeBookmark(mark);
        q->EnableControls();
        EXPECT_TRUE(mark.IsEmpty());
        return w;
    };
    const Walk stored = walk(false);
    const Walk forward = walk(true);
    EXPECT_EQ(stored.count, 6);
    EXPECT_EQ(forward.count, 6);
    ASSERT_EQ(stored.lines.size(), 6u);
    EXPECT_EQ(forward.lines, stored.lines);
    EXPECT_TRUE(stored.bookmarkValid);
    EXPECT_FALSE(forward.bookmarkValid); // the first record is gone
}

// Forward only, the store holds one row: its memory is the same after the first row and after 200,000.
TEST(FbUnidirectional, MemoryStaysFlat) {
    TempDatabase db;
    db.Exec("create table t (id integer, v double precision, s varchar(20))");
    db.Exec("execute block as declare i integer = 0; begin while (i < 200000) do begin "
            "insert into t values (:i, :i * 0.5, 'row ' || :i); i = i + 1; end end");
    const auto walk = [&](bool unidirectional, int64_t& firstBytes, int64_t& maxBytes) {
        auto q = Query(db.conn, "select * from t order by id");
        q->Unidirectional = unidirectional;
        q->Open();
        // Open has already fetched the first row, so this is the size with one row held.
        firstBytes = maxBytes = q->RowStoreBytes();
        int64_t n = 0, sum = 0;
        for (; !q->Eof(); q->Next(), ++n) {
            sum += q->FieldByName("ID").AsInteger();
            maxBytes = std::max(maxBytes, q->RowStoreBytes());
        }
        EXPECT_EQ(n, 200000);
        // The ids from 0 to 199999 add up to 19999900000, which does not fit into 32 bits. The sum
        // shows that no row was skipped or read twice in exchange for another.
        EXPECT_EQ(sum, int64_t(199999) * 200000 / 2);
        // Counts the rows fetched, not those held, so it is the same in both modes.
        EXPECT_EQ(q->FetchedRows(), 200000);
    };
    int64_t forwardFirst = 0, forwardMax = 0, storedFirst = 0, storedMax = 0;
    walk(true, forwardFirst, forwardMax);
    walk(false, storedFirst, storedMax);
    // The text grows from "row 0" to "row 199999" during the walk; the size must not follow it.
    // The fixed limit below also rules out a large buffer that is there from the start.
    EXPECT_EQ(forwardMax, forwardFirst);
    EXPECT_LT(forwardMax, 4096);
    // The double alone takes 8 bytes in a row, which makes this a lower bound.
    EXPECT_GT(storedMax, 200000 * 8); // the row store holds every row
}

TEST(FbUnidirectional, MovingBackRaisesAndForwardWorks) {
    TempDatabase db;
    db.Exec("create table t (id integer)");
    // Ids run from 1 like record numbers, so the checks below can compare both with the same
    // expected value.
    for (int i = 1; i <= 5; ++i)
        db.Exec(QStringLiteral("insert into t values (%1)").arg(i));
    const auto open = [&](const QString& sql = "select id from t order by id") {
        auto q = Query(db.conn, sql);
        q->Unidirectional = true;
        q->Open();
        return q;
    };
    const auto id = [](TFDQuery& q) { return q.FieldByName("ID").AsInteger(); };

    // Each move first goes forward and then tries to go back. The forward part must work, and the
    // failed step must leave the cursor and its record where they were: MoveBy(3) reaches record
    // 4, and after the refused MoveBy(-1) it is still 4.
    struct Back {
        const char* what;
        std::function<void(TFDQuery&)> move;
        int current; // the record the cursor stays on
    } back[] = {
        {"Prior", [](TFDQuery& q) { q.Next(), q.Prior(); }, 2},
        {"Last, Prior", [](TFDQuery& q) { q.Last(), q.Prior(); }, 5},
        {"First after moving", [](TFDQuery& q) { q.Next(), q.First(); }, 2},
        {"MoveBy back", [](TFDQuery& q) { q.MoveBy(3), q.MoveBy(-1); }, 4},
        {"SetRecNo back", [](TFDQuery& q) { q.SetRecNo(3), q.SetRecNo(1); }, 3},
        {"earlier bookmark",
         [](TFDQuery& q) {
             const TBookmark mark = q.GetBookmark();
             q.Next();
             q.GotoBookmark(mark);
         },
         2},
    };
    for (const Back& c : back) {
        // A fresh query for each case, since a forward-only one cannot be put back to its start
        // without running again.
        auto q = open();
        try {
            c.move(*q);
            ADD_FAILURE() << c.what << ": moved back";
        } catch (const EDatabaseError& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains("forward only")) << c.what << ": " << e.what();
        }
        EXPECT_EQ(id(*q), c.current) << c.what;
        EXPECT_EQ(q->RecNo(), c.current) << c.what;
    }

    auto q = open();
    EXPECT_FALSE(q->IsEmpty());
    q->First(); // not moved yet
    // There is no earlier record to return to, so this sets Bof and does not raise.
    q->Prior(); // at the first record: stays
    EXPECT_TRUE(q->Bof());
    q->MoveBy(2);
    EXPECT_EQ(id(*q), 3);
    // RowAvailable takes an index from 0: index 2 is record 3, the current one, index 0 is already
    // gone and index 3 is not fetched yet.
    EXPECT_FALSE(q->RowAvailable(0)); // only the current record is held, and nothing is fetched ahead
    EXPECT_TRUE(q->RowAvailable(2));
    EXPECT_FALSE(q->RowAvailable(3));
    EXPECT_EQ(q->FetchedRows(), 3);
    {
        // Setting up the scope on a row that is gone does not raise; reading a value through it
        // does, so that the current record's value is not returned for another row.
        TDataSet::TRowScope earlier(*q, 0);
        EXPECT_THROW(q->FieldByName("ID").Value(), EDatabaseError);
    }
    q->SetRecNo(4);
    EXPECT_EQ(id(*q), 4);
    q->SetRecNo(9); // past the end: stops at the last record
    EXPECT_EQ(id(*q), 5);
    // Next on the last record sets Eof and keeps that record, whose values can still be read.
    q->Next();
    EXPECT_TRUE(q->Eof());
    EXPECT_EQ(id(*q), 5);
    EXPECT_EQ(q->RecordCount(), 5);
    q->Refresh(); // runs again, from the first record
    EXPECT_EQ(id(*q), 1);
    EXPECT_EQ(Column(*q, "ID"), (std::vector<int>{1, 2, 3, 4, 5}));

    // A bookmark of the record that is still current stays valid: one record, walked to its end.
    auto one = open("select id from t where id = 4");
    TBookmark mark = one->GetBookmark();
    // The walk ends at Eof with its single record still held, so the bookmark taken before it is
    // valid. That differs from the walk over six rows above, where the first record is gone by
    // then.
    for (one->First(); !one->Eof(); one->Next()) {
    }
    ASSERT_TRUE(one->BookmarkValid(mark));
    one->GotoBookmark(mark);
    EXPECT_EQ(id(*one), 4);
    one->FreeBookmark(mark);
}
