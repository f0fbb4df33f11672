#pragma once
// qrtexport-batch --watch: one round after another (poll, export what changed), the given pause apart, until
// a stop or a failure that waiting does not mend. A database or an output folder that cannot be reached for
// now (a server restarting, the network gone, an embedded file that the window holds, a share that went
// away) is an outage: the loop waits with a growing pause (1, 2, 4 ... up to 60 s) and tries again, says so
// once when the outage begins and once when it ends, and never ends for it.
#include <QString>
#include <chrono>
#include <functional>
#include <stdexcept>

namespace qrt {

class EDatabaseError;

// Raised by a round when what it needs cannot be reached for now. subject: what, as a sentence's subject
// ("Die Datenbank „…“"); reason: the system's or the engine's words.
class EUnreachable : public std::runtime_error {
public:
    EUnreachable(QString subject, const QString& reason)
        : std::runtime_error(reason.toStdString()), subject_(std::move(subject)) {}
    const QString& Subject() const { return subject_; }

private:
    QString subject_;
};

// Whether the database's failure may pass by itself: a server or network that does not answer, a
// connection taken away, a file another program holds.
bool IsDatabaseOutage(const EDatabaseError& error);

// Sleeps for the time, in slices of 50 ms; false as soon as stopAsked answers true.
bool SleepUnlessStopped(std::chrono::milliseconds time, const std::function<bool()>& stopAsked);

class TWatchLoop {
public:
    // say: a line for standard error.
    TWatchLoop(std::chrono::seconds interval, std::function<bool()> stopAsked,
               std::function<void(const QString&)> say);

    // Runs round after round; a round answers its exit code (a failure of single orders is one: the next
    // round tries them again) or raises EUnreachable. Answers the exit code of a stop (130) or of a round
    // that the reader of standard output left (141); any other exception passes.
    int Run(const std::function<int()>& round, int stoppedExitCode, int readerGoneExitCode);

    // The pause after the outage's nth failed try (from 1): 1, 2, 4 ... seconds, at most a minute.
    static std::chrono::seconds OutagePause(int attempt);

private:
    std::chrono::seconds interval_;
    std::function<bool()> stopAsked_;
    std::function<void(const QString&)> say_;
};

} // namespace qrt
