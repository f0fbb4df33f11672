// The real programs as a plain account (nobody: not root, in no group firebird) on a working folder of its
// own, while the engine's shared lock folder /tmp/firebird may be closed to it: the window and the batch
// command open the database and export; two accounts at once on one file are refused by the engine's lock on
// the file and told so in German; a FIREBIRD_LOCK of the user's is left alone; what remains names cause and
// fix. Root only (the account is changed with setpriv); skipped otherwise.
#include "support/EngineTools.h"
#include "support/ProgramProcess.h"
#include "support/TestFiles.h"

#include <QDirIterator>
#include <csignal>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace qrt::test;

namespace {

const QString kSetpriv = QStringLiteral("/usr/bin/setpriv");

// The lead of a database file held open by another program (of any account).
const QString kHeldLead =
    QStringLiteral("Die Datenbank „%1“ kann nicht geöffnet werden: ein anderes Programm hat "
                   "die Datenbankdatei geöffnet");

void ChownTree(const QString& path, uid_t uid, gid_t gid) {
    ASSERT_EQ(lchown(QFile::encodeName(path), uid, gid), 0) << path.toStdString();
    for (QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
         it.hasNext();)
        ASSERT_EQ(lchown(QFile::encodeName(it.next()), uid, gid), 0);
}

class PlainAccountTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        demo = new QTemporaryDir;
        QProcess maker;
        maker.start(MAKE_DEMO_DB_PATH, {demo->path()});
        ASSERT_TRUE(maker.waitForFinished(120000)) << "make-demo-db did not end";
        ASSERT_EQ(maker.exitCode(), 0) << maker.readAllStandardError().toStdString();
    }
    static void TearDownTestSuite() {
        delete demo;
        demo = nullptr;
    }

    const passwd* nobody = getpwnam("nobody");
    const group* nogroup = getgrnam("nogroup");
    QTemporaryDir root;
    QString work = root.path() + "/work";
    QString database = work + "/Data/DB_QRTAK.FDB";
    ProgramProcesses programs{root.path() + "/nobody"}; // the plain account's, its runtime folder its own
    ProgramProcesses rootPrograms{root.path() + "/root"};

    void SetUp() override {
        if (geteuid() != 0 || !nobody || !nogroup || !QFileInfo::exists(kSetpriv))
            GTEST_SKIP() << "needs root, the account nobody, the group nogroup and setpriv";
        QFile::setPermissions(root.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                               QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                               QFileDevice::ExeOther);
        QDir().mkpath(work + "/Data");
        ASSERT_TRUE(QFile::copy(demo->path() + "/Data/DB_QRTAK.FDB", database));
        Put(work + "/Config/MORVANEK.INI", "[Path]\r\nDB_QRTAK=" + database.toUtf8() + "\r\n");
        GiveToNobody(work);
        GiveToNobody(programs.RuntimeFolder());
    }

    void GiveToNobody(const QString& path) { ChownTree(path, nobody->pw_uid, nogroup->gr_gid); }
    QString OwnLockFolder() const { return programs.RuntimeFolder() + "/firebird"; }
    void RemoveOwnLockFolder() const {
        if (QFileInfo(OwnLockFolder()).isSymLink())
            QFile::remove(OwnLockFolder());
        else
            QDir(OwnLockFolder()).removeRecursively();
    }
    // The engine's shared lock folder is closed to nobody (or missing, which counts as closed for it).
    static bool SharedFolderClosed() {
        return !QFileInfo(QStringLiteral("/tmp/firebird")).permissions().testFlag(QFileDevice::WriteOther);
    }

    // Starts program as nobody in the working folder.
    QProcess& AsNobody(const QString& program, const QStringList& arguments = {},
                       const std::function<void(QProcessEnvironment&)>& adjust = {}) {
        return programs.Launch(
            kSetpriv, work,
            QStringList{"--reuid=nobody", "--regid=nogroup", "--clear-groups", "--", program} + arguments,
            "1", adjust);
    }

    struct TRun {
        int exitCode = -1;
        QString err;
    };
    static TRun Finish(QProcess& process) {
        EXPECT_TRUE(process.waitForFinished(120000)) << "the program did not end";
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardError())};
    }
    TRun BatchAsNobody(const QStringList& arguments,
                       const std::function<void(QProcessEnvironment&)>& adjust = {}) {
        return Finish(AsNobody(QRTEXPORT_BATCH_PATH, arguments, adjust));
    }

    // The window is up and holds the database open (the grids read from it), no box shown.
    static void ExpectWindowWithDatabase(QProcess& window, const QString& database) {
        StderrLog log(window);
        ASSERT_TRUE(WaitFor([&] {
            return log.Contains(kWindowShown) || window.state() != QProcess::Running;
        })) << log.Text().toStdString();
        ASSERT_TRUE(log.Contains(kWindowShown)) << log.Text().toStdString();
        EXPECT_FALSE(log.Contains("Die Datenbank")) << "a box was shown: " << log.Text().toStdString();
        const auto holdsDatabase = [&] {
            const QDir fds(QStringLiteral("/proc/%1/fd").arg(window.processId()));
            for (const QFileInfo& fd :
                 fds.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
                if (fd.symLinkTarget() == database) return true;
            return false;
        };
        EXPECT_TRUE(WaitFor(holdsDatabase, 10000)) << "the window does not hold the database open";
    }
    // Ends the window by a stop signal and checks that it ended by itself.
    static void Stop(QProcess& window) {
        ASSERT_EQ(::kill(static_cast<pid_t>(window.processId()), SIGTERM), 0);
        ASSERT_TRUE(window.waitForFinished(10000)) << "the window did not end by itself";
        EXPECT_EQ(window.exitCode(), 0);
    }

    static QTemporaryDir* demo;
};

