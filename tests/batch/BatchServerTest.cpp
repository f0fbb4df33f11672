// Load on the test server: eight qrtexport-batch processes at once, each exporting another order (per
// component or as one file) from one database on 127.0.0.1, while the test commits new records into those
// orders the whole time. Every process ends with 0 and says nothing, and every file is complete and shows its
// order at one moment. Runs inside with-secret-service.sh: the batch command reads the server's password from
// the credential store, where the test puts it first.
#include "platform/os/credentials/CredentialStore.h"
#include "support/FbServer.h"
#include "support/FbTestDb.h"
#include "support/MeasurementDb.h"
#include "support/TestApp.h"
#include "support/TestFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <map>
#include <memory>
#include <set>
#include <sys/stat.h>
#include <vector>

namespace qrt::test {
namespace {

constexpr int kOrders = 8;     // keys 1..8, test numbers L1..L8; the odd ones are exported per component
constexpr int kRecords = 1500; // per component 5, 6 and 7 at the start
constexpr int kWriterComponents[] = {5, 6, 7, 8}; // 8 has no records at the start
constexpr qint64 kDeadlineMs = 60000;             // every process ends within this, or the test fails

// The writer's records, numbered from 1 and commented "W<n>": each commit inserts the next kOrders of them,
// one per order, and each order's records go to its components in turn. The commits follow each other on one
// connection, so a snapshot of the database holds exactly the writer's records 1..S for some S.
struct TWriterRecord {
    int order, component;
};
TWriterRecord WriterRecord(int n) {
    return {(n - 1) % kOrders + 1, kWriterComponents[((n - 1) / kOrders) % 4]};
}
// The statement of one commit: records first..first + kOrders - 1.
QString WriterInsert(int first) {
    QString sql = QStringLiteral("execute block as begin ");
    for (int n = first; n < first + kOrders; ++n) {
        const TWriterRecord r = WriterRecord(n);
        sql += QStringLiteral("insert into Messdaten (AUFTRAGKEY, BAUTEILNR, Zeitpunkt, ZAEHLER, KOMMENTAR) "
                              "values (%1, %2, dateadd(%3 second to timestamp '2024-04-01 00:00:00'), %3, "
                              "'W%3'); ")
                   .arg(r.order)
                   .arg(r.component)
                   .arg(n);
    }
    return sql + QStringLiteral("end");
}
// The writer's last record of order among 1..committed (0: none).
int LastWriterRecordOf(int order, int committed) {
    for (int n = committed; n > 0; --n)
        if (WriterRecord(n).order == order) return n;
    return 0;
}

// The batch processes; any still running at the end is ended by its own id.
class Batches {
public:
    ~Batches() {
        for (auto& p : processes_) {
            if (p->state() == QProcess::NotRunning) continue;
            p->kill();
            p->waitForFinished(10000);
        }
    }
    // withoutBus: as a cron job runs, with no session bus and so no credential store.
    QProcess& Launch(const QString& folder, const QStringList& arguments, bool withoutBus = false) {
        auto process = std::make_unique<QProcess>();
        // The session bus of the private credential store comes with the environment.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("QRT_FB_SERVER_STATE"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QRT_MESSAGE_BOXES_TO_STDERR"), QStringLiteral("1"));
        if (withoutBus) {
            env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                       QStringLiteral("unix:path=") + folder + QStringLiteral("/no-session-bus"));
            env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
            env.remove(QStringLiteral("ISC_PASSWORD"));
            env.remove(QStringLiteral("ISC_USER"));
        }
        process->setProcessEnvironment(env);
        process->setWorkingDirectory(folder);
        process->start(QStringLiteral(QRTEXPORT_BATCH_PATH), arguments);
        EXPECT_TRUE(process->waitForStarted());
        processes_.push_back(std::move(process));
        return *processes_.back();
    }
    bool AnyRunning() const {
        for (const auto& p : processes_)
            if (p->state() != QProcess::NotRunning) return true;
        return false;
    }

private:
    std::vector<std::unique_ptr<QProcess>> processes_;
};

// One file of an export, read back: its records by component (the writer's numbers and the start's
// comments), and its failures.
struct TFileRecords {
    int records = 0;
    std::map<int, std::set<int>> writer;       // component -> writer numbers
    std::map<int, std::set<QString>> original; // component -> comments of the start's records
};

TFileRecords ReadExport(const QString& path, int order, int fileComponent) {
    TFileRecords out;
    const QByteArray csv = Get(path);
    EXPECT_TRUE(csv.endsWith("\r\n")) << "the file ends inside a line";
    QList<QByteArray> lines = csv.split('\n');
    lines.removeLast(); // after the last line end
    if (lines.isEmpty()) {
        ADD_FAILURE() << "empty file";
        return out;
    }
    const auto cells = [](QByteArray line) {
        EXPECT_TRUE(line.endsWith('\r')) << line.toStdString();
        line.chop(1);
        return line.split(';');
    };
    const QList<QByteArray> header = cells(lines[0]);
    const qsizetype orderAt = header.indexOf("AUFTRAGKEY"), componentAt = header.indexOf("BAUTEILNR"),
                    commentAt = header.indexOf("KOMMENTAR");
    if (orderAt < 0 || componentAt < 0 || commentAt < 0) {
        ADD_FAILURE() << "header " << lines[0].toStdString();
        return out;
    }
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // Every cell of a record is followed by the separator, as in the window's files; the header's are
        // not.
        const QList<QByteArray> row = cells(lines[i]);
        if (row.size() != header.size() + 1 || !row.last().isEmpty()) {
            ADD_FAILURE() << "line " << i << ": " << lines[i].toStdString();
            continue;
        }
        ++out.records;
        EXPECT_EQ(row[orderAt].toInt(), order) << lines[i].toStdString();
        const int component = row[componentAt].toInt();
        if (fileComponent != 0) {
            EXPECT_EQ(component, fileComponent) << lines[i].toStdString();
        }
        const QByteArray& comment = row[commentAt];
        if (comment.startsWith('W'))
            EXPECT_TRUE(out.writer[component].insert(comment.mid(1).toInt()).second)
                << "twice: " << comment.data();
        else
            EXPECT_TRUE(out.original[component].insert(QString::fromLatin1(comment)).second)
                << "twice: " << comment.data();
    }
    return out;
}

