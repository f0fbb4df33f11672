#pragma once
// A watching qrtexport-batch (--watch SECONDS --json) that a test started: its JSON lines, one per round, as
// they come, its standard error, and its stop by a signal to its own id.
#include "ProgramProcess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <signal.h>

namespace qrt::test {

// A watching run of the real program: its JSON lines, one per round, as they come.
class WatchingRun {
public:
    explicit WatchingRun(QProcess& process) : process_(process), err_(process) {}
    // Waits for a round after the ones seen so far that exported exactly these orders (test numbers sorted).
    bool Exports(const QStringList& wanted, int milliseconds = 30000) {
        return WaitFor(
                   [&] {
                       err_.Text(); // keeps stderr read alongside
                       pending_ += process_.readAllStandardOutput();
                       for (qsizetype end = pending_.indexOf('\n'); end >= 0; end = pending_.indexOf('\n')) {
                           const QJsonObject round = QJsonDocument::fromJson(pending_.left(end)).object();
                           pending_.remove(0, end + 1);
                           QStringList orders;
                           for (const QJsonValue& file : round["files"].toArray())
                               if (!orders.contains(file["testNumber"].toString()))
                                   orders << file["testNumber"].toString();
                           orders.sort();
                           if (orders == wanted) return true;
                       }
                       return process_.state() == QProcess::NotRunning;
                   },
                   milliseconds) &&
               process_.state() == QProcess::Running;
    }
    StderrLog& Err() { return err_; }
    // The run holds a file in folder open (an export's file before it gets its name).
    bool WritesInto(const QString& folder) const { return test::WritesInto(process_, folder); }
    // A stop signal: the run must end by itself within 2 s; answers its exit code.
    int Stop(int signalNumber = SIGTERM) {
        QElapsedTimer timer;
        timer.start();
        EXPECT_EQ(::kill(static_cast<pid_t>(process_.processId()), signalNumber), 0);
        EXPECT_TRUE(process_.waitForFinished(5000));
        EXPECT_LT(timer.elapsed(), 2000);
        EXPECT_EQ(process_.exitStatus(), QProcess::NormalExit);
        return process_.exitCode();
    }

private:
    QProcess& process_;
    StderrLog err_;
    QByteArray pending_;
};

} // namespace qrt::test
