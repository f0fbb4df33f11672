/*
 * Repeats a round until it answers one of the two ending exit codes, a stop is asked for, or an
 * exception other than EUnreachable leaves Run. Only EUnreachable counts as an outage here: Run
 * does not call IsDatabaseOutage, so a database error must have become an EUnreachable before it
 * arrives. Both kinds of pause go through SleepUnlessStopped, which lets a stop cut them short.
 */
#include "WatchLoop.h"

#include "platform/data/DataSet.h"
#include "platform/data/firebird/FireDAC.h"

#include <QCoreApplication>
#include <algorithm>
#include <thread>

namespace qrt {

namespace {

// The file's texts: written in German, given in the chosen language by the translation catalogue.
struct TTexts {
    Q_DECLARE_TR_FUNCTIONS(WatchLoop)
};

} // namespace

bool IsDatabaseOutage(const EDatabaseError& error) {
    for (const intptr_t code :
         {kFbNetworkError, kFbAlreadyOpened, kFbConnectionLost, kFbNetReadError, kFbNetWriteError,
          kFbLostDbConnection, kFbShutdown, kFbAttachmentShutdown, kFbConnectRejected})
        if (error.HasErrorCode(code)) return true;
    return false;
}

bool SleepUnlessStopped(std::chrono::milliseconds time, const std::function<bool()>& stopAsked) {
    // A stop must end the command within its deadline: the pause is looked at every 50 ms.
    constexpr std::chrono::milliseconds slice{50};
    // The end is fixed once, so slices that oversleep do not add up, and the steady clock ignores
    // changes of the system time. 120 ms are slept as about 50, 50 and 20.
    const auto end = std::chrono::steady_clock::now() + time;
    while (!stopAsked()) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= end) return true;
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(slice, end - now));
    }
    return false;
}

TWatchLoop::TWatchLoop(std::chrono::seconds interval, std::function<bool()> stopAsked,
                       std::function<void(const QString&)> say)
    : interval_(interval), stopAsked_(std::move(stopAsked)), say_(std::move(say)) {}

std::chrono::seconds TWatchLoop::OutagePause(int attempt) {
    // Attempt 1 gives 1 s, attempt 6 gives 32 s, attempt 7 gives 64 s, cut to 60. The clamp keeps
    // the shift small however long the outage lasts.
    const int doublings = std::clamp(attempt - 1, 0, 6);
    return std::min(std::chrono::seconds(1 << doublings), std::chrono::seconds(60));
}

int TWatchLoop::Run(const std::function<int()>& round, int stoppedExitCode, int readerGoneExitCode) {
    QString outage; // the subject that cannot be reached, while the outage lasts
    int attempt = 0;
    for (;;) {
        std::chrono::seconds pause = interval_;
        try {
            const int exitCode = round();
            if (exitCode == stoppedExitCode || exitCode == readerGoneExitCode) return exitCode;
            if (!outage.isEmpty()) say_(TTexts::tr("%1 ist wieder erreichbar.").arg(outage));
            outage.clear();
            attempt = 0;
        } catch (const EUnreachable& error) {
            // A stop that came during the failed round ends the loop before an outage is counted
            // or announced.
            if (stopAsked_()) return stoppedExitCode;
            pause = OutagePause(++attempt);
            // Said once per subject: if another subject fails during the same outage it is
            // announced too, while attempt counts on and the pause keeps growing.
            if (error.Subject() != outage)
                say_(TTexts::tr("%1 ist nicht erreichbar, neuer Versuch in %2 s (danach in wachsendem "
                                "Abstand bis zu einer Minute, ohne weitere Meldung).\n%3")
                         .arg(error.Subject())
                         .arg(pause.count())
                         .arg(QString::fromUtf8(error.what())));
            outage = error.Subject();
        }
        if (!SleepUnlessStopped(pause, stopAsked_)) {
            say_(TTexts::tr("Angehalten zwischen zwei Runden; jede geschriebene Datei ist vollständig."));
            return stoppedExitCode;
        }
    }
}

} // namespace qrt
