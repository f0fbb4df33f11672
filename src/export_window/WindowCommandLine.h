#pragma once
// The window's command line as a table. The window interprets no argument but its own three: any other one
// passes through (it lets a second instance start, and Qt takes its own), never an error.
#include "platform/os/OptionTable.h"

namespace qrt {

struct TWindowArguments {
    bool help = false;    // --help came before any --version
    bool version = false; // --version came before any --help
    bool desktop = false; // started from the desktop menu: work in ~/QRTExport
    int passed = 0;       // the other arguments, which count for the start-up
};

// Built anew on each call, so that its texts are those of the language in use.
TCommandLine WindowCommandLine();

// Reads argv by the table and takes --desktop out of it: the start-up counts only the arguments that pass
// through, so a second start from the menu is refused as a second plain start is.
TWindowArguments TakeWindowArguments(int& argc, char** argv);

} // namespace qrt
