// The CSV exporter on real in-memory datasets and real files in a temporary folder.
#include "grid_export/DBGridExport.h"
#include "platform/os/Clipboard.h"
#include "platform/rtl/FileError.h"
#include "platform/rtl/ValueText.h"
#include "support/CsvReader.h"
#include "support/MemDataSet.h"
#include "support/ProgramFormats.h"
#include "support/TestApp.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QTemporaryDir>
#include <QTranslator>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstring>
#include <limits>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <tuple>
#include <unistd.h>

using namespace qrt;
using qrt::test::ReadCsv;

namespace {

using Report = std::tuple<uint32_t, uint32_t, uint32_t>;

// A dataset on a connection that can go down: every row read raises once it is down.
class DyingDataSet : public TMemDataSet {
public:
    // Checked on each row access, so a test can cut the connection in the middle of an export and
    // bring it back by clearing the flag.
    bool down = false;

protected:
    bool RowExists(int64_t row) override {
        // The check runs before the base class looks at its rows, so the rows held in memory
        // become unreachable as well, not just those past the end.
        if (down) throw EDatabaseError(QStringLiteral("connection lost"));
        return TMemDataSet::RowExists(row);
    }
};

// A grid view that fetches rows when it hears that they changed (as on the catch-up notice of the last
// EnableControls); its fetch fails once set to.
class FetchingView : public TDBGridObserver {
public:
    // Counted before the throw below, so a notice whose fetch fails is counted too.
    int notices = 0;
    bool fails = false;
    void DataChanged(TDataEvent event) override {
        // Other events are ignored, so the count stands for full refreshes alone and a test can
        // demand exactly one per export.
        if (event != TDataEvent::DataSetChanged) return;
        ++notices;
        if (fails) throw EDatabaseError(QStringLiteral("the view cannot fetch rows"));
    }
};

// Gives tests the protected steps of the exporter.
class TestableExport : public TDBGridCSVExport {
public:
    using TCustomDBGridExport::FRecordColumns;
    using TCustomDBGridExport::ReadGridColumns;
};

// Each test gets its own folder, dataset, grid and exporter. A test defines fields and records,
// opens the dataset, changes exporter settings and then compares the bytes of the file, the
// progress reports and the state the dataset was left in. The members depend on each other in
// declaration order and are destroyed in reverse, so the exporter goes before the grid and the
// grid before the dataset.
class CsvExport : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running, so no test writes to a path
        // outside a valid temporary folder.
        ASSERT_TRUE(dir.isValid());
        // The source already points at the dataset, which is still closed and has no fields.
        // Columns are reachable by index once a test has opened it.
        grid.SetDataSource(&source);
        // As the export window sets it up.
        exporter.Grid = &grid;
        // The constructor's defaults are the opposite: silent, tab separated and quoting every
        // time. With Silent off, a failed export raises into the test instead of just returning
        // false.
        exporter.Silent = false;
        exporter.SetExportSeparator(esSemiColon);
        exporter.QuoteEveryTime = false;
        exporter.FileName = Path("Daten.csv");
        // Stores every report first and only then applies stopAt or raiseAt, so the report that
        // stops or breaks the walk is in the list as well. With raiseAt 2 the list ends up with
        // positions 0, 1 and 2.
        exporter.OnProgress = [this](TCustomDBGridExport& sender, uint32_t min, uint32_t max,
                                     uint32_t position, const QString& text, bool& aContinue) {
            EXPECT_EQ(&sender, &exporter);
            EXPECT_EQ(text, exporter.Caption);
            reports.emplace_back(min, max, position);
            // The answer is touched only to stop; otherwise the value the exporter passed in
            // stands. Zero means off, so the opening report at position 0 cannot be used to stop
            // or raise.
            if (stopAt && position == stopAt) aContinue = false;
            if (raiseAt && position == raiseAt) throw EDatabaseError(QStringLiteral("connection lost"));
        };
    }

    QString Path(const QString& name) const { return dir.filePath(name); }
    // Reads raw bytes without text translation, so CR LF pairs and byte order marks reach the
    // comparison unchanged. A file that cannot be opened gives a marker text, which tells it apart
    // from an existing empty file.
    static std::string Read(const QString& path) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return "<missing>";
        return f.readAll().toStdString();
    }
    // A fatal assertion leaves only this helper, not the calling test; the test is marked failed
    // but runs on.
    static void Write(const QString& path, const std::string& bytes) {
        // WriteOnly without Append truncates, so the file holds exactly the given bytes
        // afterwards.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    // Hidden files are listed too, otherwise a leftover temporary file with a leading dot would go
    // unnoticed.
    QStringList Files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }
    std::string Output() const { return Read(exporter.FileName); }

    // Fields "A".."": one per type; then the records.
    void Define(std::vector<std::pair<QString, TFieldType>> fields,
                std::vector<std::vector<TVariant>> records) {
        // Fields first, then records, then Open: the values of a record are matched to the fields
        // by position, and an empty TVariant stands for NULL.
        for (auto& [name, type] : fields)
            ds.AddFieldDef(name, type);
        for (auto& r : records)
            ds.AppendRecord(r);
        ds.Open();
    }
    // IDs run from 1 to n in record order, so ID, record number and progress position are the same
    // number. Every value column of record i holds the text "v" followed by i, for example "v3" in
    // record 3.
    void DefineIds(int n, int valueColumns = 1) {
        ds.AddFieldDef(QStringLiteral("ID"), TFieldType::ftInteger);
        for (int c = 0; c < valueColumns; ++c)
            ds.AddFieldDef(QStringLiteral("V%1").arg(c), TFieldType::ftString);
        for (int i = 1; i <= n; ++i) {
            std::vector<TVariant> r{int64_t{i}};
            for (int c = 0; c < valueColumns; ++c)
                r.push_back(QStringLiteral("v%1").arg(i));
            ds.AppendRecord(r);
        }
        ds.Open();
    }
    // A text field whose text handler fails on the record with the given ID.
    void FailOnRecord(int id) {
        // The handler below has no effect on an export unless this is on. Tests use that to remove
        // the failure later: they switch the flag off and leave the handler in place.
        exporter.UseFieldGetText = true;
        // Field 1 is the first value column, so DefineIds must have run with at least one of them.
        ds.Fields(1).OnGetText = [this, id](TField& f, QString& text, bool) {
            if (ds.Fields(0).AsInteger() == id)
                throw EDatabaseError(QStringLiteral("cannot read record %1").arg(id));
            // Other records give their stored text, so their lines look the same with or without
            // the handler.
            text = f.AsString();
        };
    }

    qrt::test::ProgramFormats formats;
    QTemporaryDir dir;
    // Declared before the source, which takes its address.
    DyingDataSet ds;
    TDataSource source{&ds};
    TDBGrid grid;
    TestableExport exporter;
    // Grows over all exports of a test; a test that counts the reports of one export clears it
    // first.
    std::vector<Report> reports;
    // Position at which the progress handler answers stop; 0 switches this off.
    uint32_t stopAt = 0;
    // Position at which the progress handler raises; 0 switches this off.
    uint32_t raiseAt = 0;
};

} // namespace

