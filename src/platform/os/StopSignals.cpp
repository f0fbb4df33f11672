#include "StopSignals.h"

#include <atomic>
#include <csignal>
#include <pthread.h>
#include <thread>

namespace qrt {

namespace {

std::atomic<bool> gStopRequested{false};
bool gBlocked = false;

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
    if (gBlocked) return true;
    const sigset_t set = StopSet();
    if (pthread_sigmask(SIG_BLOCK, &set, nullptr) != 0) return false;
    pthread_atfork(nullptr, nullptr, UnblockInChild);
    gBlocked = true;
    return true;
}

void WatchStopSignalsOnThread(std::function<void(int signalNumber)> onStop) {
    if (!gBlocked) return;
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
