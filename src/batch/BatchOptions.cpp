/*
 * Turns the arguments of qrtexport-batch into a TBatchOptions or throws EBatchUsage with a message
 * for the user. ParseBatchOptions has the table reader split the arguments, lets Take check and
 * store each value by itself, and then runs the checks on combinations, whose order matters
 * because CheckOrderChoice may still set options.all. TGiven carries along what the values alone
 * cannot show. LanguageOfArguments and AsksForChart look at the same arguments ahead of the full
 * reading and do not report errors. No database is needed for any of this.
 */
#include "BatchOptions.h"

#include "BatchCommandLine.h"
#include "TerminalText.h"
#include "chart/ChartPicture.h"
#include "export_core/ExportRules.h"
#include "export_core/ExportSelection.h"
#include "platform/rtl/StringHelpers.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <optional>

namespace qrt {

namespace {

// The options' texts: written in German, given in the chosen language by the translation catalogue.
struct TTexts {
    // The context "BatchOptions" is part of the key under which the catalogue finds these texts,
    // separate from the one for the table's own help texts.
    Q_DECLARE_TR_FUNCTIONS(BatchOptions)
};

// Which options were given, where their values alone cannot tell: their combination is checked at the end.
struct TGiven {
    // chartSize is filled only by --size, but a size equal to the default would look as if the
    // option had not been given.
    bool size = false;
    // An empty --search text is accepted, so an empty options.search does not prove that the
    // option is absent.
    bool search = false;
    // "--settle 0" is valid and leaves the same number as no --settle at all.
    bool settle = false;
    // "--mat-version 7" names the default, so the stored version cannot tell whether it was asked
    // for. Take sets options.matVersionGiven along with this one, for code that sees only the
    // options.
    bool matVersion = false;
};

// What Take fills, one option at a time. Only options leaves ParseBatchOptions; given serves the
// checks at its end and is dropped with it.
struct TBatchRead {
    TBatchOptions options;
    TGiven given;
};

// "1600x900": width and height in pixels, each in a range a picture can be drawn in.
QSize PictureSize(const QString& text) {
    constexpr int kSmallest = 100;
    constexpr int kLargest = 8000; // 256 MB of pixels at most
    // Static, so the expression is compiled once. At most five digits a side keep the numbers
    // within an int: the largest that matches is 99999, which the range check then refuses.
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,5})[xX](\\d{1,5})$"));
    const QRegularExpressionMatch match = pattern.match(text);
    // Text that does not match becomes a default QSize, whose sides are -1. That is below
    // kSmallest, so the single check below refuses bad syntax and bad sizes alike: "1600x900"
    // passes, "1600x90" fails on its height, and "wide" fails as -1 by -1.
    const QSize size =
        match.hasMatch() ? QSize(match.captured(1).toInt(), match.captured(2).toInt()) : QSize();
    if (size.width() < kSmallest || size.width() > kLargest || size.height() < kSmallest ||
        size.height() > kLargest)
        throw EBatchUsage(TTexts::tr("--size \"%1\": erwartet wird BREITExHÖHE in Pixeln, je %2 bis %3, "
                                     "z. B. 1600x900")
                              .arg(text)
                              .arg(kSmallest)
                              .arg(kLargest));
    return size;
}

// --chart draws one order into one picture, named by --output. The export's own options would be
// silently left aside: they are refused.
void CheckChartOptions(const TBatchOptions& options, const TGiven& given) {
    // Without --chart only a stray --size needs refusing, as the remaining rules are about charts.
    // chart is empty only when the option was not given, because Take refuses a blank column name.
    if (options.chart.isEmpty()) {
        if (given.size) throw EBatchUsage(TTexts::tr("--size gilt nur mit --chart"));
        return;
    }
    // Tests formatGiven and not format, since format also holds a value when nobody chose one.
    if (options.formatGiven)
        throw EBatchUsage(TTexts::tr("--format gilt nicht mit --chart: das Bildformat wählt die Endung von "
                                     "--output (.png oder .svg)"));
    if (AsksForSelection(options))
        throw EBatchUsage(TTexts::tr("--columns, --from, --to, --components und --profile gelten nicht "
                                     "mit --chart: das Diagramm zeigt den ganzen Auftrag"));
    if (!options.manifest.isEmpty())
        throw EBatchUsage(TTexts::tr("--manifest gilt nicht mit --chart: es beschreibt exportierte Dateien"));
    // Test numbers and keys are counted together, so "V1030 --key 5" is two orders and refused.
    // This reads options.all after CheckOrderChoice may have set it, which is how a call without
    // names under --all gets the same message.
    if (options.all || options.testNumbers.size() + options.keys.size() != 1)
        throw EBatchUsage(TTexts::tr("--chart zeichnet einen Auftrag: nennen Sie genau einen"));
    if (options.output.isEmpty())
        throw EBatchUsage(TTexts::tr("--chart braucht --output DATEI.png oder DATEI.svg"));
    // The picture format itself is not needed yet. The call is made for its exception alone, so
    // that a file name with an unsuitable ending is refused as bad usage before any work starts.
    try {
        PictureFormatOf(options.output);
    } catch (const EPictureNameError& error) {
        throw EBatchUsage(QString::fromUtf8(error.what()));
    }
}

