#pragma once
// A blocking library call (a workbook's packing, a MAT file's writing) on a thread of its own, so that the
// caller stays free to report progress and to give the call up. The thread holds the call's state as well:
// it may outlive the object that started it, finishes on its own, and nobody hears of it then.
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace qrt {

template <class TResult> class TDetachedCall {
public:
    // Starts call (TResult call()) on a thread of its own; the call owns what it was given.
    template <class TCall> explicit TDetachedCall(TCall call) : state_(std::make_shared<TState>()) {
        std::thread([state = state_, call = std::move(call)]() mutable {
            TResult result = call();
            const std::lock_guard<std::mutex> lock(state->mutex);
            state->result = std::move(result);
            state->done = true;
            state->ended.notify_all();
        }).detach();
    }
    TDetachedCall(const TDetachedCall&) = delete;
    TDetachedCall& operator=(const TDetachedCall&) = delete;

    // Waits at most `wait`; answers whether the call has ended.
    bool WaitFor(std::chrono::milliseconds wait) {
        std::unique_lock<std::mutex> lock(state_->mutex);
        return state_->ended.wait_for(lock, wait, [this] { return state_->done; });
    }
    // After the end: what the call answered.
    TResult Result() const {
        const std::lock_guard<std::mutex> lock(state_->mutex);
        return state_->result;
    }

private:
    struct TState {
        std::mutex mutex;
        std::condition_variable ended;
        bool done = false;
        TResult result{};
    };
    std::shared_ptr<TState> state_;
};

} // namespace qrt
