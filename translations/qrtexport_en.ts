<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="de">
<context>
    <name>CredentialStore</name>
    <message>
        <source>kein Schlüsselbund erreichbar (diese Sitzung hat keinen D-Bus, der antwortet: weder unter DBUS_SESSION_BUS_ADDRESS noch, wenn das nicht gesetzt ist, unter $XDG_RUNTIME_DIR/bus)</source>
        <translation>no keyring reachable (this session has no D-Bus that answers: neither at DBUS_SESSION_BUS_ADDRESS nor, when that is not set, at $XDG_RUNTIME_DIR/bus)</translation>
    </message>
    <message>
        <source>kein Schlüsselbund erreichbar</source>
        <translation>no keyring reachable</translation>
    </message>
    <message>
        <source>das Entsperren des Schlüsselbunds wurde abgebrochen</source>
        <translation>unlocking the keyring was cancelled</translation>
    </message>
    <message>
        <source>der Schlüsselbund verweigert den Zugriff</source>
        <translation>the keyring denies access</translation>
    </message>
    <message>
        <source>der Schlüsselbund meldet einen Fehler</source>
        <translation>the keyring reports an error</translation>
    </message>
    <message>
        <source>Das Passwort für %1 konnte nicht gespeichert werden: %2</source>
        <translation>The password for %1 could not be stored: %2</translation>
    </message>
    <message>
        <source>Das Passwort für %1 konnte nicht gelöscht werden: %2</source>
        <translation>The password for %1 could not be deleted: %2</translation>
    </message>
</context>
<context>
    <name>EngineLockFolder</name>
    <message>
        <source>nehmen Sie das Konto in die Gruppe firebird auf (als root: usermod -aG firebird %1, danach neu anmelden)</source>
        <translation>add the account to the group firebird (as root: usermod -aG firebird %1, then log in again)</translation>
    </message>
    <message>
        <source>Der Sperrordner %1 der Firebird-Engine ist dem Konto %2 verschlossen, und der eigene Sperrordner „%3“ ist nicht zu gebrauchen: %4. Entfernen Sie ihn (er wird dann neu angelegt), setzen Sie FIREBIRD_LOCK auf einen Ordner dieses Kontos, oder %5.</source>
        <translation>The Firebird engine's lock folder %1 is closed to the account %2, and the account's own lock folder “%3” cannot be used: %4. Remove it (it is then created again), set FIREBIRD_LOCK to a folder of this account, or %5.</translation>
    </message>
    <message>
        <source>er enthält den Ordner „%1“ eines anderen Kontos</source>
        <translation>it holds the folder “%1” of another account</translation>
    </message>
    <message>
        <source>„%1“ eines anderen Kontos darin lässt sich nicht entfernen (%2)</source>
        <translation>“%1” of another account in it cannot be removed (%2)</translation>
    </message>
    <message>
        <source>er kann nicht angelegt werden (%1)</source>
        <translation>it cannot be created (%1)</translation>
    </message>
    <message>
        <source>er ist ein symbolischer Link</source>
        <translation>it is a symbolic link</translation>
    </message>
    <message>
        <source>er ist kein Ordner</source>
        <translation>it is not a folder</translation>
    </message>
    <message>
        <source>er gehört einem anderen Konto</source>
        <translation>it belongs to another account</translation>
    </message>
    <message>
        <source>Der Sperrordner %1 der Firebird-Engine ist dem Konto %2 verschlossen, und ein eigener Sperrordner wäre nicht sicher: firebird.conf setzt ServerMode = %3, und so könnten zwei Programme mit verschiedenen Sperrordnern dieselbe Datenbankdatei zugleich beschreiben. Setzen Sie ServerMode = Super, legen Sie die Datenbank auf einen Firebird-Server (DB_QRTAK=Rechner:Pfad), oder %4.</source>
        <translation>The Firebird engine's lock folder %1 is closed to the account %2, and a lock folder of its own would not be safe: firebird.conf sets ServerMode = %3, so two programs with different lock folders could write the same database file at once. Set ServerMode = Super, put the database on a Firebird server (DB_QRTAK=host:path), or %4.</translation>
    </message>
