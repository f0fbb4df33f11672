/*
 * Describes the password command's options, help and exit codes as one table and turns an argument
 * list into the action, user and database to work with. PasswordCommandLine builds the table, and
 * both readers below go by it, so an option's names are stated once. The lenient reader for --lang
 * comes first: the caller installs the translations from its answer and only then runs the strict
 * reader, whose complaints leave as EUsage in that language. Options are told apart by the number
 * of their enumerator, which the table carries as a plain int.
 */
#include "PasswordCommandLine.h"

#include "platform/rtl/StringHelpers.h"

#include <QCoreApplication>
#include <algorithm>

namespace qrt {

namespace {

// The table's texts: written in German, given in the chosen language by the translation catalogue.
struct TTexts {
    // The class name given here is the context under which the catalogue files these texts. Under
    // another name the lookups would miss and the German source texts would appear.
    Q_DECLARE_TR_FUNCTIONS(PasswordCommandLine)
};

// Database stands for the operand, so its row in the table has no long name. A new enumerator
// needs a row in the table and a case in ReadPasswordArguments.
enum class TPasswordOption { Database, User, Clear, Check, Language, Help, Version };

// A scoped enum does not turn into an int by itself; ReadPasswordArguments casts the id back the
// other way.
constexpr int Id(TPasswordOption option) {
    return static_cast<int>(option);
}

// The one action a call may name.
void TakeAction(TPasswordArguments& read, bool& named, TPasswordAction action) {
    // The flag tells that an action came before, not which one: a second --clear that gets here is
    // refused with the same text as --clear beside --check.
    if (named) throw EUsage(TTexts::tr("--clear und --check schließen einander aus"));
    named = true;
    read.action = action;
}

// How many options were given, --lang left aside (it may stand beside --help and --version).
size_t UsesBesideLanguage(const TArgumentsRead& given) {
    // For the uses --lang and --help this gives 1, for --help and --version 2;
    // ReadPasswordArguments accepts only 1 for a call that asks for help or the version.
    return size_t(std::count_if(given.uses.begin(), given.uses.end(), [](const TOptionUse& use) {
        return use.option->id != Id(TPasswordOption::Language);
    }));
}

} // namespace

// The tr calls run while the table is built, so a table made before InstallTranslations keeps the
// texts of that moment. Ids must stay distinct, since the readers find an option by its id alone.
TCommandLine PasswordCommandLine() {
    return {
        .program = "qrtexport-password",
        .summary = TTexts::tr(
            "speichert das Datenbank-Passwort von QRTExport im Schlüsselbund, entfernt oder prüft es"),
        .usage = {TTexts::tr("[--user NAME] <Datenbank>"), TTexts::tr("[--user NAME] --clear <Datenbank>"),
                  TTexts::tr("[--user NAME] --check <Datenbank>")},
        .description = TTexts::tr(
            "Speichert das Passwort des Firebird-Benutzers für die Datenbank (den Wert des Schlüssels "
            "DB_QRTAK)\nim Schlüsselbund der Desktop-Sitzung (Dienst QRTExport, Schlüssel "
            "BENUTZER@Datenbank), "
            "entfernt es\n(--clear) oder meldet sich damit an der Datenbank an und sagt, ob sie es annimmt "
            "(--check; nach\ndem Speichern ebenso, wenn ein Server erreichbar ist: das Passwort bleibt "
            "gespeichert, auch\nwenn er es ablehnt). Auf einen Server wird höchstens 10 s gewartet.\nDas "
            "Passwort wird an einem Terminal zweimal ohne Echo abgefragt; aus einer Pipe wird eine Zeile\n"
            "gelesen."),
        .options =
            {
                {.id = Id(TPasswordOption::Database),
                 .valueName = TTexts::tr("<Datenbank>"),
                 .help = TTexts::tr(
                     "der Name der Datenbank, wie ihn der Schlüssel DB_QRTAK nennt (Leer- und Steuerzeichen "
                     "an den Enden zählen nicht)"),
                 .inHelp = false},
                {.id = Id(TPasswordOption::User),
                 .longName = "user",
                 .valueName = "NAME",
                 .help = TTexts::tr(
                     "der Firebird-Benutzer; ohne diese Angabe DB_User aus Config/MORVANEK.INI des\n"
                     "aktuellen Ordners, wenn es die Datei gibt, sonst SYSDBA")},
                {.id = Id(TPasswordOption::Clear),
                 .longName = "clear",
                 .help = TTexts::tr("entfernt das gespeicherte Passwort, statt eines zu speichern"),
                 .inHelp = false},
                {.id = Id(TPasswordOption::Check),
                 .longName = "check",
                 .help = TTexts::tr(
                     "liest die Einstellungen wie das Programm (Config/MORVANEK.INI des aktuellen\n"
                     "Ordners, Firebird_DLL_64, DB_User)")},
                {.id = Id(TPasswordOption::Language),
                 .longName = "lang",
                 .valueName = "de|en",
                 .help = TTexts::tr("die Sprache der Meldungen (sonst bei --check die der Einstellung\n"
                                    "[PROGRAMM] Sprache, ohne --check Deutsch)")},
                {.id = Id(TPasswordOption::Help),
                 .longName = "help",
                 .shortName = 'h',
                 .help = TTexts::tr("diese Hilfe")},
                {.id = Id(TPasswordOption::Version),
                 .longName = "version",
                 .shortName = 'V',
                 .help = TTexts::tr("die Version")},
            },
        .layout = {.column = 17, .alignLongNames = false, .blankLines = false, .exitCodes = true},
        .exitLabel = TTexts::tr("Rückgabewert:"),
        .exitCodes =
            {{"0",
              TTexts::tr(
                  "erledigt (bei --check: Anmeldung angenommen; beim Speichern auch: nicht geprüft,\nweil "
                  "eine Datenbankdatei jedes Passwort annimmt oder der Server nicht erreichbar ist)"),
              true},
             {"1", TTexts::tr("Fehler oder Anmeldung abgelehnt")},
             {"2", TTexts::tr("falscher Aufruf")},
             {"130", TTexts::tr("abgebrochen (SIGINT, SIGTERM, SIGHUP)")}},
        .manualDescription = TTexts::tr(
            "Mit --check meldet sich der Befehl an, wie das Programm es täte: mit dessen Einstellungen und "
            "dem gespeicherten Passwort. Die eingebettete Firebird-Engine nimmt jedes Passwort an; bei "
            "einer Datenbankdatei prüft er nur, ob sie sich öffnen lässt. Das Passwort wird nie "
            "ausgegeben."),
        .files = {{"Config/MORVANEK.INI", TTexts::tr("die Einstellungen des aktuellen Ordners: DB_User, "
                                                     "Firebird_DLL_64 und die anderen Schlüssel "
                                                     "der Verbindung")}},
        .examples =
            {{"qrtexport-password --user QRT server:/srv/qrt.fdb",
              TTexts::tr(
                  "fragt das Passwort des Benutzers QRT zweimal ab, speichert es und prüft es am Server")},
             {"printf '%s\\n' \"$PW\" | qrtexport-password /srv/qrt.fdb",
              TTexts::tr("speichert das Passwort aus einer Variablen eines Skripts")},
             {"qrtexport-password --check server:/srv/qrt.fdb",
              TTexts::tr("sagt, ob die Datenbank das gespeicherte Passwort annimmt")}},
        .seeAlso = {"qrtexport(1)", "qrtexport-batch(1)"},
    };
}

// Works in two passes: the options in the order given, then the operand. The first problem met is
// the one reported, so a blank --user before --help complains about the user.
TPasswordArguments ReadPasswordArguments(const QStringList& arguments) {
    // Held in a local for the whole reading, because the loop still looks at the options through
    // use.option after ReadArguments has returned.
    const TCommandLine line = PasswordCommandLine();
    const TArgumentsRead given = ReadArguments(line, arguments);
    TPasswordArguments read;
    bool actionNamed = false;
    for (const TOptionUse& use : given.uses) {
        switch (TPasswordOption(use.option->id)) {
        case TPasswordOption::Database:
            break; // the operands, below
        case TPasswordOption::User:
            // Stripped before the test, so a name made only of blanks counts as missing instead of
            // becoming a user. Where --user comes twice, the later value replaces the earlier one.
            read.user = StripControls(use.value);
            if (read.user.isEmpty()) throw EUsage(TTexts::tr("--user braucht einen Namen"));
            break;
        case TPasswordOption::Clear:
            TakeAction(read, actionNamed, TPasswordAction::Clear);
            break;
        case TPasswordOption::Check:
            TakeAction(read, actionNamed, TPasswordAction::Check);
            break;
        // Leaves the result as it is. Each use that arrives here is checked, also one that a later
        // --lang overrides, whereas PasswordLanguageOfArguments looks at the last one only.
        case TPasswordOption::Language:
            // Installed before the reading (PasswordLanguageOfArguments); here only checked.
            if (!LanguageOfCode(use.value))
                throw EUsage(
                    TTexts::tr("--lang \"%1\": erlaubt sind de und en").arg(StripControls(use.value)));
            break;
        case TPasswordOption::Help:
        case TPasswordOption::Version:
            // Exactly one use beside --lang is this option itself, so "--lang en --help" passes,
            // while "--clear --help" and "--help somedb" are bad usage.
            if (!given.operands.isEmpty() || UsesBesideLanguage(given) != 1)
                throw EUsage(TTexts::tr("--help und --version stehen allein"));
            read.action = use.option->id == Id(TPasswordOption::Help) ? TPasswordAction::Help
                                                                      : TPasswordAction::Version;
            // Must leave before the operand check below, which would refuse the call for naming no
            // database.
            return read;
        }
    }
    // No operand and several get the same text; a name with an unquoted blank in it arrives from
    // the shell as two operands and ends here.
    if (given.operands.size() != 1) throw EUsage(TTexts::tr("Nennen Sie genau eine Datenbank"));
    read.database = StripControls(given.operands.front());
    if (read.database.isEmpty()) throw EUsage(TTexts::tr("Nennen Sie genau eine Datenbank"));
    // Without --clear or --check the action is still the default, Store. An empty user is left for
    // the caller to fill: RunPasswordProgram takes DB_User for Store and Clear, and --check leaves
    // it to the settings.
    return read;
}

std::optional<TLanguage> PasswordLanguageOfArguments(const QStringList& arguments) {
    // The caller runs this before any translation is installed. That does no harm, as only the
    // option's names and id matter here, not the table's texts.
    const std::optional<QString> code =
        LastValueLeniently(PasswordCommandLine(), arguments, Id(TPasswordOption::Language));
    // An unknown code gives the same answer as no --lang; the strict reading refuses it
    // afterwards, and until then the caller falls back to German.
    return code ? LanguageOfCode(*code) : std::nullopt;
}

} // namespace qrt
