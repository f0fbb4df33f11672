<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="de">
<context>
    <name>BatchChart</name>
    <message>
        <source>Abgebrochen: das Diagramm wurde nicht gespeichert; eine ältere Datei dieses Namens bleibt.</source>
        <translation>Cancelled: the chart was not saved; an older file of this name stays.</translation>
    </message>
    <message>
        <source>%1: Diagramm %2 aus %3 Messwerten</source>
        <translation>%1: chart of %2 from %3 measured values</translation>
    </message>
    <message>
        <source>Das Diagramm von Auftrag %1 kann nicht gezeichnet werden: sein Auftragsschlüssel %2 ist keine ganze Zahl</source>
        <translation>The chart of order %1 cannot be drawn: its order key %2 is not an integer</translation>
    </message>
    <message>
        <source>Versuch %1</source>
        <translation>Test %1</translation>
    </message>
</context>
<context>
    <name>BatchCommand</name>
    <message>
        <source>Abgebrochen, bevor eine Datei geschrieben wurde.</source>
        <translation>Cancelled before any file was written.</translation>
    </message>
    <message>
        <source>Das Manifest wurde nicht geschrieben. %1</source>
        <translation>The manifest was not written. %1</translation>
    </message>
    <message>
        <source>Abgebrochen.</source>
        <translation>Cancelled.</translation>
    </message>
    <message>
        <source>seine Einstellungen</source>
        <translation>its settings</translation>
    </message>
    <message>
        <source>das Passwort der Datenbank</source>
        <translation>the database password</translation>
    </message>
    <message>
        <source>Das Manifest %1 würde die Datei %2 dieses Exports ersetzen; nennen Sie für --manifest eine andere Datei.</source>
        <translation>The manifest %1 would replace the file %2 of this export; name another file for --manifest.</translation>
    </message>
    <message>
        <source>Das Manifest %1 würde die Datenbank %2 ersetzen; nennen Sie für --manifest eine andere Datei.</source>
        <translation>The manifest %1 would replace the database %2; name another file for --manifest.</translation>
    </message>
    <message>
        <source>Das Manifest %1 würde die Passwortdatei %2 ersetzen; nennen Sie für --manifest eine andere Datei.</source>
        <translation>The manifest %1 would replace the password file %2; name another file for --manifest.</translation>
    </message>
    <message>
        <source>Das Manifest %1 würde die Einstellungsdatei %2 ersetzen; nennen Sie für --manifest eine andere Datei.</source>
        <translation>The manifest %1 would replace the settings file %2; name another file for --manifest.</translation>
    </message>
    <message>
        <source>Die Datenbank „%1“ hat ein anderes Programm geöffnet; neuer Versuch jede Sekunde, bis zu %2 s.</source>
        <translation>Another program has the database “%1” open; trying again every second, for up to %2 s.</translation>
    </message>
    <message>
        <source>Unbekannter Auftragsschlüssel %1</source>
        <translation>Unknown order key %1</translation>
    </message>
    <message>
        <source>exportieren Sie sie einzeln mit --key und --output</source>
        <translation>export them one at a time with --key and --output</translation>
    </message>
    <message>
        <source>%1. Diese Aufträge werden ausgelassen, die anderen exportiert.</source>
        <translation>%1. These orders are left out, the others exported.</translation>
    </message>
</context>
<context>
    <name>BatchCommandLine</name>
    <message>
        <source>%1 oder %2</source>
        <translation>%1 or %2</translation>
    </message>
    <message>
        <source>%1 bzw. %2</source>
        <translation>%1 or %2</translation>
    </message>
    <message>
        <source>Aufträge</source>
        <translation>Orders</translation>
    </message>
    <message>
        <source>VERSUCHSNR...</source>
        <translation>TESTNO...</translation>
    </message>
    <message>
        <source>die Aufträge mit diesen Versuchsnummern</source>
        <translation>the orders with these test numbers</translation>
    </message>
    <message>
        <source>der Auftrag mit dem Auftragsschlüssel N (mehrfach möglich)</source>
        <translation>the order with the order key N (may be repeated)</translation>
    </message>
    <message>
        <source>alle Aufträge, nach Versuchsnummer</source>
        <translation>all orders, by test number</translation>
    </message>
    <message>
        <source>Dateien</source>
        <translation>Files</translation>
    </message>
    <message>
        <source>eine Datei je Bauteilnummer, wie "Datei pro Bauteil"</source>
        <translation>one file per component number, like "File per component"</translation>
    </message>
    <message>
        <source>mit --format mat: 7 (gepackt, Vorgabe) oder 7.3 (HDF5, nur Zahlenspalten)</source>
        <translation>with --format mat: 7 (compressed, default) or 7.3 (HDF5, numeric columns only)</translation>
    </message>
    <message>
        <source>PFAD</source>
        <translation>PATH</translation>
    </message>
    <message>
        <source>die Datei (sonst Export/&lt;Versuchsnr&gt;/%1 im Arbeitsordner);
bei mehreren Aufträgen ein Ordner mit einem Ordner je Versuchsnummer;
"-" die Standardausgabe; ein Gerät oder eine FIFO wird beschrieben</source>
        <translation>the file (else Export/&lt;test no.&gt;/%1 in the working folder);
with several orders a folder with one folder per test number;
"-" standard output; a device or a FIFO is written to</translation>
    </message>
    <message>
        <source>die Aufträge auflisten (Schlüssel, Versuchsnummer, Datensätze)</source>
        <translation>list the orders (key, test number, records)</translation>
    </message>
    <message>
        <source>mit --list: nur die Aufträge, deren Versuchsnummer oder eine Textspalte
TEXT enthält (ohne Rücksicht auf Groß- und Kleinschreibung, wie die
Suche im Fenster)</source>
        <translation>with --list: only the orders whose test number or one of whose text columns
contains TEXT (ignoring upper and lower case, like the
search in the window)</translation>
    </message>
    <message>
        <source>Meldungen und Protokoll</source>
        <translation>Messages and log</translation>
    </message>
    <message>
        <source>kein Fortschritt</source>
        <translation>no progress</translation>
    </message>
    <message>
        <source>Zusammenfassung auf der Standardausgabe: ein Objekt je Datei
(mit --list: je Auftrag "columns" wie das Raster sie zeigt und
"values" mit JSON-Werten ihres Typs)</source>
        <translation>summary on standard output: one object per file
