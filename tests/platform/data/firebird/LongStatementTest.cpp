// A statement that keeps the engine busy (a count, the sort of an ordered or grouped statement) while the
// connection has a wait handler: the handler runs meanwhile, a statement it may run on the same connection
// gets through, and its "no" cancels the statement, after which the connection serves the next one.
#include "support/FbTestDb.h"
#include "support/FetchMode.h"

#include <stdexcept>

namespace qrt::test {
namespace {

// About 1.3 million rows of the system tables (0.2 s of the engine's time): long enough for the handler.
const QString kCountedRows =
    QStringLiteral("select 1 as one from rdb$types a, rdb$types b, (select first 20 1 x from rdb$types) c");
// About 16 million rows: seconds of the engine's time, unless cancelled.
const QString kManyRows = QStringLiteral("from rdb$types a, rdb$types b, rdb$types c");
// Opened at once; its first fetch goes through those rows without finding one.
const QString kNoRow = QStringLiteral("select a.rdb$type ") + kManyRows +
                       QStringLiteral(" where a.rdb$type + b.rdb$type + c.rdb$type < 0");

class LongStatementTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { db = new TempDatabase; }
    static void TearDownTestSuite() {
        delete db;
        db = nullptr;
    }
    void TearDown() override { db->conn.SetWaitHandler({}); }

    static int SystemTypes() {
        TFDQuery q(&db->conn);
        q.SQL = QStringList{QStringLiteral("select count(*) as n from rdb$types")};
        q.Open();
        return q.FieldByName(QStringLiteral("N")).AsInteger();
    }

    static TempDatabase* db;
};

TempDatabase* LongStatementTest::db = nullptr;

TEST_F(LongStatementTest, TheHandlerRunsWhileTheEngineCountsAndMayUseTheConnection) {
    const int types = SystemTypes();
    int calls = 0;
    int nested = -1;
    db->conn.SetWaitHandler([&] {
        // The first call reads through the same connection, as a front end's event may.
        if (calls++ == 0) nested = SystemTypes();
        return true;
    });
    TFDQuery q(&db->conn);
    q.SQL = QStringList{kCountedRows};
    q.Open();
    EXPECT_EQ(q.RecordCount(), types * types * 20);
    EXPECT_GT(calls, 0);
    EXPECT_EQ(nested, types);
}

TEST_F(LongStatementTest, AHandlerSayingNoCancelsTheStatementAndTheConnectionGoesOn) {
    const int types = SystemTypes();
    const struct {
        const char* what;
        QString sql;
        bool fetchThread;
        bool count; // RecordCount; else Open and the first row
    } cases[] = {
        {"a count", QStringLiteral("select a.rdb$type ") + kManyRows, false, true},
        {"an ordered statement's open",
         QStringLiteral("select a.rdb$type, b.rdb$type_name ") + kManyRows + QStringLiteral(" order by 2, 1"),
         false, false},
        {"a grouped statement's open",
         QStringLiteral("select a.rdb$type, count(*) ") + kManyRows + QStringLiteral(" group by 1"), false,
         false},
        {"a first fetch that finds no row, one thread", kNoRow, false, false},
        {"a first fetch that finds no row, fetch thread", kNoRow, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const FetchMode mode(c.fetchThread);
        int calls = 0;
        db->conn.SetWaitHandler([&] { return ++calls < 3; });
        TFDQuery q(&db->conn);
        q.SQL = QStringList{c.sql};
        q.Unidirectional = true;
        try {
            if (c.count) {
                q.Open();
                q.RecordCount();
            } else {
                q.Open();
                q.Fields(0).AsInteger();
            }
            ADD_FAILURE() << "the statement was not cancelled";
        } catch (const EDatabaseError& e) {
            EXPECT_TRUE(e.HasErrorCode(kFbCancelled)) << e.what();
        }
        EXPECT_GE(calls, 3); // and again, until the statement has ended
        q.Close();
        db->conn.SetWaitHandler({});
        EXPECT_EQ(SystemTypes(), types);
        EXPECT_EQ(ThreadCount(), 0);
    }
}

TEST_F(LongStatementTest, AFailingHandlerCancelsTheStatementAndItsFailureIsRaised) {
    const int types = SystemTypes();
    db->conn.SetWaitHandler([]() -> bool { throw std::runtime_error("the front end failed"); });
    TFDQuery q(&db->conn);
    q.SQL = QStringList{QStringLiteral("select a.rdb$type ") + kManyRows};
    q.Open();
    try {
        q.RecordCount();
        ADD_FAILURE() << "the count was not cancelled";
    } catch (const EDatabaseError& e) {
        ADD_FAILURE() << "the cancel was raised instead of the handler's failure: " << e.what();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "the front end failed");
    }
    db->conn.SetWaitHandler({});
    EXPECT_EQ(SystemTypes(), types);
}

} // namespace
} // namespace qrt::test
