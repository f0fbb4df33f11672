// bench_writers: the xlsx and CSV UTF-8 writers on one order of measurement records read from an embedded
// Firebird database (the columns of bench_fetch), each export run as a process of its own (this program
// started again with --child) and measured by the kernel's accounting of it: CPU time of all its threads
// (the workbook's packing thread included) and peak resident memory, connection and query included. The
// floor is measured in each round: a bare OO-API loop (openCursor + fetchNext into one buffer) over the
// same rows in this process.
// Targets: 1,000,000 records to one file: xlsx <= 11 x the floor's CPU, CSV UTF-8 <= 1.8 x; peak memory of
// each < 64 MB at 1,000,000 and at 3,000,000 records (three sheets in the workbook).
//
// Usage: bench_writers [database [rounds]]   a database file to keep between runs (made when missing; else a
// temporary one); rounds of the 1M-record figures (default 3), whose medians are held to the targets. Exit
// code 1 when a target is missed or a file is wrong.
//        bench_writers --instructions [database]   both writers on 200,000 records, counted by cachegrind
#include "BenchInstructions.h"
#include "BenchSupport.h"
#include "export_core/ExportFormat.h"
#include "grid_export/DBGridTypedExport.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

using namespace qrt;

namespace {

constexpr int kRows = 1000000;    // order 7
constexpr int kBigRows = 3000000; // order 8
constexpr double kChildTimeout = 1800;

// Order 7 with `rows` records and order 8 with `bigRows` (none: no order 8).
void MakeDatabase(const QString& path, int rows, int bigRows) {
    TFDConnection::CreateDatabase(path, "SYSDBA", {});
    TFDConnection conn;
    bench::OpenAsSysdba(conn, path);
    bench::CreateMeasurementTable(conn, rows);
    if (bigRows > 0) bench::InsertMeasurements(conn, 8, bigRows, rows);
    conn.ExecSQL("create index IX_MESSDATEN_AUFTRAG on Messdaten (AUFTRAGKEY, Zeitpunkt)");
}

// The child: one order through one writer into one file. Prints the records and sheets written.
int Child(const QString& format, const QString& database, int order, const QString& file) {
    TFDConnection conn;
    bench::OpenAsSysdba(conn, database);
    TFDQuery q(&conn);
    q.SQL = QStringList{
        QStringLiteral("select * from Messdaten where AUFTRAGKEY = %1 order by Zeitpunkt").arg(order)};
    q.Unidirectional = true;
    TDataSource source(&q);
    TDBGrid grid;
    grid.SetDataSource(&source);
    const TExportFormat* row = FormatByName(format);
    if (!row || !row->makeWriter) throw std::runtime_error("no writer of its own: " + format.toStdString());
    const std::unique_ptr<TCustomDBGridTypedExport> writer = row->makeWriter();
    TCustomDBGridTypedExport& exporter = *writer;
    exporter.Grid = &grid;
    exporter.Silent = false;
    exporter.FileName = file;
    // As the settings give them: units and decimal places of the measurement columns.
    exporter.ColumnStyles.assign(15, TColumnStyle{});
    for (int k = 4; k < 12; ++k)
        exporter.ColumnStyles[static_cast<size_t>(k)] = {QStringLiteral("mV"), 3};
    exporter.ColumnStyles[12] = {QStringLiteral("°C"), 1};
    uint32_t shown = 0; // like the window: act on every 1000th report
    exporter.OnProgress = [&](TCustomDBGridExport&, uint32_t, uint32_t, uint32_t position, const QString&,
                              bool&) {
        if (position % 1000 == 0) shown = position;
    };
    q.Open();
    if (!exporter.ExportGrid()) throw std::runtime_error(exporter.LastExceptionMessage().toStdString());
    std::printf("%u %d\n", exporter.RecordsWritten(), std::max(exporter.PartCount(), 1));
    return shown > 0 ? 0 : 1;
}

struct Run {
    bench::ChildResult result;
    uint32_t records = 0;
    int sheets = 0;
};

Run Export(const QString& self, const QString& work, const QString& database, const QString& format,
           int order, const QString& file) {
    const QString log = work + QStringLiteral("/child.log");
    Run run;
    run.result =
        bench::RunChild(self, {QStringLiteral("--child"), format, database, QString::number(order), file},
                        work, {}, log, kChildTimeout);
    QFile out(log);
    out.open(QIODevice::ReadOnly);
    const QByteArray text = out.readAll();
    if (run.result.exitCode != 0)
        throw std::runtime_error(QStringLiteral("the %1 export ended with %2: %3")
                                     .arg(format)
                                     .arg(run.result.exitCode)
                                     .arg(QString::fromLocal8Bit(text))
                                     .toStdString());
    std::sscanf(text.constData(), "%u %d", &run.records, &run.sheets);
    return run;
}

// Both writers on an order of 200,000 records, each child counted by cachegrind as a whole process
// (connection and query included, as the timed children are), against the fetch floor counted the same way.
int CountedMain(const QString& folder, const QString& path) {
    if (!QFileInfo::exists(path)) {
        std::printf("generating %d records...\n", bench::kInstructionRows);
        std::fflush(stdout);
        MakeDatabase(path, bench::kInstructionRows, 0);
    }
    const QString self = bench::SelfPath();
    const bench::CountedFloor floor =
        bench::CountFloor(self, folder, path, QString::fromLatin1(bench::kOrderFloorStatement));
    const auto count = [&](const QString& format, const QString& file) {
        return bench::CountInstructions(
            self, {QStringLiteral("--child"), format, path, QStringLiteral("7"), folder + u'/' + file},
            folder);
    };
    const bench::Count xlsx = count(QStringLiteral("xlsx"), QStringLiteral("Daten.xlsx"));
    const bench::Count csv = count(QStringLiteral("csv-utf8"), QStringLiteral("Daten.csv"));
    bench::PrintFloor(floor);
    bench::PrintCount("xlsx, one file", double(xlsx.instructions), xlsx, floor.Instructions(),
                      "(timed target <= 11; at 9344fc2: 6.50)");
    bench::PrintCount("csv-utf8, one file", double(csv.instructions), csv, floor.Instructions(),
                      "(timed target <= 1.8; at 9344fc2: 1.386)");
    const bool right = floor.rows == bench::kInstructionRows &&
                       xlsx.output.section(u' ', 0, 0).toInt() == bench::kInstructionRows &&
                       csv.output.section(u' ', 0, 0).toInt() == bench::kInstructionRows;
    if (!right) std::printf("counts differ\n");
    return right ? 0 : 1;
}

} // namespace

