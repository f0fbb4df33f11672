#pragma once
// The measurement table's columns as the metadata names them, with the captions the settings give them: what
// a selection's column names are checked against, and what its statement's identifiers are made of.
#include "ExportSelection.h"
#include "platform/data/firebird/FireDAC.h"

#include <QStringList>
#include <vector>

namespace qrt {

// The table the measurement statements read, as the metadata spells it.
inline const QString kMeasurementTable = QStringLiteral("MESSDATEN");

// Its field names in the table's order, from RDB$RELATION_FIELDS. Raises EExportInputError when the
// database has no such table.
QStringList ReadMeasurementFields(TFDConnection& connection);

// Each field with its caption from its settings section (ReadColumnSettings: missing keys are written back,
// as the grid's reading does).
std::vector<TColumnInfo> MeasurementColumns(const QStringList& fields);

} // namespace qrt
