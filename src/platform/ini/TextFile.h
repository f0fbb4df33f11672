#pragma once
// Text files as the settings file and the update script are stored: a byte-order mark selects UTF-8,
// UTF-16 LE or UTF-16 BE; without one the bytes are Windows-1252. CR LF, a lone CR and a lone LF each
// end a line.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace qrt {

enum class TTextEncoding { Ansi, Utf8, Utf16LE, Utf16BE };

struct TTextContent {
    QStringList lines;
    TTextEncoding encoding = TTextEncoding::Ansi;
};

// Removes every character with a code up to 32 (blanks, tabs, control characters) from both ends.
QString StripControls(QStringView text);

// Decodes bytes; bytes that do not form valid text in the detected encoding become U+FFFD.
TTextContent DecodeText(const QByteArray& bytes);
// Reads and decodes a file. Throws EFileError when it cannot be read.
TTextContent LoadTextFile(const QString& path);
// The bytes of text in the encoding, with its byte-order mark (none for Ansi).
QByteArray EncodeText(const QString& text, TTextEncoding encoding);

} // namespace qrt