// --instructions [database]: the instructions mode (CountedMain).
int main(int argc, char** argv) {
    if (const int floor = bench::RunFloorPart(argc, argv); floor >= 0) return floor;
    try {
        if (argc == 6 && QByteArray(argv[1]) == "--child")
            return Child(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), std::atoi(argv[4]),
                         QString::fromLocal8Bit(argv[5]));
        QTemporaryDir dir;
        if (bench::InstructionsMode(argc, argv))
            return CountedMain(dir.path(), bench::InstructionsDatabase(argc, argv, dir.path()));
        const QString path = argc > 1 ? QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath()
                                      : dir.filePath(QStringLiteral("bench.fdb"));
        const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
        if (!QFileInfo::exists(path)) {
            std::printf("generating %d + %d records...\n", kRows, kBigRows);
            std::fflush(stdout);
            MakeDatabase(path, kRows, kBigRows);
        }
        const QString self = bench::SelfPath();
        const QString work = dir.path();
        const QString xlsxFile = work + QStringLiteral("/Daten.xlsx");
        const QString csvFile = work + QStringLiteral("/Daten.csv");

        bench::BareFetch(path, bench::kOrderFloorStatement); // warms the page cache
        // Each round: the floor, then both writers on the same order; the ratios of a round share its floor.
        bench::Figures xlsxRatios, csvRatios, floors;
        Run xlsx, csv;
        int64_t floorRows = 0;
        for (int round = 0; round < rounds; ++round) {
            const bench::BareFetchResult floor = bench::BareFetch(path, bench::kOrderFloorStatement);
            floorRows = floor.rows;
            floors.values.push_back(floor.cpuSeconds);
            xlsx = Export(self, work, path, QStringLiteral("xlsx"), 7, xlsxFile);
            csv = Export(self, work, path, QStringLiteral("csv-utf8"), 7, csvFile);
            xlsxRatios.values.push_back(xlsx.result.CpuSeconds() / floor.cpuSeconds);
            csvRatios.values.push_back(csv.result.CpuSeconds() / floor.cpuSeconds);
        }
        const int64_t xlsxBytes = QFileInfo(xlsxFile).size();
        const int64_t csvLines = bench::CountLines(csvFile);
        const Run bigXlsx = Export(self, work, path, QStringLiteral("xlsx"), 8, xlsxFile);
        const Run bigCsv = Export(self, work, path, QStringLiteral("csv-utf8"), 8, csvFile);

        const bool counts = floorRows == kRows && xlsx.records == kRows && xlsx.sheets == 1 &&
                            csvLines == kRows + 1 && bigXlsx.records == kBigRows && bigXlsx.sheets == 3 &&
                            bigCsv.records == kBigRows;
        if (!counts) {
            std::printf(
                "counts differ: floor %lld, xlsx %u records in %d sheets, csv %lld lines; 3M: xlsx %u "
                "records in %d sheets, csv %u records\n",
                (long long)floorRows, xlsx.records, xlsx.sheets, (long long)csvLines, bigXlsx.records,
                bigXlsx.sheets, bigCsv.records);
            return 1;
        }
        std::printf("rounds                  : %d, each: floor, xlsx, csv-utf8 (1M records)\n", rounds);
        std::printf("bare OO-API fetch floor : CPU median %.3f s (min %.3f, max %.3f), %d records\n",
                    floors.Median(), floors.Min(), floors.Max(), kRows);
        std::printf("xlsx, one file          : CPU %.3f s, wall %.3f s, %lld bytes, last round\n",
                    xlsx.result.CpuSeconds(), xlsx.result.wallSeconds, (long long)xlsxBytes);
        std::printf("csv-utf8, one file      : CPU %.3f s, wall %.3f s, last round\n",
                    csv.result.CpuSeconds(), csv.result.wallSeconds);
        std::printf(
            "ratio xlsx/floor        : %.2f median of the rounds (min %.2f, max %.2f) (target <= 11)\n",
            xlsxRatios.Median(), xlsxRatios.Min(), xlsxRatios.Max());
        std::printf(
            "ratio csv-utf8/floor    : %.2f median of the rounds (min %.2f, max %.2f) (target <= 1.8)\n",
            csvRatios.Median(), csvRatios.Min(), csvRatios.Max());
        std::printf(
            "peak memory xlsx        : %.1f MB at 1M records, %.1f MB at 3M records in 3 sheets (target "
            "< 64)\n",
            xlsx.result.peakMegabytes, bigXlsx.result.peakMegabytes);
        std::printf("peak memory csv-utf8    : %.1f MB at 1M records, %.1f MB at 3M records (target < 64)\n",
                    csv.result.peakMegabytes, bigCsv.result.peakMegabytes);
        const double peak = std::max({xlsx.result.peakMegabytes, bigXlsx.result.peakMegabytes,
                                      csv.result.peakMegabytes, bigCsv.result.peakMegabytes});
        const bool ok = xlsxRatios.Median() <= 11 && csvRatios.Median() <= 1.8 && peak < 64;
        std::printf("%s\n", ok ? "targets met" : "TARGETS MISSED");
        return ok ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_writers: %s\n", e.what());
        return 1;
    }
}
