#include "BatchCommand.h"

#include "BatchParts.h"
#include "BatchSelection.h"
#include "ChangedOrders.h"
#include "OrderList.h"
#include "OrderMatch.h"
#include "RunManifest.h"
#include "TerminalProgress.h"
#include "TerminalText.h"
#include "WatchLoop.h"
#include "export_core/ColumnFormats.h"
#include "export_core/Database.h"
#include "export_core/ExportRules.h"
#include "export_core/ExportSelection.h"
#include "export_core/MeasurementExporter.h"
#include "export_core/OrderFiles.h"
#include "export_core/Statements.h"
#include "platform/data/DBGrid.h"
#include "platform/files/FileUtils.h"
#include "platform/files/OutputTarget.h"
#include "platform/os/PasswordFile.h"
#include "platform/os/StandardStreams.h"
#include "platform/os/credentials/CredentialStore.h"
#include "settings/MyLib_Ini.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <cstdio>
#include <map>
#include <optional>
#include <unistd.h>

namespace qrt {

namespace {

// The file's texts: written in German, given in the chosen language by the translation catalogue.
struct TTexts {
    Q_DECLARE_TR_FUNCTIONS(BatchCommand)
};

// The command's result text on standard output, checked as a file is (raises EWriteError with the reason).
void WriteStandardOutput(const QByteArray& text, const TOutputRules& rules) {
    TOutputFile out(QStringLiteral("-"), rules);
    out.Write(text.constData(), static_cast<size_t>(text.size()));
}

} // namespace

QString TBatchCommand::WorkingFolder() {
    const QString folder = QDir::currentPath();
    return folder.isEmpty() ? AppPath : folder;
}

// The parts exist from the start, so a stop that arrives before Run is kept by the export core.
TBatchCommand::TBatchCommand(TBatchOptions options)
    : options_(std::move(options)), parts_(std::make_unique<TParts>(options_.quiet || options_.list)) {}
TBatchCommand::~TBatchCommand() = default;

void TBatchCommand::RequestStop() {
    parts_->core.RequestStop();
    // Before anything that may not return: the file under way has no name, the manifest says what is done.
    parts_->manifest.WriteAtStop();
}

bool TBatchCommand::StoppedBeforeExport() const {
    if (!parts_->core.StopRequested()) return false;
    Print(stderr, TTexts::tr("Abgebrochen, bevor eine Datei geschrieben wurde."));
    return true;
}

bool TBatchCommand::WritesManifest() const {
    return !options_.manifest.isEmpty() && !options_.list;
}

int TBatchCommand::Run() {
    if (options_.changed) {
        // Each file's checksum goes into the state; a file written again with the same bytes stays as it is.
        parts_->exporter.OutputRules.checksum = true;
        parts_->exporter.OutputRules.keepEqualFile = true;
    }
    if (WritesManifest()) {
        parts_->exporter.OutputRules.checksum = true; // each file's, as it is written
        parts_->manifest.Update([&](TRunManifest& m) {
            m.version = QStringLiteral(QRT_VERSION);
            m.format = options_.format;
            m.matVersion = options_.matVersion;
            m.severalOrders = options_.all || options_.testNumbers.size() + options_.keys.size() > 1;
        });
    }
    const int exitCode = RunSteps();
    if (manifestRefused_) return exitCode;
    return WithManifest(exitCode);
}

// The manifest of every run, a failed or stopped one too, written once; one that cannot be written fails
// the command.
int TBatchCommand::WithManifest(int exitCode) {
    TParts& p = *parts_;
    if (!WritesManifest() || p.manifestWritten) return exitCode;
    p.manifestWritten = true;
    try {
        const QString database = (p.settings ? *p.settings : ReadDatabaseSettings()).database;
        p.manifest.Update([&](TRunManifest& m) { m.database = database; });
    } catch (const std::exception&) {
        // The settings could not be read: the manifest says so by an empty name, the failure is reported.
    }
    try {
        // By the rules as they stand now: the database is kept off as far as it is known.
        p.manifest.SetTarget(options_.manifest, p.exporter.OutputRules);
        p.manifest.WriteFinal(exitCode == kExitOk);
    } catch (const std::exception& error) {
        Print(stderr,
              TTexts::tr("Das Manifest wurde nicht geschrieben. %1").arg(QString::fromUtf8(error.what())));
        return exitCode == kExitOk ? kExitFailure : exitCode;
    }
    return exitCode;
}

int TBatchCommand::RunSteps() {
    try {
        // Before anything else, so that the manifest of a run that ends early never takes the place of the
        // database either.
        KeepOutputsOffInputs();
        CheckManifestName(OutputsNamedInOptions());
        CheckManifestFolder();
        // From here a stop writes the manifest at once; its name is no file the options name.
        if (WritesManifest()) {
            parts_->manifest.Update([&](TRunManifest& m) { m.database = parts_->settings->database; });
            parts_->manifest.SetTarget(options_.manifest, parts_->exporter.OutputRules);
        }
        // A stop is looked at between the steps before the export: nothing is written after it.
        if (StoppedBeforeExport()) return kExitStopped;
        if (options_.watchSeconds > 0) return Watch();
        Connect();
        if (StoppedBeforeExport()) return kExitStopped;
        return ExportOrders();
    } catch (const EBadInput& error) {
        Print(stderr, QString::fromUtf8(error.what()));
        return kExitUsage;
    } catch (const EReaderGone&) {
        parts_->progress.Interrupted();
        return kExitReaderGone;
    } catch (const std::exception& error) {
        parts_->progress.Interrupted();
        if (parts_->core.StopRequested()) {
            Print(stderr, StoppedFailure(TTexts::tr("Abgebrochen."), error));
            return kExitStopped;
        }
        Print(stderr, QString::fromUtf8(error.what()));
        return kExitFailure;
    }
}

int TBatchCommand::ExportOrders() {
    const std::vector<TOrder> orders = ReadOrders();
    if (options_.list) {
        // The orders named, if any; else all.
        const bool named = !options_.testNumbers.isEmpty() || !options_.keys.isEmpty();
        List(named ? SelectOrders(orders) : orders);
        return kExitOk;
    }
    const std::vector<TOrder> selected = SelectOrders(orders);
    if (StoppedBeforeExport()) return kExitStopped; // before any output folder is made
    if (!options_.chart.isEmpty()) return Chart(selected.front());
    TakeSelection();
    TakeFormatOfOutput(selected.size());
    CheckMatVersionOfFormat();
    QStringList leftOut;
    const std::vector<TJob> jobs = PlanFiles(selected, leftOut);
    for (const QString& text : leftOut)
        ReportFailure(TTexts::tr("%1. Diese Aufträge werden ausgelassen, die anderen exportiert.").arg(text));
    std::vector<std::pair<TOrderKey, QString>> planned;
    for (const TJob& job : jobs)
        planned.emplace_back(job.key, job.order.testNumber);
    CheckTimeRangeOfEachOrder(selection_, parts_->connection, planned);
    QStringList outputs{parts_->exporter.OutputRules.keepOff}; // now as the engine names it
    for (const TJob& job : jobs)
        outputs << OutputFiles(job.file);
    CheckManifestName(outputs);
    const int failed = leftOut.isEmpty() ? kExitOk : kExitFailure; // the orders left out were not exported
    if (!options_.changed) return std::max(Export(jobs), failed);
    const int exitCode = Export(ChangedJobs(jobs, selected.size() > 1));
    if (!options_.quiet) Print(stderr, changed_->Summary(changedExported_));
    return std::max(exitCode, failed);
}

void TBatchCommand::KeepOutputsOffInputs() {
    std::vector<std::pair<QString, QString>>& inputs = parts_->exporter.OutputRules.inputs;
    inputs = {{IniFileName, TTexts::tr("seine Einstellungen")}};
    if (!options_.passwordFile.isEmpty())
        inputs.emplace_back(options_.passwordFile, TTexts::tr("das Passwort der Datenbank"));
    parts_->settings = ReadDatabaseSettings();
    parts_->exporter.OutputRules.keepOff = ConfiguredDatabaseFile(*parts_->settings);
}

QStringList TBatchCommand::OutputsNamedInOptions() const {
    QStringList named{parts_->exporter.OutputRules.keepOff, options_.passwordFile, IniFileName};
    const bool oneOrder = !options_.all && options_.testNumbers.size() + options_.keys.size() == 1;
    if (oneOrder && options_.chart.isEmpty() && !options_.output.isEmpty())
        named << OutputFiles(AbsoluteOutput());
    return named;
}

QStringList TBatchCommand::OutputFiles(const QString& file) const {
    if (file.isEmpty() || file == QStringLiteral("-")) return {};
    if (!options_.format->FilePerComponent(options_.perComponent)) return {file};
    QStringList files;
    for (int component = kFirstComponent; component <= kLastComponent; ++component)
        if (InComponentSet(component)) files << ComponentFilePath(file, component);
    return files;
}

void TBatchCommand::CheckManifestName(const QStringList& files) {
    if (options_.manifest.isEmpty() || options_.list) return;
    const TParts& p = *parts_;
    for (const QString& file : files) {
        if (!NamesSameFile(options_.manifest, file)) continue;
        QString text =
            TTexts::tr("Das Manifest %1 würde die Datei %2 dieses Exports ersetzen; nennen Sie für "
                       "--manifest eine andere Datei.");
        if (file == p.exporter.OutputRules.keepOff)
            text =
                TTexts::tr("Das Manifest %1 würde die Datenbank %2 ersetzen; nennen Sie für --manifest eine "
                           "andere Datei.");
        else if (file == options_.passwordFile)
            text =
                TTexts::tr("Das Manifest %1 würde die Passwortdatei %2 ersetzen; nennen Sie für --manifest "
                           "eine andere Datei.");
        else if (file == IniFileName)
            text = TTexts::tr("Das Manifest %1 würde die Einstellungsdatei %2 ersetzen; nennen Sie für "
                              "--manifest eine andere Datei.");
        manifestRefused_ = true;
        throw EBadInput(text.arg(TerminalText(options_.manifest), TerminalText(file)));
    }
}

// Another account's link on the way to the manifest fails the run before anything is written, and no
// manifest is tried later.
void TBatchCommand::CheckManifestFolder() {
    if (!WritesManifest()) return;
    try {
        CheckFolderLink(QFileInfo(options_.manifest).absolutePath());
    } catch (const EUnsafeLinkError&) {
        manifestRefused_ = true;
        throw;
    }
}

// --wait: a file that another program holds is tried again every second, up to that long.
void TBatchCommand::Connect() {
    const TDatabaseSettings& settings = *parts_->settings;
    QElapsedTimer waited;
    waited.start();
    for (bool told = false;; told = true) {
        try {
            OpenDatabase(parts_->database, settings, PasswordSource(options_.passwordFile));
            break;
        } catch (const EPasswordFileError& error) {
            throw EBadInput(QString::fromUtf8(error.what()));
        } catch (const EDatabaseError& error) {
            if (!error.HasErrorCode(kFbAlreadyOpened) || waited.elapsed() >= options_.waitSeconds * 1000LL)
                throw;
            if (!told && !options_.quiet)
                Print(stderr, TTexts::tr("Die Datenbank „%1“ hat ein anderes Programm geöffnet; neuer "
                                         "Versuch jede Sekunde, bis zu %2 s.")
                                  .arg(settings.database)
                                  .arg(options_.waitSeconds));
            if (!SleepUnlessStopped(std::chrono::seconds(1), [this] { return parts_->core.StopRequested(); }))
                throw;
        }
    }
    // No name of an output may replace the database the command reads.
    parts_->exporter.OutputRules.keepOff = DatabaseFileOnThisMachine(parts_->connection, settings);
    if (WritesManifest()) parts_->manifest.SetTarget(options_.manifest, parts_->exporter.OutputRules);
}

std::vector<TBatchCommand::TOrder> TBatchCommand::ReadOrders() {
    return ReadListedOrders(parts_->connection, options_.search);
}

std::vector<TBatchCommand::TOrder> TBatchCommand::SelectOrders(const std::vector<TOrder>& orders) const {
    if (options_.all) return orders;
    std::vector<TOrder> selected;
    for (const QString& wanted : options_.testNumbers) {
        try {
            selected.push_back(OrderOfTestNumber(orders, wanted));
        } catch (const EOrderChoiceError& error) {
            throw EBadInput(QString::fromUtf8(error.what()));
        }
    }
    for (const QString& key : options_.keys) {
        // Compared as numbers ("007" is 7); a key that is no number matches no order.
        const std::optional<qint64> wanted = OrderKeyNumber(key);
        const auto found = std::find_if(orders.begin(), orders.end(), [&](const TOrder& order) {
            return wanted && OrderKeyFitsStatements(order.key) && OrderKeyNumber(order.key) == wanted;
        });
        if (found == orders.end()) throw EBadInput(TTexts::tr("Unbekannter Auftragsschlüssel %1").arg(key));
        selected.push_back(*found);
    }
    // An order named twice is exported once.
    std::vector<TOrder> once;
    for (const TOrder& order : selected)
        if (std::none_of(once.begin(), once.end(), [&](const TOrder& o) { return o.key == order.key; }))
            once.push_back(order);
    return once;
}

void TBatchCommand::TakeSelection() {
    selection_ = qrt::TakeSelection(options_, parts_->connection);
    parts_->manifest.Update([&](TRunManifest& m) {
        m.format = options_.format;
        if (!selection_.ChoosesNothing()) m.selection = SelectionJson(selection_);
    });
}

// The file --output names for one order is written in the format its extension names (as the window does);
// a --format that says otherwise is refused. A folder of several orders names no format.
void TBatchCommand::TakeFormatOfOutput(size_t orders) {
    if (options_.output.isEmpty() || orders != 1) return;
    const TExportFormat* named = nullptr;
    try {
        named = &FormatOfOutput(options_, orders);
    } catch (const EBatchUsage& error) {
        throw EBadInput(QString::fromUtf8(error.what()));
    }
    options_.format = named;
    parts_->manifest.Update([&](TRunManifest& m) { m.format = named; }); // the format its files are in
}

// Whatever chose the format (--format, a profile, the extension of --output, the default), a version given
// for a MAT file is refused for any other.
void TBatchCommand::CheckMatVersionOfFormat() const {
    if (options_.matVersionGiven && options_.format->Name() != u"mat")
        throw EBadInput(MatVersionOnlyForMat());
}

std::vector<TBatchCommand::TJob> TBatchCommand::PlanFiles(const std::vector<TOrder>& selected,
                                                          QStringList& leftOut) const {
    const QString output = AbsoluteOutput();
    const bool outputIsFile = !output.isEmpty() && selected.size() == 1;
    if (!output.isEmpty() && selected.size() > 1) // the folder of one folder per test number
        CheckedAsInput([&] { CheckNameForDerivedFiles(output, parts_->exporter.OutputRules); });
    std::vector<TNamedOrder> named;
    for (const TOrder& order : selected)
        named.push_back({order.key, order.testNumber});
    const TOrderFilesRule rule{
        .workingFolder = WorkingFolder(),
        .outputFolder = outputIsFile ? QString() : output, // without it the window's proposal
        .fileName = QStringLiteral("Daten.") + options_.format->Extension(),
        .shown = [](const QString& text) { return TerminalText(text); },
        .sameFileAdvice = TTexts::tr("exportieren Sie sie einzeln mit --key und --output"),
        .leaveOutShared = options_.keepGoing || options_.watchSeconds > 0};
    std::vector<TOrderFile> files;
    try {
        files = PlanOrderFiles(named, rule);
    } catch (const EExportInputError& error) {
        throw EBadInput(QString::fromUtf8(error.what()));
    }
    std::vector<TJob> jobs;
    for (size_t i = 0; i < selected.size(); ++i) {
        if (!files[i].leftOut.isEmpty()) {
            if (!leftOut.contains(files[i].leftOut)) leftOut << files[i].leftOut;
            continue;
        }
        // The one order's file is the one --output names, in no folder of its own.
        if (outputIsFile)
            jobs.push_back({selected[i], files[i].key, output, {}});
        else
            jobs.push_back({selected[i], files[i].key, files[i].file, files[i].orderFolder});
    }
    CheckTargets(jobs); // the folders are made order by order, so --keep-going goes past one that cannot be
    return jobs;
}

// Every target checked before anything is made or written. A name that cannot take the output is bad input;
// a link that another account planted is a failure (EUnsafeLinkError), whoever named the file.
void TBatchCommand::CheckTargets(const std::vector<TJob>& jobs) const {
    for (const TJob& job : jobs) {
        if (!job.orderFolder.isEmpty()) CheckOrderFolderLinks(job.orderFolder);
        // The folders on the way to a file, also those still to be made below them.
        if (job.file != QStringLiteral("-")) CheckFolderLink(QFileInfo(job.file).absolutePath());
    }
    const TOutputRules& rules = parts_->exporter.OutputRules;
    for (const TJob& job : jobs) {
        CheckedAsInput([&] {
            // Per component only the files named after it are written; each is checked as it is begun.
            if (options_.format->FilePerComponent(options_.perComponent)) {
                CheckNameForDerivedFiles(job.file, rules);
                return;
            }
            // Where the folder is still to be made, nothing is in the way yet; a folder that cannot be made
            // is the order's failure (exit 1), not bad input.
            const bool folderThere = QFileInfo(QFileInfo(job.file).absolutePath()).isDir();
            if (job.file == QStringLiteral("-") || folderThere) ClassifyOutputTarget(job.file, rules);
        });
    }
    // The summary is checked as a file is.
    if (options_.json) CheckedAsInput([&] { ClassifyOutputTarget(QStringLiteral("-"), rules); });
}

QString TBatchCommand::AbsoluteOutput() const {
    if (options_.output.isEmpty() || options_.output == QStringLiteral("-")) return options_.output;
    return QDir(WorkingFolder()).absoluteFilePath(options_.output);
}

// The folder of a file; one that cannot be made is a failure of the command, with the system's reason.
void TBatchCommand::MakeFolder(const QString& file) {
    if (file == QStringLiteral("-")) return;
    MakeFolderPath(QFileInfo(file).absolutePath());
}

void TBatchCommand::List(const std::vector<TOrder>& orders) {
    TFDQuery counts(&parts_->connection);
    counts.SQL = QStringList{RecordCountPerOrderStatement()};
    counts.Open();
    // By the key's text, as the orders' statement reads it: a key that is no number counts for itself.
    std::map<QString, qint64> perOrder;
    for (; !counts.Eof(); counts.Next())
        perOrder[counts.FieldByName(QStringLiteral("AUFTRAGKEY")).AsString()] =
            counts.FieldByName(QStringLiteral("CC")).AsString().toLongLong();
    std::vector<TListedOrder> listed = orders;
    for (TListedOrder& order : listed)
        order.records = perOrder[order.key];
    const QByteArray text = options_.json ? OrderListJson(listed)
                                          : OrderListText(listed, ::isatty(STDOUT_FILENO) != 0).toLocal8Bit();
    WriteStandardOutput(text, parts_->exporter.OutputRules); // one that cannot be written fails the command
}

std::vector<TBatchCommand::TJob> TBatchCommand::ChangedJobs(const std::vector<TJob>& jobs,
                                                            bool severalOrders) {
    const QString state = options_.state.isEmpty()
                              ? DefaultStateFile(WorkingFolder(), options_.output, severalOrders)
                              : options_.state;
    // A watching run holds the state's lock for all its rounds.
    if (!changed_)
        changed_ = std::make_unique<TChangedOrders>(state, options_.rebuildState, options_.settleSeconds);
    else
        KeepStateLock();
    std::vector<TChangedCandidate> candidates;
    for (const TJob& job : jobs)
        candidates.push_back(Candidate(job));
    const QByteArray options = OptionsHash(parts_->connection, *options_.format, options_.matVersion,
                                           options_.perComponent, selection_, QStringLiteral(QRT_VERSION));
    std::vector<TJob> chosen;
    for (const size_t i : changed_->Plan(parts_->connection, candidates, options, options_.all))
        chosen.push_back(jobs[i]);
    return chosen;
}

TChangedCandidate TBatchCommand::Candidate(const TJob& job) const {
    return {job.key, job.order.testNumber, job.file, OutputFiles(job.file)};
}

void TBatchCommand::PublishChanged(const TJob& job) {
    if (WritesManifest()) parts_->manifest.WriteSoFar();
    changed_->Published(Candidate(job), parts_->written);
    ++changedExported_;
}

} // namespace qrt
