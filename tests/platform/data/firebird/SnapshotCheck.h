#pragma once
// What a snapshot promises, checked on the embedded engine and on the server alike.
#include "support/FbTestDb.h"

#include <optional>
#include <vector>

namespace qrt::test {

// Two statements see the same rows although a second connection commits a row between them, and the record
// count asked after that commit counts the rows of the snapshot; outside a snapshot the second statement
// and the count see the new row. After the snapshot the statements read what is committed again.
inline void ExpectSnapshotReadsOneMoment(TempDatabase& db) {
    db.Exec("create table t (id integer)");
    db.Exec("insert into t values (1)");
    TFDConnection other;
    db.Connect(other);
    int nextId = 2;
    const auto ids = [](TFDQuery& q) {
        q.Close();
        q.Open();
        std::vector<int> out;
        for (; !q.Eof(); q.Next())
            out.push_back(q.FieldByName("ID").AsInteger());
        return out;
    };
    TFDQuery first(&db.conn), second(&db.conn);
    first.SQL = second.SQL = QStringList{"select id from t order by id"};
    for (const bool snapshot : {false, true}) {
        SCOPED_TRACE(snapshot ? "in a snapshot" : "outside a snapshot");
        std::optional<TSnapshotScope> scope;
        if (snapshot) scope.emplace(db.conn);
        EXPECT_EQ(db.conn.InSnapshot(), snapshot);
        const std::vector<int> before = ids(first);
        other.ExecSQL(QStringLiteral("insert into t values (%1)").arg(nextId++)); // committed
        const int counted = first.RecordCount();                                  // asked only now
        const std::vector<int> after = ids(second);
        const size_t expected = before.size() + (snapshot ? 0 : 1);
        EXPECT_EQ(after.size(), expected);
        EXPECT_EQ(size_t(counted), expected);
        if (snapshot) {
            EXPECT_EQ(after, before);
        }
    }
    EXPECT_FALSE(db.conn.InSnapshot());
    EXPECT_EQ(ids(second), (std::vector<int>{1, 2, 3}));
}

} // namespace qrt::test
