#pragma once
// The command line of qrtexport-batch.
#include "export_core/ExportFormat.h"
#include "export_core/SelectionTexts.h"
#include "grid_export/MatVersion.h"
#include "platform/os/OptionTable.h"
#include "platform/rtl/Language.h"

#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>

namespace qrt {

// Bad usage: the message is shown with a hint to --help, and the command ends with exit code 2.
using EBatchUsage = EUsage;

struct TBatchOptions {
    QStringList testNumbers; // ORDER...: orders by test number (compared trimmed)
    QStringList keys;        // --key N (repeatable): orders by key, each an integer
    bool all = false;
    bool perComponent = false;
    const TExportFormat* format = &ClassicFormat(); // --format: the classic file unless named; never none
    bool formatGiven = false;                 // --format was given (else --output's extension may decide)
    TMatVersion matVersion = TMatVersion::V7; // --mat-version 7|7.3: of a MAT file
    bool matVersionGiven = false;             // --mat-version was given: the format must be mat
    QString manifest;                         // --manifest: the manifest's file (absolute), else none
    QString output; // --output: the file ("-": standard output), or with several orders a folder of one
                    // folder per test number
    bool list = false;
    QString search; // --search TEXT (with --list): the orders that contain TEXT, as the window's search finds
                    // them
    bool quiet = false;
    bool json = false;
    bool keepGoing = false; // --keep-going: after an order's failure go on with the next (exit 1 at the end)
    QString passwordFile;   // --password-file: the password's file (absolute), else the credential store
    QString chart;          // --chart COLUMN: the order's chart of this column (field name or caption) as a
                            // picture in --output, in place of its records; --per-component: a line each
    QSize chartSize{1600, 900}; // --size WxH: the picture's pixels
    // --columns, --from, --to, --components as typed, where given: beside --profile each replaces the
    // profile's own. Checked against the measurement table once the database is open.
    std::optional<QString> columns;
    std::optional<QString> from;
    std::optional<QString> to;
    std::optional<QString> components;
    QString profile; // --profile NAME: the saved profile's selection, format and per component
    // --changed: only the orders whose records or options differ from what the state file says was
    // exported last (--all unless orders are named); --state FILE (absolute, else beside the exports),
    // --settle SECONDS (by the database's clock), --rebuild-state (the state made anew from the files).
    bool changed = false;
    QString state;
    int settleSeconds = 0;
    bool rebuildState = false;
    // --watch SECONDS (implies --changed): round after round, this long apart; 0: one run.
    int watchSeconds = 0;
    // --wait SECONDS: a database file another program holds is tried again every second up to this long.
    int waitSeconds = 0;
    // --lang de|en: the language of the messages, over the settings' [PROGRAMM] Sprache.
    std::optional<TLanguage> language;
    bool help = false;
    bool version = false;
};

// Reads the arguments (without the program's name) by BatchCommandLine. Raises EBatchUsage for unknown
// options, a --key that is no integer, a --format that names none, a --manifest without a file or on standard
// output, both --all and orders, nothing to do, "--output -" (standard output) with more than one file or
// with --json, and
// --chart without one order and a picture's name in --output (.png or .svg), or with --format or
// --manifest or a selection, and a --from, --to or --components that does not parse; --state, --settle or
// --rebuild-state without --changed, and --changed (or --watch) with --chart or standard output, --watch with
// --list.
TBatchOptions ParseBatchOptions(const QStringList& arguments);

// Whether --profile or a selection option was given.
bool AsksForSelection(const TBatchOptions& options);
// The selection options' texts over the profile's (none: empty texts).
TSelectionTexts SelectionTextsOver(const TSelectionTexts& profile, const TBatchOptions& options);
// Raises EBatchUsage when "--output -" (standard output) cannot take the files of the format and per
// component the options (and a profile) chose.
void CheckStandardOutput(const TBatchOptions& options);
// The format the file --output names for one order is written in: the one its extension names (as the
// window does), else --format's. Raises EBatchUsage when --format was given and the extension names
// another. A folder of several orders (orders != 1) names no format.
const TExportFormat& FormatOfOutput(const TBatchOptions& options, size_t orders);
// The refusal of --mat-version for a file that is no MAT file.
QString MatVersionOnlyForMat();

// The language --lang names (the last use), read before the arguments are checked; none where it names
// none or none that is known.
std::optional<TLanguage> LanguageOfArguments(const QStringList& arguments);

// Whether the arguments ask for a chart, which needs the widget application (read before it exists).
bool AsksForChart(const QStringList& arguments);

QString BatchHelpText();

} // namespace qrt
