// The CSV exporter on real in-memory datasets and real files in a temporary folder.
#include "grid_export/DBGridExport.h"
#include "platform/data/MemDataSet.h"
#include "platform/rtl/FileError.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cmath>
#include <csignal>
#include <limits>
#include <sys/resource.h>
#include <tuple>
#include <unistd.h>

using namespace qrt;

namespace {

using Report = std::tuple<uint32_t, uint32_t, uint32_t>;

// Gives tests the protected steps of the exporter.
class TestableExport : public TDBGridCSVExport {
public:
    using TCustomDBGridExport::FRecordColumns;
    using TCustomDBGridExport::ReadGridColumns;
};

class CsvExport : public ::testing::Test {
protected:
    void SetUp() override {
        saved = FormatSettings();
        FormatSettings().ThousandSeparator = QChar();
        FormatSettings().DecimalSeparator = u',';
        FormatSettings().DateSeparator = u'.';
        FormatSettings().ShortDateFormat = QStringLiteral("DD.MM.YYYY");
        FormatSettings().LongTimeFormat = QStringLiteral("HH:mm:ss");
        ASSERT_TRUE(dir.isValid());
        grid.SetDataSource(&source);
        // As the export window sets it up.
        exporter.Grid = &grid;
        exporter.Silent = false;
        exporter.SetExportSeparator(esSemiColon);
        exporter.QuoteEveryTime = false;
        exporter.FileName = Path("Daten.csv");
        exporter.OnProgress = [this](TCustomDBGridExport& sender, uint32_t min, uint32_t max,
                                     uint32_t position, const QString& text, bool& aContinue) {
            EXPECT_EQ(&sender, &exporter);
            EXPECT_EQ(text, exporter.Caption);
            reports.emplace_back(min, max, position);
            if (stopAt && position == stopAt) aContinue = false;
            if (raiseAt && position == raiseAt) throw EDatabaseError(QStringLiteral("connection lost"));
        };
    }
    void TearDown() override { FormatSettings() = saved; }

    QString Path(const QString& name) const { return dir.filePath(name); }
    static std::string Read(const QString& path) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return "<missing>";
        return f.readAll().toStdString();
    }
    static void Write(const QString& path, const std::string& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    QStringList Files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }
    std::string Output() const { return Read(exporter.FileName); }

    // Fields "A".."": one per type; then the records.
    void Define(std::vector<std::pair<QString, TFieldType>> fields,
                std::vector<std::vector<TVariant>> records) {
        for (auto& [name, type] : fields)
            ds.AddFieldDef(name, type);
        for (auto& r : records)
            ds.AppendRecord(r);
        ds.Open();
    }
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
        exporter.UseFieldGetText = true;
        ds.Fields(1).OnGetText = [this, id](TField& f, QString& text, bool) {
            if (ds.Fields(0).AsInteger() == id)
                throw EDatabaseError(QStringLiteral("cannot read record %1").arg(id));
            text = f.AsString();
        };
    }

    QTemporaryDir dir;
    TFormatSettings saved;
    TMemDataSet ds;
    TDataSource source{&ds};
    TDBGrid grid;
    TestableExport exporter;
    std::vector<Report> reports;
    uint32_t stopAt = 0;
    uint32_t raiseAt = 0;
};

QGuiApplication& GuiApp() {
    static int argc = 1;
    static char name[] = "test_grid_export";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    return app;
}

} // namespace

TEST_F(CsvExport, DefaultsAndSetterSideEffects) {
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
    e.SetDestination(edClipboard);
    EXPECT_EQ(e.Caption, QStringLiteral("Exporting to Clipboard..."));
    e.SetDestination(edFile);
    EXPECT_EQ(e.Caption, QStringLiteral("Exporting to CSV/Text..."));

    const std::pair<TExportSeparator, const char*> separators[] = {
        {esTab, "\t"}, {esSemiColon, ";"}, {esComma, ","}, {esSpace, " "}, {esPipe, "|"}};
    for (auto [choice, text] : separators) {
        e.Separator = QStringLiteral("~~");
        e.SetExportSeparator(choice);
        EXPECT_EQ(e.Separator, QString::fromLatin1(text));
    }
}

