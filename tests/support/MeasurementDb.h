#pragma once
// Measurement databases made by the tests: the tables the program reads (auftraege, Messdaten) with records
// inserted inside the engine, on the embedded engine or a server.
#include "platform/data/firebird/FireDAC.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <gtest/gtest.h>

namespace qrt::test {

// Opens a connection to the database as SYSDBA (the embedded engine takes any password).
inline void OpenAsSysdba(TFDConnection& conn, const QString& database, const QString& password = QString()) {
    conn.Params.UserName = QStringLiteral("SYSDBA");
    conn.Params.Password = password;
    conn.Params.Database = database;
    conn.Open();
}

// Creates the database (a file path: embedded; "inet://...": a server) and runs the statements on it.
inline void MakeDatabase(const QString& database, const QStringList& statements,
                         const QString& password = QString()) {
    if (!database.contains(QStringLiteral("://"))) QDir().mkpath(QFileInfo(database).path());
    TFDConnection::CreateDatabase(database, QStringLiteral("SYSDBA"), password);
    TFDConnection conn;
    OpenAsSysdba(conn, database, password);
    for (const QString& sql : statements)
        conn.ExecSQL(sql);
}

// A database as a newer Firebird leaves it: made here, then its header page claims on-disk structure 13
// (Firebird 4's). The major version is the 16-bit word at byte 18 of the header page, 0x800C for Firebird 3's
// ODS 12 (the high bit marks a Firebird database).
inline void MakeNewerFirebirdDatabase(const QString& database) {
    MakeDatabase(database, {});
    QFile file(database);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite)) << database.toStdString();
    ASSERT_TRUE(file.seek(18));
    ASSERT_EQ(file.read(2), QByteArray::fromHex("0c80"));
    ASSERT_TRUE(file.seek(18));
    ASSERT_EQ(file.write(QByteArray::fromHex("0d80")), 2);
}

// Inserts `count` records of one component of one order inside the engine; values follow i.
inline QString InsertRecords(int order, int component, int count, int firstSecond = 0) {
    return QStringLiteral(
               "execute block as declare i integer = 0; begin while (i < %3) do begin "
               "insert into Messdaten (AUFTRAGKEY, BAUTEILNR, Zeitpunkt, SPANNUNG, STROM, LEISTUNG, "
               "WIDERSTAND, "
               "DRUCK, ZAEHLER, KOMMENTAR) values (%1, %2, dateadd(%4 + :i second to timestamp '2024-03-01 "
               "08:00:00'), 12.3456 + %2, 0.5, 6.4, 999.5, -2.5, 42, 'K' || %2 || '-' || :i); i = i + 1; end "
               "end")
        .arg(order)
        .arg(component)
        .arg(count)
        .arg(firstSecond);
}

inline QStringList StandardSchema() {
    return {
        QStringLiteral("create table auftraege (AUFTRAGKEY integer not null primary key, VERSUCHSNR "
                       "varchar(20), BEZEICHNUNG varchar(40))"),
        QStringLiteral("create table Messdaten (AUFTRAGKEY integer not null, BAUTEILNR integer, Zeitpunkt "
                       "timestamp, SPANNUNG double precision, STROM double precision, LEISTUNG double "
                       "precision, WIDERSTAND double precision, DRUCK double precision, ZAEHLER integer, "
                       "KOMMENTAR varchar(40))")};
}

} // namespace qrt::test
