/*
 * Builds the Firebird test table, reads CPU and memory figures from the kernel, and does the
 * reference work that measured code is compared with. The direct Firebird functions each open
 * their own BareAttachment, start a transaction with the parameters from fb::ReadTpb and prepare
 * the statement; the two that fetch then read every row into one reused buffer. They release what
 * they opened in reverse order, and the attachment goes last, at the end of the scope. RunChild
 * stands apart: it forks a program, polls until it ends and takes its usage from the kernel. Apart
 * from the kernel's peak mark, which ResetPeakMemory changes, no state is kept between calls.
 */
#include "BenchSupport.h"

#include "platform/data/firebird/FbClient.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <memory>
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

void WriteBatchSettings(const QString& work, const QString& database) {
    QDir().mkpath(work + QStringLiteral("/Config"));
    QFile ini(work + QStringLiteral("/Config/MORVANEK.INI"));
    if (!ini.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write the settings file");
    // Opening with WriteOnly alone cuts an existing file to nothing, so earlier settings are
    // replaced, and the line ends are written out because no text translation is on.
    ini.write("[Path]\r\nDB_QRTAK=" + database.toUtf8() + "\r\n");
}

void CreateMeasurementTable(TFDConnection& connection, int rows) {
    // The column order matters: InsertMeasurements gives its 15 values by position, without a
    // column list, so a column added or moved here needs the same change there.
    connection.ExecSQL(
        "create table Messdaten (ID integer not null primary key, AUFTRAGKEY integer, BAUTEILNR integer, "
        "Zeitpunkt timestamp, MESSWERT1 double precision, MESSWERT2 double precision, MESSWERT3 double "
        "precision, MESSWERT4 double precision, MESSWERT5 double precision, MESSWERT6 double precision, "
        "MESSWERT7 double precision, MESSWERT8 double precision, TEMPERATUR float, STATUS smallint, "
        "KOMMENTAR varchar(40))");
    // IDs start at 0 and end at rows - 1. A later InsertMeasurements on this table needs a firstId
    // of at least rows, or the primary key is violated.
    InsertMeasurements(connection, 7, rows, 0);
}

void InsertMeasurements(TFDConnection& connection, int order, int rows, int firstId) {
    // The loop runs inside the engine as a single statement, which spares a round through the
    // client for each record. IDs run from firstId to firstId + rows - 1. Values depend on the ID
    // alone: ID 34 gets component 4, a time 34 ms after midnight, MESSWERT1 3.4, status 1 and
    // 'Kommentar 34', while ID 36 gets a NULL comment because 36 is divisible by 4.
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
    // Blocks of 1 MiB keep memory flat for large files. Text after the last '\n' is not counted,
    // so "a\nb" gives 1 and an empty file 0.
    while (!(block = file.read(1 << 20)).isEmpty())
        lines += block.count('\n');
    return lines;
}

// Only the difference of two calls on the same thread means anything. Time spent waiting or
// sleeping does not count.
double ThreadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + ts.tv_nsec / 1e9;
}

// With several threads busy this can grow faster than wall time. Child processes are not included.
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
    // The key carries its colon, so cutting it off leaves just the number and the unit: "VmRSS:
    // 51200 kB" becomes "51200 kB", then 51200 / 1024 = 50. A key that is not found gives 0, the
    // same as an unreadable file.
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
    // Writing 5 makes the kernel set the VmHWM mark back to the present resident size. If the file
    // cannot be opened, the old peak stays and later readings include it.
    if (file.open(QIODevice::WriteOnly)) file.write("5");
}

double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in kilobytes.
    return usage.ru_maxrss / 1024.0;
}

namespace {
// An attachment as SYSDBA through the OO API, detached when it goes.
struct BareAttachment {
    // The order of these members matters: st is built from *client, and both must still exist when
    // the destructor body detaches.
    std::shared_ptr<fb::Client> client = fb::LoadClient({});
    fb::Status st{*client};
    Firebird::IAttachment* att = nullptr;
    explicit BareAttachment(const QString& database) {
        using namespace Firebird;
        IXpbBuilder* dpb = client->util->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
        dpb->insertString(&st, isc_dpb_user_name, "SYSDBA");
        att = client->provider->attachDatabase(&st, database.toUtf8().constData(), dpb->getBufferLength(&st),
                                               dpb->getBuffer(&st));
        dpb->dispose();
    }
    ~BareAttachment() {
        if (att) att->detach(&st);
    }
    // A copy would hold the same att and detach it a second time.
    BareAttachment(const BareAttachment&) = delete;
    BareAttachment& operator=(const BareAttachment&) = delete;
};
} // namespace

