#pragma once
// A child process stopped at an exact point and killed there by its id, as a SIGKILL or a logout could hit
// it: strace holds the child at the entry of a system call, and the test kills it while it waits there (the
// call itself then never runs).
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/syscall.h>

namespace qrt::test {

// True when strace may trace a child here (a container can forbid ptrace).
inline bool CanTraceChildren() {
    QProcess probe;
    probe.start(QStringLiteral("strace"), {QStringLiteral("-qq"), QStringLiteral("-o"),
                                           QStringLiteral("/dev/null"), QStringLiteral("true")});
    return probe.waitForFinished(10000) && probe.exitStatus() == QProcess::NormalExit &&
           probe.exitCode() == 0;
}

// The system call that glibc's rename() makes here.
inline std::pair<QString, long> RenameSyscall() {
#ifdef SYS_rename
    return {QStringLiteral("rename"), SYS_rename};
#else
    return {QStringLiteral("renameat"), SYS_renameat};
#endif
}

namespace detail {
// The first child of the process, 0 while it has none.
inline qint64 FirstChild(qint64 pid) {
    QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(pid));
    if (!children.open(QIODevice::ReadOnly)) return 0;
    return children.readAll().split(' ').value(0).toLongLong();
}

// True once the process has ended (a zombie or gone).
inline bool Ended(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return true;
    const QByteArray text = stat.readAll();
    return text.mid(text.lastIndexOf(')') + 2, 1) == "Z";
}

// The number of the system call the process waits in, -1 when it runs or is gone.
inline long WaitingIn(qint64 pid) {
    QFile syscall(QStringLiteral("/proc/%1/syscall").arg(pid));
    if (!syscall.open(QIODevice::ReadOnly)) return -1;
    bool number = false;
    const long call = syscall.readAll().split(' ').value(0).trimmed().toLong(&number);
    return number ? call : -1;
}
} // namespace detail

// Runs program with arguments and kills it by its id with SIGKILL when it enters the first call of the
// system call named syscall (number: its number here), and waits until it has ended. Answers false when
// the program never got there.
inline bool KillAtSyscall(const QString& program, const QStringList& arguments, const QString& syscall,
                          long number) {
    QProcess tracer;
    tracer.start(QStringLiteral("strace"),
                 QStringList{QStringLiteral("-qq"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                             QStringLiteral("-e"), QStringLiteral("trace=") + syscall, QStringLiteral("-e"),
                             QStringLiteral("inject=%1:delay_enter=60000000:when=1").arg(syscall), program} +
                     arguments);
    if (!tracer.waitForStarted()) return false;
    qint64 child = 0;
    bool killed = false;
    QElapsedTimer waited;
    waited.start();
    while (!killed && tracer.state() == QProcess::Running && waited.elapsed() < 30000) {
        child = detail::FirstChild(tracer.processId());
        if (child > 0 && detail::WaitingIn(child) == number)
            killed = ::kill(pid_t(child), SIGKILL) == 0;
        else
            tracer.waitForFinished(5); // also notices a child that ended without getting there
    }
    // A traced child dies of its SIGKILL once the tracer lets go of it: the tracer is ended by its own id.
    if (tracer.state() != QProcess::NotRunning) {
        tracer.kill();
        tracer.waitForFinished(10000);
    }
    waited.restart();
    while (killed && !detail::Ended(child) && waited.elapsed() < 10000)
        QThread::msleep(5);
    EXPECT_TRUE(!killed || detail::Ended(child)) << "the killed child " << child << " is still running";
    return killed;
}

} // namespace qrt::test
