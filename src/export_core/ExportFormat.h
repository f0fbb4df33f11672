#pragma once
// The formats an export can be written in: one table, one row per format, that the export core, the save
// dialog, the batch command's options and help, the JSON summary and the manifest read. A new format is a
// writer (grid_export) and a row. Also the rule that turns a confirmed name and a chosen format into the file
// and its format.
#include <QString>
#include <QStringList>
#include <memory>
#include <span>

namespace qrt {

class TCustomDBGridTypedExport;

// What an export per component writes.
enum class TComponentOutput {
    Files, // a file per component, named after the confirmed one ("Daten_01.csv")
    Parts  // one file under the confirmed name with a part per component (a sheet "Bauteil 01", a variable
           // "Bauteil_01")
};

// What a stop leaves of the file being written.
enum class TStopKeeps {
    LinesSoFar, // the records so far, where the front end keeps stopped files (the window)
    Nothing     // the file is discarded; an older file of its name stays
};

// One row of the table. Rows are unique: a format is compared by its row.
struct TExportFormat {
    const char* name;      // [PROGRAMM] Exportformat, --format, the JSON summary and the manifest
    const char* extension; // without a dot
    const char* fileType;  // the save dialog's file type (German, UTF-8; ExportFileTypes translates)
    const char* purpose;   // what --help says of it (German, UTF-8; Purpose() translates)
    TComponentOutput perComponent;
    // The writer builds the file where it can seek and copies it through to standard output, a device or a
    // FIFO (WorkbookFile.h).
    bool needsSeekableFile;
    TStopKeeps stopKeeps;
    // Of a format of parts: what a part is called, one and several ("Blatt", "Blätter"; UTF-8), and the key
    // of its count in the JSON summary; none for a format of files.
    const char* partOne;
    const char* partMany;
    const char* partsKey;
    // What a component outside the component set goes without ("eigenes Blatt"; UTF-8).
    const char* ownPart;
    // The format's own writer; none: the front end's classic CSV exporter, which it sets up itself.
    std::unique_ptr<TCustomDBGridTypedExport> (*makeWriter)();

    QString Name() const { return QString::fromLatin1(name); }
    QString Extension() const { return QString::fromLatin1(extension); }
    // What --help says of it, in the chosen language.
    QString Purpose() const;
    // Whether an export writes one file per component: per component, where the format has no parts.
    bool FilePerComponent(bool perComponentAsked) const {
        return perComponentAsked && perComponent == TComponentOutput::Files;
    }
    friend bool operator==(const TExportFormat& a, const TExportFormat& b) { return &a == &b; }
};

// Every format in the order of the save dialog's file types; the classic file first.
std::span<const TExportFormat> ExportFormats();
// The classic semicolon file (Windows-1252, the decimal comma): the default everywhere.
const TExportFormat& ClassicFormat();
// The format a name stands for (exact, lower case); none for any other text.
const TExportFormat* FormatByName(const QString& name);
// The names of every format as a user reads them: "csv, csv-utf8, xlsx und mat".
QString FormatNamesText();

// The save dialog's file types, one per format in the order of the table.
QStringList ExportFileTypes();
// The format of a file type by its 1-based position in ExportFileTypes (any other position: the classic
// file), and back.
const TExportFormat& FormatOfFileType(int index);
int FileTypeOfFormat(const TExportFormat& format);

struct TChosenExport {
    QString fileName;
    const TExportFormat* format; // never none
};
// The format a file of this name is written in, the window's and the batch command's one rule: where the
// extension names a format it decides (letter case aside): ".xlsx" a workbook, ".csv" a CSV file, the classic
// one unless CSV UTF-8 was chosen. No or another extension, standard output ("-"), and a name that exists as
// other than a file (a device, a FIFO) leave the chosen format.
const TExportFormat& FormatOfName(const QString& fileName, const TExportFormat& chosen);

// The file and format of a confirmed name: the format by FormatOfName with the type shown. A name without an
// extension gets the format's, unless something exists under it as it is (a device, a FIFO: written straight
// through).
TChosenExport ChooseExportFile(const QString& fileName, const TExportFormat& shownType);

// "eigene Datei", "eigenes Blatt": what a component outside the component set goes without.
QString OwnPartText(const TExportFormat& format);
// "1 Blatt", "3 Blätter", "2 Variablen": a file's parts as the front ends tell them.
QString PartsText(const TExportFormat& format, int parts);

// [PROGRAMM] Exportformat through the settings store: the format the window last wrote (the classic file
// when the key is missing or names none), and keeping a new choice.
const TExportFormat& ReadExportFormatSetting();
void KeepExportFormatSetting(const TExportFormat& format);

} // namespace qrt