BareFetchResult BareFetch(const QString& database, const char* statement) {
    using namespace Firebird;
    BareAttachment a(database);
    fb::Status& st = a.st;
    const std::string tpb = fb::ReadTpb();
    // Both clocks start after the attach, so its cost is left out; starting the transaction,
    // preparing and opening the cursor are included.
    const double started = ThreadCpuSeconds();
    const auto startedWall = std::chrono::steady_clock::now();
    ITransaction* tra = a.att->startTransaction(&st, unsigned(tpb.size()),
                                                reinterpret_cast<const unsigned char*>(tpb.data()));
    // Length 0 tells the engine that the statement ends at its null character, and 3 is the SQL
    // dialect. The flag fetches the metadata along with the prepare, ready for the next call.
    IStatement* stmt = a.att->prepare(&st, tra, 0, statement, 3, IStatement::PREPARE_PREFETCH_METADATA);
    IMessageMetadata* meta = stmt->getOutputMetadata(&st);
    std::vector<unsigned char> buffer(meta->getMessageLength(&st));
    // No input message is passed, so the statement must have no parameters.
    IResultSet* cursor = stmt->openCursor(&st, tra, nullptr, nullptr, meta, 0);
    BareFetchResult result;
    // Each fetch overwrites the buffer, so only one row is held at a time. Any answer other than
    // RESULT_OK ends the loop.
    while (cursor->fetchNext(&st, buffer.data()) == IStatus::RESULT_OK)
        ++result.rows;
    result.cpuSeconds = ThreadCpuSeconds() - started;
    result.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - startedWall).count();
    // The times are already taken here, so closing and committing do not count.
    cursor->close(&st);
    meta->release();
    stmt->free(&st);
    tra->commit(&st);
    return result;
}

