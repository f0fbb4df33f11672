#pragma once
// The rules of the export command that need no window: order keys, component labels, folder and file
// names (the statements are in Statements.h). Everything that goes into a statement or a path is checked or
// made safe here.
#include <QString>
#include <optional>
#include <stdexcept>

namespace qrt {

// Input the export command refuses before it touches the database or the file system.
class EExportInputError : public std::runtime_error {
public:
    explicit EExportInputError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// The client library's default for 64-bit processes: the first "client.dll" (exact case) becomes
// "client64.dll"; without one the value stays as it is.
QString Client64Default(const QString& clientLibrary);

// The test number as one folder name inside Export: stripped at both ends of blanks and control characters;
// "/", "\" and control characters become "_"; "." and ".." become "_". Empty stays empty.
QString SafeFolderName(const QString& testNumber);

// The folder an order's export goes to: workingFolder + "/Export/" + SafeFolderName(testNumber).
QString ExportFolder(const QString& workingFolder, const QString& testNumber);
// Before an order's folder is made or written into: neither it nor the folder above it (Export, or the
// output folder of several orders) may be a symbolic link that another account planted (EUnsafeLinkError,
// naming the link).
void CheckOrderFolderLinks(const QString& orderFolder);
// The file proposed in it: "Daten.csv", or "Daten." with the extension given.
QString ProposedExportFile(const QString& workingFolder, const QString& testNumber,
                           const QString& extension = QStringLiteral("csv"));

// The order key as a number: an optional "-" followed by decimal digits, within 64 bits; nothing for any
// other text. The one reading of an order key for every program and mode, so a key such as "A7" never
// becomes order 0.
std::optional<qint64> OrderKeyNumber(const QString& key);
// Whether key is the text of its number ("7", not "07" or "-0"): only then names it one order as a number,
// and only then does it become a TOrderKey (OrderKey.h).
bool OrderKeyFitsStatements(const QString& key);

// The file name with the first occurrence of ext (exact case) and the character before it cut, when that
// occurrence does not start the name; otherwise the name unchanged.
QString BaseName(const QString& fileName, const QString& ext);

// "01".."09", "11".."29".
QString ComponentLabel(int component);
// outputFolder + baseName + "_" + NN + ".csv", stripped at both ends.
QString ComponentFileName(const QString& outputFolder, const QString& baseName, int component);
// The file of one component, named after the file the front end confirmed: in its folder, its base name
// without ".csv" (ComponentFileName).
QString ComponentFilePath(const QString& fileName, int component);

} // namespace qrt
