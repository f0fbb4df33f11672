#pragma once
// The window program as a whole: the start-up sequence, the main window, the message loop, stop signals and
// the closing step. Its main() only calls it.

namespace qrt {

// Runs the program with the process's arguments and answers its exit code.
int RunWindowProgram(int argc, char* argv[]);

} // namespace qrt
