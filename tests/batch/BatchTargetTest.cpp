// The real qrtexport-batch writing to every kind of output target: files, standard output, devices and FIFOs
// written straight through, names that are refused before anything is written (a folder, a socket, the open
// database under any of its names), symbolic links that another account planted, a summary or an output on
// standard output that cannot be written, and a manifest named like a file the run reads or writes.
#include "BatchSuite.h"
#include "support/HeldDatabase.h"
#include "support/MeasurementDb.h"
#include "support/ProgramProcess.h"
#include "support/TestFiles.h"

#include <QDirIterator>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>

using namespace qrt::test;

namespace {

constexpr uid_t kNobody = 65534;

// Orders: 1 A100 (components 5: 3 records, 6: 2), 2 B200 (component 1: 4).
QStringList TargetDatabase() {
    QStringList sql = StandardSchema();
    sql << QStringLiteral("insert into auftraege values (1, 'A100', 'a')")
        << QStringLiteral("insert into auftraege values (2, 'B200', 'b')") << InsertRecords(1, 5, 3)
        << InsertRecords(1, 6, 2, 100) << InsertRecords(2, 1, 4);
    return sql;
}

mode_t KindOf(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & S_IFMT : 0;
}

bool MakeNode(const QString& path, mode_t kind, dev_t device = 0) {
    return ::mknod(QFile::encodeName(path).constData(), kind | 0666, device) == 0;
}

bool MakeSocket(const QString& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::strncpy(address.sun_path, name.constData(), sizeof address.sun_path - 1);
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

// A symbolic link at link leading to target, owned by another account when foreign.
void Link(const QString& target, const QString& link, bool foreign) {
    QDir().mkpath(QFileInfo(link).path());
    ASSERT_TRUE(QFile::link(target, link)) << link.toStdString();
    if (foreign) {
        ASSERT_EQ(::lchown(QFile::encodeName(link).constData(), kNobody, kNobody), 0);
    }
}

class BatchTargetTest : public TBatchSuite<BatchTargetTest> {
public:
    static constexpr const char* kDatabaseName = "targets.fdb";
    static QStringList DatabaseStatements() { return TargetDatabase(); }

protected:
    void SetUp() override { UseDatabase(Database()); }
    void UseDatabase(const QString& database) {
        Put(work + "/Config/MORVANEK.INI", "[Path]\r\nDB_QRTAK=" + database.toUtf8() + "\r\n");
    }

    using TRun = ProgramRun;
    // The system's reasons in the C library's own words, as this test process has them.
    TRun Batch(const QStringList& arguments, const QString& standardOutput = {}) {
        QProcess& process = programs.Launch(
            QRTEXPORT_BATCH_PATH, work, arguments, "1",
            [](QProcessEnvironment& env) { env.insert("LC_ALL", "C.UTF-8"); },
            [&](QProcess& p) {
                if (!standardOutput.isEmpty()) p.setStandardOutputFile(standardOutput);
            });
        return AwaitEnd(process);
    }
    // The command with its standard output as the shell redirection leaves it (">&-": closed).
    TRun BatchRedirected(const QString& redirection, const QStringList& arguments) {
        QProcess& process = programs.Launch(
            "/bin/sh", work,
            QStringList{"-c", "exec \"$0\" \"$@\" " + redirection, QRTEXPORT_BATCH_PATH} + arguments, "1",
            [](QProcessEnvironment& env) { env.insert("LC_ALL", "C.UTF-8"); });
        return AwaitEnd(process);
    }
    // What order A100 as one file holds, written to a file of its own.
    QByteArray OrderA100() {
        const TRun run = Batch({"A100", "-q", "-o", root.path() + "/reference.csv"});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QByteArray csv = Get(root.path() + "/reference.csv");
        EXPECT_EQ(csv.count("\r\n"), 1 + 5);
        return csv;
    }
    QStringList CsvFiles(const QString& folder) const {
        QStringList files;
        for (QDirIterator it(folder, {"*.csv"}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
            files << QDir(folder).relativeFilePath(it.next());
        return files;
    }
};

} // namespace

// A device or a FIFO is written straight through and stays what it is; a folder, a socket or a name that
// has no folder for the files derived from it is refused before anything is written (exit 2); a folder that
// cannot be made is a failure (exit 1).
TEST_F(BatchTargetTest, EveryKindOfTargetIsWrittenAsItIsOrRefusedBeforeWriting) {
    const QByteArray a100 = OrderA100();
    const QString fullDisk = QStringLiteral("Kein Speicherplatz mehr auf dem Gerät");
    int fifoReader = -1;
    const struct {
        const char* what;
        std::function<bool(const QString&)> make; // false: this machine cannot make it
        QStringList arguments;                    // "T": the target
        int exitCode;
        QString inErr;
        mode_t kindAfter; // 0: nothing there
    } cases[] = {
        {"a device that takes everything",
         [](const QString& t) { return MakeNode(t, S_IFCHR, makedev(1, 3)); },
         {"A100", "-o", "T"},
         0,
         "",
         S_IFCHR},
        {"a full device",
         [](const QString& t) { return MakeNode(t, S_IFCHR, makedev(1, 7)); },
         {"A100", "-o", "T"},
         1,
         "kann nicht geschrieben werden. " + fullDisk,
         S_IFCHR},
        {"a FIFO with a reader",
         [&](const QString& t) {
             if (!MakeNode(t, S_IFIFO)) return false;
             fifoReader = ::open(QFile::encodeName(t).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
             return fifoReader >= 0;
         },
         {"A100", "-o", "T"},
         0,
         "",
         S_IFIFO},
        {"a socket", MakeSocket, {"A100", "-o", "T"}, 2, "Unter diesem Namen liegt ein Socket.", S_IFSOCK},
        {"a folder",
         [](const QString& t) { return QDir().mkpath(t); },
         {"A100", "-o", "T"},
         2,
         "Ein Ordner trägt diesen Namen.",
         S_IFDIR},
        {"a device per component",
         [](const QString& t) { return MakeNode(t, S_IFCHR, makedev(1, 3)); },
         {"A100", "-p", "-o", "T"},
         2,
         "lassen sich keine Dateinamen ableiten",
         S_IFCHR},
        {"a FIFO for several orders",
         [](const QString& t) { return MakeNode(t, S_IFIFO); },
         {"A100", "B200", "-o", "T"},
         2,
         "lassen sich keine Dateinamen ableiten",
         S_IFIFO},
        {"a folder that cannot be made",
         [&](const QString&) {
             Put(work + "/blocker", "a file where a folder would have to be");
             return true;
         },
         {"A100", "-o", "blocker/sub/x.csv"},
         1,
         "kann nicht angelegt werden",
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString target = work + "/target";
        if (!c.make(target)) {
            std::printf("[  SKIP    ] %s: cannot be made here (%s)\n", c.what, std::strerror(errno));
            continue;
        }
        QStringList arguments = c.arguments;
        arguments.replaceInStrings(QRegularExpression("^T$"), target);
        const TRun run = Batch(arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        EXPECT_TRUE(QString::fromUtf8(run.err).contains(c.inErr)) << run.err.toStdString();
        EXPECT_EQ(KindOf(target), c.kindAfter);
        if (fifoReader >= 0) {
            QByteArray read(64 * 1024, '\0');
            const ssize_t n = ::read(fifoReader, read.data(), static_cast<size_t>(read.size()));
            EXPECT_EQ(read.left(std::max<ssize_t>(n, 0)), a100) << "what the FIFO's reader got";
            ::close(std::exchange(fifoReader, -1));
        }
        EXPECT_TRUE(CsvFiles(work).isEmpty()) << CsvFiles(work).join(' ').toStdString();
        QFile::remove(target);
        QDir(target).removeRecursively();
        QFile::remove(work + "/blocker");
    }
}

// "-" is standard output, for one file only: the file's bytes, nothing else; with several files or with
// the summary on standard output it is bad usage.
TEST_F(BatchTargetTest, DashIsStandardOutputForOneFile) {
    const QByteArray a100 = OrderA100();
    const struct {
        QStringList arguments;
        int exitCode;
        const char* inErr;
    } cases[] = {
        {{"A100", "-o", "-"}, 0, ""},
        {{"A100", "-q", "--output=-"}, 0, ""},
        // Standard output, a pipe here, by its other names.
        {{"A100", "-q", "-o", "/dev/stdout"}, 0, ""},
        {{"A100", "-q", "-o", "/proc/self/fd/1"}, 0, ""},
        {{"A100", "-o", "-", "--json"}, 2, "--output - und --json schließen einander aus"},
        {{"A100", "-p", "-o", "-"}, 2, "--per-component schreibt mehrere"},
        {{"A100", "B200", "-o", "-"}, 2, "nennen Sie einen Auftrag"},
        {{"--all", "-o", "-"}, 2, "nennen Sie einen Auftrag"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const TRun run = Batch(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        EXPECT_TRUE(QString::fromUtf8(run.err).contains(QString::fromUtf8(c.inErr))) << run.err.toStdString();
        EXPECT_EQ(run.out, c.exitCode == 0 ? a100 : QByteArray());
        EXPECT_FALSE(QFileInfo::exists(work + "/-"));
        EXPECT_TRUE(CsvFiles(work).isEmpty()) << CsvFiles(work).join(' ').toStdString();
    }
}

// The database the command reads is never an output, by its own name or by any other name of the same file.
TEST_F(BatchTargetTest, TheOpenDatabaseIsNeverAnOutput) {
    const QString database = root.path() + "/data/own.fdb";
    MakeDatabase(database, TargetDatabase());
    UseDatabase(database);
    const auto inode = [&] {
        struct stat st {};
        return ::lstat(QFile::encodeName(database).constData(), &st) == 0 ? st.st_ino : ino_t{0};
    };
    const ino_t before = inode();
    ASSERT_TRUE(QFile::link(database, root.path() + "/data/symbolic.fdb"));
    ASSERT_EQ(::link(QFile::encodeName(database).constData(),
                     QFile::encodeName(root.path() + "/data/hard.fdb").constData()),
              0);
    const QString names[] = {database, "../data/own.fdb", root.path() + "/data/hard.fdb",
                             root.path() + "/data/symbolic.fdb"};
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const TRun run = Batch({"A100", "-o", name});
        EXPECT_EQ(run.exitCode, 2) << run.err.toStdString();
        EXPECT_TRUE(QString::fromUtf8(run.err).contains("die geöffnete Datenbank")) << run.err.toStdString();
        // The engine itself writes to its file as it attaches: the file is the same, and no text went into
        // it.
        EXPECT_EQ(KindOf(database), S_IFREG);
        EXPECT_EQ(inode(), before);
        EXPECT_FALSE(Get(database).contains("AUFTRAGKEY;")) << "the export went into the database";
        EXPECT_EQ(QDir(root.path() + "/data").entryList(QDir::Files | QDir::Hidden | QDir::System),
                  QStringList({"hard.fdb", "own.fdb", "symbolic.fdb"}));
    }
    // Still the database: its orders are read.
    const TRun list = Batch({"--list"});
    EXPECT_EQ(list.exitCode, 0) << list.err.toStdString();
    EXPECT_TRUE(list.out.contains("\tA100\t5\n")) << list.out.toStdString();
}

// A symbolic link at the file's name, as the order's folder or as the Export folder above it is followed when
// this account (here root) made it; one that another account planted is refused, and what it leads to stays
// as it was.
TEST_F(BatchTargetTest, LinksThatAnotherAccountPlantedAreNotFollowed) {
    if (::geteuid() != 0) GTEST_SKIP() << "a link of another account is made by root";
    const QByteArray a100 = OrderA100();
    const QString elsewhere = root.path() + "/elsewhere";
    const struct {
        const char* what;
        const char* link;    // below the working folder
        const char* target;  // below elsewhere
        const char* reached; // below elsewhere: where the file lands through this account's link
        bool foreign;
    } cases[] = {
        {"this account's link at the file", "/Export/A100/Daten.csv", "/precious", "/precious", false},
        {"another account's link at the file", "/Export/A100/Daten.csv", "/precious", "/precious", true},
        {"this account's link as the order's folder", "/Export/A100", "", "/Daten.csv", false},
        {"another account's link as the order's folder", "/Export/A100", "", "/Daten.csv", true},
        {"this account's link as the Export folder", "/Export", "", "/A100/Daten.csv", false},
        {"another account's link as the Export folder", "/Export", "", "/A100/Daten.csv", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(work + "/Export");
        QDir(work + "/Export").removeRecursively();
        QDir(elsewhere).removeRecursively();
        Put(elsewhere + "/precious", "precious");
        const QString link = work + c.link;
        Link(elsewhere + c.target, link, c.foreign);
        const QString reached = elsewhere + c.reached;

        const TRun run = Batch({"A100"});
        EXPECT_EQ(KindOf(link), S_IFLNK);
        if (c.foreign) {
            EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
            EXPECT_TRUE(QString::fromUtf8(run.err).contains(
                QStringLiteral("\"%1\" ist ein symbolischer Verweis, den ein anderes Konto (nobody)")
                    .arg(link)))
                << run.err.toStdString();
            EXPECT_EQ(Get(elsewhere + "/precious"), "precious");
            EXPECT_EQ(QDir(elsewhere).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                      QStringList{"precious"});
        } else {
            EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
            EXPECT_EQ(Get(reached), a100);
            // Nothing besides: the file is replaced in its own folder.
            EXPECT_EQ(QDir(QFileInfo(reached).path()).entryList(QDir::Files | QDir::Hidden).size(),
                      QByteArray(c.reached) == "/Daten.csv" ? 2 : 1);
        }
    }
    QFile::remove(work + "/Export");
    // The manifest's folder: the run fails before anything is written.
    QDir(elsewhere).removeRecursively();
    Put(elsewhere + "/m.json", "precious");
    Link(elsewhere, work + "/reports", true);
    const TRun run = Batch({"A100", "-q", "-o", "x.csv", "--manifest", "reports/m.json"});
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    EXPECT_TRUE(QString::fromUtf8(run.err).contains(work + "/reports\" ist ein symbolischer Verweis"))
        << run.err.toStdString();
    EXPECT_EQ(Get(elsewhere + "/m.json"), "precious");
    EXPECT_FALSE(QFileInfo::exists(work + "/x.csv"));
}

// A summary or a file on standard output that cannot be written (a full disk under a redirection) fails the
// command with a German message; so does the list.
TEST_F(BatchTargetTest, StandardOutputThatCannotBeWrittenFails) {
    const QString fullDisk = QStringLiteral("Kein Speicherplatz mehr auf dem Gerät");
    const struct {
        QStringList arguments;
        QString inErr;
    } cases[] = {
        {{"A100", "-q", "--json", "-o", "out.csv"},
         "Die Zusammenfassung wurde nicht vollständig geschrieben. Die Standardausgabe kann nicht "
         "geschrieben "
         "werden. " +
             fullDisk},
        {{"A100", "-o", "-"}, "Die Standardausgabe kann nicht geschrieben werden. " + fullDisk},
        {{"--list"}, "Die Standardausgabe kann nicht geschrieben werden. " + fullDisk},
        {{"--help"}, "Die Standardausgabe kann nicht geschrieben werden."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const TRun run = Batch(c.arguments, "/dev/full");
        EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
        EXPECT_TRUE(QString::fromUtf8(run.err).contains(c.inErr)) << run.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(work + "/-"));
    }
}

// A reader that went away (`| head`): the command tidies up (the manifest is written, "complete" false,
// no temporary file stays) and then ends by SIGPIPE itself, as a shell tool does, without a word about it.
// Its standard output is a pipe whose reading end is closed before it starts.
TEST_F(BatchTargetTest, AReaderThatWentAwayEndsTheCommandBySigpipe) {
    const struct {
        QStringList arguments;
        QString written; // a file the command completes before it writes to standard output
    } cases[] = {
        {{"A100", "-o", "-", "--manifest", "run.json"}, {}},
        {{"--list"}, {}},
        {{"A100", "--json", "-o", "out.csv"}, "out.csv"},
        {{"--help"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        int ends[2];
        ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
        ::close(ends[0]);
        const int writing = ends[1];
        QProcess& process =
            programs.Launch(QRTEXPORT_BATCH_PATH, work, c.arguments, "1", {}, [&](QProcess& p) {
                p.setChildProcessModifier([writing] { ::dup2(writing, STDOUT_FILENO); });
            });
        ::close(writing);
        const qint64 pid = process.processId();
        ASSERT_TRUE(process.waitForFinished(60000)) << "process " << pid << " did not end";
        const QString err = QString::fromUtf8(process.readAllStandardError());
        EXPECT_EQ(process.exitStatus(), QProcess::CrashExit) << err.toStdString();
        EXPECT_EQ(process.exitCode(), SIGPIPE) << err.toStdString();
        EXPECT_FALSE(err.contains(QStringLiteral("Der Leser der Pipe ist beendet"))) << err.toStdString();
        EXPECT_FALSE(err.contains("Standardausgabe")) << err.toStdString();
        if (!c.written.isEmpty()) {
            EXPECT_EQ(Get(work + u'/' + c.written).count("\r\n"), 1 + 5);
        }
        if (c.arguments.contains("--manifest")) {
            const QJsonObject manifest = QJsonDocument::fromJson(Get(work + "/run.json")).object();
            ASSERT_FALSE(manifest.isEmpty());
            EXPECT_FALSE(manifest["complete"].toBool());
        }
        QStringList left = QDir(work).entryList(QDir::Files | QDir::Hidden);
        left.removeOne("run.json");
        left.removeOne(c.written);
        EXPECT_EQ(left, QStringList{}) << "temporary files left";
        QFile::remove(work + "/run.json");
        QFile::remove(work + u'/' + c.written);
    }
}

// Per component only the files that are written are checked: a folder named like the single file is no
// obstacle.
TEST_F(BatchTargetTest, PerComponentChecksOnlyTheFilesItWrites) {
    const struct {
        QStringList arguments;
        QString blocked; // a folder with the single file's name
        QString written; // the component files' stem
    } cases[] = {
        {{"A100", "-p"}, "Export/A100/Daten.csv", "Export/A100/Daten"},
        {{"A100", "-p", "-o", "out/Teil.csv"}, "out/Teil.csv", "out/Teil"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        ASSERT_TRUE(QDir().mkpath(work + u'/' + c.blocked));
        const TRun run = Batch(c.arguments);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(Get(work + u'/' + c.written + "_05.csv").count("\r\n"), 1 + 3);
        EXPECT_EQ(Get(work + u'/' + c.written + "_06.csv").count("\r\n"), 1 + 2);
        EXPECT_EQ(KindOf(work + u'/' + c.blocked), S_IFDIR);
    }
}

// The database's size and inode: a file that took its place has another (the engine itself writes to its
// header as it attaches).
QString DatabaseFingerprint(const QString& database) {
    struct stat st {};
    if (::stat(QFile::encodeName(database).constData(), &st) != 0) return "<missing>";
    return QStringLiteral("%1 bytes, inode %2").arg(qint64(st.st_size)).arg(qulonglong(st.st_ino));
}

// The manifest never takes the place of a file the run reads or writes: the database by any of its names,
// also when the run ends before it connects (a password file that is refused, a database that another
// program holds, a stop at the start); the password file; the settings file; a file of the run. Nor does an
// export file take the place of the password or the settings file. Refused with exit 2 before anything is
// written, and the manifest is not written either.
TEST_F(BatchTargetTest, NoOutputReplacesAFileOfTheRun) {
    const QString database = root.path() + "/data/own.fdb";
    MakeDatabase(database, TargetDatabase());
    UseDatabase(database);
    ASSERT_EQ(::link(QFile::encodeName(database).constData(),
                     QFile::encodeName(root.path() + "/data/hard.fdb").constData()),
              0);
    const QString openPassword = root.path() + "/open.pw", password = root.path() + "/own.pw";
    Put(openPassword, "x\n");
    Put(password, "x\n");
    ::chmod(QFile::encodeName(openPassword).constData(), 0644);
    ::chmod(QFile::encodeName(password).constData(), 0600);
    Put(work + "/kept.csv", "an older export");
    enum TEnd { Refused, WhileHeld, StoppedAtStart };
    const struct {
        const char* what;
        QStringList arguments;
        QString guarded; // a file that stays as it was
        QString inErr;
        TEnd end = Refused;
    } cases[] = {
        {"the database, a refused password file",
         {"A100", "--password-file", openPassword, "--manifest", database},
         database,
         "Das Manifest " + database + " würde die Datenbank " + database + " ersetzen"},
        {"the database by another name",
         {"A100", "--manifest", "../data/hard.fdb"},
         database,
         "die Datenbank"},
        {"the database held by another program",
         {"A100", "--manifest", database},
         database,
         "die Datenbank",
         WhileHeld},
        {"the database, a stop at the start", {"A100", "--manifest", database}, database, "", StoppedAtStart},
        {"the password file",
         {"A100", "--password-file", password, "--manifest", password},
         password,
         "würde die Passwortdatei " + password + " ersetzen"},
        {"the one file",
         {"A100", "-o", "kept.csv", "--manifest", "kept.csv"},
         work + "/kept.csv",
         "würde die Datei " + work + "/kept.csv dieses Exports ersetzen"},
        {"a component's file",
         {"A100", "-p", "-o", "pc/Daten.csv", "--manifest", "pc/./Daten_05.csv"},
         work + "/pc/Daten_05.csv",
         "die Datei " + work + "/pc/Daten_05.csv dieses Exports"},
        {"the default file",
         {"A100", "--manifest", "Export/A100/Daten.csv"},
         work + "/Export/A100/Daten.csv",
         "dieses Exports"},
        {"a file of several orders",
         {"A100", "B200", "-o", "many", "--manifest", "many/B200/Daten.csv"},
         work + "/many/B200/Daten.csv",
         "dieses Exports"},
        {"the settings file",
         {"A100", "--manifest", "Config/MORVANEK.INI"},
         work + "/Config/MORVANEK.INI",
         "würde die Einstellungsdatei " + work + "/Config/MORVANEK.INI ersetzen"},
        // The run's inputs are no export file either.
        {"the export into the password file",
         {"A100", "--password-file", password, "-o", password},
         password,
         "Aus dieser Datei liest das Programm das Passwort der Datenbank"},
        {"the export into the settings file",
         {"A100", "-o", "Config/MORVANEK.INI"},
         work + "/Config/MORVANEK.INI",
         "Aus dieser Datei liest das Programm seine Einstellungen"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<HeldDatabase> held;
        if (c.end == WhileHeld) held.emplace(database, root.path() + "/other-lock");
        const QString databaseBefore = DatabaseFingerprint(database);
        const QByteArray guardedBefore = c.guarded == database ? QByteArray() : Get(c.guarded);
        TRun run;
        if (c.end == StoppedAtStart) {
            QProcess& process = programs.Launch(QRTEXPORT_BATCH_PATH, work, c.arguments);
            const qint64 pid = process.processId();
            while (!StopSignalsBlocked(pid) && process.state() == QProcess::Running)
                QThread::usleep(200);
            ::kill(static_cast<pid_t>(pid), SIGTERM);
            run = AwaitEnd(process, 30000);
        } else {
            run = Batch(c.arguments);
        }
        EXPECT_EQ(run.exitCode, 2) << run.err.toStdString();
        EXPECT_TRUE(QString::fromUtf8(run.err).contains(c.inErr)) << run.err.toStdString();
        EXPECT_EQ(DatabaseFingerprint(database), databaseBefore);
        if (c.guarded != database) {
            EXPECT_EQ(Get(c.guarded), guardedBefore);
        }
        EXPECT_EQ(CsvFiles(work), QStringList{"kept.csv"});
    }
    // Still the database: its orders are read.
    const TRun list = Batch({"--list"});
    EXPECT_EQ(list.exitCode, 0) << list.err.toStdString();
    EXPECT_TRUE(list.out.contains("\tA100\t5\n")) << list.out.toStdString();
}

// Standard output closed at the start (">&-") takes no output: a file, the summary or the list meant for it
// fails the command (exit 1) before anything is written. Led into the database (">>"), it is refused.
TEST_F(BatchTargetTest, StandardOutputClosedOrLedIntoTheDatabaseTakesNoOutput) {
    const QString database = root.path() + "/data/own.fdb";
    MakeDatabase(database, TargetDatabase());
    UseDatabase(database);
    const QString closed = QStringLiteral(">&-"), intoDatabase = ">> '" + database + "'";
    const QString isClosed = QStringLiteral("die Standardausgabe ist geschlossen");
    ASSERT_EQ(Batch({"--list"}).exitCode, 0); // the settings file complete: later runs leave it as it is
    const struct {
        QString redirection;
        QStringList arguments;
        int exitCode;
        QString inErr;
    } cases[] = {
        {closed, {"A100", "-o", "-"}, 1, isClosed},
        // Standard output under its other names; /dev/null, named as itself, takes the file.
        {closed, {"A100", "-o", "/dev/stdout"}, 1, isClosed},
        {closed, {"A100", "-o", "/dev/fd/1"}, 1, isClosed},
        {closed, {"A100", "-o", "/proc/self/fd/1"}, 1, isClosed},
        {closed, {"A100", "-q", "-o", "/dev/null"}, 0, ""},
        {closed, {"A100", "-q", "--json", "-o", "x.csv"}, 1, isClosed},
        {closed, {"--list"}, 1, isClosed},
        {closed, {"A100", "--chart", "STROM", "--json", "-o", "x.png"}, 1, isClosed},
        {intoDatabase, {"A100", "-o", "-"}, 2, "Die Standardausgabe führt in die Datenbank " + database},
        {intoDatabase, {"A100", "-q", "--json", "-o", "x.csv"}, 2, "führt in die Datenbank"},
        // The other standard streams under their names; standard error is closed, so only the exit code
        // tells.
        {"2>&-", {"A100", "-q", "-o", "/dev/stderr"}, 1, ""},
        {"<&-", {"A100", "-q", "-o", "/dev/stdin"}, 1, "die Standardeingabe ist geschlossen"},
        // Led into a file the program reads.
        {"1<> Config/MORVANEK.INI", {"A100", "-q", "--json", "-o", "x.csv"}, 2, "seine Einstellungen liest"},
        {">> Config/MORVANEK.INI", {"A100", "-o", "-"}, 2, "seine Einstellungen liest"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString(c.redirection + u' ' + c.arguments.join(' ')).toStdString());
        const qint64 size = QFileInfo(database).size();
        const QByteArray settings = Get(work + "/Config/MORVANEK.INI");
        const TRun run = BatchRedirected(c.redirection, c.arguments);
        if (c.redirection.contains("MORVANEK.INI")) {
            EXPECT_EQ(Get(work + "/Config/MORVANEK.INI"), settings);
        }
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        EXPECT_TRUE(QString::fromUtf8(run.err).contains(c.inErr)) << run.err.toStdString();
        EXPECT_EQ(QFileInfo(database).size(), size);
        EXPECT_TRUE(CsvFiles(work).isEmpty()) << CsvFiles(work).join(' ').toStdString();
        EXPECT_FALSE(QFileInfo::exists(work + "/x.png"));
    }
}
