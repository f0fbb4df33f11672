/*
 * Tests the program's start-up by calling it in-process and checking its traces: the returned
 * TStartupResult, the settings file, the created folders, the global path and format variables and
 * the recorded message boxes. A test first arranges the settings file, current folder or box
 * answer, then calls Start(), which hands over to MyInitStartup. What start-up sets is
 * process-wide, so SetUp gives these globals known values and TearDown closes start-up and removes
 * the hooks. A test that starts more than once calls MyInitClose() between the runs and empties
 * `boxes` where it checks them per run.
 */
#include "StartupFixture.h"

#include "platform/os/Application.h"
#include "platform/os/MessageBox.h"
#include "platform/rtl/FormatSettings.h"
#include "startup/MyInit.h"

#include <QTemporaryDir>
#include <functional>
#include <stdexcept>

using namespace qrt;
using namespace qrt::test;

namespace {

// One message box as start-up requested it, kept so that a test can check the wording, kind and
// offered buttons after Start() has returned.
struct TBox {
    QString text;
    TMsgDlgType type;
    TMsgDlgButtons buttons;
};

// Runs the start-up sequence in-process inside a temporary working folder, with a private lock folder,
// a fixed screen, and every message box recorded and answered with `answer`.
class MyInitTest : public ::testing::Test {
protected:
    QTemporaryDir root;
    // Members are initialised in declaration order, so `root` must stay above `work`, which is
    // built from its path.
    QString work = root.path() + "/work";
    QString savedCurrent = QDir::currentPath();
    QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    std::vector<TBox> boxes;
    // Read by the handler at the moment a box appears, so a test may change it after SetUp. With
    // mrOk a start goes on past the missing-file box, since only mrAbort ends it there.
    TModalResult answer = TModalResult::mrOk;

    void SetUp() override {
        QDir().mkpath(root.path() + "/runtime");
        // Has to be set before a test's first Start() or TSingleInstanceGuard, so that both look
        // for the marker in the same private folder.
        qputenv("XDG_RUNTIME_DIR", (root.path() + "/runtime").toLocal8Bit());
        QDir().mkpath(work);
        ASSERT_TRUE(QDir::setCurrent(work));
        // The executable need not exist; only its path counts. Its file name gives the program
        // name QRTEXPORT, and its folder matters when the current folder cannot be used.
        SetExeName(root.path() + "/bin/qrtexport");
        SetWorkAreaProvider([] { return QSize(1920, 1040); });
        SetHintHidePause(2500);
        // Start-up changes this process-wide object, so without the reset a test would inherit the
        // separators of the one before it.
        FormatSettings() = TFormatSettings{};
        // The lambda captures this fixture, so the handler must be removed in TearDown before the
        // fixture is destroyed.
        SetMessageBoxHandler([this](const QString& text, TMsgDlgType type, const TMsgDlgButtons& buttons) {
            boxes.push_back({text, type, buttons});
            return answer;
        });
    }
    void TearDown() override {
        // Tests may have closed start-up already, so MyInitClose() has to bear being called twice
        // in a row.
        MyInitClose();
        // Leaves the temporary folder before the destructor of `root` deletes it; otherwise the
        // process would be left without a valid current folder.
        QDir::setCurrent(savedCurrent);
        qputenv("XDG_RUNTIME_DIR", savedRuntime);
        SetExeName(QString());
        SetWorkAreaProvider(nullptr);
        SetMessageBoxHandler(nullptr);
    }

    QString Ini() const { return work + "/Config/MORVANEK.INI"; }
    QStringList Texts() const {
        QStringList texts;
        for (const TBox& box : boxes)
            texts << box.text;
        return texts;
    }
    TStartupResult Start(int paramCount = 0) { return MyInitStartup(paramCount); }
};

} // namespace

