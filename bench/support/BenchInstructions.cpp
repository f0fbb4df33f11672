/*
 * Turns a program run into an instruction count. CountInstructions starts the program through
 * valgrind in a scratch folder, then picks out of cachegrind's result files the one that belongs
 * to the started process. CountFloor builds the baseline from two such runs of the benchmark's own
 * executable, which re-enters through RunFloorPart and does the database work inside the counted
 * process. Instruction counts come back through cachegrind's files, the row count through the
 * child's printed output. The print functions format the results.
 */
#include "BenchInstructions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <unistd.h>

namespace qrt::bench {

namespace {

// A run under cachegrind takes some 50 times as long as without.
constexpr double kCountTimeout = 3600;

// A file that cannot be opened reads as empty text, so ReadOutFile then reports an incomplete
// count instead of failing.
QString ReadText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromLocal8Bit(file.readAll());
}

// The "cmd:" and "summary:" lines of one cachegrind.out file.
struct OutFile {
    QString command;
    uint64_t instructions = 0;
    // True once a summary line with a readable number was found; it tells a missing count from a
    // count of 0.
    bool complete = false;
};
OutFile ReadOutFile(const QString& path) {
    OutFile out;
    for (const QString& line : ReadText(path).split(u'\n')) {
        if (line.startsWith(QStringLiteral("cmd: "))) out.command = line.mid(5);
        if (line.startsWith(QStringLiteral("summary: "))) {
            // The first number after the nine characters of "summary: " is taken: "summary: 1200"
            // gives 1200. A number that does not parse sets complete back to false.
            out.instructions = line.mid(9).section(u' ', 0, 0).toULongLong(&out.complete);
        }
    }
    return out;
}

} // namespace

bool InstructionsMode(int argc, char** argv) {
    return argc > 1 && std::strcmp(argv[1], "--instructions") == 0;
}

// The given path is made absolute because it is handed to processes that run in another working
// folder.
QString InstructionsDatabase(int argc, char** argv, const QString& folder) {
    return argc > 2 ? QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath()
                    : folder + QStringLiteral("/bench.fdb");
}

bool IsPart(int argc, char** argv, const char* name) {
    return argc > 2 && std::strcmp(argv[1], "--part") == 0 && std::strcmp(argv[2], name) == 0;
}

QString SelfPath() {
    char buffer[4096];
    // readlink writes no terminating zero, so the string is built from the returned length.
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) throw std::runtime_error("cannot find this program");
    return QString::fromLocal8Bit(buffer, int(n));
}

Count CountInstructions(const QString& program, const QStringList& arguments, const QString& folder,
                        const QStringList& environment, int expectedExit) {
    const QString valgrind = QStandardPaths::findExecutable(QStringLiteral("valgrind"));
    if (valgrind.isEmpty())
        throw std::runtime_error("valgrind is missing: tools/install-deps.sh installs it");
    // The folder and all logs in it are deleted on return, so whatever the caller needs is copied
    // into Count first. The parent folder must already exist.
    QTemporaryDir outDir(folder + QStringLiteral("/cachegrind-XXXXXX"));
    if (!outDir.isValid()) throw std::runtime_error("cannot make a folder for the counts");
    // valgrind replaces %p with the process id, which keeps traced children from overwriting each
    // other's files. Its own messages go to a separate log, so output.log holds just what the
    // program printed. Options must precede the program; what follows it is passed on to it.
    const QStringList valgrindArguments =
        QStringList{QStringLiteral("--tool=cachegrind"),
                    QStringLiteral("--cache-sim=no"),
                    QStringLiteral("--trace-children=yes"),
                    QStringLiteral("--cachegrind-out-file=") + outDir.filePath(QStringLiteral("out.%p")),
                    QStringLiteral("--log-file=") + outDir.filePath(QStringLiteral("valgrind.%p.log")),
                    program} +
        arguments;
    const QString log = outDir.filePath(QStringLiteral("output.log"));
    Count count;
    count.run = RunChild(valgrind, valgrindArguments, folder, environment, log, kCountTimeout);
    count.output = ReadText(log);
    if (count.run.exitCode != expectedExit)
        throw std::runtime_error(
            QStringLiteral("%1 %2 ended under valgrind with %3: %4 %5")
                .arg(program, arguments.join(u' '))
                .arg(count.run.exitCode)
                .arg(count.output,
                     ReadText(outDir.filePath(QStringLiteral("valgrind.%1.log").arg(count.run.pid))))
                .toStdString());
    bool counted = false;
    for (const QString& name : QDir(outDir.path()).entryList({QStringLiteral("out.*")}, QDir::Files)) {
        const OutFile out = ReadOutFile(outDir.filePath(name));
        // Drops "out.": out.4711 gives 4711. The pattern out.* does not match output.log.
        const long pid = name.mid(4).toLong();
        if (pid == count.run.pid && out.complete) {
            count.instructions = out.instructions;
            count.command = out.command;
            counted = true;
        } else {
            count.others << QStringLiteral("pid %1 (%2): %3 instructions")
                                .arg(pid)
                                .arg(out.command)
                                .arg(out.complete ? QString::number(out.instructions)
                                                  : QStringLiteral("none"));
        }
    }
    // Reached with the expected exit code when the started process left no file with a readable
    // summary.
    if (!counted) throw std::runtime_error("cachegrind wrote no count for " + program.toStdString());
    return count;
}

