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

namespace {

// The engine's major version behind a connection.
int EngineMajor(TFDConnection& conn) {
    TFDQuery q(&conn);
    q.SQL = QStringList{"select rdb$get_context('SYSTEM', 'ENGINE_VERSION') as V from rdb$database"};
    q.Open();
    return q.FieldByName("V").AsString().section(u'.', 0, 0).toInt();
}

// A table of each of Firebird 4's new types, with their limits and DECFLOAT's special values.
void CreateWideTypes(TempDatabase& db) {
    db.Exec("create table wide (k integer, i int128, n numeric(38,4), d decimal(38,0), f16 decfloat(16), "
            "f34 decfloat(34), ts timestamp with time zone, tt time with time zone, v varchar(10))");
    db.Exec(
        "insert into wide values (1, 170141183460469231731687303715884105727, "
        "12345678901234567890123456789012.3456, 99999999999999999999999999999999999999, 1234567890123456, "
        "1234567890123456789012345678901234, timestamp '2024-03-01 08:00:00.1234 Europe/Berlin', "
        "time '08:00:00 +05:00', '1.5')");
    db.Exec("insert into wide values (2, -170141183460469231731687303715884105728, -0.0001, "
            "-99999999999999999999999999999999999999, cast('NaN' as decfloat(16)), "
            "cast('Infinity' as decfloat(34)), timestamp '2024-07-01 06:00:00 UTC', "
            "time '23:30:00 America/New_York', null)");
    db.Exec("insert into wide (k, f16, f34) values (3, cast('-Infinity' as decfloat(16)), "
            "cast('sNaN' as decfloat(34)))");
    db.Exec("insert into wide (k, f16, f34) values (4, 1.5E300, 1E-6143)");
}

} // namespace

// Firebird 4's types reach the 3.0 client in types it reads, every digit kept: the wide numbers as exact
// decimals, the time stamps and times with a zone in the server's default zone (Europe/Berlin in the test
// server's configuration), also after the attachment was lost and made anew.
TEST_F(FbServer, Firebird4TypesArriveAsExactValues) {
    TempDatabase db(server().Database("wide.fdb"), "SYSDBA", server().password);
    if (EngineMajor(db.conn) < 4) GTEST_SKIP() << "a server before 4.0 has none of these types";
    CreateWideTypes(db);
    TFDQuery q(&db.conn);
    q.SQL = QStringList{"select * from wide order by k"};
    const auto expectRows = [&](const char* when) {
        SCOPED_TRACE(when);
        q.Open();
        for (const char* name : {"I", "N", "D", "F16", "F34"})
            EXPECT_EQ(q.FieldByName(name).DataType(), TFieldType::ftFMTBcd) << name;
        EXPECT_EQ(q.FieldByName("V").DataType(), TFieldType::ftString);
        EXPECT_EQ(q.FieldByName("TS").DataType(), TFieldType::ftTimeStamp);
        EXPECT_EQ(q.FieldByName("TT").DataType(), TFieldType::ftTime);
        const auto row = [&] {
            QStringList texts;
            for (const char* name : {"I", "N", "D", "F16", "F34", "TS", "TT", "V"})
                texts << q.FieldByName(name).AsString();
            return texts.join(u'|');
        };
        EXPECT_EQ(row(), "170141183460469231731687303715884105727|12345678901234567890123456789012.3456|"
                         "99999999999999999999999999999999999999|1234567890123456|"
                         "1234567890123456789012345678901234|3/1/2024 08:00:00|04:00:00|1.5");
        q.Next();
        EXPECT_EQ(row(),
                  "-170141183460469231731687303715884105728|-0.0001|-99999999999999999999999999999999999999|"
                  "NAN|INF|7/1/2024 08:00:00|05:30:00|");
        q.Next();
        EXPECT_EQ(row(), "|||-INF|NAN|||");
        q.Next();
        EXPECT_EQ(row(), "|||1.5E300|1E-6143|||");
        q.Close();
    };
    expectRows("first attachment");
    server().Run("stop-server.sh", {"keep"});
    server().Run("start-server.sh", {"restart"});
    expectRows("attached again");
}
