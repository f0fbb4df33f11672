#include "SettingsFixture.h"

#include "platform/files/FileUtils.h"
#include "platform/ini/TextFile.h"

#include <QProcess>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <thread>

using namespace qrt;
using namespace qrt::test;

namespace {
class UpdateIniTest : public SettingsTest {
protected:
    QString Script() const { return Config("UPDATE.INI"); }
    QString Archive(int n) const { return Config("UPDATES/Update_" + IntToStrZero(n, 3) + ".INI"); }
};
} // namespace

TEST_F(UpdateIniTest, AppliesTheCommandsInOrder) {
    Put(IniFileName,
        "[Path]\r\nFirebird_DLL=old\r\nDB=x\r\nGone=1\r\n[Drop]\r\na=1\r\n[Keep]\r\nk=1\r\nold=moved\r\n"
        "[Other]\r\nz=26\r\nrenamed=was here\r\n");
    const QByteArray script = "; comment\r\n"
                              "// comment\r\n"
                              "Ignored=before any section\r\n"
                              "REN_KEY Keep , old , new\r\n"
                              "[Path]\r\n"
                              "Firebird_DLL=c:\\fb\\fbclient.dll\r\n"
                              "Url=http://host/x\r\n"
                              "Text=a;b\r\n"
                              "  Spaced = Value  // note\r\n"
                              "=no key\r\n"
                              "del_section Drop\r\n"
                              "DEL_KEY Path ,DB\r\n"
                              "Del_Key Path,Gone\r\n"
                              "[Other]\r\n"
                              "ren_key Other,missing,renamed\r\n"
                              "DEL_KEY ,z\r\n"
                              "REN_KEY Other\r\n"
                              "unknown line\r\n"
                              "[\r\n"
                              "lost=no section\r\n";
    Put(Script(), script);
    ProcessUpdateIni();
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(IniText(), "[Path]\r\nFirebird_DLL=c:\\fb\\fbclient.dll\r\nDB=x\r\nUrl=http:\r\nText=a;"
                         "b\r\nSpaced = Value  \r\n\r\n"
                         "[Keep]\r\nk=1\r\nnew=moved\r\n\r\n"
                         "[Other]\r\nz=26\r\nrenamed=\r\n\r\n");
    EXPECT_FALSE(QFile::exists(Script()));
    EXPECT_EQ(Get(Archive(1)), script);
}

TEST_F(UpdateIniTest, ArchiveTakesTheFirstFreeNumber) {
    Put(IniFileName, "");
    QDir(Configpath).mkdir("UPDATES");
    Put(Archive(1), "one");
    Put(Archive(3), "three");
    Put(Script(), "[S]\r\nk=v\r\n");
    ProcessUpdateIni();
    EXPECT_EQ(Get(Archive(2)), "[S]\r\nk=v\r\n");
    EXPECT_EQ(Get(Archive(3)), "three");
    EXPECT_EQ(IniText(), "[S]\r\nk=v\r\n\r\n");
}