TEST_F(CsvExport, DefaultsAndSetterSideEffects) {
    // A fresh exporter, because SetUp has already changed the defaults of the fixture's own.
    TDBGridCSVExport e;
    EXPECT_EQ(e.Caption, QStringLiteral("Exporting to CSV/Text..."));
    EXPECT_EQ(e.Separator, QStringLiteral("\t"));
    EXPECT_EQ(e.ExportSeparator(), esTab);
    EXPECT_EQ(e.Destination(), edFile);
    EXPECT_TRUE(e.ShowColumnName && e.QuoteEveryTime && e.Silent);
    EXPECT_FALSE(e.UseFieldGetText);
    EXPECT_EQ(e.Grid, nullptr);
    EXPECT_TRUE(e.FileName.isEmpty() && e.LastExceptionMessage().isEmpty());
    EXPECT_EQ(e.Encoding, nullptr);

    e.Caption = QStringLiteral("mine");
    // Choosing a destination replaces the caption, even one the caller has set. A caller that
    // wants its own caption has to assign it after the destination.
    e.SetDestination(edClipboard);
    EXPECT_EQ(e.Caption, QStringLiteral("Exporting to Clipboard..."));
    e.SetDestination(edFile);
    EXPECT_EQ(e.Caption, QStringLiteral("Exporting to CSV/Text..."));

    const std::pair<TExportSeparator, const char*> separators[] = {
        {esTab, "\t"}, {esSemiColon, ";"}, {esComma, ","}, {esSpace, " "}, {esPipe, "|"}};
    for (auto [choice, text] : separators) {
        // The dummy text proves that each call writes Separator anew. The first round matters
        // most: esTab is already the current choice, and setting it again must still restore the
        // tab.
        e.Separator = QStringLiteral("~~");
        e.SetExportSeparator(choice);
        EXPECT_EQ(e.Separator, QString::fromLatin1(text));
    }
}

TEST_F(CsvExport, BindingErrorsComeFirstAndTouchNothing) {
    Write(exporter.FileName, "old");
    TDBGridCSVExport e;
    e.FileName = exporter.FileName;
    // Runs the export and compares the message. An exception of another type is not caught here
    // and fails the test.
    const auto expectFailure = [&](const char* message) {
        try {
            e.ExportGrid();
            ADD_FAILURE() << "no failure";
        } catch (const EExportDBGridException& x) {
            EXPECT_STREQ(x.what(), message);
        }
    };
    // The binding is completed one link at a time: no grid, a grid without a source, then a source
    // without a dataset. The last two share one message.
    expectFailure("No grid assigned");
    TDBGrid unbound;
    e.Grid = &unbound;
    expectFailure("Dataset or DataSource unassigned");
    TDataSource empty;
    unbound.SetDataSource(&empty);
    expectFailure("Dataset or DataSource unassigned");
    // The failing exporter had this file as its target, so the unchanged content shows that the
    // bindings are checked before the file is touched.
    EXPECT_EQ(Read(exporter.FileName), "old");

    // The owner's removal notice unbinds the grid; another component's notice does not.
    e.Grid = &grid;
    // Both conditions must hold to unbind: the component is the bound grid and the operation is a
    // removal. This call fails the first condition, the next one the second.
    e.Notification(&unbound, TOperation::opRemove);
    EXPECT_EQ(e.Grid, &grid);
    e.Notification(&grid, TOperation::opInsert);
    EXPECT_EQ(e.Grid, &grid);
    e.Notification(&grid, TOperation::opRemove);
    // A cleared pointer turns a later export into an ordinary error instead of an access to a grid
    // that is gone.
    EXPECT_EQ(e.Grid, nullptr);
    expectFailure("No grid assigned");
}

TEST_F(CsvExport, HeaderAndRecordLines) {
    Define({{"A", TFieldType::ftInteger},
            {"B", TFieldType::ftInteger},
            {"C", TFieldType::ftFloat},
            {"D", TFieldType::ftInteger}},
           {{int64_t{1}, {}, 2.5, int64_t{9}}, {int64_t{-3}, int64_t{4}, {}, {}}});
    // A hidden column leaves no trace: D is missing from the header, and its value 9 and its
    // separator are missing from the record.
    grid.Columns()[3].Visible = false;
    ds.SetRecNo(2);
    EXPECT_TRUE(exporter.ExportGrid());
    // Each record line ends with a separator, the header does not: three captions with two
    // separators, but three cells with three. A NULL keeps its cell, so the first record reads 1,
    // empty, 2,5.
    EXPECT_EQ(Output(), "A;B;C\r\n1;;2,5;\r\n-3;4;;\r\n");
    // One report at 0 opens the export, one follows per record, and a closing one repeats the
    // maximum. Two records therefore give positions 0, 1, 2, 2.
    EXPECT_EQ(reports, (std::vector<Report>{{0, 2, 0}, {0, 2, 1}, {0, 2, 2}, {0, 2, 2}}));
    EXPECT_EQ(ds.RecNo(), 2); // back on the record it started on
    EXPECT_FALSE(ds.ControlsDisabled());
    EXPECT_EQ(Files(), QStringList{QStringLiteral("Daten.csv")}); // no temporary file left
}

TEST_F(CsvExport, SnapshotDecidesWhatIsWritten) {
    using F = TFieldType;
    Define({{"Memo", F::ftMemo},
            {"Blob", F::ftBlob},
            {"Guid", F::ftGuid},
            {"Wide", F::ftWideMemo},
            {"Hidden", F::ftInteger},
            {"Graphic", F::ftGraphic}},
           {{QStringLiteral("m"), QByteArray("b"), QStringLiteral("{g}"), QStringLiteral("w"), int64_t{5},
             QByteArray("p")}});
    grid.Columns()[4].Visible = false;
    TColumn& unboundColumn = grid.Columns().Add(); // visible, no field
    unboundColumn.Title.Caption = QStringLiteral("None");
    // Calls the snapshot step alone, so the two flags can be checked apart from the lines they
    // lead to.
    exporter.ReadGridColumns();
    std::vector<std::pair<bool, bool>> flags;
    for (const TRecordColumn& c : exporter.FRecordColumns)
        flags.emplace_back(c.Visible, c.Exportable);
    // Visible decides whether a column gets a cell, Exportable whether the cell gets a text. Blob,
    // Guid and Graphic are visible but refused, the hidden integer has neither flag although its
    // type could be written, and the column without a field is visible with nothing to export.
    EXPECT_EQ(flags, (std::vector<std::pair<bool, bool>>{{true, true},
                                                         {true, false},
                                                         {true, false},
                                                         {true, true},
                                                         {false, false},
                                                         {true, false},
                                                         {true, false}}));

    exporter.ExportGrid();
    // Six visible columns give six captions and six cells. Refused types and the unbound column
    // give empty cells, so the later columns stay under their captions.
    EXPECT_EQ(Output(), "Memo;Blob;Guid;Wide;Graphic;None\r\nm;;;w;;;\r\n");

    // Exactly 17 types are refused.
    std::vector<int> refused;
    for (int t = 0; t <= static_cast<int>(F::ftSingle); ++t)
        if (!TCustomDBGridExport::CanExportField(static_cast<F>(t))) refused.push_back(t);
    // The numbers are positions in TFieldType. Inserting or moving an enum value shifts them, and
    // this list has to follow.
    EXPECT_EQ(refused, (std::vector<int>{0, 15, 17, 19, 20, 21, 22, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35}));
}