// A selection option's text, checked as far as it can be without the database: a time that does not parse,
// an empty or bad component list is bad usage.
template <class TCheck> QString CheckedSelectionText(const QString& text, const TCheck& check) {
    // Runs the parser only to see whether it throws and turns its EExportInputError into the
    // EBatchUsage used for all other bad arguments. The text is returned as it was typed, because
    // a time such as +00:10:00 counts from an order's first record and cannot be resolved here.
    try {
        check(text);
    } catch (const EExportInputError& error) {
        throw EBatchUsage(QString::fromUtf8(error.what()));
    }
    return text;
}

// "--settle 30": whole seconds, from least up to a day.
int Seconds(const QString& option, const QString& text, int least = 0) {
    // toInt sets this to false for empty text, fractions such as "1.5" and numbers too large for
    // an int. It then returns 0, which would pass the range check when least is 0, so the flag has
    // to be tested as well.
    bool number = false;
    const int seconds = text.trimmed().toInt(&number);
    // The upper limit is one day. With least at 1, as for --watch, "0" is refused; with the
    // default of 0 it is accepted.
    if (!number || seconds < least || seconds > 86400)
        throw EBatchUsage(TTexts::tr("%1 \"%2\": erwartet wird eine Zahl von Sekunden (%3 bis 86400)")
                              .arg(option, text)
                              .arg(least));
    return seconds;
}

// The options of --changed belong to it; it writes files a state file can follow, one per name.
// --mat-version 7|7.3: the MAT file's version.
void TakeMatVersion(TBatchOptions& options, const QString& given) {
    // Surrounding blanks are forgiven, but otherwise the text must match exactly: "7.0" is
    // refused, as the comparison is one of text and not of numbers.
    const QString version = given.trimmed();
    if (version != QStringLiteral("7") && version != QStringLiteral("7.3"))
        throw EBatchUsage(
            TTexts::tr("--mat-version \"%1\": erlaubt sind 7 und 7.3").arg(StripControls(version)));
    // Only the two accepted texts get this far, so whatever is not "7" must be "7.3". A third
    // version would need its own branch here besides the test above.
    options.matVersion = version == QStringLiteral("7") ? TMatVersion::V7 : TMatVersion::V73;
}

// A version for a file that is no MAT file would be left aside silently.
void CheckMatVersion(const TBatchOptions& options, const TGiven& given) {
    // Without --format the version is let through, because the format may still come from the
    // ending of --output or from a profile. Only a chart or an explicitly given other format
    // settles the matter here.
    if (given.matVersion &&
        (!options.chart.isEmpty() || (options.formatGiven && options.format->Name() != u"mat")))
        throw EBatchUsage(MatVersionOnlyForMat());
}

// Runs before CheckOrderChoice, so "--changed --chart X" is told that the two do not go together
// instead of hearing about a missing or surplus order.
void CheckChangedOptions(const TBatchOptions& options, const TGiven& given) {
    // Also true for --watch, since Take sets changed with it. "--watch 60 --settle 30" therefore
    // passes without --changed being written.
    if (!options.changed) {
        // state needs no flag in TGiven: FileToWrite refuses an empty name, so an empty state
        // means that --state was not given.
        if (!options.state.isEmpty() || given.settle || options.rebuildState)
            throw EBatchUsage(TTexts::tr("--state, --settle und --rebuild-state gelten nur mit --changed"));
        return;
    }
    if (!options.chart.isEmpty()) throw EBatchUsage(TTexts::tr("--changed gilt nicht mit --chart"));
    if (options.output == QStringLiteral("-"))
        throw EBatchUsage(TTexts::tr("--changed schreibt Dateien, deren Stand es sich merkt; --output - "
                                     "(die Standardausgabe) geht damit nicht"));
}

// The value of an option that names something: empty (or, where trimmed, blank) is refused with need.
QString NotEmpty(const QString& value, const QString& need) {
    // Blanks count as empty, yet the value is returned untrimmed. Callers that want it trimmed, as
    // for --profile and --chart, do so themselves; --columns keeps its text as typed.
    if (value.trimmed().isEmpty()) throw EBatchUsage(need);
    return value;
}

