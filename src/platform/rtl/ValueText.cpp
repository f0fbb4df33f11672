#include "ValueText.h"

#include "CodePage.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qrt {

namespace {

// ------------------------------------------------------------------ output targets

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

// ------------------------------------------------------------------ decimal digits of floating values

// A finite value as d1.d2d3...dn x 10^exp; no trailing zeros; zero is n == 0.
struct Decimal {
    char digits[32];
    int n = 0;
    int exp = 0;
    bool neg = false;
};

// Parses std::to_chars' scientific form "[-]d[.ddd]e[+-]xx".
Decimal ParseScientific(const char* p, const char* end) {
    Decimal d;
    if (*p == '-') {
        d.neg = true;
        ++p;
    }
    while (p < end && *p != 'e') {
        if (*p != '.' && d.n < static_cast<int>(sizeof d.digits)) d.digits[d.n++] = *p;
        ++p;
    }
    ++p; // 'e'
    const bool negExp = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    int e = 0;
    while (p < end)
        e = e * 10 + (*p++ - '0');
    d.exp = negExp ? -e : e;
    while (d.n > 0 && d.digits[d.n - 1] == '0')
        --d.n;
    return d;
}

// Keeps `keep` significant digits, rounding the digit string half away from zero. keep may be <= 0 (the
// value then rounds to zero or to one unit of the first dropped position).
void RoundDigits(Decimal& d, int keep) {
    if (d.n <= keep) return;
    if (keep < 0) {
        d.n = 0;
        return;
    }
    const bool up = d.digits[keep] >= '5';
    d.n = keep;
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[i] == '9')
            --i;
        if (i < 0) { // 9...9 (or nothing kept) carries into a new leading digit
            d.digits[0] = '1';
            d.n = 1;
            ++d.exp;
            return;
        }
        ++d.digits[i];
        d.n = i + 1;
    }
    while (d.n > 0 && d.digits[d.n - 1] == '0')
        --d.n;
}

// True when x is exactly the decimal d (only asked for in the rare candidate tie case).
bool IsExactly(double x, const Decimal& d) {
    char buf[800];
    auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, 770);
    const Decimal exact = ParseScientific(buf, r.ptr);
    return exact.n == d.n && exact.exp == d.exp && std::memcmp(exact.digits, d.digits, d.n) == 0;
}

// |x| rounded to 15 significant digits, ties away from zero, by exact integer arithmetic, for
// 1e-8 <= |x| < 1e15 (nearly every measured value): n, 10^14 <= n < 10^15, and the power of ten of its
// first digit. With |x| = m * 2^-shift and s = 14 - floor(log10 |x|), n is m * 10^s * 2^-shift rounded
// to an integer; m * 10^s fits 128 bits there. Answers false outside that range.
bool Round15(double x, uint64_t& n, int& log10) {
    static constexpr uint64_t kPow10[] = {1,
                                          10,
                                          100,
                                          1000,
                                          10000,
                                          100000,
                                          1000000,
                                          10000000,
                                          100000000,
                                          1000000000,
                                          10000000000,
                                          100000000000,
                                          1000000000000,
                                          10000000000000,
                                          100000000000000,
                                          1000000000000000,
                                          10000000000000000,
                                          100000000000000000,
                                          1000000000000000000,
                                          10000000000000000000u};
    uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    const int biased = static_cast<int>(bits >> 52) & 0x7FF;
    if (biased == 0 || biased == 0x7FF) return false; // zero, subnormal, infinite, NaN
    const uint64_t m = (bits & ((uint64_t{1} << 52) - 1)) | (uint64_t{1} << 52);
    const int shift = 1075 - biased;
    // floor(log2 |x| * log10(2)), valid for |log2| < 1650: floor(log10 |x|) or one less.
    log10 = ((biased - 1023) * 78913) >> 18;
    for (;;) {
        const int s = 14 - log10;
        if (s < 0 || s > 22 || shift <= 0 || shift >= 128) return false;
        unsigned __int128 scaled = static_cast<unsigned __int128>(m) * kPow10[std::min(s, 19)];
        if (s > 19) scaled *= kPow10[s - 19];
        const auto whole = static_cast<uint64_t>(scaled >> shift);
        if (whole >= kPow10[15]) { // log10 was one too small
            ++log10;
            continue;
        }
        const unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
        n = whole + ((scaled & ((half << 1) - 1)) >= half ? 1 : 0);
        if (n == kPow10[15]) { // 999...9.5 carries into a new leading digit
            n = kPow10[14];
            ++log10;
        }
        return true;
    }
}

