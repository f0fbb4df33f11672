/*
 * Trims text at both ends and writes whole numbers with dots between groups of three digits.
 */
#include "StringHelpers.h"

namespace qrt {

QString StripControls(QStringView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= 32)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 32)
        --end;
    return text.sliced(begin, end - begin).toString();
}

QString GroupedNumber(int64_t value) {
    // From the unsigned magnitude, so the smallest int64_t keeps its digits.
    const uint64_t magnitude = value < 0 ? uint64_t(0) - uint64_t(value) : uint64_t(value);
    const QString digits = QString::number(magnitude);
    QString text = value < 0 ? QStringLiteral("-") : QString();
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // The digits still to come decide the dot: for 12345 it falls before index 2, where 5 - 2
        // = 3 remain, giving 12.345.
        if (i > 0 && (digits.size() - i) % 3 == 0) text += u'.';
        text += digits[i];
    }
    return text;
}

} // namespace qrt
