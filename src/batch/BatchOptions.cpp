#include "BatchOptions.h"

#include "TerminalText.h"
#include "chart/ChartPicture.h"
#include "export_core/ExportRules.h"
#include "export_core/ExportSelection.h"
#include "platform/rtl/StringHelpers.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <optional>
#include <span>

namespace qrt {

namespace {

// The value of an option that needs one: "--key N", "--key=N", "-k N" or "-kN".
QString TakeValue(const QStringList& arguments, qsizetype& i, const QString& argument, const QString& name) {
    const qsizetype eq = argument.indexOf(u'=');
    if (argument.startsWith(QStringLiteral("--")) && eq > 0) return argument.mid(eq + 1);
    if (!argument.startsWith(QStringLiteral("--")) && argument.size() > 2) return argument.mid(2);
    if (i + 1 >= arguments.size())
        throw EBatchUsage(QStringLiteral("Option %1 braucht einen Wert").arg(name));
    return arguments[++i];
}

bool Is(const QString& argument, const char* shortName, const char* longName) {
    const QString longText = QString::fromLatin1(longName);
    if (argument == longText || argument.startsWith(longText + u'=')) return true;
    return shortName && (argument == QString::fromLatin1(shortName) ||
                         (argument.startsWith(QString::fromLatin1(shortName)) && argument.size() > 2 &&
                          !argument.startsWith(QStringLiteral("--"))));
}

// Short options bundled as getopt takes them: "-qp" is "-q -p"; a letter that takes a value ends the bundle,
// the rest of it being its value ("-qo x.csv" is "-q -o x.csv", "-pk7" is "-p -k 7").
QStringList ExpandBundles(const QStringList& arguments) {
    static const QString flags = QStringLiteral("aplqhV");
    static const QString withValue = QStringLiteral("ko");
    QStringList expanded;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QStringLiteral("--")) {
            expanded << arguments.mid(i);
            break;
        }
        const bool bundle = argument.size() > 2 && argument[0] == u'-' && flags.contains(argument[1]);
        if (!bundle) {
            expanded << argument;
            continue;
        }
        for (qsizetype at = 1; at < argument.size(); ++at) {
            const QChar letter = argument[at];
            if (withValue.contains(letter)) {
                expanded << u'-' + argument.mid(at);
                break;
            }
            if (!flags.contains(letter))
                throw EBatchUsage(QStringLiteral("Unbekannte Option -%1 (in %2)").arg(letter).arg(argument));
            expanded << QStringLiteral("-") + letter;
        }
    }
    return expanded;
}

// "1600x900": width and height in pixels, each in a range a picture can be drawn in.
QSize PictureSize(const QString& text) {
    constexpr int kSmallest = 100;
    constexpr int kLargest = 8000; // 256 MB of pixels at most
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,5})[xX](\\d{1,5})$"));
    const QRegularExpressionMatch match = pattern.match(text);
    const QSize size =
        match.hasMatch() ? QSize(match.captured(1).toInt(), match.captured(2).toInt()) : QSize();
    if (size.width() < kSmallest || size.width() > kLargest || size.height() < kSmallest ||
        size.height() > kLargest)
        throw EBatchUsage(QStringLiteral("--size \"%1\": erwartet wird BREITExHÖHE in Pixeln, je %2 bis %3, "
                                         "z. B. 1600x900")
                              .arg(text)
                              .arg(kSmallest)
                              .arg(kLargest));
    return size;
}

