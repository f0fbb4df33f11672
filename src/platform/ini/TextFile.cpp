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
} // namespace

QString StripControls(QStringView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= 32)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 32)
        --end;
    return text.sliced(begin, end - begin).toString();
}

TTextContent DecodeText(const QByteArray& bytes) {
    for (const TMark& mark : kMarks) {
        if (!bytes.startsWith(mark.bytes)) continue;
        QStringDecoder decoder(mark.converter, QStringConverter::Flag::Stateless);
        const QString text = decoder.decode(QByteArrayView(bytes).sliced(mark.bytes.size()));
        return {SplitLines(text), mark.encoding};
    }
    return {SplitLines(DecodeWindows1252(bytes.constData(), size_t(bytes.size()))), TTextEncoding::Ansi};
}

TTextContent LoadTextFile(const QString& path) {
    return DecodeText(ReadWholeFile(path));
}

QByteArray EncodeText(const QString& text, TTextEncoding encoding) {
    if (encoding == TTextEncoding::Ansi) return QByteArray::fromStdString(EncodeWindows1252(text));
    for (const TMark& mark : kMarks) {
        if (mark.encoding != encoding) continue;
        QStringEncoder encoder(mark.converter, QStringConverter::Flag::Stateless);
        return mark.bytes.toByteArray() + QByteArray(encoder.encode(text));
    }
    return {};
}

} // namespace qrt