class BatchServerLoad : public ::testing::Test {
protected:
    void SetUp() override {
        App();
        if (!FbTestServer::Get().Running())
            GTEST_SKIP() << "no server state (run through ctest's server fixture)";
    }
};

TEST_F(BatchServerLoad, EightExportsWhileRecordsAreCommittedEachShowOneMoment) {
    const FbTestServer& server = FbTestServer::Get();
    const QString database = server.Database(QStringLiteral("batch-load.fdb"));
    TempDatabase db(database, QStringLiteral("SYSDBA"), server.password);
    for (const QString& sql : StandardSchema())
        db.Exec(sql);
    // The indexes of the demo database, which the statements walk in order.
    db.Exec(QStringLiteral("create index IX_MESSDATEN_AUFTRAG on Messdaten (AUFTRAGKEY, Zeitpunkt)"));
    db.Exec(QStringLiteral("create index IX_MESSDATEN_BAUTEIL on Messdaten (AUFTRAGKEY, BAUTEILNR)"));
    for (int order = 1; order <= kOrders; ++order) {
        db.Exec(QStringLiteral("insert into auftraege values (%1, 'L%1', 'Last')").arg(order));
        for (const int component : {5, 6, 7})
            db.Exec(InsertRecords(order, component, kRecords, component * kRecords));
    }
    // The batch command finds the password under the database's name exactly as DB_QRTAK spells it.
    WriteDatabasePassword(QStringLiteral("SYSDBA"), database, server.password);

    QTemporaryDir root;
    const QString work = root.filePath(QStringLiteral("work"));
    Put(work + "/Config/MORVANEK.INI", "[Path]\r\nDB_QRTAK=" + database.toUtf8() + "\r\n");
    Batches batches;

    // The writer: one record for every order per commit, on the test's own connection, from before the first
    // process starts until the last one has ended.
    int committed = 0; // the writer's records
    const auto commit = [&] {
        db.Exec(WriterInsert(committed + 1));
        committed += kOrders;
    };
    for (int i = 0; i < 3; ++i)
        commit();

    struct TExport {
        QProcess* process = nullptr;
        bool perComponent = false;
        int committedAtLaunch = 0, committedAtEnd = -1;
    };
    std::map<int, TExport> exports;
    QElapsedTimer clock;
    clock.start();
    for (int order = 1; order <= kOrders; ++order) {
        TExport& e = exports[order];
        e.perComponent = order % 2 == 1;
        QStringList arguments{QStringLiteral("-k"), QString::number(order),
                              QStringLiteral("-q"), QStringLiteral("--json"),
                              QStringLiteral("-o"), QStringLiteral("out/L%1/Daten.csv").arg(order)};
        if (e.perComponent) arguments << QStringLiteral("-p");
        e.committedAtLaunch = committed;
        e.process = &batches.Launch(work, arguments);
        commit();
    }
    while (batches.AnyRunning() && clock.elapsed() < kDeadlineMs) {
        commit();
        QCoreApplication::processEvents(); // the processes' ends and output
        for (auto& [order, e] : exports)
            if (e.committedAtEnd < 0 && e.process->state() == QProcess::NotRunning)
                e.committedAtEnd = committed;
    }
    ASSERT_FALSE(batches.AnyRunning()) << "a batch process did not end within " << kDeadlineMs << " ms";
    for (auto& [order, e] : exports) {
        e.process->waitForFinished(1000); // the rest of its output
        if (e.committedAtEnd < 0) e.committedAtEnd = committed;
    }

    for (const auto& [order, e] : exports) {
        SCOPED_TRACE(QStringLiteral("order %1 %2")
                         .arg(order)
                         .arg(e.perComponent ? "per component" : "one file")
                         .toStdString());
        const QByteArray err = e.process->readAllStandardError();
        if (e.process->exitStatus() != QProcess::NormalExit || e.process->exitCode() != 0) {
            ADD_FAILURE() << "exit " << e.process->exitCode() << ": " << err.toStdString();
            continue; // the other orders are still checked
        }
        EXPECT_TRUE(err.isEmpty()) << err.toStdString();
        // The writer was committing while this export ran.
        EXPECT_GT(e.committedAtEnd - e.committedAtLaunch, kOrders);

        // The summary names the files on disk, with their records and sizes.
        const QJsonArray summary = QJsonDocument::fromJson(e.process->readAllStandardOutput()).array();
        const QString folder = work + QStringLiteral("/out/L%1").arg(order);
        QStringList named;
        std::map<int, std::set<int>> writer;       // component -> writer numbers, over all files
        std::map<int, std::set<QString>> original; // component -> the start's records, over all files
        std::set<int> fileComponents;
        for (const QJsonValue& value : summary) {
            const QJsonObject file = value.toObject();
            const QString path = file["path"].toString();
            const int component = file["component"].toInt();
            SCOPED_TRACE(path.toStdString());
            named << QFileInfo(path).fileName();
            EXPECT_EQ(QFileInfo(path).path(), folder);
            EXPECT_EQ(file["orderKey"].toInt(), order);
            fileComponents.insert(component);
            const TFileRecords read = ReadExport(path, order, component);
            EXPECT_EQ(file["records"].toInt(), read.records);
            EXPECT_EQ(file["bytes"].toInteger(), QFileInfo(path).size());
            for (const auto& [c, numbers] : read.writer)
                writer[c].insert(numbers.begin(), numbers.end());
            for (const auto& [c, comments] : read.original)
                original[c].insert(comments.begin(), comments.end());
        }
        named.sort();
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name), named);

        // One moment for the whole export: the writer's records of this order up to the last one any file
        // holds, each in its component, and none after it; every record of the start.
        int last = 0;
        for (const auto& [c, numbers] : writer)
            if (!numbers.empty()) last = std::max(last, *numbers.rbegin());
        std::map<int, std::set<int>> expected;
        for (int n = 1; n <= last; ++n)
            if (WriterRecord(n).order == order) expected[WriterRecord(n).component].insert(n);
        EXPECT_EQ(writer, expected) << "the files show the order at different moments";
        for (const int component : {5, 6, 7})
            EXPECT_EQ(original[component].size(), size_t(kRecords)) << "component " << component;
        // That moment lies between the process's start and its end.
        EXPECT_GE(last, LastWriterRecordOf(order, e.committedAtLaunch));
        EXPECT_LE(last, e.committedAtEnd);
        std::printf("order %d: the moment after writer record %d (%d..%d committed while it ran)\n", order,
                    last, e.committedAtLaunch, e.committedAtEnd);

        std::set<int> componentsThen{5, 6, 7};
        for (const auto& [c, numbers] : expected)
            componentsThen.insert(c);
        EXPECT_EQ(fileComponents, e.perComponent ? componentsThen : std::set<int>{0});
    }
    std::printf("writer commits while the exports ran: %d in %lld ms\n", committed / kOrders - 3,
                static_cast<long long>(clock.elapsed()));
}

