#pragma once
// What most of the batch command's test suites share: a database made once for the whole suite (named by
// TSuite::kDatabaseName, made from TSuite::DatabaseStatements()), and per test a working folder of its own
// whose settings file names it.
#include "support/MeasurementDb.h"
#include "support/ProgramProcess.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>

namespace qrt::test {

template <class TSuite> class TBatchSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Folder() = new QTemporaryDir;
        MakeDatabase(Database(), TSuite::DatabaseStatements());
    }
    static void TearDownTestSuite() {
        delete Folder();
        Folder() = nullptr;
    }
    static QString Database() { return Folder()->filePath(QString::fromLatin1(TSuite::kDatabaseName)); }

    QTemporaryDir root;
    QString work = root.path() + "/work";
    ProgramProcesses programs{root.path()};

    void SetUp() override { WriteSettings(); }
    // The settings file: the suite's database, then `more` (the file's own text).
    void WriteSettings(const QByteArray& more = {}) const {
        Put(work + "/Config/MORVANEK.INI", "[Path]\r\nDB_QRTAK=" + Database().toUtf8() + "\r\n" + more);
    }
    ProgramRun Batch(const QStringList& arguments) {
        return AwaitEnd(programs.Launch(QRTEXPORT_BATCH_PATH, work, arguments));
    }
    // The files below the folder, relative to it, sorted.
    static QStringList Files(const QString& under) {
        QStringList files;
        for (QDirIterator it(under, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();)
            files << QDir(under).relativeFilePath(it.next());
        files.sort();
        return files;
    }

private:
    static QTemporaryDir*& Folder() {
        static QTemporaryDir* folder = nullptr;
        return folder;
    }
};

} // namespace qrt::test
