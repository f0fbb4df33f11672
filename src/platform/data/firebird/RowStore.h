#pragma once
// Fetched rows, packed (see the query for the row layout) and appended to 2 MB chunks without padding; an
// index gives each row's start. One allocation per chunk, none per row or value.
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
        starts_.clear();
        starts_.shrink_to_fit();
        used_ = kChunkBytes; // the next row opens a chunk
    }

    // Room for a row of at most maxBytes; Commit(bytes) keeps the row with the bytes it really used.
    unsigned char* Reserve(size_t maxBytes) {
        if (chunks_.empty() || used_ + maxBytes > chunkSize_) {
            chunkSize_ = std::max(kChunkBytes, (maxBytes + kChunkBytes - 1) / kChunkBytes * kChunkBytes);
            chunks_.emplace_back(NewChunk(chunkSize_));
            used_ = 0;
        }
        return chunks_.back().get() + used_;
    }
    void Commit(size_t bytes) {
        starts_.push_back(chunks_.back().get() + used_);
        used_ += bytes;
    }

    const unsigned char* Row(int64_t row) const { return starts_[size_t(row)]; }
    int64_t Count() const { return int64_t(starts_.size()); }
    int64_t Bytes() const {
        int64_t total =
            int64_t(starts_.capacity() * sizeof(starts_[0]) + chunks_.capacity() * sizeof(chunks_[0]));
        for (size_t i = 0; i < chunks_.size(); ++i)
            total += int64_t(i + 1 == chunks_.size() ? chunkSize_ : kChunkBytes);
        return total;
    }

private:
    // 2 MB chunks on 2 MB boundaries, offered to the kernel as huge pages: the fetch writes into fresh
    // memory, and one fault per chunk instead of one per 4 KB page keeps a long walk close to a bare fetch
    // loop.
    static constexpr size_t kChunkBytes = size_t(2) << 20;
    struct Free {
        void operator()(unsigned char* p) const { std::free(p); }
    };
    static unsigned char* NewChunk(size_t bytes) {
        auto* chunk = static_cast<unsigned char*>(std::aligned_alloc(kChunkBytes, bytes));
        if (!chunk) throw std::bad_alloc();
        madvise(chunk, bytes, MADV_HUGEPAGE); // a hint; without huge pages the chunk works all the same
        return chunk;
    }

    std::vector<std::unique_ptr<unsigned char, Free>> chunks_;
    std::vector<const unsigned char*> starts_;
    size_t used_ = kChunkBytes;
    size_t chunkSize_ = kChunkBytes;
};

} // namespace qrt::fb
