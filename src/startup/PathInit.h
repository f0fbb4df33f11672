#pragma once

namespace qrt {

// Reads the path keys (creating their folders) and the program settings into the program-wide
// variables, and applies the decimal separator, the list separator and the hint hide pause. Needs
// AppPath, FormatSettings() and IniFileName set. An error in the first block shows "Fehler PathInit" and is
// passed over; one in the second block reaches the caller.
void PathInit();

} // namespace qrt
