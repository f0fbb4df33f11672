#pragma once
// The benchmarks' instructions mode: the same work on a smaller order, each measured piece run as a process
// of its own under valgrind's cachegrind (--cache-sim=no), which counts the instructions the process
// executes. The counts repeat from run to run far closer than CPU seconds on a shared machine. Cachegrind
// does not see the kernel: the process's system time (wait4) is printed beside each count.
#include "BenchSupport.h"

#include <QString>
#include <QStringList>
#include <cstdint>

namespace qrt::bench {

// The order's size in the instructions mode (cachegrind runs a program some 50 times slower).
inline constexpr int kInstructionRows = 200000;

// Whether argv asks for the instructions mode: its first argument is --instructions.
bool InstructionsMode(int argc, char** argv);

// The database of the instructions mode: the argument after --instructions (kept between runs, made when
// missing), else bench.fdb in folder.
QString InstructionsDatabase(int argc, char** argv, const QString& folder);

// This program's file (/proc/self/exe).
QString SelfPath();

// One process as cachegrind counted it. Every process it starts is traced too (one count per pid); the count
// used is the process started here, which valgrind runs under the same pid.
struct Count {
    uint64_t instructions = 0;
    QString command;    // the counted process's command line, as cachegrind recorded it
    QStringList others; // the other processes traced: "pid N (command): M instructions"
    ChildResult run;    // exit code, system time and wall time of the counted process (under valgrind)
    QString output;     // what the process wrote to standard output and error
};
// Runs program under cachegrind in folder (environment as for RunChild). Raises std::runtime_error when
// valgrind is missing, the program does not end with expectedExit, or no count was written.
Count CountInstructions(const QString& program, const QStringList& arguments, const QString& folder,
                        const QStringList& environment = {}, int expectedExit = 0);

// The fetch floor counted the same way: a process that attaches, fetches every row of the statement into one
// buffer and detaches, less a process that only attaches and detaches (the part the timed floor leaves out).
struct CountedFloor {
    Count fetch, attach;
    int64_t rows = 0;
    double Instructions() const { return double(fetch.instructions) - double(attach.instructions); }
};
// The rows are read once uncounted first. self must answer RunFloorPart first thing in its main.
CountedFloor CountFloor(const QString& self, const QString& folder, const QString& database,
                        const QString& statement);
// The floor's processes: "--part floor DATABASE STATEMENT" (prints the rows fetched) and "--part attach
// DATABASE". Answers the exit code when argv asks for one of them, else -1.
int RunFloorPart(int argc, char** argv);
// Whether argv asks for a part "--part NAME ...".
bool IsPart(int argc, char** argv, const char* name);

// "label : 1234.5 M instructions, 1.353 x floor (target); system 0.12 s, wall 20.1 s under valgrind" and,
// when it traced more than one process, whose count it is.
void PrintFloor(const CountedFloor& floor);
void PrintCount(const char* label, double instructions, const Count& count, double floorInstructions,
                const char* target);
// Two counts of the same work: how far apart, in percent of the first.
double DifferencePercent(double first, double second);

} // namespace qrt::bench