// The 15 digits of 10^14 <= n < 10^15 into p[0..15) (p holds 16 bytes; p[15] is left as it is); answers
// how many are left without trailing zeros.
int Digits15(uint64_t n, char* p) {
    static constexpr auto kPairs = [] {
        std::array<char, 200> pairs{};
        for (int i = 0; i < 100; ++i) {
            pairs[size_t(2 * i)] = static_cast<char>('0' + i / 10);
            pairs[size_t(2 * i + 1)] = static_cast<char>('0' + i % 10);
        }
        return pairs;
    }();
    auto high = static_cast<uint32_t>(n / 100000000); // 7 digits
    auto low = static_cast<uint32_t>(n % 100000000);  // 8 digits
    for (int i = 0; i < 4; ++i, low /= 100)
        std::memcpy(p + 13 - 2 * i, &kPairs[2 * (low % 100)], 2);
    for (int i = 0; i < 3; ++i, high /= 100)
        std::memcpy(p + 5 - 2 * i, &kPairs[2 * (high % 100)], 2);
    p[0] = static_cast<char>('0' + high);
#if defined(__SSE2__)
    // One compare for all 15 digits: the last digit that is not '0' ends them (p[0] is never '0').
    const __m128i zeros =
        _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), _mm_set1_epi8('0'));
    return std::bit_width(~static_cast<unsigned>(_mm_movemask_epi8(zeros)) & 0x7FFFu);
#else
    int length = 15;
    while (p[length - 1] == '0')
        --length;
    return length;
#endif
}

// The general layout of x written into p (48 bytes) for the values Round15 takes and that need no exponent
// (1e-5 <= |x| < 1e15); answers the length, or 0 when the general path must write x. Digits are copied 16
// bytes at a time; what lies past the text's end is of no meaning.
int PlainDoubleText(double x, char decimalSeparator, char* p) {
    uint64_t n;
    int exp;
    if (!Round15(x, n, exp) || exp < -5 || exp >= 15) return 0;
    char digits[32];
    const int length = Digits15(n, digits);
    char* at = p;
    if (x < 0) *at++ = '-';
    if (exp >= 0) {
        const int whole = exp + 1; // digits before the separator; zeros past `length` included
        std::memcpy(at, digits, 16);
        at += whole;
        if (length > whole) {
            *at++ = decimalSeparator;
            std::memcpy(at, digits + whole, 16);
            at += length - whole;
        }
    } else {
        std::memcpy(at, "0?00000", 8); // "0", the separator and up to four zeros
        at[1] = decimalSeparator;
        at += 1 - exp;
        std::memcpy(at, digits, 16);
        at += length;
    }
    return static_cast<int>(at - p);
}

// The exact value of a finite, nonzero double rounded to 15 significant digits, ties away from zero.
Decimal DoubleDigits15(double x) {
    {
        Decimal fast;
        if (uint64_t n; Round15(x, n, fast.exp)) {
            fast.neg = x < 0;
            fast.n = Digits15(n, fast.digits);
            return fast;
        }
    }
    char buf[40];
    if (std::fabs(x) >= DBL_MIN) {
        // For normal doubles the shortest round-trip digits, when there are at most 15, are the correctly
        // rounded 15 digits: a double's half-ulp is below half a unit of the 15th digit.
        auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific);
        Decimal d = ParseScientific(buf, r.ptr);
        if (d.n <= 15) return d;
        const bool nearTie = d.n == 16 && d.digits[15] == '5';
        // Away from a tie the shortest digits lie on the same side of every 15-digit rounding boundary as
        // x itself: a boundary between them would round-trip too and be shorter or nearer, and to_chars
        // would have chosen it. So rounding these digits is rounding x.
        if (!nearTie) {
            RoundDigits(d, 15);
            return d;
        }
        // Only an exact 16-digit value ending in 5 is a tie; to_chars would round it to even.
        if (IsExactly(x, d)) {
            RoundDigits(d, 15);
            return d;
        }
    }
    auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, 14);
    return ParseScientific(buf, r.ptr);
}