TEST_F(CsvExport, HeaderCaptions) {
    Define({{"A", TFieldType::ftInteger}, {"B", TFieldType::ftInteger}, {"C", TFieldType::ftInteger}},
           {{int64_t{1}, int64_t{2}, int64_t{3}}});
    grid.Columns()[0].Title.Caption = QString();
    grid.Columns()[1].Title.Caption = QStringLiteral("Wert;mV");
    exporter.QuoteEveryTime = true;
    exporter.ExportGrid();
    // A caption is quoted by the rule alone, not by QuoteEveryTime; an empty first caption gives no leading
    // separator.
    EXPECT_EQ(Output(), "\"Wert;mV\";C\r\n\"1\";\"2\";\"3\";\r\n");

    // With no visible column left, the header and the record still produce their line ends, hence
    // two bare CR LF.
    for (int i = 0; i < 3; ++i)
        grid.Columns()[i].Visible = false;
    exporter.ExportGrid();
    EXPECT_EQ(Output(), "\r\n\r\n"); // empty header, empty record line
}

TEST_F(CsvExport, QuotingRule) {
    // Each text as the only value and as the only caption, in ANSI. off / on: the cell with QuoteEveryTime
    // off / on. A caption is written as the cell with QuoteEveryTime off, in both modes.
    struct Case {
        QString separator;
        TVariant value;
        std::string off;
        std::string on;
    };
    const QString semi = QStringLiteral(";");
    const QString bars = QStringLiteral("||");
    // A text is quoted when it holds the whole separator, a quote, a CR or an LF; inner quotes are
    // doubled. So 5" tall becomes "5"" tall", and a lone quote becomes four: the outer pair around
    // the doubled one. With the separator || the text x|y| stays bare, because the two bars never
    // stand together. A single quote, a comma or a tab asks for nothing under a semicolon.
    const Case cases[] = {
        {semi, QStringLiteral("plain text"), "plain text", "\"plain text\""},
        {semi, QString(), "", "\"\""}, // empty, not NULL
        {semi, QStringLiteral("a;b"), "\"a;b\"", "\"a;b\""},
        {semi, QStringLiteral("5\" tall"), "\"5\"\" tall\"", "\"5\"\" tall\""},
        {semi, QStringLiteral("\"q\""), "\"\"\"q\"\"\"", "\"\"\"q\"\"\""},
        {semi, QStringLiteral("\""), "\"\"\"\"", "\"\"\"\""},
        {semi, QStringLiteral("a\rb"), "\"a\rb\"", "\"a\rb\""},
        {semi, QStringLiteral("a\nb"), "\"a\nb\"", "\"a\nb\""},
        {semi, QStringLiteral("line1\r\nline2"), "\"line1\r\nline2\"", "\"line1\r\nline2\""},
        {semi, QStringLiteral("'a' b,c|d\t"), "'a' b,c|d\t", "\"'a' b,c|d\t\""},
        {semi, QStringLiteral("Grüße;€"), "\"Gr\xFC\xDF\x65;\x80\"", "\"Gr\xFC\xDF\x65;\x80\""},
        {semi, QStringLiteral("Grüße"), "Gr\xFC\xDF\x65", "\"Gr\xFC\xDF\x65\""},
        {semi, QStringLiteral("中\"x"), "\"?\"\"x\"", "\"?\"\"x\""}, // not in Windows-1252
        {semi, QString(QChar(0)) + u'x', std::string("\0x", 2), std::string("\"\0x\"", 4)},
        {bars, QStringLiteral("x||y"), "\"x||y\"", "\"x||y\""},
        {bars, QStringLiteral("x|y|"), "x|y|", "\"x|y|\""},
        {bars, QStringLiteral("|x\"|"), "\"|x\"\"|\"", "\"|x\"\"|\""},
        {QStringLiteral("\""), QStringLiteral("ab"), "ab", "\"ab\""},
        {QString(), QStringLiteral("a;b"), "a;b", "\"a;b\""}, // no separator at all
        {semi, TVariant{}, "", ""},                           // NULL: always an empty cell
    };
    // One text column serves all cases; the dataset stays open and only its record is exchanged.
    ds.AddFieldDef(QStringLiteral("T"), TFieldType::ftString);
    ds.Open();
    // Returns the same text the exporter would read itself, so a difference between the two paths
    // can only come from the exporter. NULL also passes through it as an empty text and must still
    // give a bare empty cell, never a quoted one.
    const auto asAString = [](TField& f, QString& text, bool) { text = f.AsString(); };
    // Every cell's text one byte after the other, each followed by a zero byte: UTF-16 LE of ASCII.
    const auto widened = [](const std::string& ascii) {
        std::string bytes;
        for (char c : ascii)
            bytes.append({c, '\0'});
        // Correct for ASCII only, where the high byte of each UTF-16 unit is zero; the caller
        // skips other texts for that reason.
        return bytes;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.off);
        ds.ClearRecords();
        ds.AppendRecord({c.value});
        const QString text = VarToStr(c.value);
        // The value doubles as the caption, which is how one table tests header and cells
        // together.
        grid.Columns()[0].Title.Caption = text;
        exporter.Separator = c.separator;
        const std::string sep = c.separator.toStdString(); // ASCII in every case
        for (bool everyTime : {false, true}) {
            SCOPED_TRACE(everyTime);
            exporter.QuoteEveryTime = everyTime;
            const std::string cell = everyTime ? c.on : c.off;
            // The same bytes from the value's own text and from a text handler's.
            for (bool handler : {false, true}) {
                exporter.UseFieldGetText = handler;
                // Clears the handler of the previous round, so the first pass really takes the
                // value's own text.
                ds.Fields(0).OnGetText = nullptr;
                if (handler) ds.Fields(0).OnGetText = asAString;
                exporter.Encoding = nullptr;
                exporter.ExportGrid();
                // The header is the unquoted-mode cell without a trailing separator, the record is
                // the cell of the current mode with one. With an empty separator nothing follows
                // the cell.
                EXPECT_EQ(Output(), c.off + "\r\n" + cell + sep + "\r\n") << "handler " << handler;
                // UTF-16: ASCII cells are quoted by the same rule before they are widened.
                const bool ascii =
                    std::all_of(text.cbegin(), text.cend(), [](QChar q) { return q.unicode() < 0x80; });
                // The expected bytes of the other texts are Windows-1252, and widening those byte
                // by byte would not give their UTF-16 form.
                if (!ascii) continue;
                exporter.Encoding = &TEncoding::Unicode();
                exporter.ExportGrid();
                // The two leading bytes are the little-endian byte order mark.
                EXPECT_EQ(Output(), "\xFF\xFE" + widened(c.off + "\r\n" + cell + sep + "\r\n"))
                    << "handler " << handler;
            }
        }
    }
}

