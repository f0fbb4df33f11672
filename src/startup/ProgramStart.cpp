/*
 * Opens closed standard streams, then blocks stop signals; only the blocking decides the answer.
 */
#include "ProgramStart.h"

#include "platform/os/StandardStreams.h"
#include "platform/os/StopSignals.h"

namespace qrt {

bool PrepareProgramProcess() {
    OpenClosedStandardStreams();
    return BlockStopSignals();
}

} // namespace qrt
