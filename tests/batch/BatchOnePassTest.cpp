// The real qrtexport-batch writing an order's files per component in one pass, stopped or failing in the
// middle: the files completed before stay whole, the file being written is discarded (its previous file
// stays), the command says which files of the order it wrote and that the others in the folder are not from
// this export, and the JSON summary lists exactly the files written.
#include "BatchSuite.h"
#include "support/MeasurementDb.h"
#include "support/ProgramProcess.h"
#include "support/TestFiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <csignal>

using namespace qrt::test;

namespace {

constexpr int kBigComponent = 300000;

// Order 1 ONE: components 5 (30 records), 6 (20) and 7 (kBigComponent), each component's records in time
// between the others'.
QStringList OnePassDatabase() {
    QStringList sql = StandardSchema();
    sql << QStringLiteral("insert into auftraege values (1, 'ONE', 'a')") << InsertRecords(1, 5, 30)
        << InsertRecords(1, 6, 20, 5) << InsertRecords(1, 7, kBigComponent, 10);
    return sql;
}

class BatchOnePassTest : public TBatchSuite<BatchOnePassTest> {
public:
    static constexpr const char* kDatabaseName = "one-pass.fdb";
    static QStringList DatabaseStatements() { return OnePassDatabase(); }

protected:
    QString folder = work + "/out";
    const QByteArray earlier = "component 7 of an earlier export";

    void SetUp() override {
        WriteSettings();
        Put(folder + "/Teil_07.csv", earlier);
    }

    QProcess& Start() {
        return programs.Launch(QRTEXPORT_BATCH_PATH, work,
                               {"ONE", "-p", "-o", folder + "/Teil.csv", "--json"});
    }

    // What a stopped or failed export leaves: Teil_05.csv whole, Teil_07.csv as before, nothing else but
    // what `others` names; the message names Teil_05.csv as the only file written.
    void ExpectOnlyTheFirstFile(const QByteArray& out, const QByteArray& err,
                                const QStringList& others = {}) {
        EXPECT_EQ(Get(folder + "/Teil_05.csv").count("\r\n"), 1 + 30);
        EXPECT_EQ(Get(folder + "/Teil_07.csv"), earlier);
        QStringList expected = QStringList{"Teil_05.csv", "Teil_07.csv"} + others;
        expected.sort();
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
                  expected);
        EXPECT_TRUE(QString::fromUtf8(err).contains(
            QStringLiteral(
                "Der Export von Auftrag ONE ist unvollständig: geschrieben wurden nur Teil_05.csv. "
                "Andere Dateien dieses Auftrags in %1 stammen nicht aus diesem Export.")
                .arg(folder)))
            << err.toStdString();
        const QJsonArray files = QJsonDocument::fromJson(out).array();
        ASSERT_EQ(files.size(), 1) << out.toStdString();
        EXPECT_EQ(files[0].toObject()["path"].toString(), folder + "/Teil_05.csv");
        EXPECT_EQ(files[0].toObject()["records"].toInt(), 30);
    }
};

} // namespace

TEST_F(BatchOnePassTest, AFailureKeepsTheFilesBeforeItAndSaysWhichTheyAre) {
    // Component 6's file cannot be made: a folder has its name.
    ASSERT_TRUE(QDir().mkpath(folder + "/Teil_06.csv"));
    QProcess& process = Start();
    ASSERT_TRUE(process.waitForFinished(120000));
    const QByteArray err = process.readAllStandardError();
    EXPECT_EQ(process.exitCode(), 1) << err.toStdString();
    EXPECT_TRUE(err.contains("Teil_06.csv")) << err.toStdString();
    ExpectOnlyTheFirstFile(process.readAllStandardOutput(), err, {"Teil_06.csv"});
}

TEST_F(BatchOnePassTest, AStopKeepsTheFilesBeforeItAndSaysWhichTheyAre) {
    QProcess& process = Start();
    // Component 7's file is being written (the first two are small): its temporary file is open.
    ASSERT_TRUE(WaitFor([&] {
        return (QFileInfo::exists(folder + "/Teil_06.csv") && WritesInto(process, folder)) ||
               process.state() == QProcess::NotRunning;
    }));
    ASSERT_EQ(process.state(), QProcess::Running) << "the export ended before the signal";
    // Teil_06.csv is complete; the stop comes while component 7's records are written.
    ASSERT_EQ(::kill(static_cast<pid_t>(process.processId()), SIGINT), 0);
    ASSERT_TRUE(process.waitForFinished(10000));
    const QByteArray err = process.readAllStandardError();
    EXPECT_EQ(process.exitCode(), 130) << err.toStdString();
    EXPECT_TRUE(err.contains("Abgebrochen: die angefangene Datei wurde verworfen.")) << err.toStdString();
    EXPECT_EQ(Get(folder + "/Teil_06.csv").count("\r\n"), 1 + 20);
    const QByteArray out = process.readAllStandardOutput();
    EXPECT_TRUE(QString::fromUtf8(err).contains(QStringLiteral(
        "Der Export von Auftrag ONE ist unvollständig: geschrieben wurden nur Teil_05.csv, Teil_06.csv.")))
        << err.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(out).array().size(), 2) << out.toStdString();
    EXPECT_EQ(Get(folder + "/Teil_07.csv"), earlier);
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
              QStringList({"Teil_05.csv", "Teil_06.csv", "Teil_07.csv"}));
}
