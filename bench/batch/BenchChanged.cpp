// bench_changed: qrtexport-batch --changed over a database of many orders (default 2,000 orders of 2,000
// records: 4,000,000), as whole processes timed by wall clock (medians of the rounds).
// Targets: with 5 orders changed, the --changed run <= 1.5 x (exporting those 5 alone + the fingerprint
// statement); with nothing changed, <= the fingerprint statement + 0.5 s. The fingerprint statement over all
// records is timed in this process and printed.
// --crash ROUNDS: runs killed by SIGKILL at random moments, each followed by a clean run, on a smaller
// database; afterwards every order's files must equal a fresh full export byte for byte (csv, csv-utf8,
// xlsx in turn) and the state must name exactly those files.
// --soak ROUNDS: one --watch 1 run over that many rounds, a record inserted into a random order before each;
// its VmRSS sampled every round must not grow by more than 8 MB from round 10 to the last, and SIGTERM must
// end it by itself within 2 s with exit code 130.
//
// Usage: bench_changed [database [orders [records per order [rounds]]]]
//        bench_changed --crash ROUNDS [database]
//        bench_changed --soak ROUNDS [database]
// Exit code 1 when a target is missed or a file is wrong.
#include "BenchSupport.h"
#include "export_core/Statements.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <cstdio>
#include <map>

using namespace qrt;

