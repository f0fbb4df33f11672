#include "platform/files/FileUtils.h"
#include "platform/files/OutputTarget.h"
#include "platform/os/Translations.h"
#include "support/KillAtSyscall.h"
#include "support/TestApp.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace qrt;
using qrt::test::Get;
using qrt::test::Put;

namespace {
class FileUtilsTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString Path(const QString& name) const { return dir.path() + u'/' + name; }
};
} // namespace

TEST_F(FileUtilsTest, FileExistsAndDeleteIgnoreFolders) {
    Put(Path("a.txt"), "x");
    QDir(dir.path()).mkdir("folder.txt");
    EXPECT_TRUE(FileExists(Path("a.txt")));
    EXPECT_FALSE(FileExists(Path("folder.txt")));
    EXPECT_FALSE(FileExists(Path("none")));
    EXPECT_FALSE(FileExists(QString()));
    EXPECT_FALSE(DeleteFile(Path("folder.txt")));
    EXPECT_TRUE(QDir(Path("folder.txt")).exists());
    EXPECT_TRUE(DeleteFile(Path("a.txt")));
    EXPECT_FALSE(FileExists(Path("a.txt")));
}

TEST_F(FileUtilsTest, ForceDirectoriesReportsByResult) {
    EXPECT_TRUE(ForceDirectories(Path("a/b/c")));
    EXPECT_TRUE(QDir(Path("a/b/c")).exists());
    EXPECT_TRUE(ForceDirectories(Path("a/b/c"))); // existing counts as done
    EXPECT_TRUE(ForceDirectories("/"));
    Put(Path("file"), "x");
    EXPECT_FALSE(ForceDirectories(Path("file/sub")));
    EXPECT_FALSE(ForceDirectories(QString()));
}

// A folder that cannot be made is named, with where the making stopped and the system's reason.
TEST_F(FileUtilsTest, MakeFolderPathSaysWhyAFolderCannotBeMade) {
    MakeFolderPath(Path("a/b/c"));
    EXPECT_TRUE(QDir(Path("a/b/c")).exists());
    MakeFolderPath(Path("a/b/c")); // there already
    Put(Path("file"), "x");
    const qrt::test::RefusedFolder refused = qrt::test::FolderTheSystemRefuses(dir.path());
    struct Case {
        QString folder;
        QString reason; // after "Der Ordner "<folder>" kann nicht angelegt werden. "
    };
    std::vector<Case> cases{{Path("file"), "Ist kein Ordner"},
                            {Path("file/sub/deeper"), u'"' + Path("file") + "\": Ist kein Ordner"}};
    if (!refused.path.isEmpty()) {
        cases.push_back({refused.path, refused.reason});
        cases.push_back({refused.path + "/tiefer", u'"' + refused.path + "\": " + refused.reason});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        try {
            MakeFolderPath(c.folder);
            ADD_FAILURE() << "made";
        } catch (const EFCreateError& error) {
            EXPECT_EQ(QString::fromUtf8(error.what()),
                      "Der Ordner \"" + c.folder + "\" kann nicht angelegt werden. " + c.reason);
        }
    }
}

TEST_F(FileUtilsTest, CopyNeverOverwrites) {
    const QByteArray bytes("\xEF\xBB\xBFline\r\n\0tail", 14);
    Put(Path("src"), bytes);
    Put(Path("taken"), "old");
    EXPECT_TRUE(CopyFileNoOverwrite(Path("src"), Path("copy")));
    EXPECT_EQ(Get(Path("copy")), bytes);
    EXPECT_FALSE(CopyFileNoOverwrite(Path("src"), Path("taken")));
    EXPECT_EQ(Get(Path("taken")), "old");
    EXPECT_FALSE(CopyFileNoOverwrite(Path("missing"), Path("other")));
}

