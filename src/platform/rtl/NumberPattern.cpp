// Doubles by the number patterns of the grid's display formats (FormatFloat).
#include "FloatDigits.h"
#include "ValueText.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace qrt {

using namespace detail;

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
    // Views into pattern, not copies. Once two sections are split off, a further ";" stays in the
    // third as a literal: "a;b;c;d" gives "a", "b" and "c;d".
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
    // Pushed even when empty, so FormatFloat can rely on sections[0].
    sections.push_back(pattern.mid(start));
    return sections;
}

bool IsExponentAt(QStringView s, qsizetype i) {
    return (s[i] == u'E' || s[i] == u'e') && i + 1 < s.size() && (s[i + 1] == u'+' || s[i + 1] == u'-');
}

// Counts in one pass what must be known before a digit is written. For "#,##0.0#" it finds 4
// integer placeholders with minIntDigits 1, 2 fraction placeholders with minFracDigits 1, and
// grouping.
PatternSection AnalyseSection(QStringView text) {
    PatternSection p;
    p.text = text;
    bool afterPoint = false;
    int firstIntZero = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'"' || c == u'\'') {
            // Stops on the closing quote, which the for loop then steps over; an unclosed quote
            // runs to the end.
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
            // A comma anywhere before the exponent turns grouping on; RenderSection places the
            // separators by digit count, not where the comma stands.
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

// Rounds first, at the last fraction placeholder, so that a carry reaches the integer digits:
// 1234.567 with two fraction placeholders keeps 3 + 1 + 2 = 6 digits, 123457, giving "1234" and
// "57".
PatternDigits PlainDigits(Decimal d, const PatternSection& p) {
    RoundDigits(d, d.exp + 1 + p.fracPlaceholders);
    PatternDigits r;
    auto digitAt = [&](int power) { // the digit of 10^power
        // Positions outside the kept digits read as 0: for 0.05 (exp -2), 10^-1 has index -1 and
        // gives '0', 10^-2 has index 0 and gives '5'.
        const int index = d.exp - power;
        return index >= 0 && index < d.n ? d.digits[index] : '0';
    };
    // Below 1 exp is negative and no integer digit is made; only minIntDigits adds zeros, so 0.5
    // is ".5" by "#.##" and "0.5" by "0.##".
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
    // One digit before the point plus the fraction. RoundDigits raises exp on a carry: 999.6 by
    // "0.0E+0" keeps two digits, which become 1 with exp 3, and the text is "1.0E+3".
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
    // The sign depends on the rounded digits: -0.001 by "0.00" shows "0.00", not "-0.00".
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
            // Steps past the letter and sign, counts the zeros as the least exponent width, then
            // goes back one for the loop's ++i. Exponent 5 gives "E+05" by "E+00" and "E5" by
            // "E-0".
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
            // 1234567 by "#,##0" has len 7 and pos 3 here, so the first placeholder writes
            // "1,234," and the other three write 5, 6 and 7. A negative pos writes nothing.
            if (intIndex == 0)
                putIntDigits(0, pos + 1);
            else
                putIntDigits(pos, pos + 1);
            if (++intIndex == p.intPlaceholders) intDone = true;
        } else if ((c == u'0' || c == u'#') && afterPoint) {
            // Placeholders past the trimmed fraction write nothing: 1.5 by "0.00##" has fracPart
            // "50", and the last two stay empty.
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
    // A section of literals alone, such as "n/a", shows just that text; finishInt would append the
    // integer digits to it.
    if (p.intPlaceholders == 0 && !afterPoint && p.fracPlaceholders == 0 && !p.scientific) return out;
    finishInt();
    return out;
}

} // namespace

QString FormatFloat(const QString& pattern, double value, const TFormatSettings& fs) {
    if (std::isnan(value) || std::isinf(value) || pattern.isEmpty()) return VarToStr(TVariant{value}, fs);
    const std::vector<QStringView> sections = SplitSections(pattern);
    // DoubleDigits15 takes nonzero values only; -0.0 compares equal to 0 and so loses its sign
    // here.
    Decimal d = value == 0 ? Decimal{} : DoubleDigits15(value);
    QStringView section = sections[0];
    bool minus = false;
    // The section is chosen before the pattern rounds the value; a missing or empty one falls back
    // to the first.
    if (d.n == 0) {
        if (sections.size() > 2 && !sections[2].isEmpty()) section = sections[2];
    } else if (d.neg) {
        // A negative section brings its own sign: -5 is "(5)" by "0;(0)" but "-5" by "0".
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
