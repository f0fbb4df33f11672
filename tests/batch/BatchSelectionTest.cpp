// The real qrtexport-batch exporting a selection (--columns, --from, --to, --components, --profile): the
// files hold exactly the chosen columns of the chosen records, per component only the chosen components'
// files or sheets; bad selections are refused with exit 2 before anything is written; the JSON summary and
// the manifest record the selection.
#include "BatchSuite.h"
#include "support/MeasurementDb.h"
#include "support/ProgramProcess.h"
#include "support/PythonReaders.h"
#include "support/TestFiles.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace qrt::test;

namespace {

// Order 1 SEL: components 3, 4, 5 and 10 with six records each, a second apart: component 3 from 08:00:00,
// 4 from 08:00:10, 5 from 08:00:20, 10 from 08:00:30. SPANNUNG is 12.3456 + the component, STROM 0.5,
// KOMMENTAR "K<component>-<i>".
QStringList SelectionDatabase() {
    QStringList sql = StandardSchema();
    // The last argument of InsertRecords is the second after 08:00:00 at which a component starts,
    // so component 3 ends at 08:00:05 and component 4 begins at 08:00:10. The time ranges in the
    // tests are chosen against these blocks; moving one changes the expected files and record
    // counts.
    sql << "insert into auftraege values (1, 'SEL', 's')" << InsertRecords(1, 3, 6, 0)
        << InsertRecords(1, 4, 6, 10) << InsertRecords(1, 5, 6, 20) << InsertRecords(1, 10, 6, 30);
    return sql;
}

// STROM is captioned "Stromstärke" in A with three places; a profile TAG chooses components 4 and 5 from ten
// seconds after the first record, as CSV UTF-8; a profile ALT names a column the table no longer has.
const QByteArray kSettings = "[\\Gridmessungen\\Columns\\GridmessungenSTROM]\r\ncaption=Stromstärke\r\n"
                             "einheit=A\r\ndecimalplaces=3\r\n"
                             "[PROFIL TAG]\r\nName=Tag\r\nSpalten=Kommentar,Stromstärke\r\nVon=+00:00:10\r\n"
                             "Bis=\r\nBauteile=4-5\r\nFormat=csv-utf8\r\nProBauteil=0\r\n"
                             "[PROFIL ALT]\r\nName=Alt\r\nSpalten=Strom,Druck2\r\nVon=\r\nBis=\r\n"
                             "Bauteile=\r\nFormat=csv\r\nProBauteil=0\r\n";

// TBatchSuite takes this class as its template argument, so it can reach the static kDatabaseName
// and DatabaseStatements() without virtual calls. The tests only read the order SEL and write
// below `out`.
class BatchSelectionTest : public TBatchSuite<BatchSelectionTest> {
public:
    static constexpr const char* kDatabaseName = "selection.fdb";
    static QStringList DatabaseStatements() { return SelectionDatabase(); }

protected:
    // Initialised from the inherited `work`, which is ready because base members are constructed
    // first. SetUp does not create this folder: the refusal test takes its existence as proof that
    // something was written.
    QString out = work + "/out";

