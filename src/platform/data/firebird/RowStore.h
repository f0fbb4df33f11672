#pragma once
// Fetched rows, packed (see the query for the row layout) and appended to 2 MB chunks without padding; an
// index gives each row's start. One allocation per chunk or index block, none per row or value, and nothing
// is ever copied or given back while rows come in.
// A store that keeps only the last row (a forward-only walk) has one buffer of one row's room, which each
// row overwrites: no chunks, no index, its memory the same after any number of rows.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace qrt::fb {

// 2 MB blocks on 2 MB boundaries, offered to the kernel as huge pages: one page fault per block instead of
// one per 4 KB page. Blocks given back are kept (up to a limit) for the next fetch, because a fresh block
// costs a fault and the kernel's zeroing of 2 MB in the middle of a fetch; queries are re-run whenever the
// selected order changes. Kept blocks are marked free to the kernel, which may take them back under memory
// pressure. Safe to use from any thread.
class BlockPool {
public:
    static constexpr size_t kBlockBytes = size_t(2) << 20;
    static constexpr size_t kKeptBlocks = 128; // 256 MB at most, kept for reuse

    static unsigned char* Take();
    static void Give(unsigned char* block);
    // Blocks of another size (a row longer than a block) bypass the pool.
    static unsigned char* TakeLarge(size_t bytes);
    static void GiveLarge(unsigned char* block);
};

class RowStore {
public:
    RowStore() = default;
    RowStore(const RowStore&) = delete;
    RowStore& operator=(const RowStore&) = delete;
    ~RowStore() { Clear(); }

    // Empties the store; the mode stays.
    void Clear();
    // Whether the store keeps only the last row; set while it is empty.
    void SetKeepLastOnly(bool lastOnly) { lastOnly_ = lastOnly; }

    // Room for a row of at most maxBytes; Commit(bytes) keeps the row with the bytes it really used.
    // Keeping the last row only, the room is always the one buffer (used_ stays 0).
    unsigned char* Reserve(size_t maxBytes) {
        if (used_ + maxBytes > chunkSize_) NewChunk(maxBytes);
        return start_ + used_;
    }
    void Commit(size_t bytes) {
        if (lastOnly_) { // the row stays in the buffer until the next one overwrites it
            ++count_;
            lastRow_ = -1;
            return;
        }
        if (count_ % kIndexRows == 0) NewIndexBlock(); // the index grows without copying
        index_.back()[count_ % kIndexRows] = start_ + used_;
        used_ += bytes;
        ++count_;
    }

    // Values are read field after field of one row: the last row's start is kept. Keeping the last row
    // only, any other row raises EDatabaseError (it has been overwritten).
    const unsigned char* Row(int64_t row) const {
        if (row != lastRow_) {
            lastStart_ =
                lastOnly_ ? OnlyRow(row) : index_[size_t(row) / kIndexRows][size_t(row) % kIndexRows];
            lastRow_ = row;
        }
        return lastStart_;
    }
    // Rows committed so far (keeping the last row only, too).
    int64_t Count() const { return int64_t(count_); }
    // Bytes held: chunks and index blocks as allocated, or the one row buffer.
    int64_t Bytes() const { return int64_t(bytes_); }

private:
    static constexpr size_t kIndexRows = BlockPool::kBlockBytes / sizeof(void*);

    struct Chunk {
        unsigned char* start;
        size_t size;
    };
    void NewChunk(size_t maxBytes);
    void NewIndexBlock();
    const unsigned char* OnlyRow(int64_t row) const {
        if (row != int64_t(count_) - 1 || count_ == 0) [[unlikely]]
            RowGone(row);
        return start_;
    }
    [[noreturn]] static void RowGone(int64_t row);

    std::vector<Chunk> chunks_;
    unsigned char* start_ = nullptr; // of the chunk rows are appended to, or of the one row buffer
    std::unique_ptr<unsigned char[]> lastOnlyBuffer_;
    bool lastOnly_ = false;
    std::vector<const unsigned char**> index_;
    size_t count_ = 0;
    size_t used_ = 0;
    size_t chunkSize_ = 0;
    size_t bytes_ = 0;
    mutable int64_t lastRow_ = -1;
    mutable const unsigned char* lastStart_ = nullptr;
};

} // namespace qrt::fb
