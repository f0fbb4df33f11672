<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="de">
<context>
    <name>DBGridCsvUtf8Export</name>
    <message>
        <source>Export nach CSV UTF-8...</source>
        <translation>Exporting to CSV UTF-8...</translation>
    </message>
</context>
<context>
    <name>DBGridXlsxExport</name>
    <message>
        <source>Die Arbeitsmappe "%1" kann nicht angelegt werden.</source>
        <translation>The workbook "%1" cannot be created.</translation>
    </message>
    <message>
        <source>Beim Packen der Arbeitsmappe gingen Zeilen verloren: ist der Datenträger voll?</source>
        <translation>Rows were lost while the workbook was packed: is the disk full?</translation>
    </message>
    <message>
        <source>Das Blatt "%1" kann nicht angelegt werden.</source>
        <translation>The sheet "%1" cannot be created.</translation>
    </message>
    <message>
        <source>Die Arbeitsmappe kann nicht geschrieben werden: %1</source>
        <translation>The workbook cannot be written: %1</translation>
    </message>
    <message>
        <source>Export nach Excel...</source>
        <translation>Exporting to Excel...</translation>
    </message>
    <message>
        <source>Arbeitsmappe wird gepackt...</source>
        <translation>Packing the workbook...</translation>
    </message>
</context>
<context>
    <name>Database</name>
    <message>
        <source>Geben Sie dem Konto %1 Lese- und Schreibrecht auf die Datei (ihr Eigentümer oder root: chown %1 DATEI oder chmod a+rw DATEI), oder legen Sie die Datenbank auf einen Firebird-Server (DB_QRTAK=Rechner:Pfad).</source>
        <translation>Give the account %1 read and write access to the file (its owner or root: chown %1 FILE or chmod a+rw FILE), or put the database on a Firebird server (DB_QRTAK=host:path).</translation>
    </message>
    <message>
        <source>Die Datenbank %1 kann nicht geöffnet werden: das Konto %2 darf die Datenbankdatei nicht beschreiben, und die eingebettete Firebird-Engine öffnet sie nur zum Lesen und Schreiben. %3</source>
        <translation>The database %1 cannot be opened: the account %2 may not write to the database file, and the embedded Firebird engine opens it for reading and writing only. %3</translation>
    </message>
    <message>
        <source>Die Datenbank %1 kann nicht geöffnet werden: das Konto %2 darf die Datenbankdatei nicht lesen. %3</source>
        <translation>The database %1 cannot be opened: the account %2 may not read the database file. %3</translation>
    </message>
    <message>
        <source>Die Datenbank %1 kann nicht geöffnet werden: der Sperrordner %2 der eingebetteten Firebird-Engine ist dem Konto %3 verschlossen. Setzen Sie FIREBIRD_LOCK auf einen Ordner dieses Kontos, oder lassen Sie FIREBIRD_LOCK weg: dann nimmt das Programm selbst einen, wenn /tmp/firebird verschlossen ist.</source>
        <translation>The database %1 cannot be opened: the lock folder %2 of the embedded Firebird engine is closed to the account %3. Set FIREBIRD_LOCK to a folder of this account, or leave FIREBIRD_LOCK out: the program then picks one itself when /tmp/firebird is closed.</translation>
    </message>
    <message>
        <source>%1 und %2</source>
        <translation>%1 and %2</translation>
    </message>
    <message>
        <source>Die Datenbank „%1“ ist keine Datenbank von QRT Daten Export: ihr fehlt die Tabelle %2; nennen Sie die Datenbank der Messdaten mit DB_QRTAK im Abschnitt [PATH] von %3.</source>
        <translation>The database “%1” is no database of QRT Daten Export: it lacks the table %2; name the database of the measurement records with DB_QRTAK in the section [PATH] of %3.</translation>
    </message>
    <message>
        <source>Die Datenbank „%1“ ist keine Datenbank von QRT Daten Export: ihr fehlen die Tabellen %2; nennen Sie die Datenbank der Messdaten mit DB_QRTAK im Abschnitt [PATH] von %3.</source>
        <translation>The database “%1” is no database of QRT Daten Export: it lacks the tables %2; name the database of the measurement records with DB_QRTAK in the section [PATH] of %3.</translation>
    </message>
    <message>
        <source>Der Datenbankserver der Datenbank „%1“ hat nicht innerhalb von %2 s geantwortet. Prüfen Sie Rechner und Port in DB_QRTAK und ob dort ein Firebird-Server läuft.