Decimal SingleDigits(float x) {
    char buf[40];
    auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific);
    return ParseScientific(buf, r.ptr);
}

template <class Out> bool PutSpecial(Out& out, double x) {
    if (std::isnan(x))
        out.ascii("NAN", 3);
    else if (std::isinf(x))
        x < 0 ? out.ascii("-INF", 4) : out.ascii("INF", 3);
    else if (x == 0)
        out.put(u'0');
    else
        return false;
    return true;
}

// The general layout: plain notation for 1e-5 <= |r| < 1e15, else mantissa E exponent.
template <class Out> void PutGeneral(Out& out, const Decimal& d, QChar decimalSeparator) {
    if (d.n == 0) {
        out.put(u'0');
        return;
    }
    if (d.neg) out.put(u'-');
    if (d.exp >= 15 || d.exp < -5) {
        out.put(static_cast<char16_t>(d.digits[0]));
        if (d.n > 1) {
            out.put(decimalSeparator);
            out.ascii(d.digits + 1, static_cast<size_t>(d.n - 1));
        }
        out.put(u'E');
        PutNumber(out, d.exp);
    } else if (d.exp >= 0) {
        const int intDigits = d.exp + 1;
        out.ascii(d.digits, static_cast<size_t>(std::min(intDigits, d.n)));
        for (int i = d.n; i < intDigits; ++i)
            out.put(u'0');
        if (d.n > intDigits) {
            out.put(decimalSeparator);
            out.ascii(d.digits + intDigits, static_cast<size_t>(d.n - intDigits));
        }
    } else {
        out.put(u'0');
        out.put(decimalSeparator);
        for (int i = -1; i > d.exp; --i)
            out.put(u'0');
        out.ascii(d.digits, static_cast<size_t>(d.n));
    }
}

template <class Out> void PutDouble(Out& out, double x, const TFormatSettings& fs) {
    if (const char16_t separator = fs.DecimalSeparator.unicode(); separator < 0x80) {
        char text[48];
        if (const int length = PlainDoubleText(x, static_cast<char>(separator), text)) {
            out.ascii(text, size_t(length));
            return;
        }
    }
    if (!PutSpecial(out, x)) PutGeneral(out, DoubleDigits15(x), fs.DecimalSeparator);
}

template <class Out> void PutSingle(Out& out, float x, const TFormatSettings& fs) {
    if (!PutSpecial(out, x)) PutGeneral(out, SingleDigits(x), fs.DecimalSeparator);
}

template <class Out> void PutBcd(Out& out, const TBcd& b, const TFormatSettings& fs) {
    // Magnitude without overflow for the most negative value.
    const uint64_t mag =
        b.unscaled < 0 ? 0 - static_cast<uint64_t>(b.unscaled) : static_cast<uint64_t>(b.unscaled);
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, mag);
    int len = static_cast<int>(r.ptr - buf);
    if (mag != 0 && b.unscaled < 0) out.put(u'-');
    if (b.scale <= 0) {
        out.ascii(buf, static_cast<size_t>(len));
        if (mag != 0)
            for (int i = 0; i < -b.scale; ++i)
                out.put(u'0');
        return;
    }
    int fracLen = b.scale;
    int intLen = len - fracLen;
    int fracEnd = len; // drop trailing zeros of the fraction
    while (fracEnd > std::max(intLen, 0) && buf[fracEnd - 1] == '0')
        --fracEnd;
    if (intLen > 0)
        out.ascii(buf, static_cast<size_t>(intLen));
    else
        out.put(u'0');
    if (fracEnd > std::max(intLen, 0)) {
        out.put(fs.DecimalSeparator);
        for (int i = intLen; i < 0; ++i)
            out.put(u'0');
        const int from = std::max(intLen, 0);
        out.ascii(buf + from, static_cast<size_t>(fracEnd - from));
    }
}

