#pragma once
// A program's command line as one table: its options, each with its names, value and description, and the
// texts around them. The table reads the arguments, prints --help and gives the manual page its content
// (ManualPage.h), so the three never tell different stories.
//
// Reading follows getopt_long: "--name value" and "--name=value"; "-k value" and "-kvalue"; short switches
// bundle ("-qp"), and a letter that takes a value ends the bundle, the rest being its value ("-qo x.csv",
// "-pk7"); "--" ends the options; "-" is an operand. A long name is matched whole, never abbreviated.
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>
#include <vector>

namespace qrt {

// Bad usage (German message): the program names it, points to its --help and ends with exit code 2.
class EUsage : public std::runtime_error {
public:
    explicit EUsage(const QString& message) : std::runtime_error(message.toStdString()) {}
};

struct TOption {
    int id = 0;          // the program's own name for the option (an enum value), handed back with each use
    QString longName{};  // "key" for --key; empty for the operands' entry (valueName then names them)
    QChar shortName{};   // 'k' for -k; none when null
    QString valueName{}; // "N" in "--key N"; empty: a switch that takes no value
    bool repeatable = false; // each use adds a value (the manual says so); otherwise the last use counts
    QString section{};       // the manual page's subheading the option belongs to
    // The description. '\n' ends a line in --help (where a line longer than the help's width is wrapped
    // as well); the manual page runs the lines together.
    QString help{};
    bool helpGoesOn = false; // the description goes on at the next option: the manual shows both as one
    bool inHelp = true;      // false: described in the manual page and the usage lines only
};

// A text the manual page lists under a heading: an exit code, a file, a variable, an example.
struct TListEntry {
    QString term{};
    QString text{};
    bool helpLineEnds = false; // exit codes: --help goes on in a new line after this one
};

// How --help lays the options out.
struct THelpLayout {
    int column = 23;            // where the descriptions begin
    bool alignLongNames = true; // a long option without a letter is indented as if it had one
    bool blankLines = false;    // a blank line before and after the option list
    bool exitCodes = true;      // --help ends with the exit codes
};

struct TCommandLine {
    QString program{};     // "qrtexport-batch"
    QString summary{};     // what the program does, in a few words (the manual page's name line)
    QStringList usage{};   // the calls, each without the program's name: "[Optionen] VERSUCHSNR..."
    QString description{}; // --help's lines under the calls; the manual page's first paragraph
    std::vector<TOption> options{};
    // Arguments the table does not know pass through as operands, never an error (the window's command
    // line, which lets any argument start a second instance).
    bool passUnknown = false;
    THelpLayout layout{};
    QString exitLabel{}; // "Rückgabewerte:"
    std::vector<TListEntry> exitCodes{};
    QString helpEnd{}; // --help's last lines
    // The manual page's own parts. Paragraphs are separated by "\n\n".
    QString manualDescription{};
    std::vector<TListEntry> files{};
    std::vector<TListEntry> environment{};
    std::vector<TListEntry> examples{}; // term: the call, text: what it does
    QStringList seeAlso{};              // "qrtexport-password(1)"
};

// One option as given: the table's entry and its value (empty for a switch).
struct TOptionUse {
    const TOption* option = nullptr;
    QString value{};
};

struct TArgumentsRead {
    std::vector<TOptionUse> uses{}; // in the order given
    QStringList operands{};         // in the order given (with passUnknown also the unknown options)
    bool Has(int id) const;
};

// Reads the arguments (without the program's name) by the table. Raises EUsage for an unknown option (unless
// the table passes them through) and for a value that is missing or given to a switch.
TArgumentsRead ReadArguments(const TCommandLine& line, const QStringList& arguments);
// The same reading as far as the arguments allow, never an error: an unknown argument counts as an operand,
// and a missing value ends the reading with what came before it. For what a program needs before it reads
// its arguments for real (the language its messages are in).
TArgumentsRead ReadArgumentsLeniently(const TCommandLine& line, const QStringList& arguments);
// The value of the option's last use so read; none when it is not given.
std::optional<QString> LastValueLeniently(const TCommandLine& line, const QStringList& arguments, int id);

// --help: the calls, the description, the options and what the layout adds, in the program's words.
QString HelpText(const TCommandLine& line);

// "  -k, --key N": an option as --help and the manual page name it (without the indent).
QString OptionLabel(const TOption& option, bool alignLongNames);

} // namespace qrt
