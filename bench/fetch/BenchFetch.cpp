// bench_fetch: walks a query of 1,000,000 measurement records from First to Eof reading every field, and
// times the floor in the same run: a bare OO-API loop (openCursor + fetchNext into one buffer) over the same
// statement. Prints both rates, their ratio and the row store's memory against rows x message size.
// Targets: ratio <= 1.15; row store <= 1.5 x rows x message size.
// One more line, for information: the export window's work, opening the query and writing all its rows to a
// file through the CSV exporter (record count, progress reports and all), against the same floor.
// bench_fetch --instructions [database]: the same on 200,000 records counted by cachegrind, and beside it the
// bare fetch with a minimal to_chars CSV writer.
#include "BenchInstructions.h"
#include "BenchSupport.h"
#include "export_core/MeasurementExporter.h"
#include "grid_export/DBGridExport.h"
#include "platform/data/firebird/FireDAC.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

using namespace qrt;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kRows = 1000000;
const char* kStatement = "select * from Messdaten where AUFTRAGKEY = 7 order by ID";

void MakeDatabase(const QString& path, int rows) {
    TFDConnection::CreateDatabase(path, "SYSDBA", {});
    TFDConnection conn;
    bench::OpenAsSysdba(conn, path);
    bench::CreateMeasurementTable(conn, rows);
}

// The machine is shared, so the walk is timed in CPU time of this thread (the embedded engine fetches in
// the caller's thread); wall time is printed beside it.
struct Timer {
    Clock::time_point wall = Clock::now();
    double cpu = bench::ThreadCpuSeconds();
    double Cpu() const { return bench::ThreadCpuSeconds() - cpu; }
    double Wall() const { return std::chrono::duration<double>(Clock::now() - wall).count(); }
};
struct Times {
    double cpu = 1e9, wall = 1e9;
    void Keep(const Timer& t) {
        cpu = std::min(cpu, t.Cpu());
        wall = std::min(wall, t.Wall());
    }
};

// The floor: a bare cursor fetching every row into one buffer.
void BareLoop(const QString& path, int64_t& rows, Times& times) {
    const bench::BareFetchResult floor = bench::BareFetch(path, kStatement);
    rows = floor.rows;
    times.cpu = std::min(times.cpu, floor.cpuSeconds);
    times.wall = std::min(times.wall, floor.wallSeconds);
}

// The query: First to Eof, every field's value read.
void QueryWalk(const QString& path, int64_t& rows, int64_t& storeBytes, int& messageSize, Times& times) {
    TFDConnection conn;
    bench::OpenAsSysdba(conn, path);
    TFDQuery q(&conn);
    q.SQL = QStringList{kStatement};
    const Timer timer;
    q.Open();
    std::vector<TField*> fields;
    for (int i = 0; i < q.FieldCount(); ++i)
        fields.push_back(&q.Fields(i));
    rows = 0;
    size_t checksum = 0;
    for (q.First(); !q.Eof(); q.Next()) {
        for (TField* f : fields)
            checksum += f->Value().index();
        ++rows;
    }
    times.Keep(timer);
    storeBytes = q.RowStoreBytes();
    messageSize = q.MessageSize();
    if (checksum == 0) std::printf("(no values)\n");
}

// The export window's work: the query opened, its rows written through the exporter as the window sets it
// up. Answers the lines written.
int64_t ExportWalk(const QString& path, const QString& file, Times& times) {
    TFDConnection conn;
    bench::OpenAsSysdba(conn, path);
    TFDQuery q(&conn);
    q.SQL = QStringList{kStatement};
    TDataSource source(&q);
    TDBGrid grid;
    grid.SetDataSource(&source);
    TDBGridCSVExport exporter;
    SetUpMeasurementExporter(exporter, grid);
    exporter.FileName = file;
    uint32_t shown = 0; // like the window: act on every 1000th report
    exporter.OnProgress = [&](TCustomDBGridExport&, uint32_t, uint32_t, uint32_t position, const QString&,
                              bool&) {
        if (position % 1000 == 0) shown = position;
    };
    const Timer timer;
    q.Open();
    if (!exporter.ExportGrid()) throw EDatabaseError(exporter.LastExceptionMessage());
    times.Keep(timer);

    QFile out(file);
    if (!out.open(QIODevice::ReadOnly)) return 0;
    int64_t lines = 0;
    while (!out.atEnd()) {
        const QByteArray block = out.read(1 << 20);
        lines += block.count('\n');
    }
    out.remove();
    return shown > 0 ? lines : 0;
}

