// bench_batch: qrtexport-batch as a whole process, as a script or a cron job runs it: one order of 1,000,000
// measurement records (the columns of bench_fetch) exported to one file and per component, each run
// spawned and timed by the kernel's accounting of the child (user + system CPU time of all its threads, and
// its peak resident memory), start-up, settings, connection and all. The floor is measured in the same run:
// a bare OO-API loop (openCursor + fetchNext into one buffer) over the same rows in this process.
// Targets (medians of the rounds, CPU and wall time against the floor's): one file <= 1.6 x CPU and
// <= 1.4 x wall; per component <= 2.0 x CPU and <= 1.8 x wall; peak memory of the walk to one file
// under 64 MB whatever the order's size (printed for 1,000,000 and 3,000,000 records, and per component for
// information).
//
// Usage: bench_batch [database [rounds]]   a database file to keep between runs (made when missing; else a
// temporary one), and the rounds (default 5). Exit code 1 when a target is missed or a file is wrong.
#include "BenchSupport.h"
#include "export_core/Statements.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <vector>

using namespace qrt;

namespace {

constexpr int kRows = 1000000;    // order 7, test number V7
constexpr int kBigRows = 3000000; // order 8, test number V8
constexpr double kChildTimeout = 900;

void MakeDatabase(const QString& path) {
    TFDConnection::CreateDatabase(path, "SYSDBA", {});
    TFDConnection conn;
    bench::OpenAsSysdba(conn, path);
    conn.ExecSQL("create table auftraege (AUFTRAGKEY integer not null primary key, VERSUCHSNR varchar(20))");
    conn.ExecSQL("insert into auftraege values (7, 'V7')");
    conn.ExecSQL("insert into auftraege values (8, 'V8')");
    bench::CreateMeasurementTable(conn, kRows);
    bench::InsertMeasurements(conn, 8, kBigRows, kRows);
    // The indexes of the demo database: the order's records by time, and by component.
    conn.ExecSQL("create index IX_MESSDATEN_AUFTRAG on Messdaten (AUFTRAGKEY, Zeitpunkt)");
    conn.ExecSQL("create index IX_MESSDATEN_BAUTEIL on Messdaten (AUFTRAGKEY, BAUTEILNR)");
}

// qrtexport-batch in the working folder, without a session bus (no credential store is touched: the embedded
// engine needs no password). Raises when it does not end with exit code 0.
bench::ChildResult Batch(const QString& work, const QStringList& arguments, int expectedExit = 0) {
    const QString log = work + QStringLiteral("/batch.log");
    const bench::ChildResult run = bench::RunChild(
        QStringLiteral(QRTEXPORT_BATCH_PATH), arguments, work,
        {QStringLiteral("DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent")}, log, kChildTimeout);
    if (run.exitCode != expectedExit) {
        QFile file(log);
        file.open(QIODevice::ReadOnly);
        throw std::runtime_error(QStringLiteral("qrtexport-batch %1 ended with %2: %3")
                                     .arg(arguments.join(u' '))
                                     .arg(run.exitCode)
                                     .arg(QString::fromLocal8Bit(file.readAll()))
                                     .toStdString());
    }
    return run;
}

// Records in component files: the files' lines less one header each.
int64_t ComponentRecords(const QString& folder, int& files) {
    const QStringList names = QDir(folder).entryList({QStringLiteral("*.csv")}, QDir::Files);
    files = int(names.size());
    int64_t records = 0;
    for (const QString& name : names)
        records += bench::CountLines(folder + u'/' + name) - 1;
    return records;
}

int64_t ExpectedComponentRecords(int firstId, int rows) {
    int64_t records = 0;
    for (int i = firstId; i < firstId + rows; ++i)
        records += InComponentSet(i % 30) ? 1 : 0;
    return records;
}

void PrintRun(const char* label, const bench::Figures& cpu, const bench::Figures& wall,
              const bench::Figures& peak) {
    std::printf("%-26s: CPU median %.3f s (min %.3f, max %.3f), wall median %.3f s, peak %.1f MB\n", label,
                cpu.Median(), cpu.Min(), cpu.Max(), wall.Median(), peak.Max());
}

void PrintRatio(const char* label, const bench::Figures& ratios, double target) {
    // The spread of the rounds beside the median: the machine's noise is read off here.
    std::printf("%-26s: %.3f median of the rounds (min %.3f, max %.3f) (target <= %.2f)\n", label,
                ratios.Median(), ratios.Min(), ratios.Max(), target);
}

} // namespace

