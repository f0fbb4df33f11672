// make-demo-db [--records N] <working folder>: creates Data/DB_QRTAK.FDB there, a demo database of test
// orders (auftraege) and their measurement records (Messdaten), through the embedded engine. make-demo-db
// --settings <working folder>: completes Config/MORVANEK.INI there for the demo (the database key and the
// measurement columns' captions, decimal places and units).
#include "DemoSettings.h"
#include "platform/data/firebird/FireDAC.h"
#include "platform/os/StandardStreams.h"
#include "platform/rtl/FileError.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>

using namespace qrt;

namespace {

// Builds a demo measurement database, or in a second mode only completes the settings file that
// points to it. Both modes derive the database path from the working folder with the same
// function, so the settings name the file that the other mode creates. Creation runs in a fixed
// order: refuse an existing file, make the folder and database, create the tables, then insert
// each order followed by its records. Exit codes are 0 for success, 1 for a failed or refused run
// and 2 for a wrong call.
constexpr int kOrders = 30;
constexpr int kBigOrder = 30;       // the order with 200,000 records
constexpr int kBigRecords = 200000; // unless --records says otherwise
// An average over the 30 values of mod(i, 30), giving 30 * 12 = 360 records per ordinary order;
// the remapping in FillOrder makes the real counts uneven.
constexpr int kRecordsPerComponent = 12;

// Column order matters here: the inserts in FillOrder and main name no columns and supply their
// values by position.
void CreateSchema(TFDConnection& conn) {
    conn.ExecSQL("create table auftraege (AUFTRAGKEY integer not null primary key, VERSUCHSNR varchar(20), "
                 "BEZEICHNUNG varchar(40), PRUEFER varchar(30), ANGELEGT timestamp)");
    conn.ExecSQL(
        "create table Messdaten (AUFTRAGKEY integer not null, BAUTEILNR integer, Zeitpunkt timestamp, "
        "SPANNUNG double precision, STROM double precision, LEISTUNG double precision, "
        "WIDERSTAND double precision, TEMPERATUR double precision, STATUS smallint, KOMMENTAR varchar(40))");
    conn.ExecSQL("create index IX_MESSDATEN_AUFTRAG on Messdaten (AUFTRAGKEY, Zeitpunkt)");
    // The export per component selects one order's records of one component number.
    conn.ExecSQL("create index IX_MESSDATEN_BAUTEIL on Messdaten (AUFTRAGKEY, BAUTEILNR)");
}

// Inserts the records of one order inside the server: components 1-9, 11-19, 21-29 and a few of 0, 10, 30.
void FillOrder(TFDConnection& conn, int key, int total) {
    // Each round of 30 records yields b = 0 to 29. In every fourth round 0 and 10 stay and 20
    // becomes 30; in the others they move up to 1, 11 and 21, so component 20 never occurs. With
    // 360 records, i / 30 (an integer division) runs from 0 to 11 and rounds 0, 4 and 8 keep them:
    // component 0 gets 3 records, component 1 gets 12 + 9 = 21. Records lie 250 ms apart, so
    // 200000 of them span just under 13 h 54 min.
    conn.ExecSQL(
        QStringLiteral(
            "execute block as "
            "declare i integer = 0; declare b integer; declare t timestamp = timestamp '2024-03-01 "
            "08:00:00'; "
            "begin "
            "  while (i < %2) do begin "
            "    b = mod(i, 30); "
            "    if (b in (0, 10, 20) and mod(i / 30, 4) = 0) then b = iif(b = 20, 30, b); "
            "    else if (b in (0, 10, 20)) then b = b + 1; "
            "    insert into Messdaten values (%1, :b, dateadd(:i * 250 millisecond to :t), "
            "      12 + sin(:i) , 0.5 + mod(:i, 7) / 10.0, (12 + sin(:i)) * (0.5 + mod(:i, 7) / 10.0), "
            "      1000 + mod(:i, 13), 20 + mod(:i, 50) / 10.0, mod(:i, 3), "
            "      iif(mod(:i, 5) = 0, null, 'Messung ' || :i)); "
            "    i = i + 1; "
            "  end "
            "end")
            .arg(key)
            .arg(total));
}

// A relative working folder is resolved against the current directory, so the path stored in the
// settings is absolute.
QString DemoDatabasePath(const QString& workingFolder) {
    return QDir(workingFolder).absoluteFilePath(QStringLiteral("Data/DB_QRTAK.FDB"));
}

// Needs no existing database, as only the path is written.
int WriteDemoSettings(const QString& workingFolder) {
    try {
        demo::CompleteDemoSettings(workingFolder, DemoDatabasePath(workingFolder));
    } catch (const EFileError& e) {
        std::fprintf(stderr, "make-demo-db: %s\n", e.what());
        return 1;
    }
    return 0;
}

} // namespace

