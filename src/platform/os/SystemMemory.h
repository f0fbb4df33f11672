#pragma once
// How much memory the process can still take, for a warning before a task that holds much of it.
#include <QByteArray>
#include <cstdint>

namespace qrt {

// The bytes of "MemAvailable:" in the text of /proc/meminfo (given in kB there); 0 when it has none.
uint64_t MemAvailableOf(const QByteArray& meminfo);

// The memory this process can still take, in bytes: the system's available memory (MemAvailable: what it
// gives without swapping), no more than its address-space limit (ulimit -v) leaves beside what the process
// has mapped already; 0 when the system does not say.
uint64_t AvailableMemory();

} // namespace qrt
