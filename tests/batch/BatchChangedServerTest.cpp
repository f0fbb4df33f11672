// qrtexport-batch --changed against the test server on 127.0.0.1 while isql-fb changes the records beside
// it: an insert, an update by a transaction older than that insert (which leaves the count, the latest time
// and the latest record version as they were), and a delete are each picked up.
#include "support/FbServer.h"
#include "support/MeasurementDb.h"
#include "support/ProgramProcess.h"
#include "support/TestFiles.h"
#include "support/WatchingRun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>

using namespace qrt;
using namespace qrt::test;

namespace {

class BatchChangedServer : public ::testing::Test {
protected:
    const FbTestServer& server = FbTestServer::Get();
    QTemporaryDir root;
    QString work = root.path() + "/work";
    QString database;
    ProgramProcesses programs{root.path()};

    void SetUp() override {
        if (!server.Running()) GTEST_SKIP() << "no test server";
        database = server.Database(QStringLiteral("changed-%1.fdb").arg(QCoreApplication::applicationPid()));
        QStringList sql = StandardSchema();
        sql << "insert into auftraege values (1, 'A1', 'a')"
            << "insert into auftraege values (3, 'C3', 'c')" << InsertRecords(1, 1, 5)
            << InsertRecords(3, 4, 5);
        MakeDatabase(database, sql, server.password);
        Put(work + "/Config/MORVANEK.INI", "[Path]\r\nDB_QRTAK=" + database.toUtf8() + "\r\n");
        Put(root.path() + "/pw", server.password.toUtf8());
        QFile::setPermissions(root.path() + "/pw", QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    void TearDown() override {
        if (!server.Running()) return;
        TFDConnection conn;
        OpenAsSysdba(conn, database, server.password);
        conn.DropDatabase();
    }
    QStringList Changed() {
        const ProgramRun run =
            AwaitEnd(programs.Launch(QRTEXPORT_BATCH_PATH, work,
                                     {"--changed", "--json", "-q", "--password-file", root.path() + "/pw"}));
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        QStringList orders;
        for (const QJsonValue& file : QJsonDocument::fromJson(run.out).array())
            orders << file["testNumber"].toString();
        return orders;
    }
    QJsonObject Fingerprint(int key) const {
        const QJsonDocument state = QJsonDocument::fromJson(Get(work + "/Export/.qrtexport-state.json"));
        for (const QJsonValue& order : state["orders"].toArray())
            if (order["orderKey"].toString() == QString::number(key)) return order["fingerprint"].toObject();
        return {};
    }
};

// isql-fb on its own connection, its password from the environment; script lines are fed as the test goes.
struct Isql {
    QProcess process;
    QByteArray out;
    Isql(const QString& database, const QString& password) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ISC_USER", "SYSDBA");
        env.insert("ISC_PASSWORD", password);
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), database});
        EXPECT_TRUE(process.waitForStarted());
    }
    ~Isql() {
        if (process.state() == QProcess::NotRunning) return;
        process.kill();
        process.waitForFinished(10000);
    }
    // Runs the lines and waits until isql has answered the marker after them.
    void Run(const QByteArray& lines, const QByteArray& marker) {
        process.write(lines + "\nselect '" + marker + "' from rdb$database;\n");
        EXPECT_TRUE(WaitFor([&] {
            process.waitForReadyRead(20);
            out += process.readAll();
            return out.contains(marker) || process.state() == QProcess::NotRunning;
        })) << out.toStdString();
        EXPECT_TRUE(out.contains(marker)) << out.toStdString();
    }
};

// The number of the transaction the isql session is in.
qint64 CurrentTransaction(Isql& isql) {
    isql.out.clear();
    isql.Run("select 'TX=' || current_transaction from rdb$database;", "TX_READ");
    static const QRegularExpression number("TX=(\\d+)");
    return number.match(QString::fromUtf8(isql.out)).captured(1).toLongLong();
}

} // namespace

