<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="de">
<context>
    <name>PasswordCommand</name>
    <message>
        <source>Die Eingabe ist länger als 64 KB; ein Passwort ist kürzer. Nichts gespeichert.</source>
        <translation>The input is longer than 64 KB; a password is shorter. Nothing stored.</translation>
    </message>
    <message>
        <source>Die Eingabe lässt sich nicht lesen (%1); nichts gespeichert.</source>
        <translation>The input cannot be read (%1); nothing stored.</translation>
    </message>
    <message>
        <source>Passwort für %1: </source>
        <translation>Password for %1: </translation>
    </message>
    <message>
        <source>Passwort wiederholen: </source>
        <translation>Repeat the password: </translation>
    </message>
    <message>
        <source>Aufruf: qrtexport-password [--user NAME] &lt;Datenbank&gt;
        qrtexport-password [--user NAME] --clear &lt;Datenbank&gt;
        qrtexport-password [--user NAME] --check &lt;Datenbank&gt;
Speichert das Passwort des Firebird-Benutzers für die Datenbank (den Wert des Schlüssels DB_QRTAK)
im Schlüsselbund der Desktop-Sitzung (Dienst QRTExport, Schlüssel BENUTZER@Datenbank), entfernt es
(--clear) oder meldet sich damit an der Datenbank an und sagt, ob sie es annimmt (--check; nach
dem Speichern ebenso, wenn ein Server erreichbar ist: das Passwort bleibt gespeichert, auch
wenn er es ablehnt). Auf einen Server wird höchstens 10 s gewartet.
Das Passwort wird an einem Terminal zweimal ohne Echo abgefragt; aus einer Pipe wird eine Zeile
gelesen.
  --user NAME    der Firebird-Benutzer; ohne diese Angabe DB_User aus Config/MORVANEK.INI des
                 aktuellen Ordners, wenn es die Datei gibt, sonst SYSDBA
  --check        liest die Einstellungen wie das Programm (Config/MORVANEK.INI des aktuellen
                 Ordners, Firebird_DLL_64, DB_User)
  --lang de|en   die Sprache der Meldungen (sonst bei --check die der Einstellung
                 [PROGRAMM] Sprache, ohne --check Deutsch)
  -h, --help     diese Hilfe
  -V, --version  die Version
Rückgabewert: 0 erledigt (bei --check: Anmeldung angenommen; beim Speichern auch: nicht geprüft,
weil eine Datenbankdatei jedes Passwort annimmt oder der Server nicht erreichbar ist),
1 Fehler oder Anmeldung abgelehnt, 2 falscher Aufruf, 130 abgebrochen (SIGINT, SIGTERM, SIGHUP).
</source>
        <translation>Usage: qrtexport-password [--user NAME] &lt;database&gt;
       qrtexport-password [--user NAME] --clear &lt;database&gt;
       qrtexport-password [--user NAME] --check &lt;database&gt;
Stores the Firebird user&apos;s password for the database (the value of the key DB_QRTAK) in the desktop
session&apos;s keyring (service QRTExport, key USER@database), removes it (--clear), or logs in to the
database with it and says whether the database accepts it (--check; likewise after storing when a
server can be reached: the password stays stored even if the server refuses it). A server is waited
for at most 10 s.
On a terminal the password is asked for twice without echo; from a pipe one line is read.
  --user NAME    the Firebird user; without it DB_User of Config/MORVANEK.INI in the current folder
                 when that file exists, else SYSDBA
  --check        reads the settings as the program does (Config/MORVANEK.INI of the current folder,
                 Firebird_DLL_64, DB_User)
  --lang de|en   the language of the messages (else with --check that of the setting
                 [PROGRAMM] Sprache, without --check German)
  -h, --help     this help
  -V, --version  the version
Exit code: 0 done (with --check: login accepted; when storing also: not checked, because a database
file takes any password or the server cannot be reached), 1 failure or login refused, 2 wrong usage,
130 stopped (SIGINT, SIGTERM, SIGHUP).
</translation>
    </message>
    <message>
        <source>Hier gibt es keine Einstellungsdatei Config/MORVANEK.INI (Arbeitsordner %1). Rufen Sie --check im Arbeitsordner des Programms auf.</source>
        <translation>There is no settings file Config/MORVANEK.INI here (working folder %1). Call --check in the program&apos;s working folder.</translation>
    </message>
    <message>
        <source>Die Datenbankdatei „%1“ lässt sich öffnen. Das Passwort ist nicht geprüft: die eingebettete Firebird-Engine nimmt jedes an.</source>
        <translation>The database file “%1” opens. The password is not checked: the embedded Firebird engine takes any.</translation>
    </message>
    <message>
        <source>Die Datenbank „%1“ nimmt die Anmeldung als %2 %3 an.</source>
        <translation>The database “%1” accepts the login as %2 %3.</translation>
    </message>
    <message>
        <source>mit dem gespeicherten Passwort</source>
        <translation>with the stored password</translation>
    </message>
    <message>
        <source>ohne Passwort</source>
        <translation>without a password</translation>
    </message>
    <message>
        <source>Nicht geprüft: „%1“ ist eine Datenbankdatei der eingebetteten Firebird-Engine, und die nimmt jedes Passwort an.</source>
        <translation>Not checked: “%1” is a database file of the embedded Firebird engine, which takes any password.</translation>
    </message>
    <message>
        <source>Das Passwort stimmt: die Anmeldung gelingt.</source>
        <translation>The password is right: the login succeeds.</translation>
    </message>
    <message>
        <source>Das Passwort bleibt trotzdem gespeichert.</source>
        <translation>The password stays stored all the same.</translation>
    </message>
    <message>
        <source>Das Passwort ist gespeichert, aber nicht geprüft.</source>
        <translation>The password is stored, but not checked.</translation>
    </message>
    <message>
        <source>Die beiden Eingaben stimmen nicht überein; nichts gespeichert.</source>
        <translation>The two entries differ; nothing stored.</translation>
    </message>
    <message>
        <source>Kein Passwort eingegeben; nichts gespeichert.</source>
        <translation>No password entered; nothing stored.</translation>
    </message>
    <message>
        <source>Passwort für %1 gespeichert.</source>
        <translation>Password for %1 stored.</translation>
    </message>
    <message>
        <source>Für %1 ist kein Passwort gespeichert; nichts entfernt.</source>
        <translation>No password is stored for %1; nothing removed.</translation>
    </message>
    <message>
        <source>Passwort für %1 entfernt.</source>
        <translation>Password for %1 removed.</translation>
    </message>
</context>
</TS>
