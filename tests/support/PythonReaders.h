#pragma once
// The readers users open our files with: Debian's python3 with openpyxl, pandas, scipy and h5py, through the
// scripts in tests/grid_export (read_xlsx.py: a workbook's sheets and typed cells; read_csv.py:
// pandas.read_csv with its defaults; read_mat.py: a MAT file through scipy.io.loadmat or h5py), Octave's
// load (read_mat.m, the same JSON as read_mat.py), and LibreOffice Calc, which decodes a workbook's texts as
// Excel does (openpyxl reads the texts of a sheet written in constant-memory mode as they stand in the XML).
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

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

// Runs one of the Octave scripts in octave-cli and answers its JSON. Octave 7.3 may print "error: ignoring
// const execution_exception& while preparing to exit" when it ends, with status 0: its exit status and its
// standard output tell, not its standard error.
inline QJsonDocument RunOctave(const QString& script, const QStringList& arguments) {
    QProcess octave;
    octave.start(QStringLiteral("/usr/bin/octave-cli"),
                 QStringList{QStringLiteral("--no-gui"), QStringLiteral("--quiet"), QStringLiteral("--norc"),
                             ReaderScript(script)} +
                     arguments);
    if (!octave.waitForFinished(120000)) {
        octave.kill();
        octave.waitForFinished(5000);
        ADD_FAILURE() << "Octave did not end";
        return {};
    }
    EXPECT_EQ(octave.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(octave.exitCode(), 0) << octave.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(octave.readAllStandardOutput());
}

// The first sheet of a workbook as LibreOffice Calc reads it, saved as UTF-8 text: one line per row, its
// cells separated by tabs. Calc runs in a profile of its own, which its first start only sets up.
inline QString ReadWithCalc(const QString& workbook) {
    QTemporaryDir folder;
    const QStringList arguments{QStringLiteral("-env:UserInstallation=file://") + folder.path(),
                                QStringLiteral("--headless"),
                                QStringLiteral("--norestore"),
                                QStringLiteral("--convert-to"),
                                QStringLiteral("csv:Text - txt - csv (StarCalc):9,34,76"),
                                workbook,
                                QStringLiteral("--outdir"),
                                folder.path()};
    constexpr int kProfileMade = 81;
    for (int start = 0; start < 2; ++start) {
        QProcess calc;
        calc.start(QStringLiteral("/usr/lib/libreoffice/program/soffice.bin"), arguments);
        if (!calc.waitForFinished(120000)) {
            calc.kill();
            calc.waitForFinished(5000);
            ADD_FAILURE() << "Calc did not end";
            return {};
        }
        if (calc.exitCode() == kProfileMade) continue;
        EXPECT_EQ(calc.exitCode(), 0) << calc.readAllStandardError().toStdString();
        break;
    }
    QFile text(folder.filePath(QFileInfo(workbook).completeBaseName() + QStringLiteral(".csv")));
    EXPECT_TRUE(text.open(QIODevice::ReadOnly)) << "Calc wrote no text";
    return QString::fromUtf8(text.readAll());
}

} // namespace qrt::test
