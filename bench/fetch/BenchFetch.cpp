// bench_fetch: walks a query of 1,000,000 measurement records from First to Eof reading every field, and
// times the floor in the same run: a bare OO-API loop (openCursor + fetchNext into one buffer) over the same
// statement. Prints both rates, their ratio and the row store's memory against rows x message size.
// Targets: ratio <= 1.15; row store <= 1.5 x rows x message size.
// One more line, for information: the export window's work, opening the query and writing all its rows to a
// file through the CSV exporter (record count, progress reports and all), against the same floor.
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

using namespace qrt;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kRows = 1000000;
const char* kStatement = "select * from Messdaten where AUFTRAGKEY = 7 order by ID";

void MakeDatabase(const QString& path) {
    TFDConnection::CreateDatabase(path, "SYSDBA", {});
    TFDConnection conn;
    bench::OpenAsSysdba(conn, path);
    bench::CreateMeasurementTable(conn, kRows);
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

} // namespace

// Optional argument: a database file to keep between runs (made when missing); else a temporary one.
int main(int argc, char** argv) {
    try {
        QTemporaryDir dir;
        const QString path = argc > 1 ? QString::fromLocal8Bit(argv[1]) : dir.filePath("bench.fdb");
        if (!QFileInfo::exists(path)) {
            std::printf("generating %d records...\n", kRows);
            MakeDatabase(path);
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
        // The export as the window writes it: decimal comma, day.month.year.
        FormatSettings().ThousandSeparator = QChar(0);
        FormatSettings().DecimalSeparator = u',';
        FormatSettings().DateSeparator = u'.';
        FormatSettings().ShortDateFormat = QStringLiteral("DD.MM.YYYY");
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
