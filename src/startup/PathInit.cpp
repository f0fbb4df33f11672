#include "PathInit.h"

#include "platform/files/FileUtils.h"
#include "platform/os/Application.h"
#include "platform/os/MessageBox.h"
#include "platform/rtl/FormatSettings.h"
#include "settings/MyLIB_LocConst.h"
#include "settings/MyLib_Ini.h"

namespace qrt {

namespace {

const QString kProgramm = QStringLiteral("PROGRAMM");
const QString kStrings = QStringLiteral("STRING_CONSTANTS");
const QString kPath = QStringLiteral("PATH");

// The setting holds a character's code as a number, with the current character as fallback: 59
// gives ";". The mask keeps the low 16 bits, so 65580 gives 44, a comma.
QChar ReadCharCode(const QString& key, QChar current) {
    return QChar(char16_t(IniReadInteger(kProgramm, key, current.unicode()) & 0xFFFF));
}

// The folder above the working folder, without a closing "/" ("" for a folder right below the root).
QString ParentFolder(const QString& folder) {
    QString parent = ExtractFilePath(folder);
    if (parent.endsWith(u'/')) parent.chop(1);
    return parent;
}

// Earlier versions wrote a joined default that names no folder ("/home/u//Gemeinsame Dateien" and, below
// it, the executable's full path): such a value is replaced by today's default once, before it is read.
// isJoined tells the stored value of that form.
template <typename TIsJoined>
void ReplaceJoinedDefault(const QString& key, TIsJoined isJoined, const QString& replacement) {
    if (isJoined(IniReadString(kPath, key, QString()))) IniWriteString(kPath, key, replacement);
}

void ReadPathsAndProgramSettings() {
    // Defaults of the shared folders: one for files shared between programs next to the working folder,
    // and one for this program inside it. The folder rule creates them like the others.
    const QString commonFiles = ParentFolder(AppPath) + QStringLiteral("/Gemeinsame Dateien");
    const QString commonApp = commonFiles + u'/' + Programmname;
    const QString joinedCommonFiles = ExtractFilePath(AppPath) + QStringLiteral("/Gemeinsame Dateien");
    ReplaceJoinedDefault(
        QStringLiteral("CommonfilePath"), [&](const QString& v) { return v == joinedCommonFiles; },
        commonFiles);
    // Below it the full path of whichever executable wrote it (the program may have moved since: from a
    // build folder to /usr/bin), so "//" and an absolute path.
    ReplaceJoinedDefault(
        QStringLiteral("CommonAppPath"),
        [&](const QString& v) { return v.startsWith(joinedCommonFiles + QStringLiteral("//")); }, commonApp);

    InitPath(Datapath, QStringLiteral("Datapath"), AppPath + QStringLiteral("/Data"));
    InitPath(Exportpath, QStringLiteral("Exportpath"), AppPath + QStringLiteral("/Export"));
    InitPath(CommonfilePath, QStringLiteral("CommonfilePath"), commonFiles);
    InitPath(CommonAppPath, QStringLiteral("CommonAppPath"), commonApp);
    InitPath(Helppath, QStringLiteral("Helppath"), AppPath + QStringLiteral("/Help"));
    InitPath(Reportspath, QStringLiteral("Reportspath"), AppPath + QStringLiteral("/Reports"));
    InitPath(Scriptspath, QStringLiteral("Scriptspath"), AppPath + QStringLiteral("/Scripts"));
    InitPath(Temppath, QStringLiteral("Temppath"), AppPath + QStringLiteral("/Temp"));
    InitPath(Resourcepath, QStringLiteral("Resourcepath"), AppPath + QStringLiteral("/Resource"));

    DebugModus = IniReadBool(kProgramm, QStringLiteral("DebugModus"), false);
    Logging = IniReadBool(kProgramm, QStringLiteral("Logging"), true);
    Default_NKStellen = IniReadInteger(kProgramm, QStringLiteral("Default_NKStellen"), Default_NKStellen);
    Fullscreen = IniReadBool(kProgramm, QStringLiteral("Fullscreen"), true);
    const QSize workArea = ScreenWorkArea();
    Screen_Height_Max = IniReadInteger(kProgramm, QStringLiteral("Screen_Height_Max"), workArea.height());
    Screen_Width_Max = IniReadInteger(kProgramm, QStringLiteral("Screen_Width_Max"), workArea.width());

    TFormatSettings& formats = FormatSettings();
    formats.DecimalSeparator =
        ReadCharCode(QStringLiteral("CSV_Kommazeichen_Wert"), formats.DecimalSeparator);
    formats.ListSeparator = ReadCharCode(QStringLiteral("CSV_Trennzeichen_Wert"), formats.ListSeparator);
    CSV_Dateierweiterung =
        u'.' + IniReadString(kProgramm, QStringLiteral("CSV_Dateierweiterung"), QStringLiteral("csv"));
    MyDatetimeFormat = IniReadString(kProgramm, QStringLiteral("MyDatetimeFormat"), MyDatetimeFormat);
    Testmodus = IniReadBool(kProgramm, QStringLiteral("Testmodus"), false);
}

// "_" stands for an empty text, so that the key is still written back.
QString ReadUnderscoreText(const QString& key) {
    const QString value = IniReadString(kProgramm, key, QStringLiteral("_"));
    return value == u"_" ? QString() : value;
}

// Index 0 is the text for false, index 1 the one for true; the texts already in the pair are the
// fallbacks.
void ReadPair(TBoolTexts& pair, const QString& falseKey, const QString& trueKey) {
    pair[0] = IniReadString(kStrings, falseKey, pair[0]);
    pair[1] = IniReadString(kStrings, trueKey, pair[1]);
}

void ReadTextsAndHints() {
    KundenProgrammHeader = ReadUnderscoreText(QStringLiteral("KundenProgrammHeader"));
    Projekt = ReadUnderscoreText(QStringLiteral("Projekt"));
    const int hintPause = IniReadInteger(kProgramm, QStringLiteral("Hintdauer"), 5000);
    if (hintPause != 2500) SetHintHidePause(hintPause);

    ReadPair(FailPass_String, QStringLiteral("fail_String"), QStringLiteral("Pass_String"));
    ReadPair(InaktivAktiv_String, QStringLiteral("Inaktiv_String"), QStringLiteral("Aktiv_String"));
    ReadPair(FalseTrue_String, QStringLiteral("False_String"), QStringLiteral("True_String"));
    ReadPair(FalschWahr_String, QStringLiteral("Falsch_String"), QStringLiteral("Wahr_String"));
    ReadPair(AusEin_String, QStringLiteral("aus_String"), QStringLiteral("ein_String"));
    Localized_Boolean = IniReadBool(kProgramm, QStringLiteral("Localized_Boolean"), true);
    Sprache = IniReadString(kProgramm, QStringLiteral("Sprache"), QStringLiteral("de"));
}

} // namespace

void PathInit() {
    try {
        ReadPathsAndProgramSettings();
    } catch (const EEndApplication&) {
        throw;
    } catch (...) {
        MessageDlg(LocText(SFehlerPathInit), TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbOK});
    }
    ReadTextsAndHints();
}

} // namespace qrt