TEST_F(MyInitTest, FirstStartCompletesAnEmptySettingsFile) {
    // The file must exist, even if empty: a missing one would raise the abort-or-ignore box.
    Put(Ini(), "");
    EXPECT_EQ(Start(), TStartupResult::GoOn);
    EXPECT_TRUE(boxes.empty()) << Texts().join("|").toStdString();

    const QByteArray ini = Get(Ini());
    // Compares only section and key names with their order; selected values are checked separately
    // below.
    EXPECT_EQ(LayoutOf(ini), ExpectedFirstStartLayout());
    // The separators are stored as character codes: 44 is the comma that shows up below as
    // DecimalSeparator, 59 the semicolon. Height and width come from the work area of 1920 by 1040
    // set in SetUp. An empty text is stored as "_", which is why KundenProgrammHeader is "" in
    // memory.
    for (const char* entry :
         {"CSV_Kommazeichen_Wert=44\r\n", "CSV_Trennzeichen_Wert=59\r\n", "Screen_Height_Max=1040\r\n",
          "Screen_Width_Max=1920\r\n", "KundenProgrammHeader=_\r\n", "Projekt=_\r\n", "Hintdauer=5000\r\n",
          "DebugModus=0\r\n", "Logging=-1\r\n"})
        EXPECT_TRUE(ini.contains(entry)) << entry;
    for (const QString& folder : kCreatedFolders)
        EXPECT_TRUE(QDir(work + u'/' + folder).exists()) << folder.toStdString();

    EXPECT_EQ(AppPath, work);
    EXPECT_EQ(Programmname, "QRTEXPORT");
    EXPECT_EQ(Datapath, work + "/Data");
    EXPECT_EQ(CommonfilePath, root.path() + "/Gemeinsame Dateien");
    EXPECT_EQ(CommonAppPath, root.path() + "/Gemeinsame Dateien/QRTEXPORT");
    EXPECT_TRUE(QDir(CommonAppPath).exists());
    EXPECT_EQ(KundenProgrammHeader, "");
    EXPECT_EQ(CSV_Dateierweiterung, ".csv");
    // SetUp had set 2500, so 5000 shows that the default written to the file was also applied.
    EXPECT_EQ(HintHidePause(), 5000);
    EXPECT_FALSE(IniFile); // closed at the end of start-up

    const TFormatSettings& formats = FormatSettings();
    EXPECT_EQ(formats.ThousandSeparator, QChar(0));
    EXPECT_EQ(formats.DecimalSeparator, u',');
    EXPECT_EQ(formats.DateSeparator, u'.');
    EXPECT_EQ(formats.ShortDateFormat, "DD.MM.YYYY");
    EXPECT_EQ(formats.ShortTimeFormat, "HH:mm:ss");
}

// A shared folder stored as earlier versions joined it is replaced once; any other value stays.
TEST_F(MyInitTest, JoinedSharedFolderDefaultsAreReplacedOnce) {
    const QString joined = root.path() + "//Gemeinsame Dateien";
    const QString shared = root.path() + "/Gemeinsame Dateien";
    // Both keys are judged separately. In the first two rows an absolute executable path was
    // appended to the joined folder, giving a second "//", and both values are replaced. In the
    // third only the first key is. In the last, "/other" follows with a single slash, so even a
    // value beginning with the joined folder is kept.
    const struct {
        QString files, app;           // stored
        QString filesAfter, appAfter; // after the start
    } cases[] = {
        {joined, joined + u'/' + ExeName(), shared, shared + "/QRTEXPORT"},
        // written by the program at another place (a build folder before the package)
        {joined, joined + "//opt/alt/bin/qrtexport", shared, shared + "/QRTEXPORT"},
        {joined, root.path() + "/Programm", shared, root.path() + "/Programm"},
        {root.path() + "/Eigene", joined + "/other", root.path() + "/Eigene", joined + "/other"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.files.toStdString() + " " + c.app.toStdString());
        Put(Ini(), ("[PATH]\r\nCommonfilePath=" + c.files + "\r\nCommonAppPath=" + c.app + "\r\n").toUtf8());
        // The second pass reads the file the first one wrote and must find nothing more to
        // replace.
        for (int start = 0; start < 2; ++start) {
            EXPECT_EQ(Start(), TStartupResult::GoOn);
            MyInitClose();
            EXPECT_EQ(CommonfilePath, c.filesAfter);
            EXPECT_EQ(CommonAppPath, c.appAfter);
            const QByteArray ini = Get(Ini());
            EXPECT_TRUE(ini.contains(("CommonfilePath=" + c.filesAfter + "\r\n").toUtf8()))
                << ini.constData();
            EXPECT_TRUE(ini.contains(("CommonAppPath=" + c.appAfter + "\r\n").toUtf8())) << ini.constData();
        }
    }
    EXPECT_TRUE(boxes.empty()) << Texts().join("|").toStdString();
}

TEST_F(MyInitTest, UpdateScriptRunsBeforeThePathKeysAreRead) {
    Put(Ini(), "");
    // Datapath is absolute and lies outside the working folder, so finding that folder created
    // shows that the script's values were in force when the paths were read.
    Put(work + "/Config/UPDATE.INI",
        ("[Programm]\r\nCSV_Kommazeichen_Wert=46\r\nHintdauer=2500\r\n[PATH]\r\nDatapath=" + root.path() +
         "/Daten\r\nExportpath=Export relativ\r\n")
            .toUtf8());
    // Differs from the 2500 in the script and from the 2500 of SetUp; with either of those, an
    // ignored value could not be told from an applied one.
    SetHintHidePause(1234);
    EXPECT_EQ(Start(), TStartupResult::GoOn);
    EXPECT_EQ(FormatSettings().DecimalSeparator, u'.');
    EXPECT_EQ(HintHidePause(), 1234); // 2500 leaves the hint pause alone
    EXPECT_TRUE(QDir(root.path() + "/Daten").exists());
    EXPECT_EQ(Exportpath, "Export relativ"); // no "/": nothing created
    EXPECT_FALSE(QDir(work + "/Export relativ").exists());
    // The script is moved away under a numbered name, so the next start does not find it again.
    EXPECT_FALSE(QFile::exists(work + "/Config/UPDATE.INI"));
    EXPECT_TRUE(QFile::exists(work + "/Config/UPDATES/Update_001.INI"));
    EXPECT_TRUE(Get(Ini()).contains("CSV_Kommazeichen_Wert=46\r\n"));
}

