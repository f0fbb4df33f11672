// bench_chart: the chart of one order of 1,000,000 measurement records (the columns of bench_fetch), from
// the query to the reduced curves at 1600 pixel columns (one curve for the order and one per component),
// against the floor measured in the same run: a bare OO-API loop (openCursor + fetchNext into one buffer)
// over the chart's own statement. Then the same reading and a PNG of it as a process of its own (this
// program started again), whose peak resident memory the kernel accounts; and, for information, the time
// to draw the kept points as PNG and SVG.
// Targets: chart CPU <= 1.5 x the floor; peak memory of the process < 128 MB.
//
// Usage: bench_chart [database [rounds]]   a database file to keep between runs (made when missing; else a
// temporary one), and the rounds (default 5). Exit code 1 when a target is missed.
//        bench_chart --instructions [database]   the reading on 200,000 records, counted by cachegrind
#include "BenchInstructions.h"
#include "BenchSupport.h"
#include "chart/ChartPicture.h"
#include "chart/ChartReading.h"
#include "chart/MinMaxReduction.h"

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>

using namespace qrt;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kRows = 1000000;
constexpr int kOrder = 7;
constexpr int kWidth = 1600;
const QString kColumn = QStringLiteral("MESSWERT3");

void MakeDatabase(const QString& path, int rows) {
    TFDConnection::CreateDatabase(path, "SYSDBA", {});
    TFDConnection conn;
    bench::OpenAsSysdba(conn, path);
    bench::CreateMeasurementTable(conn, rows);
    // The demo database's index: the order's records by time.
    conn.ExecSQL("create index IX_MESSDATEN_AUFTRAG on Messdaten (AUFTRAGKEY, Zeitpunkt)");
}

// The chart's statement with the order's key written in, for the bare loop.
std::string FloorStatement() {
    return ChartStatement(kColumn)
        .join(u' ')
        .replace(QStringLiteral(":Auftragkey"), QString::number(kOrder))
        .toStdString();
}

struct Run {
    double cpu = 1e9, wall = 1e9;
    void Keep(double c, double w) { cpu = std::min(cpu, c), wall = std::min(wall, w); }
};

// Query to reduced curves; answers the points read and the points kept.
std::pair<int64_t, size_t> ChartWalk(TFDConnection& conn, Run& run, TChartData* keep = nullptr) {
    const double cpu = bench::ProcessCpuSeconds();
    const auto wall = Clock::now();
    TChartData data = ReadChartData(conn, kOrder, kColumn);
    const TTimeRange range{data.FirstTime(), data.LastTime()};
    size_t kept = 0;
    for (const bool perComponent : {false, true})
        for (const auto& curve : CurvesForPicture(data, perComponent, range, kWidth))
            kept += curve.size();
    run.Keep(bench::ProcessCpuSeconds() - cpu, std::chrono::duration<double>(Clock::now() - wall).count());
    const int64_t points = data.PointCount();
    if (keep) *keep = std::move(data);
    return {points, kept};
}

// The child: reads the chart and writes its PNG, as `qrtexport-batch --chart` would.
int MeasureProcess(int argc, char** argv) {
    QApplication app(argc, argv);
    TFDConnection conn;
    bench::OpenAsSysdba(conn, QString::fromLocal8Bit(argv[2]));
    TOffscreenChart picture;
    picture.Order().SetData(ReadChartData(conn, kOrder, kColumn),
                            TChartColumn{kColumn, kColumn, QStringLiteral("V"), 2},
                            QStringLiteral("Versuch V7"));
    picture.Write(QString::fromLocal8Bit(argv[3]));
    return 0;
}

// The instructions mode's pieces: "--part chart DATABASE" reads the chart and reduces its curves once;
// "--part connect DATABASE" only connects, as the first does before.
int RunPart(int argc, char** argv) {
    TFDConnection conn;
    bench::OpenAsSysdba(conn, QString::fromLocal8Bit(argv[3]));
    if (bench::IsPart(argc, argv, "chart")) {
        Run run;
        std::printf("%lld\n", (long long)ChartWalk(conn, run).first);
    }
    return 0;
}

// The chart's reading and reduction on an order of 200,000 records counted by cachegrind, less the
// connection, against the chart's statement fetched bare and counted the same way.
int CountedMain(const QString& folder, const QString& path) {
    if (!QFileInfo::exists(path)) {
        std::printf("generating %d records...\n", bench::kInstructionRows);
        std::fflush(stdout);
        MakeDatabase(path, bench::kInstructionRows);
    }
    const QString self = bench::SelfPath();
    const bench::CountedFloor floor =
        bench::CountFloor(self, folder, path, QString::fromStdString(FloorStatement()));
    const bench::Count chart =
        bench::CountInstructions(self, {QStringLiteral("--part"), QStringLiteral("chart"), path}, folder);
    const bench::Count connect =
        bench::CountInstructions(self, {QStringLiteral("--part"), QStringLiteral("connect"), path}, folder);
    bench::PrintFloor(floor);
    bench::PrintCount("chart walk", double(chart.instructions) - double(connect.instructions), chart,
                      floor.Instructions(), "(timed target <= 1.5)");
    const bool right = floor.rows == bench::kInstructionRows &&
                       chart.output.trimmed().toLongLong() == bench::kInstructionRows;
    if (!right) std::printf("counts differ\n");
    return right ? 0 : 1;
}