// ------------------------------------------------------------------ dates and times

// A date/time pattern read into steps once: every value of an export is written with the same one or two
// patterns, and reading the letters again for each value cost more than writing the digits.
struct DateStep {
    enum Kind : unsigned char {
        Day,
        Year2,
        Year4,
        Month,
        Minute,
        Hour,
        Second,
        Milli,
        DateSep,
        TimeSep,
        Char,
        Text
    };
    Kind kind = Char;
    unsigned char minDigits = 1;
    char16_t c = 0; // Char
    QString text;   // Text: a quoted literal
};

std::vector<DateStep> CompileDatePattern(QStringView pattern) {
    std::vector<DateStep> steps;
    auto add = [&](DateStep::Kind kind, int minDigits) {
        DateStep s;
        s.kind = kind;
        s.minDigits = static_cast<unsigned char>(minDigits);
        steps.push_back(std::move(s));
    };
    const qsizetype n = pattern.size();
    bool afterHour = false; // "m" right after an hour token means minutes
    for (qsizetype i = 0; i < n;) {
        const QChar c = pattern[i];
        if (c == u'"' || c == u'\'') {
            qsizetype j = i + 1;
            while (j < n && pattern[j] != c)
                ++j;
            DateStep s;
            s.kind = DateStep::Text;
            s.text = pattern.mid(i + 1, j - i - 1).toString();
            steps.push_back(std::move(s));
            i = j < n ? j + 1 : j;
            continue;
        }
        const char16_t lc = c.toLower().unicode();
        qsizetype run = 1;
        while (i + run < n && pattern[i + run].toLower() == QChar(lc))
            ++run;
        const int width = run >= 2 ? 2 : 1;
        switch (lc) {
        case u'd':
            add(DateStep::Day, width);
            break;
        case u'y':
            run <= 2 ? add(DateStep::Year2, 2) : add(DateStep::Year4, 4);
            break;
        case u'm':
            add(afterHour ? DateStep::Minute : DateStep::Month, width);
            break;
        case u'n':
            add(DateStep::Minute, width);
            break;
        case u'h':
            add(DateStep::Hour, width);
            break;
        case u's':
            add(DateStep::Second, width);
            break;
        case u'z':
            add(DateStep::Milli, run >= 2 ? 3 : 1);
            break;
        case u'/':
        case u':':
            add(lc == u'/' ? DateStep::DateSep : DateStep::TimeSep, 1);
            ++i;
            continue; // separators, like literals, leave the hour context alone
        default:
            add(DateStep::Char, 1);
            steps.back().c = c.unicode();
            ++i;
            continue;
        }
        afterHour = lc == u'h';
        i += run;
    }
    return steps;
}

// The steps of a pattern, from a small per-thread cache keyed by the pattern's text. An entry shares the
// pattern's characters (implicit sharing), so while both hold the same block the text is the same: a change
// of the caller's string detaches it first. The block is compared first, the text only when it differs; a
// walk asks for the same one or two patterns millions of times.
const std::vector<DateStep>& DateSteps(const QString& pattern) {
    struct Entry {
        bool used = false;
        QString text;
        std::vector<DateStep> steps;
    };
    thread_local Entry cache[4];
    thread_local unsigned next = 0;
    for (const Entry& e : cache)
        if (e.used && e.text.constData() == pattern.constData() && e.text.size() == pattern.size())
            return e.steps;
    for (Entry& e : cache)
        if (e.used && e.text == pattern) {
            e.text = pattern; // the caller's block from now on
            return e.steps;
        }
    Entry& e = cache[next++ % 4];
    e.used = true;
    e.text = pattern;
    e.steps = CompileDatePattern(pattern);
    return e.steps;
}

