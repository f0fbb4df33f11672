#pragma once
// qrtexport-batch as a whole: the export command without a person at the screen (scripts, cron jobs, bench
// PCs): its arguments, start-up, stop signals and exit code. Its main() only calls it.

namespace qrt {

// Runs the command with the process's arguments and answers its exit code (TExitCode).
int RunBatchProgram(int argc, char* argv[]);

} // namespace qrt