TEST_F(UpdateIniTest, FullArchiveStillAppliesTheScriptOnce) {
    QDir(Configpath).mkdir("UPDATES");
    for (int n = 1; n <= 999; ++n)
        Put(Archive(n), "old");
    Put(Script(), "[S]\r\nk=v\r\n");
    ProcessUpdateIni();
    EXPECT_EQ(IniText(), "[S]\r\nk=v\r\n\r\n"); // no settings file before: the script's sections only
    EXPECT_FALSE(QFile::exists(Script()));
    EXPECT_EQ(QDir(Configpath + "/UPDATES").entryList(QDir::Files).size(), 999);
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(UpdateIniTest, ScriptDroppedWhileRunningIsSeenByTheNextRead) {
    Put(IniFileName, "[P]\r\nk=1\r\n");
    EXPECT_EQ(IniReadInteger("P", "k", 0), 1);
    IniFile->WriteString("P", "unsaved", "lost"); // the script works on the file as it is on disk
    Put(Script(), EncodeText("[P]\r\nk=2\r\n", TTextEncoding::Utf16BE));
    EXPECT_EQ(IniReadInteger("p", "k", 0), 2);
    EXPECT_EQ(IniFile->ReadString("P", "unsaved", "-"), "-");
    EXPECT_EQ(Get(Archive(1)), EncodeText("[P]\r\nk=2\r\n", TTextEncoding::Utf16BE));
}

TEST_F(UpdateIniTest, UnreadableScriptStaysPending) {
    Put(IniFileName, "[P]\r\nk=1\r\n");
    MakeUnreadable(Script());
    ProcessUpdateIni();
    EXPECT_EQ(boxes, QStringList{"Fehler beim Öffnen von " + Script()});
    // The settings are read all the same, and the script is not tried again (one box per run).
    ASSERT_TRUE(IniFile);
    EXPECT_EQ(IniFile->ReadString("P", "k", "-"), "1");
    EXPECT_EQ(IniReadInteger("P", "k", 0), 1);
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_TRUE(QFileInfo(Script()).isSymLink());
    EXPECT_FALSE(QFile::exists(Archive(1)));
    QFile::remove(Script());
}

// A script whose changes cannot be saved (here a settings file without its owner's write bit; a full disk
// or a stop in the middle alike) stays pending and unarchived, and the settings stay as they are on disk.
TEST_F(UpdateIniTest, ScriptStaysWhenItsChangesCannotBeSaved) {
    Put(IniFileName, "[P]\r\nk=1\r\n");
    QFile::setPermissions(IniFileName, QFile::ReadOwner);
    Put(Script(), "[P]\r\nk=2\r\n");
    ProcessUpdateIni();
    EXPECT_EQ(boxes, QStringList{"Fehler beim Öffnen von " + IniFileName});
    EXPECT_EQ(Get(Script()), "[P]\r\nk=2\r\n");
    EXPECT_FALSE(QFile::exists(Archive(1)));
    ASSERT_TRUE(IniFile);
    EXPECT_EQ(IniFile->ReadString("P", "k", "-"), "1");
    QFile::setPermissions(IniFileName, QFile::ReadOwner | QFile::WriteOwner);
}

TEST_F(UpdateIniTest, GarbageScriptIsAppliedAsFarAsItReads) {
    QByteArray garbage(64 * 1024, '\0');
    for (int i = 0; i < garbage.size(); ++i)
        garbage[i] = char((i * 7919) % 251);
    Put(Script(), "[S]\r\nk=v\r\n" + garbage + "\r\n" + QByteArray(2 * 1024 * 1024, '='));
    ProcessUpdateIni();
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(IniFile->ReadString("S", "k", "-"), "v");
    EXPECT_FALSE(QFile::exists(Script()));
}

// Files copied from a Windows PC may spell the names in other letter cases.
TEST_F(UpdateIniTest, ScriptAndSettingsFileNamedInAnotherLetterCase) {
    Put(Config("morvanek.ini"), "[P]\r\nk=1\r\n");
    Put(Config("Update.ini"), "[P]\r\nk=2\r\nunit=\xC2\xB0"
                              "C\r\n"); // UTF-8 from an editor, no mark
    IniFileName = FileNameIgnoringCase(Configpath, "MORVANEK.INI");
    EXPECT_EQ(IniFileName, Config("morvanek.ini"));
    ProcessUpdateIni();
    EXPECT_TRUE(boxes.isEmpty());
    // The settings file stays Windows-1252: the code page has "°".
    EXPECT_EQ(Get(Config("morvanek.ini")), "[P]\r\nk=2\r\nunit=\xB0"
                                           "C\r\n\r\n");
    EXPECT_FALSE(QFile::exists(Config("Update.ini")));
    EXPECT_EQ(Get(Archive(1)), "[P]\r\nk=2\r\nunit=\xC2\xB0"
                               "C\r\n");
    EXPECT_EQ(QDir(Configpath).entryList(QDir::Files), QStringList{"morvanek.ini"});
}

// A Config folder that refuses new files (and so every rename and removal) while the settings file may be
// written: the file is rewritten in place, and the script, which cannot be removed, is applied once per run
// and reported once, however often the settings are read.
TEST_F(UpdateIniTest, ConfigFolderThatRefusesNewFiles) {
    Put(IniFileName, "[P]\r\nk=1\r\n");
    Put(Script(), "[P]\r\nk=2\r\n");
    struct Immutable {
        QString folder;
        bool set = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), folder}) == 0;
        ~Immutable() {
            if (set) QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), folder});
        }
    } immutable{Configpath};
    if (!immutable.set) GTEST_SKIP() << "chattr +i is not available here";

    for (int read = 0; read < 5; ++read)
        EXPECT_EQ(IniReadInteger("P", "k", 0), 2) << read;
    IniFile->WriteString("P", "k", "3"); // a value set after the script must not be undone by it
    IniFile->UpdateFile();
    EXPECT_EQ(IniReadInteger("P", "k", 0), 3);
    EXPECT_EQ(boxes, QStringList{"Fehler beim Löschen von " + Script()});
    EXPECT_EQ(Get(IniFileName), "[P]\r\nk=3\r\n\r\n");
    EXPECT_TRUE(QFile::exists(Script()));
}

TEST(IntToStrZeroTest, Table) {
    struct Case {
        int value, width;
        const char* text;
    };
    for (const Case& c : {Case{7, 3, "007"}, Case{42, 3, "042"}, Case{1234, 3, "123"}, Case{5, 0, ""},
                          Case{5, -1, ""}, Case{-5, 3, "0-5"}, Case{0, 1, "0"}})
        EXPECT_EQ(IntToStrZero(c.value, c.width), QString::fromLatin1(c.text)) << c.value << "," << c.width;
}