TEST_F(BatchChangedServer, InsertUpdateByAnOlderTransactionAndDeleteArePickedUp) {
    EXPECT_EQ(Changed(), QStringList({"A1", "C3"}));
    Isql isql(database, server.password);
    // The older transaction begins; an autonomous one inside it inserts and commits at once.
    isql.Run(
        "set autoddl off;\nset transaction;\nset term ^ ;\nexecute block as begin in autonomous "
        "transaction do insert into Messdaten (AUFTRAGKEY, BAUTEILNR, Zeitpunkt, SPANNUNG) values (1, 1, "
        "timestamp '2024-03-01 07:00:00', 5); end^\nset term ; ^",
        "INSERTED");
    EXPECT_EQ(Changed(), QStringList({"A1"})) << "the insert";
    const QJsonObject afterInsert = Fingerprint(1);

    isql.Run(
        "update Messdaten set SPANNUNG = 77.5 where AUFTRAGKEY = 1 and Zeitpunkt = timestamp '2024-03-01 "
        "08:00:01';\ncommit;",
        "UPDATED");
    EXPECT_EQ(Changed(), QStringList({"A1"})) << "the update by the older transaction";
    EXPECT_TRUE(Get(work + "/Export/A1/Daten.csv").contains(";77,5"))
        << Get(work + "/Export/A1/Daten.csv").toStdString();
    const QJsonObject afterUpdate = Fingerprint(1);
    for (const char* same : {"records", "latest", "maxVersion"})
        EXPECT_EQ(afterUpdate[same], afterInsert[same]) << same << ": the case the sum is for";
    EXPECT_NE(afterUpdate["sumVersion"], afterInsert["sumVersion"]);

    isql.Run("delete from Messdaten where AUFTRAGKEY = 3 and Zeitpunkt = timestamp '2024-03-01 "
             "08:00:02';\ncommit;",
             "DELETED");
    EXPECT_EQ(Changed(), QStringList({"C3"})) << "the delete";
    EXPECT_EQ(Changed(), QStringList());
    isql.process.write("quit;\n");
    EXPECT_TRUE(isql.process.waitForFinished(10000));
}

// The server stopped and started again under a watching run: it waits (said once), goes on when the server
// is back, and exports what was inserted meanwhile. The server tests hold the server's lock: a restart here
// disturbs no other test.
TEST_F(BatchChangedServer, WatchingGoesOnWhenTheServerIsBackAfterARestart) {
    QProcess& process = programs.Launch(
        QRTEXPORT_BATCH_PATH, work, {"--watch", "1", "--json", "-q", "--password-file", root.path() + "/pw"});
    WatchingRun watch(process);
    ASSERT_TRUE(watch.Exports({"A1", "C3"})) << watch.Err().Text().toStdString();
    server.Run("stop-server.sh", {"keep"});
    const QByteArray unreachable = "Die Datenbank „" + database.toUtf8() + "“ ist nicht erreichbar";
    const bool waited = WaitFor([&] { return watch.Err().Contains(unreachable); }, 20000);
    server.Run("start-server.sh", {"restart"});
    ASSERT_TRUE(waited) << watch.Err().Text().toStdString();
    Isql isql(database, server.password);
    isql.Run(("insert into Messdaten (AUFTRAGKEY, BAUTEILNR, Zeitpunkt, SPANNUNG) values (3, 4, timestamp "
              "'2024-03-02 07:00:00', 5);\ncommit;"),
             "INSERTED");
    ASSERT_TRUE(watch.Exports({"C3"})) << watch.Err().Text().toStdString();
    EXPECT_EQ(watch.Err().Text().count("neuer Versuch in"), 1) << watch.Err().Text().toStdString();
    EXPECT_TRUE(watch.Err().Contains("ist wieder erreichbar."));
    EXPECT_EQ(watch.Stop(), 130);
    isql.process.write("quit;\n");
    EXPECT_TRUE(isql.process.waitForFinished(10000));
}

