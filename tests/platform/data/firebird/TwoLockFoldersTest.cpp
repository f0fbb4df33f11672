// What the embedded engine does when two processes open one database file through two lock folders (two
// lock tables that know nothing of each other). In the default ServerMode (Super) the engine locks the file
// itself, so the second is refused with isc_already_opened and nothing is written twice; in Classic it shares
// the file and trusts the lock folder alone, so both get in. A lock folder of an account's own is safe only
// in the first case.
#include "platform/data/firebird/FireDAC.h"
#include "support/EngineTools.h"
#include "support/MeasurementDb.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace qrt;
using namespace qrt::test;

namespace {

const QByteArray kRefused = "Database already opened with engine instance, incompatible with current";

// An isql-fb session on the database through the lock folder (and configuration folder, when given).
class IsqlSession {
public:
    IsqlSession(const QString& lockFolder, const QString& configuration = {}) {
        QDir().mkpath(lockFolder);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("FIREBIRD_LOCK"), lockFolder);
        if (!configuration.isEmpty()) env.insert(QStringLiteral("FIREBIRD"), configuration);
        isql_.setProcessEnvironment(env);
        isql_.setProcessChannelMode(QProcess::MergedChannels);
        isql_.start(QStringLiteral("isql-fb"), {QStringLiteral("-q")});
        EXPECT_TRUE(isql_.waitForStarted());
    }
    // Ended by its own id: its input closed (isql quits), else killed, within a bounded wait.
    ~IsqlSession() { End(); }
    IsqlSession(const IsqlSession&) = delete;
    IsqlSession& operator=(const IsqlSession&) = delete;

    // Runs the statements and waits until isql has printed the mark after them; the output so far.
    QByteArray Run(const QByteArray& statements) {
        const QByteArray mark = "done" + QByteArray::number(++runs_);
        isql_.write(statements + "\nselect 'done' || '" + QByteArray::number(runs_) +
                    "' from rdb$database;\n");
        while (!output_.contains(mark) && isql_.waitForReadyRead(15000))
            output_ += isql_.readAll();
        EXPECT_TRUE(output_.contains(mark)) << output_.toStdString();
        return output_;
    }
    // Runs the statements and quits; everything isql printed.
    QByteArray RunToEnd(const QByteArray& statements) {
        isql_.write(statements + "\n");
        End();
        return output_ + isql_.readAll();
    }
    void End() {
        if (isql_.state() == QProcess::NotRunning) return;
        isql_.closeWriteChannel();
        if (!isql_.waitForFinished(5000)) {
            isql_.kill();
            isql_.waitForFinished(5000);
        }
    }

private:
    QProcess isql_;
    QByteArray output_;
    int runs_ = 0;
};

QByteArray Connect(const QString& database) {
    return "connect '" + database.toUtf8() + "' user SYSDBA;";
}

class TwoLockFolders : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString database = dir.filePath(QStringLiteral("two.fdb"));
    void SetUp() override {
        MakeDatabase(database, {QStringLiteral("create table t (n integer not null, s varchar(100))")});
    }
};

} // namespace

TEST_F(TwoLockFolders, TheSecondEngineIsRefusedByTheFileLockAndTheFileStaysSound) {
    const QByteArray insert =
        "set term ^ ;\nexecute block as declare i integer = 0; begin while (i < 2000) do "
        "begin insert into t values (:i, 'Zeile ' || :i); i = i + 1; end end^\n"
        "set term ; ^\ncommit;";
    {
        IsqlSession first(dir.filePath(QStringLiteral("lock-a")));
        first.Run(Connect(database) + insert); // holds the file, a transaction of its own started

        // Another process through another lock folder: refused before it can write.
        IsqlSession second(dir.filePath(QStringLiteral("lock-b")));
        const QByteArray refused = second.RunToEnd(Connect(database) + insert);
        EXPECT_TRUE(refused.contains("I/O error during \"lock\" operation")) << refused.toStdString();
        EXPECT_TRUE(refused.contains(kRefused)) << refused.toStdString();

        // This process's engine (its lock folder is neither): the same, with isc_already_opened.
        TFDConnection conn;
        conn.Params.UserName = QStringLiteral("SYSDBA");
        conn.Params.Database = database;
        try {
            conn.Open();
            ADD_FAILURE() << "a second engine opened the database";
        } catch (const EDatabaseError& error) {
            EXPECT_TRUE(error.HasErrorCode(kFbAlreadyOpened)) << error.what();
            EXPECT_TRUE(error.HasErrorCode(kFbIoError)) << error.what();
        }
        first.Run("insert into t values (-1, 'noch offen'); commit;");
    }
    // Once the first has let go, the other lock folder gets in; every row is there once.
    IsqlSession later(dir.filePath(QStringLiteral("lock-b")));
    const QByteArray counted = later.Run(Connect(database) + "select count(*), count(distinct n) from t;");
    EXPECT_TRUE(counted.simplified().contains("2001 2001")) << counted.toStdString();
    later.End();
    ExpectValidDatabase(database);
}

// ServerMode Classic shares the file between engines that trust their common lock folder: with two lock
// folders nothing stops the second. So a folder of the account's own needs ServerMode Super.
TEST_F(TwoLockFolders, InServerModeClassicTheFileIsNotLocked) {
    if (EngineHome().isEmpty()) GTEST_SKIP() << "the engine's installed files are not where Debian puts them";
    struct Case {
        QString mode;
        bool secondRefused;
    };
    for (const Case& c : {Case{QStringLiteral("Super"), true}, Case{QStringLiteral("Classic"), false}}) {
        SCOPED_TRACE(c.mode.toStdString());
        const QString conf = ConfigurationWithServerMode(dir, c.mode);
        IsqlSession first(dir.filePath(c.mode + QStringLiteral("-a")), conf);
        first.Run(Connect(database));
        IsqlSession second(dir.filePath(c.mode + QStringLiteral("-b")), conf);
        const QByteArray out =
            second.RunToEnd(Connect(database) + "select 'second' || 'in' from rdb$database;");
        EXPECT_EQ(out.contains(kRefused), c.secondRefused) << out.toStdString();
        EXPECT_EQ(out.contains("secondin"), !c.secondRefused) << out.toStdString();
    }
    ExpectValidDatabase(database);
}