namespace {
// Runs run while the FIFO at path is watched: should anything open it for reading, it is opened for writing
// and closed again, so the reader gets an empty file instead of waiting for ever. Answers whether anything
// opened it for reading.
bool OpenedForReadingDuring(const QString& fifo, const std::function<void()>& run) {
    std::atomic<bool> done{false}, opened{false};
    std::thread watch([&] {
        const QByteArray native = QFile::encodeName(fifo);
        while (!done) {
            // Opening the write end without waiting succeeds only while a reader has it open.
            const int fd = ::open(native.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                opened = true;
                ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    run();
    done = true;
    watch.join();
    return opened;
}
} // namespace

// A settings file or update script that is a FIFO would hold the program in its open until a writer came,
// a device (here /dev/zero) would never end: each is refused without being opened, the read fails as for a
// file that cannot be read, and the message names the file that failed.
TEST_F(UpdateIniTest, FifoOrDeviceAsSettingsFileOrScriptIsRefusedUnopened) {
    struct Case {
        const char* label;
        bool settingsFile; // else the update script
        bool fifo;         // else a device
    };
    const Case cases[] = {{"settings file FIFO", true, true},
                          {"update script FIFO", false, true},
                          {"settings file device", true, false},
                          {"update script device", false, false}};
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        IniFile.reset();
        boxes.clear();
        Configpath = dir.path() + "/" + QString::number(++number);
        IniFileName = Config("MORVANEK.INI");
        QDir().mkpath(Configpath);
        const QString refused = c.settingsFile ? IniFileName : Script();
        if (!c.settingsFile) Put(IniFileName, "[P]\r\nk=1\r\n");
        if (c.fifo) {
            ASSERT_EQ(::mkfifo(QFile::encodeName(refused).constData(), 0644), 0);
        } else {
            ASSERT_TRUE(QFile::link("/dev/zero", refused));
        }
        const auto read = [&] {
            if (c.settingsFile)
                EXPECT_THROW(IniReadString("P", "k", "0"), ESettingsError);
            else
                EXPECT_EQ(IniReadString("P", "k", "0"), "1");
        };
        if (c.fifo)
            EXPECT_FALSE(OpenedForReadingDuring(refused, read));
        else
            read();
        EXPECT_EQ(boxes, QStringList{"Fehler beim Öffnen von " + refused});
        EXPECT_TRUE(QFileInfo(refused).exists());
        EXPECT_FALSE(QFile::exists(Archive(1)));
    }
}

// In a Config folder that other accounts may write (here sticky and shared), a settings file or update
// script may be a symbolic link. The running account's own link is followed; another account's (nobody's)
// is not: the settings behind it are read but never saved, a script behind it is not applied nor archived,
// and the box that says so, once however often the settings are read, names the link and its account.
TEST_F(UpdateIniTest, LinksOfAnotherAccountAreNeitherSavedThroughNorApplied) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a link to another account";
    constexpr uid_t kNobody = 65534;
    struct Case {
        const char* label;
        bool settingsFile; // else the update script
        bool foreign;
    };
    const Case cases[] = {{"own settings link", true, false},
                          {"nobody's settings link", true, true},
                          {"own script link", false, false},
                          {"nobody's script link", false, true}};
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        IniFile.reset();
        boxes.clear();
        const QString folder = dir.path() + "/" + QString::number(++number);
        Configpath = folder + "/Config";
        IniFileName = Config("MORVANEK.INI");
        QDir().mkpath(Configpath);
        ::chmod(QFile::encodeName(Configpath).constData(), 01777);
        const QString victim = folder + "/victim";
        const QByteArray victimText = c.settingsFile ? "[P]\r\nk=1\r\n" : "[P]\r\nk=2\r\n";
        Put(victim, victimText);
        if (!c.settingsFile) Put(IniFileName, "[P]\r\nk=1\r\n");
        const QString link = c.settingsFile ? IniFileName : Script();
        ASSERT_TRUE(QFile::link(victim, link));
        if (c.foreign) {
            ASSERT_EQ(::lchown(QFile::encodeName(link).constData(), kNobody, kNobody), 0);
        }

        for (int read = 0; read < 3; ++read) {
            EXPECT_EQ(IniReadInteger("P", "k", 0), c.settingsFile || c.foreign ? 1 : 2) << read;
            EXPECT_EQ(IniReadString("P", "new", "x"), "x") << read; // a write-back
        }
        const QString refusal =
            (c.settingsFile ? "Die Einstellungsdatei \"%1\" wird gelesen, aber nicht gespeichert"
                            : "Das Update-Skript \"%1\" wird nicht ausgeführt") +
            QStringLiteral(
                ": \"%1\" ist ein symbolischer Verweis, den ein anderes Konto (nobody) angelegt hat");
        if (c.foreign) {
            ASSERT_EQ(boxes.size(), 1) << boxes.join('|').toStdString();
            EXPECT_TRUE(boxes.front().startsWith(refusal.arg(link))) << boxes.front().toStdString();
            EXPECT_EQ(Get(victim), victimText);
            EXPECT_TRUE(QFileInfo(link).isSymLink());
            EXPECT_FALSE(QFile::exists(Archive(1)));
        } else {
            EXPECT_TRUE(boxes.isEmpty()) << boxes.join('|').toStdString();
            EXPECT_EQ(c.settingsFile ? Get(victim) : Get(Archive(1)),
                      c.settingsFile ? "[P]\r\nk=1\r\nnew=x\r\n\r\n" : victimText);
            EXPECT_EQ(QFileInfo(link).isSymLink(), c.settingsFile);
        }
        if (!c.settingsFile) {
            EXPECT_EQ(IniText(), c.foreign ? "[P]\r\nk=1\r\nnew=x\r\n\r\n" : "[P]\r\nk=2\r\nnew=x\r\n\r\n");
        }
        // The close saves nothing through the link either, and says nothing more than the start did.
        const qsizetype shown = boxes.size();
        IniClose();
        EXPECT_EQ(boxes.size(), shown) << boxes.join('|').toStdString();
        EXPECT_EQ(Get(victim), c.settingsFile && !c.foreign ? "[P]\r\nk=1\r\nnew=x\r\n\r\n" : victimText);
        IniFile.reset();
        QFile::remove(link);
    }
}

// Another account's link as the archive folder: the script would be archived where that account chose, so
// it is not applied (and stays, as a script that cannot be read), and a box names the link.
TEST_F(UpdateIniTest, AnArchiveFolderOfAnotherAccountsLinkKeepsTheScriptUnapplied) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a link to another account";
    constexpr uid_t kNobody = 65534;
    Configpath = dir.path() + "/shared/Config";
    IniFileName = Config("MORVANEK.INI");
    QDir().mkpath(Configpath);
    ::chmod(QFile::encodeName(Configpath).constData(), 01777);
    const QString victim = dir.path() + "/victim";
    QDir().mkpath(victim);
    Put(IniFileName, "[P]\r\nk=1\r\n");
    Put(Script(), "[P]\r\nk=2\r\n");
    const QString link = Configpath + "/UPDATES";
    ASSERT_TRUE(QFile::link(victim, link));
    ASSERT_EQ(::lchown(QFile::encodeName(link).constData(), kNobody, kNobody), 0);

