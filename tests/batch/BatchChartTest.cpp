// The real qrtexport-batch drawing an order's chart as a picture without a display: PNG at the size asked
// for, SVG with the axis title and its unit, the JSON summary, and the input refused with exit code 2
// before anything is written.
#include "BatchSuite.h"
#include "support/KillAtSyscall.h"
#include "support/MeasurementDb.h"
#include "support/ProgramProcess.h"
#include "support/TestFiles.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSize>
#include <QtEndian>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace qrt::test;

namespace {

// Orders: 1 A100 (components 5: 300 records, 6: 200), 2 B200 (component 1: 4), 3 C300 (components 1 and 2:
// 20000 records each, values that jump about, so a large picture of it takes seconds to draw).
QStringList ChartDatabase() {
    QStringList sql = StandardSchema();
    sql << QStringLiteral("insert into auftraege values (1, 'A100', 'a')")
        << QStringLiteral("insert into auftraege values (2, 'B200', 'b')") << InsertRecords(1, 5, 300)
        << InsertRecords(1, 6, 200, 400) << InsertRecords(2, 1, 4)
        << QStringLiteral("insert into auftraege values (3, 'C300', 'c')")
        << QStringLiteral("execute block as declare i integer = 0; begin while (i < 40000) do begin "
                          "insert into Messdaten (AUFTRAGKEY, BAUTEILNR, Zeitpunkt, STROM) values (3, "
                          "mod(:i, 2) + 1, dateadd(:i second to timestamp '2024-03-01 08:00:00'), "
                          "mod(:i * 7919, 1000)); i = i + 1; end end");
    return sql;
}

// A PNG's width and height from its header.
QSize PngSize(const QByteArray& png) {
    if (!png.startsWith("\x89PNG\r\n\x1a\n") || png.size() < 24) return {};
    return QSize(int(qFromBigEndian<quint32>(png.constData() + 16)),
                 int(qFromBigEndian<quint32>(png.constData() + 20)));
}

// The process's resident memory.
int64_t ResidentMegabytes(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').front().toLongLong() / 1024;
    return 0;
}

class BatchChartTest : public TBatchSuite<BatchChartTest> {
public:
    static constexpr const char* kDatabaseName = "chart.fdb";
    static QStringList DatabaseStatements() { return ChartDatabase(); }

protected:
    void SetUp() override {
        WriteSettings("[\\Gridmessungen\\Columns\\GridmessungenSPANNUNG]\r\ncaption=Spannung\r\neinheit=V\r\n"
                      "decimalplaces=2\r\n");
    }

    // The command with neither a display nor a platform named: it needs none.
    ProgramRun Batch(const QStringList& arguments, const QByteArray& display = {}) {
        return AwaitEnd(
            programs.Launch(QRTEXPORT_BATCH_PATH, work, arguments, "1", [&](QProcessEnvironment& env) {
                env.remove("QT_QPA_PLATFORM");
                env.remove("WAYLAND_DISPLAY");
                if (display.isEmpty())
                    env.remove("DISPLAY");
                else
                    env.insert("DISPLAY", QString::fromLatin1(display));
            }));
    }
    QStringList Pictures() const {
        QStringList files;
        for (QDirIterator it(root.path(), {"*.png", "*.svg", "*.jpg"}, QDir::Files,
                             QDirIterator::Subdirectories);
             it.hasNext();)
            files << QDir(root.path()).relativeFilePath(it.next());
        return files;
    }
};

// What the process writes into a FIFO until it has ended, read through reader (non-blocking), then closed.
QByteArray DrainUntilEnd(QProcess& process, int reader) {
    QByteArray through;
    char buffer[65536];
    for (bool ended = false; !ended;) {
        ended = process.waitForFinished(20);
        for (ssize_t got; (got = ::read(reader, buffer, sizeof buffer)) > 0;)
            through.append(buffer, got);
    }
    ::close(reader);
    return through;
}

} // namespace

