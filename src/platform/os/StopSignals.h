#pragma once
// The stop signals SIGTERM, SIGINT and SIGHUP (a kill, Ctrl+C, a logout) as events of the main loop.
//
// They are blocked in every thread of the process and read from a signalfd by the event loop, so no
// library's own signal handler ever runs: the Firebird client, for one, starts a shutdown of its engine from
// a thread of its own when it sees SIGINT or SIGTERM, and an attachment that the program detaches after that
// never comes back. The program decides itself how to end, on its main thread.
//
// Contracts:
// - BlockStopSignals() is called first in main, before any library starts a thread: threads inherit the
//   blocked set. Child processes get the signals unblocked again.
// - StopRequested() turns true at the first stop signal that the event loop has read and stays true; from
//   then on MessageDlg answers at once with mrNone and shows nothing (see MessageBox.h).
#include <QObject>
#include <functional>

namespace qrt {

// Blocks the stop signals in the calling thread (and so in every thread started from it later) and opens
// the descriptor they are read from. Answers false when that failed (the signals then act as by default).
bool BlockStopSignals();

// Calls onStop on the thread of context, from its event loop, once per stop signal read. Needs
// BlockStopSignals() to have succeeded; does nothing otherwise.
void WatchStopSignals(QObject* context, std::function<void(int signalNumber)> onStop);

// For a program without an event loop: calls onStop on a thread of its own once per stop signal. onStop
// must only set flags (atomics) that the main thread looks at. Needs BlockStopSignals() to have succeeded.
void WatchStopSignalsOnThread(std::function<void(int signalNumber)> onStop);

bool StopRequested();

} // namespace qrt
