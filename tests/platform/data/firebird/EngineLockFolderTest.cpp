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

// A folder of the account's own that was once open to others (0777 here) may hold what another account put
// there: a link named like a lock file, which the engine would follow and change the file it leads to, or
// a file. Those are removed and the account's own entries stay; another account's folder there, which
// cannot be emptied safely, makes the folder refused with cause and fix.
TEST_F(OwnLockFolderTest, WhatAnotherAccountPutInItIsRemoved) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to give entries to another account";
    const QByteArray folder = QFile::encodeName(fallback);
    const QString victim = dir.filePath(QStringLiteral("victim"));
    QFile(victim).open(QIODevice::WriteOnly);
    ASSERT_EQ(chmod(QFile::encodeName(victim), 0600), 0);
    const auto give = [](const QString& path) {
        ASSERT_EQ(lchown(QFile::encodeName(path), OtherAccount(), OtherAccount()), 0) << path.toStdString();
    };
    ASSERT_EQ(mkdir(folder, 0700), 0);
    ASSERT_EQ(chmod(folder, 0777), 0);
    const QString own = fallback + QStringLiteral("/fb_init");
    const QString planted = fallback + QStringLiteral("/fb_lock_mgr");
    const QString theirs = fallback + QStringLiteral("/fb_event");
    QFile(own).open(QIODevice::WriteOnly);
    ASSERT_TRUE(QFile::link(victim, planted));
    give(planted);
    QFile(theirs).open(QIODevice::WriteOnly);
    give(theirs);

    EXPECT_EQ(OwnLockFolder({}, temp), fallback);
    EXPECT_EQ(ModeOf(fallback), 0700u);
    EXPECT_EQ(QDir(fallback).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("fb_init")});
    EXPECT_EQ(ModeOf(victim), 0600u);

    const QString theirFolder = fallback + QStringLiteral("/fb_trace");
    ASSERT_TRUE(QDir().mkpath(theirFolder + QStringLiteral("/inside")));
    give(theirFolder);
    try {
        OwnLockFolder({}, temp);
        ADD_FAILURE() << "accepted";
    } catch (const EDatabaseError& error) {
        EXPECT_TRUE(QString::fromUtf8(error.what())
                        .contains(QStringLiteral("„%1“ ist nicht zu gebrauchen: er enthält den Ordner "
                                                 "„fb_trace“ eines anderen Kontos. Entfernen Sie ihn")
                                      .arg(fallback)))
            << error.what();
    }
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
