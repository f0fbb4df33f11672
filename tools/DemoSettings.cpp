#include "DemoSettings.h"

#include "export_core/ColumnFormats.h"
#include "platform/ini/MemIniFile.h"
#include "settings/MyLib_Ini.h"

#include <QDir>

namespace qrt::demo {

namespace {

struct TDemoColumn {
    const char* fieldName;
    const char* caption;
    int places; // 0: no decimalplaces key (the program writes its default)
    const char* unit;
};

// The columns of Messdaten as make-demo-db creates them. Places and unit show on the double-precision
// columns only; every column shows its caption in the grid and in the export's header line.
constexpr TDemoColumn kDemoColumns[] = {
    {"AUFTRAGKEY", "Auftrag", 0, ""},
    {"BAUTEILNR", "Bauteil", 0, ""},
    {"ZEITPUNKT", "Zeitpunkt", 0, ""},
    {"SPANNUNG", "Spannung", 2, "V"},
    {"STROM", "Strom", 3, "A"},
    {"LEISTUNG", "Leistung", 2, "W"},
    {"WIDERSTAND", "Widerstand", 1, "Ohm"},
    {"TEMPERATUR", "Temperatur", 1, "°C"},
    {"STATUS", "Status", 0, ""},
    {"KOMMENTAR", "Kommentar", 0, ""},
};

// The store files every section under its name in upper case; the demo's names are ASCII.
QString StoredSection(const QString& section) {
    return section.toUpper();
}

void AddColumnSection(TMemIniFile& ini, const TDemoColumn& column) {
    const QString section = StoredSection(ColumnSection(QString::fromUtf8(column.fieldName)));
    if (ini.SectionExists(section)) return;
    // In the order the program reads the keys.
    if (column.places > 0)
        ini.WriteString(section, QStringLiteral("decimalplaces"), QString::number(column.places));
    if (*column.unit) ini.WriteString(section, QStringLiteral("einheit"), QString::fromUtf8(column.unit));
    ini.WriteString(section, QStringLiteral("caption"), QString::fromUtf8(column.caption));
}

} // namespace

void CompleteDemoSettings(const QString& workingFolder, const QString& database) {
    const QString config = QDir(workingFolder).absoluteFilePath(kConfigFolder);
    QDir().mkpath(config);
    TMemIniFile ini(config + u'/' + kSettingsFile);
    const QString path = StoredSection(QStringLiteral("Path"));
    const QString key = QStringLiteral("DB_QRTAK");
    if (ini.ReadString(path, key, QString()).isEmpty()) ini.WriteString(path, key, database);
    for (const TDemoColumn& column : kDemoColumns)
        AddColumnSection(ini, column);
    ini.UpdateFile();
}

} // namespace qrt::demo
