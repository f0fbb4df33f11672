#include "ExportFormat.h"

#include "settings/MyLib_Ini.h"

#include <QFileInfo>
#include <array>

namespace qrt {

namespace {

struct TFormatEntry {
    TExportFormat format;
    const char* name;
    const char* extension;
    const char* fileType;
};

// In the order of the save dialog's file types.
const std::array<TFormatEntry, 3> kFormats{{
    {TExportFormat::Csv, "csv", "csv", "CSV-Datei (*.csv)"},
    {TExportFormat::CsvUtf8, "csv-utf8", "csv", "CSV UTF-8 für Analyse-Werkzeuge (*.csv)"},
    {TExportFormat::Xlsx, "xlsx", "xlsx", "Excel-Arbeitsmappe (*.xlsx)"},
}};

const TFormatEntry& EntryOf(TExportFormat format) {
    for (const TFormatEntry& entry : kFormats)
        if (entry.format == format) return entry;
    return kFormats.front();
}

const QString kSettingsSection = QStringLiteral("PROGRAMM");
const QString kSettingsKey = QStringLiteral("Exportformat");

} // namespace

QString FormatName(TExportFormat format) {
    return QString::fromLatin1(EntryOf(format).name);
}

std::optional<TExportFormat> FormatByName(const QString& name) {
    for (const TFormatEntry& entry : kFormats)
        if (name == QLatin1String(entry.name)) return entry.format;
    return std::nullopt;
}

QString FormatExtension(TExportFormat format) {
    return QString::fromLatin1(EntryOf(format).extension);
}

QStringList ExportFileTypes() {
    QStringList types;
    for (const TFormatEntry& entry : kFormats)
        types << QString::fromUtf8(entry.fileType);
    return types;
}

TExportFormat FormatOfFileType(int index) {
    if (index < 1 || index > static_cast<int>(kFormats.size())) return TExportFormat::Csv;
    return kFormats[static_cast<size_t>(index - 1)].format;
}

int FileTypeOfFormat(TExportFormat format) {
    for (size_t i = 0; i < kFormats.size(); ++i)
        if (kFormats[i].format == format) return static_cast<int>(i) + 1;
    return 1;
}

TExportFormat FormatOfName(const QString& fileName, TExportFormat chosen) {
    // A device or a FIFO takes whatever is written into it: its name says nothing about the format.
    const QFileInfo info(fileName);
    if (info.exists() && !info.isFile()) return chosen;
    const QString suffix = info.suffix();
    if (suffix.compare(QLatin1String("xlsx"), Qt::CaseInsensitive) == 0) return TExportFormat::Xlsx;
    if (suffix.compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0)
        return chosen == TExportFormat::CsvUtf8 ? chosen : TExportFormat::Csv;
    return chosen;
}

TChosenExport ChooseExportFile(const QString& fileName, TExportFormat shownType) {
    const TExportFormat format = FormatOfName(fileName, shownType);
    // Only the name's last part counts: a dot in a folder name is no extension. A name that exists (a
    // device, a FIFO, or a folder the output rules refuse) stays the name chosen.
    const QFileInfo info(fileName);
    if (info.suffix().isEmpty() && !fileName.endsWith(u'/') && !info.exists() && !info.isSymLink())
        return {fileName + u'.' + FormatExtension(format), format};
    return {fileName, format};
}

bool FilePerComponent(TExportFormat format, bool perComponent) {
    return perComponent && format != TExportFormat::Xlsx;
}

QString SheetsText(int sheets) {
    return sheets == 1 ? QStringLiteral("1 Blatt") : QStringLiteral("%1 Blätter").arg(sheets);
}

TExportFormat ReadExportFormatSetting() {
    const QString def = FormatName(TExportFormat::Csv);
    return FormatByName(IniReadString(kSettingsSection, kSettingsKey, def).trimmed().toLower())
        .value_or(TExportFormat::Csv);
}

void KeepExportFormatSetting(TExportFormat format) {
    IniWriteString(kSettingsSection, kSettingsKey, FormatName(format));
}

} // namespace qrt