TEST_F(FileUtilsTest, FileNameIgnoringCaseTakesTheExactNameFirstThenTheOneOtherSpelling) {
    const QString exact = Path("MORVANEK.INI");
    EXPECT_EQ(FileNameIgnoringCase(dir.path(), "MORVANEK.INI"), exact); // nothing there
    QDir(dir.path()).mkdir("morvanek.ini");                             // a folder does not count
    EXPECT_EQ(FileNameIgnoringCase(dir.path(), "MORVANEK.INI"), exact);
    Put(Path("Morvanek.ini"), "x");
    EXPECT_EQ(FileNameIgnoringCase(dir.path(), "MORVANEK.INI"), Path("Morvanek.ini"));
    Put(Path("MORVANEK.ini"), "y"); // two other spellings: neither is the one
    EXPECT_EQ(FileNameIgnoringCase(dir.path(), "MORVANEK.INI"), exact);
    Put(exact, "z");
    EXPECT_EQ(FileNameIgnoringCase(dir.path(), "MORVANEK.INI"), exact);
    Put(Path("ÄNDERUNG.INI"), "u"); // only ASCII letters fold
    EXPECT_EQ(FileNameIgnoringCase(dir.path(), "änderung.ini"), Path("änderung.ini"));
}

TEST_F(FileUtilsTest, ExtractFilePathKeepsTheClosingSlash) {
    EXPECT_EQ(ExtractFilePath("/tmp/a/b"), "/tmp/a/");
    EXPECT_EQ(ExtractFilePath("/app"), "/");
    EXPECT_EQ(ExtractFilePath("name"), "");
}

TEST_F(FileUtilsTest, WriteFileReplacingReplacesWholeOrNothing) {
    Put(Path("f.ini"), "old content");
    WriteFileReplacing(Path("f.ini"), "new");
    EXPECT_EQ(Get(Path("f.ini")), "new");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"f.ini"}); // no temporary left behind

    // A read-only file is refused and stays whole, also for a privileged user.
    QFile::setPermissions(Path("f.ini"), QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    EXPECT_THROW(WriteFileReplacing(Path("f.ini"), "other"), EFileError);
    EXPECT_EQ(Get(Path("f.ini")), "new");

    EXPECT_THROW(WriteFileReplacing(Path("missing/f.ini"), "x"), EFileError);
    QDir(dir.path()).mkdir("isfolder");
    EXPECT_THROW(WriteFileReplacing(Path("isfolder"), "x"), EFileError);
    EXPECT_THROW(ReadWholeFile(Path("missing.ini")), EFileError);
}

