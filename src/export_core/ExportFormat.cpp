/*
 * Keeps the export formats as one constant table and finds rows in it by name, dialog position,
 * file name or stored setting. The lookups hand out references or pointers into that table,
 * because two formats are equal only when they are the same row; a copied row would match none.
 * The table's German texts are translated at each call, so they follow the catalogue installed by
 * then. For a confirmed file name, the format is settled first and only then supplies a missing
 * extension.
 */
#include "ExportFormat.h"

#include "grid_export/DBGridCsvUtf8Export.h"
#include "grid_export/DBGridMatExport.h"
#include "grid_export/DBGridXlsxExport.h"
#include "settings/MyLib_Ini.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <array>

namespace qrt {

namespace {

// Returns the writer as its base class, so that every instantiation has the same signature and its
// address fits a row's makeWriter.
template <class TWriter> std::unique_ptr<TCustomDBGridTypedExport> MakeWriter() {
    return std::make_unique<TWriter>();
}

struct TTexts {
    Q_DECLARE_TR_FUNCTIONS(ExportFormat)
};

// A text of the table in the chosen language: the table holds the German, since it is made before any
// catalogue is installed.
QString Translated(const char* text) {
    // The context must be the one the table's QT_TRANSLATE_NOOP entries name; under another the
    // lookup finds nothing and the German text comes back.
    return QCoreApplication::translate("ExportFormat", text);
}

// In the order of the save dialog's file types.
const std::array<TExportFormat, 4> kFormats{{
    {.name = "csv",
     .extension = "csv",
     .fileType = QT_TRANSLATE_NOOP("ExportFormat", "CSV-Datei (*.csv)"),
     .purpose = QT_TRANSLATE_NOOP("ExportFormat", "die klassische Datei, Vorgabe"),
     .perComponent = TComponentOutput::Files,
     .needsSeekableFile = false,
     .stopKeeps = TStopKeeps::LinesSoFar,
     .partOne = nullptr,
     .partMany = nullptr,
     .partsKey = nullptr,
     .ownPart = QT_TRANSLATE_NOOP("ExportFormat", "eigene Datei"),
     .makeWriter = nullptr},
    {.name = "csv-utf8",
     .extension = "csv",
     .fileType = QT_TRANSLATE_NOOP("ExportFormat", "CSV UTF-8 für Analyse-Werkzeuge (*.csv)"),
     .purpose = QT_TRANSLATE_NOOP("ExportFormat", "CSV für Analyse-Werkzeuge"),
     .perComponent = TComponentOutput::Files,
     .needsSeekableFile = false,
     .stopKeeps = TStopKeeps::Nothing,
     .partOne = nullptr,
     .partMany = nullptr,
     .partsKey = nullptr,
     .ownPart = QT_TRANSLATE_NOOP("ExportFormat", "eigene Datei"),
     .makeWriter = &MakeWriter<TDBGridCsvUtf8Export>},
    {.name = "xlsx",
     .extension = "xlsx",
     .fileType = QT_TRANSLATE_NOOP("ExportFormat", "Excel-Arbeitsmappe (*.xlsx)"),
     .purpose = QT_TRANSLATE_NOOP("ExportFormat", "Excel-Arbeitsmappe; je Bauteil ein Blatt"),
     .perComponent = TComponentOutput::Parts,
     .needsSeekableFile = true,
     .stopKeeps = TStopKeeps::Nothing,
     .partOne = QT_TRANSLATE_NOOP("ExportFormat", "Blatt"),
     .partMany = QT_TRANSLATE_NOOP("ExportFormat", "Blätter"),
     .partsKey = "sheets",
     .ownPart = QT_TRANSLATE_NOOP("ExportFormat", "eigenes Blatt"),
     .makeWriter = &MakeWriter<TDBGridXlsxExport>},
    {.name = "mat",
     .extension = "mat",
     .fileType = QT_TRANSLATE_NOOP("ExportFormat", "MATLAB-Datei (*.mat)"),
     .purpose = QT_TRANSLATE_NOOP("ExportFormat", "MATLAB, Octave, scipy; je Bauteil eine Variable"),
     .perComponent = TComponentOutput::Parts,
     .needsSeekableFile = true,
     .stopKeeps = TStopKeeps::Nothing,
     .partOne = QT_TRANSLATE_NOOP("ExportFormat", "Variable"),
     .partMany = QT_TRANSLATE_NOOP("ExportFormat", "Variablen"),
     .partsKey = "variables",
     .ownPart = QT_TRANSLATE_NOOP("ExportFormat", "eigene Variable"),
     .makeWriter = &MakeWriter<TDBGridMatExport>},
}};

const QString kSettingsSection = QStringLiteral("PROGRAMM");
const QString kSettingsKey = QStringLiteral("Exportformat");

} // namespace

std::span<const TExportFormat> ExportFormats() {
    return kFormats;
}

const TExportFormat& ClassicFormat() {
    // The default is whichever row stands first, so moving the csv row would change it for every
    // caller.
    return kFormats.front();
}

const TExportFormat* FormatByName(const QString& name) {
    for (const TExportFormat& format : kFormats)
        if (name == QLatin1String(format.name)) return &format;
    // The comparison is exact. Callers that accept "XLSX" or surrounding blanks fold the text
    // first, as ReadExportFormatSetting does.
    return nullptr;
}

QString FormatNamesText() {
    QStringList names;
    for (const TExportFormat& format : kFormats)
        names << format.Name();
    // Taking the last name off leaves "csv, csv-utf8, xlsx" for the join and "mat" for the place
    // after "und". This needs a table that is not empty.
    const QString last = names.takeLast();
    return TTexts::tr("%1 und %2").arg(names.join(QStringLiteral(", ")), last);
}

QStringList ExportFileTypes() {
    QStringList types;
    for (const TExportFormat& format : kFormats)
        types << Translated(format.fileType);
    return types;
}

const TExportFormat& FormatOfFileType(int index) {
    // Tested before the cast, since a negative index would turn into a huge unsigned one. Index 3
    // gives kFormats[2], the xlsx row; 0 and 5 give the classic file.
    if (index < 1 || index > static_cast<int>(kFormats.size())) return ClassicFormat();
    return kFormats[static_cast<size_t>(index - 1)];
}

int FileTypeOfFormat(const TExportFormat& format) {
    for (size_t i = 0; i < kFormats.size(); ++i)
        if (kFormats[i] == format) return static_cast<int>(i) + 1;
    // Reached only by a format that is not a row of the table itself, such as a copy; it counts as
    // the first file type.
    return 1;
}

const TExportFormat& FormatOfName(const QString& fileName, const TExportFormat& chosen) {
    // A device or a FIFO takes whatever is written into it: its name says nothing about the format.
    const QFileInfo info(fileName);
    // A folder keeps the chosen format too. A name that does not exist yet goes on to its
    // extension.
    if (info.exists() && !info.isFile()) return chosen;
    // An extension that several formats share (".csv") keeps the chosen one among them, else the first.
    const QString suffix = info.suffix();
    const TExportFormat* named = nullptr;
    for (const TExportFormat& format : kFormats) {
        if (suffix.compare(QLatin1String(format.extension), Qt::CaseInsensitive) != 0) continue;
        // The first match cannot be returned at once: for "Daten.CSV" with csv-utf8 chosen, the
        // csv row matches first and is only remembered, then the next row is the chosen one and
        // wins. With xlsx chosen neither CSV row equals it, and the remembered csv row is the
        // answer.
        if (format == chosen) return chosen;
        if (!named) named = &format;
    }
    return named ? *named : chosen;
}

TChosenExport ChooseExportFile(const QString& fileName, const TExportFormat& shownType) {
    const TExportFormat& format = FormatOfName(fileName, shownType);
    // Only the name's last part counts: a dot in a folder name is no extension. A name that exists (a
    // device, a FIFO, or a folder the output rules refuse) stays the name chosen.
    const QFileInfo info(fileName);
    // exists() follows links and is false for a link whose target is missing, so isSymLink() is
    // asked as well to leave such a name alone. "Daten" with xlsx shown becomes "Daten.xlsx";
    // "Daten.v2" has a suffix already and stays as it is, in the shown format.
    if (info.suffix().isEmpty() && !fileName.endsWith(u'/') && !info.exists() && !info.isSymLink())
        return {fileName + u'.' + format.Extension(), &format};
    return {fileName, &format};
}

QString TExportFormat::Purpose() const {
    return Translated(purpose);
}

QString OwnPartText(const TExportFormat& format) {
    return Translated(format.ownPart);
}

QString PartsText(const TExportFormat& format, int parts) {
    // Zero takes the plural, as in "0 Blätter". Only for formats of parts: the CSV rows have no
    // part names.
    return QStringLiteral("%1 %2").arg(parts).arg(Translated(parts == 1 ? format.partOne : format.partMany));
}

const TExportFormat& ReadExportFormatSetting() {
    const TExportFormat* format = FormatByName(
        IniReadString(kSettingsSection, kSettingsKey, ClassicFormat().Name()).trimmed().toLower());
    // A stored text that names no row falls back to the classic file without an error, unlike a
    // profile's format, which throws.
    return format ? *format : ClassicFormat();
}

void KeepExportFormatSetting(const TExportFormat& format) {
    // The name is stored, not the position or the translated text, so neither a new row order nor
    // another language changes what a kept setting means.
    IniWriteString(kSettingsSection, kSettingsKey, format.Name());
}

} // namespace qrt
