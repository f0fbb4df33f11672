#include "TextFile.h"

#include "platform/files/FileUtils.h"
#include "platform/rtl/CodePage.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace qrt {

namespace {
struct TMark {
    TTextEncoding encoding;
    QByteArrayView bytes;
    QStringConverter::Encoding converter;
};

const TMark kMarks[] = {
    {TTextEncoding::Utf8, QByteArrayView("\xEF\xBB\xBF", 3), QStringConverter::Utf8},
    {TTextEncoding::Utf16LE, QByteArrayView("\xFF\xFE", 2), QStringConverter::Utf16LE},
    {TTextEncoding::Utf16BE, QByteArrayView("\xFE\xFF", 2), QStringConverter::Utf16BE},
};

QStringList SplitLines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n') continue;
        lines.append(text.mid(start, i - start));
        if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n') ++i;
        start = i + 1;
    }
    if (start < n) lines.append(text.mid(start));
    return lines;
}

// Text written as UTF-16 has a NUL in one byte of every Latin character, while Windows-1252 and UTF-8 text
// holds none: bytes with a NUL in the same place of at least half their pairs are UTF-16 of that order.
const TMark* Utf16WithoutMark(QByteArrayView bytes) {
    const qsizetype pairs = bytes.size() / 2;
    qsizetype nulFirst = 0, nulSecond = 0;
    for (qsizetype i = 0; i < pairs; ++i) {
        nulFirst += bytes[2 * i] == 0;
        nulSecond += bytes[2 * i + 1] == 0;
    }
    if (2 * nulSecond >= pairs && nulSecond > nulFirst) return &kMarks[1]; // low byte first: LE
    if (2 * nulFirst >= pairs && nulFirst > nulSecond) return &kMarks[2];
    return nullptr;
}

TTextContent Decode(QByteArrayView bytes, const TMark& mark) {
    QStringDecoder decoder(mark.converter, QStringConverter::Flag::Stateless);
    return {SplitLines(decoder.decode(bytes)), mark.encoding};
}
} // namespace

bool LooksLikeUtf16(QByteArrayView bytes) {
    return Utf16WithoutMark(bytes) != nullptr;
}

bool IsMultiByteUtf8(QByteArrayView bytes) {
    bool multiByte = false;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    while (p < end) {
        const unsigned char lead = *p;
        if (lead < 0x80) {
            ++p;
            continue;
        }
        // The lead byte fixes the length and the range of the first continuation byte, which excludes
        // overlong forms, surrogates and code points above U+10FFFF.
        int length;
        unsigned char low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        if (end - p < length || p[1] < low || p[1] > high) return false;
        for (int i = 2; i < length; ++i)
            if (p[i] < 0x80 || p[i] > 0xBF) return false;
        p += length;
        multiByte = true;
    }
    return multiByte;
}

TTextContent DecodeText(const QByteArray& bytes) {
    for (const TMark& mark : kMarks)
        if (bytes.startsWith(mark.bytes))
            return Decode(QByteArrayView(bytes).sliced(mark.bytes.size()), mark);
    // Read as UTF-16 and saved with its mark: read as Windows-1252, every other character would be a NUL.
    if (const TMark* mark = Utf16WithoutMark(bytes)) return Decode(bytes, *mark);
    if (IsMultiByteUtf8(bytes)) return {SplitLines(QString::fromUtf8(bytes)), TTextEncoding::Utf8NoMark};
    return {SplitLines(DecodeWindows1252(bytes.constData(), size_t(bytes.size()))), TTextEncoding::Ansi};
}

TTextContent LoadTextFile(const QString& path) {
    return DecodeText(ReadWholeFile(path));
}

QByteArray EncodeText(const QString& text, TTextEncoding encoding) {
    if (encoding == TTextEncoding::Ansi) return QByteArray::fromStdString(EncodeWindows1252(text));
    if (encoding == TTextEncoding::Utf8NoMark) return text.toUtf8();
    for (const TMark& mark : kMarks) {
        if (mark.encoding != encoding) continue;
        QStringEncoder encoder(mark.converter, QStringConverter::Flag::Stateless);
        return mark.bytes.toByteArray() + QByteArray(encoder.encode(text));
    }
    return {};
}

QByteArray EncodeLineBreak(TTextEncoding encoding) {
    if (encoding == TTextEncoding::Utf16LE) return QByteArray("\n\0", 2);
    if (encoding == TTextEncoding::Utf16BE) return QByteArray("\0\n", 2);
    return QByteArray("\n");
}

} // namespace qrt
