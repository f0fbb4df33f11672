<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="de">
<context>
    <name>OptionTable</name>
    <message>
        <source>Unbekannte Option -%1 (in %2)</source>
        <translation>Unknown option -%1 (in %2)</translation>
    </message>
    <message>
        <source>Option %1 braucht einen Wert</source>
        <translation>Option %1 needs a value</translation>
    </message>
    <message>
        <source>Unbekannte Option %1</source>
        <translation>Unknown option %1</translation>
    </message>
    <message>
        <source>Aufruf: </source>
        <translation>Usage: </translation>
    </message>
</context>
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
        <source>Hier gibt es keine Einstellungsdatei Config/MORVANEK.INI (Arbeitsordner %1). Rufen Sie --check im Arbeitsordner des Programms auf.</source>
        <translation>There is no settings file Config/MORVANEK.INI here (working folder %1). Call --check in the program's working folder.</translation>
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
<context>
    <name>PasswordCommandLine</name>
    <message>
        <source>--clear und --check schließen einander aus</source>
        <translation>--clear and --check exclude each other</translation>
    </message>
    <message>
        <source>speichert das Datenbank-Passwort von QRTExport im Schlüsselbund, entfernt oder prüft es</source>
        <translation>stores QRTExport's database password in the keyring, removes or checks it</translation>
    </message>
    <message>
        <source>[--user NAME] &lt;Datenbank&gt;</source>
        <translation>[--user NAME] &lt;database&gt;</translation>
    </message>
    <message>
        <source>[--user NAME] --clear &lt;Datenbank&gt;</source>
        <translation>[--user NAME] --clear &lt;database&gt;</translation>
    </message>
    <message>
        <source>[--user NAME] --check &lt;Datenbank&gt;</source>
        <translation>[--user NAME] --check &lt;database&gt;</translation>
    </message>
    <message>
        <source>Speichert das Passwort des Firebird-Benutzers für die Datenbank (den Wert des Schlüssels DB_QRTAK)
im Schlüsselbund der Desktop-Sitzung (Dienst QRTExport, Schlüssel BENUTZER@Datenbank), entfernt es
(--clear) oder meldet sich damit an der Datenbank an und sagt, ob sie es annimmt (--check; nach
dem Speichern ebenso, wenn ein Server erreichbar ist: das Passwort bleibt gespeichert, auch
wenn er es ablehnt). Auf einen Server wird höchstens 10 s gewartet.
Das Passwort wird an einem Terminal zweimal ohne Echo abgefragt; aus einer Pipe wird eine Zeile
gelesen.</source>
        <translation>Stores the Firebird user's password for the database (the value of the key DB_QRTAK)
in the desktop session's keyring (service QRTExport, key USER@database), removes it
(--clear) or logs in to the database with it and says whether it accepts it (--check; after
storing as well, when a server can be reached: the password stays stored, even
if the server refuses it). A server is waited for at most 10 s.
At a terminal the password is asked for twice without echo; from a pipe one line
is read.</translation>
    </message>
    <message>
        <source>&lt;Datenbank&gt;</source>
        <translation>&lt;database&gt;</translation>
    </message>
    <message>
        <source>der Name der Datenbank, wie ihn der Schlüssel DB_QRTAK nennt (Leer- und Steuerzeichen an den Enden zählen nicht)</source>
        <translation>the name of the database as the key DB_QRTAK gives it (blanks and control characters at the ends do not count)</translation>
    </message>
    <message>
        <source>der Firebird-Benutzer; ohne diese Angabe DB_User aus Config/MORVANEK.INI des
aktuellen Ordners, wenn es die Datei gibt, sonst SYSDBA</source>
        <translation>the Firebird user; without it DB_User from Config/MORVANEK.INI of the
current folder if the file exists, else SYSDBA</translation>
    </message>
    <message>
        <source>entfernt das gespeicherte Passwort, statt eines zu speichern</source>
        <translation>removes the stored password instead of storing one</translation>
    </message>
    <message>
        <source>liest die Einstellungen wie das Programm (Config/MORVANEK.INI des aktuellen
Ordners, Firebird_DLL_64, DB_User)</source>
        <translation>reads the settings as the program does (Config/MORVANEK.INI of the current
folder, Firebird_DLL_64, DB_User)</translation>
    </message>
    <message>
        <source>die Sprache der Meldungen (sonst bei --check die der Einstellung
[PROGRAMM] Sprache, ohne --check Deutsch)</source>
        <translation>the language of the messages (else with --check that of the setting
[PROGRAMM] Sprache, without --check German)</translation>
    </message>
    <message>
        <source>diese Hilfe</source>
        <translation>this help</translation>
    </message>
    <message>
        <source>die Version</source>
        <translation>the version</translation>
    </message>
    <message>
        <source>Rückgabewert:</source>
        <translation>Exit status:</translation>
    </message>
    <message>
        <source>erledigt (bei --check: Anmeldung angenommen; beim Speichern auch: nicht geprüft,
weil eine Datenbankdatei jedes Passwort annimmt oder der Server nicht erreichbar ist)</source>
        <translation>done (with --check: login accepted; when storing also: not checked,
because a database file accepts any password or the server cannot be reached)</translation>
    </message>
    <message>
        <source>Fehler oder Anmeldung abgelehnt</source>
        <translation>failure or login refused</translation>
    </message>
    <message>
        <source>falscher Aufruf</source>
        <translation>wrong usage</translation>
    </message>
    <message>
        <source>abgebrochen (SIGINT, SIGTERM, SIGHUP)</source>
        <translation>stopped (SIGINT, SIGTERM, SIGHUP)</translation>
    </message>
    <message>
        <source>Mit --check meldet sich der Befehl an, wie das Programm es täte: mit dessen Einstellungen und dem gespeicherten Passwort. Die eingebettete Firebird-Engine nimmt jedes Passwort an; bei einer Datenbankdatei prüft er nur, ob sie sich öffnen lässt. Das Passwort wird nie ausgegeben.</source>
        <translation>With --check the command logs in as the program would: with its settings and the stored password. The embedded Firebird engine accepts any password; for a database file it only checks that the file opens. The password is never printed.</translation>
    </message>
    <message>
        <source>die Einstellungen des aktuellen Ordners: DB_User, Firebird_DLL_64 und die anderen Schlüssel der Verbindung</source>
        <translation>the settings of the current folder: DB_User, Firebird_DLL_64 and the other keys of the connection</translation>
    </message>
    <message>
        <source>fragt das Passwort des Benutzers QRT zweimal ab, speichert es und prüft es am Server</source>
        <translation>asks twice for the password of the user QRT, stores it and checks it at the server</translation>
    </message>
    <message>
        <source>speichert das Passwort aus einer Variablen eines Skripts</source>
        <translation>stores the password from a variable of a script</translation>
    </message>
    <message>
        <source>sagt, ob die Datenbank das gespeicherte Passwort annimmt</source>
        <translation>says whether the database accepts the stored password</translation>
    </message>
    <message>
        <source>--user braucht einen Namen</source>
        <translation>--user needs a name</translation>
    </message>
    <message>
        <source>--help und --version stehen allein</source>
        <translation>--help and --version stand alone</translation>
    </message>
    <message>
        <source>Nennen Sie genau eine Datenbank</source>
        <translation>Name exactly one database</translation>
    </message>
</context>
</TS>