// Whether a pattern's text depends on the time of day (an hour, minute, second or millisecond token).
bool HasTimeSteps(const std::vector<DateStep>& steps) {
    return std::any_of(steps.begin(), steps.end(), [](const DateStep& s) {
        return s.kind == DateStep::Hour || s.kind == DateStep::Minute || s.kind == DateStep::Second ||
               s.kind == DateStep::Milli;
    });
}

// PutNumber for the small values of dates and times, without a conversion call.
template <class Out> void PutDatePart(Out& out, int value, int minDigits) {
    if (value < 0 || value > 9999) {
        PutNumber(out, value, minDigits);
        return;
    }
    char buf[4];
    int len = value >= 1000 ? 4 : value >= 100 ? 3 : value >= 10 ? 2 : 1;
    len = std::max(len, std::min(minDigits, 4));
    for (int k = len - 1, v = value; k >= 0; --k, v /= 10)
        buf[k] = static_cast<char>('0' + v % 10);
    out.ascii(buf, static_cast<size_t>(len));
}

template <class Out>
void PutDateTime(Out& out, const QString& pattern, const TSqlDate& date, const TSqlTime& time,
                 const TFormatSettings& fs) {
    for (const DateStep& s : DateSteps(pattern)) {
        switch (s.kind) {
        case DateStep::Day:
            PutDatePart(out, date.day, s.minDigits);
            break;
        case DateStep::Year2:
            PutDatePart(out, ((date.year % 100) + 100) % 100, 2);
            break;
        case DateStep::Year4:
            PutDatePart(out, date.year, 4);
            break;
        case DateStep::Month:
            PutDatePart(out, date.month, s.minDigits);
            break;
        case DateStep::Minute:
            PutDatePart(out, time.minute, s.minDigits);
            break;
        case DateStep::Hour:
            PutDatePart(out, time.hour, s.minDigits);
            break;
        case DateStep::Second:
            PutDatePart(out, time.second, s.minDigits);
            break;
        case DateStep::Milli:
            PutDatePart(out, time.fraction / 10, s.minDigits);
            break;
        case DateStep::DateSep:
            out.put(fs.DateSeparator);
            break;
        case DateStep::TimeSep:
            out.put(fs.TimeSeparator);
            break;
        case DateStep::Char:
            out.put(s.c);
            break;
        case DateStep::Text:
            out.text(s.text);
            break;
        }
    }
}

bool IsMidnight(const TSqlTime& t) {
    // Below one millisecond counts as nothing.
    return t.hour == 0 && t.minute == 0 && t.second == 0 && t.fraction < 10;
}

template <class Out> void PutTimeStamp(Out& out, const TSqlTimeStamp& ts, const TFormatSettings& fs) {
    PutDateTime(out, fs.ShortDateFormat, ts.date, ts.time, fs);
    if (IsMidnight(ts.time)) return;
    out.put(u' ');
    PutDateTime(out, fs.LongTimeFormat, ts.date, ts.time, fs);
}

template <class Out> struct VariantWriter {
    Out& out;
    const TFormatSettings& fs;
    void operator()(std::monostate) const {}
    void operator()(bool b) const { b ? out.ascii("True", 4) : out.ascii("False", 5); }
    void operator()(int64_t i) const { PutNumber(out, i); }
    void operator()(double d) const { PutDouble(out, d, fs); }
    void operator()(float f) const { PutSingle(out, f, fs); }
    void operator()(const QString& s) const { out.text(s); }
    void operator()(const TBcd& b) const { PutBcd(out, b, fs); }
    void operator()(const TSqlDate& d) const { PutDateTime(out, fs.ShortDateFormat, d, TSqlTime{}, fs); }
    void operator()(const TSqlTime& t) const { PutDateTime(out, fs.LongTimeFormat, TSqlDate{}, t, fs); }
    void operator()(const TSqlTimeStamp& ts) const { PutTimeStamp(out, ts, fs); }
    void operator()(const QByteArray& b) const {
        out.text(DecodeWindows1252(b.constData(), static_cast<size_t>(b.size())));
    }
};

} // namespace

