#pragma once
// The measurement database as the settings name it, for the window and the batch command alike.
#include "platform/data/firebird/FireDAC.h"

#include <QString>

namespace qrt {

// The database keys of section Path, read through the settings store (missing keys are written back).
struct TDatabaseSettings {
    QString database;      // DB_QRTAK: a file (embedded engine) or "host:path" (a server), passed unchanged
    QString clientLibrary; // Firebird_DLL_64: the client library to load
};
TDatabaseSettings ReadDatabaseSettings();

// Points the driver link at the client library and connects as the settings say, with the password given
// (empty: none). Raises EDatabaseError with Firebird's message.
void ConnectDatabase(TFDConnection& connection, TFDPhysFBDriverLink& driverLink,
                     const TDatabaseSettings& settings, const QString& password);

// The orders' statement of the upper grid and the measurement statement of the lower one.
QString OrdersStatement();
QStringList MeasurementStatement();

} // namespace qrt
