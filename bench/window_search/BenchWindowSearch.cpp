// bench_window_search: the upper grid's search over 100,000 orders, typed into the real window: from the
// last key to the grid filled with the orders found and their count shown (the pause after the last key
// included), and the window's longest stretch without handling an event meanwhile, seen by a timer of 5 ms.
// Targets (the worst of the rounds): <= 300 ms from the last key; <= 100 ms without events.
//
// Usage: bench_window_search [database [rounds]]   (rounds: default 5)
#include "BenchSupport.h"
#include "WindowBenchFolder.h"
#include "export_window/FoExport.h"
#include "export_window/OrderSearchField.h"
#include "platform/os/Application.h"
#include "platform/os/MessageBox.h"
#include "platform/ui/ErrorReport.h"
#include "settings/MyLib_Ini.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <stdexcept>

using namespace qrt;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kOrders = 100000;

// Orders V000001.. with a description (NONE, umlauts as Windows-1252) and a tester (UTF8), as a bench
// database of several years holds them; a few measurement records for the first order.
void MakeDatabase(const QString& path) {
    TFDConnection::CreateDatabase(path, "SYSDBA", {});
    TFDConnection conn;
    bench::OpenAsSysdba(conn, path);
    conn.ExecSQL("create table auftraege (AUFTRAGKEY integer not null primary key, VERSUCHSNR varchar(20) "
                 "character set NONE, BEZEICHNUNG varchar(60) character set NONE, PRUEFER varchar(40) "
                 "character set UTF8, BEMERKUNG varchar(80) character set WIN1252)");
    conn.ExecSQL(QStringLiteral(
                     "execute block as declare i integer = 1; begin while (i <= %1) do begin "
                     "insert into auftraege values (:i, 'V' || lpad(:i, 6, '0'), "
                     "'Dauerpr' || _none x'fc' || 'fung Serie ' || mod(:i, 977), "
                     "_utf8 'Pr' || _utf8 x'c3bc' || 'fer ' || mod(:i, 131), "
                     "'Charge ' || mod(:i, 7919) || ' ' || _win1252 x'c4' || 'nderung'); i = i + 1; end end")
                     .arg(kOrders));
    conn.ExecSQL("create index IX_AUFTRAEGE_VERSUCHSNR on auftraege (VERSUCHSNR)");
    conn.ExecSQL(
        "create table Messdaten (AUFTRAGKEY integer not null, BAUTEILNR integer, Zeitpunkt timestamp, "
        "MESSWERT double precision)");
    conn.ExecSQL("create index IX_MESSDATEN_AUFTRAG on Messdaten (AUFTRAGKEY, Zeitpunkt)");
    conn.ExecSQL("insert into Messdaten values (1, 1, timestamp '2024-03-01 08:00:00', 1.5)");
}

void TypeKeys(QWidget* edit, const QString& text) {
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &press);
        QApplication::sendEvent(edit, &release);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication app(argc, argv);
    try {
        QTemporaryDir dir;
        const QString path = argc > 1 ? QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath()
                                      : dir.filePath(QStringLiteral("orders.fdb"));
        const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
        if (!QFileInfo::exists(path)) {
            std::printf("generating %d orders...\n", kOrders);
            std::fflush(stdout);
            MakeDatabase(path);
        }
        bench::PrepareWindowFolder(dir.path(), path);
        QStringList boxes;
        bench::CollectBoxes(boxes);
        SetProcessMessagesHook([] { QCoreApplication::processEvents(); });

        TFoExport window;
        window.show();
        QCoreApplication::processEvents();
        if (!boxes.isEmpty()) throw std::runtime_error(boxes.first().toStdString());
        TOrderSearchField& search = *window.Search();
        search.Open();

        // The event loop's beat while the search runs.
        Clock::time_point lastBeat = Clock::now();
        double longestGap = 0;
        QTimer beat;
        QObject::connect(&beat, &QTimer::timeout, [&] {
            const auto now = Clock::now();
            longestGap = std::max(longestGap, std::chrono::duration<double>(now - lastBeat).count());
            lastBeat = now;
        });
        beat.start(5);

        // Texts as a user types them: a test number's start, a word with an umlaut in either case, one
        // that finds nothing; the orders found vary from none to thousands.
        const QStringList texts{QStringLiteral("V0123"), QStringLiteral("PRÜFER 13"),
                                QStringLiteral("79 änderung"), QStringLiteral("serie 97"),
                                QStringLiteral("xyz")};
        bench::Figures answer, gaps;
        for (int round = 0; round < rounds; ++round)
            for (const QString& text : texts) {
                search.Edit()->selectAll();
                TypeKeys(search.Edit(), text);
                const auto lastKey = Clock::now();
                lastBeat = lastKey;
                longestGap = 0;
                while (search.Busy())
                    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
                answer.values.push_back(std::chrono::duration<double>(Clock::now() - lastKey).count() * 1000);
                gaps.values.push_back(longestGap * 1000);
                if (round == 0)
                    std::printf("  %-12s: %s, %.0f ms\n", text.toUtf8().constData(),
                                search.CountLabel()->text().toUtf8().constData(), answer.values.back());
            }
        if (!boxes.isEmpty()) throw std::runtime_error(boxes.first().toStdString());
        std::printf(
            "from the last key to the filled grid: median %.0f ms (min %.0f, max %.0f) (target <= 300)\n",
            answer.Median(), answer.Min(), answer.Max());
        std::printf("longest stretch without events: median %.0f ms (max %.0f) (target <= 100)\n",
                    gaps.Median(), gaps.Max());
        return answer.Max() <= 300 && gaps.Max() <= 100 ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_window_search: %s\n", e.what());
        return 2;
    }
}