TEST_F(CsvExport, BindingErrorsComeFirstAndTouchNothing) {
    Write(exporter.FileName, "old");
    TDBGridCSVExport e;
    e.FileName = exporter.FileName;
    const auto expectFailure = [&](const char* message) {
        try {
            e.ExportGrid();
            ADD_FAILURE() << "no failure";
        } catch (const EExportDBGridException& x) {
            EXPECT_STREQ(x.what(), message);
        }
    };
    expectFailure("No grid assigned");
    TDBGrid unbound;
    e.Grid = &unbound;
    expectFailure("Dataset or DataSource unassigned");
    TDataSource empty;
    unbound.SetDataSource(&empty);
    expectFailure("Dataset or DataSource unassigned");
    EXPECT_EQ(Read(exporter.FileName), "old");

    // The owner's removal notice unbinds the grid; another component's notice does not.
    e.Grid = &grid;
    e.Notification(&unbound, TOperation::opRemove);
    EXPECT_EQ(e.Grid, &grid);
    e.Notification(&grid, TOperation::opInsert);
    EXPECT_EQ(e.Grid, &grid);
    e.Notification(&grid, TOperation::opRemove);
    EXPECT_EQ(e.Grid, nullptr);
    expectFailure("No grid assigned");
}

TEST_F(CsvExport, HeaderAndRecordLines) {
    Define({{"A", TFieldType::ftInteger},
            {"B", TFieldType::ftInteger},
            {"C", TFieldType::ftFloat},
            {"D", TFieldType::ftInteger}},
           {{int64_t{1}, {}, 2.5, int64_t{9}}, {int64_t{-3}, int64_t{4}, {}, {}}});
    grid.Columns()[3].Visible = false;
    ds.SetRecNo(2);
    EXPECT_TRUE(exporter.ExportGrid());
    EXPECT_EQ(Output(), "A;B;C\r\n1;;2,5;\r\n-3;4;;\r\n");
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
    exporter.ReadGridColumns();
    std::vector<std::pair<bool, bool>> flags;
    for (const TRecordColumn& c : exporter.FRecordColumns)
        flags.emplace_back(c.Visible, c.Exportable);
    EXPECT_EQ(flags, (std::vector<std::pair<bool, bool>>{{true, true},
                                                         {true, false},
                                                         {true, false},
                                                         {true, true},
                                                         {false, false},
                                                         {true, false},
                                                         {true, false}}));

    exporter.ExportGrid();
    EXPECT_EQ(Output(), "Memo;Blob;Guid;Wide;Graphic;None\r\nm;;;w;;;\r\n");

    // Exactly 17 types are refused.
    std::vector<int> refused;
    for (int t = 0; t <= static_cast<int>(F::ftSingle); ++t)
        if (!TCustomDBGridExport::CanExportField(static_cast<F>(t))) refused.push_back(t);
    EXPECT_EQ(refused, (std::vector<int>{0, 15, 17, 19, 20, 21, 22, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35}));
}

TEST_F(CsvExport, HeaderCaptions) {
    Define({{"A", TFieldType::ftInteger}, {"B", TFieldType::ftInteger}, {"C", TFieldType::ftInteger}},
           {{int64_t{1}, int64_t{2}, int64_t{3}}});
    grid.Columns()[0].Title.Caption = QString();
    grid.Columns()[1].Title.Caption = QStringLiteral("Wert;mV");
    exporter.QuoteEveryTime = true;
    exporter.ExportGrid();
    EXPECT_EQ(Output(), "Wert;mV;C\r\n\"1\";\"2\";\"3\";\r\n"); // captions never quoted, no leading separator

    for (int i = 0; i < 3; ++i)
        grid.Columns()[i].Visible = false;
    exporter.ExportGrid();
    EXPECT_EQ(Output(), "\r\n\r\n"); // empty header, empty record line
}

