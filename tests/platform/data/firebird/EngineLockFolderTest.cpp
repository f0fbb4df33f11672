// The account's own lock folder for the embedded engine: where it goes, how it is made, and what is refused
// there. (That a plain account uses it is tested with the real programs under tests/startup.)
#include "platform/data/firebird/EngineLockFolder.h"
#include "platform/data/DataSet.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace qrt;
using namespace qrt::fb;

namespace {

mode_t ModeOf(const QString& path) {
    struct stat info {};
    EXPECT_EQ(lstat(QFile::encodeName(path), &info), 0) << path.toStdString();
    return info.st_mode & 07777;
}

// Another account's uid, for folders that must not count as this account's (root only can give them away).
uid_t OtherAccount() {
    const passwd* nobody = getpwnam("nobody");
    return nobody ? nobody->pw_uid : 65534;
}

class OwnLockFolderTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString runtime = dir.filePath(QStringLiteral("runtime"));
    QString temp = dir.filePath(QStringLiteral("tmp"));
    QString fallback = temp + QStringLiteral("/firebird-%1").arg(geteuid());
    void SetUp() override {
        ASSERT_EQ(mkdir(QFile::encodeName(runtime), 0700), 0);
        ASSERT_EQ(mkdir(QFile::encodeName(temp), 01777), 0);
    }
};

} // namespace

TEST_F(OwnLockFolderTest, InTheRuntimeFolderWhenThatIsTheAccountsOwn) {
    EXPECT_EQ(OwnLockFolder(runtime, temp), runtime + QStringLiteral("/firebird"));
    EXPECT_EQ(ModeOf(runtime + QStringLiteral("/firebird")), 0700u);
    // Made once, found again; a mode opened meanwhile is closed again.
    chmod(QFile::encodeName(runtime + QStringLiteral("/firebird")), 0755);
    EXPECT_EQ(OwnLockFolder(runtime, temp), runtime + QStringLiteral("/firebird"));
    EXPECT_EQ(ModeOf(runtime + QStringLiteral("/firebird")), 0700u);
}

TEST_F(OwnLockFolderTest, InTheTemporaryFolderByUidOtherwise) {
    const QString link = dir.filePath(QStringLiteral("runtime-link"));
    ASSERT_TRUE(QFile::link(runtime, link));
    ASSERT_EQ(mkdir(QFile::encodeName(dir.filePath(QStringLiteral("open"))), 0777), 0);
    chmod(QFile::encodeName(dir.filePath(QStringLiteral("open"))), 0777);
    // No runtime folder, a relative one, a link to one, one that others may write.
    for (const QString& notOwn : {QString(), QStringLiteral("runtime"), link, dir.filePath("open")}) {
        SCOPED_TRACE(notOwn.toStdString());
        EXPECT_EQ(OwnLockFolder(notOwn, temp), fallback);
        EXPECT_EQ(ModeOf(fallback), 0700u);
    }
    if (geteuid() == 0) {
        ASSERT_EQ(chown(QFile::encodeName(runtime), OtherAccount(), -1), 0);
        EXPECT_EQ(OwnLockFolder(runtime, temp), fallback) << "another account's runtime folder";
    }
}

// In a shared temporary folder another account may have taken the name first: never followed, never used.
TEST_F(OwnLockFolderTest, ALinkOrSomethingNotOwnIsRefusedWithCauseAndFix) {
    struct Case {
        const char* what;
        std::function<void()> prepare;
        const char* cause;
    };
    const QByteArray name = QFile::encodeName(fallback);
    const Case cases[] = {
        {"link", [&] { ASSERT_TRUE(QFile::link(runtime, fallback)); }, "er ist ein symbolischer Link"},
        {"file", [&] { QFile(fallback).open(QIODevice::WriteOnly); }, "er ist kein Ordner"},
        {"other's",
         [&] {
             ASSERT_EQ(mkdir(name, 0700), 0);
             if (geteuid() == 0) {
                 ASSERT_EQ(chown(name, OtherAccount(), -1), 0);
             }
         },
         "er gehört einem anderen Konto"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (std::string(c.what) == "other's" && geteuid() != 0) continue; // only root can give it away
        c.prepare();
        try {
            OwnLockFolder({}, temp);
            ADD_FAILURE() << "accepted";
        } catch (const EDatabaseError& error) {
            const QString text = QString::fromUtf8(error.what());
            EXPECT_TRUE(text.contains(
                QStringLiteral("„%1“ ist nicht zu gebrauchen: %2").arg(fallback, QString::fromUtf8(c.cause))))
                << error.what();
            EXPECT_TRUE(text.contains(QStringLiteral("FIREBIRD_LOCK"))) << error.what();
            EXPECT_TRUE(text.contains(QStringLiteral("usermod -aG firebird"))) << error.what();
        }
        QFile::remove(fallback);
        QDir().rmdir(fallback);
    }
    EXPECT_TRUE(QFileInfo(runtime).isDir() && !QFileInfo(runtime).isSymLink()) << "the link was followed";
}

TEST(EngineLockFolder, OnlyServerModeSuperLocksTheFileForOneEngine) {
    for (const char* exclusive : {"", " ", "Super", "super", "ThreadedDedicated"})
        EXPECT_TRUE(ServerModeLocksFilesExclusively(QString::fromLatin1(exclusive))) << exclusive;
    for (const char* shared : {"Classic", "SuperClassic", "ThreadedShared", "MultiProcess"})
        EXPECT_FALSE(ServerModeLocksFilesExclusively(QString::fromLatin1(shared))) << shared;
}

TEST(EngineLockFolder, AFolderIsOpenWhenItAndEveryFileInItMayBeWritten) {
    QTemporaryDir dir;
    EXPECT_TRUE(LockFolderOpenToThisAccount(dir.path()));
    QFile file(dir.filePath(QStringLiteral("fb_init")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_TRUE(LockFolderOpenToThisAccount(dir.path()));
    EXPECT_FALSE(LockFolderOpenToThisAccount(file.fileName())) << "a file is no folder";
    // A missing folder serves root alone: the engine would give it to the first account that makes it.
    EXPECT_EQ(LockFolderOpenToThisAccount(dir.filePath(QStringLiteral("missing"))), geteuid() == 0);
}
