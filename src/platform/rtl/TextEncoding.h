#pragma once
// Text encodings for files a user opens elsewhere (export files): how text becomes bytes and which
// byte-order mark precedes it.
#include <QString>
#include <QStringView>
#include <string>
#include <string_view>

namespace qrt {

class TEncoding {
public:
    virtual ~TEncoding() = default;

    // The byte-order mark written at the start of a file; empty for code pages without one.
    virtual std::string_view GetPreamble() const = 0;
    // Appends the bytes of text to out.
    virtual void Append(QStringView text, std::string& out) const = 0;
    // Appends the bytes of an all-ASCII text; the fast path of writers that build values as ASCII.
    virtual void AppendAscii(std::string_view ascii, std::string& out) const { out.append(ascii); }
    // True when AppendAscii writes the ASCII bytes as they are, so a writer may put them into out directly.
    virtual bool AsciiAsIs() const { return true; }
    virtual QString EncodingName() const = 0;

    // Shared instances, never freed.
    static const TEncoding& ANSI();    // Windows-1252, no mark; unrepresentable characters become '?'
    static const TEncoding& UTF8();    // with the mark EF BB BF
    static const TEncoding& Unicode(); // UTF-16 little endian with the mark FF FE
};

} // namespace qrt
