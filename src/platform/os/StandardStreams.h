#pragma once
// The standard streams of a process started with some of them closed (a cron line with ">&-", a service
// manager): the next file the process opens would take the free number, and everything written to standard
// output or error would land in that file. The Firebird engine opens its lock files early, so its files
// would take descriptors 1 and 2, and the program's messages would overwrite them.
namespace qrt {

// Opens /dev/null on each of the descriptors 0, 1 and 2 that is closed, and remembers which they were.
// Called first in main, before any library opens a file.
void OpenClosedStandardStreams();

// Whether the descriptor (0, 1 or 2) was closed when OpenClosedStandardStreams ran: what is written there
// goes nowhere, so a result written there is lost.
bool StandardStreamWasClosed(int fd);

} // namespace qrt