(with --list: per order "columns" as the grid shows them and
"values" with JSON values of their type)</translation>
    </message>
    <message>
        <source>DATEI</source>
        <translation>FILE</translation>
    </message>
    <message>
        <source>ein JSON-Protokoll des Laufs (Dateien mit SHA-256), auch nach einem Fehler</source>
        <translation>a JSON log of the run (files with SHA-256), also after a failure</translation>
    </message>
    <message>
        <source>nach einem Fehler mit dem nächsten Auftrag weitermachen (am Ende 1)</source>
        <translation>after a failure go on with the next order (exit code 1 at the end)</translation>
    </message>
    <message>
        <source>Auswahl</source>
        <translation>Selection</translation>
    </message>
    <message>
        <source>LISTE</source>
        <translation>LIST</translation>
    </message>
    <message>
        <source>nur diese Spalten, in dieser Reihenfolge (Feldname oder Überschrift,
durch "," getrennt), z. B. --columns Spannung,Strom</source>
        <translation>only these columns, in this order (field name or caption,
separated by ","), e.g. --columns Spannung,Strom</translation>
    </message>
    <message>
        <source>ZEIT</source>
        <translation>TIME</translation>
    </message>
    <message>
        <source>Datensätze ab ZEIT (einschließlich), --to: bis ZEIT (ausschließlich):</source>
        <translation>records from TIME (inclusive), --to: up to TIME (exclusive):</translation>
    </message>
    <message>
        <source>2024-03-01T08:10:00[.250] in der Ortszeit der Datenbank, oder +00:10:00
nach dem ersten Datensatz des Auftrags</source>
        <translation>2024-03-01T08:10:00[.250] in the database's local time, or +00:10:00
after the order's first record</translation>
    </message>
    <message>
        <source>nur diese Bauteile, z. B. 3-5,11,21-29 (mit -p nur ihre Dateien)</source>
        <translation>only these components, e.g. 3-5,11,21-29 (with -p only their files)</translation>
    </message>
    <message>
        <source>Auswahl, Format und -p eines im Programm gespeicherten Profils; daneben
genannte Optionen ersetzen seine</source>
        <translation>selection, format and -p of a profile saved in the program; options
given beside it replace its own</translation>
    </message>
    <message>
        <source>Diagramm</source>
        <translation>Chart</translation>
    </message>
    <message>
        <source>SPALTE</source>
        <translation>COLUMN</translation>
    </message>
    <message>
        <source>statt der Daten das Diagramm der Messgröße SPALTE (Feldname oder
Überschrift) über dem Zeitpunkt, für einen Auftrag; -o nennt das Bild
(.png oder .svg); mit -p eine Kurve je Bauteil</source>
        <translation>instead of the records the chart of the measured quantity COLUMN (field
name or caption) over time, for one order; -o names the picture
(.png or .svg); with -p one curve per component</translation>
    </message>
    <message>
        <source>BxH</source>
        <translation>WxH</translation>
    </message>
    <message>
        <source>die Größe des Bildes in Pixeln (Vorgabe 1600x900)</source>
        <translation>the size of the picture in pixels (default 1600x900)</translation>
    </message>
    <message>
        <source>Geänderte Aufträge</source>
        <translation>Changed orders</translation>
    </message>
    <message>
        <source>nur Aufträge, die neu sind oder sich seit ihrem letzten Export
geändert haben (ohne genannte Aufträge: alle); der Stand steht in
einer Statusdatei (Vorgabe: .qrtexport-state.json im Ausgabeordner
oder in Export)</source>
        <translation>only orders that are new or have changed since their last export
(without named orders: all); the state is kept in
a state file (default: .qrtexport-state.json in the output folder
or in Export)</translation>
    </message>
    <message>
        <source>die Statusdatei von --changed</source>
        <translation>the state file of --changed</translation>
    </message>
    <message>
        <source>SEK</source>
        <translation>SEC</translation>
    </message>
    <message>
        <source>mit --changed: einen Auftrag erst exportieren, wenn sich seine Daten
SEK Sekunden lang (Uhr der Datenbank) nicht geändert haben</source>
        <translation>with --changed: export an order only once its records have not
