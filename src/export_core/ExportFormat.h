#pragma once
// The formats an export can be written in, their names in settings and on the command line, the save
// dialog's file types and the rule that turns a confirmed name and a file type into the file and its format.
#include <QString>
#include <QStringList>
#include <optional>

namespace qrt {

enum class TExportFormat {
    Csv,     // the classic semicolon file (Windows-1252, the decimal comma)
    CsvUtf8, // CSV for analysis tools
    Xlsx     // an Excel workbook
};

// "csv", "csv-utf8", "xlsx": the names of [PROGRAMM] Exportformat and of --format.
QString FormatName(TExportFormat format);
// The format a name stands for (exact, lower case); nothing for any other text.
std::optional<TExportFormat> FormatByName(const QString& name);
// "csv" or "xlsx", without a dot.
QString FormatExtension(TExportFormat format);

// The save dialog's file types, one per format in the order of TExportFormat (the classic file first).
QStringList ExportFileTypes();
// The format of a file type by its 1-based position in ExportFileTypes (any other position: the classic
// file), and back.
TExportFormat FormatOfFileType(int index);
int FileTypeOfFormat(TExportFormat format);

struct TChosenExport {
    QString fileName;
    TExportFormat format;
};
// The format a file of this name is written in, the window's and the batch command's one rule: where the
// extension names a format it decides (letter case aside): ".xlsx" a workbook, ".csv" a CSV file, the classic
// one unless CSV UTF-8 was chosen. No or another extension, standard output ("-"), and a name that exists as
// other than a file (a device, a FIFO) leave the chosen format.
TExportFormat FormatOfName(const QString& fileName, TExportFormat chosen);

// The file and format of a confirmed name: the format by FormatOfName with the type shown. A name without an
// extension gets the format's, unless something exists under it as it is (a device, a FIFO: written straight
// through).
TChosenExport ChooseExportFile(const QString& fileName, TExportFormat shownType);

// Whether an export writes one file per component: per component, except a workbook (a sheet each).
bool FilePerComponent(TExportFormat format, bool perComponent);

// "1 Blatt", "3 Blätter": a workbook's sheets as the front ends tell them.
QString SheetsText(int sheets);

// [PROGRAMM] Exportformat through the settings store: the format the window last wrote (the classic file
// when the key is missing or names none), and keeping a new choice.
TExportFormat ReadExportFormatSetting();
void KeepExportFormatSetting(TExportFormat format);

} // namespace qrt
