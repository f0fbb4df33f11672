#pragma once
// The exit codes of the three programs. The window ends with kExitOk (also after a stop signal: a logout is
// an ordinary end) or kExitFailure; the command-line programs use them all.

namespace qrt {

enum TExitCode : int {
    kExitOk = 0,        // done
    kExitFailure = 1,   // a failure, told on standard error (the window: in a box)
    kExitUsage = 2,     // bad usage, or input that names nothing there is (an unknown order)
    kExitStopped = 130, // stopped by SIGINT, SIGTERM or SIGHUP
    // Standard output's reader went away: the program then ends by SIGPIPE, as a shell tool does (which a
    // shell shows as 141).
    kExitReaderGone = 141
};

} // namespace qrt
