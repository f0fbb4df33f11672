#include "Database.h"

#include "ExportRules.h"
#include "settings/MyLib_Ini.h"

namespace qrt {

namespace {
const QString kPathSection = QStringLiteral("Path");
}

TDatabaseSettings ReadDatabaseSettings() {
    TDatabaseSettings settings;
    settings.database =
        IniReadString(kPathSection, QStringLiteral("DB_QRTAK"), Datapath + QStringLiteral("/DB_QRTAK.FDB"));
    const QString clientLibrary =
        IniReadString(kPathSection, QStringLiteral("Firebird_DLL"), QStringLiteral("libfbclient.so.2"));
    settings.clientLibrary =
        IniReadString(kPathSection, QStringLiteral("Firebird_DLL_64"), Client64Default(clientLibrary));
    return settings;
}

void ConnectDatabase(TFDConnection& connection, TFDPhysFBDriverLink& driverLink,
                     const TDatabaseSettings& settings, const QString& password) {
    driverLink.DriverID = QStringLiteral("FB25");
    driverLink.VendorLib = settings.clientLibrary;
    driverLink.Release();

    connection.Params.Clear();
    connection.DriverName = QStringLiteral("FB");
    connection.Params.DriverID = QStringLiteral("FB25");
    connection.Params.UserName = QStringLiteral("SYSDBA");
    connection.Params.Password = password;
    connection.Params.Database = settings.database;
    connection.SetConnected(true);
}

QString OrdersStatement() {
    return QStringLiteral("select * from auftraege order by versuchsnr");
}

QStringList MeasurementStatement() {
    return {QStringLiteral("select * from Messdaten where Auftragkey = :Auftragkey"),
            QStringLiteral("order by zeitpunkt")};
}

} // namespace qrt
