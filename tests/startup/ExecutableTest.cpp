// Runs the real qrtexport executable on the offscreen platform, its message boxes printed to stderr and
// answered with their first button (ProgramProcess.h).
#include "StartupFixture.h"
#include "support/DemoDatabase.h"
#include "support/ProgramProcess.h"

#include <QDirIterator>

using namespace qrt::test;

namespace {

class ExecutableTest : public ::testing::Test {
protected:
    QTemporaryDir root;
    QString work = root.path() + "/work";
    ProgramProcesses programs{root.path()};

    QProcess& Launch(const QString& folder, const QStringList& arguments = {},
                     const QString& program = QRTEXPORT_PATH) {
        return programs.Launch(program, folder, arguments);
    }

    // The settings file is complete once the last key of start-up and the window's last database key have
    // been written (the window's connection then fails: the folder has no database).
    bool SettingsComplete() const { return SettingsComplete(work); }
    static bool SettingsComplete(const QString& folder) {
        const QByteArray ini = Get(folder + "/Config/MORVANEK.INI");
        return ini.contains("Localized_Boolean=-1") && ini.contains("DB_User=");
    }

    static void Close(QProcess& process) {
        process.terminate();
        ASSERT_TRUE(process.waitForFinished(30000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0);
    }
};

} // namespace

TEST_F(ExecutableTest, StartsCompletesSettingsAndRefusesASecondPlainStart) {
    Put(work + "/Config/MORVANEK.INI", "");
    const QByteArray script = "[Extra]\r\nNote=Prüfstand\r\n";
    Put(work + "/Config/UPDATE.INI", "\xEF\xBB\xBF" + script);

    QProcess& first = Launch(work);
    ASSERT_TRUE(WaitFor([&] { return SettingsComplete(); })) << first.readAllStandardError().toStdString();
    EXPECT_EQ(first.state(), QProcess::Running);

    const QByteArray ini = Get(work + "/Config/MORVANEK.INI");
    TLayout expected = ExpectedFirstStartLayout();
    expected.insert(expected.begin(), {"Extra", {"Note"}}); // written by the script before the others
    for (const char* key : {"DB_QRTAK", "Firebird_DLL", "Firebird_DLL_64", "DB_User"}) // the window's
        expected[1].second.push_back(key);
    EXPECT_EQ(LayoutOf(ini), expected);
    EXPECT_TRUE(ini.contains("CSV_Kommazeichen_Wert=44\r\n"));
    EXPECT_TRUE(ini.contains("Note=Pr\xFC"
                             "fstand\r\n")); // the file keeps its Windows-1252 encoding
    for (const QString& folder : kCreatedFolders)
        EXPECT_TRUE(QDir(work + u'/' + folder).exists()) << folder.toStdString();
    EXPECT_FALSE(QFile::exists(work + "/Config/UPDATE.INI"));
    EXPECT_EQ(Get(work + "/Config/UPDATES/Update_001.INI"), "\xEF\xBB\xBF" + script);

    QProcess& second = Launch(work);
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(QString::fromUtf8(second.readAllStandardError())
                    .contains("QRTEXPORT läuft bereits auf diesem Rechner"));

    // With an argument a second instance starts: it completes the settings file anew.
    Put(work + "/Config/MORVANEK.INI", "");
    QProcess& third = Launch(work, {"x"});
    ASSERT_TRUE(WaitFor([&] { return SettingsComplete(); })) << third.readAllStandardError().toStdString();
    EXPECT_EQ(third.state(), QProcess::Running);
    Close(third);
    Close(first);
}

// Started from the desktop menu (its entry passes --desktop), the program works in ~/QRTExport, made at the
// first start with a settings file that start-up completes, whatever folder the desktop starts it in. The
// option counts as no argument: a second start from the menu is refused. Where the folder cannot be made,
// the start ends with a message.
TEST_F(ExecutableTest, TheDesktopStartWorksInQRTExportUnderHome) {
    const QString home = root.path() + "/home";
    const QString folder = home + "/QRTExport";
    ASSERT_TRUE(QDir().mkpath(work));
    ASSERT_TRUE(QDir().mkpath(home));
    const QStringList desktopStart{"HOME=" + home, QRTEXPORT_PATH, "--desktop"};

    QProcess& first = Launch(work, desktopStart, "/usr/bin/env");
    StderrLog log(first);
    ASSERT_TRUE(WaitFor([&] { return SettingsComplete(folder) && log.Contains(kWindowShown); }))
        << log.Text().toStdString();
    EXPECT_FALSE(log.Contains("INI-File nicht gefunden"));
    for (const QString& created : kCreatedFolders)
        EXPECT_TRUE(QDir(folder + u'/' + created).exists()) << created.toStdString();
    const auto entries = [](const QString& path) {
        return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    EXPECT_EQ(entries(home), (QStringList{"Gemeinsame Dateien", "QRTExport"})); // shared files beside it
    EXPECT_TRUE(entries(work).isEmpty());

    const QByteArray settings = Get(folder + "/Config/MORVANEK.INI");
    QProcess& second = Launch(work, desktopStart, "/usr/bin/env");
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(QString::fromUtf8(second.readAllStandardError())
                    .contains("QRTEXPORT läuft bereits auf diesem Rechner"));
    EXPECT_EQ(Get(folder + "/Config/MORVANEK.INI"), settings);
    Close(first);

    Put(root.path() + "/plain", "");
    QProcess& refused =
        Launch(work, {"HOME=" + root.path() + "/plain", QRTEXPORT_PATH, "--desktop"}, "/usr/bin/env");
    ASSERT_TRUE(refused.waitForFinished(30000));
    EXPECT_EQ(refused.exitCode(), 0);
    EXPECT_TRUE(
        QString::fromUtf8(refused.readAllStandardError())
            .contains("Fehler: Arbeitsordner " + root.path() + "/plain/QRTExport kann nicht angelegt"));
}

TEST_F(ExecutableTest, DesktopFolderIsRefused) {
    const QString desktop = root.path() + "/Desktop/QRT";
    QDir().mkpath(desktop);
    QProcess& process = Launch(desktop);
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_TRUE(process.readAllStandardError().contains("Startpfad (Desktop) nicht erlaubt"));
    EXPECT_FALSE(QDir(desktop + "/Config").exists());
}

// Started in a folder that is deleted before the program asks for its current folder (which is then unknown),
// the program works in the executable's folder, as when started in the file-system root.
TEST_F(ExecutableTest, UnknownCurrentFolderMeansTheExecutablesFolder) {
    const RootConfigWatch rootConfig;
    if (rootConfig.existedBefore) GTEST_SKIP() << "/Config exists: a Config folder made there would not show";
    // A copy of the program, so that the folders it makes beside itself stay in the test's folder.
    const QString bin = root.path() + "/bin";
    const QString program = bin + "/qrtexport";
    ASSERT_TRUE(QDir().mkpath(bin));
    ASSERT_TRUE(QFile::copy(QRTEXPORT_PATH, program));
    Put(bin + "/Config/MORVANEK.INI", "");
    const QString gone = root.path() + "/gone";
    ASSERT_TRUE(QDir().mkpath(gone));

    // sh deletes its current folder and then becomes the program: the process is the program's.
    QProcess& process =
        Launch(root.path(), {"-c", R"(cd "$1" && rmdir "$1" && exec "$2")", "sh", gone, program}, "/bin/sh");
    // Missing its working folder the program would create /Config, find no settings file there and end
    // (the first button of that box is Abort).
    ASSERT_TRUE(WaitFor([&] { return SettingsComplete(bin) || process.waitForFinished(20); }));
    const QByteArray messages = process.readAllStandardError();
    EXPECT_FALSE(rootConfig.Appeared());
    EXPECT_FALSE(QFileInfo::exists(gone));
    ASSERT_EQ(process.state(), QProcess::Running) << messages.toStdString();
    EXPECT_FALSE(messages.contains("INI-File nicht gefunden")) << messages.toStdString();
    for (const QString& folder : kCreatedFolders)
        EXPECT_TRUE(QDir(bin + u'/' + folder).exists()) << folder.toStdString();
    Close(process);
}

// A working folder whose path holds characters that Windows-1252 lacks: the first start writes the paths
// into the settings file without loss (UTF-8 with a mark), so the second start works in the same folders and
// finds the database there.
TEST_F(ExecutableTest, AFolderNameOutsideWindows1252SurvivesTwoStarts) {
    const QString folder = root.path() + "/srv/Łódź/QRT";
    ASSERT_NO_FATAL_FAILURE(MakeDemoDatabase(folder));
    Put(folder + "/Config/MORVANEK.INI", "");

    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        QProcess& program = Launch(folder);
        StderrLog log(program);
        ASSERT_TRUE(WaitFor([&] { return log.Contains(kWindowShown); })) << log.Text().toStdString();
        // No box (the database was found): the window's line and, at most, the offscreen platform's notice.
        QByteArrayList lines = log.Text().trimmed().split('\n');
        lines.removeIf([](const QByteArray& line) {
            return line.startsWith("This plugin does not support") || line == kConnectingNotice;
        });
        EXPECT_EQ(lines, QByteArrayList{kWindowShown});
        Close(program);
    }
    const QByteArray ini = Get(folder + "/Config/MORVANEK.INI");
    EXPECT_TRUE(ini.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(ini.contains(("Datapath=" + folder + "/Data\r\n").toUtf8()));
    EXPECT_FALSE(ini.contains('?'));
    QStringList stray;
    for (QDirIterator it(root.path(), QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
         it.hasNext();)
        if (it.next().contains(u'?')) stray << it.filePath();
    EXPECT_TRUE(stray.isEmpty()) << stray.join(u' ').toStdString();
}

// The demo maker's command line: --help prints its usage and makes nothing; --records sets the size of the
// big order (V1030).
TEST_F(ExecutableTest, DemoMakerHelpAndRecords) {
    QDir().mkpath(work);
    QProcess maker;
    maker.setWorkingDirectory(work);
    maker.start(MAKE_DEMO_DB_PATH, {"--help"});
    ASSERT_TRUE(maker.waitForFinished(30000));
    EXPECT_EQ(maker.exitCode(), 0);
    EXPECT_TRUE(maker.readAllStandardOutput().contains("--records N"));
    EXPECT_TRUE(QDir(work).isEmpty()) << "--help made something";

    maker.start(MAKE_DEMO_DB_PATH, {"--records", "x", work});
    ASSERT_TRUE(maker.waitForFinished(30000));
    EXPECT_EQ(maker.exitCode(), 2);
    EXPECT_TRUE(QDir(work).isEmpty());

    maker.start(MAKE_DEMO_DB_PATH, {"--records", "50", work});
    ASSERT_TRUE(maker.waitForFinished(120000));
    ASSERT_EQ(maker.exitCode(), 0) << maker.readAllStandardError().toStdString();
    Put(work + "/Config/MORVANEK.INI",
        "[Path]\r\nDB_QRTAK=" + (work + "/Data/DB_QRTAK.FDB").toUtf8() + "\r\n");
    QProcess& list = Launch(work, {"--list", "V1030"}, QRTEXPORT_BATCH_PATH);
    ASSERT_TRUE(list.waitForFinished(60000));
    EXPECT_TRUE(list.readAllStandardOutput().contains("\tV1030\t50\n"));
}

// --help and --version are answered before anything starts: without a display, beside a running instance,
// and nothing is made in the folder (no Config/, no marker).
TEST_F(ExecutableTest, HelpAndVersionWithoutADisplayMakeNothing) {
    QDir().mkpath(work);
    const QStringList runtimeBefore =
        QDir(programs.RuntimeFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    const struct {
        const char* program;
        QString argument;
        QByteArray said;
    } cases[] = {
        {QRTEXPORT_PATH, "--help", "Aufruf: qrtexport [--desktop]"},
        {QRTEXPORT_PATH, "-V", "qrtexport 1."},
        {QRTEXPORT_PASSWORD_PATH, "--help", "Aufruf: qrtexport-password"},
        {QRTEXPORT_PASSWORD_PATH, "--version", "qrtexport-password 1."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument.toStdString());
        QProcess& program = programs.Launch(c.program, work, {c.argument}, "1", [](QProcessEnvironment& env) {
            env.remove("DISPLAY");
            env.remove("WAYLAND_DISPLAY");
            env.remove("QT_QPA_PLATFORM");
        });
        ASSERT_TRUE(program.waitForFinished(30000));
        EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
        EXPECT_TRUE(program.readAllStandardOutput().startsWith(c.said));
    }
    EXPECT_TRUE(QDir(work).isEmpty()) << QDir(work).entryList().join(' ').toStdString();
    EXPECT_EQ(QDir(programs.RuntimeFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              runtimeBefore);
}

// The failure messages of the start-up, the settings, the export core and the writers read in English with
// --lang en or [PROGRAMM] Sprache=en (--lang only where no settings are read yet), and in German without.
TEST_F(ExecutableTest, FailureMessagesAreEnglishOnRequestAndGermanOtherwise) {
    enum class TFolder { Desktop, Empty, NoDatabase, Demo };
    const QString demo = root.path() + "/demo";
    ASSERT_NO_FATAL_FAILURE(MakeDemoDatabase(demo));
    const struct {
        const char* name;
        const char* program;
        TFolder folder;
        QStringList arguments;
        bool bySetting; // Sprache=en, else --lang en
        QByteArray english;
        QByteArray german;
    } cases[] = {
        {"desktop folder",
         QRTEXPORT_BATCH_PATH,
         TFolder::Desktop,
         {"V1001"},
         false,
         "Start folder (Desktop) not allowed",
         "Startpfad (Desktop) nicht erlaubt"},
        {"no settings file",
         QRTEXPORT_BATCH_PATH,
         TFolder::Empty,
         {"V1001"},
         false,
         "Settings file not found. The program ends.",
         "INI-File nicht gefunden. Programm wird beendet."},
        {"no database, batch",
         QRTEXPORT_BATCH_PATH,
         TFolder::NoDatabase,
         {"V1001"},
         true,
         "/Data/DB_QRTAK.FDB\xE2\x80\x9D does not exist. Put the database file there",
         "/Data/DB_QRTAK.FDB\xE2\x80\x9C gibt es nicht. Legen Sie die Datenbankdatei dort ab"},
        {"no database, window",
         QRTEXPORT_PATH,
         TFolder::NoDatabase,
         {},
         true,
         "/Data/DB_QRTAK.FDB\xE2\x80\x9D does not exist. Put the database file there",
         "/Data/DB_QRTAK.FDB\xE2\x80\x9C gibt es nicht. Legen Sie die Datenbankdatei dort ab"},
        {"unknown profile",
         QRTEXPORT_BATCH_PATH,
         TFolder::Demo,
         {"V1001", "--profile", "Nix"},
         false,
         "The profile \"Nix\" does not exist",
         "Das Profil \"Nix\" gibt es nicht"},
        {"unknown column",
         QRTEXPORT_BATCH_PATH,
         TFolder::Demo,
         {"V1001", "--columns", "Nix"},
         true,
         "Unknown column \xE2\x80\x9CNix\xE2\x80\x9D. The measurement records have the columns: AUFTRAGKEY",
         "Unbekannte Spalte \xE2\x80\x9ENix\xE2\x80\x9C. Die Messdaten haben die Spalten: AUFTRAGKEY"},
        {"workbook not created",
         QRTEXPORT_BATCH_PATH,
         TFolder::Demo,
         {"V1001", "--format", "xlsx", "-o", "/proc/Daten.xlsx"},
         false,
         "The file \"/proc/Daten.xlsx\" cannot be created. No such file or directory",
         "Die Datei \"/proc/Daten.xlsx\" kann nicht angelegt werden. Datei oder Ordner nicht gefunden"},
    };
    int run = 0;
    for (const auto& c : cases) {
        for (const bool english : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (english ? ", English" : ", German"));
            const QString folder = c.folder == TFolder::Desktop
                                       ? root.path() + QStringLiteral("/Desktop/%1").arg(++run)
                                       : root.path() + QStringLiteral("/run%1").arg(++run);
            QDir().mkpath(folder);
            QByteArray settings;
            if (c.folder == TFolder::Demo)
                settings = "[Path]\r\nDB_QRTAK=" + DemoDatabaseIn(demo).toUtf8() + "\r\n";
            if (english && c.bySetting) settings += "[PROGRAMM]\r\nSprache=en\r\n";
            if (c.folder == TFolder::NoDatabase || c.folder == TFolder::Demo)
                Put(folder + "/Config/MORVANEK.INI", settings);
            const QStringList language =
                english && !c.bySetting ? QStringList{"--lang", "en"} : QStringList{};
            QProcess& program = Launch(folder, language + c.arguments, c.program);
            QByteArray said;
            if (c.program == QStringLiteral(QRTEXPORT_PATH)) {
                StderrLog log(program);
                EXPECT_TRUE(WaitFor([&] { return log.Contains(c.english) || log.Contains(c.german); }))
                    << log.Text().toStdString();
                said = log.Text();
                Close(program);
            } else {
                said = AwaitEnd(program).err;
            }
            EXPECT_EQ(said.contains(c.english), english) << said.toStdString();
            EXPECT_EQ(said.contains(c.german), !english) << said.toStdString();
        }
    }
}
