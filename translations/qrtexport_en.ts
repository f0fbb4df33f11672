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
        <source>durch SIGINT oder SIGTERM angehalten (die angefangene Datei wird verworfen)</source>
        <translation>stopped by SIGINT or SIGTERM (the file under way is discarded)</translation>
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
    <name>RunManifest</name>
    <message>
        <source>Das Manifest wurde nicht geschrieben. %1</source>
        <translation>The manifest was not written. %1</translation>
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
        <source>%1: %2, %3 Bytes</source>
        <translation>%1: %2, %3 bytes</translation>
    </message>
    <message>
        <source>[%1%2] %3/%4 Datensätze  %5/s  noch %6  %7</source>
        <translation>[%1%2] %3/%4 records  %5/s  %6 left  %7</translation>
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
</TS>