TEST_F(BatchChartTest, PngAndSvgWithoutADisplay) {
    // No display at all, and a display that is not there: the picture is drawn offscreen either way.
    for (const QByteArray& display : {QByteArray(), QByteArray(":4711")}) {
        SCOPED_TRACE(display.toStdString());
        // A "%3" in the name stays as it is in the summary line.
        const QString png = QStringLiteral("pictures%1/a100-%3.png").arg(display.size());
        ProgramRun run = Batch({"A100", "--chart", "SPANNUNG", "-o", png, "--size", "800x450"}, display);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(PngSize(Get(work + u'/' + png)), QSize(800, 450));
        EXPECT_TRUE(run.err.contains("a100-%3.png: Diagramm Spannung [V] aus 500 Messwerten"))
            << run.err.toStdString();
    }

    // As a cron job starts it, without a session's runtime folder: a quiet run prints nothing.
    const ProgramRun cron = AwaitEnd(programs.Launch(
        QRTEXPORT_BATCH_PATH, work, {"A100", "--chart", "STROM", "-o", "cron.png", "-q"}, "1",
        [](QProcessEnvironment& env) {
            for (const char* name : {"XDG_RUNTIME_DIR", "QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
                env.remove(name);
        }));
    EXPECT_EQ(cron.exitCode, 0);
    EXPECT_TRUE(cron.err.isEmpty()) << cron.err.toStdString();
    EXPECT_EQ(PngSize(Get(work + "/cron.png")), QSize(1600, 900));

    // The default size; the column by its caption, in any letter case; a line per component.
    ProgramRun run = Batch({"-k", "1", "--chart", "spannung", "-o", "a100.svg", "-p", "--json", "-q"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    const QByteArray svg = Get(work + "/a100.svg");
    EXPECT_TRUE(svg.contains("Spannung [V]")) << svg.left(400).toStdString();
    EXPECT_TRUE(svg.contains("Bauteil 05") && svg.contains("Bauteil 06"));
    EXPECT_TRUE(svg.contains("<path"));
    const QJsonArray summary = QJsonDocument::fromJson(run.out).array();
    ASSERT_EQ(summary.size(), 1) << run.out.toStdString();
    const QJsonObject picture = summary[0].toObject();
    EXPECT_EQ(picture["path"].toString(), work + "/a100.svg");
    EXPECT_EQ(picture["orderKey"].toInt(), 1);
    EXPECT_EQ(picture["testNumber"].toString(), "A100");
    EXPECT_EQ(picture["column"].toString(), "SPANNUNG");
    EXPECT_EQ(picture["format"].toString(), "svg");
    EXPECT_EQ(picture["width"].toInt(), 1600);
    EXPECT_EQ(picture["height"].toInt(), 900);
    EXPECT_EQ(picture["points"].toInt(), 500);
    EXPECT_EQ(picture["bytes"].toInteger(), svg.size());

    // An existing picture is replaced; a FIFO is written straight through and stays one.
    run = Batch({"B200", "--chart", "STROM", "-o", "a100.svg", "-q"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(Get(work + "/a100.svg").contains("STROM"));
    const QString fifo = work + "/fifo.png";
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const int reader = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    QProcess& process =
        programs.Launch(QRTEXPORT_BATCH_PATH, work, {"B200", "--chart", "STROM", "-o", fifo, "-q"});
    const QByteArray through = DrainUntilEnd(process, reader);
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    EXPECT_EQ(PngSize(through), QSize(1600, 900));
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(fifo).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// A stop that comes while the finished picture waits for the reader of its FIFO: the command gives the
// picture up without waiting for a reader, nothing goes through, and it ends with 130 and says so (it used
// to write the picture after the stop and end with 0).
TEST_F(BatchChartTest, AStopBeforeThePictureIsWrittenWritesNothing) {
    const QString fifo = work + "/stop.png";
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QProcess& process =
        programs.Launch(QRTEXPORT_BATCH_PATH, work, {"A100", "--chart", "STROM", "-o", fifo, "-q"});
    const qint64 pid = process.processId();
    // Waiting for the reader: tries to open the FIFO and pauses, for a while, unlike any other open.
    int samples = 0;
    ASSERT_TRUE(WaitFor([&] {
        const long call = detail::WaitingIn(pid);
        const bool waiting = call == SYS_openat || call == SYS_clock_nanosleep || call == SYS_nanosleep;
        samples = waiting ? samples + 1 : 0;
        return samples >= 10;
    })) << process.readAllStandardError().toStdString();
    ASSERT_EQ(::kill(pid_t(pid), SIGTERM), 0);
    ASSERT_TRUE(process.waitForFinished(5000)) << "still waiting for a reader after the stop";
    EXPECT_EQ(process.exitCode(), 130);
    EXPECT_TRUE(QString::fromUtf8(process.readAllStandardError())
                    .contains("Abgebrochen: das Diagramm wurde nicht gespeichert"));
    const int reader = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    char byte = 0;
    EXPECT_LE(::read(reader, &byte, 1), 0) << "a byte went through";
    ::close(reader);
}

TEST_F(BatchChartTest, BadInputIsRefusedWithExitCode2BeforeAnythingIsWritten) {
    QDir().mkpath(work + "/afolder.png");
    const struct {
        QStringList arguments;
        const char* message;
    } cases[] = {
        {{"A100", "--chart", "TEMPERATUR", "-o", "t.png"},
         "Die Spalte „TEMPERATUR“ gibt es nicht als Messgröße. Möglich sind: SPANNUNG (Spannung), STROM, "
         "LEISTUNG, WIDERSTAND, DRUCK"},
        {{"A100", "--chart", "ZAEHLER", "-o", "z.png"}, "Möglich sind: SPANNUNG (Spannung), STROM"},
        {{"A100", "--chart", "STROM", "-o", "s.jpg"}, "„s.jpg“ muss auf .png oder .svg enden"},
        {{"A100", "--chart", "STROM", "-o", "s"}, "muss auf .png oder .svg enden"},
        {{"A100", "--chart", "STROM", "-o", "-"}, "„-“ muss auf .png oder .svg enden"},
        {{"A100", "--chart", "STROM"}, "--chart braucht --output DATEI.png oder DATEI.svg"},
        {{"A100", "B200", "--chart", "STROM", "-o", "s.png"}, "nennen Sie genau einen"},
        {{"--all", "--chart", "STROM", "-o", "s.png"}, "nennen Sie genau einen"},
        {{"A100", "--chart", "", "-o", "s.png"}, "--chart braucht eine Spalte"},
        {{"A100", "--chart", "STROM", "-o", "s.png", "--size", "1600"}, "--size \"1600\": erwartet"},
        {{"A100", "--chart", "STROM", "-o", "s.png", "--size", "99x900"}, "je 100 bis 8000"},
        {{"A100", "--chart", "STROM", "-o", "s.png", "--size", "1600x8001"}, "je 100 bis 8000"},
        {{"A100", "--size", "800x600"}, "--size gilt nur mit --chart"},
        // The export's options would be left aside: a manifest that lists no file, a format not used.
        {{"A100", "--chart", "STROM", "-o", "s.png", "--manifest", "m.json"},
         "--manifest gilt nicht mit --chart"},
        {{"A100", "--chart", "STROM", "-o", "s.png", "--format", "xlsx"}, "--format gilt nicht mit --chart"},
        {{"X1", "--chart", "STROM", "-o", "s.png"}, "Unbekannte Versuchsnummer \"X1\""},
        {{"A100", "--chart", "STROM", "-o", "afolder.png"}, "Ein Ordner trägt diesen Namen"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const ProgramRun run = Batch(c.arguments);
        EXPECT_EQ(run.exitCode, 2) << run.err.toStdString();
        EXPECT_TRUE(QString::fromUtf8(run.err).contains(QString::fromUtf8(c.message)))
            << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
    }
    EXPECT_TRUE(Pictures().isEmpty()) << Pictures().join(' ').toStdString();
    EXPECT_FALSE(QFile::exists(work + "/m.json"));
}

// The database the command reads is never the picture, by any name of its file.
TEST_F(BatchChartTest, TheOpenDatabaseIsNeverThePicture) {
    const QString database = root.path() + "/data/own.fdb";
    MakeDatabase(database, ChartDatabase());
    Put(work + "/Config/MORVANEK.INI", "[Path]\r\nDB_QRTAK=" + database.toUtf8() + "\r\n");
    const QString picture = root.path() + "/data/own.png";
    ASSERT_TRUE(QFile::link(database, picture));
    const ProgramRun run = Batch({"A100", "--chart", "STROM", "-o", picture});
    EXPECT_EQ(run.exitCode, 2) << run.err.toStdString();
    EXPECT_TRUE(QString::fromUtf8(run.err).contains("die geöffnete Datenbank")) << run.err.toStdString();
    EXPECT_TRUE(QFileInfo(picture).isSymLink());
    // The engine writes to its file as it attaches; no picture went into it.
    EXPECT_FALSE(Get(database).contains("\x89PNG\r\n\x1a\n"));
    EXPECT_TRUE(QFileInfo(database).isFile());
}

// A stop while a large picture is drawn: the drawing looks for it between bands of the picture, so the
// command ends by itself (it says so; the hard end after a stop prints nothing) and leaves no file. It used
// to draw and encode the whole picture first, seconds past the hard end.
TEST_F(BatchChartTest, AStopWhileALargePictureIsDrawnEndsTheCommandByItself) {
    QProcess& process =
        programs.Launch(QRTEXPORT_BATCH_PATH, work,
                        {"C300", "-p", "--chart", "STROM", "-o", "big.png", "--size", "8000x8000", "-q"});
    const qint64 pid = process.processId();
    // The records take a few ten megabytes; the picture's pixels are 256 more.
    ASSERT_TRUE(WaitFor([&] { return ResidentMegabytes(pid) >= 150 || process.waitForFinished(0); }));
    ASSERT_EQ(::kill(pid_t(pid), SIGTERM), 0) << "the picture was done before the stop";
    const ProgramRun run = AwaitEnd(process, 10000);
    EXPECT_EQ(run.exitCode, 130);
    EXPECT_TRUE(QString::fromUtf8(run.err).contains("Abgebrochen: das Diagramm wurde nicht gespeichert"))
        << "the command did not end by itself: " << run.err.toStdString();
    EXPECT_TRUE(QDir(work).entryList(QDir::Files | QDir::Hidden).isEmpty())
        << QDir(work).entryList(QDir::Files | QDir::Hidden).join(' ').toStdString();
}
