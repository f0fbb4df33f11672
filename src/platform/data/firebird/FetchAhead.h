#pragma once
// Internal to the Firebird layer: a forward-only cursor's fetches on a thread of their own, a few blocks of
// messages ahead of the reader, so that the engine's fetching and the reader's formatting overlap.
//
// Contracts:
// - From its start to Stop, only the fetch thread calls the cursor (a result set is used from one thread at
//   a time); the reader takes the messages in the order the cursor gave them.
// - Bounded: kBlocks blocks of kRowsPerBlock messages are the only memory it adds, whatever the rows.
// - A failure of a fetch (a cancelled operation included) reaches the reader after the rows fetched before
//   it, as the exception the fetch raised, so the caller turns it into its error as for its own fetch.
// - Stop ends the thread within a bounded wait: a fetch that does not return by itself is cancelled.
#include <firebird/Interface.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace qrt::fb {

struct Client;

class FetchAhead {
public:
    static constexpr size_t kBlocks = 4;
    static constexpr size_t kRowsPerBlock = 256;

    // Whether a forward-only walk fetches on a thread of its own: on a machine with two or more cores,
    // unless the environment variable QRT_FETCH_THREAD is "0" (the one-thread read, as on one core);
    // QRT_FETCH_THREAD=1 asks for the thread on one core too.
    static bool Wanted();

    // How the reader waits for a fetch that takes long (a filter that finds its rows late): it calls
    // returnedWithin until that answers true. Empty: the reader simply waits.
    using LongWait =
        std::function<void(const std::function<bool(std::chrono::milliseconds)>& returnedWithin)>;

    // Starts fetching from cursor. slack: spare bytes after each message (the reader moves whole blocks).
    FetchAhead(Client& client, Firebird::IResultSet* cursor, size_t messageLength, size_t slack,
               LongWait longWait = {});
    ~FetchAhead() { Stop({}); }
    FetchAhead(const FetchAhead&) = delete;
    FetchAhead& operator=(const FetchAhead&) = delete;

    // The next message, nullptr after the last. Raises what the fetch raised, once the rows before are read.
    const unsigned char* Next() {
        if (at_ < heldRows_) return held_->data() + stride_ * at_++;
        return NextBlock();
    }

    // Ends the fetch thread; the cursor is the caller's again. cancel: called when the thread is still
    // inside a fetch after a short wait (it cancels the attachment's operation under way).
    void Stop(const std::function<void()>& cancel);

private:
    struct Block {
        std::vector<unsigned char> bytes;
        size_t rows = 0;
    };

    const unsigned char* NextBlock();
    void Run();
    // Fills block b; answers whether the cursor has ended (no more rows, a failure, or a stop).
    bool Fill(Block& b);

    Client& client_;
    Firebird::IResultSet* cursor_;
    LongWait longWait_;
    size_t stride_;
    std::vector<Block> blocks_;

    std::mutex mutex_;
    std::condition_variable ready_; // a block was filled, or the thread ended
    std::condition_variable space_; // a block was given back, or a stop was asked
    size_t head_ = 0;               // the block the reader holds or takes next
    size_t filled_ = 0;             // blocks filled and not yet given back (the one held included)
    bool ended_ = false;            // the thread filled its last block
    bool stop_ = false;
    bool running_ = true; // the thread has not returned yet
    std::exception_ptr failure_;

    // The reader's side.
    const std::vector<unsigned char>* held_ = nullptr;
    size_t heldRows_ = 0;
    size_t at_ = 0;
    bool holding_ = false;

    std::thread thread_;
};

} // namespace qrt::fb
