/*
 * Fills the measurement table inside the database engine, reads CPU time and memory from the
 * kernel, times a bare cursor loop and runs a child program until it ends. Both ways of adding
 * records go through one insert statement, so every order follows the same value pattern. The
 * clocks and memory readings return absolute figures, and a caller measures work by subtracting
 * one reading from a later one. The bare fetch does this with the thread clock, while a child's
 * figures come from the kernel when it is reaped.
 */
#include "BenchSupport.h"

#include "platform/data/firebird/FbClient.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace qrt::bench {

void OpenAsSysdba(TFDConnection& connection, const QString& database) {
    connection.Params.UserName = "SYSDBA";
    connection.Params.Database = database;
    connection.Open();
}

void CreateMeasurementTable(TFDConnection& connection, int rows) {
    connection.ExecSQL(
        "create table Messdaten (ID integer not null primary key, AUFTRAGKEY integer, BAUTEILNR integer, "
        "Zeitpunkt timestamp, MESSWERT1 double precision, MESSWERT2 double precision, MESSWERT3 double "
        "precision, MESSWERT4 double precision, MESSWERT5 double precision, MESSWERT6 double precision, "
        "MESSWERT7 double precision, MESSWERT8 double precision, TEMPERATUR float, STATUS smallint, "
        "KOMMENTAR varchar(40))");
    // Order 7 is the one kOrderFloorStatement selects. The IDs run from 0 to rows - 1, so a
    // further order needs a firstId of at least rows to keep the primary key unique.
    InsertMeasurements(connection, 7, rows, 0);
}

void InsertMeasurements(TFDConnection& connection, int order, int rows, int firstId) {
    // The loop runs in the engine as a single statement, so no record is sent from here. ID 5, for
    // example, gets component 5, a time 5 ms past midnight, MESSWERT1 0.5, TEMPERATUR 1.25, STATUS
    // 2 and "Kommentar 5"; ID 4 gets a null KOMMENTAR.
    connection.ExecSQL(
        QStringLiteral(
            "execute block as declare i integer = %3; begin while (i < %3 + %1) do begin "
            "insert into Messdaten values (:i, %2, mod(:i, 30), dateadd(:i millisecond to timestamp "
            "'2024-01-01 00:00:00'), :i * 0.1, :i * 0.2, :i * 0.3, :i * 0.4, :i * 0.5, :i * 0.6, "
            ":i * 0.7, :i * 0.8, mod(:i, 100) / 4.0, mod(:i, 3), iif(mod(:i, 4) = 0, null, 'Kommentar ' "
            "|| :i)); i = i + 1; end end")
            .arg(rows)
            .arg(order)
            .arg(firstId));
}

int64_t CountLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return -1;
    int64_t lines = 0;
    QByteArray block;
    // Reading in blocks of 1 MiB keeps memory small for large exports. A last line without a line
    // feed is not counted: "a\nb" gives 1.
    while (!(block = file.read(1 << 20)).isEmpty())
        lines += block.count('\n');
    return lines;
}

double ThreadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + ts.tv_nsec / 1e9;
}

double ProcessCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + ts.tv_nsec / 1e9;
}

namespace {
// A "kB" line of /proc/self/status, in MB.
double StatusMegabytes(const char* key) {
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly)) return 0;
    // The key includes its colon. "VmRSS:   2048 kB" leaves "2048 kB" once key and blanks are cut,
    // and so gives 2.0; a missing line gives 0, like an unreadable file.
    for (const QByteArray& line : file.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qsizetype(std::strlen(key))).trimmed().split(' ')[0].toDouble() / 1024;
    return 0;
}
} // namespace

double ResidentMegabytes() {
    return StatusMegabytes("VmRSS:");
}
double PeakResidentMegabytes() {
    return StatusMegabytes("VmHWM:");
}
void ResetPeakMemory() {
    QFile file(QStringLiteral("/proc/self/clear_refs"));
    // Writing 5 sets the kernel's peak (VmHWM) back to the present resident size. QFile buffers
    // the byte, so it takes effect when the file closes on return.
    if (file.open(QIODevice::WriteOnly)) file.write("5");
}

double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