int main(int argc, char** argv) {
    try {
        QTemporaryDir dir;
        const QString path = argc > 1 ? QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath()
                                      : dir.filePath(QStringLiteral("bench.fdb"));
        const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
        if (!QFileInfo::exists(path)) {
            std::printf("generating %d + %d records...\n", kRows, kBigRows);
            std::fflush(stdout);
            MakeDatabase(path);
        }

        // The batch command's working folder: its settings name the database.
        const QString work = dir.filePath(QStringLiteral("work"));
        QDir().mkpath(work + QStringLiteral("/Config"));
        {
            QFile ini(work + QStringLiteral("/Config/MORVANEK.INI"));
            if (!ini.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write the settings file");
            ini.write("[Path]\r\nDB_QRTAK=" + path.toUtf8() + "\r\n");
        }
        const QString single = work + QStringLiteral("/single/Daten.csv");
        const QString components = work + QStringLiteral("/components");
        const QStringList singleArgs{QStringLiteral("V7"), QStringLiteral("-q"), QStringLiteral("-o"),
                                     single};
        const QStringList perArgs{QStringLiteral("V7"), QStringLiteral("-q"), QStringLiteral("-p"),
                                  QStringLiteral("-o"), components + QStringLiteral("/Teil.csv")};

        // Warms the page cache and the program's files.
        int64_t floorRows = bench::BareFetch(path, bench::kOrderFloorStatement).rows;
        Batch(work, singleArgs);

        bench::Figures floorCpu, floorWall, singleCpu, singleWall, singlePeak, perCpu, perWall, perPeak,
            startCpu, startPeak, singleRatio, perRatio, singleWallRatio, perWallRatio;
        for (int round = 0; round < rounds; ++round) {
            const bench::BareFetchResult floor = bench::BareFetch(path, bench::kOrderFloorStatement);
            floorRows = floor.rows;
            floorCpu.values.push_back(floor.cpuSeconds);
            floorWall.values.push_back(floor.wallSeconds);
            const bench::ChildResult one = Batch(work, singleArgs);
            singleCpu.values.push_back(one.CpuSeconds());
            singleWall.values.push_back(one.wallSeconds);
            singlePeak.values.push_back(one.peakMegabytes);
            singleRatio.values.push_back(one.CpuSeconds() / floor.cpuSeconds);
            singleWallRatio.values.push_back(one.wallSeconds / floor.wallSeconds);
            const bench::ChildResult per = Batch(work, perArgs);
            perCpu.values.push_back(per.CpuSeconds());
            perWall.values.push_back(per.wallSeconds);
            perPeak.values.push_back(per.peakMegabytes);
            perRatio.values.push_back(per.CpuSeconds() / floor.cpuSeconds);
            perWallRatio.values.push_back(per.wallSeconds / floor.wallSeconds);
            // Start-up, settings, connection and the orders' list, for information: an unknown order key
            // ends the command right after them.
            const bench::ChildResult start =
                Batch(work, {QStringLiteral("-q"), QStringLiteral("-k"), QStringLiteral("999")}, 2);
            startCpu.values.push_back(start.CpuSeconds());
            startPeak.values.push_back(start.peakMegabytes);
        }
        const int64_t singleLines = bench::CountLines(single);
        int componentFiles = 0;
        const int64_t componentRecords = ComponentRecords(components, componentFiles);

        // The same commands on an order three times the size: the memory must not grow with it.
        const bench::ChildResult bigSingle =
            Batch(work, {QStringLiteral("V8"), QStringLiteral("-q"), QStringLiteral("-o"), single});
        const int64_t bigSingleLines = bench::CountLines(single);
        QDir(components).removeRecursively();
        const bench::ChildResult bigPer =
            Batch(work, {QStringLiteral("V8"), QStringLiteral("-q"), QStringLiteral("-p"),
                         QStringLiteral("-o"), components + QStringLiteral("/Teil.csv")});
        int bigComponentFiles = 0;
        const int64_t bigComponentRecords = ComponentRecords(components, bigComponentFiles);

        if (floorRows != kRows || singleLines != kRows + 1 || componentFiles != 27 ||
            componentRecords != ExpectedComponentRecords(0, kRows) || bigSingleLines != kBigRows + 1 ||
            bigComponentFiles != 27 || bigComponentRecords != ExpectedComponentRecords(kRows, kBigRows)) {
            std::printf(
                "row counts differ: floor %lld, one file %lld lines, per component %d files with %lld "
                "records; 3M: one file %lld lines, per component %d files with %lld records\n",
                (long long)floorRows, (long long)singleLines, componentFiles, (long long)componentRecords,
                (long long)bigSingleLines, bigComponentFiles, (long long)bigComponentRecords);
            return 1;
        }

        std::printf("rounds                    : %d, each: floor, one file, per component, start-up\n",
                    rounds);
        std::printf(
            "bare OO-API fetch floor   : CPU median %.3f s (min %.3f, max %.3f), wall median %.3f s\n",
            floorCpu.Median(), floorCpu.Min(), floorCpu.Max(), floorWall.Median());
        PrintRun("batch, one file", singleCpu, singleWall, singlePeak);
        PrintRun("batch, per component", perCpu, perWall, perPeak);
        std::printf("batch, start-up only      : CPU median %.3f s (min %.3f, max %.3f), peak %.1f MB "
                    "(information: an unknown key ends it after connecting and reading the orders)\n",
                    startCpu.Median(), startCpu.Min(), startCpu.Max(), startPeak.Max());
        PrintRatio("ratio one file", singleRatio, 1.6);
        PrintRatio("wall ratio one file", singleWallRatio, 1.4);
        PrintRatio("ratio per component", perRatio, 2.0);
        PrintRatio("wall ratio per component", perWallRatio, 1.8);
        const double singleMedianRatio = singleCpu.Median() / floorCpu.Median();
        const double perMedianRatio = perCpu.Median() / floorCpu.Median();
        std::printf("ratio of the medians      : one file %.3f, per component %.3f\n", singleMedianRatio,
                    perMedianRatio);
        std::printf("peak memory, one file     : %.1f MB at 1M records, %.1f MB at 3M records (CPU %.3f s) "
                    "(target < 64)\n",
                    singlePeak.Max(), bigSingle.peakMegabytes, bigSingle.CpuSeconds());
        std::printf("peak memory, per component: %.1f MB at 1M records, %.1f MB at 3M records (CPU %.3f s) "
                    "(information: the engine sorts the order's records, in its temporary cache first)\n",
                    perPeak.Max(), bigPer.peakMegabytes, bigPer.CpuSeconds());
        const double peak = std::max(singlePeak.Max(), bigSingle.peakMegabytes);
        const bool met = singleRatio.Median() <= 1.6 && singleWallRatio.Median() <= 1.4 &&
                         perRatio.Median() <= 2.0 && perWallRatio.Median() <= 1.8 && peak < 64;
        return met ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_batch: %s\n", e.what());
        return 1;
    }
}
