#include "StopSignals.h"

#include <QSocketNotifier>

#include <atomic>
#include <csignal>
#include <pthread.h>
#include <sys/signalfd.h>
#include <thread>
#include <unistd.h>

namespace qrt {

namespace {

std::atomic<bool> gStopRequested{false};
int gSignalFd = -1;

sigset_t StopSet() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGHUP);
    return set;
}

// A program started from here must not inherit the blocked signals: it could then not be stopped.
void UnblockInChild() {
    const sigset_t set = StopSet();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

} // namespace

bool BlockStopSignals() {
    if (gSignalFd >= 0) return true;
    const sigset_t set = StopSet();
    if (pthread_sigmask(SIG_BLOCK, &set, nullptr) != 0) return false;
    gSignalFd = signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
    if (gSignalFd < 0) {
        pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
        return false;
    }
    pthread_atfork(nullptr, nullptr, UnblockInChild);
    return true;
}

void WatchStopSignals(QObject* context, std::function<void(int signalNumber)> onStop) {
    if (gSignalFd < 0) return;
    auto* notifier = new QSocketNotifier(gSignalFd, QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context, [onStop = std::move(onStop)] {
        signalfd_siginfo info{};
        while (::read(gSignalFd, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
            gStopRequested = true;
            onStop(static_cast<int>(info.ssi_signo));
        }
    });
}

void WatchStopSignalsOnThread(std::function<void(int signalNumber)> onStop) {
    if (gSignalFd < 0) return;
    std::thread([onStop = std::move(onStop)] {
        const sigset_t set = StopSet();
        for (;;) {
            int signalNumber = 0;
            if (sigwait(&set, &signalNumber) != 0) continue;
            gStopRequested = true;
            onStop(signalNumber);
        }
    }).detach();
}

bool StopRequested() {
    return gStopRequested;
}

} // namespace qrt
