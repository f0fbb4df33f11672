#pragma once
// The settings store: typed reads of the settings file Configpath + "/MORVANEK.INI" that write a value
// equal to its default (a missing key included) back at once, the update script, and the program-wide
// variables filled at start-up. Everything here runs on the GUI thread only.
#include "platform/ini/MemIniFile.h"
#include "platform/os/SingleInstance.h"

#include <QString>
#include <array>
#include <memory>
#include <stdexcept>

namespace qrt {

// The settings folder below the working folder, and the settings file in it (its letter case as found).
inline const QString kConfigFolder = QStringLiteral("Config");
inline const QString kSettingsFile = QStringLiteral("MORVANEK.INI");

// ---- Program-wide variables, set at start-up and read-only afterwards ----
extern QString Programmname;
// The single-instance marker, owned by the start-up sequence and closed by its closing step.
extern TSingleInstanceGuard Apphandle;
extern QString AppPath;     // working folder, without closing "/"
extern QString Configpath;  // AppPath + "/Config"
extern QString IniFileName; // Configpath + "/MORVANEK.INI"
// The one settings object; empty between IniClose and the next read, which creates it again.
extern std::unique_ptr<TMemIniFile> IniFile;

extern QString Datapath, Exportpath, CommonfilePath, CommonAppPath, Helppath, Reportspath, Scriptspath,
    Temppath, Resourcepath;
extern bool DebugModus, Logging, Fullscreen, Testmodus, Localized_Boolean;
extern int Default_NKStellen, Screen_Height_Max, Screen_Width_Max;
extern QString CSV_Dateierweiterung, MyDatetimeFormat, KundenProgrammHeader, Projekt;
// [PROGRAMM] Sprache as read: "de", "en" or "auto" (LanguageOfSetting in platform/rtl/Language.h).
extern QString Sprache;
// Pairs of texts: [false] and [true].
using TBoolTexts = std::array<QString, 2>;
extern TBoolTexts FailPass_String, InaktivAktiv_String, FalseTrue_String, FalschWahr_String, AusEin_String;

// Raised by a step that ends the application once its message box is closed. Not a std::exception, so
// the guards that report and pass over ordinary errors let it through.
struct EEndApplication {};

// Raised by a read when no settings object could be created, and by a profile that cannot be named, found
// or saved (ExportProfiles.h); its text is a message for the user.
class ESettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The settings object after a pending update script, created from the file when there is none. Throws
// ESettingsError when it cannot be.
TMemIniFile& OpenSettings();
// ---- Reads ----
QString IniReadString(const QString& section, const QString& key, const QString& def);
QString IniReadPath(const QString& section, const QString& key, const QString& def, bool createFolder);
int IniReadInteger(const QString& section, const QString& key, int def);
bool IniReadBool(const QString& section, const QString& key, bool def);
// ---- Writes ----
// Sets the key and saves the file; a failed save is passed over (the value reaches the file with the next
// save), as a read's write-back is.
void IniWriteString(const QString& section, const QString& key, const QString& value);
// True for "yes", "true", "ja", "on", "pass", "1", "-1", "ein", "wahr", "active", "aktiv", "IO", "I.O.",
// "OK" in any ASCII letter case, with blanks and control characters around it.
bool IsTrueWord(const QString& text);
// Reads path key of section PATH into path and creates that folder when FolderRuleAllows it. Throws
// EEndApplication, after its message, when the key cannot be read.
void InitPath(QString& path, const QString& key, const QString& def);
// Saves and frees the settings object; a failed save is reported and keeps the object.
void IniClose();

// ---- Update script Configpath + "/UPDATE.INI" ----
// Applies a pending script (archived first as UPDATES/Update_NNN.INI and removed), then creates IniFile
// from IniFileName when it is empty. A script that cannot be read shows "Fehler beim Öffnen von " + its
// name, other failures "Fehler beim Öffnen von " + IniFileName. The script's name may differ in letter case
// (a file from Windows). A script that cannot be removed is applied once per run and reported once with
// "Fehler beim Löschen von " + its name. Symbolic links are followed as for output files (OutputTarget.h):
// a script behind another account's link is not applied, and a settings file behind one is read but never
// saved; each is said once per run.
void ProcessUpdateIni();
// Applies the script's lines to ini in memory: "[Section]", "Key=Value", "DEL_SECTION Section",
// "DEL_KEY Section,Key", "REN_KEY Section,OldKey,NewKey"; ";" and "//" comments; other lines change nothing.
void ApplyUpdateScript(TMemIniFile& ini, const QStringList& lines);
// Decimal text of value, "0"-padded in front to width, then cut to its first width characters.
QString IntToStrZero(int value, int width);

// ---- Helpers shared with the start-up sequence ----
// Upper-case identifier of a name: ASCII letters upper-cased, digits and "_" kept, umlauts and ß
// spelled out, "<...>" parts and everything else dropped.
QString NameToIdent(const QString& text);
// The folder rule: a path is created only when it holds no "//" and at least one "/".
bool FolderRuleAllows(const QString& path);

} // namespace qrt
