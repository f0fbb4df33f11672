// bench_window_export: the export window's "Export" command on one order of 1,000,000 measurement records
// (the columns of bench_fetch), as one file and per component, against a floor measured in the same run: a
// bare OO-API loop (openCursor + fetchNext into one buffer) over the same rows. Prints the ratios, the peak
// memory, and how responsive the window stayed: the longest stretch without an event pump, how often the
// progress bar moved, and how soon "Abbruch" ended an export of either kind, from the moment the event loop
// delivered the click. CPU time is the process's (the export may fetch on a thread of its own).
// Targets (medians of the rounds): one file <= 1.6 x CPU and <= 1.45 x wall; per component <= 2.5 x CPU;
// "Abbruch" <= 100 ms; the export's memory growth over the window's (its grid's rows) < 64 MB.
//
// Usage: bench_window_export [database [rounds]]   (rounds: default 5)
//        bench_window_export --instructions [database]   both kinds on 200,000 records, counted by cachegrind
#include "BenchInstructions.h"
#include "BenchSupport.h"
#include "WindowBenchFolder.h"
#include "export_core/Statements.h"
#include "export_window/FoExport.h"
#include "platform/os/Application.h"
#include "platform/os/MessageBox.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/SaveDialog.h"
#include "settings/MyLib_Ini.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>

using namespace qrt;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kRows = 1000000;

void MakeDatabase(const QString& path, int rows) {
    TFDConnection::CreateDatabase(path, "SYSDBA", {});
    TFDConnection conn;
    bench::OpenAsSysdba(conn, path);
    conn.ExecSQL("create table auftraege (AUFTRAGKEY integer not null primary key, VERSUCHSNR varchar(20))");
    conn.ExecSQL("insert into auftraege values (7, 'V7')");
    bench::CreateMeasurementTable(conn, rows);
    conn.ExecSQL("create index IX_MESSDATEN_AUFTRAG on Messdaten (AUFTRAGKEY, Zeitpunkt)");
    // The export per component selects one order's records of one component number.
    conn.ExecSQL("create index IX_MESSDATEN_BAUTEIL on Messdaten (AUFTRAGKEY, BAUTEILNR)");
}

struct Times {
    double cpu = 0, wall = 0;
};

// Runs work once and answers its times.
template <class Work> Times Measure(Work&& work) {
    const double cpu = bench::ProcessCpuSeconds();
    const auto wall = Clock::now();
    work();
    return {bench::ProcessCpuSeconds() - cpu, std::chrono::duration<double>(Clock::now() - wall).count()};
}

void PrintRatio(const char* label, const bench::Figures& cpu, const bench::Figures& wall,
                const char* target) {
    std::printf("%-24s: %.3f CPU (min %.3f, max %.3f), %.3f wall (min %.3f, max %.3f) %s\n", label,
                cpu.Median(), cpu.Min(), cpu.Max(), wall.Median(), wall.Min(), wall.Max(), target);
}

// How the window kept up while an export ran: the pumps and the progress bar.
struct Responsiveness {
    Clock::time_point last;
    double longestGap = 0; // seconds without an event pump
    int progressMoves = 0;
    void Pumped() {
        const auto now = Clock::now();
        longestGap = std::max(longestGap, std::chrono::duration<double>(now - last).count());
        last = now;
    }
};