</context>
<context>
    <name>FDConnection</name>
    <message>
        <source>Die Verbindung zur Datenbank ist abgerissen.</source>
        <translation>The connection to the database was lost.</translation>
    </message>
    <message>
        <source>Die Verbindung zur Datenbank wurde während einer Momentaufnahme (einer Sicht auf die Datenbank zu einem Zeitpunkt, aus der mehrere Abfragen lesen) geschlossen. Die Momentaufnahme kann nicht fortgesetzt werden: beenden Sie den Vorgang und beginnen Sie ihn neu.</source>
        <translation>The connection to the database was closed during a snapshot (a view of the database at one point in time that several queries read from). The snapshot cannot be continued: end the operation and start it again.</translation>
    </message>
    <message>
        <source>Die Verbindung zur Datenbank ist während einer Momentaufnahme (einer Sicht auf die Datenbank zu einem Zeitpunkt, aus der mehrere Abfragen lesen) abgerissen. Eine neue Verbindung kann sie nicht fortsetzen: beenden Sie den Vorgang und beginnen Sie ihn neu.</source>
        <translation>The connection to the database was lost during a snapshot (a view of the database at one point in time that several queries read from). A new connection cannot continue it: end the operation and start it again.</translation>
    </message>
</context>
<context>
    <name>FDQueryColumns</name>
    <message>
        <source>Der Wert "%1" der Spalte %2 ist keine Zahl.</source>
        <translation>The value "%1" of column %2 is not a number.</translation>
    </message>
</context>
<context>
    <name>FDQueryRows</name>
    <message>
        <source>Die Verbindung zur Datenbank ist beim Lesen der Abfrage abgerissen.</source>
        <translation>The connection to the database was lost while the query was being read.</translation>
    </message>
</context>
<context>
    <name>FileUtils</name>
    <message>
        <source>sie ist keine gewöhnliche Datei</source>
        <translation>it is not a regular file</translation>
    </message>
    <message>
        <source>Die Datei %1 kann nicht geschrieben werden</source>
        <translation>Cannot write the file %1</translation>
    </message>
    <message>
        <source>entfernen Sie ihn</source>
        <translation>remove it</translation>
    </message>
    <message>
        <source>Der Ordner "%1" kann nicht angelegt werden. %2</source>
        <translation>Cannot create the folder "%1". %2</translation>
    </message>
    <message>
        <source>Die Datei %1 kann nicht gelesen werden</source>
        <translation>Cannot read the file %1</translation>
    </message>
    <message>
        <source>ein Ordner dieses Namens existiert</source>
        <translation>a folder of this name exists</translation>
    </message>
    <message>
        <source>die Datei ist schreibgeschützt</source>
        <translation>the file is read-only</translation>
    </message>
