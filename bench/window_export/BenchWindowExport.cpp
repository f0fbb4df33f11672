// bench_window_export: the export window's "Export" command on one order of 1,000,000 measurement records
// (the columns of bench_fetch), as one file and per component, against a floor measured in the same run: a
// bare OO-API loop (openCursor + fetchNext into one buffer) over the same rows. Prints the ratios, the peak
// memory, and how responsive the window stayed: the longest stretch without an event pump, how often the
// progress bar moved, and how soon "Abbruch" ended an export.
// Target: single file ratio <= 1.6 (CPU time).
#include "BenchSupport.h"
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
#include <chrono>
#include <cstdio>

using namespace qrt;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kRows = 1000000;
const char* kFloorStatement = "select * from Messdaten where AUFTRAGKEY = 7 order by Zeitpunkt";

void MakeDatabase(const QString& path) {
    TFDConnection::CreateDatabase(path, "SYSDBA", {});
    TFDConnection conn;
    bench::OpenAsSysdba(conn, path);
    conn.ExecSQL("create table auftraege (AUFTRAGKEY integer not null primary key, VERSUCHSNR varchar(20))");
    conn.ExecSQL("insert into auftraege values (7, 'V7')");
    bench::CreateMeasurementTable(conn, kRows);
    conn.ExecSQL("create index IX_MESSDATEN_AUFTRAG on Messdaten (AUFTRAGKEY, Zeitpunkt)");
    // The export per component selects one order's records of one component number.
    conn.ExecSQL("create index IX_MESSDATEN_BAUTEIL on Messdaten (AUFTRAGKEY, BAUTEILNR)");
}

struct Times {
    double cpu = 1e9, wall = 1e9;
};

// Runs work once and keeps its times when they are the best so far.
template <class Work> void Measure(Times& best, Work&& work) {
    const double cpu = bench::ThreadCpuSeconds();
    const auto wall = Clock::now();
    work();
    best.cpu = std::min(best.cpu, bench::ThreadCpuSeconds() - cpu);
    best.wall = std::min(best.wall, std::chrono::duration<double>(Clock::now() - wall).count());
}

// The floor: a bare cursor fetching every row of the order into one buffer.
int64_t BareLoop(const QString& path) {
    return bench::BareFetch(path, kFloorStatement).rows;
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

} // namespace

