#pragma once
// Text files as the settings file and the update script are stored: a byte-order mark selects UTF-8,
// UTF-16 LE or UTF-16 BE. Without one, bytes with a NUL in the same place of at least half their pairs are
// UTF-16 of that order (read as such, and saved with a mark); bytes that are valid UTF-8 and hold at least
// one multi-byte sequence are UTF-8 (a file from a Linux editor); all others are Windows-1252 (a file from a
// Windows PC, whose bytes almost never form valid UTF-8 sequences). CR LF, a lone CR and a lone LF each end a
// line.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace qrt {

// Ansi: Windows-1252. Utf8NoMark: UTF-8 without a byte-order mark.
enum class TTextEncoding { Ansi, Utf8, Utf16LE, Utf16BE, Utf8NoMark };

struct TTextContent {
    QStringList lines;
    TTextEncoding encoding = TTextEncoding::Ansi;
};

// True when bytes are valid UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF) and hold at
// least one multi-byte sequence.
bool IsMultiByteUtf8(QByteArrayView bytes);
// True when bytes without a mark would be read as UTF-16 (a NUL in the same place of at least half their
// byte pairs), so a file meant as Windows-1252 or UTF-8 must carry a mark to be read back as it was written.
bool LooksLikeUtf16(QByteArrayView bytes);
// Decodes bytes; bytes that do not form valid text in the detected encoding become U+FFFD.
TTextContent DecodeText(const QByteArray& bytes);
// Reads and decodes a file. Throws EFileError when it cannot be read.
TTextContent LoadTextFile(const QString& path);
// The bytes of text in the encoding, with its byte-order mark (none for Ansi and Utf8NoMark).
QByteArray EncodeText(const QString& text, TTextEncoding encoding);
// A line break in the encoding, without a mark: bytes that add nothing but an empty line.
QByteArray EncodeLineBreak(TTextEncoding encoding);

} // namespace qrt