// --chart draws one order into one picture, named by --output. The export's own options would be
// silently left aside: they are refused.
void CheckChartOptions(const TBatchOptions& options, bool sizeGiven, bool formatGiven) {
    if (options.chart.isEmpty()) {
        if (sizeGiven) throw EBatchUsage(QStringLiteral("--size gilt nur mit --chart"));
        return;
    }
    if (formatGiven)
        throw EBatchUsage(
            QStringLiteral("--format gilt nicht mit --chart: das Bildformat wählt die Endung von "
                           "--output (.png oder .svg)"));
    if (AsksForSelection(options))
        throw EBatchUsage(QStringLiteral("--columns, --from, --to, --components und --profile gelten nicht "
                                         "mit --chart: das Diagramm zeigt den ganzen Auftrag"));
    if (!options.manifest.isEmpty())
        throw EBatchUsage(
            QStringLiteral("--manifest gilt nicht mit --chart: es beschreibt exportierte Dateien"));
    if (options.all || options.testNumbers.size() + options.keys.size() != 1)
        throw EBatchUsage(QStringLiteral("--chart zeichnet einen Auftrag: nennen Sie genau einen"));
    if (options.output.isEmpty())
        throw EBatchUsage(QStringLiteral("--chart braucht --output DATEI.png oder DATEI.svg"));
    try {
        PictureFormatOf(options.output);
    } catch (const EPictureNameError& error) {
        throw EBatchUsage(QString::fromUtf8(error.what()));
    }
}

// An option's description in the help: after the option's column, wrapped at the help's width below it.
QString HelpEntry(const QString& option, const QString& text) {
    constexpr qsizetype kWidth = 100;
    constexpr qsizetype kColumn = 23;
    QString lines = QString(QStringLiteral("  ") + option).leftJustified(kColumn, u' ');
    qsizetype lineStart = 0;
    bool first = true;
    for (const QString& word : text.split(u' ')) {
        if (!first && lines.size() - lineStart + 1 + word.size() > kWidth) {
            lines += u'\n';
            lineStart = lines.size();
            lines += QString(kColumn, u' ');
        } else if (!first) {
            lines += u' ';
        }
        lines += word;
        first = false;
    }
    return lines + u'\n';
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
    return HelpEntry(QStringLiteral("    --format FORMAT"), parts.join(u' '));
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

// A selection option's text, checked as far as it can be without the database: a time that does not parse,
// an empty or bad component list is bad usage.
template <class TCheck> QString CheckedSelectionText(const QString& text, const TCheck& check) {
    try {
        check(text);
    } catch (const EExportInputError& error) {
        throw EBatchUsage(QString::fromUtf8(error.what()));
    }
    return text;
}

// "--settle 30": whole seconds, from least up to a day.
int Seconds(const QString& option, const QString& text, int least = 0) {
    bool number = false;
    const int seconds = text.trimmed().toInt(&number);
    if (!number || seconds < least || seconds > 86400)
        throw EBatchUsage(QStringLiteral("%1 \"%2\": erwartet wird eine Zahl von Sekunden (%3 bis 86400)")
                              .arg(option, text)
                              .arg(least));
    return seconds;
}

// The options of --changed belong to it; it writes files a state file can follow, one per name.
void CheckChangedOptions(const TBatchOptions& options, bool settleGiven) {
    if (!options.changed) {
        if (!options.state.isEmpty() || settleGiven || options.rebuildState)
            throw EBatchUsage(
                QStringLiteral("--state, --settle und --rebuild-state gelten nur mit --changed"));
        return;
    }
    if (!options.chart.isEmpty()) throw EBatchUsage(QStringLiteral("--changed gilt nicht mit --chart"));
    if (options.output == QStringLiteral("-"))
        throw EBatchUsage(QStringLiteral("--changed schreibt Dateien, deren Stand es sich merkt; --output - "
                                         "(die Standardausgabe) geht damit nicht"));
}

} // namespace

bool AsksForSelection(const TBatchOptions& options) {
    return options.columns || options.from || options.to || options.components || !options.profile.isEmpty();
}

TSelectionTexts SelectionTextsOver(const TSelectionTexts& profile, const TBatchOptions& options) {
    return {options.columns.value_or(profile.columns), options.from.value_or(profile.from),
            options.to.value_or(profile.to), options.components.value_or(profile.components)};
}