namespace {
// Owners and groups that exist only as numbers: another operator, their shared group, and the writer.
constexpr uid_t kOtherUser = 4243;
constexpr gid_t kSharedGroup = 4242;
constexpr uid_t kWriter = 65534;

struct stat StatOf(const QString& path) {
    struct stat info {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return info;
}

void Own(const QString& path, uid_t user, gid_t group, mode_t mode) {
    const QByteArray native = QFile::encodeName(path);
    ASSERT_EQ(::chown(native.constData(), user, group), 0);
    ASSERT_EQ(::chmod(native.constData(), mode), 0);
}

// Runs WriteFileReplacing as the plain user kWriter, a member of kSharedGroup; answers its exit code and
// what it wrote to stderr.
std::pair<int, std::string> TryWriteAsPlainUser(const QString& path, const QByteArray& text) {
    QProcess writer;
    writer.start(QStringLiteral("setpriv"),
                 {QStringLiteral("--reuid=%1").arg(kWriter), QStringLiteral("--regid=%1").arg(kWriter),
                  QStringLiteral("--groups=%1").arg(kSharedGroup), QStringLiteral(WRITE_FILE_AS_PATH), path,
                  QString::fromLatin1(text)});
    EXPECT_TRUE(writer.waitForFinished(30000));
    return {writer.exitCode(), writer.readAllStandardError().toStdString()};
}

void WriteAsPlainUser(const QString& path, const QByteArray& text) {
    const auto [exitCode, errors] = TryWriteAsPlainUser(path, text);
    ASSERT_EQ(exitCode, 0) << errors;
}
} // namespace

// A save keeps the file's mode, owner and group as far as the writer may set them, so a settings file
// shared by several operator accounts stays shared; a folder that refuses new files gets the file
// rewritten in place.
TEST_F(FileUtilsTest, WriteFileReplacingKeepsModeOwnerAndGroup) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to hand files to other users";
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                          QFileDevice::ExeOther);

    // Root saves another operator's file: everything stays.
    Put(Path("root.ini"), "old");
    Own(Path("root.ini"), kOtherUser, kSharedGroup, 0664);
    WriteFileReplacing(Path("root.ini"), "new");
    const struct stat byRoot = StatOf(Path("root.ini"));
    EXPECT_EQ(Get(Path("root.ini")), "new");
    EXPECT_EQ(byRoot.st_uid, kOtherUser);
    EXPECT_EQ(byRoot.st_gid, kSharedGroup);
    EXPECT_EQ(byRoot.st_mode & 07777, 0664u);

    // A plain operator saves a file of the shared group in a group-writable folder: the file becomes theirs
    // (nobody else may give it away) but stays in the group with its mode, so the others can save it too.
    QDir(dir.path()).mkdir("shared");
    Own(Path("shared"), 0, kSharedGroup, 0775);
    Put(Path("shared/MORVANEK.INI"), "old");
    Own(Path("shared/MORVANEK.INI"), kOtherUser, kSharedGroup, 0664);
    WriteAsPlainUser(Path("shared/MORVANEK.INI"), "by operator");
    const struct stat byOperator = StatOf(Path("shared/MORVANEK.INI"));
    EXPECT_EQ(Get(Path("shared/MORVANEK.INI")), "by operator");
    EXPECT_EQ(byOperator.st_gid, kSharedGroup);
    EXPECT_EQ(byOperator.st_mode & 07777, 0664u);
    EXPECT_EQ(QDir(Path("shared")).entryList(QDir::Files | QDir::Hidden), QStringList{"MORVANEK.INI"});

    // The folder refuses new files, the file may be written: rewritten in place, shorter than before.
    QDir(dir.path()).mkdir("closed");
    Put(Path("closed/MORVANEK.INI"), "a longer old content");
    Own(Path("closed/MORVANEK.INI"), kOtherUser, kSharedGroup, 0664);
    Own(Path("closed"), 0, 0, 0755);
    const ino_t inode = StatOf(Path("closed/MORVANEK.INI")).st_ino;
    WriteAsPlainUser(Path("closed/MORVANEK.INI"), "in place");
    const struct stat inPlace = StatOf(Path("closed/MORVANEK.INI"));
    EXPECT_EQ(Get(Path("closed/MORVANEK.INI")), "in place");
    EXPECT_EQ(inPlace.st_ino, inode);
    EXPECT_EQ(inPlace.st_uid, kOtherUser);
    EXPECT_EQ(inPlace.st_gid, kSharedGroup);

    // A shared folder with the sticky bit refuses the rename over another operator's file: in place too.
    QDir(dir.path()).mkdir("sticky");
    Own(Path("sticky"), 0, kSharedGroup, 01775);
    Put(Path("sticky/MORVANEK.INI"), "old");
    Own(Path("sticky/MORVANEK.INI"), kOtherUser, kSharedGroup, 0664);
    WriteAsPlainUser(Path("sticky/MORVANEK.INI"), "through the sticky folder");
    EXPECT_EQ(Get(Path("sticky/MORVANEK.INI")), "through the sticky folder");
    EXPECT_EQ(StatOf(Path("sticky/MORVANEK.INI")).st_uid, kOtherUser);
    EXPECT_EQ(QDir(Path("sticky")).entryList(QDir::Files | QDir::Hidden), QStringList{"MORVANEK.INI"});

    // In place on a full disk: the space is taken before anything is overwritten, so the file stays whole.
    QDir(dir.path()).mkdir("full");
    if (QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=64k", "tmpfs", Path("full")}) != 0) return;
    struct Unmount {
        QString folder;
        ~Unmount() { QProcess::execute("umount", {folder}); }
    } unmount{Path("full")};
    QDir(Path("full")).mkdir("closed");
    const QByteArray before(8 * 1024, 'o');
    Put(Path("full/closed/MORVANEK.INI"), before);
    Own(Path("full/closed/MORVANEK.INI"), kOtherUser, kSharedGroup, 0666);
    Own(Path("full/closed"), 0, 0, 0755);
    Own(Path("full"), 0, 0, 0755);
    QFile filler(Path("full/filler"));
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
    while (filler.write(QByteArray(4096, 'f')) == 4096 && filler.flush()) {
    }
    filler.close();
    EXPECT_NE(TryWriteAsPlainUser(Path("full/closed/MORVANEK.INI"), QByteArray(40 * 1024, 'n')).first, 0);
    EXPECT_EQ(Get(Path("full/closed/MORVANEK.INI")), before);
}

