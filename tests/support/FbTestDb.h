#pragma once
// A real Firebird database for a test: created through the layer itself, dropped at the end.
#include "platform/data/firebird/FireDAC.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qrt::test {

// Variant helpers for expectations.
inline QString Str(const TField& f) {
    return f.AsString();
}

struct TempDatabase {
    QTemporaryDir dir;
    QString path;
    TFDConnection conn;

    // database: empty = a file in a fresh temporary folder (embedded engine).
    explicit TempDatabase(QString database = {}, QString user = QStringLiteral("SYSDBA"),
                          QString password = {}) {
        path = database.isEmpty() ? dir.filePath(QStringLiteral("test.fdb")) : database;
        TFDConnection::CreateDatabase(path, user, password);
        conn.DriverName = QStringLiteral("FB");
        conn.Params.DriverID = QStringLiteral("FB25");
        conn.Params.UserName = user;
        conn.Params.Password = password;
        conn.Params.Database = path;
        conn.Open();
    }
    ~TempDatabase() {
        try {
            conn.DropDatabase();
        } catch (const EDatabaseError& e) {
            ADD_FAILURE() << "drop database: " << e.what();
        }
    }
    void Exec(const QString& sql) { conn.ExecSQL(sql); }
    // Opens another connection to this database as the same user.
    void Connect(TFDConnection& other) const {
        other.DriverName = conn.DriverName;
        other.Params = conn.Params;
        other.Open();
    }
};

} // namespace qrt::test
