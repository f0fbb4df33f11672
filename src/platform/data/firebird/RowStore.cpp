#include "RowStore.h"

#include "platform/data/DataSet.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <new>
#include <sys/mman.h>

namespace qrt::fb {

namespace {

std::mutex poolMutex;
std::vector<unsigned char*>& KeptBlocks() {
    static auto* kept = new std::vector<unsigned char*>; // never destroyed: stores may outlive statics
    return *kept;
}

unsigned char* Allocate(size_t bytes) {
    auto* block = static_cast<unsigned char*>(std::aligned_alloc(BlockPool::kBlockBytes, bytes));
    if (!block) throw std::bad_alloc();
    madvise(block, bytes, MADV_HUGEPAGE); // a hint; without huge pages the block works all the same
    return block;
}

} // namespace

unsigned char* BlockPool::Take() {
    {
        const std::lock_guard lock(poolMutex);
        auto& kept = KeptBlocks();
        if (!kept.empty()) {
            unsigned char* block = kept.back();
            kept.pop_back();
            return block;
        }
    }
    return Allocate(kBlockBytes);
}

void BlockPool::Give(unsigned char* block) {
    {
        const std::lock_guard lock(poolMutex);
        auto& kept = KeptBlocks();
        if (kept.size() < kKeptBlocks) {
            // The contents are of no use any more: under memory pressure the kernel may drop the pages
            // instead of keeping them; a later write simply gets a fresh page.
            madvise(block, kBlockBytes, MADV_FREE);
            kept.push_back(block);
            return;
        }
    }
    std::free(block);
}

unsigned char* BlockPool::TakeLarge(size_t bytes) {
    return Allocate((bytes + kBlockBytes - 1) / kBlockBytes * kBlockBytes);
}

void BlockPool::GiveLarge(unsigned char* block) {
    std::free(block);
}

void RowStore::Clear() {
    for (const Chunk& c : chunks_)
        c.size == BlockPool::kBlockBytes ? BlockPool::Give(c.start) : BlockPool::GiveLarge(c.start);
    for (const unsigned char** block : index_)
        BlockPool::Give(reinterpret_cast<unsigned char*>(block));
    chunks_.clear();
    index_.clear();
    lastOnlyBuffer_.reset();
    start_ = nullptr;
    count_ = 0;
    used_ = 0;
    chunkSize_ = 0; // the next row opens a chunk
    bytes_ = 0;
    lastRow_ = -1;
}

void RowStore::NewChunk(size_t maxBytes) {
    if (lastOnly_) { // once per statement: every row fits the room of the longest
        lastOnlyBuffer_ = std::make_unique_for_overwrite<unsigned char[]>(maxBytes);
        start_ = lastOnlyBuffer_.get();
        chunkSize_ = maxBytes;
        bytes_ = maxBytes;
        used_ = 0;
        return;
    }
    const size_t size = std::max(BlockPool::kBlockBytes, (maxBytes + BlockPool::kBlockBytes - 1) /
                                                             BlockPool::kBlockBytes * BlockPool::kBlockBytes);
    chunks_.reserve(chunks_.size() + 1);
    unsigned char* start = size == BlockPool::kBlockBytes ? BlockPool::Take() : BlockPool::TakeLarge(size);
    chunks_.push_back({start, size});
    start_ = start;
    chunkSize_ = size;
    bytes_ += size;
    used_ = 0;
}

void RowStore::NewIndexBlock() {
    index_.reserve(index_.size() + 1);
    index_.push_back(reinterpret_cast<const unsigned char**>(BlockPool::Take()));
    bytes_ += BlockPool::kBlockBytes;
}

void RowStore::RowGone(int64_t row) {
    throw EDatabaseError(
        QStringLiteral("Record %1 is no longer held: a forward-only query keeps only its current record")
            .arg(row + 1));
}

} // namespace qrt::fb
