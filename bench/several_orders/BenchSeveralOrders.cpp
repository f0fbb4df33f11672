// bench_several_orders: 50 orders of 2,000 measurement records each, exported by the window's "Export" with
// every order selected, against qrtexport-batch --all writing the same files (Export/<test
// number>/Daten.csv). Both sides are timed from the first statement to the last file: the window from the
// click (it is connected and the dialog answers at once), the batch command as a whole process less a run
// that connects, reads the orders and ends (an unknown key). Prints the medians of the rounds and the ratio.
// Target: window <= 1.3 x the batch command (wall).
//
// Usage: bench_several_orders [database [rounds]]   (rounds: default 5)
//        bench_several_orders --instructions         says that the figure is one of wall time only
#include "BenchSupport.h"
#include "WindowBenchFolder.h"
#include "export_window/FoExport.h"
#include "platform/os/Application.h"
#include "platform/os/MessageBox.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/SaveDialog.h"
#include "settings/MyLib_Ini.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstring>

using namespace qrt;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kOrders = 50;
constexpr int kRecordsPerOrder = 2000;
constexpr double kChildTimeout = 300;

QString TestNumber(int order) {
    return QStringLiteral("V%1").arg(order, 2, 10, QLatin1Char('0'));
}

void MakeDatabase(const QString& path) {
    TFDConnection::CreateDatabase(path, "SYSDBA", {});
    TFDConnection conn;
    bench::OpenAsSysdba(conn, path);
    conn.ExecSQL("create table auftraege (AUFTRAGKEY integer not null primary key, VERSUCHSNR varchar(20))");
    bench::CreateMeasurementTable(conn, 0);
    for (int order = 1; order <= kOrders; ++order) {
        conn.ExecSQL(
            QStringLiteral("insert into auftraege values (%1, '%2')").arg(order).arg(TestNumber(order)));
        bench::InsertMeasurements(conn, order, kRecordsPerOrder, (order - 1) * kRecordsPerOrder + 1);
    }
    conn.ExecSQL("create index IX_MESSDATEN_AUFTRAG on Messdaten (AUFTRAGKEY, Zeitpunkt)");
}

double BatchSeconds(const QString& work, const QStringList& arguments, int expectedExit) {
    const bench::ChildResult run =
        bench::RunChild(QStringLiteral(QRTEXPORT_BATCH_PATH), arguments, work, bench::kNoSessionBus,
                        work + QStringLiteral("/batch.log"), kChildTimeout);
    if (run.exitCode != expectedExit)
        throw std::runtime_error("qrtexport-batch " + arguments.join(u' ').toStdString() + " ended with " +
                                 std::to_string(run.exitCode));
    return run.wallSeconds;
}

// The records in every order's file: lines less one header each; -1 when a file is missing.
int64_t ExportedRecords(const QString& work) {
    int64_t records = 0;
    for (int order = 1; order <= kOrders; ++order) {
        const int64_t lines =
            bench::CountLines(work + QStringLiteral("/Export/%1/Daten.csv").arg(TestNumber(order)));
        if (lines < 1) return -1;
        records += lines - 1;
    }
    return records;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--instructions") == 0) {
        std::printf("bench_several_orders compares wall times only (window against batch command)\n");
        return 0;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication app(argc, argv);
    try {
        QTemporaryDir dir;
        const QString path = argc > 1 ? QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath()
                                      : dir.filePath(QStringLiteral("several.fdb"));
        const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
        if (!QFileInfo::exists(path)) {
            std::printf("generating %d orders of %d records...\n", kOrders, kRecordsPerOrder);
            std::fflush(stdout);
            MakeDatabase(path);
        }
        // The working folder and settings both programs start from.
        bench::PrepareWindowFolder(dir.path(), path);
        QStringList boxes;
        bench::CollectBoxes(boxes);
        SetProcessMessagesHook([] { QCoreApplication::processEvents(); });
        const QString firstFile = dir.filePath(QStringLiteral("Export/%1/Daten.csv").arg(TestNumber(1)));
        SetSaveDialogHandler([&](TSaveDialog& d) {
            d.FileName = firstFile;
            return true;
        });

        bench::Figures windowWall, batchWall, ratio;
        int64_t windowRecords = 0, batchRecords = 0;
        for (int round = 0; round < rounds; ++round) {
            QDir(dir.filePath(QStringLiteral("Export"))).removeRecursively();
            double window = 0;
            {
                TFoExport w;
                if (!boxes.isEmpty()) throw std::runtime_error(boxes.first().toStdString());
                TDBGridModel& model = w.GridAuftraege->Model();
                while (model.canFetchMore())
                    model.fetchMore();
                w.GridAuftraege->selectAll();
                const auto started = Clock::now();
                w.BtnExportClick();
                window = std::chrono::duration<double>(Clock::now() - started).count();
                if (!boxes.isEmpty()) throw std::runtime_error(boxes.first().toStdString());
            }
            windowRecords = ExportedRecords(dir.path());
            QDir(dir.filePath(QStringLiteral("Export"))).removeRecursively();
            // The window holds the embedded database no longer: the batch command opens it.
            const double started =
                BatchSeconds(dir.path(), {QStringLiteral("-k"), QStringLiteral("999999")}, 2);
            const double whole = BatchSeconds(dir.path(), {QStringLiteral("--all"), QStringLiteral("-q")}, 0);
            batchRecords = ExportedRecords(dir.path());
            const double batch = std::max(whole - started, 1e-6);
            windowWall.values.push_back(window);
            batchWall.values.push_back(batch);
            ratio.values.push_back(window / batch);
        }
        const int64_t expected = int64_t(kOrders) * kRecordsPerOrder;
        if (windowRecords != expected || batchRecords != expected) {
            std::printf("records differ: window %lld, batch %lld, expected %lld\n", (long long)windowRecords,
                        (long long)batchRecords, (long long)expected);
            return 1;
        }
        std::printf("rounds                  : %d, %d orders of %d records each\n", rounds, kOrders,
                    kRecordsPerOrder);
        std::printf("window, several orders  : %.3f s wall (min %.3f, max %.3f)\n", windowWall.Median(),
                    windowWall.Min(), windowWall.Max());
        std::printf("qrtexport-batch --all   : %.3f s wall (min %.3f, max %.3f), its start-up left out\n",
                    batchWall.Median(), batchWall.Min(), batchWall.Max());
        std::printf("ratio window / batch    : %.2f (min %.2f, max %.2f) (target <= 1.3)\n", ratio.Median(),
                    ratio.Min(), ratio.Max());
        return ratio.Median() <= 1.3 ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_several_orders: %s\n", e.what());
        return 1;
    }
}