TEST_F(CsvExport, RoundTripThroughAStandardReader) {
    const QString awkward[] = {QStringLiteral("a;b,c|d\te f"),
                               QStringLiteral("say \"hi\""),
                               QStringLiteral("\"q\""),
                               QStringLiteral("\""),
                               QStringLiteral("line1\r\nline2"),
                               QStringLiteral("cr\ronly"),
                               QStringLiteral("lf\nonly\n"),
                               QStringLiteral("\r\n"),
                               QString(),
                               QStringLiteral(" spaced "),
                               QStringLiteral("||"),
                               QStringLiteral("Grüße \"€\"; 中文"),
                               QStringLiteral("plain")};
    ds.AddFieldDef(QStringLiteral("Name"), TFieldType::ftString);
    ds.AddFieldDef(QStringLiteral("Wert"), TFieldType::ftFloat);
    ds.AddFieldDef(QStringLiteral("Notiz"), TFieldType::ftMemo);
    ds.AddFieldDef(QStringLiteral("N"), TFieldType::ftInteger);
    const qsizetype count = std::size(awkward);
    // The remainders spread NULLs over different records: Wert is NULL in records 3, 7 and 11,
    // Notiz in 4 and 9. Each other memo joins the text mirrored from the end of the list, a line
    // feed and the record's own text; record 0 gets "plain", a line feed and the first text.
    for (qsizetype i = 0; i < count; ++i)
        ds.AppendRecord({awkward[i], i % 4 == 3 ? TVariant{} : TVariant{-2.5 * static_cast<double>(i)},
                         i % 5 == 4 ? TVariant{} : TVariant{awkward[count - 1 - i] + u'\n' + awkward[i]},
                         int64_t{i}});
    ds.Open();
    // Three of the four captions hold characters that need quoting under some separator, so the
    // header is tested as hard as the cells.
    const QStringList captions = {QStringLiteral("Name; \"kurz\""), QStringLiteral("Wert\r\n[mV]"),
                                  QStringLiteral("x,y|z\t \"\""), QStringLiteral("N")};
    for (int c = 0; c < 4; ++c)
        grid.Columns()[c].Title.Caption = captions[c];
    // What the file must give back: the header, then per record its value texts and the empty field after
    // the record's last separator.
    std::vector<QStringList> expected{captions};
    // The expectation is taken from the fields' own texts, so the test checks the CSV layer and
    // not number formatting. NULL and empty text both become an empty string here, since a reader
    // cannot tell them apart. The walk leaves the cursor at the end, and the exports below must
    // still write every record.
    for (ds.First(); !ds.Eof(); ds.Next()) {
        QStringList values;
        for (int c = 0; c < 4; ++c)
            values.append(ds.Fields(c).AsString());
        values.append(QString());
        expected.push_back(values);
    }
    exporter.Encoding = &TEncoding::UTF8();
    for (const char* separator : {",", ";", "\t", " ", "|", "||"}) {
        for (bool everyTime : {false, true}) {
            SCOPED_TRACE(std::string(separator) + (everyTime ? " every time" : ""));
            // Assigned as text because the separator is free and may be longer than one character,
            // as || shows.
            exporter.Separator = QString::fromLatin1(separator);
            exporter.QuoteEveryTime = everyTime;
            EXPECT_TRUE(exporter.ExportGrid());
            const std::string bytes = Output();
            // Fatal, because the next step skips three bytes and would cut into the data if the
            // byte order mark were missing.
            ASSERT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
            const QString text =
                QString::fromUtf8(bytes.data() + 3, static_cast<qsizetype>(bytes.size() - 3));
            // The reader must find the same number of records although several texts contain line
            // breaks, and the same number of fields although they contain separators.
            EXPECT_EQ(ReadCsv(text, exporter.Separator), expected);
        }
    }
}

TEST_F(CsvExport, ValueTextOfEveryKind) {
    using F = TFieldType;
    Define({{"F", F::ftFloat},
            {"S", F::ftSingle},
            {"TS", F::ftTimeStamp},
            {"BCD", F::ftBCD},
            {"B", F::ftBoolean},
            {"D", F::ftDate}},
           {{std::nan(""), 0.1f, TSqlTimeStamp{{2020, 3, 5}, {14, 7, 9, 0}}, TBcd{-12345, 3}, true,
             TSqlDate{2020, 3, 5}},
            {std::numeric_limits<double>::infinity(), {}, TSqlTimeStamp{{2020, 3, 5}, {}}, {}, false, {}},
            {1e308, {}, {}, {}, {}, {}},
            {5e-324, {}, {}, {}, {}, {}},
            {-0.0, {}, {}, {}, {}, {}},
            {-1.5e-7, {}, {}, {}, {}, {}}});
    exporter.ShowColumnName = false;
    exporter.ExportGrid();
    // A timestamp at midnight is written as a date alone. The single 0.1 appears as 0,1 without
    // its binary rounding digits, the BCD -12345 with scale 3 as -12,345, doubles with at most 15
    // significant digits, and negative zero as plain 0. NULLs keep their empty cells in all
    // columns.
    EXPECT_EQ(Output(), "NAN;0,1;05.03.2020 14:07:09;-12,345;True;05.03.2020;\r\n"
                        "INF;;05.03.2020;;False;;\r\n"
                        "1E308;;;;;;\r\n"
                        "4,94065645841247E-324;;;;;;\r\n"
                        "0;;;;;;\r\n"
                        "-1,5E-7;;;;;;\r\n");

    // With a decimal separator the separator test sees: quoted.
    exporter.SetExportSeparator(esComma);
    exporter.ExportGrid();
    // Only the cells holding a decimal comma gain quotes; NAN, the dates and the boolean contain
    // no comma and stay bare.
    EXPECT_EQ(Output().substr(0, Output().find("\r\n")),
              "NAN,\"0,1\",05.03.2020 14:07:09,\"-12,345\",True,05.03.2020,");
    // Any character of number text as the separator: number cells are tested too.
    exporter.Separator = QStringLiteral("E");
    exporter.ExportGrid();
    // 1E308 contains the separator and is quoted. Six separators follow: one closes this cell and
    // five belong to the empty cells after it.
    EXPECT_NE(Output().find("\r\n\"1E308\"EEEEEE\r\n"), std::string::npos) << Output();

    // A decimal separator that asks for quotes itself (a settings file may set any character).
    exporter.SetExportSeparator(esSemiColon);
    // With a quote as the decimal separator 0.1 reads 0"1 and is written "0""1"; with a line feed
    // it is only enclosed. Number text therefore has to pass the full quoting rule, not just the
    // separator test.
    for (const auto& [decimal, cell] : {std::pair{u'"', "\"0\"\"1\""}, std::pair{u'\n', "\"0\n1\""}}) {
        FormatSettings().DecimalSeparator = decimal;
        exporter.ExportGrid();
        // The first four bytes are "NAN;", so the search from offset 4 finds the end of the second
        // cell.
        EXPECT_EQ(Output().substr(0, Output().find(';', 4) + 1), std::string("NAN;") + cell + ";")
            << Output();
    }
}

