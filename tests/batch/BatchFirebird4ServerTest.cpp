// qrtexport-batch against a Firebird 4.0 (or later) test server, through this machine's 3.0 client: a
// measurement table with a column of each of the server's new types exports in every format with every digit
// kept (the classic file and csv-utf8 read as text, csv-utf8 and the workbook also by pandas and openpyxl, a
// MATLAB file by scipy), the times with a zone in the server's default zone (Europe/Berlin in the test
// server's configuration) while the program runs in another one, and the manifest's moment is the database's
// local time. On a server before 4.0 the case is skipped: it has none of these types.
#include "support/FbServer.h"
#include "support/MeasurementDb.h"
#include "support/ProgramProcess.h"
#include "support/PythonReaders.h"
#include "support/TestFiles.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

using namespace qrt;
using namespace qrt::test;

namespace {

// The engine's major version behind a connection.
int EngineMajor(TFDConnection& conn) {
    TFDQuery q(&conn);
    q.SQL = QStringList{"select rdb$get_context('SYSTEM', 'ENGINE_VERSION') as V from rdb$database"};
    q.Open();
    return q.FieldByName("V").AsString().section(u'.', 0, 0).toInt();
}

// Order 1, component 5: four records a second apart, from 2024-03-01 08:00:00 on. The first holds the
// types' largest values, the second their smallest and DECFLOAT's NaN and infinity, the third the other
// special values and a NUMERIC a workbook keeps as a number, the fourth NULL in every new column.
QStringList WideTypesDatabase() {
    QStringList sql = StandardSchema();
    sql << "alter table Messdaten add I int128, add N numeric(38,4), add D decimal(38,0), add F16 "
           "decfloat(16), "
           "add F34 decfloat(34), add TS timestamp with time zone, add TT time with time zone"
        << "insert into auftraege values (1, 'W4', 'wide')" << InsertRecords(1, 5, 4)
        << "update Messdaten set I = 170141183460469231731687303715884105727, "
           "N = 12345678901234567890123456789012.3456, D = 99999999999999999999999999999999999999, "
           "F16 = 1234567890123456, F34 = 1234567890123456789012345678901234, "
           "TS = timestamp '2024-03-01 08:00:00.1234 Europe/Berlin', TT = time '08:00:00.5 +05:00' "
           "where Zeitpunkt = timestamp '2024-03-01 08:00:00'"
        << "update Messdaten set I = -170141183460469231731687303715884105728, N = -0.0001, D = -12345, "
           "F16 = cast('NaN' as decfloat(16)), F34 = cast('Infinity' as decfloat(34)), "
           "TS = timestamp '2024-07-01 06:00:00 UTC', TT = time '23:30:00 America/New_York' "
           "where Zeitpunkt = timestamp '2024-03-01 08:00:01'"
        << "update Messdaten set N = 1.5, F16 = cast('-Infinity' as decfloat(16)), "
           "F34 = cast('sNaN' as decfloat(34)) where Zeitpunkt = timestamp '2024-03-01 08:00:02'";
    return sql;
}

class BatchFirebird4Server : public ::testing::Test {
protected:
    const FbTestServer& server = FbTestServer::Get();
    QTemporaryDir root;
    QString work = root.path() + "/work";
    QString database;
    ProgramProcesses programs{root.path()};