// Optional argument: a database file to keep between runs (made when missing); else a temporary one.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication app(argc, argv);
    try {
        QTemporaryDir dir;
        const QString path = argc > 1 ? QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath()
                                      : dir.filePath(QStringLiteral("bench.fdb"));
        if (!QFileInfo::exists(path)) {
            std::printf("generating %d records...\n", kRows);
            MakeDatabase(path);
        }

        // The window's working folder and settings, as after start-up.
        QDir::setCurrent(dir.path());
        QDir(dir.path()).mkdir(QStringLiteral("Config"));
        AppPath = dir.path();
        Configpath = dir.path() + QStringLiteral("/Config");
        IniFileName = Configpath + QStringLiteral("/MORVANEK.INI");
        Datapath = dir.path() + QStringLiteral("/Data");
        {
            QFile ini(IniFileName);
            ini.open(QIODevice::WriteOnly);
            ini.write("[PATH]\r\nDB_QRTAK=" + path.toUtf8() + "\r\n");
        }
        TFormatSettings& formats = FormatSettings();
        formats.ThousandSeparator = QChar(0);
        formats.DecimalSeparator = u',';
        formats.DateSeparator = u'.';
        formats.ShortDateFormat = QStringLiteral("DD.MM.YYYY");
        QStringList boxes;
        SetMessageBoxHandler([&](const QString& text, TMsgDlgType, const TMsgDlgButtons&) {
            boxes << text;
            return TModalResult::mrOk;
        });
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
        const auto exportOnce = [&](bool perComponent, Times& times, const QString& file) {
            window.Messdaten->Close();
            window.Check_Datei_Pro_bauteil->setChecked(perComponent);
            confirmed = file;
            window.Messdaten->Open();
            window.Timer1Timer();
            watch = Responsiveness{Clock::now(), 0, 0};
            Measure(times, [&] { window.BtnExportClick(); });
            if (!boxes.isEmpty()) throw std::runtime_error(boxes.first().toStdString());
        };

        Times floor, single, perComponent;
        int64_t floorRows = BareLoop(path); // warms the page cache
        Responsiveness singleWatch, perWatch;
        for (int round = 0; round < 3; ++round) {
            Measure(floor, [&] { floorRows = BareLoop(path); });
            exportOnce(false, single, dir.filePath(QStringLiteral("Daten.csv")));
            singleWatch = watch;
            if (round == 0) { // 27 statements that each scan the order: slow in the engine, timed once
                exportOnce(true, perComponent, dir.filePath(QStringLiteral("Teil.csv")));
                perWatch = watch;
            }
        }
        const int64_t singleLines = bench::CountLines(dir.filePath(QStringLiteral("Daten.csv")));
        int64_t componentLines = 0;
        for (const QString& name : QDir(dir.path()).entryList({QStringLiteral("Teil_*.csv")}, QDir::Files))
            componentLines += bench::CountLines(dir.filePath(name)) - 1;

        // "Abbruch" clicked 300 ms into an export: how long until the command has ended.
        window.Messdaten->Close();
        window.Messdaten->Open();
        window.Timer1Timer();
        confirmed = dir.filePath(QStringLiteral("Abbruch.csv"));
        window.Check_Datei_Pro_bauteil->setChecked(false);
        Clock::time_point clicked;
        QTimer::singleShot(300, [&] {
            clicked = Clock::now();
            window.AbbruchBtn->click();
        });
        const auto started = Clock::now();
        window.BtnExportClick();
        const double cancelDelay = std::chrono::duration<double>(Clock::now() - clicked).count();
        const double cancelTotal = std::chrono::duration<double>(Clock::now() - started).count();
        const int64_t cancelledLines = bench::CountLines(confirmed);

        int expectedComponentRows = 0;
        for (int i = 0; i < kRows; ++i)
            expectedComponentRows += InComponentSet(i % 30) ? 1 : 0;
        if (floorRows != kRows || singleLines != kRows + 1 || componentLines != expectedComponentRows) {
            std::printf("row counts differ: floor %lld, single file %lld lines, per component %lld records\n",
                        (long long)floorRows, (long long)singleLines, (long long)componentLines);
            return 1;
        }
        const double ratio = single.cpu / floor.cpu;
        // Per component: 27 of 30 components, each with its own statement, against the floor of all rows.
        const double perRatio = perComponent.cpu / floor.cpu;
        std::printf("bare OO-API fetch floor : %.0f rows/s (CPU %.3f s, wall %.3f s)\n", kRows / floor.cpu,
                    floor.cpu, floor.wall);
        std::printf("export, one file        : %.0f rows/s (CPU %.3f s, wall %.3f s)\n", kRows / single.cpu,
                    single.cpu, single.wall);
        std::printf("export, per component   : %.0f rows/s (CPU %.3f s, wall %.3f s), 27 files\n",
                    expectedComponentRows / perComponent.cpu, perComponent.cpu, perComponent.wall);
        std::printf("ratio one file          : %.3f CPU, %.3f wall (target <= 1.6)\n", ratio,
                    single.wall / floor.wall);
        std::printf("ratio per component     : %.3f CPU, %.3f wall (no target)\n", perRatio,
                    perComponent.wall / floor.wall);
        std::printf(
            "responsiveness          : one file: longest stretch without events %.0f ms, progress bar "
            "moved %d times; per component: %.0f ms, %d times\n",
            singleWatch.longestGap * 1000, singleWatch.progressMoves, perWatch.longestGap * 1000,
            perWatch.progressMoves);
        std::printf("Abbruch                 : clicked 300 ms in, export ended %.0f ms later with %lld lines "
                    "(total %.0f ms)\n",
                    cancelDelay * 1000, (long long)cancelledLines, cancelTotal * 1000);
        std::printf("peak memory             : %.1f MB\n", bench::PeakMegabytes());
        return ratio <= 1.6 ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_window_export: %s\n", e.what());
        return 1;
    }
}