// The export as the window writes it: decimal comma, day.month.year.
void SetWindowFormats() {
    FormatSettings().ThousandSeparator = QChar(0);
    FormatSettings().DecimalSeparator = u',';
    FormatSettings().DateSeparator = u'.';
    FormatSettings().ShortDateFormat = QStringLiteral("DD.MM.YYYY");
}

// The measured pieces as processes of their own, for the instructions mode: "--part NAME DATABASE [FILE]".
// "connect" only connects, as the others do first.
int RunPart(int argc, char** argv) {
    const QString path = QString::fromLocal8Bit(argv[3]);
    Times times;
    int64_t rows = 0, storeBytes = 0;
    int messageSize = 0;
    if (bench::IsPart(argc, argv, "connect")) {
        TFDConnection conn;
        bench::OpenAsSysdba(conn, path);
    } else if (bench::IsPart(argc, argv, "walk")) {
        QueryWalk(path, rows, storeBytes, messageSize, times);
    } else if (bench::IsPart(argc, argv, "export") && argc == 5) {
        SetWindowFormats();
        rows = ExportWalk(path, QString::fromLocal8Bit(argv[4]), times) - 1;
    } else if (bench::IsPart(argc, argv, "csvfloor") && argc == 5) {
        rows = bench::BareFetchToCsv(path, kStatement, QString::fromLocal8Bit(argv[4]));
    } else {
        std::fprintf(stderr, "bench_fetch: unknown part\n");
        return 2;
    }
    std::printf("%lld\n", (long long)rows);
    return 0;
}

// The same work on an order of 200,000 records, each piece counted by cachegrind; the floor twice, to show
// how closely two counts agree.
int CountedMain(const QString& folder, const QString& path) {
    if (!QFileInfo::exists(path)) {
        std::printf("generating %d records...\n", bench::kInstructionRows);
        std::fflush(stdout);
        MakeDatabase(path, bench::kInstructionRows);
    }
    const QString self = bench::SelfPath();
    const bench::CountedFloor floor = bench::CountFloor(self, folder, path, kStatement);
    const bench::CountedFloor again = bench::CountFloor(self, folder, path, kStatement);
    bench::PrintFloor(floor);
    std::printf("%-32s: %.1f M instructions, %+.4f %% from the first\n", "fetch floor, counted again",
                again.Instructions() / 1e6,
                bench::DifferencePercent(floor.Instructions(), again.Instructions()));
    const auto part = [&](const char* name, QStringList extra = {}) {
        return bench::CountInstructions(
            self, QStringList{QStringLiteral("--part"), QString::fromLatin1(name), path} + extra, folder);
    };
    const QString file = folder + QStringLiteral("/export.csv");
    const bench::Count connect = part("connect");
    const bench::Count walk = part("walk");
    const bench::Count exported = part("export", {file});
    const bench::Count csv = part("csvfloor", {file});
    const double connected = double(connect.instructions);
    bench::PrintCount("query walk", double(walk.instructions) - connected, walk, floor.Instructions(),
                      "(target <= 1.15)");
    bench::PrintCount("export to file (window's work)", double(exported.instructions) - connected, exported,
                      floor.Instructions(), "(target <= 1.6; at 9344fc2: 1.353)");
    bench::PrintCount("minimal to_chars CSV floor",
                      double(csv.instructions) - double(floor.attach.instructions), csv, floor.Instructions(),
                      "(information; at 9344fc2: 1.197)");
    std::printf("%-32s: %.1f M instructions (the query layer's connection, left out of the walks above)\n",
                "connect only", connected / 1e6);
    const bool rowsRight = floor.rows == bench::kInstructionRows &&
                           walk.output.trimmed().toLongLong() == bench::kInstructionRows &&
                           exported.output.trimmed().toLongLong() == bench::kInstructionRows &&
                           csv.output.trimmed().toLongLong() == bench::kInstructionRows;
    if (!rowsRight) std::printf("row counts differ\n");
    return rowsRight ? 0 : 1;
}

} // namespace

