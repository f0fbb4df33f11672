#pragma once
// Small text helpers that several layers share.
#include <QString>
#include <QStringView>
#include <cstdint>

namespace qrt {

// Removes every character with a code up to 32 (blanks, tabs, line ends, control characters) from both
// ends, as the settings file, the update script, the file names and the command lines take their values.
QString StripControls(QStringView text);

// A count as German text reads it: thousands separated by dots ("3.480", "-12.345.678").
QString GroupedNumber(int64_t value);

} // namespace qrt