// A settings file that is a link stays a link: the file it names is replaced.
TEST_F(FileUtilsTest, WriteFileReplacingThroughALink) {
    QDir(dir.path()).mkdir("real");
    Put(Path("real/MORVANEK.INI"), "old");
    ASSERT_TRUE(QFile::link(Path("real/MORVANEK.INI"), Path("MORVANEK.INI")));
    WriteFileReplacing(Path("MORVANEK.INI"), "new");
    EXPECT_TRUE(QFileInfo(Path("MORVANEK.INI")).isSymLink());
    EXPECT_EQ(Get(Path("real/MORVANEK.INI")), "new");
    EXPECT_EQ(QDir(Path("real")).entryList(QDir::Files | QDir::Hidden), QStringList{"MORVANEK.INI"});

    // Another account's link is not followed: in a folder that others may write, it could lead the save to
    // any file the program may write. Its temporary files are not looked for where it leads either.
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a link to another account";
    ASSERT_EQ(::lchown(QFile::encodeName(Path("MORVANEK.INI")).constData(), 65534, 65534), 0);
    Put(Path("real/.MORVANEK.INI.a1b2c3"), "left by a killed save");
    EXPECT_THROW(WriteFileReplacing(Path("MORVANEK.INI"), "planted"), EUnsafeLinkError);
    RemoveLeftTemporaries(Path("MORVANEK.INI"));
    EXPECT_EQ(Get(Path("real/MORVANEK.INI")), "new");
    EXPECT_TRUE(QFileInfo(Path("MORVANEK.INI")).isSymLink());
    EXPECT_EQ(Get(Path("real/.MORVANEK.INI.a1b2c3")), "left by a killed save");
}

namespace {
// The folder's entries, hidden ones included.
QStringList EntriesOf(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// Makes the folder refuse new files, renames and removals (chattr +i) while the files in it may still be
// written; undone on leaving the scope.
struct ClosedFolder {
    QString folder;
    bool closed = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), folder}) == 0;
    ~ClosedFolder() {
        if (closed) QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), folder});
    }
};
} // namespace

// Anything but a regular file is refused before it is opened: a device, a FIFO (tested with the settings,
// where a FIFO would hold the start up) or a socket is no settings text, and opening some of them waits
// or has effects of its own.
TEST_F(FileUtilsTest, OnlyRegularFilesAreReadOrReplaced) {
    Put(Path("real.ini"), "[S]\r\n");
    ASSERT_TRUE(QFile::link(Path("real.ini"), Path("link.ini")));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), Path("device.ini")));
    EXPECT_EQ(ReadWholeFile(Path("link.ini")), "[S]\r\n"); // a link to a regular file is read
    try {
        ReadWholeFile(Path("device.ini"));
        FAIL() << "a device must be refused";
    } catch (const EFileError& error) {
        EXPECT_TRUE(QString::fromUtf8(error.what()).contains("keine gewöhnliche Datei")) << error.what();
    }
    EXPECT_THROW(WriteFileReplacing(Path("device.ini"), "x"), EFileError);
    EXPECT_TRUE(QFileInfo(Path("device.ini")).isSymLink());
}