const char kUsage[] =
    "Aufruf: make-demo-db [--records N] ARBEITSORDNER\n"
    "        make-demo-db --settings ARBEITSORDNER\n"
    "Legt ARBEITSORDNER/Data/DB_QRTAK.FDB an, eine Demo-Datenbank mit 30 Aufträgen (V1001 bis\n"
    "V1030) und ihren Messdaten; der Auftrag V1030 hat N Datensätze (ohne --records 200000).\n"
    "--settings ergänzt ARBEITSORDNER/Config/MORVANEK.INI für die Demo (Datenbank,\n"
    "Spaltentitel, Nachkommastellen und Einheiten).\n";

int Usage(const char* problem) {
    std::fprintf(stderr, "make-demo-db: %s\n%s", problem, kUsage);
    return 2;
}

int main(int argc, char** argv) {
    qrt::OpenClosedStandardStreams(); // before the engine opens its files
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // Checked first, so a help request wins over any other arguments.
    if (arguments.contains(QStringLiteral("--help")) || arguments.contains(QStringLiteral("-h"))) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (arguments.size() == 2 && arguments[0] == QStringLiteral("--settings"))
        return WriteDemoSettings(arguments[1]);
    int bigRecords = kBigRecords;
    if (arguments.size() == 3 && arguments[0] == QStringLiteral("--records")) {
        bool number = false;
        bigRecords = arguments[1].toInt(&number);
        // toInt also yields 0 on failure, so the flag tells bad text from a real 0, which leaves
        // the big order without records.
        if (!number || bigRecords < 0) return Usage("--records braucht eine Zahl ab 0");
        arguments.remove(0, 2);
    }
    // The size test comes first because arguments[0] exists only when it passes. The dash test
    // turns unknown or incomplete options into a usage error instead of a folder name.
    if (arguments.size() != 1 || arguments[0].startsWith(u'-')) return Usage("falscher Aufruf");
    const QString path = DemoDatabasePath(arguments[0]);
    const QString dataDir = QFileInfo(path).path();
    if (QFileInfo::exists(path)) {
        std::fprintf(stderr, "%s exists already; nothing done\n", qPrintable(path));
        return 1;
    }
    try {
        QDir().mkpath(dataDir);
        TFDConnection::CreateDatabase(path, QStringLiteral("SYSDBA"), {});
        TFDConnection conn;
        conn.Params.UserName = QStringLiteral("SYSDBA");
        conn.Params.Database = path;
        conn.Open();
        CreateSchema(conn);
        for (int key = 1; key <= kOrders; ++key) {
            // For key 7 this gives V1007, "Versuch 7", "Pruefstand 2" (1 + 7 % 3) and a date seven
            // days after the first of March.
            conn.ExecSQL(
                QStringLiteral("insert into auftraege values (%1, 'V%2', 'Versuch %1', 'Pruefstand %3', "
                               "timestamp '2024-03-01 08:00:00' + %1)")
                    .arg(key)
                    .arg(1000 + key)
                    .arg(1 + key % 3));
            FillOrder(conn, key, key == kBigOrder ? bigRecords : 30 * kRecordsPerComponent);
        }
        conn.Close();
    } catch (const EDatabaseError& e) {
        std::fprintf(stderr, "make-demo-db: %s\n", e.what());
        return 1;
    }
    std::printf("created %s\n", qPrintable(path));
    return 0;
}