// The export window's command on an order of 200,000 records, each kind counted by cachegrind in a process of
// its own ("--part single|per DATABASE"), less a process that makes the window and opens the order alike but
// exports nothing ("--part none DATABASE"), against the fetch floor counted the same way.
int CountedMain(const QString& folder, const QString& path) {
    if (!QFileInfo::exists(path)) {
        std::printf("generating %d records...\n", bench::kInstructionRows);
        std::fflush(stdout);
        MakeDatabase(path, bench::kInstructionRows);
    }
    const QString self = bench::SelfPath();
    const bench::CountedFloor floor =
        bench::CountFloor(self, folder, path, QString::fromLatin1(bench::kOrderFloorStatement));
    const auto count = [&](const char* part) {
        return bench::CountInstructions(self, {QStringLiteral("--part"), QString::fromLatin1(part), path},
                                        folder, {QStringLiteral("QT_QPA_PLATFORM=offscreen")});
    };
    const bench::Count none = count("none"), single = count("single"), per = count("per");
    const double window = double(none.instructions);
    bench::PrintFloor(floor);
    std::printf("%-32s: %.1f M instructions (the window made and the order opened, left out below)\n",
                "window without an export", window / 1e6);
    bench::PrintCount("window, one file", double(single.instructions) - window, single, floor.Instructions(),
                      "(target <= 1.6)");
    bench::PrintCount("window, per component", double(per.instructions) - window, per, floor.Instructions(),
                      "(target <= 2.0)");
    const bool right = floor.rows == bench::kInstructionRows;
    if (!right) std::printf("counts differ\n");
    return right ? 0 : 1;
}

} // namespace

