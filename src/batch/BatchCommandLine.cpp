#include "BatchCommandLine.h"

#include "export_core/ExportFormat.h"

#include <span>

namespace qrt {

namespace {

constexpr int Id(TBatchOption option) {
    return static_cast<int>(option);
}

// --format: every format of the table with what it is for.
QString FormatHelp() {
    const std::span<const TExportFormat> formats = ExportFormats();
    QStringList parts;
    for (size_t i = 0; i < formats.size(); ++i)
        parts << QStringLiteral("%1 (%2)%3")
                     .arg(formats[i].Name(), QString::fromUtf8(formats[i].purpose),
                          i + 2 < formats.size() ? QStringLiteral(",") : QString());
    if (parts.size() > 1) parts.last().prepend(QStringLiteral("oder "));
    return parts.join(u' ');
}

// The default file's name with each extension of the table: "Daten.csv bzw. .xlsx".
QString DefaultFileNames() {
    QStringList extensions;
    for (const TExportFormat& format : ExportFormats())
        if (!extensions.contains(format.Extension())) extensions << format.Extension();
    QString names = QStringLiteral("Daten.") + extensions.takeFirst();
    for (qsizetype i = 0; i < extensions.size(); ++i)
        names +=
            (i + 1 < extensions.size() ? QStringLiteral(", .") : QStringLiteral(" bzw. .")) + extensions[i];
    return names;
}

std::vector<TOption> OrderOptions() {
    const QString section = "Aufträge";
    return {
        {.id = Id(TBatchOption::Orders),
         .valueName = "VERSUCHSNR...",
         .repeatable = true,
         .section = section,
         .help = "die Aufträge mit diesen Versuchsnummern"},
        {.id = Id(TBatchOption::Key),
         .longName = "key",
         .shortName = 'k',
         .valueName = "N",
         .repeatable = true,
         .section = section,
         .help = "der Auftrag mit dem Auftragsschlüssel N (mehrfach möglich)"},
        {.id = Id(TBatchOption::All),
         .longName = "all",
         .shortName = 'a',
         .section = section,
         .help = "alle Aufträge, nach Versuchsnummer"},
    };
}

std::vector<TOption> FileOptions() {
    const QString section = "Dateien";
    return {
        {.id = Id(TBatchOption::PerComponent),
         .longName = "per-component",
         .shortName = 'p',
         .section = section,
         .help = "eine Datei je Bauteilnummer, wie \"Datei pro Bauteil\""},
        {.id = Id(TBatchOption::Format),
         .longName = "format",
         .valueName = "FORMAT",
         .section = section,
         .help = FormatHelp()},
        {.id = Id(TBatchOption::MatVersion),
         .longName = "mat-version",
         .valueName = "V",
         .section = section,
         .help = "mit --format mat: 7 (gepackt, Vorgabe) oder 7.3 (HDF5, nur Zahlenspalten)"},
        {.id = Id(TBatchOption::Output),
         .longName = "output",
         .shortName = 'o',
         .valueName = "PFAD",
         .section = section,
         .help = QStringLiteral("die Datei (sonst Export/<Versuchsnr>/%1 im Arbeitsordner);\n"
                                "bei mehreren Aufträgen ein Ordner mit einem Ordner je Versuchsnummer;\n"
                                "\"-\" die Standardausgabe; ein Gerät oder eine FIFO wird beschrieben")
                     .arg(DefaultFileNames())},
        {.id = Id(TBatchOption::List),
         .longName = "list",
         .shortName = 'l',
         .section = section,
         .help = "die Aufträge auflisten (Schlüssel, Versuchsnummer, Datensätze)"},
        {.id = Id(TBatchOption::Search),
         .longName = "search",
         .valueName = "TEXT",
         .section = section,
         .help = "mit --list: nur die Aufträge, deren Versuchsnummer oder eine Textspalte\n"
                 "TEXT enthält (ohne Rücksicht auf Groß- und Kleinschreibung, wie die\n"
                 "Suche im Fenster)"},
    };
}

std::vector<TOption> ReportOptions() {
    const QString section = "Meldungen und Protokoll";
    return {
        {.id = Id(TBatchOption::Quiet),
         .longName = "quiet",
         .shortName = 'q',
         .section = section,
         .help = "kein Fortschritt"},
        {.id = Id(TBatchOption::Json),
         .longName = "json",
         .section = section,
         .help = "Zusammenfassung auf der Standardausgabe: ein Objekt je Datei\n"
                 "(mit --list: je Auftrag \"columns\" wie das Raster sie zeigt und\n"
                 "\"values\" mit JSON-Werten ihres Typs)"},
        {.id = Id(TBatchOption::Manifest),
         .longName = "manifest",
         .valueName = "DATEI",
         .section = section,
         .help = "ein JSON-Protokoll des Laufs (Dateien mit SHA-256), auch nach einem Fehler"},
        {.id = Id(TBatchOption::KeepGoing),
         .longName = "keep-going",
         .section = section,
         .help = "nach einem Fehler mit dem nächsten Auftrag weitermachen (am Ende 1)"},
    };
}

std::vector<TOption> SelectionOptions() {
    const QString section = "Auswahl";
    return {
        {.id = Id(TBatchOption::Columns),
         .longName = "columns",
         .valueName = "LISTE",
         .section = section,
         .help = "nur diese Spalten, in dieser Reihenfolge (Feldname oder Überschrift,\n"
                 "durch \",\" getrennt), z. B. --columns Spannung,Strom"},
        {.id = Id(TBatchOption::From),
         .longName = "from",
         .valueName = "ZEIT",
         .section = section,
         .help = "Datensätze ab ZEIT (einschließlich), --to: bis ZEIT (ausschließlich):",
         .helpGoesOn = true},
        {.id = Id(TBatchOption::To),
         .longName = "to",
         .valueName = "ZEIT",
         .section = section,
         .help = "2024-03-01T08:10:00[.250] in der Ortszeit der Datenbank, oder +00:10:00\n"
                 "nach dem ersten Datensatz des Auftrags"},
        {.id = Id(TBatchOption::Components),
         .longName = "components",
         .valueName = "LISTE",
         .section = section,
         .help = "nur diese Bauteile, z. B. 3-5,11,21-29 (mit -p nur ihre Dateien)"},
        {.id = Id(TBatchOption::Profile),
         .longName = "profile",
         .valueName = "NAME",
         .section = section,
         .help = "Auswahl, Format und -p eines im Programm gespeicherten Profils; daneben\n"
                 "genannte Optionen ersetzen seine"},
    };
}

std::vector<TOption> ChartOptions() {
    const QString section = "Diagramm";
    return {
        {.id = Id(TBatchOption::Chart),
         .longName = "chart",
         .valueName = "SPALTE",
         .section = section,
         .help = "statt der Daten das Diagramm der Messgröße SPALTE (Feldname oder\n"
                 "Überschrift) über dem Zeitpunkt, für einen Auftrag; -o nennt das Bild\n"
                 "(.png oder .svg); mit -p eine Kurve je Bauteil"},
        {.id = Id(TBatchOption::Size),
         .longName = "size",
         .valueName = "BxH",
         .section = section,
         .help = "die Größe des Bildes in Pixeln (Vorgabe 1600x900)"},
    };
}

std::vector<TOption> ChangedOptions() {
    const QString section = "Geänderte Aufträge";
    return {
        {.id = Id(TBatchOption::Changed),
         .longName = "changed",
         .section = section,
         .help = "nur Aufträge, die neu sind oder sich seit ihrem letzten Export\n"
                 "geändert haben (ohne genannte Aufträge: alle); der Stand steht in\n"
                 "einer Statusdatei (Vorgabe: .qrtexport-state.json im Ausgabeordner\n"
                 "oder in Export)"},
        {.id = Id(TBatchOption::State),
         .longName = "state",
         .valueName = "DATEI",
         .section = section,
         .help = "die Statusdatei von --changed"},
        {.id = Id(TBatchOption::Settle),
         .longName = "settle",
         .valueName = "SEK",
         .section = section,
         .help = "mit --changed: einen Auftrag erst exportieren, wenn sich seine Daten\n"
                 "SEK Sekunden lang (Uhr der Datenbank) nicht geändert haben"},
        {.id = Id(TBatchOption::RebuildState),
         .longName = "rebuild-state",
         .section = section,
         .help = "mit --changed: die Statusdatei aus den vorhandenen Dateien neu\n"
                 "aufbauen (danach wird jeder Auftrag einmal verglichen)"},
        {.id = Id(TBatchOption::Watch),
         .longName = "watch",
         .valueName = "SEK",
         .section = section,
         .help = "wie --changed, aber immer wieder: nach jeder Runde SEK Sekunden\n"
                 "warten; ist die Datenbank oder der Ausgabeordner nicht erreichbar,\n"
                 "wird gewartet (bis zu einer Minute) und neu versucht"},
    };
}

std::vector<TOption> DatabaseOptions() {
    const QString section = "Datenbank";
    return {
        {.id = Id(TBatchOption::Wait),
         .longName = "wait",
         .valueName = "SEK",
         .section = section,
         .help = "eine Datenbankdatei, die ein anderes Programm geöffnet hat, bis zu\n"
                 "SEK Sekunden lang jede Sekunde neu zu öffnen versuchen"},
        {.id = Id(TBatchOption::PasswordFile),
         .longName = "password-file",
         .valueName = "DATEI",
         .section = section,
         .help = "das Passwort der Datenbank aus der ersten Zeile von DATEI (nur für\n"
                 "ihren Eigentümer lesbar, chmod 600) statt aus dem Schlüsselbund"},
    };
}

std::vector<TOption> ProgramOptions() {
    const QString section = "Programm";
    return {
        {.id = Id(TBatchOption::Language),
         .longName = "lang",
         .valueName = "de|en",
         .section = section,
         .help = "die Sprache der Meldungen (sonst die der Einstellung [PROGRAMM] Sprache)"},
        {.id = Id(TBatchOption::Help),
         .longName = "help",
         .shortName = 'h',
         .section = section,
         .help = "diese Hilfe"},
        {.id = Id(TBatchOption::Version),
         .longName = "version",
         .shortName = 'V',
         .section = section,
         .help = "die Version"},
    };
}

std::vector<TOption> AllOptions() {
    std::vector<TOption> options;
    for (std::vector<TOption> (*part)() : {OrderOptions, FileOptions, ReportOptions, SelectionOptions,
                                           ChartOptions, ChangedOptions, DatabaseOptions, ProgramOptions}) {
        std::vector<TOption> more = part();
        options.insert(options.end(), std::make_move_iterator(more.begin()),
                       std::make_move_iterator(more.end()));
    }
    return options;
}

} // namespace

TCommandLine BatchCommandLine() {
    return {
        .program = "qrtexport-batch",
        .summary = "exportiert Messdaten von Prüfaufträgen ohne Fenster",
        .usage = {"[Optionen] VERSUCHSNR...",
                  "VERSUCHSNR --chart SPALTE -o BILD.png|BILD.svg [--size BxH] [-p]"},
        .description = "Exportiert die Messdaten von Aufträgen ohne Fenster, wie der Befehl \"Export\" des "
                       "Programms,\noder zeichnet das Diagramm einer Messgröße eines Auftrags als Bild (ohne "
                       "Bildschirm).",
        .options = AllOptions(),
        .layout = {.column = 23, .alignLongNames = true, .blankLines = true, .exitCodes = true},
        .exitLabel = "Rückgabewerte:",
        .exitCodes = {{"0", "alle Dateien geschrieben"},
                      {"1", "Fehler"},
                      {"2", "falscher Aufruf oder unbekannter Auftrag", true},
                      {"130", "durch SIGINT oder SIGTERM angehalten (die angefangene Datei wird verworfen)"}},
        .manualDescription =
            "Das Programm startet nach denselben Regeln wie qrtexport: es arbeitet im aktuellen Ordner, "
            "liest Config/MORVANEK.INI, führt das Update-Skript aus und öffnet die Datenbank mit denselben "
            "Schlüsseln und demselben Passwort. Für einen Auftrag schreibt es Byte für Byte dieselbe Datei "
            "wie der Befehl \"Export\" des Fensters. Es braucht keinen Bildschirm.\n\n"
            "Der Fortschritt steht auf der Standardfehlerausgabe: ein Balken an einem Terminal, sonst eine "
            "Zeile je Datei. Meldungen, nach denen das Programm enden würde, beenden den Aufruf mit 1; die "
            "anderen werden ausgegeben, und es geht weiter.",
        .files = {{"Config/MORVANEK.INI", "die Einstellungen im Arbeitsordner (wie beim Fenster)"},
                  {"Export/", "die Exporte, je Auftrag ein Ordner mit seiner Versuchsnummer"},
                  {".qrtexport-state.json",
                   "der Stand von --changed im Ausgabeordner (oder in Export), wenn --state keinen nennt"}},
        .examples = {{"qrtexport-batch V1030 -o v1030.csv", "exportiert den Auftrag V1030 in v1030.csv"},
                     {"qrtexport-batch --all --format xlsx -q",
                      "exportiert alle Aufträge als Excel-Arbeitsmappen nach Export/, ohne Fortschritt"},
                     {"qrtexport-batch --watch 60 --settle 30",
                      "exportiert jede Minute die neuen und geänderten Aufträge, sobald ihre Daten seit "
                      "30 Sekunden ruhen"},
                     {"qrtexport-batch V1030 --chart SPANNUNG -o spannung.svg",
                      "zeichnet das Diagramm der Spannung des Auftrags V1030"},
                     {"qrtexport-batch --list --search Motor --json",
                      "listet die Aufträge, die \"Motor\" enthalten, als JSON"}},
        .seeAlso = {"qrtexport(1)", "qrtexport-password(1)"},
    };
}

} // namespace qrt
