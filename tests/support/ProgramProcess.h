#pragma once
// The real qrtexport executables run by a test on the offscreen platform, in a private runtime folder (its
// single-instance marker) and without a session bus (no credential store: the embedded engine needs no
// password). QRT_MESSAGE_BOXES_TO_STDERR=1 makes it print its message boxes to stderr, answering each with
// its first button, and announce its window there; "show" prints each box and then shows it.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace qrt::test {

inline bool WaitFor(const std::function<bool()>& condition, int milliseconds = 30000) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > milliseconds) return false;
        QThread::msleep(20);
    }
    return true;
}

// The processes of this machine whose environment holds the text (readable ones: this user's), this one
// aside: a test gives its children a unique mark and finds what they left running.
inline QList<qint64> ProcessesWithEnvironment(const QByteArray& text) {
    QList<qint64> found;
    for (const QFileInfo& entry :
         QDir(QStringLiteral("/proc")).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const qint64 pid = entry.fileName().toLongLong(&number);
        if (!number || pid == QCoreApplication::applicationPid()) continue;
        QFile environ(entry.filePath() + QStringLiteral("/environ"));
        if (environ.open(QIODevice::ReadOnly) && environ.readAll().contains(text)) found << pid;
    }
    return found;
}

// The process has blocked the stop signals (SIGTERM among them, in its main thread): from here on a stop
// signal is the program's to take, and none ends it by the default action.
inline bool StopSignalsBlocked(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return false;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("SigBlk:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (15 - 1)) & 1;
    return false;
}

// What the program prints once its window is shown and its event loop runs.
inline const QByteArray kWindowShown = "QRT window shown";
// What it prints once its notice that it opens the database is shown.
inline const QByteArray kConnectingNotice = "QRT connecting notice shown";

// The process holds a file in folder open (an export's file before it gets its name, or one whose name is
// gone).
inline bool WritesInto(QProcess& process, const QString& folder) {
    process.waitForReadyRead(1); // lets the process object notice an end
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(process.processId()));
    for (const QFileInfo& fd : fds.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        if (fd.symLinkTarget().startsWith(folder + u'/')) return true;
    return false;
}

class ProgramProcesses {
public:
    explicit ProgramProcesses(const QString& root) : root_(root) {
        QDir().mkpath(RuntimeFolder());
        QFile::setPermissions(RuntimeFolder(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // Any program still running is ended by its own id.
    ~ProgramProcesses() {
        for (auto& p : processes_) {
            if (p->state() == QProcess::NotRunning) continue;
            p->kill();
            p->waitForFinished(10000);
        }
    }

    QString RuntimeFolder() const { return root_ + QStringLiteral("/runtime"); }

    // Starts program (qrtexport, qrtexport-batch, ...) in folder; adjust may change the environment last,
    // and prepare the process itself (its channels) before it starts.
    QProcess& Launch(const QString& program, const QString& folder, const QStringList& arguments = {},
                     const QByteArray& boxes = QByteArrayLiteral("1"),
                     const std::function<void(QProcessEnvironment&)>& adjust = {},
                     const std::function<void(QProcess&)>& prepare = {}) {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", RuntimeFolder());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("QRT_MESSAGE_BOXES_TO_STDERR", QString::fromLatin1(boxes));
        env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + root_ + "/no-session-bus");
        if (adjust) adjust(env);
        process->setProcessEnvironment(env);
        process->setWorkingDirectory(folder);
        if (prepare) prepare(*process);
        process->start(program, arguments);
        EXPECT_TRUE(process->waitForStarted());
        processes_.push_back(std::move(process));
        return *processes_.back();
    }

private:
    QString root_;
    std::vector<std::unique_ptr<QProcess>> processes_;
};

// What a program answered and printed, once it has ended.
struct ProgramRun {
    int exitCode = -1;
    QByteArray out, err;
};

// Waits for the process to end (a test failure when it does not within the time) and takes what it printed.
inline ProgramRun AwaitEnd(QProcess& process, int milliseconds = 120000) {
    EXPECT_TRUE(process.waitForFinished(milliseconds))
        << QFileInfo(process.program()).fileName().toStdString() << " did not end";
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

// Everything the process has written to stderr so far, kept across calls.
class StderrLog {
public:
    explicit StderrLog(QProcess& process) : process_(process) {}
    const QByteArray& Text() {
        process_.waitForReadyRead(10); // lets the process object take in what arrived on either channel
        text_ += process_.readAllStandardError();
        return text_;
    }
    bool Contains(const QByteArray& part) { return Text().contains(part); }

private:
    QProcess& process_;
    QByteArray text_;
};

} // namespace qrt::test