bool AsksForChart(const QStringList& arguments) {
    for (const QString& argument : arguments) {
        if (argument == QStringLiteral("--")) return false;
        if (argument == QStringLiteral("--chart") || argument.startsWith(QStringLiteral("--chart=")))
            return true;
    }
    return false;
}

TBatchOptions ParseBatchOptions(const QStringList& given) {
    TBatchOptions options;
    const QStringList arguments = ExpandBundles(given);
    bool onlyOrders = false; // after "--" every argument is a test number
    bool sizeGiven = false;
    bool formatGiven = false;
    bool matVersionGiven = false;
    bool searchGiven = false;
    bool settleGiven = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (onlyOrders || !argument.startsWith(u'-') || argument == QStringLiteral("-")) {
            options.testNumbers << argument;
        } else if (argument == QStringLiteral("--")) {
            onlyOrders = true;
        } else if (Is(argument, "-k", "--key")) {
            const QString key = StripControls(TakeValue(arguments, i, argument, QStringLiteral("--key")));
            if (!OrderKeyNumber(key))
                throw EBatchUsage(QStringLiteral("--key \"%1\" ist keine ganze Zahl").arg(key));
            options.keys << key;
        } else if (Is(argument, nullptr, "--password-file")) {
            const QString file = TakeValue(arguments, i, argument, QStringLiteral("--password-file"));
            if (file.isEmpty()) throw EBatchUsage(QStringLiteral("--password-file braucht einen Pfad"));
            options.passwordFile = QFileInfo(file).absoluteFilePath();
        } else if (Is(argument, nullptr, "--format")) {
            const QString name = TakeValue(arguments, i, argument, QStringLiteral("--format"));
            const TExportFormat* format = FormatByName(name);
            if (!format)
                throw EBatchUsage(QStringLiteral("--format \"%1\": erlaubt sind %2")
                                      .arg(StripControls(name), FormatNamesText()));
            options.format = format;
            options.formatGiven = formatGiven = true;
        } else if (Is(argument, nullptr, "--mat-version")) {
            const QString version =
                TakeValue(arguments, i, argument, QStringLiteral("--mat-version")).trimmed();
            if (version != QStringLiteral("7") && version != QStringLiteral("7.3"))
                throw EBatchUsage(QStringLiteral("--mat-version \"%1\": erlaubt sind 7 und 7.3")
                                      .arg(StripControls(version)));
            options.matVersion = version == QStringLiteral("7") ? TMatVersion::V7 : TMatVersion::V73;
            matVersionGiven = true;
        } else if (Is(argument, nullptr, "--manifest")) {
            const QString file = TakeValue(arguments, i, argument, QStringLiteral("--manifest"));
            if (file.isEmpty() || file == QStringLiteral("-"))
                throw EBatchUsage(QStringLiteral("--manifest braucht einen Dateinamen"));
            options.manifest = QFileInfo(file).absoluteFilePath();
        } else if (Is(argument, "-o", "--output")) {
            options.output = TakeValue(arguments, i, argument, QStringLiteral("--output"));
            if (options.output.isEmpty()) throw EBatchUsage(QStringLiteral("--output braucht einen Pfad"));
        } else if (Is(argument, nullptr, "--search")) {
            options.search = TakeValue(arguments, i, argument, QStringLiteral("--search"));
            searchGiven = true;
        } else if (Is(argument, nullptr, "--chart")) {
            options.chart = TakeValue(arguments, i, argument, QStringLiteral("--chart")).trimmed();
            if (options.chart.isEmpty()) throw EBatchUsage(QStringLiteral("--chart braucht eine Spalte"));
        } else if (Is(argument, nullptr, "--size")) {
            options.chartSize = PictureSize(TakeValue(arguments, i, argument, QStringLiteral("--size")));
            sizeGiven = true;
        } else if (Is(argument, nullptr, "--columns")) {
            options.columns = TakeValue(arguments, i, argument, QStringLiteral("--columns"));
            if (options.columns->trimmed().isEmpty())
                throw EBatchUsage(QStringLiteral("--columns braucht eine Liste von Spalten"));
        } else if (Is(argument, nullptr, "--from")) {
            options.from = CheckedSelectionText(
                TakeValue(arguments, i, argument, QStringLiteral("--from")),
                [](const QString& t) { ParseSelectionTime(t, QStringLiteral("--from")); });
        } else if (Is(argument, nullptr, "--to")) {
            options.to =
                CheckedSelectionText(TakeValue(arguments, i, argument, QStringLiteral("--to")),
                                     [](const QString& t) { ParseSelectionTime(t, QStringLiteral("--to")); });
        } else if (Is(argument, nullptr, "--components")) {
            options.components =
                CheckedSelectionText(TakeValue(arguments, i, argument, QStringLiteral("--components")),
                                     [](const QString& t) { ParseComponents(t); });
        } else if (Is(argument, nullptr, "--profile")) {
            options.profile = TakeValue(arguments, i, argument, QStringLiteral("--profile")).trimmed();
            if (options.profile.isEmpty()) throw EBatchUsage(QStringLiteral("--profile braucht einen Namen"));
        } else if (Is(argument, nullptr, "--state")) {
            const QString file = TakeValue(arguments, i, argument, QStringLiteral("--state"));
            if (file.isEmpty() || file == QStringLiteral("-"))
                throw EBatchUsage(QStringLiteral("--state braucht einen Dateinamen"));
            options.state = QFileInfo(file).absoluteFilePath();
        } else if (Is(argument, nullptr, "--settle")) {
            options.settleSeconds = Seconds(QStringLiteral("--settle"),
                                            TakeValue(arguments, i, argument, QStringLiteral("--settle")));
            settleGiven = true;
        } else if (Is(argument, nullptr, "--watch")) {
            options.watchSeconds = Seconds(QStringLiteral("--watch"),
                                           TakeValue(arguments, i, argument, QStringLiteral("--watch")), 1);
            options.changed = true;
        } else if (Is(argument, nullptr, "--wait")) {
            options.waitSeconds = Seconds(QStringLiteral("--wait"),
                                          TakeValue(arguments, i, argument, QStringLiteral("--wait")));
        } else if (argument == QStringLiteral("--changed")) {
            options.changed = true;
        } else if (argument == QStringLiteral("--rebuild-state")) {
            options.rebuildState = true;
        } else if (argument == QStringLiteral("-a") || argument == QStringLiteral("--all")) {
            options.all = true;
        } else if (argument == QStringLiteral("-p") || argument == QStringLiteral("--per-component")) {
            options.perComponent = true;
        } else if (argument == QStringLiteral("-l") || argument == QStringLiteral("--list")) {
            options.list = true;
        } else if (argument == QStringLiteral("-q") || argument == QStringLiteral("--quiet")) {
            options.quiet = true;
        } else if (argument == QStringLiteral("--json")) {
            options.json = true;
        } else if (argument == QStringLiteral("--keep-going")) {
            options.keepGoing = true;
        } else if (argument == QStringLiteral("-h") || argument == QStringLiteral("--help")) {
            options.help = true;
        } else if (argument == QStringLiteral("-V") || argument == QStringLiteral("--version")) {
            options.version = true;
        } else {
            throw EBatchUsage(QStringLiteral("Unbekannte Option %1").arg(argument));
        }
    }
    if (searchGiven && !options.list) throw EBatchUsage(QStringLiteral("--search gilt nur mit --list"));
    if (options.list && options.watchSeconds > 0)
        throw EBatchUsage(QStringLiteral("--watch gilt nicht mit --list"));
    if (options.help || options.version || options.list) return options;
    const bool named = !options.testNumbers.isEmpty() || !options.keys.isEmpty();
    CheckChangedOptions(options, settleGiven);
    if (options.changed && !named) options.all = true;
    if (options.all && named)
        throw EBatchUsage(QStringLiteral("--all und einzelne Aufträge schließen einander aus"));
    if (!options.all && !named)
        throw EBatchUsage(QStringLiteral("Kein Auftrag angegeben (Versuchsnummer, --key oder --all)"));
    CheckChartOptions(options, sizeGiven, formatGiven);
    if (matVersionGiven && (!options.chart.isEmpty() || (formatGiven && options.format->Name() != u"mat")))
        throw EBatchUsage(QStringLiteral("--mat-version gilt nur für MATLAB-Dateien (--format mat)"));
    CheckStandardOutput(options);
    // Before anything connects: a contradiction is the call's fault whatever the database says.
    if (!options.all && options.chart.isEmpty())
        FormatOfOutput(options, size_t(options.testNumbers.size() + options.keys.size()));
    return options;
}