TEST_F(CsvExport, TextHandlerOnlyWithUseFieldGetText) {
    Define({{"A", TFieldType::ftInteger}, {"B", TFieldType::ftInteger}}, {{int64_t{1}, int64_t{2}}});
    // The handler answers differently for display and edit text, so the output shows which one the
    // exporter asked for. The semicolon in it checks that handler text is quoted like any other.
    ds.Fields(0).OnGetText = [](TField&, QString& text, bool displayText) {
        text = displayText ? QStringLiteral("eins;") : QStringLiteral("?");
    };
    exporter.ShowColumnName = false;
    exporter.ExportGrid();
    EXPECT_EQ(Output(), "1;2;\r\n");
    exporter.UseFieldGetText = true;
    exporter.ExportGrid();
    EXPECT_EQ(Output(), "\"eins;\";2;\r\n"); // field B has no handler: its value
}

TEST_F(CsvExport, EmptyDataset) {
    Define({{"A", TFieldType::ftInteger}}, {});
    exporter.ExportGrid();
    EXPECT_EQ(Output(), "A\r\n");
    // Without records the maximum is 0, so the opening and the closing report look the same, yet
    // both are sent.
    EXPECT_EQ(reports, (std::vector<Report>{{0, 0, 0}, {0, 0, 0}}));
    exporter.ShowColumnName = false;
    exporter.ExportGrid();
    // An empty file, not a missing one: Output would give its marker text if no file had been
    // created.
    EXPECT_EQ(Output(), "");
}

TEST_F(CsvExport, StopAnswerKeepsTheLinesSoFar) {
    DefineIds(10);
    ds.SetRecNo(5);
    Write(exporter.FileName, "old");
    stopAt = 3;
    EXPECT_TRUE(exporter.ExportGrid());
    // The line of record 3 is kept although the stop came with its report. A stop counts as
    // success: the export returns true and replaces the old file.
    EXPECT_EQ(Output(), "ID;V0\r\n1;v1;\r\n2;v2;\r\n3;v3;\r\n");
    // The closing report still jumps to the maximum of 10 after a stop, so a progress display can
    // finish.
    EXPECT_EQ(reports, (std::vector<Report>{{0, 10, 0}, {0, 10, 1}, {0, 10, 2}, {0, 10, 3}, {0, 10, 10}}));
    EXPECT_EQ(ds.RecNo(), 5);
}

TEST_F(CsvExport, EncodingOfTheFile) {
    Define({{"Größe", TFieldType::ftString}}, {{QStringLiteral("€")}});
    exporter.ShowColumnName = true;
    // The null encoding writes Windows-1252 without a byte order mark, the other two write theirs
    // first. The UTF-16 text needs its length because it contains zero bytes: 2 for the mark, 14
    // for the header with its line end and 8 for the record line make 24. An e after a hex escape
    // is spelled \x65, since a plain e would be read as part of the escape.
    const std::pair<const TEncoding*, std::string> cases[] = {
        {nullptr, "Gr\xF6\xDF\x65\r\n\x80;\r\n"},
        {&TEncoding::UTF8(), "\xEF\xBB\xBFGr\xC3\xB6\xC3\x9F\x65\r\n\xE2\x82\xAC;\r\n"},
        {&TEncoding::Unicode(), std::string("\xFF\xFEG\0r\0\xF6\0\xDF\0e\0\r\0\n\0\xAC\x20;\0\r\0\n\0", 24)},
    };
    for (const auto& [encoding, bytes] : cases) {
        exporter.Encoding = encoding;
        exporter.ExportGrid();
        EXPECT_EQ(Output(), bytes);
    }
    // ASCII values through the fast path are widened too.
    ds.ClearRecords();
    ds.AppendRecord({QStringLiteral("a;")});
    exporter.ShowColumnName = false;
    exporter.ExportGrid();
    // The encoding left by the last round is UTF-16. Seven characters, the quoted cell of four,
    // the separator and the line end, take 14 bytes plus 2 for the mark.
    EXPECT_EQ(Output(), std::string("\xFF\xFE\"\0a\0;\0\"\0;\0\r\0\n\0", 16));
}

TEST_F(CsvExport, ValueFailure) {
    DefineIds(4);
    FailOnRecord(2);
    // The cursor starts behind the failing record, so its return to 3 cannot be a mere leftover of
    // the aborted walk.
    ds.SetRecNo(3);
    Write(exporter.FileName, "old");

    // Not silent: the failure reaches the caller; nothing is saved; the dataset is restored.
    EXPECT_THROW(exporter.ExportGrid(), EDatabaseError);
    EXPECT_EQ(exporter.LastExceptionMessage(), QStringLiteral("cannot read record 2"));
    EXPECT_EQ(Read(exporter.FileName), "old");
    EXPECT_EQ(ds.RecNo(), 3);
    EXPECT_FALSE(ds.ControlsDisabled());
    EXPECT_EQ(Files(), QStringList{QStringLiteral("Daten.csv")});

    // Silent: the cell stays empty, the walk goes on, the answer is False and the old file stays.
    exporter.Silent = true;
    // One notice is expected per bad value, and only record 2 has one.
    int notices = 0;
    exporter.OnException = [&](TCustomDBGridExport& sender) {
        EXPECT_EQ(&sender, &exporter);
        ++notices;
    };
    reports.clear();
    EXPECT_FALSE(exporter.ExportGrid());
    EXPECT_EQ(notices, 1);
    // The opening report, one for each of the four records and the closing one.
    EXPECT_EQ(reports.size(), 6u); // the walk went on to the end
    EXPECT_EQ(Read(exporter.FileName), "old");
    EXPECT_EQ(Files(), QStringList{QStringLiteral("Daten.csv")});

    // Silent without a handler swallows; the message stays after a later good export.
    exporter.OnException = nullptr;
    EXPECT_FALSE(exporter.ExportGrid());
    // Takes the failing handler out of play, so the same data now exports without error.
    exporter.UseFieldGetText = false;
    EXPECT_TRUE(exporter.ExportGrid());
    // A successful export does not clear the message. A caller must judge by the return value, not
    // by whether this text is empty.
    EXPECT_EQ(exporter.LastExceptionMessage(), QStringLiteral("cannot read record 2"));
}

