#include "StopPolicy.h"

#include "platform/data/firebird/FireDAC.h"
#include "platform/os/StopSignals.h"

#include <thread>

namespace qrt {

void WatchStopSignals(int exitCodeAtDeadline, std::function<void()> onStop, std::function<bool()> stopTaken) {
    WatchStopSignalsOnThread(exitCodeAtDeadline,
                             [onStop = std::move(onStop), stopTaken = std::move(stopTaken)](int) {
                                 onStop();
                                 // The deadline ends the process in the end; the beats stop there too, so the
                                 // next signal is taken.
                                 for (auto waited = std::chrono::milliseconds(0);
                                      waited < kStopDeadline && !stopTaken(); waited += kStopBeat) {
                                     std::this_thread::sleep_for(kStopBeat);
                                     if (!stopTaken()) CancelDatabaseOperations();
                                 }
                             });
}

} // namespace qrt
