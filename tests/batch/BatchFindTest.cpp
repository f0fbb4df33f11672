// The real qrtexport-batch finding orders as a person names them: a test number exactly, else without
// regard to case and blanks at its ends, else the closest test numbers in the message; --list --search
// with the window's search over text columns of the sets NONE, WIN1252 and UTF8; --list --json with every
// column's value typed, as Debian's python3 reads it.
#include "BatchSuite.h"

using namespace qrt::test;

namespace {

// "Prüfer Müller" as Windows-1252 bytes, and "PRÜFER MÜLLER" as UTF-8 bytes.
const QString kCp1252Tester = QStringLiteral("x'5072fc666572204dfc6c6c6572'");
const QString kUtf8Tester = QStringLiteral("x'5052c39c464552204dc39c4c4c4552'");

// Orders 1 V1001 (the tester in PRUEFER, WIN1252), 2 V1010 (in NOTIZ, UTF8), 3 V2000 (in BEMERKUNG,
// NONE), 5 AB7, 6 ab7, 7 " c300 "; every other column of orders 3-7 NULL.
QStringList FindDatabase() {
    QStringList sql{
        QStringLiteral(
            "create table auftraege (AUFTRAGKEY integer not null primary key, VERSUCHSNR varchar(20) "
            "character set NONE, BEMERKUNG varchar(40) character set NONE, PRUEFER varchar(40) character set "
            "WIN1252, NOTIZ varchar(40) character set UTF8, MENGE bigint, FAKTOR double precision, FAKTOR_S "
            "float, ANTEIL numeric(18,4), GROSS numeric(18,0), STICHTAG date, BEGINN timestamp, UHRZEIT "
            "time, FREIGEGEBEN boolean)"),
        StandardSchema()[1], // Messdaten
        "insert into auftraege values (1, 'V1001', null, _win1252 " + kCp1252Tester +
            ", null, 9007199254740993, 0.1, 0.1, 12.3456, 123456789012345678, '2024-03-01', "
            "'2024-03-01 08:00:00.250', '08:00:00.250', true)",
        "insert into auftraege values (2, 'V1010', null, null, _utf8 " + kUtf8Tester +
            ", 9007199254740992, -1.5e-7, 2.5, -0.5, 42, '1999-12-31', '1999-12-31 23:59:59', '23:59:59', "
            "false)",
        "insert into auftraege (AUFTRAGKEY, VERSUCHSNR, BEMERKUNG) values (3, 'V2000', " + kCp1252Tester +
            ")",
        QStringLiteral("insert into auftraege (AUFTRAGKEY, VERSUCHSNR) values (5, 'AB7')"),
        QStringLiteral("insert into auftraege (AUFTRAGKEY, VERSUCHSNR) values (6, 'ab7')"),
        QStringLiteral("insert into auftraege (AUFTRAGKEY, VERSUCHSNR) values (7, ' c300 ')"),
        InsertRecords(1, 5, 3)};
    return sql;
}

class BatchFindTest : public TBatchSuite<BatchFindTest> {
public:
    static constexpr const char* kDatabaseName = "find.fdb";
    static QStringList DatabaseStatements() { return FindDatabase(); }

protected:
    // The keys of the orders a --list run printed, in its order.
    static QStringList ListedKeys(const ProgramRun& run) {
        QStringList keys;
        for (const QByteArray& line : run.out.split('\n'))
            if (!line.isEmpty()) keys << QString::fromUtf8(line.split('\t').front());
        return keys;
    }
};

// Each order's values as Debian's python3 reads the JSON: "key NAME type repr", sorted.
QStringList ValuesAsPythonReadsThem(const QByteArray& json) {
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import json, sys\n"
                                 "for o in json.load(sys.stdin):\n"
                                 "    for k, v in sorted(o['values'].items()):\n"
                                 "        print(o['orderKey'], k, type(v).__name__, repr(v))\n")});
    EXPECT_TRUE(python.waitForStarted());
    python.write(json);
    python.closeWriteChannel();
    if (!python.waitForFinished(60000)) {
        python.kill();
        python.waitForFinished(5000);
        ADD_FAILURE() << "python3 did not end";
        return {};
    }
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return QString::fromUtf8(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

TEST_F(BatchFindTest, TestNumbersAreFoundAsAPersonTypesThem) {
    const struct {
        QStringList arguments;
        int exitCode;
        QStringList keys;    // listed, with exit code 0
        const char* message; // on standard error, with exit code 2
    } cases[] = {
        {{"V1001"}, 0, {"1"}, ""},
        {{"v1001"}, 0, {"1"}, ""},    // without regard to case
        {{" v1001\t"}, 0, {"1"}, ""}, // and blanks at its ends
        {{"C300"}, 0, {"7"}, ""},     // the order's own blanks too
        {{"AB7"}, 0, {"5"}, ""},      // exactly: "ab7" differs by case only
        {{"ab7", "v1010"}, 0, {"6", "2"}, ""},
        {{"Ab7"},
         2,
         {},
         "Die Versuchsnummer \"Ab7\" passt ohne Rücksicht auf Groß- und Kleinschreibung zu "
         "mehreren Aufträgen: AB7 (Auftragsschlüssel 5), ab7 (Auftragsschlüssel 6)"},
        {{"V101"}, 2, {}, "Unbekannte Versuchsnummer \"V101\". Meinten Sie V1001, V1010?\n"},
        {{"V20000"}, 2, {}, "Unbekannte Versuchsnummer \"V20000\". Meinten Sie V2000?\n"},
        // As close as each other: in the list's order.
        {{"v2001"}, 2, {}, "Unbekannte Versuchsnummer \"v2001\". Meinten Sie V1001, V2000?\n"},
        {{"ba7"}, 2, {}, "Unbekannte Versuchsnummer \"ba7\". Meinten Sie AB7, ab7?\n"}, // a swap counts one
        {{"Q"}, 2, {}, "Unbekannte Versuchsnummer \"Q\"\n"},                            // nothing close
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(u'|').toStdString());
        const ProgramRun run = Batch(QStringList{"--list"} + c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        EXPECT_EQ(ListedKeys(run), c.keys);
        if (c.exitCode != 0) {
            EXPECT_TRUE(QString::fromUtf8(run.err).contains(QString::fromUtf8(c.message)))
                << run.err.toStdString();
        }
    }
    // The export takes the order so found.
    const ProgramRun run = Batch({"v1001", "-q"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(Get(work + "/Export/V1001/Daten.csv").count("\r\n"), 1 + 3);
}

TEST_F(BatchFindTest, ListSearchFindsUmlautsInEverySetWithoutRegardToCase) {
    const struct {
        const char* text;
        QStringList keys;
    } cases[] = {
        {"PRÜ", {"1", "2", "3"}},
        {"prü", {"1", "2", "3"}},
        {"r mü", {"1", "2", "3"}},
        {"v10", {"1", "2"}},
        {"C3", {"7"}},
        {"' or '1'='1", {}},
        {"\"; --", {}},
        {"-pr", {}}, // a text that starts with a dash is the value, not options bundled
        {"", {"1", "2", "3", "5", "6", "7"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const ProgramRun run = Batch({"--list", "--search", QString::fromUtf8(c.text)});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        // By test number, the bytes of NONE: " c300 " first, capitals before small letters.
        QStringList expected = c.keys;
        if (expected.size() == 6) expected = QStringList{"7", "5", "1", "2", "3", "6"};
        EXPECT_EQ(ListedKeys(run), expected);
    }
    // The orders named are picked among those found.
    ProgramRun run = Batch({"--list", "--search", "prü", "V1001"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(ListedKeys(run), QStringList{"1"});

    run = Batch({"--search", "prü", "V1001"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains("--search gilt nur mit --list")) << run.err.toStdString();
    EXPECT_TRUE(Batch({"--help"}).out.contains("--search TEXT"));
}

TEST_F(BatchFindTest, ListJsonGivesEveryValueItsType) {
    const ProgramRun run = Batch({"--list", "--json", "V1001", "V1010", "V2000"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList expected{
        "1 ANTEIL float 12.3456",
        "1 AUFTRAGKEY int 1",
        "1 BEGINN str '2024-03-01T08:00:00.250'",
        "1 BEMERKUNG NoneType None",
        "1 FAKTOR float 0.1",
        "1 FAKTOR_S float 0.1",
        "1 FREIGEGEBEN bool True",
        "1 GROSS str '123456789012345678'", // beyond 2^53: the exact digits
        "1 MENGE str '9007199254740993'",
        "1 NOTIZ NoneType None",
        "1 PRUEFER str 'Prüfer Müller'",
        "1 STICHTAG str '2024-03-01'",
        "1 UHRZEIT str '08:00:00.250'",
        "1 VERSUCHSNR str 'V1001'",
        "2 ANTEIL float -0.5",
        "2 AUFTRAGKEY int 2",
        "2 BEGINN str '1999-12-31T23:59:59.000'",
        "2 BEMERKUNG NoneType None",
        "2 FAKTOR float -1.5e-07",
        "2 FAKTOR_S float 2.5",
        "2 FREIGEGEBEN bool False",
        "2 GROSS int 42",
        "2 MENGE int 9007199254740992", // 2^53 itself is a number
        "2 NOTIZ str 'PRÜFER MÜLLER'",
        "2 PRUEFER NoneType None",
        "2 STICHTAG str '1999-12-31'",
        "2 UHRZEIT str '23:59:59.000'",
        "2 VERSUCHSNR str 'V1010'",
        "3 ANTEIL NoneType None",
        "3 AUFTRAGKEY int 3",
        "3 BEGINN NoneType None",
        "3 BEMERKUNG str 'Prüfer Müller'",
        "3 FAKTOR NoneType None",
        "3 FAKTOR_S NoneType None",
        "3 FREIGEGEBEN NoneType None",
        "3 GROSS NoneType None",
        "3 MENGE NoneType None",
        "3 NOTIZ NoneType None",
        "3 PRUEFER NoneType None",
        "3 STICHTAG NoneType None",
        "3 UHRZEIT NoneType None",
        "3 VERSUCHSNR str 'V2000'",
    };
    EXPECT_EQ(ValuesAsPythonReadsThem(run.out), expected) << run.out.toStdString();
    // The grid's text stays beside them.
    EXPECT_TRUE(run.out.contains("\"MENGE\": \"9007199254740993\"")) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("\"records\": 3")) << run.out.toStdString();
}