QTemporaryDir* PlainAccountTest::demo = nullptr;

} // namespace

TEST_F(PlainAccountTest, TheBatchCommandExports) {
    TRun run = BatchAsNobody({"V1001"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(Get(work + "/Export/V1001/Daten.csv").count("\r\n"), 1 + 360);
    // Where /tmp/firebird is closed to the account, the engine's locks were in its own runtime folder.
    EXPECT_EQ(QFileInfo::exists(OwnLockFolder()), SharedFolderClosed());
    if (SharedFolderClosed()) {
        EXPECT_EQ(QFileInfo(OwnLockFolder()).ownerId(), nobody->pw_uid);
        EXPECT_EQ(QFileInfo(OwnLockFolder()).permissions(),
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                      QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    }

    // Without a runtime folder (a cron job): a folder by uid in /tmp.
    run = BatchAsNobody({"V1002"}, [](QProcessEnvironment& env) { env.remove("XDG_RUNTIME_DIR"); });
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(work + "/Export/V1002/Daten.csv"));
}

TEST_F(PlainAccountTest, TheWindowOpensTheDatabase) {
    QProcess& window = AsNobody(QRTEXPORT_PATH);
    ExpectWindowWithDatabase(window, database);
    Stop(window);
}

// One account's window holds the file through one lock folder, the other account's batch command comes
// through another: the engine refuses the second, the program says why, and the file stays sound.
TEST_F(PlainAccountTest, TwoAccountsAtOnceOnOneFile) {
    for (const bool nobodyHolds : {false, true}) {
        SCOPED_TRACE(nobodyHolds ? "nobody's window, root's batch" : "root's window, nobody's batch");
        QProcess& window = nobodyHolds ? AsNobody(QRTEXPORT_PATH) : rootPrograms.Launch(QRTEXPORT_PATH, work);
        ExpectWindowWithDatabase(window, database);
        const TRun run =
            nobodyHolds ? Finish(rootPrograms.Launch(QRTEXPORT_BATCH_PATH, work, {"V1001", "-o", "root.csv"}))
                        : BatchAsNobody({"V1001", "-o", "nobody.csv"});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.err.startsWith(kHeldLead.arg(database))) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains("Database already opened with engine instance"))
            << run.err.toStdString();
        Stop(window);
        GiveToNobody(work); // what root's programs wrote there is the account's again
    }
    EXPECT_FALSE(QFileInfo::exists(work + "/root.csv"));
    EXPECT_FALSE(QFileInfo::exists(work + "/nobody.csv"));
    ExpectValidDatabase(database);
}

