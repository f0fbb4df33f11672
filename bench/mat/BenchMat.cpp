// bench_mat: qrtexport-batch --format mat (MAT v7) as a whole process on one order of 1,000,000 measurement
// records (the columns of bench_fetch: 14 numeric columns and the text KOMMENTAR), its peak resident memory
// as the kernel accounts it when the process is reaped (wait4's ru_maxrss). A MAT file's variable is held
// whole before libmatio writes it, so the memory grows with the order; the target is
//     peak <= 1.2 x (8 bytes per numeric value + the texts' bytes) + 64 MB,
// the texts' bytes as the database holds them (UTF-8, NULL none). CPU and wall time beside a bare fetch
// floor of the same run are printed for information.
//
// Usage: bench_mat [database]   a database file to keep between runs (made when missing; else a temporary
// one). Exit code 1 when the target is missed or the file holds the wrong number of records.
//        bench_mat --instructions [database]   the same command on 200,000 records, counted by cachegrind
//        against the fetch floor counted the same way (target <= 3 x)
#include "BenchInstructions.h"
#include "BenchSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <stdexcept>

using namespace qrt;

namespace {

constexpr int kRows = 1000000; // order 7, test number V7
constexpr int kNumericColumns = 14;
constexpr double kChildTimeout = 900;
constexpr double kMegabyte = 1024.0 * 1024.0;

void MakeDatabase(const QString& path, int rows) {
    std::printf("generating %d records...\n", rows);
    std::fflush(stdout);
    TFDConnection::CreateDatabase(path, "SYSDBA", {});
    TFDConnection conn;
    bench::OpenAsSysdba(conn, path);
    conn.ExecSQL("create table auftraege (AUFTRAGKEY integer not null primary key, VERSUCHSNR varchar(20))");
    conn.ExecSQL("insert into auftraege values (7, 'V7')");
    bench::CreateMeasurementTable(conn, rows);
    conn.ExecSQL("create index IX_MESSDATEN_AUFTRAG on Messdaten (AUFTRAGKEY, Zeitpunkt)");
}

// The order's records and the bytes of its texts.
struct OrderSize {
    int64_t records = 0;
    int64_t textBytes = 0;
};
OrderSize SizeOfOrder(const QString& path) {
    TFDConnection conn;
    bench::OpenAsSysdba(conn, path);
    TFDQuery query(&conn);
    query.SQL = QStringList{QStringLiteral(
        "select count(*) as N, coalesce(sum(octet_length(KOMMENTAR)), 0) as B from Messdaten where "
        "AUFTRAGKEY = 7")};
    query.Open();
    return {query.FieldByName(QStringLiteral("N")).AsString().toLongLong(),
            query.FieldByName(QStringLiteral("B")).AsString().toLongLong()};
}

QStringList MatArguments(const QString& work) {
    return {QStringLiteral("V7"), QStringLiteral("-q"), QStringLiteral("--json"), QStringLiteral("-o"),
            work + QStringLiteral("/Daten.mat")};
}

// The records the command's JSON summary reports.
int64_t RecordsWritten(const QString& output) {
    const QString key = QStringLiteral("\"records\":");
    const qsizetype at = output.indexOf(key);
    return at < 0 ? -1 : output.mid(at + key.size()).section(u',', 0, 0).trimmed().toLongLong();
}

QString ReadLog(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

int CountedMain(const QString& folder, const QString& path) {
    if (!QFileInfo::exists(path)) MakeDatabase(path, bench::kInstructionRows);
    const QString work = folder + QStringLiteral("/work");
    bench::WriteBatchSettings(work, path);
    const bench::CountedFloor floor =
        bench::CountFloor(bench::SelfPath(), folder, path, QString::fromLatin1(bench::kOrderFloorStatement));
    const bench::Count mat = bench::CountInstructions(QStringLiteral(QRTEXPORT_BATCH_PATH),
                                                      MatArguments(work), work, bench::kNoSessionBus);
    bench::PrintFloor(floor);
    bench::PrintCount("batch, mat, one file", double(mat.instructions), mat, floor.Instructions(),
                      "(target <= 3)");
    const bool right =
        floor.rows == bench::kInstructionRows && RecordsWritten(mat.output) == bench::kInstructionRows;
    if (!right) std::printf("counts differ: %s\n", mat.output.toLocal8Bit().constData());
    const bool met = double(mat.instructions) / floor.Instructions() <= 3;
    std::printf("%s\n", right && met ? "targets met" : "TARGETS MISSED");
    return right && met ? 0 : 1;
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
        if (!QFileInfo::exists(path)) MakeDatabase(path, kRows);
        const QString work = dir.path() + QStringLiteral("/work");
        bench::WriteBatchSettings(work, path);
        const OrderSize size = SizeOfOrder(path);
        const bench::BareFetchResult floor = bench::BareFetch(path, bench::kOrderFloorStatement);
        const QString log = work + QStringLiteral("/batch.log");
        const bench::ChildResult run =
            bench::RunChild(QStringLiteral(QRTEXPORT_BATCH_PATH), MatArguments(work), work,
                            bench::kNoSessionBus, log, kChildTimeout);
        const int64_t records = RecordsWritten(ReadLog(log));
        if (run.exitCode != 0 || records != kRows || size.records != kRows) {
            std::printf("the export ended with %d, %lld records of %lld\n", run.exitCode, (long long)records,
                        (long long)size.records);
            return 1;
        }
        const double data = double(size.records * kNumericColumns * 8 + size.textBytes) / kMegabyte;
        const double bound = 1.2 * data + 64;
        std::printf("records                  : %lld, %d numeric columns, texts %.1f MB\n",
                    (long long)size.records, kNumericColumns, double(size.textBytes) / kMegabyte);
        std::printf("bare OO-API fetch floor  : CPU %.3f s, wall %.3f s\n", floor.cpuSeconds,
                    floor.wallSeconds);
        std::printf("batch, mat, one file     : CPU %.3f s (%.2f x floor), wall %.3f s, file %.1f MB "
                    "(information)\n",
                    run.CpuSeconds(), run.CpuSeconds() / floor.cpuSeconds, run.wallSeconds,
                    double(QFileInfo(work + QStringLiteral("/Daten.mat")).size()) / kMegabyte);
        std::printf("peak memory, mat         : %.1f MB, bound 1.2 x %.1f MB + 64 MB = %.1f MB, %.3f of the "
                    "bound (target <= 1)\n",
                    run.peakMegabytes, data, bound, run.peakMegabytes / bound);
        const bool met = run.peakMegabytes <= bound;
        std::printf("%s\n", met ? "targets met" : "TARGETS MISSED");
        return met ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_mat: %s\n", e.what());
        return 1;
    }
}