BareFetchResult BareFetch(const QString& database, const char* statement) {
    using namespace Firebird;
    auto client = fb::LoadClient({});
    fb::Status st(*client);
    IXpbBuilder* dpb = client->util->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
    dpb->insertString(&st, isc_dpb_user_name, "SYSDBA");
    IAttachment* att = client->provider->attachDatabase(&st, database.toUtf8().constData(),
                                                        dpb->getBufferLength(&st), dpb->getBuffer(&st));
    dpb->dispose();
    const std::string tpb = fb::ReadTpb();
    // Both clocks start after attaching, so connection cost stays out of the floor, while
    // preparing and opening the cursor count.
    const double started = ThreadCpuSeconds();
    const auto startedWall = std::chrono::steady_clock::now();
    ITransaction* tra =
        att->startTransaction(&st, unsigned(tpb.size()), reinterpret_cast<const unsigned char*>(tpb.data()));
    // Length 0 means the statement text ends at its null character.
    IStatement* stmt = att->prepare(&st, tra, 0, statement, 3, IStatement::PREPARE_PREFETCH_METADATA);
    IMessageMetadata* meta = stmt->getOutputMetadata(&st);
    // Room for one row: each fetch overwrites the one before, and no column is decoded.
    std::vector<unsigned char> buffer(meta->getMessageLength(&st));
    IResultSet* cursor = stmt->openCursor(&st, tra, nullptr, nullptr, meta, 0);
    BareFetchResult result;
    while (cursor->fetchNext(&st, buffer.data()) == IStatus::RESULT_OK)
        ++result.rows;
    result.cpuSeconds = ThreadCpuSeconds() - started;
    result.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - startedWall).count();
    // Released from the inside out, cursor before statement, transaction and attachment, and after
    // the times are taken.
    cursor->close(&st);
    meta->release();
    stmt->free(&st);
    tra->commit(&st);
    att->detach(&st);
    return result;
}

namespace {
// The strings as an exec argument list: pointers into them, then a null pointer.
std::vector<char*> NullTerminated(std::vector<std::string>& strings) {
    // The pointers stay valid only while the strings are neither changed nor destroyed.
    std::vector<char*> pointers;
    for (std::string& text : strings)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}
} // namespace

ChildResult RunChild(const QString& program, const QStringList& arguments, const QString& folder,
                     const QStringList& environment, const QString& outputFile, double timeoutSeconds) {
    // Everything the child needs is made before the fork: after it only async-signal-safe calls.
    std::vector<std::string> strings{program.toStdString()};
    for (const QString& argument : arguments)
        strings.push_back(argument.toStdString());
    std::vector<char*> argv = NullTerminated(strings);
    std::vector<std::string> envStrings;
    for (char** variable = environ; *variable; ++variable) {
        const std::string entry(*variable);
        const bool replaced = std::any_of(environment.begin(), environment.end(), [&](const QString& own) {
            // The equals sign is part of the comparison, so an own "PATH=x" replaces PATH but
            // leaves PATHEXT alone.
            const std::string name = own.section(u'=', 0, 0).toStdString() + '=';
            return entry.compare(0, name.size(), name) == 0;
        });
        if (!replaced) envStrings.push_back(entry);
    }
    for (const QString& own : environment)
        envStrings.push_back(own.toStdString());
    std::vector<char*> envp = NullTerminated(envStrings);
    const std::string cwd = folder.toStdString();
    const std::string out = outputFile.toStdString();

    const auto started = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        const int input = open("/dev/null", O_RDONLY);
        // Opened before chdir, so a relative output path counts from the caller's folder, whereas
        // a relative program path counts from the child's.
        const int output = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (input < 0 || output < 0 || dup2(input, 0) < 0 || dup2(output, 1) < 0 || dup2(output, 2) < 0 ||
            chdir(cwd.c_str()) != 0)
            _exit(127);
        execve(argv[0], argv.data(), envp.data());
        // Reached only when execve fails; _exit skips the exit handlers and buffered output copied
        // from the parent.
        _exit(127);
    }
    ChildResult result;
    int status = 0;
    rusage usage{};
    for (;;) {
        // Polling without blocking lets the timeout be checked, at the cost of up to about 5 ms
        // added to the wall time.
        const pid_t ended = wait4(pid, &status, WNOHANG, &usage);
        if (ended == pid) break;
        if (ended < 0 && errno != EINTR) throw std::runtime_error("wait4 failed");
        if (std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count() >
            timeoutSeconds) {
            kill(pid, SIGKILL);
            // Until it is reaped the child keeps its id, so the kill cannot hit another process,
            // and this wait leaves no zombie.
            while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
            }
            throw std::runtime_error(program.toStdString() + " ran longer than " +
                                     std::to_string(int(timeoutSeconds)) + " s and was killed");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    result.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.userSeconds = double(usage.ru_utime.tv_sec) + usage.ru_utime.tv_usec / 1e6;
    result.systemSeconds = double(usage.ru_stime.tv_sec) + usage.ru_stime.tv_usec / 1e6;
    result.peakMegabytes = usage.ru_maxrss / 1024.0;
    // 127 is the child's own code for a failed setup or execve, so a program that itself exits
    // with 127 also ends up here.
    if (result.exitCode == 127) throw std::runtime_error("cannot start " + program.toStdString());
    return result;
}

} // namespace qrt::bench
