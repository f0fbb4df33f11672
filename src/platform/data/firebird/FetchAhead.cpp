#include "FetchAhead.h"

#include "FbClient.h"
#include "FetchThreadName.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <pthread.h>
#include <sched.h>

namespace qrt::fb {

using namespace Firebird;

namespace {

int UsableCores() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set);
    return int(std::thread::hardware_concurrency());
}

// How long Stop waits for a fetch to return by itself before it cancels it.
constexpr auto kStopWait = std::chrono::milliseconds(40);

} // namespace

bool FetchAhead::Wanted() {
    const char* setting = std::getenv("QRT_FETCH_THREAD");
    if (setting && std::strcmp(setting, "0") == 0) return false;
    if (setting && std::strcmp(setting, "1") == 0) return true;
    return UsableCores() >= 2;
}

FetchAhead::FetchAhead(Client& client, IResultSet* cursor, size_t messageLength, size_t slack,
                       LongWait longWait)
    : client_(client), cursor_(cursor), longWait_(std::move(longWait)), stride_((messageLength + 7) / 8 * 8),
      blocks_(kBlocks) {
    for (Block& b : blocks_)
        b.bytes.assign(stride_ * kRowsPerBlock + slack, 0);
    thread_ = std::thread([this] { Run(); });
}

void FetchAhead::Run() {
    pthread_setname_np(pthread_self(), kFetchThreadName);
    size_t tail = 0;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            space_.wait(lock, [&] { return stop_ || filled_ < kBlocks; });
            if (stop_) break;
        }
        // The reader never holds this block: it is not among the filled ones.
        Block& b = blocks_[tail];
        const bool last = Fill(b);
        {
            const std::lock_guard lock(mutex_);
            ++filled_;
            ended_ = last;
        }
        ready_.notify_one();
        if (last) break;
        tail = (tail + 1) % kBlocks;
    }
    {
        const std::lock_guard lock(mutex_);
        running_ = false;
    }
    ready_.notify_all();
}

bool FetchAhead::Fill(Block& b) {
    b.rows = 0;
    try {
        Status st(client_);
        while (b.rows < kRowsPerBlock) {
            if (cursor_->fetchNext(&st, b.bytes.data() + stride_ * b.rows) != IStatus::RESULT_OK) return true;
            ++b.rows;
            // A stop is seen between two fetches; the block then ends the rows.
            if (b.rows % 16 == 0) {
                const std::lock_guard lock(mutex_);
                if (stop_) return true;
            }
        }
    } catch (...) {
        failure_ = std::current_exception(); // read by the reader only after ended_ is seen
        return true;
    }
    return false;
}

const unsigned char* FetchAhead::NextBlock() {
    std::unique_lock lock(mutex_);
    for (;;) {
        if (holding_) { // the block read through goes back to the fetch thread
            holding_ = false;
            held_ = nullptr;
            heldRows_ = at_ = 0;
            head_ = (head_ + 1) % kBlocks;
            --filled_;
            space_.notify_one();
        }
        const auto ready = [&] { return filled_ > 0 || !running_; };
        if (!ready() && longWait_) {
            lock.unlock();
            longWait_([&](std::chrono::milliseconds within) {
                std::unique_lock waiting(mutex_);
                return ready_.wait_for(waiting, within, ready);
            });
            lock.lock();
        }
        ready_.wait(lock, ready);
        if (filled_ == 0) break; // the thread has ended and every block is read
        holding_ = true;
        held_ = &blocks_[head_].bytes;
        heldRows_ = blocks_[head_].rows;
        if (heldRows_ > 0) {
            at_ = 1;
            return held_->data();
        }
    }
    if (failure_) std::rethrow_exception(failure_);
    return nullptr;
}

void FetchAhead::Stop(const std::function<void()>& cancel) {
    if (!thread_.joinable()) return;
    std::unique_lock lock(mutex_);
    stop_ = true;
    space_.notify_one();
    if (!ready_.wait_for(lock, kStopWait, [&] { return !running_; }) && cancel) {
        lock.unlock();
        cancel(); // the fetch under way raises, and the thread ends
        lock.lock();
    }
    lock.unlock();
    thread_.join();
}

} // namespace qrt::fb