const TExportFormat& FormatOfOutput(const TBatchOptions& options, size_t orders) {
    if (options.output.isEmpty() || orders != 1) return *options.format;
    const TExportFormat& named = FormatOfName(options.output, *options.format);
    if (options.formatGiven && named != *options.format)
        throw EBatchUsage(
            QStringLiteral("--format %1 widerspricht dem Namen der Ausgabe %2: die Endung nennt "
                           "das Format %3")
                .arg(options.format->Name(), TerminalText(options.output), named.Name()));
    return named;
}

void CheckStandardOutput(const TBatchOptions& options) {
    if (options.output == QStringLiteral("-")) {
        // Standard output holds one file, and nothing besides it.
        if (options.format->FilePerComponent(options.perComponent))
            throw EBatchUsage(QStringLiteral("--output - schreibt eine Datei auf die Standardausgabe; "
                                             "--per-component schreibt mehrere"));
        if (options.all || options.testNumbers.size() + options.keys.size() > 1)
            throw EBatchUsage(QStringLiteral("--output - schreibt eine Datei auf die Standardausgabe; nennen "
                                             "Sie einen Auftrag"));
        if (options.json)
            throw EBatchUsage(QStringLiteral("--output - und --json schließen einander aus: beide schreiben "
                                             "auf die Standardausgabe"));
    }
}

