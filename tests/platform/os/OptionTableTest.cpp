// The option table: reading the arguments as getopt_long does, --help's layout, and the manual page's text.
#include "platform/os/OptionTable.h"
#include "platform/os/ManualPage.h"

#include <gtest/gtest.h>

using namespace qrt;

namespace {

// The tests never look at these ids: Read tells options apart by the first letter of their long
// names, so those letters (k, a, q, o, h) must stay distinct.
enum { kOperand, kKey, kAll, kQuiet, kOutput, kHelp };

// One table serves all three tests, so a changed text, section or entry order also changes the
// expected help and manual page. The entry without long or short name describes the operands;
// passUnknown matters only to the reading test.
TCommandLine Table(bool passUnknown = false) {
    // Designated initialisers have to follow the order in which the members are declared.
    return {
        .program = "prog",
        .summary = "tut etwas",
        .usage = {"[Optionen] NAME...", "--help"},
        .description = "Erste Zeile.\nZweite Zeile.",
        .options =
            {{.id = kOperand, .valueName = "NAME...", .help = "die Namen"},
             {.id = kKey,
              .longName = "key",
              .shortName = 'k',
              .valueName = "N",
              .repeatable = true,
              .section = "Auswahl",
              .help = "ein Schlüssel"},
             {.id = kAll, .longName = "all", .shortName = 'a', .section = "Auswahl", .help = "alle"},
             {.id = kQuiet,
              .longName = "quiet",
              .shortName = 'q',
              .section = "Ausgabe",
              .help = "still",
              .helpGoesOn = true},
             {.id = kOutput,
              .longName = "output-file",
              .valueName = "DATEI",
              .section = "Ausgabe",
              .help = "die Datei, in die alles geschrieben wird, was das Programm schreibt, und zwar "
                      "in dieser Zeile so lange, bis sie umbricht\nund eine eigene Zeile"},
             {.id = kHelp, .longName = "help", .shortName = 'h', .help = "diese Hilfe", .inHelp = false}},
        .passUnknown = passUnknown,
        .layout = {.column = 20, .alignLongNames = true, .blankLines = true, .exitCodes = true},
        .exitLabel = "Rückgabewerte:",
        .exitCodes = {{"0", "gut", true}, {"2", "falscher Aufruf"}},
        .helpEnd = "Ende.",
        .examples = {{"prog -a", "alle"}},
        .seeAlso = {"other(1)"},
    };
}

// "k=7 a q o=x | A B": the uses in order, then the operands.
QString Read(const QStringList& arguments, bool passUnknown = false) {
    // The table is a named local because the uses reach their option through a pointer; it has to
    // live until the text is built.
    const TCommandLine line = Table(passUnknown);
    try {
        const TArgumentsRead read = ReadArguments(line, arguments);
        QStringList uses;
        // The "=" depends on whether the option takes a value, not on whether the value is empty:
        // "--output-file=" gives "o=", "-a" just "a".
        for (const TOptionUse& use : read.uses)
            uses << QString(use.option->longName.left(1)) +
                        (use.option->valueName.isEmpty() ? QString() : u'=' + use.value);
        // The bar is written even without operands, so such a row ends in "| ".
        return uses.join(u' ') + QStringLiteral(" | ") + read.operands.join(u' ');
    } catch (const EUsage& error) {
        // An error replaces the whole result: for "-a -k" the use of -a that came before is not
        // shown.
        return QStringLiteral("! ") + QString::fromUtf8(error.what());
    }
}

} // namespace