// A save killed by its id at an exact point leaves the old file whole, and no temporary file that the next
// save would not remove: the temporary file has no name while it is written, and one named but not yet
// renamed is removed once its writer is gone.
TEST_F(FileUtilsTest, KilledSaveLeavesNoTemporaryFileBehind) {
    if (!test::CanTraceChildren()) GTEST_SKIP() << "strace cannot trace children here";
    struct Case {
        const char* label;
        std::pair<QString, long> syscall;
        bool namedUntilNextSave;
    };
    const Case cases[] = {
        {"killed while the complete temporary file is synced", {QStringLiteral("fsync"), SYS_fsync}, false},
        {"killed just before the rename", test::RenameSyscall(), true},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const QString folder = Path(QString::number(++number));
        const QString file = folder + "/MORVANEK.INI";
        Put(file, "old");
        ASSERT_TRUE(test::KillAtSyscall(QStringLiteral(WRITE_FILE_AS_PATH), {file, "new"}, c.syscall.first,
                                        c.syscall.second));
        EXPECT_EQ(Get(file), "old");
        EXPECT_EQ(EntriesOf(folder).size() > 1, c.namedUntilNextSave)
            << EntriesOf(folder).join(' ').toStdString();
        WriteFileReplacing(file, "next");
        EXPECT_EQ(EntriesOf(folder), QStringList{"MORVANEK.INI"});
        EXPECT_EQ(Get(file), "next");
    }
}

// A temporary file is removed only while nobody holds its lock (a save still writing it), and only one
// named as a save of that file names them.
TEST_F(FileUtilsTest, LeftTemporaryFilesAreRemovedOnceNobodyHoldsThem) {
    Put(Path("MORVANEK.INI"), "[S]\r\n");
    for (const char* name : {".MORVANEK.INI.a1B2c3", ".MORVANEK.INI.Held00", ".MORVANEK.INI.toolong",
                             ".MORVANEK.INI.ab-cd1", ".OTHER.INI.a1B2c3", "MORVANEK.INI.a1B2c3"})
        Put(Path(name), "left");
    const int held =
        ::open(QFile::encodeName(Path(".MORVANEK.INI.Held00")).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    RemoveLeftTemporaries(Path("MORVANEK.INI"));
    EXPECT_EQ(EntriesOf(dir.path()),
              (QStringList{".MORVANEK.INI.Held00", ".MORVANEK.INI.ab-cd1", ".MORVANEK.INI.toolong",
                           ".OTHER.INI.a1B2c3", "MORVANEK.INI", "MORVANEK.INI.a1B2c3"}));
    ::close(held);
    RemoveLeftTemporaries(Path("MORVANEK.INI"));
    EXPECT_FALSE(QFile::exists(Path(".MORVANEK.INI.Held00")));
}

// A folder that refuses new files gets the file rewritten in place: only from its first changed byte on,
// and a shorter text leaves the filler where the old end was only until the length is set.
TEST_F(FileUtilsTest, InPlaceRewriteWritesTheChangedPartAndSetsTheLength) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root for chattr";
    struct Case {
        const char* label;
        QByteArray old, data;
    };
    const Case cases[] = {
        {"shorter", "[S]\r\nk=a long value\r\nz=1\r\n", "[S]\r\nk=v\r\nz=1\r\n"},
        {"longer", "[S]\r\nk=v\r\nz=1\r\n", "[S]\r\nk=a long value\r\nz=1\r\n"},
        {"same length, changed in the middle", "[S]\r\nk=abc\r\nz=1\r\n", "[S]\r\nk=xyz\r\nz=1\r\n"},
        {"unchanged", "[S]\r\nk=v\r\n", "[S]\r\nk=v\r\n"},
        {"emptied", "[S]\r\nk=v\r\n", ""},
        {"from nothing", "", "[S]\r\nk=v\r\n"},
    };
    const QString file = Path("MORVANEK.INI");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Put(file, c.old);
        const ino_t inode = StatOf(file).st_ino;
        ClosedFolder closed{dir.path()};
        if (!closed.closed) GTEST_SKIP() << "chattr +i is not available here";
        const TFileStamp stamp = WriteFileReplacing(file, c.data, "\n");
        EXPECT_EQ(Get(file), c.data);
        EXPECT_EQ(StatOf(file).st_ino, inode);
        EXPECT_EQ(FileStampOf(file), stamp);
    }
}