TEST_F(CsvExport, QuotingRule) {
    struct Case {
        TVariant value;
        bool quoteEveryTime;
        std::string cell;
    };
    const Case cases[] = {
        {QStringLiteral("a;b"), false, "\"a;b\""},
        {QStringLiteral("say \"hi\";x"), false, "\"say \"\"hi\"\";x\""},
        {QStringLiteral("5\" tall"), false, "5\" tall"}, // no separator: written unchanged
        {QStringLiteral("line1\r\nline2"), false, "line1\r\nline2"},
        {QStringLiteral("line1\r\n;"), false, "\"line1\r\n;\""},
        {QStringLiteral("Grüße;€"), false, "\"Gr\xFC\xDF\x65;\x80\""},
        {QStringLiteral("中\"x"), false, "?\"x"}, // not in Windows-1252
        {QString(QChar(0)) + u'x', false, std::string("\0x", 2)},
        {QStringLiteral("plain"), true, "\"plain\""},
        {QStringLiteral("a\"b"), true, "\"a\"\"b\""},
        {QString(), true, "\"\""}, // empty, not NULL
        {TVariant{}, true, ""},    // NULL: always an empty cell
    };
    ds.AddFieldDef(QStringLiteral("T"), TFieldType::ftString);
    ds.Open();
    exporter.ShowColumnName = false;
    for (const Case& c : cases) {
        ds.ClearRecords();
        ds.AppendRecord({c.value});
        exporter.QuoteEveryTime = c.quoteEveryTime;
        exporter.ExportGrid();
        EXPECT_EQ(Output(), c.cell + ";\r\n") << c.cell;
    }

    // A separator set directly is used as it stands, also for the quoting test.
    ds.ClearRecords();
    ds.AppendRecord({QStringLiteral("x||y")});
    ds.AppendRecord({QStringLiteral("x|y")});
    exporter.QuoteEveryTime = false;
    exporter.Separator = QStringLiteral("||");
    exporter.ExportGrid();
    EXPECT_EQ(Output(), "\"x||y\"||\r\nx|y||\r\n");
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
    EXPECT_EQ(Output(), "NAN;0,1;05.03.2020 14:07:09;-12,345;True;05.03.2020;\r\n"
                        "INF;;05.03.2020;;False;;\r\n"
                        "1E308;;;;;;\r\n"
                        "4,94065645841247E-324;;;;;;\r\n"
                        "0;;;;;;\r\n"
                        "-1,5E-7;;;;;;\r\n");

    // With a decimal separator the separator test sees: quoted.
    exporter.SetExportSeparator(esComma);
    exporter.ExportGrid();
    EXPECT_EQ(Output().substr(0, Output().find("\r\n")),
              "NAN,\"0,1\",05.03.2020 14:07:09,\"-12,345\",True,05.03.2020,");
    // Any character of number text as the separator: number cells are tested too.
    exporter.Separator = QStringLiteral("E");
    exporter.ExportGrid();
    EXPECT_NE(Output().find("\r\n\"1E308\"EEEEEE\r\n"), std::string::npos) << Output();
}

TEST_F(CsvExport, TextHandlerOnlyWithUseFieldGetText) {
    Define({{"A", TFieldType::ftInteger}, {"B", TFieldType::ftInteger}}, {{int64_t{1}, int64_t{2}}});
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
    EXPECT_EQ(reports, (std::vector<Report>{{0, 0, 0}, {0, 0, 0}}));
    exporter.ShowColumnName = false;
    exporter.ExportGrid();
    EXPECT_EQ(Output(), "");
}

TEST_F(CsvExport, StopAnswerKeepsTheLinesSoFar) {
    DefineIds(10);
    ds.SetRecNo(5);
    Write(exporter.FileName, "old");
    stopAt = 3;
    EXPECT_TRUE(exporter.ExportGrid());
    EXPECT_EQ(Output(), "ID;V0\r\n1;v1;\r\n2;v2;\r\n3;v3;\r\n");
    EXPECT_EQ(reports, (std::vector<Report>{{0, 10, 0}, {0, 10, 1}, {0, 10, 2}, {0, 10, 3}, {0, 10, 10}}));
    EXPECT_EQ(ds.RecNo(), 5);
}

TEST_F(CsvExport, EncodingOfTheFile) {
    Define({{"Größe", TFieldType::ftString}}, {{QStringLiteral("€")}});
    exporter.ShowColumnName = true;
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
    EXPECT_EQ(Output(), std::string("\xFF\xFE\"\0a\0;\0\"\0;\0\r\0\n\0", 16));
}

