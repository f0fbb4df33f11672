#include "PasswordCommandLine.h"

#include "platform/rtl/StringHelpers.h"

namespace qrt {

namespace {

enum class TPasswordOption { Database, User, Clear, Check, Help, Version };

constexpr int Id(TPasswordOption option) {
    return static_cast<int>(option);
}

// The one action a call may name.
void TakeAction(TPasswordArguments& read, bool& named, TPasswordAction action) {
    if (named) throw EUsage(QStringLiteral("--clear und --check schließen einander aus"));
    named = true;
    read.action = action;
}

} // namespace

TCommandLine PasswordCommandLine() {
    return {
        .program = "qrtexport-password",
        .summary = "speichert das Datenbank-Passwort von QRTExport im Schlüsselbund, entfernt oder prüft es",
        .usage = {"[--user NAME] <Datenbank>", "[--user NAME] --clear <Datenbank>",
                  "[--user NAME] --check <Datenbank>"},
        .description =
            "Speichert das Passwort des Firebird-Benutzers für die Datenbank (den Wert des Schlüssels "
            "DB_QRTAK)\nim Schlüsselbund der Desktop-Sitzung (Dienst QRTExport, Schlüssel "
            "BENUTZER@Datenbank), "
            "entfernt es\n(--clear) oder meldet sich damit an der Datenbank an und sagt, ob sie es annimmt "
            "(--check; nach\ndem Speichern ebenso, wenn ein Server erreichbar ist: das Passwort bleibt "
            "gespeichert, auch\nwenn er es ablehnt). Auf einen Server wird höchstens 10 s gewartet.\nDas "
            "Passwort wird an einem Terminal zweimal ohne Echo abgefragt; aus einer Pipe wird eine Zeile\n"
            "gelesen.",
        .options =
            {
                {.id = Id(TPasswordOption::Database),
                 .valueName = "<Datenbank>",
                 .help =
                     "der Name der Datenbank, wie ihn der Schlüssel DB_QRTAK nennt (Leer- und Steuerzeichen "
                     "an den Enden zählen nicht)",
                 .inHelp = false},
                {.id = Id(TPasswordOption::User),
                 .longName = "user",
                 .valueName = "NAME",
                 .help = "der Firebird-Benutzer; ohne diese Angabe DB_User aus Config/MORVANEK.INI des\n"
                         "aktuellen Ordners, wenn es die Datei gibt, sonst SYSDBA"},
                {.id = Id(TPasswordOption::Clear),
                 .longName = "clear",
                 .help = "entfernt das gespeicherte Passwort, statt eines zu speichern",
                 .inHelp = false},
                {.id = Id(TPasswordOption::Check),
                 .longName = "check",
                 .help = "liest die Einstellungen wie das Programm (Config/MORVANEK.INI des aktuellen\n"
                         "Ordners, Firebird_DLL_64, DB_User)"},
                {.id = Id(TPasswordOption::Help),
                 .longName = "help",
                 .shortName = 'h',
                 .help = "diese Hilfe"},
                {.id = Id(TPasswordOption::Version),
                 .longName = "version",
                 .shortName = 'V',
                 .help = "die Version"},
            },
        .layout = {.column = 17, .alignLongNames = false, .blankLines = false, .exitCodes = true},
        .exitLabel = "Rückgabewert:",
        .exitCodes =
            {{"0",
              "erledigt (bei --check: Anmeldung angenommen; beim Speichern auch: nicht geprüft,\nweil "
              "eine Datenbankdatei jedes Passwort annimmt oder der Server nicht erreichbar ist)",
              true},
             {"1", "Fehler oder Anmeldung abgelehnt"},
             {"2", "falscher Aufruf"},
             {"130", "abgebrochen (SIGINT, SIGTERM, SIGHUP)"}},
        .manualDescription =
            "Mit --check meldet sich der Befehl an, wie das Programm es täte: mit dessen Einstellungen und "
            "dem gespeicherten Passwort. Die eingebettete Firebird-Engine nimmt jedes Passwort an; bei "
            "einer Datenbankdatei prüft er nur, ob sie sich öffnen lässt. Das Passwort wird nie "
            "ausgegeben.",
        .files =
            {{"Config/MORVANEK.INI",
              "die Einstellungen des aktuellen Ordners: DB_User, Firebird_DLL_64 und die anderen Schlüssel "
              "der Verbindung"}},
        .examples = {{"qrtexport-password --user QRT server:/srv/qrt.fdb",
                      "fragt das Passwort des Benutzers QRT zweimal ab, speichert es und prüft es am Server"},
                     {"printf '%s\\n' \"$PW\" | qrtexport-password /srv/qrt.fdb",
                      "speichert das Passwort aus einer Variablen eines Skripts"},
                     {"qrtexport-password --check server:/srv/qrt.fdb",
                      "sagt, ob die Datenbank das gespeicherte Passwort annimmt"}},
        .seeAlso = {"qrtexport(1)", "qrtexport-batch(1)"},
    };
}

TPasswordArguments ReadPasswordArguments(const QStringList& arguments) {
    const TCommandLine line = PasswordCommandLine();
    const TArgumentsRead given = ReadArguments(line, arguments);
    TPasswordArguments read;
    bool actionNamed = false;
    for (const TOptionUse& use : given.uses) {
        switch (TPasswordOption(use.option->id)) {
        case TPasswordOption::Database:
            break; // the operands, below
        case TPasswordOption::User:
            read.user = StripControls(use.value);
            if (read.user.isEmpty()) throw EUsage(QStringLiteral("--user braucht einen Namen"));
            break;
        case TPasswordOption::Clear:
            TakeAction(read, actionNamed, TPasswordAction::Clear);
            break;
        case TPasswordOption::Check:
            TakeAction(read, actionNamed, TPasswordAction::Check);
            break;
        case TPasswordOption::Help:
        case TPasswordOption::Version:
            if (arguments.size() != 1) throw EUsage(QStringLiteral("--help und --version stehen allein"));
            read.action = use.option->id == Id(TPasswordOption::Help) ? TPasswordAction::Help
                                                                      : TPasswordAction::Version;
            return read;
        }
    }
    if (given.operands.size() != 1) throw EUsage(QStringLiteral("Nennen Sie genau eine Datenbank"));
    read.database = StripControls(given.operands.front());
    if (read.database.isEmpty()) throw EUsage(QStringLiteral("Nennen Sie genau eine Datenbank"));
    return read;
}

} // namespace qrt