// A file the command writes beside its exports: a name, never standard output.
QString FileToWrite(const QString& file, const QString& option) {
    // "-" stands for standard output with --output, so it is refused here instead of quietly
    // creating a file of that name.
    if (file.isEmpty() || file == QStringLiteral("-"))
        throw EBatchUsage(TTexts::tr("%1 braucht einen Dateinamen").arg(option));
    // Resolved against the working directory at the time of reading, so that a later change of
    // directory does not move the file.
    return QFileInfo(file).absoluteFilePath();
}

// The key is checked to be a number but kept as text, in the cleaned form that was checked.
// Repeated keys are not merged: "--key 5 --key 5" counts as two orders in the checks that count
// them.
void TakeKey(TBatchOptions& options, const QString& value) {
    const QString key = StripControls(value);
    if (!OrderKeyNumber(key)) throw EBatchUsage(TTexts::tr("--key \"%1\" ist keine ganze Zahl").arg(key));
    options.keys << key;
}

// The name is looked up in the format table, and an unknown one comes back as null. The options
// then point to the table's entry and do not own it.
void TakeFormat(TBatchOptions& options, const QString& name) {
    const TExportFormat* format = FormatByName(name);
    if (!format)
        throw EBatchUsage(
            TTexts::tr("--format \"%1\": erlaubt sind %2").arg(StripControls(name), FormatNamesText()));
    options.format = format;
    // Records that the user chose the format. FormatOfOutput needs this to tell a contradiction
    // with the file's ending from a default that the ending may replace.
    options.formatGiven = true;
}

// Only the path is taken and made absolute; the file is not opened here, so one that is missing or
// cannot be read shows up later.
void TakePasswordFile(TBatchOptions& options, const QString& file) {
    if (file.isEmpty()) throw EBatchUsage(TTexts::tr("--password-file braucht einen Pfad"));
    options.passwordFile = QFileInfo(file).absoluteFilePath();
}

// One option's value into the options, checked as far as it can be alone.
void Take(TBatchRead& read, TBatchOption option, const QString& value) {
    TBatchOptions& options = read.options;
    // There is no default case, so a compiler that warns about unhandled enumerators points out an
    // option that was added to the enum but not here. Without a case, an option from the table
    // would be accepted and have no effect.
    switch (option) {
    case TBatchOption::Orders:
        // Test numbers are taken as they are, without a check, because only the database can say
        // whether an order exists. They keep the order in which they were typed but are held apart
        // from the keys, so how the two were mixed is lost.
        options.testNumbers << value;
        break;
    case TBatchOption::Key:
        TakeKey(options, value);
        break;
    case TBatchOption::All:
        options.all = true;
        break;
    case TBatchOption::PerComponent:
        options.perComponent = true;
        break;
    case TBatchOption::Format:
        TakeFormat(options, value);
        break;
    case TBatchOption::MatVersion:
        TakeMatVersion(options, value);
        read.given.matVersion = options.matVersionGiven = true;
        break;
    case TBatchOption::Output:
        if (value.isEmpty()) throw EBatchUsage(TTexts::tr("--output braucht einen Pfad"));
        // Kept as typed and not made absolute, unlike the manifest and the state file: "-" has to
        // remain recognisable for CheckStandardOutput and CheckChangedOptions.
        options.output = value;
        break;
    case TBatchOption::List:
        options.list = true;
        break;
    case TBatchOption::Search:
        options.search = value;
        read.given.search = true;
        break;
    case TBatchOption::Quiet:
        options.quiet = true;
        break;
    case TBatchOption::Json:
        options.json = true;
        break;
    case TBatchOption::Manifest:
        options.manifest = FileToWrite(value, QStringLiteral("--manifest"));
        break;
    case TBatchOption::KeepGoing:
        options.keepGoing = true;
        break;
    case TBatchOption::Columns:
        options.columns = NotEmpty(value, TTexts::tr("--columns braucht eine Liste von Spalten"));
        break;
    case TBatchOption::From:
        // The lambda hands the option's name to the parser, which serves --from and --to alike.
        options.from = CheckedSelectionText(
            value, [](const QString& t) { ParseSelectionTime(t, QStringLiteral("--from")); });
        break;
    case TBatchOption::To:
        options.to = CheckedSelectionText(
            value, [](const QString& t) { ParseSelectionTime(t, QStringLiteral("--to")); });
        break;
    case TBatchOption::Components:
        options.components = CheckedSelectionText(value, [](const QString& t) { ParseComponents(t); });
        break;
    case TBatchOption::Profile:
        options.profile = NotEmpty(value, TTexts::tr("--profile braucht einen Namen")).trimmed();
        break;
    case TBatchOption::Chart:
        options.chart = NotEmpty(value, TTexts::tr("--chart braucht eine Spalte")).trimmed();
        break;
    case TBatchOption::Size:
        options.chartSize = PictureSize(value);
        read.given.size = true;
        break;
    case TBatchOption::Changed:
        options.changed = true;
        break;
    case TBatchOption::State:
        options.state = FileToWrite(value, QStringLiteral("--state"));
        break;
    case TBatchOption::Settle:
        options.settleSeconds = Seconds(QStringLiteral("--settle"), value);
        read.given.settle = true;
        break;
    case TBatchOption::RebuildState:
        options.rebuildState = true;
        break;
    case TBatchOption::Watch:
        // The lower limit of 1 keeps "--watch 0" from reading as no watching at all, since other
        // code tests watchSeconds > 0.
        options.watchSeconds = Seconds(QStringLiteral("--watch"), value, 1);
        // Watching is --changed repeated, so it switches that on. The checks rely on this: the
        // options of --changed become valid, and a call without named orders comes to mean all of
        // them.
        options.changed = true;
        break;
    case TBatchOption::Wait:
        options.waitSeconds = Seconds(QStringLiteral("--wait"), value);
        break;
    case TBatchOption::PasswordFile:
        TakePasswordFile(options, value);
        break;
    case TBatchOption::Language:
        // LanguageOfArguments has already looked at this value and passes over an unknown code in
        // silence. This is where such a code is refused.
        options.language = LanguageOfCode(value);
        if (!options.language)
            throw EBatchUsage(TTexts::tr("--lang \"%1\": erlaubt sind de und en").arg(StripControls(value)));
        break;
    case TBatchOption::Help:
        options.help = true;
        break;
    case TBatchOption::Version:
        options.version = true;
        break;
    }
}

