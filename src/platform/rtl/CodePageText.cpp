#include "CodePageText.h"

#include <cerrno>
#include <iconv.h>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace qrt {

namespace {

// QString's units in the machine's byte order, without a byte-order mark.
constexpr const char* kUtf16 = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? "UTF-16LE" : "UTF-16BE";

class TConverter {
public:
    explicit TConverter(const char* codePage) : cd_(iconv_open(kUtf16, codePage)) {}
    ~TConverter() {
        if (Valid()) iconv_close(cd_);
    }
    TConverter(const TConverter&) = delete;
    TConverter& operator=(const TConverter&) = delete;

    bool Valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    QString Convert(const char* data, size_t size) {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr); // the initial shift state
        out_.resize(qsizetype(size) + 2); // these code pages take at least one byte per UTF-16 unit
        units_ = 0;
        char* in = const_cast<char*>(data);
        size_t inLeft = size;
        while (inLeft > 0) {
            if (Step(&in, &inLeft)) continue;
            // The byte at `in` starts no character (or an unfinished one at the end): mark it and go on.
            if (units_ == out_.size()) out_.resize(out_.size() * 2);
            out_[units_++] = QChar(kReplacementChar);
            ++in;
            --inLeft;
        }
        Step(nullptr, nullptr); // what a stateful code page still holds
        out_.truncate(units_);
        return out_;
    }

private:
    // Converts into out_ (growing it as needed) until the input ends or holds no character at `in`; false
    // in the second case.
    bool Step(char** in, size_t* inLeft) {
        for (;;) {
            char* const base = reinterpret_cast<char*>(out_.data());
            char* dst = base + units_ * 2;
            size_t room = size_t(out_.size() - units_) * 2;
            const size_t result = iconv(cd_, in, inLeft, &dst, &room);
            const int error = errno;
            units_ = (dst - base) / 2;
            if (result != size_t(-1)) return true;
            if (error != E2BIG) return false;
            out_.resize(out_.size() * 2 + 4);
        }
    }

    iconv_t cd_;
    QString out_;
    qsizetype units_ = 0;
};

// A conversion descriptor serves one thread at a time: each thread keeps its own, one per code page.
TConverter& ConverterFor(const char* codePage) {
    thread_local std::map<std::string, std::unique_ptr<TConverter>, std::less<>> converters;
    auto it = converters.find(std::string_view(codePage));
    if (it == converters.end())
        it = converters.emplace(codePage, std::make_unique<TConverter>(codePage)).first;
    return *it->second;
}

QString AsciiOnly(const char* data, size_t size) {
    QString out(qsizetype(size), Qt::Uninitialized);
    for (size_t i = 0; i < size; ++i) {
        const auto b = static_cast<unsigned char>(data[i]);
        out[qsizetype(i)] = QChar(b < 0x80 ? char16_t(b) : kReplacementChar);
    }
    return out;
}

} // namespace

TByteTable ByteTableOf(const char* codePage) {
    TByteTable table;
    TConverter converter(codePage);
    for (unsigned b = 0; b < table.size(); ++b) {
        const char byte = static_cast<char>(b);
        const QString c = converter.Valid() ? converter.Convert(&byte, 1) : AsciiOnly(&byte, 1);
        table[b] = c.size() == 1 ? c[0].unicode() : kReplacementChar;
    }
    return table;
}

QString DecodeByTable(const TByteTable& table, const char* data, size_t size) {
    QString out(qsizetype(size), Qt::Uninitialized);
    char16_t* dst = reinterpret_cast<char16_t*>(out.data());
    for (size_t i = 0; i < size; ++i)
        dst[i] = table[static_cast<unsigned char>(data[i])];
    return out;
}

QString DecodeCodePage(const char* codePage, const char* data, size_t size) {
    TConverter& converter = ConverterFor(codePage);
    return converter.Valid() ? converter.Convert(data, size) : AsciiOnly(data, size);
}

} // namespace qrt
