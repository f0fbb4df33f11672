#pragma once
// Fetched rows, packed (see the query for the row layout) and appended to 2 MB chunks without padding; an
// index gives each row's start. One allocation per chunk or index block, none per row or value, and nothing
// is ever copied or given back while rows come in.
#include <cstddef>
#include <cstdint>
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

    void Clear();

    // Room for a row of at most maxBytes; Commit(bytes) keeps the row with the bytes it really used.
    unsigned char* Reserve(size_t maxBytes) {
        if (used_ + maxBytes > chunkSize_) NewChunk(maxBytes);
        return chunks_.back().start + used_;
    }
    void Commit(size_t bytes) {
        if (count_ % kIndexRows == 0) NewIndexBlock(); // the index grows without copying
        index_.back()[count_ % kIndexRows] = chunks_.back().start + used_;
        used_ += bytes;
        ++count_;
    }

    // Values are read field after field of one row: the last row's start is kept.
    const unsigned char* Row(int64_t row) const {
        if (row != lastRow_) {
            lastStart_ = index_[size_t(row) / kIndexRows][size_t(row) % kIndexRows];
            lastRow_ = row;
        }
        return lastStart_;
    }
    int64_t Count() const { return int64_t(count_); }
    // Bytes held: chunks and index blocks as allocated.
    int64_t Bytes() const { return int64_t(bytes_); }

private:
    static constexpr size_t kIndexRows = BlockPool::kBlockBytes / sizeof(void*);

    struct Chunk {
        unsigned char* start;
        size_t size;
    };
    void NewChunk(size_t maxBytes);
    void NewIndexBlock();

    std::vector<Chunk> chunks_;
    std::vector<const unsigned char**> index_;
    size_t count_ = 0;
    size_t used_ = 0;
    size_t chunkSize_ = 0;
    size_t bytes_ = 0;
    mutable int64_t lastRow_ = -1;
    mutable const unsigned char* lastStart_ = nullptr;
};

} // namespace qrt::fb