TEST_F(CsvExport, WalkFailureFromTheProgressHandler) {
    DefineIds(5);
    Write(exporter.FileName, "old");
    raiseAt = 2;
    // A failure outside a single value ends the walk in both modes. Silent only changes how it is
    // told: by a false result instead of an exception. This differs from a failing value, after
    // which a silent walk goes on.
    for (bool silent : {false, true}) {
        SCOPED_TRACE(silent);
        exporter.Silent = silent;
        reports.clear();
        if (silent)
            EXPECT_FALSE(exporter.ExportGrid());
        else
            EXPECT_THROW(exporter.ExportGrid(), EDatabaseError);
        EXPECT_EQ(reports.size(), 3u); // the walk ended at the failure
        EXPECT_EQ(exporter.LastExceptionMessage(), QStringLiteral("connection lost"));
        EXPECT_EQ(Read(exporter.FileName), "old");
        EXPECT_EQ(Files(), QStringList{QStringLiteral("Daten.csv")});
        // The cursor stood on the first record when the export began.
        EXPECT_EQ(ds.RecNo(), 1);
        EXPECT_FALSE(ds.ControlsDisabled());
    }
}

TEST_F(CsvExport, ClosedDatasetIsAWalkFailure) {
    DefineIds(2);
    // A closed dataset passes the binding checks and fails only when it is read, hence a database
    // error and not the exporter's own exception type.
    ds.Close();
    EXPECT_THROW(exporter.ExportGrid(), EDatabaseError);
    EXPECT_FALSE(ds.ControlsDisabled());
    EXPECT_FALSE(QFile::exists(exporter.FileName));
}

TEST_F(CsvExport, CleanUpFailuresAreReportedLikeAnyOther) {
    // The walk may break off (the progress handler raises at record 2); after the last record the connection
    // may go, so going back to the starting record fails; the grid's view may fail to fetch rows when the
    // controls come back. Each is reported, the walk's first.
    DefineIds(3);
    FetchingView view;
    // The view is a local object, so it has to be removed from the grid again before the test
    // ends.
    grid.AddObserver(&view);
    const QString walkBroke = QStringLiteral("the walk broke off");
    const QString lost = QStringLiteral("connection lost");
    const QString viewFailed = QStringLiteral("the view cannot fetch rows");
    struct Case {
        bool walkFails, restoreFails, viewFails;
        QStringList messages;
    };
    // The messages stand in the order in which the steps fail: the walk, the return to the
    // starting record, then the release of the controls. One failing step must not keep the later
    // ones from running.
    const Case cases[] = {
        {false, false, true, {viewFailed}},
        {false, true, false, {lost}},
        {false, true, true, {lost, viewFailed}},
        {true, false, true, {walkBroke, viewFailed}},
    };
    for (const Case& c : cases) {
        for (bool silent : {false, true}) {
            SCOPED_TRACE(c.messages.join(u'+').toStdString() + (silent ? " silent" : ""));
            Write(exporter.FileName, "old");
            ds.SetRecNo(2);
            view.notices = 0;
            view.fails = c.viewFails;
            QStringList reported;
            exporter.Silent = silent;
            exporter.OnException = [&](TCustomDBGridExport& sender) {
                reported.append(sender.LastExceptionMessage());
            };
            // Takes the place of the fixture's handler, so the reports list and the stop and raise
            // positions play no part here.
            exporter.OnProgress = [&](TCustomDBGridExport&, uint32_t, uint32_t max, uint32_t position,
                                      const QString&, bool&) {
                if (c.walkFails && position == 2) throw EDatabaseError(walkBroke);
                if (position == max) ds.down = c.restoreFails; // after the last record
            };
            if (silent) {
                // Without a failure of the walk every line was written: the file is saved.
                EXPECT_EQ(exporter.ExportGrid(), !c.walkFails);
                // In silent mode every failure reaches the handler separately, and the last
                // message is the one that remains.
                EXPECT_EQ(reported, c.messages);
                EXPECT_EQ(Output(), c.walkFails ? "old" : "ID;V0\r\n1;v1;\r\n2;v2;\r\n3;v3;\r\n");
                EXPECT_EQ(exporter.LastExceptionMessage(), c.messages.back());
            } else {
                try {
                    exporter.ExportGrid();
                    ADD_FAILURE() << "no failure";
                } catch (const EDatabaseError& e) {
                    // An exception can carry one failure only, so the caller gets the first. The
                    // later ones must neither replace it nor reach the handler.
                    EXPECT_EQ(QString::fromUtf8(e.what()), c.messages.front());
                }
                EXPECT_TRUE(reported.isEmpty());
                // When not silent, a failed clean-up also prevents the save, even though the walk
                // wrote every line. The silent branch above saves the file in the same situation.
                EXPECT_EQ(Output(), "old");
                EXPECT_EQ(exporter.LastExceptionMessage(), c.messages.front());
            }
            // The connection must be up again before the record number is checked and before the
            // next round moves the cursor.
            ds.down = false;
            // The view hears of a change when the last disable is undone. Zero notices would mean
            // that the controls were left disabled, two that they were released more than once.
            EXPECT_EQ(view.notices, 1); // the controls came back in every case
            EXPECT_FALSE(ds.ControlsDisabled());
            EXPECT_EQ(Files(), QStringList{QStringLiteral("Daten.csv")});
            // After a failed return there is no defined record to compare with.
            if (!c.restoreFails) {
                EXPECT_EQ(ds.RecNo(), 2);
            }
        }
    }
    grid.RemoveObserver(&view);
}

TEST_F(CsvExport, SecondExportWhileOneRunsIsRefused) {
    DefineIds(4);
    Write(exporter.FileName, "old");
    ds.SetRecNo(3);
    QStringList refusals;
    // Catches the refusal itself; otherwise it would pass through the handler into the running
    // export and count as that export's failure.
    const auto exportAgain = [&] {
        try {
            exporter.ExportGrid();
            refusals.append(QStringLiteral("<ran>"));
        } catch (const EExportDBGridException& e) {
            refusals.append(QString::fromUtf8(e.what()));
        }
    };
    // From the progress handler: refused, and the running export writes its file whole.
    exporter.OnProgress = [&](TCustomDBGridExport&, uint32_t, uint32_t, uint32_t position, const QString&,
                              bool&) {
        // With four records position 2 is reported once, so exactly one refusal is expected.
        if (position == 2) exportAgain();
    };
    EXPECT_TRUE(exporter.ExportGrid());
    EXPECT_EQ(refusals, QStringList{QStringLiteral("An export is already running")});
    EXPECT_EQ(Output(), "ID;V0\r\n1;v1;\r\n2;v2;\r\n3;v3;\r\n4;v4;\r\n");
    EXPECT_EQ(Files(), QStringList{QStringLiteral("Daten.csv")});
    EXPECT_EQ(ds.RecNo(), 3);

    // From the exception handler of a silent export: refused, and its walk goes on to the end.
    exporter.OnProgress = nullptr;
    exporter.Silent = true;
    FailOnRecord(2);
    exporter.OnException = [&](TCustomDBGridExport&) { exportAgain(); };
    refusals.clear();
    Write(exporter.FileName, "old");
    EXPECT_FALSE(exporter.ExportGrid());
    EXPECT_EQ(refusals, QStringList{QStringLiteral("An export is already running")});
    // The refused call leaves the message of the running export alone.
    EXPECT_EQ(exporter.LastExceptionMessage(), QStringLiteral("cannot read record 2"));
    EXPECT_EQ(Output(), "old");
    EXPECT_EQ(Files(), QStringList{QStringLiteral("Daten.csv")});

    // Once an export has ended, by success or by a raised failure, the next one runs.
    exporter.Silent = false;
    // The mark of a running export has to be released when an exception leaves the export as well;
    // if it stayed set, the next call would be refused.
    EXPECT_THROW(exporter.ExportGrid(), EDatabaseError);
    exporter.UseFieldGetText = false;
    EXPECT_TRUE(exporter.ExportGrid());
    EXPECT_EQ(Output(), "ID;V0\r\n1;v1;\r\n2;v2;\r\n3;v3;\r\n4;v4;\r\n");
}

