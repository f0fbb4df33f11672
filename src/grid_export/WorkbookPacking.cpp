/*
 * Runs workbook_close on a detached thread and hands the outcome over through shared state guarded
 * by a mutex. WaitFor sleeps until the thread sets done; until then both error getters answer 0,
 * which says nothing about success.
 */
#include "WorkbookPacking.h"

#include <xlsxwriter.h>

#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace qrt {

struct TWorkbookPacking::TState {
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    int error = 0;
    int systemError = 0;
};

TWorkbookPacking::TWorkbookPacking(lxw_workbook* workbook, int libraryFd)
    : state_(std::make_shared<TState>()) {
    // The thread holds the state too: it may outlive this object (the caller gave the packing up).
    std::thread([state = state_, workbook, libraryFd] {
        // Library calls do not reset errno, so a stale value could otherwise pass for the reason
        // of this failure.
        errno = 0;
        const lxw_error error = workbook_close(workbook); // frees the workbook
        // Taken before the descriptor is closed, since close may overwrite errno.
        const int systemError = error != LXW_NO_ERROR ? errno : 0;
        ::close(libraryFd);
        const std::lock_guard<std::mutex> lock(state->mutex);
        state->error = error;
        state->systemError = systemError;
        state->done = true;
        state->ended.notify_all();
    }).detach();
}

TWorkbookPacking::~TWorkbookPacking() = default;

bool TWorkbookPacking::WaitFor(std::chrono::milliseconds wait) {
    std::unique_lock<std::mutex> lock(state_->mutex);
    // The predicate covers a thread that finished before the wait began, as well as spurious
    // wake-ups.
    return state_->ended.wait_for(lock, wait, [this] { return state_->done; });
}

int TWorkbookPacking::Error() const {
    const std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->error;
}

int TWorkbookPacking::SystemError() const {
    const std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->systemError;
}

} // namespace qrt
