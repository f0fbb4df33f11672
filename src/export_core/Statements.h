#pragma once
// Every statement the window and the batch command run on the measurement database, and the component set
// they export per component, written once. The order key stands in a statement quoted, so a text key column
// compares it as text.
#include "OrderKey.h"

#include <QString>
#include <QStringList>
#include <array>

namespace qrt {

// The components that get a file of their own: kFirstComponent..kLastComponent without the tens in
// kComponentsWithoutFile (1-9, 11-19, 21-29). Components 0, 10, 20 and above 29 get none.
inline constexpr int kFirstComponent = 1;
inline constexpr int kLastComponent = 29;
inline constexpr std::array<int, 2> kComponentsWithoutFile{10, 20};
bool InComponentSet(int component);
// The component numbers without a file of their own, as a user reads them: "0, 10, 20 und außerhalb von 1
// bis 29".
QString ComponentsWithoutFileText();

// The component set as a condition on a field expression: "BAUTEILNR" as the statements use it, or
// "BAUTEILNR + 0", which the engine cannot look up in an index on the column.
QString ComponentSetCondition(const QString& field = QStringLiteral("BAUTEILNR"));

// A count per component number kFirstComponent..kLastComponent, at index component - 1.
using TComponentCounts = std::array<int, kLastComponent>;

// The tables the statements read, as they spell them: the orders and their measurement records.
QStringList TablesRead();
// A statement that reads none of the table's rows; the engine refuses it when the table is missing.
QString TableProbeStatement(const QString& table);

// The table of the orders, as the metadata spells it.
inline const QString kOrdersTable = QStringLiteral("AUFTRAEGE");
// The orders' statement of the upper grid.
QString OrdersStatement();
// The same narrowed by a condition (with named parameters), in the same order; an empty condition gives
// OrdersStatement's text.
QString OrdersStatement(const QString& condition);
// A field name as a quoted identifier: exactly as the metadata spells it, a quote in it doubled.
QString QuotedIdentifier(const QString& field);
// The measurement statement of the lower grid (the detail of the current order).
QStringList MeasurementStatement();
// The measurement statement put back after an export per component. It reads the same records as
// MeasurementStatement; its text differs, as it always has, and is kept as it is.
QString RestoredStatement();

// The count per component number of an order's records (every component number, grouped by the column).
QString CountStatement(TOrderKey orderKey);
// One component's records of an order, by time.
QString ComponentStatement(TOrderKey orderKey, int component);
// The count per component for the one pass: the groups of CountStatement, grouped by an expression (see
// Statements.cpp).
QString OnePassCountStatement(TOrderKey orderKey);
// The records of an order whose components get a file, each component's in the order its own statement
// (ComponentStatement) gives them.
QString OnePassStatement(TOrderKey orderKey);

// The database's moment as local time, one row with a text "YYYY-MM-DD hh:mm:ss.ssss" (MOMENT): read inside
// a snapshot, the moment the export's records show.
QString SnapshotMomentStatement();

// Key and record count of every order that has records (qrtexport-batch --list).
QString RecordCountPerOrderStatement();

// The fingerprint of every order (one grouped pass over the measurement records), or of one: per order of
// auftraege its AUFTRAGKEY, VERSUCHSNR and the row's record version (AV), and of its records the count
// (CC), the latest Zeitpunkt (MZ), the latest, the sum and the sum of the squares (modulo a prime) of their
// record versions (MV, SV, HV). A record's version is the number of the transaction that wrote it, given
// when that began, so an update by a transaction older than the latest insert moves only the sums; updates
// whose versions cancel out in SV still move HV.
QString FingerprintStatement();
QString FingerprintStatement(TOrderKey orderKey);
// The measurement table's columns with their types, in the table's order: what reaches every file's bytes.
QString MeasurementColumnTypesStatement();

} // namespace qrt
