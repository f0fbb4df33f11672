#pragma once
// A selection in the export's statements: the chosen columns as quoted identifiers checked against the
// measurement table's field names, the time range and the components as conditions with bound parameters.
// No text a user typed ever stands in a statement. With nothing chosen every statement stays as it is, byte
// for byte.
#include "ExportSelection.h"
#include "OrderKey.h"
#include "platform/data/firebird/FireDAC.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

namespace qrt {

// The field that splits an export per component, and the time its runs are ordered by, as the metadata
// spells them.
inline const QString kComponentField = QStringLiteral("BAUTEILNR");
inline const QString kTimeField = QStringLiteral("ZEITPUNKT");

// What the export does with the records: one file, or split per component (which reads the component field
// and the time even where they are not chosen: the one pass splits its runs by them).
enum class TSelectionUse { OneFile, PerComponent };

// The parts a selection adds to a statement.
struct TSelectionSql {
    QString selectList; // the chosen columns quoted, ", "-separated; empty: "*" stays
    QString condition;  // " and ..." with named parameters; empty: none
    // Per component, the component field and the time are read last, after the chosen columns, where they
    // are not chosen: their grid columns must be hidden (TColumn::Visible = false) so no writer puts them in
    // a file.
    QStringList hiddenFields;

    bool ChangesNothing() const { return selectList.isEmpty() && condition.isEmpty(); }
};

// The selection's statement parts. tableFields: the measurement table's field names (ReadMeasurementFields);
// a chosen column that is none of them exactly raises EExportInputError naming it.
TSelectionSql MakeSelectionSql(const TExportSelection& selection, const QStringList& tableFields,
                               TSelectionUse use);

// A measurement statement of Statements.h (a record statement "select * from ... where ..." or a count
// statement) with the selection's columns in place of "*" and its conditions joined to the where clause,
// before any "group by" or "order by". Unchanged (the same text) when the selection changes nothing.
QString SelectedStatement(const QString& statement, const TSelectionSql& sql);
// The same for a statement of several lines (MeasurementStatement); the lines stay lines.
QStringList SelectedStatement(const QStringList& statement, const TSelectionSql& sql);

// The values of the condition's parameters: the time range resolved against the order's first record
// (ResolveTimeRange, which raises when from is not before to) and the components.
using TSelectionParameters = std::vector<std::pair<QString, TVariant>>;
TSelectionParameters SelectionParameters(const TExportSelection& selection,
                                         const std::optional<TSqlTimeStamp>& firstRecord);
// Sets them on a query whose statement SelectedStatement made (after CopyStatement, which copies the
// order's key).
void BindSelection(TFDQuery& query, const TSelectionParameters& parameters);

// The time of an order's first record (min Zeitpunkt), one row with FIRST_TIME; parameter :Auftragkey.
QString FirstRecordTimeStatement();
// Reads it (in the connection's snapshot, when one runs); none when the order has no timed record.
std::optional<TSqlTimeStamp> ReadFirstRecordTime(TFDConnection& connection, TOrderKey order);

} // namespace qrt
