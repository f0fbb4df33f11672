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
// Both modes also run the export per component with an index on (AUFTRAGKEY, BAUTEILNR, Zeitpunkt) active
// and print the engine's plan of the one pass with and without it.
//        bench_batch --instructions [database]   the same commands on 200,000 records, counted by cachegrind
#include "BenchInstructions.h"
#include "BenchSupport.h"
#include "export_core/SelectionStatements.h"
#include "export_core/Statements.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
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

// Order 7 with `rows` records and order 8 with `bigRows` (none: no order 8).
void MakeDatabase(const QString& path, int rows, int bigRows) {
    TFDConnection::CreateDatabase(path, "SYSDBA", {});
    TFDConnection conn;
    bench::OpenAsSysdba(conn, path);
    conn.ExecSQL("create table auftraege (AUFTRAGKEY integer not null primary key, VERSUCHSNR varchar(20))");
    conn.ExecSQL("insert into auftraege values (7, 'V7')");
    bench::CreateMeasurementTable(conn, rows);
    if (bigRows > 0) {
        conn.ExecSQL("insert into auftraege values (8, 'V8')");
        bench::InsertMeasurements(conn, 8, bigRows, rows);
    }
    // The indexes of the demo database: the order's records by time, and by component.
    conn.ExecSQL("create index IX_MESSDATEN_AUFTRAG on Messdaten (AUFTRAGKEY, Zeitpunkt)");
    conn.ExecSQL("create index IX_MESSDATEN_BAUTEIL on Messdaten (AUFTRAGKEY, BAUTEILNR)");
}

// The index under trial for the export per component: the one pass reads an order's records by component and
// time, which this index holds in that order. Made when missing; inactive, the engine neither uses nor keeps
// it, as if it were not there.
void SetComponentTimeIndex(const QString& path, bool active) {
    TFDConnection conn;
    bench::OpenAsSysdba(conn, path);
    conn.ExecSQL(
        "execute block as begin if (not exists(select 1 from rdb$indices where rdb$index_name = "
        "'IX_MESSDATEN_BAUTEIL_ZEIT')) then execute statement 'create index IX_MESSDATEN_BAUTEIL_ZEIT on "
        "Messdaten (AUFTRAGKEY, BAUTEILNR, Zeitpunkt)'; end");
    conn.ExecSQL(active ? "alter index IX_MESSDATEN_BAUTEIL_ZEIT active"
                        : "alter index IX_MESSDATEN_BAUTEIL_ZEIT inactive");
}

// The engine's plan of the one pass per component over order 7.
std::string OnePassPlan(const QString& path) {
    return bench::Plan(path, OnePassStatement(TOrderKey{7}).toUtf8().constData());
}