%3</source>
        <translation>The database server of the database “%1” did not answer within %2 s. Check host and port in DB_QRTAK and whether a Firebird server runs there.
%3</translation>
    </message>
    <message>
        <source>Die Datenbank %1 hat die Anmeldung als %2 abgelehnt: das gespeicherte Passwort (%3) stimmt nicht. Speichern Sie das richtige mit: %4</source>
        <translation>The database %1 refused the login as %2: the stored password (%3) is wrong. Store the right one with: %4</translation>
    </message>
    <message>
        <source>Die Datenbank %1 hat die Anmeldung als %2 abgelehnt: unter %3 ist kein Passwort gespeichert. Speichern Sie es mit: %4</source>
        <translation>The database %1 refused the login as %2: no password is stored under %3. Store it with: %4</translation>
    </message>
    <message>
        <source>Die Datenbank %1 hat die Anmeldung als %2 abgelehnt: das Passwort aus der Datei %3 stimmt nicht. Schreiben Sie das richtige in ihre erste Zeile.</source>
        <translation>The database %1 refused the login as %2: the password from the file %3 is wrong. Write the right one into its first line.</translation>
    </message>
    <message>
        <source>Die Datenbank %1 hat die Anmeldung als %2 abgelehnt: das Passwort war nicht zu lesen, %3; angemeldet wurde ohne Passwort. Entsperren Sie den Schlüsselbund, oder speichern Sie das Passwort in der Desktop-Sitzung mit: %4 (ohne Desktop-Sitzung, etwa aus cron, liest qrtexport-batch es mit --password-file DATEI)</source>
        <translation>The database %1 refused the login as %2: the password could not be read, %3; the login was made without a password. Unlock the keyring, or store the password in the desktop session with: %4 (without a desktop session, such as from cron, qrtexport-batch reads it with --password-file FILE)</translation>
    </message>
    <message>
        <source>„%1“</source>
        <translation>“%1”</translation>
    </message>
    <message>
        <source>Der Datenbankserver der Datenbank %1 ist nicht erreichbar. Prüfen Sie Rechner und Port in DB_QRTAK und ob der Firebird-Server läuft.</source>
        <translation>The database server of the database %1 cannot be reached. Check host and port in DB_QRTAK and whether the Firebird server runs.</translation>
    </message>
    <message>
        <source>Die Datenbank %1 gibt es nicht. Legen Sie die Datenbankdatei dort ab, oder nennen Sie ihren Pfad (oder Rechner:Pfad auf einem Firebird-Server) mit DB_QRTAK im Abschnitt [PATH] von %2 (siehe README, Abschnitt „Install“).</source>
        <translation>The database %1 does not exist. Put the database file there, or name its path (or host:path on a Firebird server) with DB_QRTAK in the section [PATH] of %2 (see README, section “Install”).</translation>
    </message>
    <message>
        <source>Die Datenbank %1 kann nicht geöffnet werden: ein anderes Programm hat die Datenbankdatei geöffnet, und eine Datei kann nur ein Programm zugleich öffnen. Ist sie im Fenster von QRT Daten Export geöffnet, schließen Sie es, oder legen Sie die Datenbank auf einen Firebird-Server (DB_QRTAK=Rechner:Pfad), den alle Programme gemeinsam nutzen.</source>
        <translation>The database %1 cannot be opened: another program has the database file open, and only one program at a time can open a file. If it is open in the window of QRT Daten Export, close that, or put the database on a Firebird server (DB_QRTAK=host:path) that all programs share.</translation>
    </message>
    <message>
        <source>Die Datenbank %1 ist keine Firebird-Datenbank: die Datei ist leer, zu kurz oder von einem anderen Programm; nennen Sie die Datenbank der Messdaten mit DB_QRTAK im Abschnitt [PATH] von %2.</source>
        <translation>The database %1 is no Firebird database: the file is empty, too short or another program's; name the database of the measurement records with DB_QRTAK in the section [PATH] of %2.</translation>
    </message>
    <message>
        <source>Die Datenbank %1 hat das Dateiformat einer anderen Firebird-Version, das diese Firebird-Engine nicht öffnet: eine Datenbank einer neueren Version öffnen Sie über einen Firebird-Server dieser Version (DB_QRTAK=Rechner:Pfad), eine ältere bringen Sie mit gbak ins Format dieser Version (sichern mit der alten, zurücksichern mit dieser).</source>
        <translation>The database %1 has the file format of another Firebird version, which this Firebird engine does not open: open a database of a newer version through a Firebird server of that version (DB_QRTAK=host:path); bring an older one into this version's format with gbak (back up with the old version, restore with this one).</translation>
    </message>
    <message>
        <source>Die Firebird-Client-Bibliothek „%1“ (Firebird_DLL_64) kann nicht geladen werden; die Datenbank %2 wurde nicht geöffnet.</source>
        <translation>The Firebird client library “%1” (Firebird_DLL_64) cannot be loaded; the database %2 was not opened.</translation>
    </message>
    <message>
        <source>Die Datenbank %1 kann nicht geöffnet werden.</source>
        <translation>The database %1 cannot be opened.</translation>
    </message>
