#include "WindowCommandLine.h"

#include <QCoreApplication>

namespace qrt {

namespace {

// The table's texts: written in German, given in the chosen language by the translation catalogue.
struct TTexts {
    Q_DECLARE_TR_FUNCTIONS(WindowCommandLine)
};

enum class TWindowOption { Other, Desktop, Help, Version };

constexpr int Id(TWindowOption option) {
    return static_cast<int>(option);
}

} // namespace

TCommandLine WindowCommandLine() {
    return {
        .program = "qrtexport",
        .summary = TTexts::tr("zeigt Prüfaufträge und Messdaten einer Firebird-Datenbank und exportiert sie"),
        .usage = {"[--desktop]"},
        .description =
            TTexts::tr("Zeigt die Prüfaufträge und Messdaten der Datenbank und exportiert sie (Schaltfläche "
                       "\"Export\").\nDas Programm arbeitet im aktuellen Ordner: Einstellungen in "
                       "Config/MORVANEK.INI, Exporte in Export/."),
        .options =
            {
                {.id = Id(TWindowOption::Other),
                 .valueName = "ARGUMENT...",
                 .help = TTexts::tr(
                     "jedes andere Argument wertet das Programm nicht aus, es ist nie ein Fehler; mit "
                     "einem Argument darf es ein zweites Mal neben einem laufenden Fenster starten"),
                 .inHelp = false},
                {.id = Id(TWindowOption::Desktop),
                 .longName = "desktop",
                 .help = TTexts::tr("im Ordner ~/QRTExport arbeiten (so startet der Eintrag im Startmenü)")},
                {.id = Id(TWindowOption::Help),
                 .longName = "help",
                 .shortName = 'h',
                 .help = TTexts::tr("diese Hilfe")},
                {.id = Id(TWindowOption::Version),
                 .longName = "version",
                 .shortName = 'V',
                 .help = TTexts::tr("die Version")},
            },
        .passUnknown = true,
        .layout = {.column = 17, .alignLongNames = false, .blankLines = false, .exitCodes = false},
        .exitLabel = TTexts::tr("Rückgabewerte:"),
        .exitCodes =
            {{"0", TTexts::tr("das Fenster ist geschlossen, auch durch SIGINT, SIGTERM oder SIGHUP, oder der "
                              "Start endete nach einer Meldung")},
             {"1", TTexts::tr("ein Fehler, den das Programm nicht abfangen konnte (er wird gemeldet)")}},
        .helpEnd = TTexts::tr(
            "Ohne Fenster exportiert qrtexport-batch; das Datenbank-Passwort speichert qrtexport-password."),
        .manualDescription = TTexts::tr(
            "Beim Start liest das Programm Config/MORVANEK.INI, führt das Update-Skript aus und öffnet die "
            "Datenbank. Ohne Argument läuft es nur einmal: ein zweiter Start meldet, dass es schon läuft. "
            "Ein Start mit einem Argument (außer --desktop) darf ein zweites Fenster öffnen.\n\n"
            "Das Datenbank-Passwort kommt aus dem Schlüsselbund der Desktop-Sitzung (qrtexport-password "
            "legt es dort ab)."),
        .files = {{"Config/MORVANEK.INI", TTexts::tr("die Einstellungen im Arbeitsordner")},
                  {"Export/", TTexts::tr("die Exporte, je Auftrag ein Ordner mit seiner Versuchsnummer")},
                  {"~/QRTExport", TTexts::tr("der Arbeitsordner mit --desktop")}},
        .examples = {{"qrtexport --desktop", TTexts::tr("startet wie der Eintrag im Startmenü")}},
        .seeAlso = {"qrtexport-batch(1)", "qrtexport-password(1)"},
    };
}

TWindowArguments TakeWindowArguments(int& argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const TCommandLine line = WindowCommandLine();
    const TArgumentsRead read = ReadArguments(line, arguments);
    TWindowArguments taken;
    for (const TOptionUse& use : read.uses) {
        const auto option = TWindowOption(use.option->id);
        if (option == TWindowOption::Desktop) taken.desktop = true;
        if (!taken.help && !taken.version) {
            taken.help = option == TWindowOption::Help;
            taken.version = option == TWindowOption::Version;
        }
    }
    // The arguments that pass through keep their order: argv keeps each of them and drops --desktop.
    int kept = 1;
    for (int i = 1; i < argc; ++i)
        if (arguments[i - 1] != QStringLiteral("--desktop")) argv[kept++] = argv[i];
    argc = kept;
    argv[argc] = nullptr;
    taken.passed = argc - 1;
    return taken;
}

} // namespace qrt