    EXPECT_EQ(IniReadInteger("P", "k", 0), 1);
    ASSERT_EQ(boxes.size(), 1) << boxes.join('|').toStdString();
    EXPECT_TRUE(boxes.front().startsWith(
        QStringLiteral(
            "Das Update-Skript wird nicht ausgeführt: sein Archivordner \"%1\" wird nicht benutzt: "
            "\"%1\" ist ein symbolischer Verweis, den ein anderes Konto (nobody) angelegt hat")
            .arg(link)))
        << boxes.front().toStdString();
    EXPECT_TRUE(QDir(victim).isEmpty());
    EXPECT_TRUE(QFile::exists(Script()));
}

// The update script is applied in time proportional to its length: here, untimed, that a long one of
// every kind of line comes out right.
TEST_F(UpdateIniTest, LongScriptIsAppliedWhole) {
    constexpr int kKeys = 20000;
    QByteArray settings = "[Big]\r\n", script = "[Big]\r\n", expected = "[Big]\r\n";
    for (int i = 0; i < kKeys; ++i) {
        const QByteArray n = QByteArray::number(i);
        settings += "k" + n + "=old\r\n";
        script += "K" + n + "=new" + n + "\r\n";
        if (i % 3 == 0) script += "DEL_KEY Big,k" + n + "\r\n";
        if (i % 3 == 1) script += "REN_KEY Big,k" + n + ",r" + n + "\r\n";
        if (i % 3 == 2) expected += "k" + n + "=new" + n + "\r\n";
    }
    for (int i = 0; i < kKeys; ++i)
        if (i % 3 == 1) expected += "r" + QByteArray::number(i) + "=new" + QByteArray::number(i) + "\r\n";
    for (int i = 0; i < kKeys / 10; ++i) {
        settings += "[Drop" + QByteArray::number(i) + "]\r\nx=1\r\n";
        script += "DEL_SECTION drop" + QByteArray::number(i) + "\r\n";
    }
    Put(IniFileName, settings);
    Put(Script(), script);
    ProcessUpdateIni();
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(Get(IniFileName), expected + "\r\n");
}
