/*
 * Moves two bounds inward over the view and copies once; text of blanks alone gives an empty
 * string.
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

} // namespace qrt