QString BatchHelpText() {
    return QStringLiteral(
               "Aufruf: qrtexport-batch [Optionen] VERSUCHSNR...\n"
               "        qrtexport-batch VERSUCHSNR --chart SPALTE -o BILD.png|BILD.svg [--size BxH] [-p]\n"
               "Exportiert die Messdaten von Aufträgen ohne Fenster, wie der Befehl \"Export\" des "
               "Programms,\n"
               "oder zeichnet das Diagramm einer Messgröße eines Auftrags als Bild (ohne Bildschirm).\n"
               "\n"
               "  VERSUCHSNR...        die Aufträge mit diesen Versuchsnummern\n"
               "  -k, --key N          der Auftrag mit dem Auftragsschlüssel N (mehrfach möglich)\n"
               "  -a, --all            alle Aufträge, nach Versuchsnummer\n"
               "  -p, --per-component  eine Datei je Bauteilnummer, wie \"Datei pro Bauteil\"\n") +
           FormatHelp() +
           HelpEntry(
               QStringLiteral("    --mat-version V"),
               QStringLiteral("mit --format mat: 7 (gepackt, Vorgabe) oder 7.3 (HDF5, nur Zahlenspalten)")) +
           HelpEntry(QStringLiteral("-o, --output PFAD"),
                     QStringLiteral("die Datei (sonst Export/<Versuchsnr>/%1 im Arbeitsordner);")
                         .arg(DefaultFileNames())) +
           QStringLiteral(
               "                       bei mehreren Aufträgen ein Ordner mit einem Ordner je "
               "Versuchsnummer;\n"
               "                       \"-\" die Standardausgabe; ein Gerät oder eine FIFO wird beschrieben\n"
               "  -l, --list           die Aufträge auflisten (Schlüssel, Versuchsnummer, Datensätze)\n"
               "      --search TEXT    mit --list: nur die Aufträge, deren Versuchsnummer oder eine "
               "Textspalte\n"
               "                       TEXT enthält (ohne Rücksicht auf Groß- und Kleinschreibung, wie die\n"
               "                       Suche im Fenster)\n"
               "  -q, --quiet          kein Fortschritt\n"
               "      --json           Zusammenfassung auf der Standardausgabe: ein Objekt je Datei\n"
               "                       (mit --list: je Auftrag \"columns\" wie das Raster sie zeigt und\n"
               "                       \"values\" mit JSON-Werten ihres Typs)\n"
               "      --manifest DATEI ein JSON-Protokoll des Laufs (Dateien mit SHA-256), auch nach einem "
               "Fehler\n"
               "      --keep-going     nach einem Fehler mit dem nächsten Auftrag weitermachen (am Ende 1)\n"
               "      --columns LISTE  nur diese Spalten, in dieser Reihenfolge (Feldname oder Überschrift,\n"
               "                       durch \",\" getrennt), z. B. --columns Spannung,Strom\n"
               "      --from ZEIT      Datensätze ab ZEIT (einschließlich), --to: bis ZEIT "
               "(ausschließlich):\n"
               "      --to ZEIT        2024-03-01T08:10:00[.250] in der Ortszeit der Datenbank, oder "
               "+00:10:00\n"
               "                       nach dem ersten Datensatz des Auftrags\n"
               "      --components LISTE\n"
               "                       nur diese Bauteile, z. B. 3-5,11,21-29 (mit -p nur ihre Dateien)\n"
               "      --profile NAME   Auswahl, Format und -p eines im Programm gespeicherten Profils; "
               "daneben\n"
               "                       genannte Optionen ersetzen seine\n"
               "      --chart SPALTE   statt der Daten das Diagramm der Messgröße SPALTE (Feldname oder\n"
               "                       Überschrift) über dem Zeitpunkt, für einen Auftrag; -o nennt das "
               "Bild\n"
               "                       (.png oder .svg); mit -p eine Kurve je Bauteil\n"
               "      --size BxH       die Größe des Bildes in Pixeln (Vorgabe 1600x900)\n"
               "      --changed        nur Aufträge, die neu sind oder sich seit ihrem letzten Export\n"
               "                       geändert haben (ohne genannte Aufträge: alle); der Stand steht in\n"
               "                       einer Statusdatei (Vorgabe: .qrtexport-state.json im Ausgabeordner\n"
               "                       oder in Export)\n"
               "      --state DATEI    die Statusdatei von --changed\n"
               "      --settle SEK     mit --changed: einen Auftrag erst exportieren, wenn sich seine Daten\n"
               "                       SEK Sekunden lang (Uhr der Datenbank) nicht geändert haben\n"
               "      --rebuild-state  mit --changed: die Statusdatei aus den vorhandenen Dateien neu\n"
               "                       aufbauen (danach wird jeder Auftrag einmal verglichen)\n"
               "      --watch SEK      wie --changed, aber immer wieder: nach jeder Runde SEK Sekunden\n"
               "                       warten; ist die Datenbank oder der Ausgabeordner nicht erreichbar,\n"
               "                       wird gewartet (bis zu einer Minute) und neu versucht\n"
               "      --wait SEK       eine Datenbankdatei, die ein anderes Programm geöffnet hat, bis zu\n"
               "                       SEK Sekunden lang jede Sekunde neu zu öffnen versuchen\n"
               "      --password-file DATEI\n"
               "                       das Passwort der Datenbank aus der ersten Zeile von DATEI (nur für\n"
               "                       ihren Eigentümer lesbar, chmod 600) statt aus dem Schlüsselbund\n"
               "  -h, --help           diese Hilfe\n"
               "  -V, --version        die Version\n"
               "\n"
               "Rückgabewerte: 0 alle Dateien geschrieben, 1 Fehler, 2 falscher Aufruf oder unbekannter "
               "Auftrag,\n"
               "130 durch SIGINT oder SIGTERM angehalten (die angefangene Datei wird verworfen).\n");
}

} // namespace qrt