QString VarToStr(const TVariant& value, const TFormatSettings& fs) {
    if (auto s = std::get_if<QString>(&value)) return *s;
    QString text;
    WideOut out{text};
    std::visit(VariantWriter<WideOut>{out, fs}, value);
    return text;
}

bool AppendAsciiVarText(const TVariant& value, std::string& out, const TFormatSettings& fs) {
    return AsAscii(out, [&](AsciiOut& o) { std::visit(VariantWriter<AsciiOut>{o, fs}, value); });
}

void AppendIntegerText(int64_t value, std::string& out) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, r.ptr);
}

bool AppendFloatText(double value, std::string& out, const TFormatSettings& fs) {
    return AsAscii(out, [&](AsciiOut& o) { PutDouble(o, value, fs); });
}

bool AppendSingleText(float value, std::string& out, const TFormatSettings& fs) {
    return AsAscii(out, [&](AsciiOut& o) { PutSingle(o, value, fs); });
}

bool AppendBcdText(const TBcd& value, std::string& out, const TFormatSettings& fs) {
    return AsAscii(out, [&](AsciiOut& o) { PutBcd(o, value, fs); });
}

bool AppendDateText(const TSqlDate& value, std::string& out, const TFormatSettings& fs) {
    return AsAscii(out, [&](AsciiOut& o) { PutDateTime(o, fs.ShortDateFormat, value, TSqlTime{}, fs); });
}

bool AppendTimeText(const TSqlTime& value, std::string& out, const TFormatSettings& fs) {
    return AsAscii(out, [&](AsciiOut& o) { PutDateTime(o, fs.LongTimeFormat, TSqlDate{}, value, fs); });
}

bool AppendTimeStampText(const TSqlTimeStamp& value, std::string& out, const TFormatSettings& fs) {
    // Neighbouring records mostly share their date: its text is written once and kept while the date, the
    // pattern (the same block, see DateSteps) and the separators stay the same. A date pattern with time
    // tokens is written whole each time.
    thread_local struct {
        bool valid = false;
        QString pattern;
        char16_t dateSeparator = 0, timeSeparator = 0;
        TSqlDate date;
        bool timed = false, ascii = false;
        std::string text;
    } last;
    const QString& pattern = fs.ShortDateFormat;
    if (!last.valid || last.date != value.date || last.pattern.constData() != pattern.constData() ||
        last.pattern.size() != pattern.size() || last.dateSeparator != fs.DateSeparator.unicode() ||
        last.timeSeparator != fs.TimeSeparator.unicode()) {
        last.valid = false;
        last.pattern = pattern;
        last.dateSeparator = fs.DateSeparator.unicode();
        last.timeSeparator = fs.TimeSeparator.unicode();
        last.date = value.date;
        last.timed = HasTimeSteps(DateSteps(pattern));
        last.text.clear();
        last.ascii =
            AsAscii(last.text, [&](AsciiOut& o) { PutDateTime(o, pattern, value.date, TSqlTime{}, fs); });
        last.valid = true;
    }
    if (last.timed) return AsAscii(out, [&](AsciiOut& o) { PutTimeStamp(o, value, fs); });
    if (!last.ascii) return false;
    if (IsMidnight(value.time)) {
        out.append(last.text);
        return true;
    }
    const size_t mark = out.size();
    out.append(last.text);
    out.push_back(' ');
    if (AsAscii(out, [&](AsciiOut& o) { PutDateTime(o, fs.LongTimeFormat, value.date, value.time, fs); }))
        return true;
    out.resize(mark);
    return false;
}

