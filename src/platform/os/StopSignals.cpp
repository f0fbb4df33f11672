#include "StopSignals.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <pthread.h>
#include <thread>
#include <unistd.h>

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

// Ends the process with exitCode once the deadline has passed, wherever its threads are then.
void StartDeadline(int exitCode) {
    std::thread([exitCode] {
        std::this_thread::sleep_for(kStopDeadline);
        // No destructor runs and nothing more is flushed: the threads that would do it are the ones stuck.
        // The kernel closes every descriptor, and with it drops the single-instance marker's lock, so the
        // next start is not refused.
        ::_exit(exitCode);
    }).detach();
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

void WatchStopSignalsOnThread(int exitCodeAtDeadline, std::function<void(int signalNumber)> onStop) {
    if (!gBlocked) return;
    std::thread([exitCodeAtDeadline, onStop = std::move(onStop)] {
        const sigset_t set = StopSet();
        for (;;) {
            int signalNumber = 0;
            if (sigwait(&set, &signalNumber) != 0) continue;
            // Before onStop, which may itself wait: the deadline counts from the signal.
            if (!gStopRequested.exchange(true)) StartDeadline(exitCodeAtDeadline);
            onStop(signalNumber);
        }
    }).detach();
}

bool StopRequested() {
    return gStopRequested;
}

} // namespace qrt