    // Has to run before a test calls Batch, since the caption, the unit and both profiles reach
    // the program only through these settings.
    void SetUp() override { WriteSettings(kSettings); }
};

// Classic lines: each value followed by ";".
QByteArray Lines(const QByteArray& header, const QList<QByteArray>& records) {
    // The header gets no closing ";" while the records passed in bring their own. With an empty
    // list the result is the header line alone.
    QByteArray text = header + "\r\n";
    for (const QByteArray& record : records)
        text += record + "\r\n";
    return text;
}

TEST_F(BatchSelectionTest, TheFilesHoldTheChosenColumnsOfTheChosenRecords) {
    // The classic format is expected in a single-byte encoding, where ä is the byte E4; the
    // csv-utf8 case below spells the same caption in UTF-8. The escape ends before the "r" because
    // that is no hex digit.
    const QByteArray allHeader =
        "AUFTRAGKEY;BAUTEILNR;ZEITPUNKT;SPANNUNG;Stromst\xE4rke;LEISTUNG;WIDERSTAND;DRUCK;ZAEHLER;KOMMENTAR";
    // `arguments` follow the order name SEL on the command line. `files` is the complete content
    // expected below `out`, byte for byte, so an additional file fails the case too.
    struct TCase {
        const char* name;
        QStringList arguments;
        std::map<QString, QByteArray> files; // below out
        const char* told = "";               // on standard error
    } cases[] = {
        {"columns in their order, absolute range, one component",
         {"--columns", "kommentar,STROM", "--from", "2024-03-01T08:00:12", "--to", "2024-03-01 08:00:14.000",
          "--components", "4", "-o", out + "/a.csv"},
         {{"a.csv", Lines("KOMMENTAR;Stromst\xE4rke", {"K4-2;0,5;", "K4-3;0,5;"})}},
         "a.csv: 2 Datensätze"},
        {"a caption names its column; a relative start, the end open",
         {"--columns", "stromstärke,Zeitpunkt", "--from", "+00:00:34.500", "-o", out + "/b.csv"},
         {{"b.csv", Lines("Stromst\xE4rke;ZEITPUNKT", {"0,5;01.03.2024 08:00:35;"})}},
         "b.csv: 1 Datensatz,"},
        {"an open start, components without column choice",
         {"--to", "+00:00:02", "--components", "3,5", "-o", out + "/c.csv"},
         {{"c.csv", Lines(allHeader, {"1;3;01.03.2024 08:00:00;15,3456;0,5;6,4;999,5;-2,5;42;K3-0;",
                                      "1;3;01.03.2024 08:00:01;15,3456;0,5;6,4;999,5;-2,5;42;K3-1;"})}}},
        {"per component: only the chosen components' files, the number and time hidden",
         {"-p", "--columns", "Spannung", "--to", "+00:00:12", "--components", "3-4,10", "-o",
          out + "/Teil.csv"},
         {{"Teil_03.csv",
           Lines("SPANNUNG", {"15,3456;", "15,3456;", "15,3456;", "15,3456;", "15,3456;", "15,3456;"})},
          {"Teil_04.csv", Lines("SPANNUNG", {"16,3456;", "16,3456;"})}},
         "SEL: für die gewählten Bauteile 10 wurde nichts geschrieben"},
        {"CSV UTF-8 with the unit in the caption",
         {"--format", "csv-utf8", "--columns", "Strom,Zeitpunkt", "--from", "2024-03-01 08:00:24", "--to",
          "+00:00:31", "-o", out + "/d.csv"},
         {{"d.csv",
           "Stromstärke [A],ZEITPUNKT\r\n0.5,2024-03-01T08:00:24.000\r\n0.5,2024-03-01T08:00:25.000\r\n"
           "0.5,2024-03-01T08:00:30.000\r\n"}}},
        {"no record chosen: the header alone",
         {"--columns", "Kommentar", "--from", "2024-03-02", "-o", out + "/e.csv"},
         {{"e.csv", "KOMMENTAR\r\n"}},
         "e.csv: 0 Datensätze"},
    };
    // The cases pin down that the start of a range is included and its end is not: 08:00:12 to
    // 08:00:14 yields K4-2 and K4-3, but not K4-4. Relative times count from the order's first
    // record at 08:00:00, so +00:00:34.500 leaves only the record at 08:00:35. Absolute and
    // relative ends may be mixed: 08:00:24 to +00:00:31 gives the seconds 24, 25 and 30.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Files of the previous case would otherwise show up in the listing compared below. The
        // program therefore also has to create the folder itself.
        QDir(out).removeRecursively();
        const ProgramRun run = Batch(QStringList{"SEL"} + c.arguments);
        // A failed ASSERT leaves the whole test, so the remaining cases are not run; the EXPECTs
        // below let the loop go on.
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        QStringList names;
        // The map hands out its keys in ascending order, so `names` is sorted without further
        // work, which the comparison with the listing relies on.
        for (const auto& [name, bytes] : c.files) {
            names << name;
            EXPECT_EQ(Get(out + u'/' + name), bytes) << name.toStdString();
        }
        EXPECT_EQ(Files(out), names);
        EXPECT_TRUE(run.err.contains(c.told)) << run.err.toStdString();
    }
}