// --search and --watch against --list.
void CheckListOptions(const TBatchRead& read) {
    // Uses the flag so that an empty --search is refused without --list as well.
    if (read.given.search && !read.options.list)
        throw EBatchUsage(TTexts::tr("--search gilt nur mit --list"));
    if (read.options.list && read.options.watchSeconds > 0)
        throw EBatchUsage(TTexts::tr("--watch gilt nicht mit --list"));
}

// Named orders or all of them, never both and never none; --changed without names means all.
void CheckOrderChoice(TBatchOptions& options) {
    // Test numbers and keys count alike as naming an order. The example "--watch 60" names none,
    // so with changed set by Take the next line turns all on, and neither refusal below applies.
    const bool named = !options.testNumbers.isEmpty() || !options.keys.isEmpty();
    // Changes the options instead of only checking them, so this function must run before the
    // checks that read options.all: CheckChartOptions, CheckStandardOutput and the format check at
    // the end of ParseBatchOptions.
    if (options.changed && !named) options.all = true;
    if (options.all && named)
        throw EBatchUsage(TTexts::tr("--all und einzelne Aufträge schließen einander aus"));
    if (!options.all && !named)
        throw EBatchUsage(TTexts::tr("Kein Auftrag angegeben (Versuchsnummer, --key oder --all)"));
}

} // namespace

// The four selection texts are optionals, so they count as soon as they were given. A profile
// counts by its name alone, whatever selection it holds, because the profile has not been looked
// up at this point.
bool AsksForSelection(const TBatchOptions& options) {
    return options.columns || options.from || options.to || options.components || !options.profile.isEmpty();
}

// Each field is decided by itself: with a profile for columns A,B and a start time, "--columns C"
// replaces only the columns and the profile's start time stays. In the same way --from leaves the
// profile's end time in force.
TSelectionTexts SelectionTextsOver(const TSelectionTexts& profile, const TBatchOptions& options) {
    return {options.columns.value_or(profile.columns), options.from.value_or(profile.from),
            options.to.value_or(profile.to), options.components.value_or(profile.components)};
}

// Meant to run before the full reading, so that messages about bad arguments can already use the
// chosen language. Without --lang the result is empty and the choice is left to the caller.
std::optional<TLanguage> LanguageOfArguments(const QStringList& arguments) {
    // An argument that the reading refuses later does not hide the language.
    const std::optional<QString> code =
        LastValueLeniently(BatchCommandLine(), arguments, int(TBatchOption::Language));
    return code ? LanguageOfCode(*code) : std::nullopt;
}

