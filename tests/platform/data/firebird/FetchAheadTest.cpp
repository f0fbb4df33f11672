// A forward-only walk reads the same rows whether its fetches run on a thread of their own or on the
// caller's (QRT_FETCH_THREAD=1 / 0): all of them, part of them, up to a failing fetch, or up to a cancel
// from another thread; and no thread of the walk is left once the query is closed or has failed.
#include "support/FbTestDb.h"
#include "support/FetchMode.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace qrt::test {
namespace {

constexpr int kRows = 5000; // about twenty blocks of the fetch thread

class FetchAheadTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        db = new TempDatabase;
        // C fails for one row: 1/0 where ID is kFailingRow.
        db->Exec(QStringLiteral("create table t (id integer, v double precision, s varchar(30), "
                                "c computed by (1 / (id - %1)))")
                     .arg(kFailingRow));
        db->Exec(QStringLiteral("execute block as declare i integer = 0; begin while (i < %1) do begin "
                                "insert into t (id, v, s) values (:i, :i * 0.25, iif(mod(:i, 7) = 0, null, "
                                "'Zeile ' || :i)); i = i + 1; end end")
                     .arg(kRows));
    }
    static void TearDownTestSuite() {
        delete db;
        db = nullptr;
    }

    static constexpr int kFailingRow = 3100;
    static TempDatabase* db;

    // The rows as text, read forward only; stopAfter: close the query after so many rows (-1: all).
    // error: the failure that ended the walk, if one did.
    static std::vector<std::string> Walk(const QString& sql, int stopAfter, std::string* error = nullptr,
                                         const std::function<void(int)>& atRow = {}) {
        TFDQuery q(&db->conn);
        q.SQL = QStringList{sql};
        q.Unidirectional = true;
        std::vector<std::string> lines;
        TFormatSettings fs;
        try {
            q.Open();
            for (; !q.Eof() && int(lines.size()) != stopAfter; q.Next()) {
                std::string line;
                for (int i = 0; i < q.FieldCount(); ++i) {
                    q.Fields(i).AppendAsciiText(line, fs);
                    line += ';';
                }
                lines.push_back(line);
                if (atRow) atRow(int(lines.size()));
            }
        } catch (const EDatabaseError& e) {
            if (!error) throw;
            *error = e.what();
        }
        q.Close();
        return lines;
    }
};

TempDatabase* FetchAheadTest::db = nullptr;

TEST_F(FetchAheadTest, TheSameRowsOnEitherThread) {
    Walk(QStringLiteral("select id from t"), -1); // the engine's own threads are running from here on
    const int threadsBefore = ThreadCount();
    const QString all = QStringLiteral("select id, v, s from t order by id");
    const struct {
        const char* what;
        QString sql;
        int stopAfter;
        size_t rows;
    } cases[] = {
        {"every row", all, -1, kRows},
        {"stopped in the first block", all, 10, 10},
        {"stopped in the middle", all, 1234, 1234},
        {"no row", QStringLiteral("select id, v, s from t where id < 0"), -1, 0},
        {"one row", QStringLiteral("select id, v, s from t where id = 17"), -1, 1},
        {"a block's worth", QStringLiteral("select id, v, s from t where id < 256"), -1, 256},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> plain, ahead;
        {
            const FetchMode mode(false);
            plain = Walk(c.sql, c.stopAfter);
        }
        {
            const FetchMode mode(true);
            ahead = Walk(c.sql, c.stopAfter);
        }
        EXPECT_EQ(plain.size(), c.rows);
        EXPECT_EQ(ahead, plain);
        EXPECT_EQ(ThreadCount(), threadsBefore) << "a thread outlived the walk";
    }
    // The query still reads as usual on this connection afterwards.
    EXPECT_EQ(Walk(all, -1).size(), size_t(kRows));
}

// A fetch that fails (1/0 in a computed column) ends the walk after the rows before it, with the same error
// in both ways; so does a cancel of the attachment's operation from another thread (a stop of the program).
TEST_F(FetchAheadTest, AFailingOrCancelledFetchEndsTheWalkWithTheSameError) {
    Walk(QStringLiteral("select id from t"), -1);
    const int threadsBefore = ThreadCount();
    const QString failing = QStringLiteral("select id, v, s, c from t order by id");
    std::string plainError, aheadError;
    std::vector<std::string> plain, ahead;
    {
        const FetchMode mode(false);
        plain = Walk(failing, -1, &plainError);
    }
    {
        const FetchMode mode(true);
        ahead = Walk(failing, -1, &aheadError);
    }
    EXPECT_EQ(plain.size(), size_t(kFailingRow));
    EXPECT_EQ(ahead, plain);
    EXPECT_FALSE(plainError.empty());
    EXPECT_EQ(aheadError, plainError);
    EXPECT_EQ(ThreadCount(), threadsBefore);

    // Each row counts the rows before it: a fetch takes a while, and the cancels meet one.
    const QString slow = QStringLiteral("select id, (select count(*) from t t2 where t2.id < t.id) from t");
    for (const bool thread : {false, true}) {
        SCOPED_TRACE(thread ? "fetch thread" : "one thread");
        const FetchMode mode(thread);
        std::atomic<bool> walking{true};
        std::thread canceller;
        std::string error;
        const std::vector<std::string> read = Walk(slow, -1, &error, [&](int row) {
            if (row != 10) return;
            canceller = std::thread([&] {
                while (walking) {
                    CancelDatabaseOperations();
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
            });
        });
        walking = false;
        if (canceller.joinable()) canceller.join();
        EXPECT_LT(read.size(), size_t(kRows));
        EXPECT_GE(read.size(), 10u);
        EXPECT_NE(error.find("cancelled"), std::string::npos) << error;
        EXPECT_EQ(ThreadCount(), threadsBefore);
        // The connection reads again afterwards.
        EXPECT_EQ(Walk(QStringLiteral("select id from t where id < 300"), -1).size(), 300u);
    }
}

} // namespace
} // namespace qrt::test