// Optional argument: a database file to keep between runs (made when missing); else a temporary one.
// --instructions [database]: the instructions mode (CountedMain).
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (const int floor = bench::RunFloorPart(argc, argv); floor >= 0) return floor;
    const bool isPart = argc == 4 && std::strcmp(argv[1], "--part") == 0;
    const QByteArray part = isPart ? QByteArray(argv[2]) : QByteArray();
    TApplication app(argc, argv);
    try {
        QTemporaryDir dir;
        if (bench::InstructionsMode(argc, argv))
            return CountedMain(dir.path(), bench::InstructionsDatabase(argc, argv, dir.path()));
        const int pathArgument = isPart ? 3 : 1;
        const QString path = argc > pathArgument
                                 ? QFileInfo(QString::fromLocal8Bit(argv[pathArgument])).absoluteFilePath()
                                 : dir.filePath(QStringLiteral("bench.fdb"));
        const int rounds = !isPart && argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
        if (!QFileInfo::exists(path)) {
            std::printf("generating %d records...\n", kRows);
            MakeDatabase(path, kRows);
        }

        // The window's working folder and settings, as after start-up.
        bench::PrepareWindowFolder(dir.path(), path);
        TFormatSettings& formats = FormatSettings();
        formats.ThousandSeparator = QChar(0);
        formats.DecimalSeparator = u',';
        formats.DateSeparator = u'.';
        formats.ShortDateFormat = QStringLiteral("DD.MM.YYYY");
        QStringList boxes;
        bench::CollectBoxes(boxes);
        Responsiveness watch;
        SetProcessMessagesHook([&] {
            watch.Pumped();
            QCoreApplication::processEvents();
        });
        QString confirmed;
        SetSaveDialogHandler([&](TSaveDialog& d) {
            d.FileName = confirmed;
            return true;
        });

        TFoExport window;
        if (!boxes.isEmpty()) throw std::runtime_error(boxes.first().toStdString());
        QObject::connect(window.ProgressBar, &QProgressBar::valueChanged,
                         [&](int) { ++watch.progressMoves; });

        // One export as the user starts it: the order's query open (nothing fetched beyond its first rows),
        // its count shown; timed is the click on "Export".
        const auto exportOnce = [&](bool perComponent, const QString& file) {
            window.Messdaten->Close();
            window.Check_Datei_Pro_bauteil->setChecked(perComponent);
            confirmed = file;
            window.Messdaten->Open();
            window.Timer1Timer();
            watch = Responsiveness{Clock::now(), 0, 0};
            const Times times = Measure([&] { window.BtnExportClick(); });
            if (!boxes.isEmpty()) throw std::runtime_error(boxes.first().toStdString());
            return times;
        };

        if (isPart) {
            if (part != "none") {
                exportOnce(part == "per", dir.filePath(QStringLiteral("Teil.csv")));
            } else { // all that exportOnce does besides the click
                window.Messdaten->Close();
                window.Messdaten->Open();
                window.Timer1Timer();
            }
            return 0;
        }

        // The window's own memory: the order's rows in its grid, as after scrolling to the end.
        window.Messdaten->Last();
        window.Messdaten->First();
        const double windowMegabytes = bench::ResidentMegabytes();
        // An export's growth: its peak over the memory right before it.
        double singleGrowth = 0, perGrowth = 0;
        const auto growthOf = [&](double& growth, auto&& work) {
            bench::ResetPeakMemory();
            const double before = bench::ResidentMegabytes();
            const auto result = work();
            growth = std::max(growth, bench::PeakResidentMegabytes() - before);
            return result;
        };

        int64_t floorRows = bench::BareFetch(path, bench::kOrderFloorStatement).rows; // warms the page cache
        bench::Figures singleCpu, singleWall, perCpu, perWall;
        Responsiveness singleWatch, perWatch;
        Times single, perComponent;
        for (int round = 0; round < rounds; ++round) {
            const bench::BareFetchResult floor = bench::BareFetch(path, bench::kOrderFloorStatement);
            floorRows = floor.rows;
            single = growthOf(singleGrowth,
                              [&] { return exportOnce(false, dir.filePath(QStringLiteral("Daten.csv"))); });
            singleCpu.values.push_back(single.cpu / floor.cpuSeconds);
            singleWall.values.push_back(single.wall / floor.wallSeconds);
            singleWatch.longestGap = std::max(singleWatch.longestGap, watch.longestGap);
            singleWatch.progressMoves = watch.progressMoves;
            perComponent = growthOf(
                perGrowth, [&] { return exportOnce(true, dir.filePath(QStringLiteral("Teil.csv"))); });
            perCpu.values.push_back(perComponent.cpu / floor.cpuSeconds);
            perWall.values.push_back(perComponent.wall / floor.wallSeconds);
            perWatch.longestGap = std::max(perWatch.longestGap, watch.longestGap);
            perWatch.progressMoves = watch.progressMoves;
        }
        // The engine's part of the growth per component: the one-pass statement, fetched bare in this
        // process.
        double engineSortGrowth = 0;
        growthOf(engineSortGrowth,
                 [&] { return bench::BareFetch(path, OnePassStatement(TOrderKey(7)).toUtf8().constData()); });
        const double exportGrowth = std::max(singleGrowth, perGrowth);
        const int64_t singleLines = bench::CountLines(dir.filePath(QStringLiteral("Daten.csv")));
        int64_t componentLines = 0;
        for (const QString& name : QDir(dir.path()).entryList({QStringLiteral("Teil_*.csv")}, QDir::Files))
            componentLines += bench::CountLines(dir.filePath(name)) - 1;

        // "Abbruch" clicked at two moments of an export: 300 ms in, while the engine still counts or sorts
        // the order's records, and once the progress bar has moved 100 times, while records are written.
        // Measured: how long until the command has ended, from the moment the event loop delivered the
        // click.
        struct Cancel {
            double delay = 0, total = 0, longestGap = 0;
            int64_t lines = 0;
        };
        const auto cancelOnce = [&](bool perComponent, bool whileWriting) {
            window.Messdaten->Close();
            window.Messdaten->Open();
            window.Timer1Timer();
            confirmed = dir.filePath(perComponent ? QStringLiteral("Abbruch-Teil.csv")
                                                  : QStringLiteral("Abbruch.csv"));
            window.Check_Datei_Pro_bauteil->setChecked(perComponent);
            for (const QString& name :
                 QDir(dir.path()).entryList({QStringLiteral("Abbruch*.csv")}, QDir::Files))
                QFile::remove(dir.filePath(name));
            Clock::time_point clicked;
            const auto click = [&] {
                clicked = Clock::now();
                window.AbbruchBtn->click();
            };
            QMetaObject::Connection atHundred;
            if (whileWriting)
                atHundred = QObject::connect(window.ProgressBar, &QProgressBar::valueChanged, [&](int) {
                    if (watch.progressMoves == 100) QTimer::singleShot(0, click);
                });
            else
                QTimer::singleShot(300, click);
            watch = Responsiveness{Clock::now(), 0, 0};
            const auto started = Clock::now();
            window.BtnExportClick();
            QObject::disconnect(atHundred);
            Cancel c;
            c.delay = std::chrono::duration<double>(Clock::now() - clicked).count();
            c.total = std::chrono::duration<double>(Clock::now() - started).count();
            c.longestGap = watch.longestGap;
            for (const QString& name :
                 QDir(dir.path()).entryList({QStringLiteral("Abbruch*.csv")}, QDir::Files))
                c.lines += bench::CountLines(dir.filePath(name));
            return c;
        };
        const std::array<Cancel, 4> cancels{cancelOnce(false, false), cancelOnce(false, true),
                                            cancelOnce(true, false), cancelOnce(true, true)};

        int expectedComponentRows = 0;
        for (int i = 0; i < kRows; ++i)
            expectedComponentRows += InComponentSet(i % 30) ? 1 : 0;
        if (floorRows != kRows || singleLines != kRows + 1 || componentLines != expectedComponentRows) {
            std::printf("row counts differ: floor %lld, single file %lld lines, per component %lld records\n",
                        (long long)floorRows, (long long)singleLines, (long long)componentLines);
            return 1;
        }
        std::printf("rounds                  : %d, each: floor, one file, per component\n", rounds);
        std::printf("export, one file        : %.0f rows/s (CPU %.3f s, wall %.3f s), last round\n",
                    kRows / single.cpu, single.cpu, single.wall);
        std::printf("export, per component   : %.0f rows/s (CPU %.3f s, wall %.3f s), 27 files, last round\n",
                    expectedComponentRows / perComponent.cpu, perComponent.cpu, perComponent.wall);
        PrintRatio("ratio one file", singleCpu, singleWall, "(target <= 1.6 CPU, <= 1.45 wall)");
        PrintRatio("ratio per component", perCpu, perWall, "(target <= 2.5 CPU)");
        std::printf(
            "responsiveness          : one file: longest stretch without events %.0f ms, progress bar "
            "moved %d times; per component: %.0f ms, %d times\n",
            singleWatch.longestGap * 1000, singleWatch.progressMoves, perWatch.longestGap * 1000,
            perWatch.progressMoves);
        const std::array<const char*, 4> cancelNames{"one file, 300 ms in", "one file, writing",
                                                     "per component, 300 ms in", "per component, writing"};
        bool cancelsMet = true;
        for (size_t i = 0; i < cancels.size(); ++i) {
            const Cancel& c = cancels[i];
            std::printf("Abbruch, %-24s: export ended %.0f ms after the event loop saw the click (target <= "
                        "100), %lld lines kept (total %.0f ms, longest stretch without events %.0f ms)\n",
                        cancelNames[i], c.delay * 1000, (long long)c.lines, c.total * 1000,
                        c.longestGap * 1000);
            cancelsMet = cancelsMet && c.delay <= 0.1;
        }
        std::printf(
            "memory                  : the window with its grid's rows %.1f MB; an export's growth over "
            "it: one file %.1f MB, per component %.1f MB (target < 64); peak %.1f MB\n",
            windowMegabytes, singleGrowth, perGrowth, bench::PeakMegabytes());
        std::printf(
            "memory, engine's sort   : the one-pass statement fetched bare grows this process by %.1f MB "
            "(the engine's temporary cache); the export's own growth per component beyond it: %.1f MB\n",
            engineSortGrowth, perGrowth - engineSortGrowth);
        const bool met = singleCpu.Median() <= 1.6 && singleWall.Median() <= 1.45 && perCpu.Median() <= 2.5 &&
                         cancelsMet && exportGrowth < 64;
        return met ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_window_export: %s\n", e.what());
        return 1;
    }
}