void PrintDrawing(const TChartData& data) {
    for (const char* suffix : {"png", "svg"})
        for (const bool perComponent : {false, true}) {
            QTemporaryDir dir;
            const auto wall = Clock::now();
            const double cpu = bench::ProcessCpuSeconds();
            TOffscreenChart picture;
            picture.Order().SetPerComponent(perComponent);
            picture.Order().SetData(data, TChartColumn{kColumn, kColumn, QStringLiteral("V"), 2},
                                    "Versuch V7");
            picture.Write(dir.filePath(QStringLiteral("chart.") + QString::fromLatin1(suffix)));
            std::printf(
                "drawing %s %-14s: CPU %.3f s, wall %.3f s, %d points drawn, %lld bytes\n", suffix,
                perComponent ? "per component" : "one series", bench::ProcessCpuSeconds() - cpu,
                std::chrono::duration<double>(Clock::now() - wall).count(), picture.Order().DrawnPoints(),
                (long long)QFileInfo(dir.filePath(QStringLiteral("chart.") + QString::fromLatin1(suffix)))
                    .size());
        }
}

} // namespace

int main(int argc, char** argv) {
    // The pictures are drawn offscreen: no display needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 4 && std::string(argv[1]) == "--measure-process") return MeasureProcess(argc, argv);
    if (const int floor = bench::RunFloorPart(argc, argv); floor >= 0) return floor;
    try {
        if (argc == 4 && std::string(argv[1]) == "--part") return RunPart(argc, argv);
        const QString self = QFileInfo(QString::fromLocal8Bit(argv[0])).absoluteFilePath();
        QTemporaryDir dir;
        if (bench::InstructionsMode(argc, argv))
            return CountedMain(dir.path(), bench::InstructionsDatabase(argc, argv, dir.path()));
        // Absolute: the child runs in the temporary folder.
        const QString path = argc > 1 ? QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath()
                                      : dir.filePath("bench.fdb");
        const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
        if (!QFileInfo::exists(path)) {
            std::printf("generating %d records...\n", kRows);
            MakeDatabase(path, kRows);
        }
        const std::string floorStatement = FloorStatement();
        Run floor, chart;
        int64_t floorRows = 0, points = 0;
        size_t kept = 0;
        TChartData data;
        {
            TFDConnection conn;
            bench::OpenAsSysdba(conn, path);
            Run warm;
            ChartWalk(conn, warm); // the page cache warmed once
            for (int round = 0; round < rounds; ++round) {
                const bench::BareFetchResult bare = bench::BareFetch(path, floorStatement.c_str());
                floor.Keep(bare.cpuSeconds, bare.wallSeconds);
                floorRows = bare.rows;
                std::tie(points, kept) = ChartWalk(conn, chart, round == rounds - 1 ? &data : nullptr);
            }
        }
        const double ratio = chart.cpu / floor.cpu;
        std::printf("bare OO-API loop : %lld rows (CPU %.3f s, wall %.3f s)\n", (long long)floorRows,
                    floor.cpu, floor.wall);
        std::printf("chart walk       : %lld points, %zu kept at %d columns, one curve and per component "
                    "(CPU %.3f s, wall %.3f s)\n",
                    (long long)points, kept, kWidth, chart.cpu, chart.wall);
        std::printf("time ratio       : %.3f CPU, %.3f wall (target <= 1.5)\n", ratio,
                    chart.wall / floor.wall);

        const QString picture = dir.filePath("process.png");
        const bench::ChildResult child =
            bench::RunChild(self, {QStringLiteral("--measure-process"), path, picture}, dir.path(),
                            {QStringLiteral("QT_QPA_PLATFORM=offscreen")}, dir.filePath("child.log"), 600);
        std::printf(
            "one process      : read and PNG, peak memory %.1f MB (target < 128), CPU %.3f s, wall %.3f s, "
            "exit %d\n",
            child.peakMegabytes, child.CpuSeconds(), child.wallSeconds, child.exitCode);

        int appArgc = 1;
        QApplication app(appArgc, argv);
        PrintDrawing(data);

        const bool ok = points == kRows && floorRows == kRows && child.exitCode == 0 &&
                        QFileInfo(picture).size() > 0 && ratio <= 1.5 && child.peakMegabytes < 128;
        return ok ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_chart: %s\n", e.what());
        return 1;
    }
}