QString FormatDateTime(const QString& pattern, const TSqlTimeStamp& value, const TFormatSettings& fs) {
    QString text;
    WideOut out{text};
    PutDateTime(out, pattern, value.date, value.time, fs);
    return text;
}

// ------------------------------------------------------------------ number patterns

namespace {

// One section of a number pattern, with the counts its placeholders give.
struct PatternSection {
    QStringView text;
    int intPlaceholders = 0;
    int minIntDigits = 0; // placeholders from the first integer "0" to the decimal point
    int fracPlaceholders = 0;
    int minFracDigits = 0; // up to the last fraction "0"
    bool grouping = false;
    bool scientific = false;
};

// Splits at ";" outside quotes; at most three sections.
std::vector<QStringView> SplitSections(QStringView pattern) {
    std::vector<QStringView> sections;
    qsizetype start = 0;
    QChar quote;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u';' && sections.size() < 2) {
            sections.push_back(pattern.mid(start, i - start));
            start = i + 1;
        }
    }
    sections.push_back(pattern.mid(start));
    return sections;
}

bool IsExponentAt(QStringView s, qsizetype i) {
    return (s[i] == u'E' || s[i] == u'e') && i + 1 < s.size() && (s[i + 1] == u'+' || s[i + 1] == u'-');
}

PatternSection AnalyseSection(QStringView text) {
    PatternSection p;
    p.text = text;
    bool afterPoint = false;
    int firstIntZero = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'"' || c == u'\'') {
            while (++i < text.size() && text[i] != c) {
            }
        } else if (IsExponentAt(text, i)) {
            p.scientific = true;
            break; // what follows are exponent digits and literals
        } else if (c == u'0' || c == u'#') {
            if (afterPoint) {
                ++p.fracPlaceholders;
                if (c == u'0') p.minFracDigits = p.fracPlaceholders;
            } else {
                if (c == u'0' && firstIntZero < 0) firstIntZero = p.intPlaceholders;
                ++p.intPlaceholders;
            }
        } else if (c == u'.' && !afterPoint) {
            afterPoint = true;
        } else if (c == u',') {
            p.grouping = true;
        }
    }
    p.minIntDigits = firstIntZero < 0 ? 0 : p.intPlaceholders - firstIntZero;
    return p;
}

// The digits a section shows: integer part, fraction, exponent.
struct PatternDigits {
    std::string intPart;
    std::string fracPart;
    int exponent = 0;
};

PatternDigits PlainDigits(Decimal d, const PatternSection& p) {
    RoundDigits(d, d.exp + 1 + p.fracPlaceholders);
    PatternDigits r;
    auto digitAt = [&](int power) { // the digit of 10^power
        const int index = d.exp - power;
        return index >= 0 && index < d.n ? d.digits[index] : '0';
    };
    if (d.n > 0)
        for (int power = d.exp; power >= 0; --power)
            r.intPart.push_back(digitAt(power));
    while (static_cast<int>(r.intPart.size()) < p.minIntDigits)
        r.intPart.insert(r.intPart.begin(), '0');
    for (int k = 1; k <= p.fracPlaceholders; ++k)
        r.fracPart.push_back(d.n > 0 ? digitAt(-k) : '0');
    while (static_cast<int>(r.fracPart.size()) > p.minFracDigits && r.fracPart.back() == '0')
        r.fracPart.pop_back();
    return r;
}

PatternDigits ScientificDigits(Decimal d, const PatternSection& p) {
    RoundDigits(d, 1 + p.fracPlaceholders);
    PatternDigits r;
    r.intPart.push_back(d.n > 0 ? d.digits[0] : '0');
    for (int k = 1; k <= p.fracPlaceholders; ++k)
        r.fracPart.push_back(k < d.n ? d.digits[k] : '0');
    while (static_cast<int>(r.fracPart.size()) > p.minFracDigits && r.fracPart.back() == '0')
        r.fracPart.pop_back();
    r.exponent = d.n > 0 ? d.exp : 0;
    return r;
}