CountedFloor CountFloor(const QString& self, const QString& folder, const QString& database,
                        const QString& statement) {
    // The first read after the records were written does more than later ones (the engine marks the pages it
    // checked): read once uncounted, so every count sees the database as the next one will.
    BareFetch(database, statement.toUtf8().constData());
    CountedFloor floor;
    floor.fetch = CountInstructions(
        self, {QStringLiteral("--part"), QStringLiteral("floor"), database, statement}, folder);
    floor.attach =
        CountInstructions(self, {QStringLiteral("--part"), QStringLiteral("attach"), database}, folder);
    // Standard error lands in the same text, so the part must print nothing but the number;
    // otherwise the conversion gives 0 rows.
    floor.rows = floor.fetch.output.trimmed().toLongLong();
    return floor;
}

// Exceptions end here as exit code 1, with their text on standard error, where CountInstructions
// picks it up for its own message. -1 cannot clash with the codes 0 and 1, so a caller tests for
// >= 0.
int RunFloorPart(int argc, char** argv) {
    try {
        if (IsPart(argc, argv, "floor") && argc == 5) {
            const BareFetchResult result = BareFetch(QString::fromLocal8Bit(argv[3]), argv[4]);
            std::printf("%lld\n", (long long)result.rows);
            return 0;
        }
        if (IsPart(argc, argv, "attach") && argc == 4) {
            AttachOnly(QString::fromLocal8Bit(argv[3]));
            return 0;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return -1;
}

namespace {
// Completes the line its caller began without a line break. The flush shows it before the next
// slow count starts.
void PrintRun(const Count& count) {
    std::printf("; system %.3f s, wall %.1f s under valgrind\n", count.run.systemSeconds,
                count.run.wallSeconds);
    std::fflush(stdout);
    if (!count.others.isEmpty()) {
        std::printf("    counted: pid %ld (%s); also traced, not counted: %s\n", count.run.pid,
                    count.command.toLocal8Bit().constData(),
                    count.others.join(QStringLiteral("; ")).toLocal8Bit().constData());
    }
}
} // namespace

// A fetch of 900 M and an attach of 100 M print as a floor of 800 M. The times that follow are
// those of the fetch run alone.
void PrintFloor(const CountedFloor& floor) {
    std::printf("%-32s: %.1f M instructions for %lld rows (fetch %.1f M less attach %.1f M)", "fetch floor",
                floor.Instructions() / 1e6, (long long)floor.rows, double(floor.fetch.instructions) / 1e6,
                double(floor.attach.instructions) / 1e6);
    PrintRun(floor.fetch);
}

// The figure and its ratio come from instructions, which may be derived from several runs; count
// supplies the times and processes. floorInstructions must not be 0.
void PrintCount(const char* label, double instructions, const Count& count, double floorInstructions,
                const char* target) {
    std::printf("%-32s: %.1f M instructions, %.3f x floor %s", label, instructions / 1e6,
                instructions / floorInstructions, target);
    PrintRun(count);
}

// Signed: 200 then 210 gives 5, 200 then 190 gives -5. first must not be 0.
double DifferencePercent(double first, double second) {
    return (second - first) / first * 100;
}

} // namespace qrt::bench