// qrtexport-batch in the working folder, without a session bus (no credential store is touched: the embedded
// engine needs no password). Raises when it does not end with exit code 0.
bench::ChildResult Batch(const QString& work, const QStringList& arguments, int expectedExit = 0) {
    const QString log = work + QStringLiteral("/batch.log");
    const bench::ChildResult run = bench::RunChild(QStringLiteral(QRTEXPORT_BATCH_PATH), arguments, work,
                                                   bench::kNoSessionBus, log, kChildTimeout);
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

// Order 7 to work/single/Daten.csv, and per component to work/components/Teil_*.csv.
QStringList SingleFileArguments(const QString& work) {
    return {QStringLiteral("V7"), QStringLiteral("-q"), QStringLiteral("-o"),
            work + QStringLiteral("/single/Daten.csv")};
}
QStringList PerComponentArguments(const QString& work) {
    return {QStringLiteral("V7"), QStringLiteral("-q"), QStringLiteral("-p"), QStringLiteral("-o"),
            work + QStringLiteral("/components/Teil.csv")};
}

// The first tenth of order 7's time (its records lie a millisecond apart from its first one): "+hh:mm:ss".
QString TenthOfTheOrder(int rows) {
    const int seconds = rows / 10 / 1000;
    return QStringLiteral("+%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QChar(u'0'))
        .arg(seconds / 60 % 60, 2, 10, QChar(u'0'))
        .arg(seconds % 60, 2, 10, QChar(u'0'));
}
QStringList TenthArguments(const QStringList& arguments, int rows) {
    return arguments + QStringList{QStringLiteral("--to"), TenthOfTheOrder(rows)};
}
QStringList TwoColumnArguments(const QStringList& arguments) {
    return arguments + QStringList{QStringLiteral("--columns"), QStringLiteral("Zeitpunkt,MESSWERT1")};
}

// The engine's plan of the single file's statement with a time range: it reads the order by its time index.
// And the one pass per component with the same range.
std::string TimeRangePlan(const QString& path) {
    return bench::Plan(path, "select * from Messdaten where Auftragkey = 7 and Zeitpunkt < "
                             "timestamp '2024-01-01 00:00:20' order by zeitpunkt");
}
// The one pass as a selection of a time range makes it, its named parameters as the engine's "?".
std::string OnePassTimeRangePlan(const QString& path) {
    TExportSelection selection;
    selection.to = ParseSelectionTime(QStringLiteral("2024-01-01T00:00:20"), QStringLiteral("Bis"));
    const TSelectionSql sql = MakeSelectionSql(selection, {}, TSelectionUse::PerComponent);
    const QString statement = SelectedStatement(OnePassStatement(TOrderKey{7}), sql)
                                  .replace(QRegularExpression(QStringLiteral(":\\w+")), QStringLiteral("?"));
    return bench::Plan(path, statement.toUtf8().constData());
}

void PrintPlans(const QString& path) {
    SetComponentTimeIndex(path, false);
    std::printf("plan per component, today     : %s\n", OnePassPlan(path).c_str());
    SetComponentTimeIndex(path, true);
    std::printf("plan per component, with index: %s\n", OnePassPlan(path).c_str());
    SetComponentTimeIndex(path, false);
}

// The same commands on an order of 200,000 records, each counted by cachegrind. qrtexport-batch itself is
// the counted process: valgrind runs it under the pid started here.
int CountedMain(const QString& folder, const QString& path) {
    if (!QFileInfo::exists(path)) {
        std::printf("generating %d records...\n", bench::kInstructionRows);
        std::fflush(stdout);
        MakeDatabase(path, bench::kInstructionRows, 0);
    }
    const QString work = folder + QStringLiteral("/work");
    bench::WriteBatchSettings(work, path);
    const QString program = QStringLiteral(QRTEXPORT_BATCH_PATH);
    const auto count = [&](const QStringList& arguments, int expectedExit = 0) {
        return bench::CountInstructions(program, arguments, work, bench::kNoSessionBus, expectedExit);
    };
    SetComponentTimeIndex(path, false);
    const bench::CountedFloor floor =
        bench::CountFloor(bench::SelfPath(), folder, path, QString::fromLatin1(bench::kOrderFloorStatement));
    const bench::Count single = count(SingleFileArguments(work));
    const int64_t singleLines = bench::CountLines(work + QStringLiteral("/single/Daten.csv"));
    const bench::Count per = count(PerComponentArguments(work));
    int files = 0;
    const int64_t records = ComponentRecords(work + QStringLiteral("/components"), files);
    const bench::ChildResult perNative = Batch(work, PerComponentArguments(work));
    SetComponentTimeIndex(path, true);
    const bench::Count indexed = count(PerComponentArguments(work));
    int indexedFiles = 0;
    const int64_t indexedRecords = ComponentRecords(work + QStringLiteral("/components"), indexedFiles);
    const bench::ChildResult indexedNative = Batch(work, PerComponentArguments(work));
    SetComponentTimeIndex(path, false);
    const bench::Count start = count({QStringLiteral("-q"), QStringLiteral("-k"), QStringLiteral("999")}, 2);
    const bench::Count tenth = count(TenthArguments(SingleFileArguments(work), bench::kInstructionRows));
    const int64_t tenthLines = bench::CountLines(work + QStringLiteral("/single/Daten.csv"));
    const bench::Count tenthPer = count(TenthArguments(PerComponentArguments(work), bench::kInstructionRows));
    const bench::Count twoColumns = count(TwoColumnArguments(SingleFileArguments(work)));

    bench::PrintFloor(floor);
    bench::PrintCount("batch, one file", double(single.instructions), single, floor.Instructions(),
                      "(target <= 1.6; at 9344fc2: 1.353)");
    bench::PrintCount("batch, per component", double(per.instructions), per, floor.Instructions(),
                      "(target <= 2.0; at 9344fc2: 1.604)");
    bench::PrintCount("per component, index on time", double(indexed.instructions), indexed,
                      floor.Instructions(), "(the index (AUFTRAGKEY, BAUTEILNR, Zeitpunkt) added)");
    bench::PrintCount("batch, start-up only", double(start.instructions), start, floor.Instructions(),
                      "(information: an unknown key ends it after connecting and reading the orders)");
    const auto ratio = [](const bench::Count& part, const bench::Count& whole) {
        return double(part.instructions) / double(whole.instructions);
    };
    std::printf("selection, tenth of the order : one file %.3f, per component %.3f of the whole order's "
                "export (target <= 0.2)\n",
                ratio(tenth, single), ratio(tenthPer, per));
    std::printf("selection, two columns        : %.3f of the all-column export (target <= 0.7)\n",
                ratio(twoColumns, single));
    std::printf("plan of a time range          : %s\n", TimeRangePlan(path).c_str());
    std::printf("plan of a time range per comp.: %s\n", OnePassTimeRangePlan(path).c_str());
    std::printf(
        "per component, not counted    : today wall %.3f s, system %.3f s, peak %.1f MB; with the index "
        "wall %.3f s, system %.3f s, peak %.1f MB (one run each)\n",
        perNative.wallSeconds, perNative.systemSeconds, perNative.peakMegabytes, indexedNative.wallSeconds,
        indexedNative.systemSeconds, indexedNative.peakMegabytes);
    PrintPlans(path);
    const int64_t expected = ExpectedComponentRecords(0, bench::kInstructionRows);
    const bool right = floor.rows == bench::kInstructionRows && singleLines == bench::kInstructionRows + 1 &&
                       files == 27 && records == expected && indexedFiles == 27 &&
                       indexedRecords == expected && tenthLines == bench::kInstructionRows / 10 + 1;
    if (!right) std::printf("row counts differ\n");
    const bool met =
        ratio(tenth, single) <= 0.2 && ratio(tenthPer, per) <= 0.2 && ratio(twoColumns, single) <= 0.7;
    return right && met ? 0 : 1;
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
    if (const int floor = bench::RunFloorPart(argc, argv); floor >= 0) return floor;
    try {
        QTemporaryDir dir;
        if (bench::InstructionsMode(argc, argv))
            return CountedMain(dir.path(), bench::InstructionsDatabase(argc, argv, dir.path()));
        const QString path = argc > 1 ? QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath()
                                      : dir.filePath(QStringLiteral("bench.fdb"));
        const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
        if (!QFileInfo::exists(path)) {
            std::printf("generating %d + %d records...\n", kRows, kBigRows);
            std::fflush(stdout);
            MakeDatabase(path, kRows, kBigRows);
        }

        const QString work = dir.path() + QStringLiteral("/work");
        bench::WriteBatchSettings(work, path);
        const QString single = work + QStringLiteral("/single/Daten.csv");
        const QString components = work + QStringLiteral("/components");
        const QStringList singleArgs = SingleFileArguments(work);
        const QStringList perArgs = PerComponentArguments(work);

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

        // The index under trial: rounds of the export per component with it active, each against its floor.
        SetComponentTimeIndex(path, true);
        bench::Figures indexedCpu, indexedWall, indexedPeak, indexedRatio, indexedWallRatio;
        for (int round = 0; round < rounds; ++round) {
            const bench::BareFetchResult floor = bench::BareFetch(path, bench::kOrderFloorStatement);
            const bench::ChildResult per = Batch(work, perArgs);
            indexedCpu.values.push_back(per.CpuSeconds());
            indexedWall.values.push_back(per.wallSeconds);
            indexedPeak.values.push_back(per.peakMegabytes);
            indexedRatio.values.push_back(per.CpuSeconds() / floor.cpuSeconds);
            indexedWallRatio.values.push_back(per.wallSeconds / floor.wallSeconds);
        }
        int indexedFiles = 0;
        const int64_t indexedRecords = ComponentRecords(components, indexedFiles);
        const bench::ChildResult bigIndexed =
            Batch(work, {QStringLiteral("V8"), QStringLiteral("-q"), QStringLiteral("-p"),
                         QStringLiteral("-o"), components + QStringLiteral("/Teil.csv")});
        SetComponentTimeIndex(path, false);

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
            bigComponentFiles != 27 || bigComponentRecords != ExpectedComponentRecords(kRows, kBigRows) ||
            indexedFiles != 27 || indexedRecords != componentRecords) {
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
        PrintRun("per component, index", indexedCpu, indexedWall, indexedPeak);
        PrintRatio("ratio per comp., index", indexedRatio, 2.0);
        PrintRatio("wall ratio per comp., index", indexedWallRatio, 1.8);
        std::printf(
            "peak memory, index        : %.1f MB at 1M records, %.1f MB at 3M records (CPU %.3f s, wall "
            "%.3f s) (information: the index (AUFTRAGKEY, BAUTEILNR, Zeitpunkt) active)\n",
            indexedPeak.Max(), bigIndexed.peakMegabytes, bigIndexed.CpuSeconds(), bigIndexed.wallSeconds);
        PrintPlans(path);
        const double peak = std::max(singlePeak.Max(), bigSingle.peakMegabytes);
        const bool met = singleRatio.Median() <= 1.6 && singleWallRatio.Median() <= 1.4 &&
                         perRatio.Median() <= 2.0 && perWallRatio.Median() <= 1.8 && peak < 64;
        return met ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_batch: %s\n", e.what());
        return 1;
    }
}
