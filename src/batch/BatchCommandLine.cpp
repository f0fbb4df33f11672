/*
 * Builds the table that describes the qrtexport-batch command line: options, usage lines, exit
 * codes, files and examples. Small functions each return the options of one help section,
 * AllOptions joins them, and BatchCommandLine wraps the result with the remaining texts. Nothing
 * is cached, since the texts pass through tr() while the table is built and so take the language
 * in use at that moment. The ids written here come back with each option that is read, and
 * BatchOptions.cpp switches on them, so an option needs an enumerator, an entry here and a case
 * there.
 */
#include "BatchCommandLine.h"

#include "export_core/ExportFormat.h"

#include <QCoreApplication>
#include <span>

namespace qrt {

namespace {

// The table's texts: written in German, given in the chosen language by the translation catalogue.
struct TTexts {
    // Gives the struct a static tr() that looks texts up under the context "BatchCommandLine". The
    // catalogue finds a translation by this context and the exact German source text, so changing
    // either leaves the text in German until the catalogue follows.
    Q_DECLARE_TR_FUNCTIONS(BatchCommandLine)
};

// The table stores plain integers, and the enum is a scoped one that does not convert by itself.
// ParseBatchOptions casts the number back with TBatchOption(use.option->id), so an entry's id has
// to come from this function and not from a literal.
constexpr int Id(TBatchOption option) {
    return static_cast<int>(option);
}

// --format: every format of the table with what it is for (the format table marks those texts for the
// catalogue, in its own context).
QString FormatHelp() {
    // Each part reads "name (purpose)". The parts are joined by commas except before the last one,
    // which follows "oder": three formats give "a (x), b (y) oder c (z)", and a single one stands
    // alone without any joining word.
    QStringList parts;
    for (const TExportFormat& format : ExportFormats())
        parts << QStringLiteral("%1 (%2)").arg(format.Name(), format.Purpose());
    // Taking the last part needs at least one, so the format table must not be empty. Afterwards
    // parts holds only the formats before the last, which is why the next line tests it for
    // emptiness to recognise a table with one format.
    const QString last = parts.takeLast();
    return parts.isEmpty() ? last : TTexts::tr("%1 oder %2").arg(parts.join(QStringLiteral(", ")), last);
}

// The default file's name with each extension of the table: "Daten.csv bzw. .xlsx".
QString DefaultFileNames() {
    // Collected in the table's order and without repeats, so two formats that share an extension
    // name it once. The contains() test compares the extension with its dot, the same form in
    // which it is stored.
    QStringList extensions;
    for (const TExportFormat& format : ExportFormats())
        if (const QString extension = u'.' + format.Extension(); !extensions.contains(extension))
            extensions << extension;
    // The first extension is attached to the file name, while the later ones are listed bare. This
    // takes it out of the list and, like FormatHelp, relies on the format table having at least
    // one entry.
    const QString first =
        QStringLiteral("Daten") + extensions.takeFirst(); // the file's name, in any language
    // With one extension there is nothing to join. The return also guards the takeLast() below,
    // which must not run on an empty list.
    if (extensions.isEmpty()) return first;
    const QString last = extensions.takeLast();
    // With the extensions .csv, .xlsx and .mat, first is "Daten.csv", last is ".mat" and .xlsx is
    // still in the list, so the result is "Daten.csv, .xlsx bzw. .mat". With only two, the list is
    // empty by now and the join yields just first.
    return TTexts::tr("%1 bzw. %2").arg((QStringList{first} + extensions).join(QStringLiteral(", ")), last);
}

// The ways to name orders. They are checked against each other only after reading:
// CheckOrderChoice refuses --all beside named orders, and a call that names none unless --changed
// or --watch stands in for --all.
std::vector<TOption> OrderOptions() {
    const QString section = TTexts::tr("Aufträge");
    // The first entry has neither a long nor a short name because it describes the operands. Their
    // values arrive in given.operands instead of given.uses, and ParseBatchOptions passes them on
    // under the id Orders. Entries with a valueName are the ones whose value Take uses; for those
    // without, it only sets a flag.
    return {
        {.id = Id(TBatchOption::Orders),
         .valueName = TTexts::tr("VERSUCHSNR..."),
         .repeatable = true,
         .section = section,
         .help = TTexts::tr("die Aufträge mit diesen Versuchsnummern")},
        {.id = Id(TBatchOption::Key),
         .longName = "key",
         .shortName = 'k',
         .valueName = "N",
         .repeatable = true,
         .section = section,
         .help = TTexts::tr("der Auftrag mit dem Auftragsschlüssel N (mehrfach möglich)")},
        {.id = Id(TBatchOption::All),
         .longName = "all",
         .shortName = 'a',
         .section = section,
         .help = TTexts::tr("alle Aufträge, nach Versuchsnummer")},
    };
}

// What is written and where, together with --list and its --search. Several help texts state rules
// that are enforced in BatchOptions.cpp, such as --search needing --list or the two versions
// --mat-version accepts, so text and check have to change together.
std::vector<TOption> FileOptions() {
    const QString section = TTexts::tr("Dateien");
    // The help of --format and the default names in the help of --output are derived from the
    // format table, so a new format shows up in both without an edit here. The %1 in the text for
    // --output is filled after translation, so a translated text must keep it.
    return {
        {.id = Id(TBatchOption::PerComponent),
         .longName = "per-component",
         .shortName = 'p',
         .section = section,
         .help = TTexts::tr("eine Datei je Bauteilnummer, wie \"Datei pro Bauteil\"")},
        {.id = Id(TBatchOption::Format),
         .longName = "format",
         .valueName = "FORMAT",
         .section = section,
         .help = FormatHelp()},
        {.id = Id(TBatchOption::MatVersion),
         .longName = "mat-version",
         .valueName = "V",
         .section = section,
         .help = TTexts::tr("mit --format mat: 7 (gepackt, Vorgabe) oder 7.3 (HDF5, nur Zahlenspalten)")},
        {.id = Id(TBatchOption::Output),
         .longName = "output",
         .shortName = 'o',
         .valueName = TTexts::tr("PFAD"),
         .section = section,
         .help = TTexts::tr("die Datei (sonst Export/<Versuchsnr>/%1 im Arbeitsordner);\n"
                            "bei mehreren Aufträgen ein Ordner mit einem Ordner je Versuchsnummer;\n"
                            "\"-\" die Standardausgabe; ein Gerät oder eine FIFO wird beschrieben")
                     .arg(DefaultFileNames())},
        {.id = Id(TBatchOption::List),
         .longName = "list",
         .shortName = 'l',
         .section = section,
         .help = TTexts::tr("die Aufträge auflisten (Schlüssel, Versuchsnummer, Datensätze)")},
        {.id = Id(TBatchOption::Search),
         .longName = "search",
         .valueName = "TEXT",
         .section = section,
         .help = TTexts::tr("mit --list: nur die Aufträge, deren Versuchsnummer oder eine Textspalte\n"
                            "TEXT enthält (ohne Rücksicht auf Groß- und Kleinschreibung, wie die\n"
                            "Suche im Fenster)")},
    };
}

// What a run reports besides its files. --json writes to standard output and is therefore refused
// together with "--output -", while --manifest takes a real file name and refuses "-".
std::vector<TOption> ReportOptions() {
    const QString section = TTexts::tr("Meldungen und Protokoll");
    // The 1 mentioned for --keep-going is what Export returns when orders have failed: OrderFailed
    // notes the order and lets the loop go on, and the failure is reported once the remaining
    // orders are done.
    return {
        {.id = Id(TBatchOption::Quiet),
         .longName = "quiet",
         .shortName = 'q',
         .section = section,
         .help = TTexts::tr("kein Fortschritt")},
        {.id = Id(TBatchOption::Json),
         .longName = "json",
         .section = section,
         .help = TTexts::tr("Zusammenfassung auf der Standardausgabe: ein Objekt je Datei\n"
                            "(mit --list: je Auftrag \"columns\" wie das Raster sie zeigt und\n"
                            "\"values\" mit JSON-Werten ihres Typs)")},
        {.id = Id(TBatchOption::Manifest),
         .longName = "manifest",
         .valueName = TTexts::tr("DATEI"),
         .section = section,
         .help = TTexts::tr("ein JSON-Protokoll des Laufs (Dateien mit SHA-256), auch nach einem Fehler")},
        {.id = Id(TBatchOption::KeepGoing),
         .longName = "keep-going",
         .section = section,
         .help = TTexts::tr("nach einem Fehler mit dem nächsten Auftrag weitermachen (am Ende 1)")},
    };
}

// Options that narrow an export to some columns, times or components. AsksForSelection names the
// same five, and CheckChartOptions uses it to refuse them with --chart, so an option added here
// probably belongs there too.
std::vector<TOption> SelectionOptions() {
    const QString section = TTexts::tr("Auswahl");
    // The help of --from ends in a colon and is continued by the help of --to, which shows the
    // time formats for both; helpGoesOn marks this. The two entries have to stay next to each
    // other in this order, or the sentence breaks apart.
    return {
        {.id = Id(TBatchOption::Columns),
         .longName = "columns",
         .valueName = TTexts::tr("LISTE"),
         .section = section,
         .help = TTexts::tr("nur diese Spalten, in dieser Reihenfolge (Feldname oder Überschrift,\n"
                            "durch \",\" getrennt), z. B. --columns Spannung,Strom")},
        {.id = Id(TBatchOption::From),
         .longName = "from",
         .valueName = TTexts::tr("ZEIT"),
         .section = section,
         .help = TTexts::tr("Datensätze ab ZEIT (einschließlich), --to: bis ZEIT (ausschließlich):"),
         .helpGoesOn = true},
        {.id = Id(TBatchOption::To),
         .longName = "to",
         .valueName = TTexts::tr("ZEIT"),
         .section = section,
         .help = TTexts::tr("2024-03-01T08:10:00[.250] in der Ortszeit der Datenbank, oder +00:10:00\n"
                            "nach dem ersten Datensatz des Auftrags")},
        {.id = Id(TBatchOption::Components),
         .longName = "components",
         .valueName = TTexts::tr("LISTE"),
         .section = section,
         .help = TTexts::tr("nur diese Bauteile, z. B. 3-5,11,21-29 (mit -p nur ihre Dateien)")},
        {.id = Id(TBatchOption::Profile),
         .longName = "profile",
         .valueName = "NAME",
         .section = section,
         .help = TTexts::tr("Auswahl, Format und -p eines im Programm gespeicherten Profils; daneben\n"
                            "genannte Optionen ersetzen seine")},
    };
}

// Options for drawing a picture in place of an export. --size is refused without --chart, and
// --chart itself needs exactly one order and an --output whose ending names the picture format.
std::vector<TOption> ChartOptions() {
    const QString section = TTexts::tr("Diagramm");
    // The default size stands in the help as plain text, not taken from the options' initial
    // value, so the two must be kept in step by hand. The limits PictureSize enforces, 100 to 8000
    // pixels a side, are told only in its error message.
    return {
        {.id = Id(TBatchOption::Chart),
         .longName = "chart",
         .valueName = TTexts::tr("SPALTE"),
         .section = section,
         .help = TTexts::tr("statt der Daten das Diagramm der Messgröße SPALTE (Feldname oder\n"
                            "Überschrift) über dem Zeitpunkt, für einen Auftrag; -o nennt das Bild\n"
                            "(.png oder .svg); mit -p eine Kurve je Bauteil")},
        {.id = Id(TBatchOption::Size),
         .longName = "size",
         .valueName = TTexts::tr("BxH"),
         .section = section,
         .help = TTexts::tr("die Größe des Bildes in Pixeln (Vorgabe 1600x900)")},
    };
}

// Options for exporting only what is new or has changed. --state, --settle and --rebuild-state are
// refused without --changed, but --watch is enough for them, because reading it switches --changed
// on as well.
std::vector<TOption> ChangedOptions() {
    const QString section = TTexts::tr("Geänderte Aufträge");
    // The two values in seconds differ in their lower limit: --settle accepts 0, while --watch
    // starts at 1, since a watchSeconds of 0 means elsewhere that the run does not watch. Both end
    // at 86400, one day.
    return {
        {.id = Id(TBatchOption::Changed),
         .longName = "changed",
         .section = section,
         .help = TTexts::tr("nur Aufträge, die neu sind oder sich seit ihrem letzten Export\n"
                            "geändert haben (ohne genannte Aufträge: alle); der Stand steht in\n"
                            "einer Statusdatei (Vorgabe: .qrtexport-state.json im Ausgabeordner\n"
                            "oder in Export)")},
        {.id = Id(TBatchOption::State),
         .longName = "state",
         .valueName = TTexts::tr("DATEI"),
         .section = section,
         .help = TTexts::tr("die Statusdatei von --changed")},
        {.id = Id(TBatchOption::Settle),
         .longName = "settle",
         .valueName = TTexts::tr("SEK"),
         .section = section,
         .help = TTexts::tr("mit --changed: einen Auftrag erst exportieren, wenn sich seine Daten\n"
                            "SEK Sekunden lang (Uhr der Datenbank) nicht geändert haben")},
        {.id = Id(TBatchOption::RebuildState),
         .longName = "rebuild-state",
         .section = section,
         .help = TTexts::tr("mit --changed: die Statusdatei aus den vorhandenen Dateien neu\n"
                            "aufbauen (danach wird jeder Auftrag einmal verglichen)")},
        {.id = Id(TBatchOption::Watch),
         .longName = "watch",
         .valueName = TTexts::tr("SEK"),
         .section = section,
         .help = TTexts::tr("wie --changed, aber immer wieder: nach jeder Runde SEK Sekunden\n"
                            "warten; ist die Datenbank oder der Ausgabeordner nicht erreichbar,\n"
                            "wird gewartet (bis zu einer Minute) und neu versucht")},
    };
}

// How the database is opened. Neither option is tied to another one: the checks in
// ParseBatchOptions do not mention them, so they go with an export, a chart or a list alike.
std::vector<TOption> DatabaseOptions() {
    const QString section = TTexts::tr("Datenbank");
    return {
        {.id = Id(TBatchOption::Wait),
         .longName = "wait",
         .valueName = TTexts::tr("SEK"),
         .section = section,
         .help = TTexts::tr("eine Datenbankdatei, die ein anderes Programm geöffnet hat, bis zu\n"
                            "SEK Sekunden lang jede Sekunde neu zu öffnen versuchen")},
        {.id = Id(TBatchOption::PasswordFile),
         .longName = "password-file",
         .valueName = TTexts::tr("DATEI"),
         .section = section,
         .help = TTexts::tr("das Passwort der Datenbank aus der ersten Zeile von DATEI (nur für\n"
                            "ihren Eigentümer lesbar, chmod 600) statt aus dem Schlüsselbund")},
    };
}

// Options about the program itself. --help and --version make ParseBatchOptions return before it
// asks for an order. --lang is also looked up ahead of the real reading, by LanguageOfArguments,
// so that texts such as these can already appear in the chosen language.
std::vector<TOption> ProgramOptions() {
    const QString section = TTexts::tr("Programm");
    return {
        {.id = Id(TBatchOption::Language),
         .longName = "lang",
         .valueName = "de|en",
         .section = section,
         .help = TTexts::tr("die Sprache der Meldungen (sonst die der Einstellung [PROGRAMM] Sprache)")},
        {.id = Id(TBatchOption::Help),
         .longName = "help",
         .shortName = 'h',
         .section = section,
         .help = TTexts::tr("diese Hilfe")},
        {.id = Id(TBatchOption::Version),
         .longName = "version",
         .shortName = 'V',
         .section = section,
         .help = TTexts::tr("die Version")},
    };
}

// The order of the functions in the list is the order of the sections in the table. A new section
// function has to be added to this list, or its options are unknown to the reading as well as to
// the help.
std::vector<TOption> AllOptions() {
    std::vector<TOption> options;
    for (std::vector<TOption> (*part)() : {OrderOptions, FileOptions, ReportOptions, SelectionOptions,
                                           ChartOptions, ChangedOptions, DatabaseOptions, ProgramOptions}) {
        // The part is kept in a named local because the insertion below needs both ends of one and
        // the same vector. Calling part() twice would give iterators into two different ones.
        std::vector<TOption> more = part();
        // Moves the entries, so their strings are handed over without copying. more is left with
        // emptied entries and ends with this pass of the loop.
        options.insert(options.end(), std::make_move_iterator(more.begin()),
                       std::make_move_iterator(more.end()));
    }
    return options;
}

} // namespace

// Every caller gets a table of its own, by value. Code that keeps pointers to its options, as the
// result of ReadArguments does, must keep the table alive for as long.
TCommandLine BatchCommandLine() {
    // Designated initialisers must follow the order in which TCommandLine declares its fields. The
    // exit codes are written as text and are not tied to constants such as kExitStopped or
    // kExitReaderGone, so a changed constant needs a changed entry here. The examples are plain
    // text too and are not checked against the options, so a renamed option has to be followed up
    // in them by hand.
    return {
        .program = "qrtexport-batch",
        .summary = TTexts::tr("exportiert Messdaten von Prüfaufträgen ohne Fenster"),
        .usage = {TTexts::tr("[Optionen] VERSUCHSNR..."),
                  TTexts::tr("VERSUCHSNR --chart SPALTE -o BILD.png|BILD.svg [--size BxH] [-p]")},
        .description =
            TTexts::tr("Exportiert die Messdaten von Aufträgen ohne Fenster, wie der Befehl \"Export\" des "
                       "Programms,\noder zeichnet das Diagramm einer Messgröße eines Auftrags als Bild (ohne "
                       "Bildschirm)."),
        .options = AllOptions(),
        .layout = {.column = 23, .alignLongNames = true, .blankLines = true, .exitCodes = true},
        .exitLabel = TTexts::tr("Rückgabewerte:"),
        .exitCodes = {{"0", TTexts::tr("alle Dateien geschrieben")},
                      {"1", TTexts::tr("Fehler")},
                      {"2", TTexts::tr("falscher Aufruf oder unbekannter Auftrag"), true},
                      {"130", TTexts::tr("durch SIGINT, SIGTERM oder SIGHUP angehalten (die angefangene Datei "
                                         "wird verworfen)"),
                       true},
                      {"141", TTexts::tr("der Leser der Standardausgabe ist fort (SIGPIPE, wie bei | head)")}},
        .manualDescription = TTexts::tr(
            "Das Programm startet nach denselben Regeln wie qrtexport: es arbeitet im aktuellen Ordner, "
            "liest Config/MORVANEK.INI, führt das Update-Skript aus und öffnet die Datenbank mit denselben "
            "Schlüsseln und demselben Passwort. Für einen Auftrag schreibt es Byte für Byte dieselbe Datei "
            "wie der Befehl \"Export\" des Fensters. Es braucht keinen Bildschirm.\n\n"
            "Der Fortschritt steht auf der Standardfehlerausgabe: ein Balken an einem Terminal, sonst eine "
            "Zeile je Datei. Meldungen, nach denen das Programm enden würde, beenden den Aufruf mit 1; die "
            "anderen werden ausgegeben, und es geht weiter."),
        .files =
            {{"Config/MORVANEK.INI", TTexts::tr("die Einstellungen im Arbeitsordner (wie beim Fenster)")},
             {"Export/", TTexts::tr("die Exporte, je Auftrag ein Ordner mit seiner Versuchsnummer")},
             {".qrtexport-state.json",
              TTexts::tr("der Stand von --changed im Ausgabeordner (oder in Export), wenn --state keinen "
                         "nennt")}},
        .examples =
            {{"qrtexport-batch V1030 -o v1030.csv", TTexts::tr("exportiert den Auftrag V1030 in v1030.csv")},
             {"qrtexport-batch --all --format xlsx -q",
              TTexts::tr("exportiert alle Aufträge als Excel-Arbeitsmappen nach Export/, ohne Fortschritt")},
             {"qrtexport-batch --watch 60 --settle 30",
              TTexts::tr("exportiert jede Minute die neuen und geänderten Aufträge, sobald ihre Daten seit "
                         "30 Sekunden ruhen")},
             {"qrtexport-batch V1030 --chart SPANNUNG -o spannung.svg",
              TTexts::tr("zeichnet das Diagramm der Spannung des Auftrags V1030")},
             {"qrtexport-batch --list --search Motor --json",
              TTexts::tr("listet die Aufträge, die \"Motor\" enthalten, als JSON")}},
        .seeAlso = {"qrtexport(1)", "qrtexport-password(1)"},
    };
}

} // namespace qrt