namespace {

void MakeOrders(const QString& path, int orders, int records) {
    if (QFileInfo::exists(path)) return;
    std::printf("making %d orders of %d records ...\n", orders, records);
    std::fflush(stdout);
    TFDConnection::CreateDatabase(path, "SYSDBA", {});
    TFDConnection conn;
    bench::OpenAsSysdba(conn, path);
    conn.ExecSQL("create table auftraege (AUFTRAGKEY integer not null primary key, VERSUCHSNR varchar(20))");
    bench::CreateMeasurementTable(conn, 0);
    for (int order = 1; order <= orders; ++order) {
        conn.ExecSQL(QStringLiteral("insert into auftraege values (%1, 'T%1')").arg(order));
        bench::InsertMeasurements(conn, order, records, (order - 1) * records);
    }
    conn.ExecSQL("create index IX_MESSDATEN_AUFTRAG on Messdaten (AUFTRAGKEY, Zeitpunkt)");
}

// One more record in each of the orders, with an ID past every other.
void ChangeOrders(const QString& path, const std::vector<int>& orders, int& nextId) {
    TFDConnection conn;
    bench::OpenAsSysdba(conn, path);
    for (const int order : orders)
        bench::InsertMeasurements(conn, order, 1, nextId++);
}

// The ID past every record's: a database named again keeps the records earlier rounds inserted.
int NextId(const QString& path) {
    TFDConnection conn;
    bench::OpenAsSysdba(conn, path);
    TFDQuery query(&conn);
    query.SQL = QStringList{QStringLiteral("select coalesce(max(ID), 0) + 1 as N from Messdaten")};
    query.Open();
    return query.FieldByName(QStringLiteral("N")).AsInteger();
}

double FingerprintSeconds(const QString& path) {
    TFDConnection conn;
    bench::OpenAsSysdba(conn, path);
    QElapsedTimer timer;
    timer.start();
    TFDQuery query(&conn);
    query.SQL = QStringList{FingerprintStatement()};
    query.Unidirectional = true;
    query.Open();
    for (; !query.Eof(); query.Next()) {
    }
    return double(timer.nsecsElapsed()) / 1e9;
}

double Batch(const QString& work, const QStringList& arguments) {
    const bench::ChildResult run =
        bench::RunChild(QRTEXPORT_BATCH_PATH, arguments, work, {}, work + QStringLiteral("/batch.out"), 3600);
    if (run.exitCode != 0)
        throw std::runtime_error("qrtexport-batch failed: see " + work.toStdString() + "/batch.out");
    return run.wallSeconds;
}

int Figures(const QString& database, int orders, int records, int rounds) {
    MakeOrders(database, orders, records);
    QTemporaryDir dir;
    const QString work = dir.path();
    bench::WriteBatchSettings(work, database);
    std::printf("first --changed run (every order): %.2f s\n", Batch(work, {"--changed", "-q"}));
    int nextId = NextId(database);
    bench::Figures fingerprint, changed, alone, none;
    QRandomGenerator random(7);
    for (int round = 0; round < rounds; ++round) {
        fingerprint.values.push_back(FingerprintSeconds(database));
        std::vector<int> five;
        QStringList keys;
        while (five.size() < 5) {
            const int order = 1 + int(random.bounded(orders));
            if (std::find(five.begin(), five.end(), order) != five.end()) continue;
            five.push_back(order);
            keys << QStringLiteral("-k") << QString::number(order);
        }
        ChangeOrders(database, five, nextId);
        changed.values.push_back(Batch(work, {"--changed", "-q"}));
        alone.values.push_back(Batch(work, QStringList{"-q", "-o", work + "/alone"} + keys));
        none.values.push_back(Batch(work, {"--changed", "-q"}));
    }
    const double floorChanged = alone.Median() + fingerprint.Median();
    std::printf("fingerprint statement over %d records: %.3f s (min %.3f, max %.3f)\n", orders * records,
                fingerprint.Median(), fingerprint.Min(), fingerprint.Max());
    std::printf("5 orders alone: %.3f s; --changed with 5 changed: %.3f s = %.2f x (alone + fingerprint), "
                "target <= 1.5\n",
                alone.Median(), changed.Median(), changed.Median() / floorChanged);
    std::printf("--changed with nothing changed: %.3f s, target <= fingerprint + 0.5 s = %.3f s\n",
                none.Median(), fingerprint.Median() + 0.5);
    const bool met = changed.Median() <= 1.5 * floorChanged && none.Median() <= fingerprint.Median() + 0.5;
    std::printf("%s\n", met ? "targets met" : "TARGET MISSED");
    return met ? 0 : 1;
}

std::map<QString, QByteArray> FilesIn(const QString& folder) {
    std::map<QString, QByteArray> files;
    for (QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
        const QString path = it.next();
        QFile file(path);
        if (QFileInfo(path).fileName().startsWith(QStringLiteral(".qrtexport-state")) ||
            !file.open(QIODevice::ReadOnly))
            continue;
        files[QDir(folder).relativeFilePath(path)] =
            QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
    }
    return files;
}

// Whether the folder holds what a fresh full export writes, and the state names exactly those files.
bool Whole(const QString& work, const QString& out, const QString& format) {
    const QString fresh = work + QStringLiteral("/fresh");
    QDir(fresh).removeRecursively();
    Batch(work, {"--all", "-q", "--format", format, "-o", fresh});
    const auto found = FilesIn(out);
    if (found != FilesIn(fresh)) return false;
    QFile stateFile(out + QStringLiteral("/.qrtexport-state.json"));
    if (!stateFile.open(QIODevice::ReadOnly)) return false;
    QStringList named, written;
    for (const QJsonValue& order : QJsonDocument::fromJson(stateFile.readAll())["orders"].toArray())
        for (const QJsonValue& file : order["files"].toArray())
            named << QDir(out).relativeFilePath(file["path"].toString());
    for (const auto& [path, sha] : found)
        written << path;
    named.sort();
    return named == written;
}

int Crash(int rounds, const QString& database) {
    constexpr int kOrders = 12;
    MakeOrders(database, kOrders, 20000);
    QTemporaryDir dir;
    const QString work = dir.path();
    bench::WriteBatchSettings(work, database);
    const QStringList formats{"csv", "csv-utf8", "xlsx"};
    QRandomGenerator random(200);
    int nextId = kOrders * 20000;
    int wrong = 0;
    for (int round = 0; round < rounds; ++round) {
        const QString format = formats[round % formats.size()];
        const QString out = work + QStringLiteral("/changed-") + format;
        ChangeOrders(database, {1 + int(random.bounded(kOrders)), 1 + int(random.bounded(kOrders))}, nextId);
        QProcess killed;
        killed.setWorkingDirectory(work);
        killed.start(QRTEXPORT_BATCH_PATH, {"--changed", "-q", "--format", format, "-o", out});
        killed.waitForStarted();
        QThread::msleep(random.bounded(1500));
        ::kill(pid_t(killed.processId()), SIGKILL);
        killed.waitForFinished(10000);
        Batch(work, {"--changed", "-q", "--format", format, "-o", out});
        if (!Whole(work, out, format)) {
            ++wrong;
            std::printf("round %d (%s): files differ from a fresh export\n", round, qPrintable(format));
        }
    }
    std::printf("%d rounds killed at random moments: %d with a missing, half or wrong file\n", rounds, wrong);
    return wrong == 0 ? 0 : 1;
}

qint64 ResidentKb(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').front().toLongLong();
    return -1;
}

// The watching run holds the embedded file during its rounds: the change waits for the pause between them.
void ChangeBetweenRounds(const QString& path, int order, int& nextId) {
    for (int attempt = 0;; ++attempt) {
        try {
            ChangeOrders(path, {order}, nextId);
            return;
        } catch (const EDatabaseError&) {
            if (attempt == 200) throw;
            QThread::msleep(25);
        }
    }
}

int Soak(int rounds, const QString& database) {
    const int orders = 50, records = 200;
    MakeOrders(database, orders, records);
    QTemporaryDir dir;
    const QString work = dir.path();
    bench::WriteBatchSettings(work, database);
    QProcess watch;
    watch.setWorkingDirectory(work);
    watch.setStandardErrorFile(work + QStringLiteral("/watch.err"));
    watch.start(QStringLiteral(QRTEXPORT_BATCH_PATH), {"--watch", "1", "--json", "-q"});
    if (!watch.waitForStarted()) throw std::runtime_error("qrtexport-batch did not start");
    int nextId = orders * records;
    QRandomGenerator random(11);
    std::vector<qint64> resident;
    QByteArray pending;
    QElapsedTimer clock;
    clock.start();
    for (int round = 0; round < rounds && watch.state() == QProcess::Running;) {
        watch.waitForReadyRead(200);
        pending += watch.readAllStandardOutput();
        if (!pending.contains('\n')) continue;
        pending.clear();
        resident.push_back(ResidentKb(watch.processId()));
        ++round;
        ChangeBetweenRounds(database, 1 + int(random.bounded(orders)), nextId);
    }
    QElapsedTimer stop;
    stop.start();
    ::kill(pid_t(watch.processId()), SIGTERM);
    const bool ended = watch.waitForFinished(5000);
    const double stopSeconds = double(stop.elapsed()) / 1000.0;
    if (!ended) {
        watch.kill();
        watch.waitForFinished(5000);
    }
    if (int(resident.size()) < rounds)
        throw std::runtime_error("the watching run ended early: see its stderr");
    const size_t early = std::min<size_t>(10, resident.size() - 1);
    const double growthMb = double(resident.back() - resident[early]) / 1024.0;
    std::printf("%d rounds in %.1f s; VmRSS %lld kB after round %zu, %lld kB after the last: %+.2f MB "
                "(target <= 8)\n",
                rounds, double(clock.elapsed()) / 1000.0, resident[early], early + 1, resident.back(),
                growthMb);
    std::printf("SIGTERM ended it in %.2f s with exit code %d (target <= 2 s, 130)\n", stopSeconds,
                watch.exitCode());
    const bool ok = growthMb <= 8 && ended && stopSeconds <= 2 &&
                    watch.exitStatus() == QProcess::NormalExit && watch.exitCode() == 130;
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    try {
        QTemporaryDir dir;
        if (argc > 1 && QByteArray(argv[1]) == "--crash") {
            const int rounds = argc > 2 ? QByteArray(argv[2]).toInt() : 200;
            return Crash(rounds, argc > 3 ? QString::fromLocal8Bit(argv[3]) : dir.filePath("crash.fdb"));
        }
        if (argc > 1 && QByteArray(argv[1]) == "--soak") {
            const int rounds = argc > 2 ? QByteArray(argv[2]).toInt() : 300;
            return Soak(rounds, argc > 3 ? QString::fromLocal8Bit(argv[3]) : dir.filePath("soak.fdb"));
        }
        const QString database = argc > 1 ? QString::fromLocal8Bit(argv[1]) : dir.filePath("changed.fdb");
        const int orders = argc > 2 ? QByteArray(argv[2]).toInt() : 2000;
        const int records = argc > 3 ? QByteArray(argv[3]).toInt() : 2000;
        const int rounds = argc > 4 ? QByteArray(argv[4]).toInt() : 3;
        return Figures(database, orders, records, rounds);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_changed: %s\n", error.what());
        return 1;
    }
}
