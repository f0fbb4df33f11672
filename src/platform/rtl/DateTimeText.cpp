// Dates and times as text: the date/time patterns, read once into steps, and the typed appends.
#include "DateTimeText.h"
#include "ValueText.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace qrt {

namespace detail {

namespace {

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

bool IsMidnight(const TSqlTime& t) {
    // Below one millisecond counts as nothing.
    return t.hour == 0 && t.minute == 0 && t.second == 0 && t.fraction < 10;
}

} // namespace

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

template <class Out> void PutTimeStamp(Out& out, const TSqlTimeStamp& ts, const TFormatSettings& fs) {
    PutDateTime(out, fs.ShortDateFormat, ts.date, ts.time, fs);
    if (IsMidnight(ts.time)) return;
    out.put(u' ');
    PutDateTime(out, fs.LongTimeFormat, ts.date, ts.time, fs);
}

template void PutDateTime(AsciiOut&, const QString&, const TSqlDate&, const TSqlTime&,
                          const TFormatSettings&);
template void PutDateTime(WideOut&, const QString&, const TSqlDate&, const TSqlTime&, const TFormatSettings&);
template void PutTimeStamp(AsciiOut&, const TSqlTimeStamp&, const TFormatSettings&);
template void PutTimeStamp(WideOut&, const TSqlTimeStamp&, const TFormatSettings&);

} // namespace detail

using namespace detail;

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
namespace {

void AppendDigits(std::string& out, int value, int width) {
    char buf[16];
    const auto end = std::to_chars(buf, buf + sizeof buf, value < 0 ? -value : value).ptr;
    if (value < 0) out.push_back('-');
    for (auto n = end - buf; n < width; ++n)
        out.push_back('0');
    out.append(buf, end);
}

} // namespace

void AppendIsoDate(const TSqlDate& value, std::string& out) {
    AppendDigits(out, value.year, 4);
    out.push_back('-');
    AppendDigits(out, value.month, 2);
    out.push_back('-');
    AppendDigits(out, value.day, 2);
}

void AppendIsoTime(const TSqlTime& value, std::string& out) {
    AppendDigits(out, value.hour, 2);
    out.push_back(':');
    AppendDigits(out, value.minute, 2);
    out.push_back(':');
    AppendDigits(out, value.second, 2);
    out.push_back('.');
    AppendDigits(out, value.fraction / 10, 3); // tenths of milliseconds
}

void AppendIsoTimeStamp(const TSqlTimeStamp& value, std::string& out) {
    AppendIsoDate(value.date, out);
    out.push_back('T');
    AppendIsoTime(value.time, out);
}

} // namespace qrt