// The server stopped while a file is written: the order's export is an outage too, not the order's failure;
// once the server is back the order is exported again, and the outage is told once.
TEST_F(BatchChangedServer, AServerLostDuringAnExportIsAnOutageAndTheOrderIsRetried) {
    {
        TFDConnection conn;
        OpenAsSysdba(conn, database, server.password);
        conn.ExecSQL("insert into auftraege values (5, 'Z9', 'e')"); // the last order of a round
        conn.ExecSQL(InsertRecords(5, 1, 300000));
    }
    QProcess& process = programs.Launch(
        QRTEXPORT_BATCH_PATH, work, {"--watch", "1", "--json", "-q", "--password-file", root.path() + "/pw"});
    WatchingRun watch(process);
    const QString big = work + "/Export/Z9";
    bool writing = false;
    WaitFor([&] { return (writing = watch.WritesInto(big)) || process.state() != QProcess::Running; }, 30000);
    server.Run("stop-server.sh", {"keep"});
    const QByteArray unreachable = "Die Datenbank „" + database.toUtf8() + "“ ist nicht erreichbar";
    const bool waited = WaitFor([&] { return watch.Err().Contains(unreachable); }, 20000);
    server.Run("start-server.sh", {"restart"});
    ASSERT_TRUE(writing) << watch.Err().Text().toStdString();
    ASSERT_TRUE(waited) << watch.Err().Text().toStdString();
    // The round the outage ended still tells the files it wrote; the next writes the one it lost.
    ASSERT_TRUE(watch.Exports({"A1", "C3"}, 60000)) << watch.Err().Text().toStdString();
    ASSERT_TRUE(watch.Exports({"Z9"}, 60000)) << watch.Err().Text().toStdString();
    const QByteArray err = watch.Err().Text();
    // The lost snapshot is the outage's reason, not a failure of the order told before it.
    EXPECT_EQ(err.count("abgerissen"), err.count("ist nicht erreichbar, neuer Versuch")) << err.toStdString();
    EXPECT_LT(err.indexOf("ist nicht erreichbar, neuer Versuch"), err.indexOf("abgerissen"))
        << err.toStdString();
    EXPECT_FALSE(err.contains("nicht exportiert")) << err.toStdString();
    EXPECT_EQ(err.count("neuer Versuch in"), 1) << err.toStdString();
    EXPECT_EQ(watch.Stop(), 130);
    EXPECT_EQ(Get(big + "/Daten.csv").count('\n'), 300001);
}

// Updates by transactions of different ages whose record versions add up as the old ones did: count, latest
// time, latest version and the sum of the versions stay as they were; the sum of their squares sees it.
TEST_F(BatchChangedServer, UpdatesWhoseVersionsCancelOutInTheSumArePickedUp) {
    EXPECT_EQ(Changed(), QStringList({"A1", "C3"}));
    const QByteArray readCommitted = "commit;\nset transaction read committed record_version;";
    const QByteArray where = " where AUFTRAGKEY = 1 and Zeitpunkt in ";
    const QByteArray first = "timestamp '2024-03-01 08:00:00'", second = "timestamp '2024-03-01 08:00:01'",
                     third = "timestamp '2024-03-01 08:00:02'";
    Isql c(database, server.password), a(database, server.password), b(database, server.password);
    for (Isql* isql : {&c, &a, &b})
        isql->Run("set autoddl off;", "READY");
    // C writes the second record as version v2; A begins (TA); B, begun as TB = 2 TA - v2, writes the first
    // and the third.
    c.Run(readCommitted + "\nupdate Messdaten set SPANNUNG = 111" + where + "(" + second + ");", "C_UPDATED");
    const qint64 v2 = CurrentTransaction(c);
    c.Run("commit;", "C_COMMITTED");
    a.Run(readCommitted, "A_BEGUN");
    const qint64 tb = 2 * CurrentTransaction(a) - v2;
    qint64 t = 0;
    for (int tries = 0; tries < 1000 && t < tb; ++tries) {
        b.Run(readCommitted, "B_BEGUN");
        t = CurrentTransaction(b);
    }
    ASSERT_EQ(t, tb) << "another transaction took the number";
    b.Run("update Messdaten set SPANNUNG = 222" + where + "(" + first + ", " + third + ");\ncommit;",
          "B_COMMITTED");
    EXPECT_EQ(Changed(), QStringList({"A1"}));
    const QJsonObject before = Fingerprint(1);
    // A, older than B, writes the first and the second: versions TA, TA, TB for TB, v2, TB.
    a.Run("update Messdaten set SPANNUNG = 333" + where + "(" + first + ", " + second + ");\ncommit;",
          "A_COMMITTED");
    EXPECT_EQ(Changed(), QStringList({"A1"})) << "the updates that cancel out in the sum";
    const QJsonObject after = Fingerprint(1);
    for (const char* same : {"records", "latest", "maxVersion", "sumVersion"})
        EXPECT_EQ(after[same], before[same]) << same << ": the case the squares are for";
    EXPECT_EQ(Get(work + "/Export/A1/Daten.csv").count(";333"), 2)
        << Get(work + "/Export/A1/Daten.csv").toStdString();
    for (Isql* isql : {&c, &a, &b}) {
        isql->process.write("quit;\n");
        EXPECT_TRUE(isql->process.waitForFinished(10000));
    }
}