TEST_F(MyInitTest, SecondInstance) {
    Put(Ini(), "");
    struct Case {
        bool otherRunning;
        int paramCount;
        TStartupResult result;
    };
    // Only the first combination is refused: another instance is running and there are no
    // arguments. One argument is enough to start beside it.
    for (const Case& c : {Case{true, 0, TStartupResult::EndProcess}, Case{true, 1, TStartupResult::GoOn},
                          Case{false, 0, TStartupResult::GoOn}, Case{false, 2, TStartupResult::GoOn}}) {
        SCOPED_TRACE(testing::Message() << c.otherRunning << " " << c.paramCount);
        boxes.clear();
        // Lives for one pass of the loop, so a marker held for one case is given up before the
        // next.
        TSingleInstanceGuard other;
        if (c.otherRunning) other = TSingleInstanceGuard::Create("QRTEXPORT");
        EXPECT_EQ(Start(c.paramCount), c.result);
        if (c.result == TStartupResult::EndProcess) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, "QRTEXPORT läuft bereits auf diesem Rechner");
            EXPECT_EQ(boxes[0].type, TMsgDlgType::mtPlain);
            EXPECT_EQ(boxes[0].buttons, TMsgDlgButtons{TMsgDlgBtn::mbOK});
        } else {
            EXPECT_TRUE(boxes.empty());
            // Also a start with arguments holds the marker, so a later plain start is refused.
            EXPECT_TRUE(TSingleInstanceGuard::Create("QRTEXPORT").AlreadyExisted());
        }
        MyInitClose();
        EXPECT_FALSE(Apphandle.IsOpen());
    }
}

TEST_F(MyInitTest, DesktopFolderIsRefusedCaseSensitively) {
    const QString desktop = root.path() + "/Desktop/QRT";
    QDir().mkpath(desktop);
    ASSERT_TRUE(QDir::setCurrent(desktop));
    EXPECT_EQ(Start(), TStartupResult::EndProcess);
    EXPECT_EQ(Texts(), QStringList{"Startpfad (Desktop) nicht erlaubt"});
    EXPECT_EQ(boxes[0].type, TMsgDlgType::mtConfirmation);
    // The refusal comes before the Config folder is made, so a forbidden place is left untouched.
    EXPECT_FALSE(QDir(desktop + "/Config").exists());
    MyInitClose();

    boxes.clear();
    const QString lower = root.path() + "/desktop/QRT";
    // Supplies a settings file so that the missing-file box cannot appear and blur the result; the
    // path differs from the refused one only in the letter case of "desktop".
    Put(lower + "/Config/MORVANEK.INI", "");
    ASSERT_TRUE(QDir::setCurrent(lower));
    EXPECT_EQ(Start(), TStartupResult::GoOn);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(MyInitTest, MissingSettingsFileAsksAbortOrIgnore) {
    answer = TModalResult::mrAbort;
    EXPECT_EQ(Start(), TStartupResult::EndProcess);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "INI-File nicht gefunden. Programm wird beendet.");
    EXPECT_EQ(boxes[0].type, TMsgDlgType::mtCustom);
    EXPECT_EQ(boxes[0].buttons, (TMsgDlgButtons{TMsgDlgBtn::mbAbort, TMsgDlgBtn::mbIgnore}));
    EXPECT_TRUE(QDir(work + "/Config").exists()); // created before the file was looked for
    EXPECT_FALSE(QFile::exists(Ini()));
    MyInitClose();

    // Every answer but Abort goes on, also none (the box closed by Escape or its close button).
    for (const TModalResult goOn : {TModalResult::mrIgnore, TModalResult::mrNone}) {
        SCOPED_TRACE(static_cast<int>(goOn));
        // The previous pass left a completed file behind, and with it the question would not be
        // asked again.
        QFile::remove(Ini());
        answer = goOn;
        boxes.clear();
        EXPECT_EQ(Start(), TStartupResult::GoOn);
        EXPECT_EQ(Texts(), QStringList{"INI-File nicht gefunden. Programm wird beendet."});
        EXPECT_EQ(LayoutOf(Get(Ini())), ExpectedFirstStartLayout());
        MyInitClose();
    }
}