// A file that the share's server holds busy (here: a file mounted over the name, whose rename fails with
// EBUSY as an SMB share's does over a file someone has open) is tried again for a while: let go meanwhile,
// the file is replaced; held on, the failure names the reason and the old file stays.
TEST_F(FileUtilsTest, ARenameOverABusyFileIsTriedAgainForAWhile) {
    for (const bool letGo : {true, false}) {
        SCOPED_TRACE(letGo);
        Put(Path("share.csv"), "old");
        Put(Path("holder"), "held");
        const QByteArray target = QFile::encodeName(Path("share.csv"));
        if (::mount(QFile::encodeName(Path("holder")).constData(), target.constData(), nullptr, MS_BIND,
                    nullptr) != 0)
            GTEST_SKIP() << "no bind mount here";
        std::thread release([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(letGo ? 500 : 3000));
            ::umount2(target.constData(), MNT_DETACH);
        });
        if (letGo) {
            EXPECT_NO_THROW(WriteFileReplacing(Path("share.csv"), "new"));
        } else {
            try {
                WriteFileReplacing(Path("share.csv"), "new");
                ADD_FAILURE() << "replaced a busy file";
            } catch (const EFileError& error) {
                EXPECT_TRUE(
                    QString::fromUtf8(error.what()).contains(QStringLiteral("Gerät oder Ressource belegt")))
                    << error.what();
            }
        }
        release.join();
        EXPECT_EQ(Get(Path("share.csv")), letGo ? "new" : "old");
    }
}

// The refusals read in the chosen language, with the system's reason in it too: German unless English is
// chosen (the catalogue lies beside this test as beside the programs).
TEST_F(FileUtilsTest, RefusalsReadInTheChosenLanguage) {
    qrt::test::App();
    Put(Path("file"), "x");
    Put(Path("readonly.csv"), "old");
    ::chmod(QFile::encodeName(Path("readonly.csv")).constData(), 0444);
    QDir().mkpath(Path("folder"));
    TOutputRules rules;
    rules.dashIsStandardOutput = true;
    const struct {
        const char* what;
        std::function<void()> fail;
        QString german;
        QString english;
    } cases[] = {
        {"folder named as output", [&] { ClassifyOutputTarget(Path("folder"), rules); },
         "Die Datei \"" + Path("folder") +
             "\" kann nicht angelegt werden. Ein Ordner trägt diesen Namen. "
             "Ausgegeben wird in eine Datei, ein zeichenorientiertes Gerät oder eine FIFO.",
         "Cannot create the file \"" + Path("folder") +
             "\". A folder has this name. Output goes to a file, a "
             "character device or a FIFO."},
        {"read-only output", [&] { ClassifyOutputTarget(Path("readonly.csv"), rules); },
         "Die Datei ist schreibgeschützt.", "The file is read-only."},
        {"names derived from standard output", [&] { CheckNameForDerivedFiles("-", rules); },
         "er nennt die Standardausgabe, keine Datei in einem Ordner.",
         "it names standard output, not a file in a folder."},
        {"folder under a file", [&] { MakeFolderPath(Path("file/sub")); },
         "Der Ordner \"" + Path("file/sub") + "\" kann nicht angelegt werden. \"" + Path("file") +
             "\": Ist kein Ordner",
         "Cannot create the folder \"" + Path("file/sub") + "\". \"" + Path("file") + "\": Not a directory"},
        {"missing file read", [&] { ReadWholeFile(Path("none.ini")); },
         "Die Datei " + Path("none.ini") + " kann nicht gelesen werden: Datei oder Ordner nicht gefunden",
         "Cannot read the file " + Path("none.ini") + ": No such file or directory"},
        {"kept file over a folder", [&] { WriteFileReplacing(Path("folder"), "x"); },
         "Die Datei " + Path("folder") + " kann nicht geschrieben werden: ein Ordner dieses Namens existiert",
         "Cannot write the file " + Path("folder") + ": a folder of this name exists"},
    };
    const auto message = [](const std::function<void()>& fail) {
        try {
            fail();
        } catch (const std::exception& error) {
            return QString::fromUtf8(error.what());
        }
        return QStringLiteral("<not refused>");
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(InstallTranslations(TLanguage::English), QStringList());
        const QString english = message(c.fail);
        ASSERT_EQ(InstallTranslations(TLanguage::German), QStringList());
        const QString german = message(c.fail);
        EXPECT_TRUE(english.contains(c.english)) << english.toStdString();
        EXPECT_TRUE(german.contains(c.german)) << german.toStdString();
    }
}
