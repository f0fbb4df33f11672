/*
 * Holds user messages as plain literals and translates them on demand. QT_TRANSLATE_NOOP only
 * marks a text for the translation tools and leaves the literal unchanged; the lookup happens in
 * LocText. Both name the same context, and a text marked under another one would not be found. The
 * caller fills %1 and %2 with arg() after the lookup, so a translation has to keep these markers.
 */
#pragma once
// The start-up and settings messages, in one place. They are written in German and given in the chosen
// language where they are shown: LocText(SFehlerOeffnen).arg(file). Constants, not QStrings, because they
// are made before any catalogue is installed.
#include <QCoreApplication>
#include <QString>

namespace qrt {

// Searches the installed translators on each call, so a message shown after a language change
// comes out in the new language. When none has the text, translate returns it as passed, here in
// German.
inline QString LocText(const char* text) {
    return QCoreApplication::translate("MyLIB_LocConst", text);
}

inline constexpr const char* SFehlerProgrammname =
    QT_TRANSLATE_NOOP("MyLIB_LocConst", "Fehler in Programmname");
inline constexpr const char* SFehlerApphandle = QT_TRANSLATE_NOOP("MyLIB_LocConst", "Fehler Apphandle");
// %1: the program's name.
inline constexpr const char* SLaeuftBereits =
    QT_TRANSLATE_NOOP("MyLIB_LocConst", "%1 läuft bereits auf diesem Rechner");
inline constexpr const char* SFehlerParamcount = QT_TRANSLATE_NOOP("MyLIB_LocConst", "Fehler Paramcount");
// %1: the working folder.
inline constexpr const char* SFehlerAppPath = QT_TRANSLATE_NOOP("MyLIB_LocConst", "Fehler : AppPath=%1");
inline constexpr const char* SStartpfadDesktop =
    QT_TRANSLATE_NOOP("MyLIB_LocConst", "Startpfad (Desktop) nicht erlaubt");
inline constexpr const char* SFehlerConfigpath = QT_TRANSLATE_NOOP("MyLIB_LocConst", "Fehler Configpath");
inline constexpr const char* SFehlerIniFile = QT_TRANSLATE_NOOP("MyLIB_LocConst", "Fehler in IniFile");
inline constexpr const char* SFehlerPathInit = QT_TRANSLATE_NOOP("MyLIB_LocConst", "Fehler PathInit");
// Shown by InitPath just before it raises EEndApplication.
inline constexpr const char* SFehlerVerzeichnis =
    QT_TRANSLATE_NOOP("MyLIB_LocConst", "Fehler Verzeichnis kann nicht erstellt werden");
// %1: the file's name.
inline constexpr const char* SFehlerSchliessen =
    QT_TRANSLATE_NOOP("MyLIB_LocConst", "Fehler beim Schliessen von %1");
inline constexpr const char* SFehlerOeffnen =
    QT_TRANSLATE_NOOP("MyLIB_LocConst", "Fehler beim Öffnen von %1");
inline constexpr const char* SFehlerLoeschen =
    QT_TRANSLATE_NOOP("MyLIB_LocConst", "Fehler beim Löschen von %1");
// Leads and close of a refused symbolic link (%1: the file's name).
inline constexpr const char* SSkriptNichtAusgefuehrt =
    QT_TRANSLATE_NOOP("MyLIB_LocConst", "Das Update-Skript \"%1\" wird nicht ausgeführt");
inline constexpr const char* SEinstellungenNurGelesen =
    QT_TRANSLATE_NOOP("MyLIB_LocConst", "Die Einstellungsdatei \"%1\" wird gelesen, aber nicht gespeichert");
inline constexpr const char* SArchivNichtBenutzt = QT_TRANSLATE_NOOP(
    "MyLIB_LocConst", "Das Update-Skript wird nicht ausgeführt: sein Archivordner \"%1\" wird nicht benutzt");
inline constexpr const char* SVerweisEntfernen = QT_TRANSLATE_NOOP("MyLIB_LocConst", "entfernen Sie ihn");
// Export profiles (%1: the profile's name).
inline constexpr const char* SProfilOhneNamen =
    QT_TRANSLATE_NOOP("MyLIB_LocConst", "Ein Profil braucht einen Namen");
// %2: the first character refused. CheckedProfileName fills both markers in one arg call, because
// the refused name may itself hold a "%": with a name such as "A%2", a second arg call would
// replace that "%2" too.
inline constexpr const char* SProfilnameZeichen = QT_TRANSLATE_NOOP(
    "MyLIB_LocConst",
    "Der Profilname \"%1\" enthält \"%2\": erlaubt sind Buchstaben, Ziffern, Leerzeichen, \"-\" und \"_\"");
// %2: the longest length allowed, from kMaxNameLength.
inline constexpr const char* SProfilnameLang =
    QT_TRANSLATE_NOOP("MyLIB_LocConst", "Der Profilname \"%1\" ist länger als %2 Zeichen");
inline constexpr const char* SProfilFehlt =
    QT_TRANSLATE_NOOP("MyLIB_LocConst", "Das Profil \"%1\" gibt es nicht");
// %2: the saved names, joined with ", ". ExistingProfile uses this text when at least one profile
// is saved, SProfilFehlt when there is none.
inline constexpr const char* SProfilFehltGespeichert =
    QT_TRANSLATE_NOOP("MyLIB_LocConst", "Das Profil \"%1\" gibt es nicht (gespeichert sind: %2)");
inline constexpr const char* SProfilGibtEsSchon =
    QT_TRANSLATE_NOOP("MyLIB_LocConst", "Das Profil \"%1\" gibt es schon");
// %2: the text of the exception that stopped the save.
inline constexpr const char* SProfilNichtGespeichert =
    QT_TRANSLATE_NOOP("MyLIB_LocConst", "Das Profil \"%1\" kann nicht gespeichert werden: %2");

} // namespace qrt
