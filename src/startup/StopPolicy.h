#pragma once
// The programs' one answer to a stop signal (SIGTERM, SIGINT, SIGHUP), on top of StopSignals.h: the program
// is told, and what the database does for it is cancelled at every beat, again and again, until the program
// has taken the stop. Once is not enough: a cancel that comes between two of the engine's calls (a prepare
// and the open after it), or while a call that takes none runs (an attach), finds nothing to cancel and is
// lost, and the statement that follows would then hold the program until the deadline ends it.
#include <chrono>
#include <functional>

namespace qrt {

// How often the database's work is cancelled after a stop until the program has taken it.
inline constexpr std::chrono::milliseconds kStopBeat{100};

// Watches the stop signals (WatchStopSignalsOnThread): at each one onStop is called on the watcher thread,
// and then, every kStopBeat until stopTaken answers true (or the deadline ends the process), the
// connections' work is cancelled (CancelDatabaseOperations). Both run on the watcher thread: set atomics,
// post to the main thread. Needs BlockStopSignals() to have succeeded.
void WatchStopSignals(int exitCodeAtDeadline, std::function<void()> onStop, std::function<bool()> stopTaken);

} // namespace qrt
