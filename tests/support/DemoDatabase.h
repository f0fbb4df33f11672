#pragma once
// The demo database of `make run`, made by the real make-demo-db (the test target defines
// MAKE_DEMO_DB_PATH): 30 orders V1001..V1030, the last with 200,000 records. Making it takes seconds, so a
// suite makes it once.
#include <QProcess>
#include <QString>
#include <gtest/gtest.h>

namespace qrt::test {

// Makes Data/DB_QRTAK.FDB in folder (created when missing). Call it inside ASSERT_NO_FATAL_FAILURE.
inline void MakeDemoDatabase(const QString& folder) {
    QProcess maker;
    maker.start(QStringLiteral(MAKE_DEMO_DB_PATH), {folder});
    ASSERT_TRUE(maker.waitForFinished(120000)) << "make-demo-db did not end";
    ASSERT_EQ(maker.exitCode(), 0) << maker.readAllStandardError().toStdString();
}

inline QString DemoDatabaseIn(const QString& folder) {
    return folder + QStringLiteral("/Data/DB_QRTAK.FDB");
}

} // namespace qrt::test
