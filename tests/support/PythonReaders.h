#pragma once
// The readers users open our files with: Debian's python3 with openpyxl and pandas, through the scripts in
// tests/grid_export (read_xlsx.py: a workbook's sheets and typed cells; read_csv.py: pandas.read_csv with its
// defaults).
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace qrt::test {

inline QString ReaderScript(const QString& name) {
    return qEnvironmentVariable("QRT_SOURCE_DIR") + QStringLiteral("/tests/grid_export/") + name;
}

// Runs one of the reader scripts and answers its JSON.
inline QJsonDocument RunReader(const QString& script, const QStringList& arguments) {
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), QStringList{ReaderScript(script)} + arguments);
    if (!python.waitForFinished(120000)) {
        python.kill();
        python.waitForFinished(5000);
        ADD_FAILURE() << "the reader did not end";
        return {};
    }
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(python.readAllStandardOutput());
}

} // namespace qrt::test
