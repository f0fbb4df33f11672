#pragma once
// The manual page of a program (roff with the man(7) macros), written from its command line's table.
#include "OptionTable.h"

#include <QString>

namespace qrt {

struct TManualEdition {
    QString version; // "1.0.0"
    QString date;    // "2025-03-01": the build's date
};

// The page: name, calls, description, the options by their sections, exit codes, and the files, variables,
// examples and related pages where the program has them. Every character beyond ASCII is written as a
// groff escape, so the page renders the same under any locale.
QString ManualPage(const TCommandLine& line, const TManualEdition& edition);

} // namespace qrt