// In a cluster the first option that takes a value swallows the rest: "-qak6" is q, a, k=6. A
// short option keeps the equals sign ("-k=1" has the value "=1"), a long one drops it. With
// passUnknown, "-ha" stays whole although both letters are known, and "--" is handed on without
// ending the options, so the later "--all" is still taken.
TEST(OptionTableTest, ReadsTheArgumentsAsGetoptLongDoes) {
    const struct {
        QStringList arguments;
        const char* read;
        bool passUnknown = false;
    } cases[] = {
        {{"A", "-k", "7", "B"}, "k=7 | A B"},
        {{"-k7", "--key=8", "--key", "9", "-k=1"}, "k=7 k=8 k=9 k==1 | "},
        {{"-aq", "-qak", "5", "-qak6"}, "a q q a k=5 q a k=6 | "},
        {{"--output-file", "-aq", "--output-file="}, "o=-aq o= | "}, // a value is taken whole, dash and all
        {{"-", "--", "-a", "--key"}, " | - -a --key"},
        {{"--frob"}, "! Unbekannte Option --frob"},
        {{"--all=1"}, "! Unbekannte Option --all=1"},
        {{"--ke", "1"}, "! Unbekannte Option --ke"}, // never abbreviated
        {{"-xa"}, "! Unbekannte Option -xa"},
        {{"-ax"}, "! Unbekannte Option -x (in -ax)"},
        {{"-a", "-k"}, "! Option --key braucht einen Wert"},
        {{"--output-file"}, "! Option --output-file braucht einen Wert"},
        // Passing unknown arguments through: only the table's own, whole, are taken.
        {{"--frob", "-h", "-ha", "--all=1", "--", "--all", "x"}, "h a | --frob -ha --all=1 -- x", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        EXPECT_EQ(Read(c.arguments, c.passUnknown), QString::fromUtf8(c.read));
    }
}

// Help texts start at column 20. "--output-file DATEI" ends at 25, past that column, so its text
// moves to the next line. That text breaks after "in", at width 100, as "dieser" would reach 107;
// its own newline forces another break. Sections get no headings here, and --help is left out by
// inHelp.
TEST(OptionTableTest, HelpLaysOutTheTable) {
    EXPECT_EQ(HelpText(Table()).toStdString(),
              "Aufruf: prog [Optionen] NAME...\n"
              "        prog --help\n"
              "Erste Zeile.\n"
              "Zweite Zeile.\n"
              "\n"
              "  NAME...           die Namen\n"
              "  -k, --key N       ein Schlüssel\n"
              "  -a, --all         alle\n"
              "  -q, --quiet       still\n"
              "      --output-file DATEI\n"
              "                    die Datei, in die alles geschrieben wird, was das Programm schreibt, und "
              "zwar in\n"
              "                    dieser Zeile so lange, bis sie umbricht\n"
              "                    und eine eigene Zeile\n"
              "\n"
              "Rückgabewerte: 0 gut,\n"
              "2 falscher Aufruf.\n"
              "Ende.\n");
}

TEST(OptionTableTest, ManualPageHasEveryPartInPlainRoff) {
    const QString page = ManualPage(Table(), {.version = "1.2.3", .date = "2025-03-01"});
    // Each part is searched for separately, so their order in the page is not checked. Hyphens
    // from the table are expected as \- and umlauts as \[uXXXX]; the line break in the description
    // becomes a space.
    for (const char* part : {
             ".TH PROG 1 2025-03-01 \"QRTExport 1.2.3\" \"QRTExport\"\n",
             ".SH BEZEICHNUNG\nprog \\- tut etwas\n",
             ".SH \\[u00DC]BERSICHT\n.B prog\n[Optionen] NAME...\n.br\n.B prog\n\\-\\-help\n",
             ".SH BESCHREIBUNG\nErste Zeile. Zweite Zeile.\n",
             ".SS Auswahl\n.TP\n\\fB\\-k\\fR, \\fB\\-\\-key\\fR \\fIN\\fR\nein Schl\\[u00FC]ssel\n",
             // An entry whose text goes on at the next one shares its tag line.
             ".SS Ausgabe\n.TP\n\\fB\\-q\\fR, \\fB\\-\\-quiet\\fR, \\fB\\-\\-output\\-file\\fR "
             "\\fIDATEI\\fR\nstill "
             "die Datei",
             ".TP\n\\fB\\-h\\fR, \\fB\\-\\-help\\fR\ndiese Hilfe\n", // in the page, though not in --help
             ".SH EXIT-STATUS\n.TP\n\\fB0\\fR\ngut\n",
             ".SH BEISPIELE\n.TP\n\\fBprog \\-a\\fR\nalle\n",
             ".SH SIEHE AUCH\n.BR other (1)\n",
         })
        EXPECT_TRUE(page.contains(QString::fromUtf8(part))) << part << "\n---\n" << page.toStdString();
    EXPECT_FALSE(page.contains(QStringLiteral(".SH DATEIEN"))); // none: no heading
    // Covers the whole page, including text that no part above quotes, so an umlaut left unescaped
    // anywhere fails.
    for (const QChar c : page)
        EXPECT_LT(c.unicode(), 0x80) << "beyond ASCII";
}