// A settings file copied from Windows may be spelt in another letter case: it is the settings file.
TEST_F(MyInitTest, SettingsFileInAnotherLetterCaseIsFound) {
    Put(work + "/Config/morvanek.ini", "[PROGRAMM]\r\nHintdauer=4000\r\n");
    EXPECT_EQ(Start(), TStartupResult::GoOn);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(IniFileName, work + "/Config/morvanek.ini");
    EXPECT_TRUE(Get(IniFileName).contains("Hintdauer=4000\r\n"));
    EXPECT_TRUE(Get(IniFileName).contains("Datapath="));
    // A second file in the usual spelling would mean that the missing keys had been added to the
    // wrong one.
    EXPECT_FALSE(QFile::exists(Ini()));
    MyInitClose();
}

// Started in the file-system root, or in a folder deleted since (the current folder is unknown then), the
// program works in the executable's folder.
TEST_F(MyInitTest, StartedInTheRootOrAnUnknownFolderTheExecutablesFolderIsTheWorkingFolder) {
    const QString bin = root.path() + "/bin";
    Put(bin + "/Config/MORVANEK.INI", "");
    // Should the working folder be missed, start-up ends at the settings box before it creates more.
    answer = TModalResult::mrAbort;
    const QString gone = root.path() + "/gone";
    struct Case {
        const char* name;
        // Run just before Start(), after the watch is in place. ASSERT macros need a function
        // returning void and leave only that function, so a failed step is reported but the loop
        // carries on.
        std::function<void()> enter;
    };
    const Case cases[] = {
        {"root", [] { ASSERT_TRUE(QDir::setCurrent("/")); }},
        {"deleted",
         [&] {
             ASSERT_TRUE(QDir().mkpath(gone));
             ASSERT_TRUE(QDir::setCurrent(gone));
             // Linux lets a process remove its own current folder; after that the path can no
             // longer be determined.
             ASSERT_TRUE(QDir().rmdir(gone));
             ASSERT_EQ(QDir::currentPath(), QString()); // what Qt answers when getcwd fails
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Must be created before Start() to note the earlier state; its destructor removes an
        // empty /Config that a failed case may have left.
        const RootConfigWatch rootConfig;
        boxes.clear();
        c.enter();
        EXPECT_EQ(Start(), TStartupResult::GoOn);
        EXPECT_TRUE(boxes.empty()) << Texts().join("|").toStdString();
        EXPECT_EQ(AppPath, bin);
        EXPECT_EQ(Configpath, bin + "/Config");
        EXPECT_TRUE(QDir(bin + "/Data").exists());
        EXPECT_FALSE(rootConfig.Appeared());
        MyInitClose();
    }
}

TEST_F(MyInitTest, UnreadableSettingsFileEndsStartUp) {
    QDir().mkpath(work + "/Config");
    // Because the link's target exists, start-up gets past the missing-file question and fails
    // only when reading, which gives a different message and ends it whatever the answer.
    ASSERT_TRUE(QFile::link("/proc/self/mem", Ini())); // exists, but every read fails
    EXPECT_EQ(Start(), TStartupResult::EndProcess);
    EXPECT_EQ(Texts(), QStringList{"Fehler in IniFile"});
}

TEST_F(MyInitTest, ErrorInTheFirstPathInitBlockIsReportedAndPassedOver) {
    Put(Ini(), "[Programm]\r\nCSV_Kommazeichen_Wert=abc\r\n");
    // The exception strikes before the character code is handled, so "abc" must still be in the
    // file afterwards. Start-up catches it, shows one box and goes on with the next block.
    SetWorkAreaProvider([]() -> QSize { throw std::runtime_error("no screen"); });
    EXPECT_EQ(Start(), TStartupResult::GoOn);
    EXPECT_EQ(Texts(), QStringList{"Fehler PathInit"});
    EXPECT_EQ(FormatSettings().DecimalSeparator, u','); // not reached: stays as set before
    const QByteArray ini = Get(Ini());
    EXPECT_TRUE(ini.contains("CSV_Kommazeichen_Wert=abc\r\n"));
    EXPECT_TRUE(ini.contains("ein_String=ein\r\n")); // the second block ran
    EXPECT_FALSE(IniFile);
    MyInitClose();

    // Without the error, the invalid character code gives way to the comma.
    boxes.clear();
    // Same file, now with a working screen query: the first block runs through, and "abc", not
    // being a number, is replaced by 44.
    SetWorkAreaProvider([] { return QSize(800, 600); });
    EXPECT_EQ(Start(), TStartupResult::GoOn);
    EXPECT_TRUE(Get(Ini()).contains("CSV_Kommazeichen_Wert=44\r\n"));
}
