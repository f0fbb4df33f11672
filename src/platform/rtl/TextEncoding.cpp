/*
 * Turns UTF-16 text into the bytes of an export file. A writer picks one of three shared,
 * stateless encodings, puts its preamble first and then appends text to its own byte buffer.
 * Append adds to the buffer and does not write the mark itself. ASCII values can skip the
 * conversion through AppendAscii, or go straight into the buffer where AsciiAsIs allows it.
 */
#include "TextEncoding.h"

#include "CodePage.h"

namespace qrt {

namespace {

class TAnsiEncoding final : public TEncoding {
public:
    std::string_view GetPreamble() const override { return {}; }
    void Append(QStringView text, std::string& out) const override { AppendWindows1252(text, out); }
    QString EncodingName() const override { return QStringLiteral("Windows-1252"); }
};

class TUtf8Encoding final : public TEncoding {
public:
    std::string_view GetPreamble() const override { return "\xEF\xBB\xBF"; }
    void Append(QStringView text, std::string& out) const override {
        const char16_t* src = reinterpret_cast<const char16_t*>(text.utf16());
        const qsizetype n = text.size();
        for (qsizetype i = 0; i < n; ++i) {
            char32_t c = src[i];
            if (c < 0x80) {
                out.push_back(static_cast<char>(c));
                continue;
            }
            if (c >= 0xD800 && c <= 0xDFFF) {
                // A high surrogate counts only with a low one after it, and ++i then consumes both
                // units: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600. The bounds test comes
                // first, so a high surrogate at the end reads nothing past the text.
                const bool pair = c <= 0xDBFF && i + 1 < n && src[i + 1] >= 0xDC00 && src[i + 1] <= 0xDFFF;
                // A lone surrogate is no character: it becomes U+FFFD, as Qt's own converter does.
                c = pair ? 0x10000 + ((c - 0xD800) << 10) + (src[++i] - 0xDC00) : 0xFFFD;
            }
            if (c < 0x800) {
                out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            } else if (c < 0x10000) {
                // Three bytes, the last one written after the branches: U+20AC gives E2 82 AC.
                out.push_back(static_cast<char>(0xE0 | (c >> 12)));
                out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            } else {
                out.push_back(static_cast<char>(0xF0 | (c >> 18)));
                out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
                out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            }
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    QString EncodingName() const override { return QStringLiteral("UTF-8"); }
};

class TUtf16LeEncoding final : public TEncoding {
public:
    std::string_view GetPreamble() const override { return {"\xFF\xFE", 2}; }
    void Append(QStringView text, std::string& out) const override {
        const char16_t* src = reinterpret_cast<const char16_t*>(text.utf16());
        for (qsizetype i = 0; i < text.size(); ++i) {
            // Low byte first whatever the host's byte order; surrogates pass through unit by unit.
            out.push_back(static_cast<char>(src[i] & 0xFF));
            out.push_back(static_cast<char>(src[i] >> 8));
        }
    }
    void AppendAscii(std::string_view ascii, std::string& out) const override {
        for (char c : ascii) {
            out.push_back(c);
            out.push_back('\0');
        }
    }
    // Each ASCII character takes two bytes here, so a writer must go through AppendAscii.
    bool AsciiAsIs() const override { return false; }
    QString EncodingName() const override { return QStringLiteral("UTF-16LE"); }
};

} // namespace

const TEncoding& TEncoding::ANSI() {
    static const TAnsiEncoding encoding;
    return encoding;
}

const TEncoding& TEncoding::UTF8() {
    static const TUtf8Encoding encoding;
    return encoding;
}

const TEncoding& TEncoding::Unicode() {
    static const TUtf16LeEncoding encoding;
    return encoding;
}

} // namespace qrt