namespace {
// One row of the message as CSV text: ';' between fields, a decimal comma, day.month.year hh:mm:ss, NULL and
// empty text as nothing.
class MinimalCsvRow {
public:
    // The layout is read once, so Append need not ask the metadata again for each row. The lowest
    // bit of a type code only marks the column as nullable; clearing it lets one case serve both
    // forms, e.g. 496 and 497 for SQL_LONG.
    MinimalCsvRow(fb::Client& client, fb::Status& st, Firebird::IMessageMetadata* meta) : util_(client.util) {
        for (unsigned i = 0; i < meta->getCount(&st); ++i)
            fields_.push_back(
                {meta->getType(&st, i) & ~1u, meta->getOffset(&st, i), meta->getNullOffset(&st, i)});
    }
    void Append(const unsigned char* message, std::string& out) const {
        for (size_t i = 0; i < fields_.size(); ++i) {
            if (i) out.push_back(';');
            const Field& f = fields_[i];
            // The separator is already written, so a NULL keeps its place: 5, NULL, 7 becomes
            // "5;;7".
            if (*reinterpret_cast<const short*>(message + f.nullOffset)) continue;
            AppendValue(f.type, message + f.offset, out);
        }
        out.append("\r\n");
    }

private:
    struct Field {
        unsigned type, offset, nullOffset;
    };
    // std::to_chars writes the shortest text that reads back as the same value and ignores the
    // locale, so 2.5 gives "2,5". The buffer is ample for every type passed in.
    template <class T> static void Number(std::string& out, T value) {
        char buffer[64];
        char* end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
        for (char* p = buffer; p < end; ++p)
            out.push_back(*p == '.' ? ',' : *p);
    }
    // Writes the last two digits with a leading zero: 7 gives "07".
    static void Two(std::string& out, unsigned value) {
        out.push_back(char('0' + value / 10 % 10));
        out.push_back(char('0' + value % 10));
    }
    void AppendValue(unsigned type, const unsigned char* value, std::string& out) const {
        switch (type) {
        case SQL_SHORT:
            return Number(out, *reinterpret_cast<const int16_t*>(value));
        case SQL_LONG:
            return Number(out, *reinterpret_cast<const int32_t*>(value));
        case SQL_INT64:
            return Number(out, *reinterpret_cast<const int64_t*>(value));
        case SQL_FLOAT:
            // Kept as float on purpose of length: widened to double, 0.1f would print as a long
            // run of digits instead of "0,1".
            return Number(out, *reinterpret_cast<const float*>(value));
        case SQL_DOUBLE:
            return Number(out, *reinterpret_cast<const double*>(value));
        case SQL_VARYING: {
            // The text follows a two-byte length and has no end mark. For 'Kommentar 5' the length
            // is 11 and the characters start at byte 2.
            const auto length = *reinterpret_cast<const uint16_t*>(value);
            out.append(reinterpret_cast<const char*>(value) + 2, length);
            return;
        }
        case SQL_TIMESTAMP: {
            const auto* stamp = reinterpret_cast<const ISC_TIMESTAMP*>(value);
            unsigned year = 0, month = 0, day = 0, hours = 0, minutes = 0, seconds = 0, fractions = 0;
            util_->decodeDate(stamp->timestamp_date, &year, &month, &day);
            // The fractions are decoded but not written, so a time 1.5 s after midnight appears as
            // 00:00:01.
            util_->decodeTime(stamp->timestamp_time, &hours, &minutes, &seconds, &fractions);
            Two(out, day);
            out.push_back('.');
            Two(out, month);
            out.push_back('.');
            Number(out, year);
            out.push_back(' ');
            Two(out, hours);
            out.push_back(':');
            Two(out, minutes);
            out.push_back(':');
            Two(out, seconds);
            return;
        }
        default:
            // Stops the run instead of writing a row with a field missing. Append skips NULLs
            // earlier, so a column of another type raises only at its first value that is not
            // NULL.
            throw std::runtime_error("the minimal CSV writer knows no field type " + std::to_string(type));
        }
    }
    // Borrowed from the client, which must outlive this object; in BareFetchToCsv the attachment
    // is declared first and so is destroyed later.
    Firebird::IUtil* util_;
    std::vector<Field> fields_;
};
} // namespace

int64_t BareFetchToCsv(const QString& database, const char* statement, const QString& file) {
    using namespace Firebird;
    BareAttachment a(database);
    fb::Status& st = a.st;
    const std::string tpb = fb::ReadTpb();
    ITransaction* tra = a.att->startTransaction(&st, unsigned(tpb.size()),
                                                reinterpret_cast<const unsigned char*>(tpb.data()));
    IStatement* stmt = a.att->prepare(&st, tra, 0, statement, 3, IStatement::PREPARE_PREFETCH_METADATA);
    IMessageMetadata* meta = stmt->getOutputMetadata(&st);
    const MinimalCsvRow row(*a.client, st, meta);
    std::vector<unsigned char> buffer(meta->getMessageLength(&st));
    IResultSet* cursor = stmt->openCursor(&st, tra, nullptr, nullptr, meta, 0);
    std::FILE* out = std::fopen(file.toLocal8Bit().constData(), "wb");
    if (!out) throw std::runtime_error("cannot write " + file.toStdString());
    std::string text;
    int64_t rows = 0;
    while (cursor->fetchNext(&st, buffer.data()) == IStatus::RESULT_OK) {
        row.Append(buffer.data(), text);
        // The size is checked after a whole row is added, so a block can pass 1 MiB by part of a
        // row, and rows are never split between checks.
        if (text.size() >= (1u << 20)) {
            std::fwrite(text.data(), 1, text.size(), out);
            text.clear();
        }
        ++rows;
    }
    // Writes the rest below the block size. No header line is written, so a statement without rows
    // leaves an empty file.
    std::fwrite(text.data(), 1, text.size(), out);
    std::fclose(out);
    cursor->close(&st);
    meta->release();
    stmt->free(&st);
    tra->commit(&st);
    return rows;
}

void AttachOnly(const QString& database) {
    // The object is the whole work: its constructor attaches and its destructor detaches at the
    // closing brace.
    BareAttachment a(database);
}

