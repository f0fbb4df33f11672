#pragma once
// What the Firebird benchmarks share: the generated measurement table, CPU time of this thread, the floor
// they are measured against — a bare OO-API cursor fetching every row into one buffer — and the CPU time and
// peak memory of a program run as a whole process.
#include "platform/data/firebird/FireDAC.h"

#include <QString>
#include <QStringList>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace qrt::bench {

// Connects as SYSDBA without a password (the embedded engine needs none).
void OpenAsSysdba(TFDConnection& connection, const QString& database);

// A measured qrtexport-batch's working folder `work` (made when missing): its settings file names the
// database.
void WriteBatchSettings(const QString& work, const QString& database);
// A measured qrtexport-batch's environment beside this process's: no session bus, so no keyring is asked.
inline const QStringList kNoSessionBus{QStringLiteral("DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent")};

// Creates Messdaten (ID, AUFTRAGKEY, BAUTEILNR, Zeitpunkt, MESSWERT1..8, TEMPERATUR, STATUS, KOMMENTAR) and
// fills it with `rows` records of order 7, components 0..29 in turn, every fourth KOMMENTAR NULL.
void CreateMeasurementTable(TFDConnection& connection, int rows);
// Adds `rows` records of another order to that table, IDs from firstId on; values, components and times
// follow the ID as above.
void InsertMeasurements(TFDConnection& connection, int order, int rows, int firstId);

// The lines of a file (its '\n' characters); -1 when it cannot be read.
int64_t CountLines(const QString& path);

// The figures of a benchmark's rounds: the median is reported, the spread (min, max) beside it.
struct Figures {
    std::vector<double> values;
    double Min() const { return *std::min_element(values.begin(), values.end()); }
    double Max() const { return *std::max_element(values.begin(), values.end()); }
    double Median() const {
        std::vector<double> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        const size_t n = sorted.size();
        return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    }
};

// CPU time of the calling thread; the embedded engine fetches in the caller's thread.
double ThreadCpuSeconds();

// CPU time of the whole process (every thread: a forward-only query may fetch on a thread of its own).
double ProcessCpuSeconds();

// Resident memory of the process now, and the peak since the last ResetPeakMemory (VmRSS, VmHWM).
double ResidentMegabytes();
double PeakResidentMegabytes();
void ResetPeakMemory();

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
// The floor with a minimal CSV writer: BareFetch's loop, each row appended as text (std::to_chars, ';', a
// decimal comma, day.month.year hh:mm:ss) to a buffer written to file in blocks of 1 MB. Answers the rows.
int64_t BareFetchToCsv(const QString& database, const char* statement, const QString& file);
// Attaches to the database and detaches again: what the floor does besides fetching.
void AttachOnly(const QString& database);
// The engine's plan of a statement (isc_info_sql_get_plan), e.g. "PLAN SORT (MESSDATEN INDEX (...))", one
// line for all of its plans.
std::string Plan(const QString& database, const char* statement);
// The floor's statement for the benchmarks' order of 1,000,000 records (order 7), in the export's order.
inline constexpr const char* kOrderFloorStatement =
    "select * from Messdaten where AUFTRAGKEY = 7 order by Zeitpunkt";

// A program run as a whole process: its CPU time (user + system, every thread) and peak resident memory
// as the kernel accounts them when it is reaped (wait4), and its wall time.
struct ChildResult {
    long pid = 0;
    int exitCode = -1; // -1: ended by a signal
    double userSeconds = 0, systemSeconds = 0, wallSeconds = 0;
    double peakMegabytes = 0;
    double CpuSeconds() const { return userSeconds + systemSeconds; }
};
// Runs program with arguments in folder, with the variables in `environment` ("NAME=value") added to this
// process's environment, standard input from /dev/null and standard output and error into outputFile.
// Raises std::runtime_error when the program cannot be started, or when it has not ended after timeoutSeconds
// (it is then killed by its id and reaped first).
ChildResult RunChild(const QString& program, const QStringList& arguments, const QString& folder,
                     const QStringList& environment, const QString& outputFile, double timeoutSeconds);

} // namespace qrt::bench
