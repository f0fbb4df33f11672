#pragma once
// Small text helpers that several layers share.
#include <QString>
#include <QStringView>

namespace qrt {

// Removes every character with a code up to 32 (blanks, tabs, line ends, control characters) from both
// ends, as the settings file, the update script, the file names and the command lines take their values.
QString StripControls(QStringView text);

} // namespace qrt