    void SetUp() override {
        if (!server.Running()) GTEST_SKIP() << "no test server";
        database = server.Database(QStringLiteral("wide-%1.fdb").arg(QCoreApplication::applicationPid()));
        MakeDatabase(database, {}, server.password);
        made = true;
        TFDConnection conn;
        OpenAsSysdba(conn, database, server.password);
        if (EngineMajor(conn) < 4) GTEST_SKIP() << "a server before 4.0 has none of these types";
        for (const QString& sql : WideTypesDatabase())
            conn.ExecSQL(sql);
        Put(work + "/Config/MORVANEK.INI", "[Path]\r\nDB_QRTAK=" + database.toUtf8() + "\r\n");
        Put(root.path() + "/pw", server.password.toUtf8());
        QFile::setPermissions(root.path() + "/pw", QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    void TearDown() override {
        if (!made) return;
        TFDConnection conn;
        OpenAsSysdba(conn, database, server.password);
        conn.DropDatabase();
    }
    // The program in another zone than the server's: the times must not follow it.
    ProgramRun Batch(const QStringList& arguments) {
        return AwaitEnd(programs.Launch(
            QRTEXPORT_BATCH_PATH, work, arguments + QStringList{"-q", "--password-file", root.path() + "/pw"},
            "1", [](QProcessEnvironment& env) { env.insert("TZ", "America/New_York"); }));
    }
    bool made = false;
};

// The cells of the new columns, by line, the header's first.
QStringList NewColumns(const QByteArray& file, char separator) {
    QStringList lines;
    for (const QByteArray& line : file.split('\n')) {
        if (line.isEmpty()) continue;
        QList<QByteArray> cells = line.trimmed().split(separator);
        lines << QString::fromUtf8(cells.mid(10, 7).join(separator));
    }
    return lines;
}

} // namespace

TEST_F(BatchFirebird4Server, NewTypesExportInEveryFormatWithEveryDigit) {
    // The classic file: the program's number and time formats, every digit.
    ProgramRun run = Batch({"W4", "--manifest", "m.json"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QByteArray classic = Get(work + "/Export/W4/Daten.csv");
    EXPECT_EQ(
        NewColumns(classic, ';'),
        (QStringList{"I;N;D;F16;F34;TS;TT",
                     "170141183460469231731687303715884105727;12345678901234567890123456789012,3456;"
                     "99999999999999999999999999999999999999;1234567890123456;"
                     "1234567890123456789012345678901234;01.03.2024 08:00:00;04:00:00",
                     "-170141183460469231731687303715884105728;-0,0001;-12345;NAN;INF;01.07.2024 08:00:00;"
                     "05:30:00",
                     ";1,5;;-INF;NAN;;", ";;;;;;"}))
        << classic.toStdString();

    // The manifest's moment: the database's local time, Berlin's, not the program's New York time.
    const QJsonObject manifest = QJsonDocument::fromJson(Get(work + "/m.json")).object();
    const QDateTime moment = QDateTime::fromString(manifest["snapshot"].toString(), Qt::ISODateWithMs);
    ASSERT_TRUE(moment.isValid()) << manifest["snapshot"].toString().toStdString();
    const QDateTime berlin = QDateTime::currentDateTimeUtc().toTimeZone(QTimeZone("Europe/Berlin"));
    EXPECT_LT(std::abs(moment.secsTo(QDateTime(berlin.date(), berlin.time()))), 120)
        << manifest["snapshot"].toString().toStdString();

    // csv-utf8: "." before the fraction, every digit; ISO times; the special values as a double's.
    run = Batch({"W4", "--format", "csv-utf8"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QByteArray utf8 = Get(work + "/Export/W4/Daten.csv");
    EXPECT_EQ(NewColumns(utf8, ','),
              (QStringList{"I,N,D,F16,F34,TS,TT",
                           "170141183460469231731687303715884105727,12345678901234567890123456789012.3456,"
                           "99999999999999999999999999999999999999,1234567890123456,"
                           "1234567890123456789012345678901234,2024-03-01T08:00:00.123,04:00:00.500",
                           "-170141183460469231731687303715884105728,-0.0001,-12345,NaN,inf,"
                           "2024-07-01T08:00:00.000,05:30:00.000",
                           ",1.5,,-inf,NaN,,", ",,,,,,"}))
        << utf8.toStdString();
    const QJsonObject frame = RunReader("read_csv.py", {work + "/Export/W4/Daten.csv", "TS"}).object();
    const QJsonArray first = frame["values"].toArray()[0].toArray();
    EXPECT_EQ(first[10].toString(), "170141183460469231731687303715884105727");
    EXPECT_EQ(first[11].toString(), "12345678901234567890123456789012.3456");
    EXPECT_EQ(first[15].toString(), "2024-03-01T08:00:00.123");

    // The workbook: numbers of up to 15 significant digits, the rest as the classic file's text.
    run = Batch({"W4", "--format", "xlsx"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonArray rows =
        RunReader("read_xlsx.py", {work + "/Export/W4/Daten.xlsx"}).array()[0].toObject()["rows"].toArray();
    const auto cells = [&](int row) {
        QStringList texts;
        const QJsonArray line = rows[row].toArray();
        for (int c = 10; c < 17 && c < line.size(); ++c) {
            const QJsonArray cell = line[c].toArray();
            texts << cell[0].toString() + u':' + cell[1].toVariant().toString();
        }
        return texts.join(u'|');
    };
    EXPECT_EQ(cells(1), "s:170141183460469231731687303715884105727|s:12345678901234567890123456789012,3456|"
                        "s:99999999999999999999999999999999999999|s:1234567890123456|"
                        "s:1234567890123456789012345678901234|d:2024-03-01T08:00:00.123|d:04:00:00.500000");
    EXPECT_EQ(cells(2), "s:-170141183460469231731687303715884105728|n:-0.0001|n:-12345|s:NAN|s:INF|"
                        "d:2024-07-01T08:00:00.000|d:05:30:00");
    EXPECT_EQ(cells(3), "n:|n:1.5|n:|s:-INF|s:NAN|n:|n:");
}

// A MATLAB file: a column whose every value a double holds exactly is doubles (DECFLOAT's NaN and infinities
// as a double's, NULL as NaN); any other keeps every digit as text.
TEST_F(BatchFirebird4Server, NewTypesInAMatFileKeepEveryDigit) {
    const ProgramRun run = Batch({"W4", "--format", "mat"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject fields = RunReader("read_mat.py", {work + "/Export/W4/Daten.mat", "scipy"})
                                   .object()["Daten"]
                                   .toObject()["fields"]
                                   .toObject();
    const auto column = [&](const char* name) {
        const QJsonObject value = fields[name].toObject();
        QStringList texts{value["class"].toString()};
        for (const QJsonValue& cell : value["values"].toArray())
            texts << cell.toString();
        return texts.join(u'|');
    };
    EXPECT_EQ(column("I"),
              "cell|170141183460469231731687303715884105727|-170141183460469231731687303715884105728||");
    EXPECT_EQ(column("N"), "cell|12345678901234567890123456789012.3456|-0.0001|1.5|");
    EXPECT_EQ(column("D"), "cell|99999999999999999999999999999999999999|-12345||");
    EXPECT_EQ(column("F16"), "double|1234567890123456|NaN|-Inf|NaN");
    EXPECT_EQ(column("F34"), "cell|1234567890123456789012345678901234|inf|nan|");
}
