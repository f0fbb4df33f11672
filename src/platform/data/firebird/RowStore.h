#pragma once
// Fetched rows, packed (see the query for the row layout) and appended to 2 MB chunks without padding; an
// index gives each row's start. One allocation per chunk or index block, none per row or value, and nothing
// is ever copied or given back while rows come in.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <sys/mman.h>
#include <vector>

namespace qrt::fb {

class RowStore {
public:
    void Clear() {
        chunks_.clear();
        index_.clear();
        count_ = 0;
        used_ = 0;
        chunkSize_ = 0; // the next row opens a chunk
        bytes_ = 0;
        lastRow_ = -1;
    }

    // Room for a row of at most maxBytes; Commit(bytes) keeps the row with the bytes it really used.
    unsigned char* Reserve(size_t maxBytes) {
        if (used_ + maxBytes > chunkSize_) {
            chunkSize_ = std::max(kChunkBytes, (maxBytes + kChunkBytes - 1) / kChunkBytes * kChunkBytes);
            chunks_.emplace_back(NewChunk(chunkSize_));
            bytes_ += chunkSize_;
            used_ = 0;
        }
        return chunks_.back().get() + used_;
    }
    void Commit(size_t bytes) {
        if (count_ % kBlockRows == 0) { // a new index block: the index grows without copying
            auto* block = static_cast<const unsigned char**>(std::malloc(kBlockRows * sizeof(void*)));
            if (!block) throw std::bad_alloc();
            index_.emplace_back(block);
            bytes_ += kBlockRows * sizeof(void*);
        }
        index_.back().get()[count_ % kBlockRows] = chunks_.back().get() + used_;
        used_ += bytes;
        ++count_;
    }

    // Values are read field after field of one row: the last row's start is kept.
    const unsigned char* Row(int64_t row) const {
        if (row != lastRow_) {
            lastStart_ = index_[size_t(row) / kBlockRows].get()[size_t(row) % kBlockRows];
            lastRow_ = row;
        }
        return lastStart_;
    }
    int64_t Count() const { return int64_t(count_); }
    // Bytes held: chunks and index blocks as allocated.
    int64_t Bytes() const { return int64_t(bytes_); }

private:
    // 2 MB chunks on 2 MB boundaries, offered to the kernel as huge pages: the fetch writes into fresh
    // memory, and one fault per chunk instead of one per 4 KB page keeps a long walk close to a bare fetch
    // loop.
    static constexpr size_t kChunkBytes = size_t(2) << 20;
    static constexpr size_t kBlockRows = 65536; // index entries per block (512 KB)

    struct Free {
        void operator()(void* p) const { std::free(p); }
    };
    static unsigned char* NewChunk(size_t bytes) {
        auto* chunk = static_cast<unsigned char*>(std::aligned_alloc(kChunkBytes, bytes));
        if (!chunk) throw std::bad_alloc();
        madvise(chunk, bytes, MADV_HUGEPAGE); // a hint; without huge pages the chunk works all the same
        return chunk;
    }

    std::vector<std::unique_ptr<unsigned char, Free>> chunks_;
    std::vector<std::unique_ptr<const unsigned char*, Free>> index_;
    size_t count_ = 0;
    size_t used_ = 0;
    size_t chunkSize_ = 0;
    size_t bytes_ = 0;
    mutable int64_t lastRow_ = -1;
    mutable const unsigned char* lastStart_ = nullptr;
};

} // namespace qrt::fb
