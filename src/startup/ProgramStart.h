#pragma once
// What each of the three programs does first, before any library starts a thread or opens a file.
namespace qrt {

// Standard input, output and error opened on /dev/null where they are closed (so no engine file takes their
// numbers), and the stop signals blocked in this thread and so in every thread started later (see
// StopSignals.h). The first call of every main; answers false when the signals could not be blocked.
bool PrepareProgramProcess();

} // namespace qrt