QString RenderSection(const PatternSection& p, const PatternDigits& digits, bool minus,
                      const TFormatSettings& fs) {
    QString out;
    const bool anyNonZero = (digits.intPart + digits.fracPart).find_first_not_of('0') != std::string::npos;
    if (minus && anyNonZero) out.append(u'-');
    const int len = static_cast<int>(digits.intPart.size());
    bool intDone = false;
    auto putIntDigits = [&](int from, int to) { // positions [from, to) of the integer digits
        for (int q = std::max(from, 0); q < std::min(to, len); ++q) {
            out.append(QLatin1Char(digits.intPart[q]));
            const int rest = len - 1 - q;
            if (p.grouping && !p.scientific && rest > 0 && rest % 3 == 0 && !fs.ThousandSeparator.isNull())
                out.append(fs.ThousandSeparator);
        }
    };
    auto finishInt = [&] {
        if (!intDone) putIntDigits(0, len);
        intDone = true;
    };
    int intIndex = 0, fracIndex = 0;
    bool afterPoint = false;
    bool afterExponent = false; // the section's digits end with the exponent: the rest is literal
    const QStringView s = p.text;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == u'"' || c == u'\'') {
            qsizetype j = i + 1;
            while (j < s.size() && s[j] != c)
                ++j;
            out.append(s.mid(i + 1, j - i - 1));
            i = j;
        } else if (afterExponent) {
            out.append(c);
        } else if (IsExponentAt(s, i)) {
            finishInt();
            out.append(c);
            const bool alwaysSign = s[i + 1] == u'+';
            if (digits.exponent < 0)
                out.append(u'-');
            else if (alwaysSign)
                out.append(u'+');
            i += 2;
            int minDigits = 0;
            while (i < s.size() && s[i] == u'0') {
                ++minDigits;
                ++i;
            }
            --i;
            QString e = QString::number(std::abs(digits.exponent));
            out.append(QString(std::max<qsizetype>(0, minDigits - e.size()), u'0') + e);
            afterExponent = true;
        } else if ((c == u'0' || c == u'#') && !afterPoint) {
            // Placeholder k of P shows integer position len - P + k; the first also shows any excess.
            const int pos = len - p.intPlaceholders + intIndex;
            if (intIndex == 0)
                putIntDigits(0, pos + 1);
            else
                putIntDigits(pos, pos + 1);
            if (++intIndex == p.intPlaceholders) intDone = true;
        } else if ((c == u'0' || c == u'#') && afterPoint) {
            if (fracIndex < static_cast<int>(digits.fracPart.size()))
                out.append(QLatin1Char(digits.fracPart[fracIndex]));
            ++fracIndex;
        } else if (c == u'.' && !afterPoint) {
            finishInt();
            afterPoint = true;
            if (!digits.fracPart.empty()) out.append(fs.DecimalSeparator);
        } else if (c != u',') {
            out.append(c);
        }
    }
    if (p.intPlaceholders == 0 && !afterPoint && p.fracPlaceholders == 0 && !p.scientific) return out;
    finishInt();
    return out;
}

} // namespace

QString FormatFloat(const QString& pattern, double value, const TFormatSettings& fs) {
    if (std::isnan(value) || std::isinf(value) || pattern.isEmpty()) return VarToStr(TVariant{value}, fs);
    const std::vector<QStringView> sections = SplitSections(pattern);
    Decimal d = value == 0 ? Decimal{} : DoubleDigits15(value);
    QStringView section = sections[0];
    bool minus = false;
    if (d.n == 0) {
        if (sections.size() > 2 && !sections[2].isEmpty()) section = sections[2];
    } else if (d.neg) {
        if (sections.size() > 1 && !sections[1].isEmpty())
            section = sections[1];
        else
            minus = true;
    }
    d.neg = false;
    const PatternSection p = AnalyseSection(section);
    const PatternDigits digits = p.scientific ? ScientificDigits(d, p) : PlainDigits(d, p);
    return RenderSection(p, digits, minus, fs);
}

} // namespace qrt