// Optional argument: a database file to keep between runs (made when missing); else a temporary one.
// --instructions: the instructions mode (CountedMain).
int main(int argc, char** argv) {
    if (const int floor = bench::RunFloorPart(argc, argv); floor >= 0) return floor;
    try {
        if (argc > 3 && std::strcmp(argv[1], "--part") == 0) return RunPart(argc, argv);
        QTemporaryDir dir;
        if (bench::InstructionsMode(argc, argv))
            return CountedMain(dir.path(), bench::InstructionsDatabase(argc, argv, dir.path()));
        const QString path = argc > 1 ? QString::fromLocal8Bit(argv[1]) : dir.filePath("bench.fdb");
        if (!QFileInfo::exists(path)) {
            std::printf("generating %d records...\n", kRows);
            MakeDatabase(path, kRows);
        }

        // Warm the page cache once, then alternate and keep each side's best time.
        int64_t bareRows = 0, queryRows = 0, storeBytes = 0;
        int messageSize = 0;
        // The first walk takes its row-store blocks fresh from the system; later ones reuse them (the pool
        // keeps the blocks of a closed query), as a re-run does in the window. The first is printed apart.
        Times bare, query, warm, first;
        BareLoop(path, bareRows, warm);
        for (int round = 0; round < 7; ++round) {
            BareLoop(path, bareRows, bare);
            QueryWalk(path, queryRows, storeBytes, messageSize, round == 0 ? first : query);
        }
        SetWindowFormats();
        Times exported;
        int64_t exportLines = 0;
        for (int round = 0; round < 3; ++round)
            exportLines = ExportWalk(path, QDir(dir.path()).filePath("export.csv"), exported);
        if (bareRows != kRows || queryRows != kRows) {
            std::printf("row counts differ: bare %lld, query %lld\n", (long long)bareRows,
                        (long long)queryRows);
            return 1;
        }
        const double ratio = query.cpu / bare.cpu;
        const double raw = double(queryRows) * messageSize;
        const double memRatio = storeBytes / raw;
        std::printf("bare OO-API loop : %.0f rows/s (CPU %.3f s, wall %.3f s)\n", bareRows / bare.cpu,
                    bare.cpu, bare.wall);
        std::printf("query walk       : %.0f rows/s (CPU %.3f s, wall %.3f s)\n", queryRows / query.cpu,
                    query.cpu, query.wall);
        std::printf("time ratio       : %.3f CPU, %.3f wall (target <= 1.15)\n", ratio,
                    query.wall / bare.wall);
        std::printf("first query walk : CPU %.3f s, ratio %.3f (row-store blocks fresh from the system)\n",
                    first.cpu, first.cpu / bare.cpu);
        std::printf(
            "row store        : %.1f MB for %lld rows x %d bytes = %.1f MB, ratio %.3f (target <= 1.5)\n",
            storeBytes / 1e6, (long long)queryRows, messageSize, raw / 1e6, memRatio);
        std::printf(
            "export to file   : %lld lines (CPU %.3f s, wall %.3f s), ratio %.3f CPU, %.3f wall to the "
            "floor (information; the window's end-to-end target is 1.6)\n",
            (long long)exportLines, exported.cpu, exported.wall, exported.cpu / bare.cpu,
            exported.wall / bare.wall);
        if (exportLines != kRows + 1) {
            std::printf("export wrote %lld lines, not %d\n", (long long)exportLines, kRows + 1);
            return 1;
        }
        return ratio <= 1.15 && memRatio <= 1.5 ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_fetch: %s\n", e.what());
        return 1;
    }
}
