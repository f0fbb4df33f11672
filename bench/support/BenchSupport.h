#pragma once
// What the Firebird benchmarks share: the generated measurement table, CPU time of this thread, and the
// floor they are measured against — a bare OO-API cursor fetching every row into one buffer.
#include "platform/data/firebird/FireDAC.h"

#include <QString>
#include <chrono>
#include <cstdint>

namespace qrt::bench {

// Connects as SYSDBA without a password (the embedded engine needs none).
void OpenAsSysdba(TFDConnection& connection, const QString& database);

// Creates Messdaten (ID, AUFTRAGKEY, BAUTEILNR, Zeitpunkt, MESSWERT1..8, TEMPERATUR, STATUS, KOMMENTAR) and
// fills it with `rows` records of order 7, components 0..29 in turn, every fourth KOMMENTAR NULL.
void CreateMeasurementTable(TFDConnection& connection, int rows);

// CPU time of the calling thread; the embedded engine fetches in the caller's thread.
double ThreadCpuSeconds();

// Peak resident memory of the process so far.
double PeakMegabytes();

// The floor: attaches to the database, opens the statement and fetches every row into one buffer. Answers
// the rows fetched and the CPU and wall time from the transaction's start to the last fetch.
struct BareFetchResult {
    int64_t rows = 0;
    double cpuSeconds = 0;
    double wallSeconds = 0;
};
BareFetchResult BareFetch(const QString& database, const char* statement);

} // namespace qrt::bench