// The user is DB_User (written back as SYSDBA when missing), and its password is stored under
// DB_User + "@" + DB_QRTAK: a read-only user that the test creates gets in with its own password; without
// one stored, the server's refusal is led by a sentence that says how to store it.
TEST_F(BatchServerLoad, TheUserOfDbUserGetsInWithItsOwnPassword) {
    const FbTestServer& server = FbTestServer::Get();
    const QString database = server.Database(QStringLiteral("batch-user.fdb"));
    TempDatabase db(database, QStringLiteral("SYSDBA"), server.password);
    for (const QString& sql : StandardSchema())
        db.Exec(sql);
    db.Exec(QStringLiteral("insert into auftraege values (1, 'U1', 'Leser')"));
    db.Exec(InsertRecords(1, 5, 3));
    const QString user = QStringLiteral("QRT_LESER_TEST");
    const QString password = QStringLiteral("nur-lesen-1");
    db.Exec(QStringLiteral("create or alter user %1 password '%2' using plugin Srp").arg(user, password));
    db.Exec(QStringLiteral("grant select on auftraege to %1").arg(user));
    db.Exec(QStringLiteral("grant select on Messdaten to %1").arg(user));
    WriteDatabasePassword(QStringLiteral("SYSDBA"), database, server.password);

    QTemporaryDir root;
    const QString work = root.filePath(QStringLiteral("work"));
    const QString ini = work + "/Config/MORVANEK.INI";
    const auto run = [&](const QStringList& arguments) {
        Batches batches;
        QProcess& p = batches.Launch(work, arguments);
        EXPECT_TRUE(p.waitForFinished(60000));
        return std::pair{p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
    };

    // No DB_User: SYSDBA, written back.
    Put(ini, "[Path]\r\nDB_QRTAK=" + database.toUtf8() + "\r\n");
    auto [exitCode, err] = run({QStringLiteral("U1"), QStringLiteral("-q")});
    EXPECT_EQ(exitCode, 0) << err.toStdString();
    EXPECT_TRUE(Get(ini).contains("DB_User=SYSDBA\r\n")) << Get(ini).toStdString();

    // The reader, without and then with its password stored.
    Put(ini, "[Path]\r\nDB_QRTAK=" + database.toUtf8() + "\r\nDB_User=" + user.toUtf8() + "\r\n");
    ClearDatabasePassword(user, database);
    std::tie(exitCode, err) = run({QStringLiteral("U1"), QStringLiteral("-q")});
    EXPECT_EQ(exitCode, 1);
    EXPECT_TRUE(err.startsWith(QStringLiteral("Die Datenbank „%1“ hat die Anmeldung als %2 abgelehnt: unter "
                                              "%2@%1 ist kein Passwort gespeichert. Speichern Sie es mit: "
                                              "qrtexport-password --user %2 %1\n")
                                   .arg(database, user)))
        << err.toStdString();

    WriteDatabasePassword(user, database, password);
    std::tie(exitCode, err) =
        run({QStringLiteral("U1"), QStringLiteral("-q"), QStringLiteral("-o"), QStringLiteral("leser.csv")});
    EXPECT_EQ(exitCode, 0) << err.toStdString();
    EXPECT_EQ(ReadExport(work + QStringLiteral("/leser.csv"), 1, 0).records, 3);
    EXPECT_FALSE(Get(ini).contains(password.toUtf8()));

    ClearDatabasePassword(user, database);
    ClearDatabasePassword(QStringLiteral("SYSDBA"), database);
    db.Exec(QStringLiteral("drop user %1 using plugin Srp").arg(user));
}

// A cron job has no keyring: --password-file gives the server's password from the first line of a file
// that only its owner may read (its CR LF dropped), through the same connection as the store's. A file that
// others may read, a missing and an empty one are refused with exit 2 before anything is written; a wrong
// password in it is told as coming from the file. The password never shows in output or settings.
TEST_F(BatchServerLoad, APasswordFileReachesTheServerWithoutAKeyring) {
    const FbTestServer& server = FbTestServer::Get();
    const QString database = server.Database(QStringLiteral("batch-password-file.fdb"));
    TempDatabase db(database, QStringLiteral("SYSDBA"), server.password);
    for (const QString& sql : StandardSchema())
        db.Exec(sql);
    db.Exec(QStringLiteral("insert into auftraege values (1, 'P1', 'Datei')"));
    db.Exec(InsertRecords(1, 5, 3));

    QTemporaryDir root;
    const QString work = root.filePath(QStringLiteral("work"));
    const QString ini = work + "/Config/MORVANEK.INI";
    Put(ini, "[Path]\r\nDB_QRTAK=" + database.toUtf8() + "\r\n");
    const auto file = [&](const QString& name, const QByteArray& content, QFile::Permissions mode) {
        const QString path = root.filePath(name);
        Put(path, content);
        QFile::setPermissions(path, mode);
        return path;
    };
    const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner;
    const QString good = file("good.pw", server.password.toUtf8() + "\r\nzweite Zeile\n", owner);
    const QString open =
        file("open.pw", server.password.toUtf8() + "\n", owner | QFile::ReadGroup | QFile::ReadOther);
    const QString empty = file("empty.pw", "", owner);
    const QString wrong = file("wrong.pw", "falsch\n", owner);
    const QString missing = root.filePath(QStringLiteral("missing.pw"));
    const struct {
        QString file;
        int exitCode;
        QString said; // a part of stderr
    } cases[] = {
        {good, 0, {}},
        {open, 2,
         "Die Passwortdatei " + open +
             " darf nur für ihren Eigentümer lesbar sein (Rechte 0644). "
             "Setzen Sie: chmod 600 " +
             open},
        {empty, 2, "Die Passwortdatei " + empty + " ist leer"},
        {missing, 2, "Die Passwortdatei " + missing + " ist nicht lesbar"},
        {wrong, 1,
         "hat die Anmeldung als SYSDBA abgelehnt: das Passwort aus der Datei " + wrong + " stimmt nicht"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        QFile::remove(work + "/p1.csv");
        Batches batches;
        QProcess& p = batches.Launch(work, {"P1", "-q", "-o", "p1.csv", "--password-file", c.file}, true);
        ASSERT_TRUE(p.waitForFinished(60000));
        const QString err = QString::fromUtf8(p.readAllStandardError());
        const QByteArray out = p.readAllStandardOutput();
        EXPECT_EQ(p.exitCode(), c.exitCode) << err.toStdString();
        EXPECT_TRUE(err.contains(c.said)) << err.toStdString();
        if (c.exitCode == 0)
            EXPECT_EQ(ReadExport(work + QStringLiteral("/p1.csv"), 1, 0).records, 3);
        else
            EXPECT_FALSE(QFile::exists(work + "/p1.csv"));
        EXPECT_FALSE(err.contains(server.password) || out.contains(server.password.toUtf8()));
        EXPECT_FALSE(Get(ini).contains(server.password.toUtf8()));
    }
}

namespace {
// A file as one that replaced it would differ: its inode, its size and its first bytes (a database's header
// page type and version, which a manifest or an export would overwrite).
struct TFileIdentity {
    ino_t inode = 0;
    off_t size = 0;
    QByteArray head;
    bool operator==(const TFileIdentity&) const = default;
};
std::ostream& operator<<(std::ostream& out, const TFileIdentity& id) {
    return out << "inode " << id.inode << ", " << id.size << " bytes, head " << id.head.toHex().constData();
}
TFileIdentity IdentityOf(const QString& file) {
    struct stat st {};
    if (::stat(QFile::encodeName(file).constData(), &st) != 0) return {};
    return {st.st_ino, st.st_size, Get(file).left(4)};
}
} // namespace

// A server database on this machine is kept off by its file, by whichever name the settings give the server:
// a manifest named like that file is refused with exit 2 before the command connects (here with a wrong
// password), and after a connection the file is no output either; the database stays the server's.
TEST_F(BatchServerLoad, AnOutputNeverReplacesTheServersDatabaseFile) {
    const FbTestServer& server = FbTestServer::Get();
    const QString name = QStringLiteral("batch-manifest.fdb");
    TempDatabase db(server.Database(name), QStringLiteral("SYSDBA"), server.password);
    for (const QString& sql : StandardSchema())
        db.Exec(sql);
    db.Exec(QStringLiteral("insert into auftraege values (1, 'P1', 'noch da')"));
    const QString file = server.root + "/data/" + name;
    ASSERT_TRUE(QFileInfo(file).isFile()) << file.toStdString();

    QTemporaryDir root;
    const QString work = root.filePath(QStringLiteral("work"));
    const QString wrong = root.filePath(QStringLiteral("wrong.pw")),
                  right = root.filePath(QStringLiteral("right.pw"));
    Put(wrong, "falsch\n");
    Put(right, server.password.toUtf8() + "\n");
    for (const QString& pw : {wrong, right})
        QFile::setPermissions(pw, QFile::ReadOwner | QFile::WriteOwner);
    // The server's own names of this machine: its loopback address, also in brackets, which a check for
    // "localhost" and "127.*" alone did not know.
    const QString bracketed = QStringLiteral("[127.0.0.1]/%1:%2").arg(server.port).arg(file);
    const struct {
        QString database;
        QString password;
        QStringList output;
        const char* refusal;
    } cases[] = {
        {server.Database(name), wrong, {"--manifest", file}, "würde die Datenbank %1 ersetzen"},
        {bracketed, wrong, {"--manifest", file}, "würde die Datenbank %1 ersetzen"},
        {bracketed, right, {"-o", file}, "%1"},
        {bracketed, right, {"-o", "m.csv", "--manifest", file}, "würde die Datenbank %1 ersetzen"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString(c.database + u' ' + c.output.join(u' ')).toStdString());
        Put(work + "/Config/MORVANEK.INI", "[Path]\r\nDB_QRTAK=" + c.database.toUtf8() + "\r\n");
        // The server writes its file on its own (pages, the header's counters), so the file's identity and
        // its first page tell a replacement, not its bytes.
        const TFileIdentity before = IdentityOf(file);
        Batches batches;
        QProcess& p = batches.Launch(work, QStringList{"P1", "--password-file", c.password} + c.output, true);
        ASSERT_TRUE(p.waitForFinished(60000));
        const QString err = QString::fromUtf8(p.readAllStandardError());
        EXPECT_EQ(p.exitCode(), 2) << err.toStdString();
        EXPECT_TRUE(err.contains(QString::fromUtf8(c.refusal).arg(file))) << err.toStdString();
        EXPECT_EQ(IdentityOf(file), before);
    }
    db.Exec(QStringLiteral("insert into auftraege values (2, 'P2', 'noch da')"));
}

// In an update script "//" ends a line, so a server named there as inet://host:port//path loses all after
// "inet:"; the client's older form host/port:path holds no "//" and reaches the server from a script.
TEST_F(BatchServerLoad, AnUpdateScriptNamesTheServerAsHostSlashPort) {
    const FbTestServer& server = FbTestServer::Get();
    const QString name = QStringLiteral("batch-script-form.fdb");
    TempDatabase db(server.Database(name), QStringLiteral("SYSDBA"), server.password);
    for (const QString& sql : StandardSchema())
        db.Exec(sql);
    db.Exec(QStringLiteral("insert into auftraege values (1, 'S1', 'Skript')"));
    db.Exec(InsertRecords(1, 5, 3));

    QTemporaryDir root;
    const QString work = root.filePath(QStringLiteral("work"));
    const QString password = root.filePath(QStringLiteral("db.pw"));
    Put(password, server.password.toUtf8() + "\n");
    QFile::setPermissions(password, QFile::ReadOwner | QFile::WriteOwner);
    const QString path = server.root + QStringLiteral("/data/") + name;
    const struct {
        QString scripted; // DB_QRTAK as the script sets it
        QString stored;   // as the settings file then holds it
        int exitCode;
    } cases[] = {
        {QStringLiteral("127.0.0.1/%1:%2").arg(server.port).arg(path),
         QStringLiteral("127.0.0.1/%1:%2").arg(server.port).arg(path), 0},
        {server.Database(name), QStringLiteral("inet:"), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scripted.toStdString());
        Put(work + "/Config/MORVANEK.INI", "[Path]\r\nDB_QRTAK=\r\n");
        Put(work + "/Config/UPDATE.INI", "[Path]\r\nDB_QRTAK=" + c.scripted.toUtf8() + "\r\n");
        QFile::remove(work + "/s1.csv");
        Batches batches;
        QProcess& p = batches.Launch(work, {"S1", "-q", "-o", "s1.csv", "--password-file", password}, true);
        ASSERT_TRUE(p.waitForFinished(60000));
        const QString err = QString::fromUtf8(p.readAllStandardError());
        EXPECT_EQ(p.exitCode(), c.exitCode) << err.toStdString();
        const QByteArray line = "DB_QRTAK=" + c.stored.toUtf8() + "\r\n";
        EXPECT_TRUE(Get(work + "/Config/MORVANEK.INI").contains(line)) << line.toStdString();
        if (c.exitCode == 0) {
            EXPECT_EQ(ReadExport(work + QStringLiteral("/s1.csv"), 1, 0).records, 3);
        }
    }
}

} // namespace
} // namespace qrt::test