</context>
<context>
    <name>DesktopStart</name>
    <message>
        <source>Fehler: Arbeitsordner %1 kann nicht angelegt oder nicht geöffnet werden</source>
        <translation>Error: the working folder %1 cannot be created or opened</translation>
    </message>
</context>
<context>
    <name>ExportCore</name>
    <message>
        <source>Die Datensätze von Bauteil %1 wurden nicht geschrieben: ihre Anzahl war nicht angekündigt</source>
        <translation>The records of component %1 were not written: their number was not announced</translation>
    </message>
    <message>
        <source>Die Datei %1 wurde nicht geschrieben: %2 Datensätze angekündigt, %3 gelesen</source>
        <translation>The file %1 was not written: %2 records announced, %3 read</translation>
    </message>
</context>
<context>
    <name>ExportFormat</name>
    <message>
        <source>CSV-Datei (*.csv)</source>
        <translation>CSV file (*.csv)</translation>
    </message>
    <message>
        <source>die klassische Datei, Vorgabe</source>
        <translation>the classic file, the default</translation>
    </message>
    <message>
        <source>eigene Datei</source>
        <translation>own file</translation>
    </message>
    <message>
        <source>CSV UTF-8 für Analyse-Werkzeuge (*.csv)</source>
        <translation>CSV UTF-8 for analysis tools (*.csv)</translation>
    </message>
    <message>
        <source>CSV für Analyse-Werkzeuge</source>
        <translation>CSV for analysis tools</translation>
    </message>
    <message>
        <source>Excel-Arbeitsmappe (*.xlsx)</source>
        <translation>Excel workbook (*.xlsx)</translation>
    </message>
    <message>
        <source>Excel-Arbeitsmappe; je Bauteil ein Blatt</source>
        <translation>Excel workbook; a sheet per component</translation>
    </message>
    <message>
        <source>Blatt</source>
        <translation>sheet</translation>
    </message>
    <message>
        <source>Blätter</source>
        <translation>sheets</translation>
    </message>
    <message>
        <source>eigenes Blatt</source>
        <translation>own sheet</translation>
    </message>
    <message>
        <source>MATLAB-Datei (*.mat)</source>
        <translation>MATLAB file (*.mat)</translation>
    </message>
    <message>
        <source>MATLAB, Octave, scipy; je Bauteil eine Variable</source>
        <translation>MATLAB, Octave, scipy; a variable per component</translation>
    </message>
    <message>
        <source>Variable</source>
        <translation>variable</translation>
    </message>
    <message>
        <source>Variablen</source>
        <translation>variables</translation>
    </message>
    <message>
        <source>eigene Variable</source>
        <translation>own variable</translation>
    </message>
    <message>
        <source>%1 und %2</source>
        <translation>%1 and %2</translation>
    </message>
