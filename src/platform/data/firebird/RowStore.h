#pragma once
// Fetched rows as raw message buffers in fixed-size chunks: one allocation per chunk, none per row or value.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace qrt::fb {

class RowStore {
public:
    // stride: bytes per row (the message length, rounded up to 8 so every row stays aligned).
    void Reset(size_t messageLength)
    {
        chunks_.clear();
        count_ = 0;
        stride_ = (messageLength + 7) & ~size_t(7);
        if (stride_ == 0) stride_ = 8;
        shift_ = 0;
        while ((size_t(2) << shift_) * stride_ <= kChunkBytes) ++shift_;
        mask_ = (int64_t(1) << shift_) - 1;
    }

    // A slot for the next row; PopBack gives it up again (the fetch found no row).
    unsigned char* Append()
    {
        if ((count_ >> shift_) >= int64_t(chunks_.size())) {
            auto* chunk = static_cast<unsigned char*>(std::malloc(stride_ << shift_));
            if (!chunk) throw std::bad_alloc();
            chunks_.emplace_back(chunk);
        }
        unsigned char* slot = RowPtr(count_);
        ++count_;
        return slot;
    }
    void PopBack() { --count_; }

    const unsigned char* Row(int64_t row) const { return RowPtr(row); }
    int64_t Count() const { return count_; }
    size_t Stride() const { return stride_; }
    int64_t Bytes() const
    {
        return int64_t(chunks_.size() * (stride_ << shift_) + chunks_.capacity() * sizeof(chunks_[0]));
    }

private:
    static constexpr size_t kChunkBytes = size_t(1) << 20;
    struct Free {
        void operator()(unsigned char* p) const { std::free(p); }
    };
    unsigned char* RowPtr(int64_t row) const { return chunks_[size_t(row >> shift_)].get() + (row & mask_) * stride_; }

    std::vector<std::unique_ptr<unsigned char, Free>> chunks_;
    int64_t count_ = 0;
    size_t stride_ = 8;
    int shift_ = 0;
    int64_t mask_ = 0;
};

} // namespace qrt::fb
