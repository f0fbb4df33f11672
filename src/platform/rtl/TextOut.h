#pragma once
// Internal to the value text: where formatted characters go. The same formatter writes either to an
// ASCII byte buffer (the writers' fast path, which gives up at the first other character) or to a QString.
#include <QString>
#include <charconv>
#include <cstdint>
#include <string>

namespace qrt::detail {

// Appends to a byte buffer while every character is ASCII; remembers when one was not.
struct AsciiOut {
    std::string& s;
    bool ok = true;
    void put(char16_t c) {
        if (c < 0x80)
            s.push_back(static_cast<char>(c));
        else
            ok = false;
    }
    void put(QChar c) { put(c.unicode()); }
    void ascii(const char* p, size_t n) { s.append(p, n); }
    void text(QStringView v) {
        for (QChar c : v)
            put(c);
    }
};

struct WideOut {
    QString& s;
    void put(char16_t c) { s.append(QChar(c)); }
    void put(QChar c) { s.append(c); }
    void ascii(const char* p, size_t n) { s.append(QLatin1StringView(p, static_cast<qsizetype>(n))); }
    void text(QStringView v) { s.append(v); }
};

// Runs an ASCII formatter; on a non-ASCII result out is put back as it was.
template <class F> bool AsAscii(std::string& out, F&& format) {
    const size_t mark = out.size();
    AsciiOut o{out};
    format(o);
    if (!o.ok) out.resize(mark);
    return o.ok;
}

template <class Out> void PutNumber(Out& out, int64_t value, int minDigits = 1) {
    // Magnitude as unsigned, so the most negative value has one too.
    const uint64_t mag = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, mag);
    if (value < 0) out.put(u'-');
    for (int n = static_cast<int>(r.ptr - buf); n < minDigits; ++n)
        out.put(u'0');
    out.ascii(buf, static_cast<size_t>(r.ptr - buf));
}

} // namespace qrt::detail
