#pragma once
// The stop signals SIGTERM, SIGINT and SIGHUP (a kill, Ctrl+C, a logout), taken by a thread of our own.
//
// They are blocked in every thread of the process and read by one watcher thread (sigwait), so no
// library's own signal handler ever runs: the Firebird client, for one, starts a shutdown of its engine from
// a thread of its own when it sees SIGINT or SIGTERM, and an attachment that the program detaches after that
// never comes back. The program decides itself how to end; the watcher only raises flags and posts work to
// the main thread, so a stop is noticed even while the main thread waits on the database.
//
// Contracts:
// - BlockStopSignals() is called first in main, before any library starts a thread: threads inherit the
//   blocked set. Child processes get the signals unblocked again.
// - The first stop signal starts a deadline: a process that has not ended kStopDeadline after it is ended
//   there and then with the exit code its main named (a detach, an attach to a server that never answers, an
//   open() of a FIFO that no one writes are left behind). The program's own way to its end must fit within
//   it: after a stop it gives up waiting on anything outside it.
// - StopRequested() turns true at the first stop signal and stays true; from then on MessageDlg answers at
//   once with mrNone and shows nothing (see MessageBox.h).
#include <chrono>
#include <functional>

namespace qrt {

// Blocks the stop signals in the calling thread (and so in every thread started from it later). Answers
// false when that failed (the signals then act as by default).
bool BlockStopSignals();

// How long after the first stop signal the process may take to end by itself; with the kernel's work to
// tear it down it ends within 2 seconds.
inline constexpr std::chrono::milliseconds kStopDeadline{1700};

// Calls onStop on the watcher thread once per stop signal, after StopRequested() has turned true; the
// first signal also starts the deadline, at which the process ends with exitCodeAtDeadline. A signal that
// arrived before this call is pending (blocked) and taken at once. onStop must be safe on that thread: set
// atomics, post to the main thread, cancel database work. Needs BlockStopSignals() to have succeeded; does
// nothing otherwise.
void WatchStopSignalsOnThread(int exitCodeAtDeadline, std::function<void(int signalNumber)> onStop);

bool StopRequested();

} // namespace qrt
