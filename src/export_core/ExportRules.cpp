/*
 * Holds the rules for order keys and for the folders and files an export writes to. A key's text
 * is parsed strictly and must be the number's own spelling before FromText makes a TOrderKey of
 * it. Paths grow from the working folder and the test number, which is first reduced to a single
 * folder name; component files take the confirmed name plus a padded number.
 */
#include "ExportRules.h"

#include "OrderKey.h"
#include "platform/files/OutputTarget.h"
#include "platform/rtl/StringHelpers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace qrt {

namespace {

// The messages: written in German, given in the chosen language by the translation catalogue.
struct TTexts {
    Q_DECLARE_TR_FUNCTIONS(ExportRules)
};

bool IsControl(QChar c) {
    // The category test adds the control characters from 0x80 to 0x9F, which the two comparisons
    // miss.
    return c.unicode() < 32 || c.unicode() == 0x7F || c.category() == QChar::Other_Control;
}

bool IsBlankOrControl(QChar c) {
    return c.unicode() <= 32 || IsControl(c);
}

} // namespace

QString Client64Default(const QString& clientLibrary) {
    QString result = clientLibrary;
    // "xclient.dll" becomes "xclient64.dll". A name already ending in "client64.dll" does not
    // contain the searched text, so a second call changes nothing.
    const qsizetype at = result.indexOf(QStringLiteral("client.dll"), 0, Qt::CaseSensitive);
    if (at >= 0) result.replace(at, 10, QStringLiteral("client64.dll"));
    return result;
}

QString SafeFolderName(const QString& testNumber) {
    qsizetype begin = 0, end = testNumber.size();
    // Both loops stop where begin meets end, so a text of blanks alone gives an empty name.
    while (begin < end && IsBlankOrControl(testNumber[begin]))
        ++begin;
    while (end > begin && IsBlankOrControl(testNumber[end - 1]))
        --end;
    QString name = testNumber.mid(begin, end - begin);
    // Separators would open further folder levels: "12/3" becomes "12_3".
    for (QChar& c : name)
        if (c == u'/' || c == u'\\' || IsControl(c)) c = u'_';
    // As path parts these two would be resolved by cleanPath in ExportFolder, leading to the
    // Export folder itself or to its parent.
    if (name == QStringLiteral(".") || name == QStringLiteral("..")) name = QStringLiteral("_");
    return name;
}

std::optional<qint64> OrderKeyNumber(const QString& key) {
    const qsizetype digitsFrom = key.startsWith(u'-') ? 1 : 0;
    // Refuses the empty text and a lone "-". The digit loop then keeps blanks and a plus sign from
    // reaching toLongLong.
    bool valid = key.size() > digitsFrom;
    for (qsizetype i = digitsFrom; valid && i < key.size(); ++i)
        valid = key[i] >= u'0' && key[i] <= u'9';
    if (!valid) return std::nullopt;
    const qint64 number = key.toLongLong(&valid);
    if (!valid) return std::nullopt; // beyond 64 bits
    return number;
}

bool OrderKeyFitsStatements(const QString& key) {
    // Written as the number's own text: "07" or "-0" read as numbers, but where keys are texts they name
    // other orders than "7" and "0", and a statement comparing the key column with the number takes both.
    const std::optional<qint64> number = OrderKeyNumber(key);
    return number && QString::number(*number) == key;
}

TOrderKey TOrderKey::FromText(const QString& text) {
    if (!OrderKeyFitsStatements(text))
        throw EExportInputError(
            TTexts::tr("Der Auftragsschlüssel \"%1\" ist keine ganze Zahl. Der Export wird nicht ausgeführt.")
                .arg(text));
    // The check above has parsed the same text, so the optional holds a number here.
    return TOrderKey(*OrderKeyNumber(text));
}

QString ExportFolder(const QString& workingFolder, const QString& testNumber) {
    return QDir::cleanPath(workingFolder + QStringLiteral("/Export/") + SafeFolderName(testNumber));
}

void CheckOrderFolderLinks(const QString& orderFolder) {
    // The parent comes first, then the order's folder. The path must have no trailing slash, or
    // path() would give the folder itself instead of its parent.
    CheckFolderLink(QFileInfo(orderFolder).path());
    CheckFolderLink(orderFolder);
}

QString ProposedExportFile(const QString& workingFolder, const QString& testNumber,
                           const QString& extension) {
    return ExportFolder(workingFolder, testNumber) + QStringLiteral("/Daten.") + extension;
}

QString BaseName(const QString& fileName, const QString& ext) {
    const qsizetype at = fileName.indexOf(ext, 0, Qt::CaseSensitive);
    // Covers both a missing extension (-1) and a name that begins with it (0), where no character
    // precedes it.
    if (at < 1) return fileName;
    // Four characters are the dot and a three-letter extension, so ext must have three letters: in
    // "Daten.csv" it is found at 6, and removing 4 from 5 leaves "Daten".
    return QString(fileName).remove(at - 1, 4);
}

QString ComponentLabel(int component) {
    // Two is a minimum width: 1 gives "01", 12 gives "12" and 123 stays "123".
    return QStringLiteral("%1").arg(component, 2, 10, QChar(u'0'));
}

QString ComponentFileName(const QString& outputFolder, const QString& baseName, int component) {
    const QString name = outputFolder + baseName + u'_' + ComponentLabel(component) + QStringLiteral(".csv");
    return StripControls(name);
}

QString ComponentFilePath(const QString& fileName, int component) {
    const QFileInfo confirmed(fileName);
    // path() is "." for a bare name, so "Daten.csv" and component 1 give "./Daten_01.csv".
    return ComponentFileName(confirmed.path() + u'/', BaseName(confirmed.fileName(), QStringLiteral("csv")),
                             component);
}

} // namespace qrt