changed for SEC seconds (by the database's clock)</translation>
    </message>
    <message>
        <source>mit --changed: die Statusdatei aus den vorhandenen Dateien neu
aufbauen (danach wird jeder Auftrag einmal verglichen)</source>
        <translation>with --changed: rebuild the state file from the existing
files (after that every order is compared once)</translation>
    </message>
    <message>
        <source>wie --changed, aber immer wieder: nach jeder Runde SEK Sekunden
warten; ist die Datenbank oder der Ausgabeordner nicht erreichbar,
wird gewartet (bis zu einer Minute) und neu versucht</source>
        <translation>like --changed, but again and again: wait SEC seconds after each
round; if the database or the output folder cannot be reached,
wait (up to a minute) and try again</translation>
    </message>
    <message>
        <source>Datenbank</source>
        <translation>Database</translation>
    </message>
    <message>
        <source>eine Datenbankdatei, die ein anderes Programm geöffnet hat, bis zu
SEK Sekunden lang jede Sekunde neu zu öffnen versuchen</source>
        <translation>a database file that another program has open: try to open it
again every second for up to SEC seconds</translation>
    </message>
    <message>
        <source>das Passwort der Datenbank aus der ersten Zeile von DATEI (nur für
ihren Eigentümer lesbar, chmod 600) statt aus dem Schlüsselbund</source>
        <translation>the database password from the first line of FILE (readable by
its owner only, chmod 600) instead of from the keyring</translation>
    </message>
    <message>
        <source>Programm</source>
        <translation>Program</translation>
    </message>
    <message>
        <source>die Sprache der Meldungen (sonst die der Einstellung [PROGRAMM] Sprache)</source>
        <translation>the language of the messages (else that of the setting [PROGRAMM] Sprache)</translation>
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
        <source>exportiert Messdaten von Prüfaufträgen ohne Fenster</source>
        <translation>exports measurement records of test orders without a window</translation>
    </message>
    <message>
        <source>[Optionen] VERSUCHSNR...</source>
        <translation>[options] TESTNO...</translation>
    </message>
    <message>
        <source>VERSUCHSNR --chart SPALTE -o BILD.png|BILD.svg [--size BxH] [-p]</source>
        <translation>TESTNO --chart COLUMN -o PICTURE.png|PICTURE.svg [--size WxH] [-p]</translation>
    </message>
    <message>
        <source>Exportiert die Messdaten von Aufträgen ohne Fenster, wie der Befehl "Export" des Programms,
oder zeichnet das Diagramm einer Messgröße eines Auftrags als Bild (ohne Bildschirm).</source>
        <translation>Exports the measurement records of orders without a window, like the program's "Export" command,
or draws the chart of a measured quantity of an order as a picture (without a display).</translation>
    </message>
    <message>
        <source>Rückgabewerte:</source>
        <translation>Exit codes:</translation>
    </message>
    <message>
        <source>alle Dateien geschrieben</source>
        <translation>all files written</translation>
    </message>
    <message>
        <source>Fehler</source>
        <translation>failure</translation>
    </message>
    <message>
        <source>falscher Aufruf oder unbekannter Auftrag</source>
        <translation>wrong usage or unknown order</translation>
    </message>
    <message>
        <source>Das Programm startet nach denselben Regeln wie qrtexport: es arbeitet im aktuellen Ordner, liest Config/MORVANEK.INI, führt das Update-Skript aus und öffnet die Datenbank mit denselben Schlüsseln und demselben Passwort. Für einen Auftrag schreibt es Byte für Byte dieselbe Datei wie der Befehl "Export" des Fensters. Es braucht keinen Bildschirm.

Der Fortschritt steht auf der Standardfehlerausgabe: ein Balken an einem Terminal, sonst eine Zeile je Datei. Meldungen, nach denen das Programm enden würde, beenden den Aufruf mit 1; die anderen werden ausgegeben, und es geht weiter.</source>
        <translation>The program starts by the same rules as qrtexport: it works in the current folder, reads Config/MORVANEK.INI, runs the update script and opens the database with the same keys and the same password. For an order it writes byte for byte the same file as the window's "Export" command. It needs no display.

The progress goes to standard error: a bar at a terminal, else one line per file. Messages after which the program would end end the call with 1; the others are printed, and the run goes on.</translation>
    </message>
    <message>
        <source>die Einstellungen im Arbeitsordner (wie beim Fenster)</source>
        <translation>the settings in the working folder (as for the window)</translation>
    </message>
    <message>
        <source>die Exporte, je Auftrag ein Ordner mit seiner Versuchsnummer</source>
        <translation>the exports, one folder per order named by its test number</translation>
    </message>
    <message>
        <source>der Stand von --changed im Ausgabeordner (oder in Export), wenn --state keinen nennt</source>
        <translation>the state of --changed in the output folder (or in Export), when --state names none</translation>
    </message>
    <message>
        <source>exportiert den Auftrag V1030 in v1030.csv</source>
        <translation>exports the order V1030 to v1030.csv</translation>
    </message>
    <message>
        <source>exportiert alle Aufträge als Excel-Arbeitsmappen nach Export/, ohne Fortschritt</source>
        <translation>exports all orders as Excel workbooks to Export/, without progress</translation>
    </message>
    <message>
        <source>exportiert jede Minute die neuen und geänderten Aufträge, sobald ihre Daten seit 30 Sekunden ruhen</source>
        <translation>exports the new and changed orders every minute, once their records have been still for 30 seconds</translation>
    </message>
    <message>
        <source>zeichnet das Diagramm der Spannung des Auftrags V1030</source>
        <translation>draws the chart of the voltage of the order V1030</translation>
    </message>
    <message>
        <source>listet die Aufträge, die "Motor" enthalten, als JSON</source>
        <translation>lists the orders that contain "Motor", as JSON</translation>
    </message>
    <message>
        <source>durch SIGINT, SIGTERM oder SIGHUP angehalten (die angefangene Datei wird verworfen)</source>
        <translation>stopped by SIGINT, SIGTERM or SIGHUP (the file under way is discarded)</translation>
    </message>
    <message>
        <source>der Leser der Standardausgabe ist fort (SIGPIPE, wie bei | head)</source>
        <translation>the reader of standard output has gone (SIGPIPE, as with | head)</translation>
    </message>
</context>
<context>
    <name>BatchExport</name>
    <message>
        <source>Abgebrochen: die angefangene Datei wurde verworfen.</source>
        <translation>Cancelled: the file under way was discarded.</translation>
    </message>
    <message>
        <source>Abgebrochen: die laufende Abfrage wurde beendet; eine angefangene Datei wurde verworfen, fertige Dateien bleiben.</source>
        <translation>Cancelled: the running query was ended; a file under way was discarded, finished files stay.</translation>
    </message>
    <message>
        <source>Abgebrochen: keine Datei war angefangen; die geschriebenen Dateien sind vollständig.</source>
        <translation>Cancelled: no file was under way; the files written are complete.</translation>
    </message>
    <message>
        <source>%1 von %2 Aufträgen nicht exportiert: %3</source>
        <translation>%1 of %2 orders not exported: %3</translation>
    </message>
    <message>
        <source>%1: %2 ohne %3 (Bauteilnummern %4)</source>
        <translation>%1: %2 without %3 (component numbers %4)</translation>
    </message>
    <message>
        <source>%1: für die gewählten Bauteile %3 wurde nichts geschrieben (keine Datensätze in der Auswahl, oder Bauteilnummern ohne %2)</source>
        <translation>%1: nothing was written for the chosen components %3 (no records in the selection, or component numbers without %2)</translation>
    </message>
    <message>
        <source>Der Export von Auftrag %1 ist unvollständig: geschrieben wurden nur %2. Andere Dateien dieses Auftrags in %3 stammen nicht aus diesem Export.</source>
        <translation>The export of order %1 is incomplete: only %2 were written. Other files of this order in %3 are not from this export.</translation>
    </message>
</context>
<context>
    <name>BatchOptions</name>
    <message>
        <source>--size "%1": erwartet wird BREITExHÖHE in Pixeln, je %2 bis %3, z. B. 1600x900</source>
        <translation>--size "%1": expected WIDTHxHEIGHT in pixels, each %2 to %3, e.g. 1600x900</translation>
    </message>
    <message>
        <source>--size gilt nur mit --chart</source>
        <translation>--size only applies with --chart</translation>
    </message>
    <message>
        <source>--format gilt nicht mit --chart: das Bildformat wählt die Endung von --output (.png oder .svg)</source>
        <translation>--format does not apply with --chart: the extension of --output (.png or .svg) chooses the picture format</translation>
    </message>
    <message>
        <source>--columns, --from, --to, --components und --profile gelten nicht mit --chart: das Diagramm zeigt den ganzen Auftrag</source>
        <translation>--columns, --from, --to, --components and --profile do not apply with --chart: the chart shows the whole order</translation>
    </message>
    <message>
        <source>--manifest gilt nicht mit --chart: es beschreibt exportierte Dateien</source>
        <translation>--manifest does not apply with --chart: it describes exported files</translation>
    </message>
    <message>
        <source>--chart zeichnet einen Auftrag: nennen Sie genau einen</source>
        <translation>--chart draws one order: name exactly one</translation>
    </message>
    <message>
        <source>--chart braucht --output DATEI.png oder DATEI.svg</source>
        <translation>--chart needs --output FILE.png or FILE.svg</translation>
    </message>
    <message>
        <source>%1 "%2": erwartet wird eine Zahl von Sekunden (%3 bis 86400)</source>
        <translation>%1 "%2": expected a number of seconds (%3 to 86400)</translation>
    </message>
    <message>
        <source>--mat-version "%1": erlaubt sind 7 und 7.3</source>
        <translation>--mat-version "%1": allowed are 7 and 7.3</translation>
    </message>
    <message>
        <source>--mat-version gilt nur für MATLAB-Dateien (--format mat)</source>
        <translation>--mat-version only applies to MATLAB files (--format mat)</translation>
    </message>
    <message>
        <source>--state, --settle und --rebuild-state gelten nur mit --changed</source>
        <translation>--state, --settle and --rebuild-state only apply with --changed</translation>
    </message>
    <message>
        <source>--changed gilt nicht mit --chart</source>
        <translation>--changed does not apply with --chart</translation>
    </message>
    <message>
        <source>--changed schreibt Dateien, deren Stand es sich merkt; --output - (die Standardausgabe) geht damit nicht</source>
        <translation>--changed writes files whose state it keeps; --output - (standard output) does not work with it</translation>
    </message>
    <message>
        <source>%1 braucht einen Dateinamen</source>
        <translation>%1 needs a file name</translation>
    </message>
    <message>
        <source>--key "%1" ist keine ganze Zahl</source>
        <translation>--key "%1" is not an integer</translation>
    </message>
    <message>
        <source>--format "%1": erlaubt sind %2</source>
        <translation>--format "%1": allowed are %2</translation>
    </message>
    <message>
        <source>--password-file braucht einen Pfad</source>
        <translation>--password-file needs a path</translation>
    </message>
    <message>
        <source>--output braucht einen Pfad</source>
        <translation>--output needs a path</translation>
    </message>
    <message>
        <source>--columns braucht eine Liste von Spalten</source>
        <translation>--columns needs a list of columns</translation>
    </message>
    <message>
        <source>--profile braucht einen Namen</source>
        <translation>--profile needs a name</translation>
    </message>
    <message>
        <source>--chart braucht eine Spalte</source>
        <translation>--chart needs a column</translation>
    </message>
    <message>
        <source>--lang "%1": erlaubt sind de und en</source>
        <translation>--lang "%1": allowed are de and en</translation>
    </message>
    <message>
        <source>--search gilt nur mit --list</source>
        <translation>--search only applies with --list</translation>
    </message>
    <message>
        <source>--watch gilt nicht mit --list</source>
        <translation>--watch does not apply with --list</translation>
    </message>
    <message>
        <source>--all und einzelne Aufträge schließen einander aus</source>
        <translation>--all and named orders exclude each other</translation>
    </message>
    <message>
        <source>Kein Auftrag angegeben (Versuchsnummer, --key oder --all)</source>
        <translation>No order given (test number, --key or --all)</translation>
    </message>
    <message>
        <source>--format %1 widerspricht dem Namen der Ausgabe %2: die Endung nennt das Format %3</source>
        <translation>--format %1 contradicts the name of the output %2: its extension names the format %3</translation>
    </message>
    <message>
        <source>--output - schreibt eine Datei auf die Standardausgabe; --per-component schreibt mehrere</source>
        <translation>--output - writes one file to standard output; --per-component writes several</translation>
    </message>
    <message>
        <source>--output - schreibt eine Datei auf die Standardausgabe; nennen Sie einen Auftrag</source>
        <translation>--output - writes one file to standard output; name one order</translation>
    </message>
    <message>
        <source>--output - und --json schließen einander aus: beide schreiben auf die Standardausgabe</source>
        <translation>--output - and --json exclude each other: both write to standard output</translation>
    </message>
</context>
<context>
    <name>BatchProgram</name>
    <message>
        <source>Hilfe: qrtexport-batch --help</source>
        <translation>Help: qrtexport-batch --help</translation>
    </message>
</context>
<context>
    <name>BatchSelection</name>
    <message>
        <source>Profil „%1“: </source>
        <translation>Profile “%1”: </translation>
    </message>
    <message>
        <source>Auftrag %1: %2</source>
        <translation>Order %1: %2</translation>
    </message>
</context>
<context>
    <name>BatchWatch</name>
    <message>
        <source>Die Datenbank „%1“</source>
        <translation>The database “%1”</translation>
    </message>
    <message>
        <source>Der Ausgabeordner „%1“</source>
        <translation>The output folder “%1”</translation>
    </message>
    <message>
        <source>Der Ordner ist nicht (mehr) da; ist die Freigabe getrennt?</source>
        <translation>The folder is not there (any more); has the share been disconnected?</translation>
    </message>
    <message>
        <source>Die Statusdatei „%1“</source>
        <translation>The state file “%1”</translation>
    </message>
</context>
<context>
    <name>ChangedOrders</name>
    <message>
        <source>%1 (Schlüssel %2)</source>
        <translation>%1 (key %2)</translation>
    </message>
    <message>
        <source>%1 exportiert</source>
        <translation>%1 exported</translation>
    </message>
    <message>
        <source>%1 unverändert</source>
        <translation>%1 unchanged</translation>
    </message>
    <message>
        <source>%1 noch nicht ruhig (--settle)</source>
        <translation>%1 not yet settled (--settle)</translation>
    </message>
    <message>
        <source>%1 nicht mehr in der Datenbank</source>
        <translation>%1 no longer in the database</translation>
    </message>
    <message>
        <source>Fingerabdrücke in %1 s</source>
        <translation>fingerprints in %1 s</translation>
    </message>
    <message>
        <source>Nicht mehr in der Datenbank (ihre Dateien bleiben): %1</source>
        <translation>No longer in the database (their files stay): %1</translation>
    </message>
</context>
<context>
    <name>ChartPicture</name>
    <message>
        <source>Für ein Bild von %1 × %2 Pixeln reicht der Speicher nicht.</source>
        <translation>There is not enough memory for a picture of %1 × %2 pixels.</translation>
    </message>
    <message>
        <source>Das Bild ließ sich nicht als PNG kodieren.</source>
        <translation>The picture could not be encoded as PNG.</translation>
    </message>
    <message>
        <source>Der Dateiname „%1“ muss auf .png oder .svg enden: so wird das Bildformat gewählt.</source>
        <translation>The file name “%1” must end in .png or .svg: that chooses the picture format.</translation>
    </message>
</context>
<context>
    <name>ChartReading</name>
    <message>
        <source>Das Diagramm wurde abgebrochen und nicht gespeichert.</source>
        <translation>The chart was cancelled and not saved.</translation>
    </message>
    <message>
        <source>keine</source>
        <translation>none</translation>
    </message>
    <message>
        <source>Die Spalte „%1“ gibt es nicht als Messgröße. Möglich sind: %2</source>
        <translation>There is no measured quantity “%1”. Possible are: %2</translation>
    </message>
</context>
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
    <name>DBGridCsvUtf8Export</name>
    <message>
        <source>Export nach CSV UTF-8...</source>
        <translation>Exporting to CSV UTF-8...</translation>
    </message>
</context>
<context>
    <name>DBGridMatExport</name>
    <message>
        <source>Export nach MATLAB...</source>
        <translation>Exporting to MATLAB...</translation>
    </message>
    <message>
        <source>MAT-Datei wird geschrieben...</source>
        <translation>Writing the MAT file...</translation>
    </message>
    <message>
        <source>MAT v7.3 nimmt nur Zahlen auf, die Spalte "%1" hält Texte. MAT v7 (--mat-version 7) nimmt sie auf.</source>
        <translation>MAT v7.3 holds numbers only; the column "%1" holds texts. MAT v7 (--mat-version 7) holds them.</translation>
    </message>
    <message>
        <source>Die Variable "%1" wird nach %2 Datensätzen schon %3 Bytes groß; MAT v7 fasst je Variable höchstens 2 GiB (2.147.483.647 Bytes). Das Format csv-utf8 hat diese Grenze nicht.</source>
        <translation>The variable "%1" already takes %3 bytes after %2 records; MAT v7 holds at most 2 GiB (2.147.483.647 bytes) per variable. The format csv-utf8 has no such limit.</translation>
    </message>
    <message>
        <source>MAT v7.3 nimmt nur Zahlen auf, die Spalte "%1" hält ganze Zahlen über 2^53, die nur als Text genau bleiben. MAT v7 (--mat-version 7) nimmt sie auf.</source>
        <translation>MAT v7.3 holds numbers only; the column "%1" holds integers beyond 2^53, which stay exact only as texts. MAT v7 (--mat-version 7) holds them.</translation>
    </message>
    <message>
        <source>Die MAT-Datei kann nicht angelegt werden.</source>
        <translation>The MAT file cannot be created.</translation>
    </message>
    <message>
        <source>Die MAT-Datei ist unvollständig: ist der Datenträger voll?</source>
        <translation>The MAT file is incomplete: is the disk full?</translation>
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
    <name>ErrorReport</name>
    <message>
        <source>Unbekannter Fehler</source>
        <translation>Unknown error</translation>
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
    <name>ExportState</name>
    <message>
        <source>Bauen Sie sie mit --rebuild-state aus den vorhandenen Dateien neu auf, oder löschen Sie sie (dann wird jeder Auftrag einmal exportiert).</source>
        <translation>Rebuild it with --rebuild-state from the existing files, or delete it (then every order is exported once).</translation>
    </message>
    <message>
        <source>Die Statusdatei %1 kann nicht verwendet werden: %2. %3</source>
        <translation>The state file %1 cannot be used: %2. %3</translation>
    </message>
    <message>
        <source>sie ist kein vollständiges JSON-Dokument</source>
        <translation>it is no complete JSON document</translation>
    </message>
    <message>
        <source>sie ist keine Statusdatei von qrtexport-batch</source>
        <translation>it is no state file of qrtexport-batch</translation>
    </message>
    <message>
        <source>sie hat die Version %1, dieses Programm liest Version %2</source>
        <translation>it has version %1, this program reads version %2</translation>
    </message>
    <message>
        <source>ihr Inhalt ist unvollständig oder fremd</source>
        <translation>its content is incomplete or foreign</translation>
    </message>
    <message>
        <source>Die Sperrdatei %1 kann nicht angelegt werden. %2</source>
        <translation>The lock file %1 cannot be created. %2</translation>
    </message>
    <message>
        <source>Die Sperrdatei %1 kann nicht gesperrt werden. %2</source>
        <translation>The lock file %1 cannot be locked. %2</translation>
    </message>
    <message>
        <source>Die Statusdatei %1 wird gerade von einem anderen Lauf benutzt (%2); dieser Lauf endet ohne Export.</source>
        <translation>The state file %1 is in use by another run (%2); this run ends without an export.</translation>
    </message>
    <message>
        <source>Halter unbekannt</source>
        <translation>holder unknown</translation>
    </message>
</context>
<context>
    <name>ExportTally</name>
    <message>
        <source>Abgebrochen nach %1 von %2 Datensatz</source>
        <translation>Cancelled after %1 of %2 record</translation>
    </message>
    <message>
        <source>Abgebrochen nach %1 von %2 Datensätzen</source>
        <translation>Cancelled after %1 of %2 records</translation>
    </message>
    <message>
        <source> (Auftrag %1 von %2)</source>
        <translation> (order %1 of %2)</translation>
    </message>
    <message>
        <source>%1 Aufträge: </source>
        <translation>%1 orders: </translation>
    </message>
    <message>
        <source>%1 Datei</source>
        <translation>%1 file</translation>
    </message>
    <message>
        <source>%1 Dateien</source>
        <translation>%1 files</translation>
    </message>
    <message>
        <source>%1 Datensatz</source>
        <translation>%1 record</translation>
    </message>
    <message>
        <source>%1 Datensätze</source>
        <translation>%1 records</translation>
    </message>
    <message>
        <source>, %1 Datensatz ohne %2 (Bauteile %3)</source>
        <translation>, %1 record without %2 (components %3)</translation>
    </message>
    <message>
        <source>, %1 Datensätze ohne %2 (Bauteile %3)</source>
        <translation>, %1 records without %2 (components %3)</translation>
    </message>
    <message>
        <source>nicht exportiert: %1</source>
        <translation>not exported: %1</translation>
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
    <name>ManualPage</name>
    <message>
        <source>ÜBERSICHT</source>
        <translation>SYNOPSIS</translation>
    </message>
    <message>
        <source>OPTIONEN</source>
        <translation>OPTIONS</translation>
    </message>
    <message>
        <source>SIEHE AUCH</source>
        <translation>SEE ALSO</translation>
    </message>
    <message>
        <source>BEZEICHNUNG</source>
        <translation>NAME</translation>
    </message>
    <message>
        <source>BESCHREIBUNG</source>
        <translation>DESCRIPTION</translation>
    </message>
    <message>
        <source>EXIT-STATUS</source>
        <translation>EXIT STATUS</translation>
    </message>
    <message>
        <source>UMGEBUNGSVARIABLEN</source>
        <translation>ENVIRONMENT</translation>
    </message>
    <message>
        <source>DATEIEN</source>
        <translation>FILES</translation>
    </message>
    <message>
        <source>BEISPIELE</source>
        <translation>EXAMPLES</translation>
    </message>
</context>
<context>
    <name>MatMemory</name>
    <message>
        <source>Die MATLAB-Datei "%1" hält beim Schreiben etwa %2 MB im Arbeitsspeicher; verfügbar sind %3 MB.</source>
        <translation>While it is written, the MATLAB file "%1" holds about %2 MB in memory; %3 MB are available.</translation>
    </message>
</context>
<context>
    <name>MatVariables</name>
    <message>
        <source>Die MAT-Variable kann nicht angelegt werden.</source>
        <translation>The MAT variable cannot be created.</translation>
    </message>
</context>
<context>
    <name>MatWriting</name>
    <message>
        <source>libmatio meldet Fehler %1</source>
        <translation>libmatio reports error %1</translation>
    </message>
    <message>
        <source>Die Datei kann nicht geschlossen werden.</source>
        <translation>The file cannot be closed.</translation>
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
    <name>OrderList</name>
    <message>
        <source>Schlüssel	Versuchsnr	Datensätze
</source>
        <translation>Key	Test no.	Records
</translation>
    </message>
</context>
<context>
    <name>OrderMatch</name>
    <message>
        <source>%1 (Auftragsschlüssel %2)</source>
        <translation>%1 (order key %2)</translation>
    </message>
    <message>
        <source>Die Versuchsnummer "%1" passt ohne Rücksicht auf Groß- und Kleinschreibung zu mehreren Aufträgen: %2; schreiben Sie sie genau oder wählen Sie einen mit --key</source>
        <translation>The test number "%1" matches several orders when upper and lower case are ignored: %2; write it exactly or choose one with --key</translation>
    </message>
    <message>
        <source>Die Versuchsnummer "%1" bezeichnet mehrere Aufträge (Auftragsschlüssel %2); wählen Sie einen mit --key</source>
        <translation>The test number "%1" names several orders (order keys %2); choose one with --key</translation>
    </message>
    <message>
        <source>Unbekannte Versuchsnummer "%1"</source>
        <translation>Unknown test number "%1"</translation>
    </message>
    <message>
        <source>Unbekannte Versuchsnummer "%1". Meinten Sie %2?</source>
        <translation>Unknown test number "%1". Did you mean %2?</translation>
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
    <name>OrderSearchField</name>
    <message>
        <source>Suche</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>Prüfnummer oder Text eines Auftrags (Esc: alle Aufträge)</source>
        <translation>Test number or text of an order (Esc: all orders)</translation>
    </message>
    <message>
        <source>Aufträge suchen (Strg+F)</source>
        <translation>Search orders (Ctrl+F)</translation>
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
    <message>
        <source>--lang "%1": erlaubt sind de und en</source>
        <translation>--lang "%1": allowed are de and en</translation>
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
<context>
    <name>QtMessageBox</name>
    <message>
        <source>Weiter</source>
        <translation>Continue</translation>
    </message>
</context>
<context>
    <name>RunManifest</name>
    <message>
        <source>Das Manifest wurde nicht geschrieben. %1</source>
        <translation>The manifest was not written. %1</translation>
    </message>
</context>
<context>
    <name>SelectionDialog</name>
    <message>
        <source>Auswahl für den Export</source>
        <translation>Selection for the export</translation>
    </message>
    <message>
        <source>(kein Profil)</source>
        <translation>(no profile)</translation>
    </message>
    <message>
        <source>Zeit wie 2024-03-01T08:10:00 oder 2024-03-01 08:10:00.250, oder ab dem ersten Datensatz wie +00:10:00; Von einschließlich, Bis ausschließlich; leer: offen</source>
        <translation>Time like 2024-03-01T08:10:00 or 2024-03-01 08:10:00.250, or from the first record like +00:10:00; From inclusive, To exclusive; empty: open</translation>
    </message>
    <message>
        <source>Bauteile wie 3-5,11,21-29; leer: alle</source>
        <translation>Components like 3-5,11,21-29; empty: all</translation>
    </message>
    <message>
        <source>Wählen Sie mindestens eine Spalte.</source>
        <translation>Choose at least one column.</translation>
    </message>
    <message>
        <source>Die Auswahl kann so nicht übernommen werden: %1

Ändern Sie die Angabe, oder wählen Sie „Abbrechen“.</source>
        <translation>The selection cannot be taken like this: %1

Change the entry, or choose “Cancel”.</translation>
    </message>
    <message>
        <source>Diese Spalten gibt es nicht, sie sind nicht ausgewählt: %1</source>
        <translation>These columns do not exist and are not selected: %1</translation>
    </message>
    <message>
        <source>Das Profil "%1" gibt es schon. Ersetzen?</source>
        <translation>The profile "%1" exists already. Replace it?</translation>
    </message>
    <message>
        <source>Das Profil "%1" löschen?</source>
        <translation>Delete the profile "%1"?</translation>
    </message>
    <message>
        <source>Speichern unter…</source>
        <translation>Save as…</translation>
    </message>
    <message>
        <source>Umbenennen…</source>
        <translation>Rename…</translation>
    </message>
    <message>
        <source>Löschen</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Profil:</source>
        <translation>Profile:</translation>
    </message>
    <message>
        <source>Spalten (angehakte in dieser Reihenfolge):</source>
        <translation>Columns (the ticked ones in this order):</translation>
    </message>
    <message>
        <source>Nach oben</source>
        <translation>Up</translation>
    </message>
    <message>
        <source>Nach unten</source>
        <translation>Down</translation>
    </message>
    <message>
        <source>offen</source>
        <translation>open</translation>
    </message>
    <message>
        <source>alle</source>
        <translation>all</translation>
    </message>
    <message>
        <source>Von:</source>
        <translation>From:</translation>
    </message>
    <message>
        <source>Bis:</source>
        <translation>To:</translation>
    </message>
    <message>
        <source>Bauteile:</source>
        <translation>Components:</translation>
    </message>
    <message>
        <source>Alles</source>
        <translation>All</translation>
    </message>
    <message>
        <source>Alle Spalten, alle Datensätze, alle Bauteile</source>
        <translation>All columns, all records, all components</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Profil speichern</source>
        <translation>Save profile</translation>
    </message>
    <message>
        <source>Name des Profils:</source>
        <translation>Name of the profile:</translation>
    </message>
    <message>
        <source>Profil umbenennen</source>
        <translation>Rename profile</translation>
    </message>
    <message>
        <source>Neuer Name des Profils "%1":</source>
        <translation>New name of the profile "%1":</translation>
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
    <name>SeveralOrdersExport</name>
    <message>
        <source>exportieren Sie sie einzeln</source>
        <translation>export them one by one</translation>
    </message>
    <message>
        <source>Auftrag %1 von %2</source>
        <translation>Order %1 of %2</translation>
    </message>
    <message>
        <source>Der Export von Auftrag %1 ist fehlgeschlagen: %2</source>
        <translation>The export of order %1 failed: %2</translation>
    </message>
    <message>
        <source>%1

Mit den übrigen Aufträgen weitermachen?</source>
        <translation>%1

Go on with the remaining orders?</translation>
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
    <name>StatusLabel</name>
    <message>
        <source>Ordner öffnen</source>
        <translation>Open folder</translation>
    </message>
    <message>
        <source>Den Ordner %1 gibt es nicht mehr</source>
        <translation>The folder %1 no longer exists</translation>
    </message>
    <message>
        <source>Der Ordner %1 konnte nicht geöffnet werden: kein Dateimanager antwortet</source>
        <translation>The folder %1 could not be opened: no file manager answers</translation>
    </message>
</context>
<context>
    <name>SummaryJson</name>
    <message>
        <source>Die Zusammenfassung wurde nicht vollständig geschrieben. %1</source>
        <translation>The summary was not written completely. %1</translation>
    </message>
</context>
<context>
    <name>TerminalProgress</name>
    <message>
        <source>[%1%2] %3/%4 Datensätze  %5/s  noch %6  %7</source>
        <translation>[%1%2] %3/%4 records  %5/s  %6 left  %7</translation>
    </message>
    <message>
        <source>%1: %2, %3 Bytes</source>
        <translation>%1: %2, %3 bytes</translation>
    </message>
    <message>
        <source>Warnung: %1 Mit --format csv-utf8, oder mit weniger Datensätzen (--from/--to, --components) oder Spalten (--columns), braucht der Export weniger; er läuft weiter.</source>
        <translation>Warning: %1 With --format csv-utf8, or with fewer records (--from/--to, --components) or columns (--columns), the export needs less; it goes on.</translation>
    </message>
</context>
<context>
    <name>TerminalText</name>
    <message>
        <source>1 Datensatz</source>
        <translation>1 record</translation>
    </message>
    <message>
        <source>%1 Datensätze</source>
        <translation>%1 records</translation>
    </message>
</context>
<context>
    <name>WatchLoop</name>
    <message>
        <source>%1 ist wieder erreichbar.</source>
        <translation>%1 can be reached again.</translation>
    </message>
    <message>
        <source>%1 ist nicht erreichbar, neuer Versuch in %2 s (danach in wachsendem Abstand bis zu einer Minute, ohne weitere Meldung).
%3</source>
        <translation>%1 cannot be reached, trying again in %2 s (then at growing intervals of up to a minute, without further messages).
%3</translation>
    </message>
    <message>
        <source>Angehalten zwischen zwei Runden; jede geschriebene Datei ist vollständig.</source>
        <translation>Stopped between two rounds; every file written is complete.</translation>
    </message>
</context>
<context>
    <name>WindowCommandLine</name>
    <message>
        <source>zeigt Prüfaufträge und Messdaten einer Firebird-Datenbank und exportiert sie</source>
        <translation>shows test orders and measurement records of a Firebird database and exports them</translation>
    </message>
    <message>
        <source>Zeigt die Prüfaufträge und Messdaten der Datenbank und exportiert sie (Schaltfläche "Export").
Das Programm arbeitet im aktuellen Ordner: Einstellungen in Config/MORVANEK.INI, Exporte in Export/.</source>
        <translation>Shows the test orders and measurement records of the database and exports them (button "Export").
The program works in the current folder: settings in Config/MORVANEK.INI, exports in Export/.</translation>
    </message>
    <message>
        <source>jedes andere Argument wertet das Programm nicht aus, es ist nie ein Fehler; mit einem Argument darf es ein zweites Mal neben einem laufenden Fenster starten</source>
        <translation>the program reads no other argument, and none is an error; with an argument it may start a second time beside a running window</translation>
    </message>
    <message>
        <source>im Ordner ~/QRTExport arbeiten (so startet der Eintrag im Startmenü)</source>
        <translation>work in the folder ~/QRTExport (so the entry in the start menu starts it)</translation>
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
        <source>Rückgabewerte:</source>
        <translation>Exit codes:</translation>
    </message>
    <message>
        <source>das Fenster ist geschlossen, auch durch SIGINT, SIGTERM oder SIGHUP, oder der Start endete nach einer Meldung</source>
        <translation>the window is closed, also by SIGINT, SIGTERM or SIGHUP, or the start ended after a message</translation>
    </message>
    <message>
        <source>ein Fehler, den das Programm nicht abfangen konnte (er wird gemeldet)</source>
        <translation>an error that the program could not catch (it is reported)</translation>
    </message>
    <message>
        <source>Ohne Fenster exportiert qrtexport-batch; das Datenbank-Passwort speichert qrtexport-password.</source>
        <translation>qrtexport-batch exports without a window; qrtexport-password stores the database password.</translation>
    </message>
    <message>
        <source>Beim Start liest das Programm Config/MORVANEK.INI, führt das Update-Skript aus und öffnet die Datenbank. Ohne Argument läuft es nur einmal: ein zweiter Start meldet, dass es schon läuft. Ein Start mit einem Argument (außer --desktop) darf ein zweites Fenster öffnen.

Das Datenbank-Passwort kommt aus dem Schlüsselbund der Desktop-Sitzung (qrtexport-password legt es dort ab).</source>
        <translation>At the start the program reads Config/MORVANEK.INI, runs the update script and opens the database. Without an argument it runs only once: a second start says that it is running already. A start with an argument (other than --desktop) may open a second window.

The database password comes from the keyring of the desktop session (qrtexport-password stores it there).</translation>
    </message>
    <message>
        <source>die Einstellungen im Arbeitsordner</source>
        <translation>the settings in the working folder</translation>
    </message>
    <message>
        <source>die Exporte, je Auftrag ein Ordner mit seiner Versuchsnummer</source>
        <translation>the exports, a folder per order named by its test number</translation>
    </message>
    <message>
        <source>der Arbeitsordner mit --desktop</source>
        <translation>the working folder with --desktop</translation>
    </message>
    <message>
        <source>startet wie der Eintrag im Startmenü</source>
        <translation>starts as the entry in the start menu does</translation>
    </message>
</context>
<context>
    <name>WindowExportProgress</name>
    <message>
        <source>%1
CSV UTF-8, oder eine Auswahl mit weniger Datensätzen oder Spalten, braucht weniger.

Trotzdem exportieren?</source>
        <translation>%1
CSV UTF-8, or a selection of fewer records or columns, needs less.

Export all the same?</translation>
    </message>
</context>
<context>
    <name>WindowProgram</name>
    <message>
        <source>Programmsymbol nicht lesbar: das SVG-Modul von Qt fehlt (Paket libqt6svg6)
</source>
        <translation>Program icon not readable: Qt's SVG module is missing (package libqt6svg6)
</translation>
    </message>
    <message>
        <source>QRT Daten Export

Die Datenbank wird geöffnet …
(Beenden mit Strg+C oder über die Taskleiste)</source>
        <translation>QRT Daten Export

Opening the database …
(End with Ctrl+C or from the taskbar)</translation>
    </message>
    <message>
        <source>Unbekannter Fehler beim Programmstart</source>
        <translation>Unknown error at the program's start</translation>
    </message>
</context>
<context>
    <name>WindowSelection</name>
    <message>
        <source>Die Auswahl wurde nicht übernommen: %1

Es bleibt bei der bisherigen (%2).</source>
        <translation>The selection was not taken: %1

The previous one stays (%2).</translation>
    </message>
    <message>
        <source>ohne Datei: Bauteil %1</source>
        <translation>without a file: component %1</translation>
    </message>
    <message>
        <source>ohne Datei: Bauteile %1</source>
        <translation>without a file: components %1</translation>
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
<context>
    <name>qrt::TChartLegend</name>
    <message>
        <source>Ein Klick auf einen Eintrag blendet seine Linie aus oder wieder ein</source>
        <translation>A click on an entry hides its line or shows it again</translation>
    </message>
    <message>
        <source>%1: ein Klick blendet die Linie aus</source>
        <translation>%1: a click hides the line</translation>
    </message>
    <message>
        <source>%1: ausgeblendet, ein Klick zeigt die Linie wieder</source>
        <translation>%1: hidden, a click shows the line again</translation>
    </message>
</context>
<context>
    <name>qrt::TChartWindow</name>
    <message>
        <source>Versuch %1</source>
        <translation>Test %1</translation>
    </message>
    <message>
        <source>QRT Daten Export - Diagramm</source>
        <translation>QRT Daten Export - Chart</translation>
    </message>
    <message>
        <source>Serie pro Bauteil</source>
        <translation>Series per component</translation>
    </message>
    <message>
        <source>Bild speichern</source>
        <translation>Save picture</translation>
    </message>
    <message>
        <source>Zeitbereich übernehmen</source>
        <translation>Take time range</translation>
    </message>
    <message>
        <source>Der gezeigte Zeitbereich wird der Zeitbereich des Exports; reicht er bis zum Anfang oder Ende des Auftrags, bleibt diese Seite offen</source>
        <translation>The time range shown becomes the export's time range; where it reaches the order's start or end, that side stays open</translation>
    </message>
    <message>
        <source>Die Messgröße auf der senkrechten Achse</source>
        <translation>The measured quantity on the vertical axis</translation>
    </message>
    <message>
        <source>Mit der Maus einen Zeitbereich aufziehen zum Vergrößern, Doppelklick zeigt wieder den ganzen Auftrag</source>
        <translation>Drag a time range with the mouse to zoom in; a double click shows the whole order again</translation>
    </message>
    <message>
        <source>Messgröße:</source>
        <translation>Measured quantity:</translation>
    </message>
    <message>
        <source>%1 Messwerte</source>
        <translation>%1 measured values</translation>
    </message>
    <message>
        <source>Diagramm als Bild speichern (.png oder .svg)</source>
        <translation>Save chart as picture (.png or .svg)</translation>
    </message>
    <message>
        <source>PNG-Bild (*.png)</source>
        <translation>PNG picture (*.png)</translation>
    </message>
    <message>
        <source>SVG-Grafik (*.svg)</source>
        <translation>SVG graphic (*.svg)</translation>
    </message>
</context>
<context>
    <name>qrt::TConnectionHelp</name>
    <message>
        <source>Keine Verbindung zur Datenbank:
%1

„Datenbank öffnen…“ wählt eine Datenbankdatei und trägt sie als DB_QRTAK in die Einstellungen ein, sobald die Verbindung steht. „Erneut verbinden“ versucht die Datenbank aus DB_QRTAK noch einmal, etwa nachdem die Datei dort abgelegt, der Server gestartet oder das Passwort mit qrtexport-password gespeichert wurde. Wo die Datenbank liegen muss, steht in %2 (Abschnitt „Install“).</source>
        <translation>No connection to the database:
%1

“Open database…” chooses a database file and enters it as DB_QRTAK in the settings once the connection stands. “Connect again” tries the database of DB_QRTAK once more, for instance after the file was put there, the server was started or the password was stored with qrtexport-password. Where the database must lie is said in %2 (section “Install”).</translation>
    </message>
    <message>
        <source>Datenbank öffnen…</source>
        <translation>Open database…</translation>
    </message>
    <message>
        <source>Erneut verbinden</source>
        <translation>Connect again</translation>
    </message>
</context>
<context>
    <name>qrt::TDBNavigator</name>
    <message>
        <source>Erster Datensatz</source>
        <translation>First record</translation>
    </message>
    <message>
        <source>Voriger Datensatz</source>
        <translation>Previous record</translation>
    </message>
    <message>
        <source>Nächster Datensatz</source>
        <translation>Next record</translation>
    </message>
    <message>
        <source>Letzter Datensatz</source>
        <translation>Last record</translation>
    </message>
    <message>
        <source>Datensatz einfügen</source>
        <translation>Insert record</translation>
    </message>
    <message>
        <source>Datensatz löschen</source>
        <translation>Delete record</translation>
    </message>
    <message>
        <source>Datensatz bearbeiten</source>
        <translation>Edit record</translation>
    </message>
    <message>
        <source>Bearbeitung speichern</source>
        <translation>Save the edit</translation>
    </message>
    <message>
        <source>Bearbeitung abbrechen</source>
        <translation>Cancel the edit</translation>
    </message>
    <message>
        <source>Daten aktualisieren</source>
        <translation>Refresh data</translation>
    </message>
    <message>
        <source>Datensatz löschen?</source>
        <translation>Delete the record?</translation>
    </message>
</context>
<context>
    <name>qrt::TFoExport</name>
    <message>
        <source>Bauteil</source>
        <translation>Comp.</translation>
    </message>
    <message>
        <source>Anzahl</source>
        <translation>Count</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>Datei pro Bauteil</source>
        <translation>Per component</translation>
    </message>
    <message>
        <source>Abbruch</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Diagramm</source>
        <translation>Chart</translation>
    </message>
    <message>
        <source>Die Kurve einer Messgröße des gewählten Auftrags (Strg+D)</source>
        <translation>The curve of a measured quantity of the selected order (Ctrl+D)</translation>
    </message>
    <message>
        <source>Auswahl…</source>
        <translation>Selection…</translation>
    </message>
    <message>
        <source>Spalten, Zeitbereich und Bauteile für den Export wählen, Profile speichern und wählen</source>
        <translation>Choose columns, time range and components for the export; save and choose profiles</translation>
    </message>
    <message>
        <source>Auswahl aufheben: den ganzen Auftrag exportieren</source>
        <translation>Clear the selection: export the whole order</translation>
    </message>
    <message>
        <source>seine Einstellungen</source>
        <translation>its settings</translation>
    </message>
    <message>
        <source>Datenbank öffnen</source>
        <translation>Open database</translation>
    </message>
    <message>
        <source>Firebird-Datenbanken (*.fdb *.FDB *.gdb)</source>
        <translation>Firebird databases (*.fdb *.FDB *.gdb)</translation>
    </message>
    <message>
        <source>Kein Auftrag ausgewählt: das Diagramm zeigt den Auftrag, der in der oberen Tabelle markiert ist.</source>
        <translation>No order selected: the chart shows the order that is marked in the upper table.</translation>
    </message>
    <message>
        <source>Der Auftragsschlüssel "%1" ist keine ganze Zahl. Das Diagramm kann den Auftrag nicht lesen.</source>
        <translation>The order key "%1" is not a whole number. The chart cannot read the order.</translation>
    </message>
    <message>
        <source>%1
Wählen Sie im folgenden Dialog einen anderen Ordner.</source>
        <translation>%1
Choose another folder in the following dialog.</translation>
    </message>
</context>
<context>
    <name>qrt::TOrderChart</name>
    <message>
        <source>ohne Bauteil</source>
        <translation>no component</translation>
    </message>
    <message>
        <source>Bauteil %1</source>
        <translation>Component %1</translation>
    </message>
    <message>
        <source>Zeitpunkt</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>%1 (keine Messwerte)</source>
        <translation>%1 (no measured values)</translation>
    </message>
    <message>
        <source>Alle Bauteile</source>
        <translation>All components</translation>
    </message>
    <message>
        <source>%1 (Werte ÷ %2)</source>
        <translation>%1 (values ÷ %2)</translation>
    </message>
</context>
<context>
    <name>qrt::TPackDBGrid</name>
    <message>
        <source>Datensatz löschen?</source>
        <translation>Delete the record?</translation>
    </message>
</context>
</TS>