TEST_F(CsvExport, TargetWithoutOwnerWriteBitIsRefused) {
    // Refused for every user, root included, before anything is read; the file keeps bytes and mode.
    DefineIds(2);
    const QByteArray path = QFile::encodeName(exporter.FileName);
    // Keeps the permission bits and drops the file type. A missing file gives 0, which matches
    // neither of the tested modes.
    const auto mode = [&] {
        struct stat st {};
        return ::stat(path.constData(), &st) == 0 ? st.st_mode & 07777 : mode_t{0};
    };
    // 0444 forbids writing to all; 0466 allows it to group and others but not to the owner. The
    // second mode shows that only the owner's bit decides.
    for (mode_t readOnly : {mode_t{0444}, mode_t{0466}}) {
        for (bool silent : {false, true}) {
            SCOPED_TRACE(std::to_string(readOnly) + (silent ? " silent" : ""));
            Write(exporter.FileName, "old");
            ASSERT_EQ(::chmod(path.constData(), readOnly), 0);
            exporter.Silent = silent;
            reports.clear();
            try {
                exporter.ExportGrid();
                // Reached in silent mode as well if nothing is raised: Silent covers the walk and
                // its clean-up, but a target that cannot be created is still raised to the caller.
                ADD_FAILURE() << "no failure";
            } catch (const EFCreateError& e) {
                EXPECT_EQ(QString::fromUtf8(e.what()),
                          QStringLiteral("Die Datei \"%1\" kann nicht angelegt werden. Die Datei ist "
                                         "schreibgeschützt.")
                              .arg(exporter.FileName));
            }
            // Not even the opening report was sent, so the refusal came before the walk.
            EXPECT_TRUE(reports.empty());
            EXPECT_EQ(Read(exporter.FileName), "old");
            EXPECT_EQ(mode(), readOnly);
            EXPECT_EQ(Files(), QStringList{QStringLiteral("Daten.csv")});
            // Gives the write bit back so the next round can refill the file and the final export
            // can replace it.
            ASSERT_EQ(::chmod(path.constData(), 0644), 0);
        }
    }
    // With the owner's write bit back, it is replaced.
    EXPECT_TRUE(exporter.ExportGrid());
    EXPECT_EQ(Output(), "ID;V0\r\n1;v1;\r\n2;v2;\r\n");
}

TEST_F(CsvExport, FileThatCannotBeCreated) {
    DefineIds(2);
    struct Case {
        QString fileName;
        QString inMessage;
    };
    const QString missing = Path("no/such/folder/Daten.csv");
    QDir(dir.path()).mkdir(QStringLiteral("folder.csv"));
    // A missing parent folder, an empty name and a name taken by a folder. Each must give the
    // create error, with the name in its message, whether silent or not.
    const Case cases[] = {{missing, missing},
                          {QString(), QStringLiteral("Die Datei \"\" kann nicht angelegt werden")},
                          {Path("folder.csv"), Path("folder.csv")}};
    for (const Case& c : cases) {
        for (bool silent : {false, true}) {
            exporter.FileName = c.fileName;
            exporter.Silent = silent;
            try {
                exporter.ExportGrid();
                ADD_FAILURE() << "no failure for " << c.fileName.toStdString();
            } catch (const EFCreateError& e) {
                EXPECT_TRUE(QString::fromUtf8(e.what()).contains(c.inMessage)) << e.what();
            }
        }
    }
    // Replacing the target must not remove or overwrite a folder of that name.
    EXPECT_TRUE(QFileInfo(Path("folder.csv")).isDir());
    EXPECT_FALSE(ds.ControlsDisabled());
}

TEST_F(CsvExport, ReadOnlyFolder) {
    // The superuser passes permission checks, so the export would succeed and the test would fail
    // for no fault of the exporter.
    if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    DefineIds(1);
    const QString folder = Path("ro");
    QDir(dir.path()).mkdir(QStringLiteral("ro"));
    Write(folder + QStringLiteral("/Daten.csv"), "old");
    // Read and search without write: files inside can be opened but none can be added or renamed.
    // The old file itself stays writable, so the failure comes from the folder, which shows that
    // the exporter does not write into the target in place.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    exporter.FileName = folder + QStringLiteral("/Daten.csv");
    try {
        exporter.ExportGrid();
        ADD_FAILURE() << "no failure";
    } catch (const EFCreateError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(exporter.FileName)) << e.what();
    }
    // Without the write bit the temporary folder could not delete its contents at the end.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(Read(exporter.FileName), "old");
}

TEST_F(CsvExport, FullDiskKeepsThePreviousFile) {
    // A file size limit makes writes fail like a full disk does.
    ds.AddFieldDef(QStringLiteral("T"), TFieldType::ftString);
    // Each line takes 63 bytes: 60 characters, the separator and CR LF. The whole is about 2.5 MB,
    // far above the limit of 256 KB set below.
    for (int i = 0; i < 40000; ++i)
        ds.AppendRecord({QString(60, u'x')});
    ds.Open();
    Write(exporter.FileName, "old");
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // By default this signal ends the process when a write passes the limit. Ignored, it lets the
    // write return an error that the exporter can report.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    // Only the soft limit is lowered; the hard limit stays, so an unprivileged process can raise
    // it back.
    limited.rlim_cur = 256 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    for (bool silent : {false, true}) {
        exporter.Silent = silent;
        try {
            exporter.ExportGrid();
            ADD_FAILURE() << "the write must fail";
        } catch (const EWriteError& error) { // the system's reason, not "Unknown error"
            EXPECT_TRUE(QString::fromUtf8(error.what()).endsWith(QStringLiteral("Datei zu groß")))
                << error.what();
        }
    }
    // A silent exporter also reports a failure of the clean-up after the walk; the write failure still
    // reaches the caller.
    FetchingView view;
    view.fails = true;
    grid.AddObserver(&view);
    QStringList reported;
    exporter.OnException = [&](TCustomDBGridExport& sender) {
        reported.append(sender.LastExceptionMessage());
    };
    // The exporter is still silent from the last round. The clean-up failure goes to the handler,
    // while the write failure is raised because it happens when saving, outside the walk.
    EXPECT_THROW(exporter.ExportGrid(), EWriteError);
    EXPECT_EQ(reported, QStringList{QStringLiteral("the view cannot fetch rows")});
    grid.RemoveObserver(&view);
    // Limit and signal handling belong to the whole process and would affect the following tests
    // if left changed.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_EQ(Read(exporter.FileName), "old");
    EXPECT_EQ(Files(), QStringList{QStringLiteral("Daten.csv")});
    EXPECT_FALSE(ds.ControlsDisabled());
}