TEST_F(CsvExport, ValueFailure) {
    DefineIds(4);
    FailOnRecord(2);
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
    int notices = 0;
    exporter.OnException = [&](TCustomDBGridExport& sender) {
        EXPECT_EQ(&sender, &exporter);
        ++notices;
    };
    reports.clear();
    EXPECT_FALSE(exporter.ExportGrid());
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(reports.size(), 6u); // the walk went on to the end
    EXPECT_EQ(Read(exporter.FileName), "old");
    EXPECT_EQ(Files(), QStringList{QStringLiteral("Daten.csv")});

    // Silent without a handler swallows; the message stays after a later good export.
    exporter.OnException = nullptr;
    EXPECT_FALSE(exporter.ExportGrid());
    exporter.UseFieldGetText = false;
    EXPECT_TRUE(exporter.ExportGrid());
    EXPECT_EQ(exporter.LastExceptionMessage(), QStringLiteral("cannot read record 2"));
}

TEST_F(CsvExport, WalkFailureFromTheProgressHandler) {
    DefineIds(5);
    Write(exporter.FileName, "old");
    raiseAt = 2;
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
        EXPECT_EQ(ds.RecNo(), 1);
        EXPECT_FALSE(ds.ControlsDisabled());
    }
}

TEST_F(CsvExport, ClosedDatasetIsAWalkFailure) {
    DefineIds(2);
    ds.Close();
    EXPECT_THROW(exporter.ExportGrid(), EDatabaseError);
    EXPECT_FALSE(ds.ControlsDisabled());
    EXPECT_FALSE(QFile::exists(exporter.FileName));
}

TEST_F(CsvExport, FileThatCannotBeCreated) {
    DefineIds(2);
    struct Case {
        QString fileName;
        QString inMessage;
    };
    const QString missing = Path("no/such/folder/Daten.csv");
    QDir(dir.path()).mkdir(QStringLiteral("folder.csv"));
    const Case cases[] = {{missing, missing},
                          {QString(), QStringLiteral("Cannot create file \"\"")},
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
    EXPECT_TRUE(QFileInfo(Path("folder.csv")).isDir());
    EXPECT_FALSE(ds.ControlsDisabled());
}

TEST_F(CsvExport, ReadOnlyFolder) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    DefineIds(1);
    const QString folder = Path("ro");
    QDir(dir.path()).mkdir(QStringLiteral("ro"));
    Write(folder + QStringLiteral("/Daten.csv"), "old");
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    exporter.FileName = folder + QStringLiteral("/Daten.csv");
    try {
        exporter.ExportGrid();
        ADD_FAILURE() << "no failure";
    } catch (const EFCreateError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(exporter.FileName)) << e.what();
    }
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(Read(exporter.FileName), "old");
}

TEST_F(CsvExport, FullDiskKeepsThePreviousFile) {
    // A file size limit makes writes fail like a full disk does.
    ds.AddFieldDef(QStringLiteral("T"), TFieldType::ftString);
    for (int i = 0; i < 40000; ++i)
        ds.AppendRecord({QString(60, u'x')});
    ds.Open();
    Write(exporter.FileName, "old");
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    limited.rlim_cur = 256 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    for (bool silent : {false, true}) {
        exporter.Silent = silent;
        EXPECT_THROW(exporter.ExportGrid(), EWriteError);
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_EQ(Read(exporter.FileName), "old");
    EXPECT_EQ(Files(), QStringList{QStringLiteral("Daten.csv")});
    EXPECT_FALSE(ds.ControlsDisabled());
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
    const size_t first = 1 + 5 * 1024 * 1024 + 3 + 5 * 1024 * 1024 + 1; // quoted, the inner quote doubled
    ASSERT_GT(out.size(), first);
    EXPECT_EQ(out.substr(5 * 1024 * 1024, 5), "a;\"\"b");
    EXPECT_EQ(out.substr(first, 6), ";1;\r\nr");
    EXPECT_EQ(out.substr(out.size() - 10), "r;50000;\r\n");
}

TEST_F(CsvExport, ExistingFileIsReplaced) {
    DefineIds(1);
    Write(exporter.FileName, std::string(100000, 'z'));
    exporter.ExportGrid();
    EXPECT_EQ(Output(), "ID;V0\r\n1;v1;\r\n");
}

TEST_F(CsvExport, ClipboardDestinationDeletesTheFile) {
    GuiApp();
    DefineIds(2);
    Write(exporter.FileName, "old");
    exporter.SetDestination(edClipboard);
    EXPECT_TRUE(exporter.ExportGrid());
    EXPECT_FALSE(QFile::exists(exporter.FileName));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("ID;V0\r\n1;v1;\r\n2;v2;\r\n"));
    EXPECT_EQ(reports.front(), (Report{0, 2, 0}));
}