</context>
<context>
    <name>ExportProfile</name>
    <message>
        <source>Das Profil "%1" nennt das Format "%2", das es nicht gibt</source>
        <translation>The profile "%1" names the format "%2", which does not exist</translation>
    </message>
</context>
<context>
    <name>ExportRules</name>
    <message>
        <source>Der Auftragsschlüssel "%1" ist keine ganze Zahl. Der Export wird nicht ausgeführt.</source>
        <translation>The order key "%1" is not a whole number. The export is not carried out.</translation>
    </message>
</context>
<context>
    <name>ExportSelection</name>
    <message>
        <source>„%1“</source>
        <translation>“%1”</translation>
    </message>
    <message>
        <source>Die Spalte %1 ist nicht eindeutig: sie passt zu %2 und %3</source>
        <translation>The column %1 is ambiguous: it matches %2 and %3</translation>
    </message>
    <message>
        <source>Unbekannte Spalte %1. Die Messdaten haben die Spalten: %2</source>
        <translation>Unknown column %1. The measurement records have the columns: %2</translation>
    </message>
    <message>
        <source>%1: %2 ist kein gültiger Zeitpunkt</source>
        <translation>%1: %2 is not a valid point in time</translation>
    </message>
    <message>
        <source>Der Beginn der Auswahl (%1) liegt nicht vor ihrem Ende (%2)</source>
        <translation>The start of the selection (%1) is not before its end (%2)</translation>
    </message>
    <message>
        <source>Die Bauteilnummer in %1 ist zu groß</source>
        <translation>The component number in %1 is too large</translation>
    </message>
    <message>
        <source>Die Spaltenliste %1 enthält einen leeren Namen</source>
        <translation>The column list %1 holds an empty name</translation>
    </message>
    <message>
        <source>In der Spaltenliste %1 folgt einem Namen in Anführungszeichen kein Komma</source>
        <translation>In the column list %1 a name in quotes is not followed by a comma</translation>
    </message>
    <message>
        <source>In der Spaltenliste %1 fehlt ein schließendes Anführungszeichen</source>
        <translation>The column list %1 lacks a closing quote</translation>
    </message>
    <message>
        <source>Die Spalte %1 ist zweimal gewählt</source>
        <translation>The column %1 is chosen twice</translation>
    </message>
    <message>
        <source>%1: %2 ist keine gültige Zeitspanne (Minuten und Sekunden bis 59)</source>
        <translation>%1: %2 is not a valid time span (minutes and seconds up to 59)</translation>
    </message>
    <message>
        <source>%1: %2 nennt eine Zeitzone. Zeitpunkte gelten in der Ortszeit der Datenbank, wie die Messdaten sie speichern; lassen Sie die Zeitzone weg</source>
        <translation>%1: %2 names a time zone. Points in time are in the database's local time, as the measurement records store them; leave the time zone out</translation>
    </message>
    <message>
        <source>%1: %2 ist kein Zeitpunkt. Erwartet wird JJJJ-MM-TT, JJJJ-MM-TT hh:mm[:ss[.mmm]] (auch mit „T“ statt Leerzeichen) oder +hh:mm:ss[.mmm] nach dem ersten Datensatz</source>
        <translation>%1: %2 is not a point in time. Expected is YYYY-MM-DD, YYYY-MM-DD hh:mm[:ss[.mmm]] (also with “T” instead of the blank) or +hh:mm:ss[.mmm] after the first record</translation>
    </message>
    <message>
        <source>Die Liste der Bauteile ist leer</source>
        <translation>The list of components is empty</translation>
    </message>
    <message>
        <source>Die Liste der Bauteile %1 enthält einen leeren Eintrag</source>
        <translation>The list of components %1 holds an empty entry</translation>
    </message>
    <message>
        <source>%1: Bauteilnummern sind nicht negativ</source>
        <translation>%1: component numbers are not negative</translation>
    </message>
    <message>
        <source>%1 ist keine Bauteilnummer und kein Bereich wie „3-5“</source>
        <translation>%1 is neither a component number nor a range such as “3-5”</translation>
    </message>
    <message>
        <source>Der Bereich %1 ist verkehrt herum: gemeint ist wohl „%2-%3“</source>
        <translation>The range %1 is the wrong way round: “%2-%3” is probably meant</translation>
    </message>
    <message>
        <source>Von</source>
        <translation>From</translation>
    </message>
    <message>
        <source>Bis</source>
        <translation>To</translation>
    </message>
    <message>
        <source>Auswahl: alles</source>
        <translation>Selection: everything</translation>
    </message>
    <message>
        <source>1 Spalte</source>
        <translation>1 column</translation>
    </message>
    <message>
        <source>%1 Spalten</source>
        <translation>%1 columns</translation>
    </message>
    <message>
        <source>ab %1</source>
        <translation>from %1</translation>
    </message>
    <message>
        <source>bis %1</source>
        <translation>until %1</translation>
    </message>
    <message>
        <source>Bauteil %1</source>
        <translation>component %1</translation>
    </message>
    <message>
        <source>Bauteile %1</source>
        <translation>components %1</translation>
    </message>
    <message>
        <source>Auswahl: %1</source>
        <translation>Selection: %1</translation>
    </message>