// A write that fails is named by the system's reason in the program's German message, also when Qt's own
// texts are German (Qt's "Unknown error" then reads "Unbekannter Fehler").
TEST_F(CsvExport, AWriteFailureNamesTheSystemsReasonInEveryLanguage) {
    test::App();
    ds.AddFieldDef(QStringLiteral("T"), TFieldType::ftString);
    for (int i = 0; i < 40000; ++i)
        ds.AppendRecord({QString(60, u'x')});
    ds.Open();
    QTranslator german;
    // Fatal, because without the translation the German rounds would merely repeat the English
    // ones.
    ASSERT_TRUE(german.load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
    const QString fullDevice = Path("full");
    // Creating a device node needs privileges the test may lack, so the result is kept and the
    // device rounds depend on it.
    const bool deviceMade =
        ::mknod(QFile::encodeName(fullDevice).constData(), S_IFCHR | 0666, makedev(1, 7)) == 0;
    const struct {
        bool germanQt;
        bool device; // a device that is always full, else a file size limit
    } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.germanQt ? "German Qt, " : "English Qt, ") +
                     (c.device ? "full device" : "size limit"));
        if (c.device && !deviceMade) {
            // Printed by hand, since GTEST_SKIP would leave the whole test and not just this
            // round.
            std::printf("[  SKIP    ] no device node can be made here\n");
            continue;
        }
        if (c.germanQt) QCoreApplication::installTranslator(&german);
        exporter.FileName = c.device ? fullDevice : Path("Daten.csv");
        rlimit saved{};
        getrlimit(RLIMIT_FSIZE, &saved);
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = saved;
        limited.rlim_cur = 256 * 1024;
        // The device refuses every write by itself and needs no limit.
        if (!c.device) {
            ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
        }
        try {
            exporter.ExportGrid();
            ADD_FAILURE() << "the write must fail";
        } catch (const EWriteError& error) {
            // The whole message is compared, so no part of it may change when Qt's translation is
            // installed. Only the reason depends on the case.
            EXPECT_EQ(
                QString::fromUtf8(error.what()),
                QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden. %2")
                    .arg(exporter.FileName, c.device ? QStringLiteral("Kein Speicherplatz mehr auf dem Gerät")
                                                     : QStringLiteral("Datei zu groß")));
        }
        // Runs in each round, also where no limit was set or no translator installed; putting back
        // the unchanged state has no effect.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previousHandler);
        QCoreApplication::removeTranslator(&german);
    }
    struct stat st {};
    if (deviceMade) {
        // The node must still be a device: writing to it must not put a regular file in its place.
        // lstat looks at the entry itself and would not follow a link.
        EXPECT_TRUE(::lstat(QFile::encodeName(fullDevice).constData(), &st) == 0 && S_ISCHR(st.st_mode));
    }
    // QDir::Files does not list device nodes, so the list is empty unless an aborted export left a
    // file behind.
    EXPECT_TRUE(Files().isEmpty()) << Files().join(u' ').toStdString(); // no file besides the device
}

TEST_F(CsvExport, LargeValuesStreamWhole) {
    // A 10-MB text holding the separator and quotes, among many records.
    const QString big = QString(5 * 1024 * 1024, u'a') + u";\"" + QString(5 * 1024 * 1024, u'b');
    ds.AddFieldDef(QStringLiteral("T"), TFieldType::ftMemo);
    ds.AddFieldDef(QStringLiteral("N"), TFieldType::ftInteger);
    ds.AppendRecord({big, int64_t{1}});
    for (int i = 2; i <= 50000; ++i)
        ds.AppendRecord({QStringLiteral("r"), int64_t{i}});
    ds.Open();
    exporter.ShowColumnName = false;
    EXPECT_TRUE(exporter.ExportGrid());
    const std::string out = Output();
    // Opening quote, 5 MiB of a, the separator with two quotes, 5 MiB of b, closing quote:
    // 10485765 bytes in the first cell.
    const size_t first = 1 + 5 * 1024 * 1024 + 3 + 5 * 1024 * 1024 + 1; // quoted, the inner quote doubled
    // Fatal, because substr throws when its start lies beyond the end.
    ASSERT_GT(out.size(), first);
    // The opening quote shifts everything by one, so the offset 5 MiB falls on the last a.
    EXPECT_EQ(out.substr(5 * 1024 * 1024, 5), "a;\"\"b");
    EXPECT_EQ(out.substr(first, 6), ";1;\r\nr");
    EXPECT_EQ(out.substr(out.size() - 10), "r;50000;\r\n");
}

TEST_F(CsvExport, ExistingFileIsReplaced) {
    DefineIds(1);
    // The old file is much longer than the new one; any byte left of it would show up behind the
    // last line.
    Write(exporter.FileName, std::string(100000, 'z'));
    exporter.ExportGrid();
    EXPECT_EQ(Output(), "ID;V0\r\n1;v1;\r\n");
}

// The clipboard the program installed takes the text, and the file named goes; without one (the batch
// command) the export fails before it has deleted anything.
TEST_F(CsvExport, ClipboardDestinationDeletesTheFile) {
    DefineIds(2);
    exporter.SetDestination(edClipboard);
    for (const bool installed : {true, false}) {
        SCOPED_TRACE(installed ? "a clipboard" : "no clipboard");
        Write(exporter.FileName, "old");
        QStringList copied;
        // The writer is set for the whole program, so the previous one is kept and put back at the
        // end of the round. That also removes the lambda before the list it refers to goes out of
        // scope.
        TClipboardWriter previous = SetClipboardWriter(
            installed ? TClipboardWriter([&](const QString& text) { copied.push_back(text); })
                      : TClipboardWriter());
        if (installed) {
            EXPECT_TRUE(exporter.ExportGrid());
            EXPECT_FALSE(QFile::exists(exporter.FileName));
            // One single call with the complete text, in the same format as the file and with CR
            // LF line ends.
            EXPECT_EQ(copied, QStringList{QStringLiteral("ID;V0\r\n1;v1;\r\n2;v2;\r\n")});
            EXPECT_EQ(reports.front(), (Report{0, 2, 0}));
        } else {
            // The inner block checks the message and raises again, so that the outer macro can
            // still check the type.
            EXPECT_THROW(
                {
                    try {
                        exporter.ExportGrid();
                    } catch (const std::runtime_error& e) {
                        EXPECT_STREQ(
                            e.what(),
                            "Cannot use the clipboard: the program runs without a graphical session");
                        throw;
                    }
                },
                std::runtime_error);
            // The missing clipboard is noticed before the file is deleted, so the user loses
            // nothing by the failed attempt.
            EXPECT_EQ(Output(), "old");
            EXPECT_TRUE(copied.isEmpty());
        }
        SetClipboardWriter(std::move(previous));
    }
}
