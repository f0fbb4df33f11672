#pragma once
// What a user chose to export of an order, as typed: the columns, the time range and the components, in the
// form the batch command's options, a profile's keys and the window's selection dialog share. Empty texts
// choose nothing (every column, every record, every component); the texts are parsed and checked in one
// place before an export uses them.
#include <QString>

namespace qrt {

struct TSelectionTexts {
    QString columns;    // field names or captions, separated by ",", a caption holding "," in double quotes
    QString from;       // ISO 8601 local time or "+hh:mm:ss[.mmm]" after the order's first record; inclusive
    QString to;         // the same; exclusive
    QString components; // "3-5,11,21-29"

    bool choosesNothing() const {
        return columns.trimmed().isEmpty() && from.trimmed().isEmpty() && to.trimmed().isEmpty() &&
               components.trimmed().isEmpty();
    }
    friend bool operator==(const TSelectionTexts&, const TSelectionTexts&) = default;
};

} // namespace qrt