// Unlike LanguageOfArguments this reads strictly, so one bad argument anywhere yields false even
// if --chart is present. It only asks whether the option was given; its column name is checked
// later by Take.
bool AsksForChart(const QStringList& arguments) {
    try {
        return ReadArguments(BatchCommandLine(), arguments).Has(int(TBatchOption::Chart));
    } catch (const EUsage&) {
        return false; // the arguments are refused once the application has started
    }
}

TBatchOptions ParseBatchOptions(const QStringList& arguments) {
    // Held in a local because the uses in given refer to the table's options by pointer, and the
    // loop below follows those pointers.
    const TCommandLine line = BatchCommandLine();
    const TArgumentsRead given = ReadArguments(line, arguments);
    TBatchRead read;
    // Options come first and operands after them, whatever their order on the command line. The
    // first value that Take refuses ends the reading, so the user hears of one mistake at a time.
    for (const TOptionUse& use : given.uses)
        Take(read, TBatchOption(use.option->id), use.value);
    for (const QString& order : given.operands)
        Take(read, TBatchOption::Orders, order);
    // Placed before the early return below because it concerns --list itself, which would
    // otherwise leave without being checked.
    CheckListOptions(read);
    TBatchOptions& options = read.options;
    // Help, version and list need no order, and CheckOrderChoice would refuse them for naming
    // none. They leave with options.all as it was typed, and the checks of export and chart
    // options are not applied to them.
    if (options.help || options.version || options.list) return options;
    CheckChangedOptions(options, read.given);
    CheckOrderChoice(options);
    // Comes after CheckOrderChoice, so that options.all is final when the number of orders is
    // tested.
    CheckChartOptions(options, read.given);
    CheckMatVersion(options, read.given);
    CheckStandardOutput(options);
    // Before anything connects: a contradiction is the call's fault whatever the database says.
    if (!options.all && options.chart.isEmpty())
        FormatOfOutput(options, size_t(options.testNumbers.size() + options.keys.size()));
    // From here on the combination is consistent as far as the arguments alone can show. Unknown
    // orders, columns or profiles are still possible.
    return options;
}

// A function of its own because its text is needed outside the anonymous namespace too; it is
// translated at each call.
QString MatVersionOnlyForMat() {
    return TTexts::tr("--mat-version gilt nur für MATLAB-Dateien (--format mat)");
}

// Returns a reference to an entry of the format table. options.format must not be null, even when
// --format was not given. ParseBatchOptions drops the result and calls this only to have a
// contradiction refused early.
const TExportFormat& FormatOfOutput(const TBatchOptions& options, size_t orders) {
    // For several orders --output names a folder, so an ending in its name says nothing about the
    // format. Without --output there is no name to judge at all.
    if (options.output.isEmpty() || orders != 1) return *options.format;
    // "-o v.xlsx" without --format gives xlsx, as the ending wins over the default. "--format csv
    // -o v.xlsx" is refused below, because there both were chosen by the user.
    const TExportFormat& named = FormatOfName(options.output, *options.format);
    if (options.formatGiven && named != *options.format)
        throw EBatchUsage(TTexts::tr("--format %1 widerspricht dem Namen der Ausgabe %2: die Endung nennt "
                                     "das Format %3")
                              .arg(options.format->Name(), TerminalText(options.output), named.Name()));
    return named;
}

void CheckStandardOutput(const TBatchOptions& options) {
    // The format is asked whether it writes a file per component, not just the option, since a
    // format may keep the components together in one file. In that case -p goes with standard
    // output.
    if (options.output == QStringLiteral("-")) {
        // Standard output holds one file, and nothing besides it.
        if (options.format->FilePerComponent(options.perComponent))
            throw EBatchUsage(TTexts::tr("--output - schreibt eine Datei auf die Standardausgabe; "
                                         "--per-component schreibt mehrere"));
        // Test numbers and keys are added up, as for a chart. Having no order at all is not tested
        // here, because CheckOrderChoice has refused that before.
        if (options.all || options.testNumbers.size() + options.keys.size() > 1)
            throw EBatchUsage(TTexts::tr("--output - schreibt eine Datei auf die Standardausgabe; nennen "
                                         "Sie einen Auftrag"));
        // The summary goes to standard output after the export and would end up behind the file's
        // own bytes, spoiling both for whoever reads them.
        if (options.json)
            throw EBatchUsage(TTexts::tr("--output - und --json schließen einander aus: beide schreiben "
                                         "auf die Standardausgabe"));
    }
}

// The table is built for this call, so the language must have been set beforehand for the help to
// appear in it.
QString BatchHelpText() {
    return HelpText(BatchCommandLine());
}

} // namespace qrt
