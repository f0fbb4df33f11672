// The Firebird layer against a real server on 127.0.0.1, started by the test fixture
// (tests/support/firebird-server/start-server.sh).
#include "SnapshotCheck.h"
#include "support/FbServer.h"
#include "support/FbTestDb.h"

#include <gtest/gtest.h>

using namespace qrt;
using qrt::test::FbTestServer;
using qrt::test::TempDatabase;

namespace {

class FbServer : public ::testing::Test {
protected:
    void SetUp() override {
        if (!FbTestServer::Get().Running())
            GTEST_SKIP() << "no server state (run through ctest's server fixture)";
    }
    const FbTestServer& server() { return FbTestServer::Get(); }
};

} // namespace

TEST_F(FbServer, ConnectFetchAndReconnectAfterRestart) {
    TempDatabase db(server().Database("connect.fdb"), "SYSDBA", server().password);
    db.Exec("create table t (id integer, s varchar(10))");
    db.Exec("execute block as declare i integer = 0; begin while (i < 30000) do begin "
            "insert into t values (:i, 'v' || :i); i = i + 1; end end");
    TFDQuery q(&db.conn);
    q.SQL = QStringList{"select * from t order by id"};
    q.Open();
    EXPECT_EQ(q.RecordCount(), 30000);
    EXPECT_EQ(q.FieldByName("S").AsString(), "v0");

    // The server goes away mid-fetch: the walk fails with an error, no crash.
    server().Run("stop-server.sh", {"keep"});
    EXPECT_THROW(q.Last(), EDatabaseError);
    server().Run("start-server.sh", {"restart"});

    // The next use attaches again and runs the statement anew.
    q.Close();
    q.Open();
    q.Last();
    EXPECT_EQ(q.FieldByName("ID").AsInteger(), 29999);
    EXPECT_TRUE(db.conn.Connected());
}

TEST_F(FbServer, WrongPasswordIsRefusedWithoutShowingIt) {
    TFDConnection conn;
    conn.Params.UserName = "SYSDBA";
    conn.Params.Password = "Wrong-Secret-42";
    conn.Params.Database = server().Database("nothing.fdb");
    try {
        conn.Open();
        ADD_FAILURE() << "connected with a wrong password";
    } catch (const EDatabaseError& e) {
        const QString message = QString::fromUtf8(e.what());
        EXPECT_TRUE(message.contains("password")) << e.what();
        EXPECT_FALSE(message.contains("Wrong-Secret-42"));
    }
    EXPECT_FALSE(conn.Connected());
}

TEST_F(FbServer, SnapshotReadsOneMoment) {
    TempDatabase db(server().Database("snapshot.fdb"), "SYSDBA", server().password);
    test::ExpectSnapshotReadsOneMoment(db);
}

// A new attachment cannot continue a snapshot: with the link lost, reads raise and say so (AutoReconnect does
// not apply) until the snapshot is ended; the first read after that attaches again.
TEST_F(FbServer, LostConnectionEndsTheSnapshot) {
    TempDatabase db(server().Database("snapshot-lost.fdb"), "SYSDBA", server().password);
    db.Exec("create table t (id integer)");
    db.Exec("insert into t values (1)");
    TFDQuery q(&db.conn);
    q.SQL = QStringList{"select * from t"};
    db.conn.StartSnapshot();
    q.Open();
    q.Close();

    server().Run("stop-server.sh", {"keep"});
    const auto expectSnapshotLost = [&](const char* when) {
        try {
            q.Close();
            q.Open();
            ADD_FAILURE() << when << ": read without the snapshot";
        } catch (const EDatabaseError& e) {
            const QString message = QString::fromUtf8(e.what());
            EXPECT_TRUE(message.contains("während einer Momentaufnahme") && message.contains("abgerissen"))
                << when << ": " << e.what();
        }
    };
    expectSnapshotLost("server stopped");
    server().Run("start-server.sh", {"restart"});
    expectSnapshotLost("server back");
    EXPECT_TRUE(db.conn.InSnapshot());

    EXPECT_NO_THROW(db.conn.EndSnapshot()); // the server ended it with the link
    EXPECT_FALSE(db.conn.InSnapshot());
    q.Close();
    q.Open();
    EXPECT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.FieldByName("ID").AsInteger(), 1);
}