</context>
<context>
    <name>MeasurementColumns</name>
    <message>
        <source>Die Datenbank hat keine Tabelle %1</source>
        <translation>The database has no table %1</translation>
    </message>
</context>
<context>
    <name>MyInit</name>
    <message>
        <source>INI-File nicht gefunden. Programm wird beendet.</source>
        <translation>Settings file not found. The program ends.</translation>
    </message>
</context>
<context>
    <name>MyLIB_LocConst</name>
    <message>
        <source>Fehler in Programmname</source>
        <translation>Error in the program name</translation>
    </message>
    <message>
        <source>Fehler Apphandle</source>
        <translation>Error in the application handle</translation>
    </message>
    <message>
        <source>%1 läuft bereits auf diesem Rechner</source>
        <translation>%1 is already running on this computer</translation>
    </message>
    <message>
        <source>Fehler Paramcount</source>
        <translation>Error in the argument count</translation>
    </message>
    <message>
        <source>Fehler : AppPath=%1</source>
        <translation>Error: AppPath=%1</translation>
    </message>
    <message>
        <source>Startpfad (Desktop) nicht erlaubt</source>
        <translation>Start folder (Desktop) not allowed</translation>
    </message>
    <message>
        <source>Fehler Configpath</source>
        <translation>Error in the Config folder</translation>
    </message>
    <message>
        <source>Fehler in IniFile</source>
        <translation>Error in the settings file</translation>
    </message>
    <message>
        <source>Fehler PathInit</source>
        <translation>Error while reading the paths</translation>
    </message>
    <message>
        <source>Fehler Verzeichnis kann nicht erstellt werden</source>
        <translation>Error: the folder cannot be created</translation>
    </message>
    <message>
        <source>Fehler beim Schliessen von %1</source>
        <translation>Error while closing %1</translation>
    </message>
    <message>
        <source>Fehler beim Öffnen von %1</source>
        <translation>Error while opening %1</translation>
    </message>
    <message>
        <source>Fehler beim Löschen von %1</source>
        <translation>Error while deleting %1</translation>
    </message>
    <message>
        <source>Das Update-Skript "%1" wird nicht ausgeführt</source>
        <translation>The update script "%1" is not run</translation>
    </message>
    <message>
        <source>Die Einstellungsdatei "%1" wird gelesen, aber nicht gespeichert</source>
        <translation>The settings file "%1" is read but not saved</translation>
    </message>
    <message>
        <source>Das Update-Skript wird nicht ausgeführt: sein Archivordner "%1" wird nicht benutzt</source>
        <translation>The update script is not run: its archive folder "%1" is not used</translation>
    </message>
    <message>
        <source>entfernen Sie ihn</source>
        <translation>remove it</translation>
    </message>
    <message>
        <source>Ein Profil braucht einen Namen</source>
        <translation>A profile needs a name</translation>
    </message>
    <message>
        <source>Der Profilname "%1" enthält "%2": erlaubt sind Buchstaben, Ziffern, Leerzeichen, "-" und "_"</source>
        <translation>The profile name "%1" holds "%2": letters, digits, blanks, "-" and "_" are allowed</translation>
    </message>
    <message>
        <source>Der Profilname "%1" ist länger als %2 Zeichen</source>
        <translation>The profile name "%1" is longer than %2 characters</translation>
    </message>
    <message>
        <source>Das Profil "%1" gibt es nicht</source>
        <translation>The profile "%1" does not exist</translation>
    </message>
    <message>
        <source>Das Profil "%1" gibt es nicht (gespeichert sind: %2)</source>
        <translation>The profile "%1" does not exist (stored are: %2)</translation>
    </message>
    <message>
        <source>Das Profil "%1" gibt es schon</source>
        <translation>The profile "%1" exists already</translation>
    </message>
    <message>
        <source>Das Profil "%1" kann nicht gespeichert werden: %2</source>
        <translation>The profile "%1" cannot be saved: %2</translation>
    </message>