// A lock folder the user named is the engine's, also when it is closed to the account.
TEST_F(PlainAccountTest, FirebirdLockSetByTheUserIsLeftAlone) {
    const QString mine = root.path() + "/my-lock";
    QDir().mkpath(mine);
    GiveToNobody(mine);
    TRun run = BatchAsNobody({"V1001"}, [&](QProcessEnvironment& env) { env.insert("FIREBIRD_LOCK", mine); });
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(mine + "/fb_init"));
    EXPECT_FALSE(QFileInfo::exists(OwnLockFolder()));

    const QString closed = root.path() + "/roots-lock";
    QDir().mkpath(closed);
    QFile::setPermissions(closed, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    run = BatchAsNobody({"V1001"}, [&](QProcessEnvironment& env) { env.insert("FIREBIRD_LOCK", closed); });
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(
        run.err.startsWith(QStringLiteral("Die Datenbank „%1“ kann nicht geöffnet werden: der Sperrordner "
                                          "%2 der eingebetteten Firebird-Engine ist dem Konto nobody "
                                          "verschlossen. Setzen Sie FIREBIRD_LOCK")
                               .arg(database, closed)))
        << run.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(OwnLockFolder()));
}

// What still fails says why and what to do, in German.
TEST_F(PlainAccountTest, WhatRemainsNamesCauseAndFix) {
    const QByteArray file = QFile::encodeName(database);
    const QString classic = EngineHome().isEmpty() ? QString() : ConfigurationWithServerMode(root, "Classic");
    struct Case {
        const char* what;
        std::function<void(QProcessEnvironment&)> prepare;
        QString expected;
    };
    const Case cases[] = {
        {"file not writable",
         [&](QProcessEnvironment&) {
             ASSERT_EQ(chown(file, 0, 0), 0);
             ASSERT_EQ(chmod(file, 0644), 0);
         },
         "das Konto nobody darf die Datenbankdatei nicht beschreiben, und die eingebettete Firebird-Engine "
         "öffnet sie nur zum Lesen und Schreiben. Geben Sie dem Konto nobody Lese- und Schreibrecht"},
        {"file not readable",
         [&](QProcessEnvironment&) {
             ASSERT_EQ(chown(file, 0, 0), 0);
             ASSERT_EQ(chmod(file, 0600), 0);
         },
         "das Konto nobody darf die Datenbankdatei nicht lesen. Geben Sie dem Konto nobody Lese- und "
         "Schreibrecht"},
        {"own lock folder a link",
         [&](QProcessEnvironment&) { ASSERT_TRUE(QFile::link(root.path(), OwnLockFolder())); },
         "ist nicht zu gebrauchen: er ist ein symbolischer Link."},
        {"ServerMode Classic", [&](QProcessEnvironment& env) { env.insert("FIREBIRD", classic); },
         "firebird.conf setzt ServerMode = Classic, und so könnten zwei Programme mit verschiedenen "
         "Sperrordnern dieselbe Datenbankdatei zugleich beschreiben."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool needsOwnFolder = std::string(c.what).find("ServerMode") != std::string::npos ||
                                    std::string(c.what).find("lock folder") != std::string::npos;
        if (needsOwnFolder && !SharedFolderClosed()) continue; // the account uses the shared folder here
        if (std::string(c.what) == "ServerMode Classic" && classic.isEmpty()) continue;
        QProcessEnvironment env;
        c.prepare(env);
        const TRun run = BatchAsNobody({"V1001"}, [&](QProcessEnvironment& e) {
            for (const QString& key : env.keys())
                e.insert(key, env.value(key));
        });
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(
            run.err.startsWith(QStringLiteral("Die Datenbank „%1“ kann nicht geöffnet werden").arg(database)))
            << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.expected)) << run.err.toStdString();
        RemoveOwnLockFolder();
        GiveToNobody(work);
        chmod(file, 0644);
    }
    EXPECT_FALSE(QFileInfo::exists(work + "/Export/V1001/Daten.csv"));
}