</context>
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
    <name>OutputTarget</name>
    <message>
        <source>Die Datei "%1" kann nicht angelegt werden. %2</source>
        <translation>Cannot create the file "%1". %2</translation>
    </message>
    <message>
        <source>entfernen Sie ihn oder nennen Sie einen anderen Namen</source>
        <translation>remove it or give another name</translation>
    </message>
    <message>
        <source>"%1" ist ein symbolischer Verweis, den ein anderes Konto (%2) angelegt hat. Solchen Verweisen folgt das Programm nicht; %3.</source>
        <translation>"%1" is a symbolic link that another account (%2) made. The program does not follow such links; %3.</translation>
    </message>
    <message>
        <source>Ein Ordner trägt diesen Namen.</source>
        <translation>A folder has this name.</translation>
    </message>
    <message>
        <source>Unter diesem Namen liegt ein Socket.</source>
        <translation>This name is a socket.</translation>
    </message>
    <message>
        <source>Unter diesem Namen liegt ein blockorientiertes Gerät.</source>
        <translation>This name is a block device.</translation>
    </message>
    <message>
        <source>Unter diesem Namen liegt keine gewöhnliche Datei.</source>
        <translation>This name is not a regular file.</translation>
    </message>
    <message>
        <source>Die Standardausgabe kann nicht geschrieben werden.</source>
        <translation>Cannot write to standard output.</translation>
    </message>
    <message>
        <source>Standardeingabe</source>
        <translation>standard input</translation>
    </message>
    <message>
        <source>Standardausgabe</source>
        <translation>standard output</translation>
    </message>
    <message>
        <source>Standardfehlerausgabe</source>
        <translation>standard error</translation>
    </message>
    <message>
        <source>Auf die %1 kann nicht geschrieben werden: die %1 ist geschlossen (das Programm wurde ohne sie gestartet).</source>
        <translation>Cannot write to %1: %1 is closed (the program was started without it).</translation>
    </message>
    <message>
        <source>Die Standardausgabe führt in die Datenbank %1; sie wird nicht überschrieben.</source>
        <translation>Standard output leads into the database %1; it is not overwritten.</translation>
    </message>
    <message>
        <source>Die Standardausgabe führt in die Datei %1, aus der das Programm %2 liest; sie wird nicht überschrieben.</source>
        <translation>Standard output leads into the file %1, from which the program reads %2; it is not overwritten.</translation>
    </message>
    <message>
        <source>Es ist kein Dateiname angegeben.</source>
        <translation>No file name is given.</translation>
    </message>
    <message>
        <source>Die Datei "%1" wird nicht benutzt</source>
        <translation>The file "%1" is not used</translation>
    </message>
    <message>
        <source>Unter diesem Namen liegt die geöffnete Datenbank %1; sie wird nicht überschrieben.</source>
        <translation>This name is the open database %1; it is not overwritten.</translation>
    </message>
    <message>
        <source>Aus dieser Datei liest das Programm %1; sie wird nicht überschrieben.</source>
        <translation>The program reads %1 from this file; it is not overwritten.</translation>
    </message>
    <message>
        <source>Ausgegeben wird in eine Datei, ein zeichenorientiertes Gerät oder eine FIFO.</source>
        <translation>Output goes to a file, a character device or a FIFO.</translation>
    </message>
    <message>
        <source>Die Datei ist schreibgeschützt.</source>
        <translation>The file is read-only.</translation>
    </message>
    <message>
        <source>Aus dem Namen "%1" lassen sich keine Dateinamen ableiten: er nennt %2, keine Datei in einem Ordner.</source>
        <translation>No file names can be derived from the name "%1": it names %2, not a file in a folder.</translation>
    </message>
    <message>
        <source>die Standardausgabe</source>
        <translation>standard output</translation>
    </message>
    <message>
        <source>eine FIFO</source>
        <translation>a FIFO</translation>
    </message>
    <message>
        <source>ein Gerät</source>
        <translation>a device</translation>
    </message>
    <message>
        <source>Der Ordner "%1" wird nicht benutzt</source>
        <translation>The folder "%1" is not used</translation>
    </message>
    <message>
        <source>Unter diesem Namen liegt inzwischen etwas anderes.</source>
        <translation>Something else has taken this name meanwhile.</translation>
    </message>
    <message>
        <source>Abgebrochen, während die Ausgabe keine Daten annahm.</source>
        <translation>Cancelled while the output took no data.</translation>
    </message>
    <message>
        <source>Die Datei "%1" kann nicht geschrieben werden. %2</source>
        <translation>Cannot write the file "%1". %2</translation>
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
<context>
    <name>PasswordFile</name>
    <message>
        <source>Die Passwortdatei %1 ist nicht lesbar (%2).</source>
        <translation>The password file %1 cannot be read (%2).</translation>
    </message>
    <message>
        <source>Die Passwortdatei %1 ist keine gewöhnliche Datei.</source>
        <translation>The password file %1 is not a regular file.</translation>
    </message>
    <message>
        <source>Die Passwortdatei %1 darf nur für ihren Eigentümer lesbar sein (Rechte %2). Setzen Sie: chmod 600 %1</source>
        <translation>The password file %1 must be readable by its owner only (mode %2). Run: chmod 600 %1</translation>
    </message>
    <message>
        <source>Die Passwortdatei %1 hat eine erste Zeile von mehr als 64 KB; ihre erste Zeile ist das Passwort.</source>
        <translation>The password file %1 has a first line of more than 64 KB; its first line is the password.</translation>
    </message>
    <message>
        <source>Die Passwortdatei %1 ist leer: ihre erste Zeile ist das Passwort.</source>
        <translation>The password file %1 is empty: its first line is the password.</translation>
    </message>
</context>
</TS>