</context>
<context>
    <name>MyLib_Ini</name>
    <message>
        <source>Die Einstellungsdatei %1 ist nicht geöffnet</source>
        <translation>The settings file %1 is not open</translation>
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
    <name>OrderFiles</name>
    <message>
        <source>Der Auftrag %1 kann nicht exportiert werden: sein Auftragsschlüssel %2 ist keine ganze Zahl</source>
        <translation>The order %1 cannot be exported: its order key %2 is not a whole number</translation>
    </message>
    <message>
        <source>Die Aufträge mit den Auftragsschlüsseln %1 und %2 würden in dieselbe Datei %3 geschrieben; %4</source>
        <translation>The orders with the order keys %1 and %2 would be written into the same file %3; %4</translation>
    </message>
</context>
<context>
    <name>OrderSearch</name>
    <message>
        <source>%1 von %2 Auftrag</source>
        <translation>%1 of %2 order</translation>
    </message>
    <message>
        <source>%1 von %2 Aufträgen</source>
        <translation>%1 of %2 orders</translation>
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
    <name>SelectionStatements</name>
    <message>
        <source>Die Messdaten haben keine Spalte „%1“. Die Spalten sind: %2</source>
        <translation>The measurement records have no column “%1”. The columns are: %2</translation>
    </message>
</context>
<context>
    <name>Statements</name>
    <message>
        <source>%1 und außerhalb von %2 bis %3</source>
        <translation>%1 and outside %2 to %3</translation>
    </message>
</context>
<context>
    <name>WorkbookFile</name>
    <message>
        <source>Die Datei "%1" kann nicht angelegt werden. %2</source>
        <translation>The file "%1" cannot be created. %2</translation>
    </message>
</context>
<context>
    <name>WorkbookPacking</name>
    <message>
        <source>Eine Arbeitsmappe fasst je Blatt ungepackt höchstens 4 GB (4.294.967.295 Bytes, die Grenze des Zip-Formats ohne ZIP64). Das Format CSV UTF-8 hat diese Grenze nicht.</source>
        <translation>A workbook holds at most 4 GB per sheet unpacked (4,294,967,295 bytes, the limit of the zip format without ZIP64). The format CSV UTF-8 has no such limit.</translation>
    </message>
    <message>
        <source>Das Blatt "%1" wäre ungepackt %2 Bytes groß. %3</source>
        <translation>The sheet "%1" would be %2 bytes unpacked. %3</translation>
    </message>
</context>
</TS>