std::string Plan(const QString& database, const char* statement) {
    using namespace Firebird;
    BareAttachment a(database);
    fb::Status& st = a.st;
    const std::string tpb = fb::ReadTpb();
    ITransaction* tra = a.att->startTransaction(&st, unsigned(tpb.size()),
                                                reinterpret_cast<const unsigned char*>(tpb.data()));
    // The statement is only prepared and never executed, so asking for a plan fetches no rows.
    IStatement* stmt = a.att->prepare(&st, tra, 0, statement, 3, IStatement::PREPARE_PREFETCH_DETAILED_PLAN);
    const char* plan = stmt->getPlan(&st, false);
    // Copied before stmt->free, because the plan text belongs to the statement. A null plan
    // becomes an empty string.
    std::string text = plan ? plan : "";
    stmt->free(&st);
    tra->commit(&st);
    // Leading line breaks go first, or the loop below would turn them into separators: "\nPLAN
    // A\nPLAN B" ends as "PLAN A; PLAN B".
    while (!text.empty() && (text.front() == '\n' || text.front() == ' '))
        text.erase(0, 1);
    // A statement with a subquery has a plan for each: on one line, separated by "; ".
    for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at))
        text.replace(at, 1, "; ");
    return text;
}

namespace {
// The strings as an exec argument list: pointers into them, then a null pointer.
std::vector<char*> NullTerminated(std::vector<std::string>& strings) {
    // The pointers lead into the strings themselves, so the vector must be complete before this
    // call and stay unchanged while they are used. Growing it could move short strings and leave
    // the pointers dangling.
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
        // An inherited variable that the caller also sets is dropped, so the child sees one value
        // for it. The name ends at the first '=', which matters for values that contain one, and
        // it is compared with its '=', so "PATH=" does not match "PATHEXT=".
        const bool replaced = std::any_of(environment.begin(), environment.end(), [&](const QString& own) {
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

    ChildResult result;
    const auto started = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    result.pid = pid;
    if (pid == 0) {
        const int input = open("/dev/null", O_RDONLY);
        const int output = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Output and errors share one open file and thus one write position, so neither overwrites
        // the other. _exit leaves without flushing stdio buffers copied from the parent, which
        // would otherwise print their contents twice.
        if (input < 0 || output < 0 || dup2(input, 0) < 0 || dup2(output, 1) < 0 || dup2(output, 2) < 0 ||
            chdir(cwd.c_str()) != 0)
            _exit(127);
        // execve returns only on failure. It does not search PATH, and a relative program path is
        // resolved after the chdir, that is, from folder.
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    for (;;) {
        // WNOHANG answers 0 while the child runs, which leads on to the time limit and a 5 ms
        // sleep. An interrupted call (EINTR) takes the same path and is tried again. The sleep can
        // add some milliseconds to the wall time but not to the CPU time, which the kernel keeps.
        const pid_t ended = wait4(pid, &status, WNOHANG, &usage);
        if (ended == pid) break;
        if (ended < 0 && errno != EINTR) throw std::runtime_error("wait4 failed");
        if (std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count() >
            timeoutSeconds) {
            // The child has not been reaped yet, so its id cannot have passed to another process.
            // The blocking wait afterwards keeps it from staying behind as a zombie.
            kill(pid, SIGKILL);
            while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
            }
            throw std::runtime_error(program.toStdString() + " ran longer than " +
                                     std::to_string(int(timeoutSeconds)) + " s and was killed");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    result.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Seconds and microseconds are joined: 1 s and 250000 µs give 1.25.
    result.userSeconds = double(usage.ru_utime.tv_sec) + usage.ru_utime.tv_usec / 1e6;
    result.systemSeconds = double(usage.ru_stime.tv_sec) + usage.ru_stime.tv_usec / 1e6;
    result.peakMegabytes = usage.ru_maxrss / 1024.0;
    // 127 is the code the forked child uses when redirection, chdir or execve fails. A program
    // that itself exits with 127 is therefore reported as not started too.
    if (result.exitCode == 127) throw std::runtime_error("cannot start " + program.toStdString());
    return result;
}

} // namespace qrt::bench
