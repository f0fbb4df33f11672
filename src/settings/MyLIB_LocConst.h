#pragma once
// The start-up and settings messages, in one place.
#include <QString>

namespace qrt {

inline const QString SFehlerProgrammname = QStringLiteral("Fehler in Programmname");
inline const QString SFehlerApphandle = QStringLiteral("Fehler Apphandle");
inline const QString SLaeuftBereits = QStringLiteral(" läuft bereits auf diesem Rechner");
inline const QString SFehlerParamcount = QStringLiteral("Fehler Paramcount");
inline const QString SFehlerAppPath = QStringLiteral("Fehler : AppPath=");
inline const QString SStartpfadDesktop = QStringLiteral("Startpfad (Desktop) nicht erlaubt");
inline const QString SFehlerConfigpath = QStringLiteral("Fehler Configpath");
inline const QString SFehlerIniFile = QStringLiteral("Fehler in IniFile");
inline const QString SFehlerPathInit = QStringLiteral("Fehler PathInit");
inline const QString SFehlerVerzeichnis = QStringLiteral("Fehler Verzeichnis kann nicht erstellt werden");
inline const QString SFehlerSchliessen = QStringLiteral("Fehler beim Schliessen von ");
inline const QString SFehlerOeffnen = QStringLiteral("Fehler beim Öffnen von ");
inline const QString SFehlerLoeschen = QStringLiteral("Fehler beim Löschen von ");
// Leads and close of a refused symbolic link (%1: the file's name).
inline const QString SSkriptNichtAusgefuehrt =
    QStringLiteral("Das Update-Skript \"%1\" wird nicht ausgeführt");
inline const QString SEinstellungenNurGelesen =
    QStringLiteral("Die Einstellungsdatei \"%1\" wird gelesen, aber nicht gespeichert");
inline const QString SArchivNichtBenutzt =
    QStringLiteral("Das Update-Skript wird nicht ausgeführt: sein Archivordner \"%1\" wird nicht benutzt");
inline const QString SVerweisEntfernen = QStringLiteral("entfernen Sie ihn");
// Export profiles (%1: the profile's name).
inline const QString SProfilOhneNamen = QStringLiteral("Ein Profil braucht einen Namen");
inline const QString SProfilnameZeichen = QStringLiteral(
    "Der Profilname \"%1\" enthält \"%2\": erlaubt sind Buchstaben, Ziffern, Leerzeichen, \"-\" und \"_\"");
inline const QString SProfilnameLang = QStringLiteral("Der Profilname \"%1\" ist länger als %2 Zeichen");
inline const QString SProfilFehlt = QStringLiteral("Das Profil \"%1\" gibt es nicht");
inline const QString SProfilFehltGespeichert =
    QStringLiteral("Das Profil \"%1\" gibt es nicht (gespeichert sind: %2)");
inline const QString SProfilGibtEsSchon = QStringLiteral("Das Profil \"%1\" gibt es schon");
inline const QString SProfilNichtGespeichert =
    QStringLiteral("Das Profil \"%1\" kann nicht gespeichert werden: %2");

} // namespace qrt