TEST_F(BatchSelectionTest, AWorkbookPerComponentHasSheetsOfTheChosenComponentsOnly) {
    const ProgramRun run = Batch({"SEL", "-p", "--format", "xlsx", "--columns", "Kommentar", "--components",
                                  "4-5,9-11", "-o", out + "/w.xlsx"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonArray book = RunReader("read_xlsx.py", {out + "/w.xlsx"}).array();
    ASSERT_EQ(book.size(), 2);
    for (int sheet = 0; sheet < 2; ++sheet) {
        const QJsonObject part = book[sheet].toObject();
        EXPECT_EQ(part["name"].toString(), sheet == 0 ? "Bauteil 04" : "Bauteil 05");
        const QJsonArray rows = part["rows"].toArray();
        ASSERT_EQ(rows.size(), 1 + 6);
        EXPECT_EQ(rows[0].toArray(), QJsonArray({QJsonArray{"s", "KOMMENTAR", "General"}}));
        // Row 0 is the header and records count from 0, so row 6 holds record 5, for example
        // "K4-5" on the first sheet. Index 1 of a cell is its value, between type and number
        // format.
        EXPECT_EQ(rows[6].toArray()[0].toArray()[1].toString(), QStringLiteral("K%1-5").arg(4 + sheet));
    }
    EXPECT_TRUE(run.err.contains("gewählten Bauteile 9-11 wurde nichts geschrieben"))
        << run.err.toStdString();
}

TEST_F(BatchSelectionTest, BadSelectionsAreRefusedBeforeAnythingIsWritten) {
    // Column and profile names are matched without regard to case, so "Strom,strom" is one column
    // twice and "alt" finds the profile Alt. A message quotes an unknown name as typed, but names
    // a known column as the table does.
    const struct {
        QStringList arguments;
        const char* message;
    } cases[] = {
        {{"--columns", "Strom,Nix"},
         "Unbekannte Spalte „Nix“. Die Messdaten haben die Spalten: AUFTRAGKEY, BAUTEILNR, ZEITPUNKT, "
         "SPANNUNG, STROM (Stromstärke), LEISTUNG"},
        {{"--columns", R"(X" FROM RDB$DATABASE --)"}, R"(Unbekannte Spalte „X" FROM RDB$DATABASE --“)"},
        {{"--columns", "Strom,strom"}, "Die Spalte „STROM“ ist zweimal gewählt"},
        {{"--from", "2024-03-01T08:00:10", "--to", "2024-03-01 08:00:05"},
         "Der Beginn der Auswahl (2024-03-01T08:00:10) liegt nicht vor ihrem Ende (2024-03-01T08:00:05)"},
        // after the order's first record (08:00:00): ten seconds in, against an end five seconds in
        {{"--from", "+00:00:10", "--to", "2024-03-01T08:00:05"},
         "Auftrag SEL: Der Beginn der Auswahl (2024-03-01T08:00:10) liegt nicht vor ihrem Ende "
         "(2024-03-01T08:00:05)"},
        {{"--from", "morgen"}, "--from: „morgen“ ist kein Zeitpunkt"},
        {{"--to", "2024-03-01T08:00:00Z"}, "--to: „2024-03-01T08:00:00Z“ nennt eine Zeitzone"},
        {{"--components", ""}, "Die Liste der Bauteile ist leer"},
        {{"--components", "5-3"}, "5-3"},
        {{"--profile", "Fehlt"}, "Fehlt"},
        {{"--profile", "alt"}, "Profil „Alt“: Unbekannte Spalte „Druck2“"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        // The output path is valid in each case, so the refusal can only come from the selection
        // arguments.
        const ProgramRun run = Batch(QStringList{"SEL", "-o", out + "/x.csv"} + c.arguments);
        EXPECT_EQ(run.exitCode, 2) << run.err.toStdString();
        EXPECT_TRUE(QString::fromUtf8(run.err).contains(QString::fromUtf8(c.message)))
            << run.err.toStdString();
        // Checks the folder, not just x.csv. It is not cleared between cases, so one case that
        // creates it makes the later ones fail here as well.
        EXPECT_FALSE(QFileInfo::exists(out)) << "something was written";
    }
}

TEST_F(BatchSelectionTest, AProfileWithAnOverrideAndTheRecordsOfTheSelection) {
    // The profile's format and columns; --components replaces its components; -o's ".csv" keeps its CSV type.
    const ProgramRun run = Batch({"SEL", "--profile", "tag", "--components", "5", "-o", out + "/t.csv",
                                  "--json", "--manifest", out + "/run.json"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The profile asks for "Kommentar" and "Stromstärke"; the header shows the table's name where
    // no caption is set, and caption plus unit otherwise.
    QByteArray expected = "KOMMENTAR,Stromstärke [A]\r\n";
    // Component 5 starts at 08:00:20, after the profile's start of +00:00:10, so its six records
    // K5-0 to K5-5 remain. Component 4 would add lines if the profile's own 4-5 were still in
    // force.
    for (int i = 0; i < 6; ++i)
        expected += QStringLiteral("K5-%1,0.5\r\n").arg(i).toUtf8();
    EXPECT_EQ(Get(out + "/t.csv"), expected);

    // The selection is reported after the override, with columns under their table names even when
    // chosen by caption. The relative start stays as written instead of being resolved to a date,
    // and an open end is null.
    const QJsonObject selection{{"columns", QJsonArray{"KOMMENTAR", "STROM"}},
                                {"from", "+00:00:10"},
                                {"to", QJsonValue()},
                                {"components", "5"}};
    const QJsonArray summary = QJsonDocument::fromJson(run.out).array();
    ASSERT_EQ(summary.size(), 1) << run.out.toStdString();
    // Compares whole objects, so an additional or missing key fails, while key order does not
    // matter.
    EXPECT_EQ(summary[0].toObject()["selection"].toObject(), selection);
    EXPECT_EQ(summary[0].toObject()["format"].toString(), "csv-utf8");
    const QJsonObject manifest = QJsonDocument::fromJson(Get(out + "/run.json")).object();
    EXPECT_EQ(manifest["selection"].toObject(), selection);
    EXPECT_EQ(manifest["format"].toString(), "csv-utf8");

    // Without a selection neither names one.
    const ProgramRun whole =
        Batch({"SEL", "-o", out + "/all.csv", "--json", "--manifest", out + "/all.json"});
    ASSERT_EQ(whole.exitCode, 0) << whole.err.toStdString();
    // Asks for the key itself, because a selection that is present but null would also count as
    // naming one.
    EXPECT_FALSE(QJsonDocument::fromJson(whole.out).array()[0].toObject().contains("selection"));
    EXPECT_FALSE(QJsonDocument::fromJson(Get(out + "/all.json")).object().contains("selection"));
}

} // namespace
