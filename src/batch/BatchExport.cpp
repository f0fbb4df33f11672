// qrtexport-batch's export of the planned files: order by order through the export core, with the summary,
// the manifest and what a stop or a failure leaves.
#include "BatchCommand.h"

#include "BatchParts.h"
#include "ChangedOrders.h"
#include "SummaryJson.h"
#include "TerminalText.h"
#include "WatchLoop.h"
#include "export_core/ExportSelection.h"
#include "export_core/Statements.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonObject>
#include <algorithm>

namespace qrt {

namespace {

// The file's texts: written in German, given in the chosen language by the translation catalogue.
struct TTexts {
    Q_DECLARE_TR_FUNCTIONS(BatchExport)
};

const char* const kStoppedExport =
    QT_TRANSLATE_NOOP("BatchExport", "Abgebrochen: die angefangene Datei wurde verworfen.");
// The database ended the statement under way: a file may have been begun (it is discarded) or not.
const char* const kStoppedDuringStatement = QT_TRANSLATE_NOOP(
    "BatchExport", "Abgebrochen: die laufende Abfrage wurde beendet; eine angefangene Datei "
                   "wurde verworfen, fertige Dateien bleiben.");
const char* const kStoppedBetweenFiles = QT_TRANSLATE_NOOP(
    "BatchExport", "Abgebrochen: keine Datei war angefangen; die geschriebenen Dateien sind vollständig.");

} // namespace

int TBatchCommand::Export(const std::vector<TJob>& jobs) {
    summary_ = {};
    QStringList failed; // with --keep-going, and watching: the orders whose export failed
    for (const TJob& job : jobs) {
        if (parts_->core.StopRequested()) break;
        std::optional<int> end;
        try {
            end = ExportOrder(job, failed);
        } catch (const EUnreachable&) {
            // The round ends at an outage: the files it wrote are told all the same, as the next round does
            // not write them again.
            EndExport(kExitFailure);
            throw;
        }
        if (end) return EndExport(*end);
    }
    if (parts_->core.StopRequested()) { // between two files: every file written is complete
        Print(stderr, TTexts::tr(kStoppedBetweenFiles));
        return EndExport(kExitStopped);
    }
    if (!failed.isEmpty()) {
        ReportFailure(TTexts::tr("%1 von %2 Aufträgen nicht exportiert: %3")
                          .arg(failed.size())
                          .arg(jobs.size())
                          .arg(failed.join(QStringLiteral(", "))));
        return EndExport(kExitFailure);
    }
    return EndExport(kExitOk);
}

std::optional<int> TBatchCommand::ExportOrder(const TJob& job, QStringList& failed) {
    TParts& p = *parts_;
    BeginOrder(job);
    try {
        const TExportResult result = WriteOrderFiles(job);
        AddWritten(job, result.uncounted);
        if (changed_ && !result.stopped) PublishChanged(job);
        if (!result.stopped) {
            TellRecordsWithoutFile(job, result);
            return std::nullopt;
        }
        p.progress.Interrupted();
        Print(stderr, TTexts::tr(result.fileDiscarded ? kStoppedExport : kStoppedBetweenFiles));
        ReportIncomplete(job);
        return kExitStopped;
    } catch (const EReaderGone&) {
        // Nobody reads on: the command ends at once, quietly, with the manifest.
        p.progress.Interrupted();
        AddWritten(job);
        return kExitReaderGone;
    } catch (const std::exception& error) {
        return OrderFailed(job, error, failed);
    }
}

void TBatchCommand::BeginOrder(const TJob& job) {
    TParts& p = *parts_;
    p.written.clear();
    p.snapshot.clear();
    p.manifest.Update([&](TRunManifest& m) { m.orders.push_back({job.key, job.order.testNumber, {}, {}}); });
    p.progress.OrderBegun(job.order.testNumber);
}

TExportResult TBatchCommand::WriteOrderFiles(const TJob& job) {
    TParts& p = *parts_;
    if (options_.watchSeconds > 0 && !QFileInfo(OutputRoot()).isDir())
        throw EUnreachable(OutputRootSubject(), FolderGoneText());
    MakeFolder(job.file);
    // The core opens the query inside its snapshot; nothing reads it before or after.
    p.measurements.Close();
    p.measurements.SetParam(QStringLiteral("Auftragkey"), TVariant{job.key.Value()});
    // No grid shows the records while they are written: one statement and one walk for all the component
    // files of an order.
    const TExportRequest request{.order = job.key,
                                 .selection = selection_,
                                 .format = options_.format,
                                 .target = job.file,
                                 .testNumber = job.order.testNumber,
                                 .matVersion = options_.matVersion,
                                 .perComponent = options_.perComponent,
                                 .profile = kBatchExport,
                                 .readSnapshotMoment = !options_.manifest.isEmpty(),
                                 .readInSnapshot = changed_ ? changed_->FingerprintReader(Candidate(job))
                                                            : std::function<void(TFDConnection&)>()};
    return p.core.Run(request);
}

// The JSON and the manifest say it all the same; after a stop the count is no export's.
void TBatchCommand::TellRecordsWithoutFile(const TJob& job, const TExportResult& result) const {
    if (options_.quiet) return;
    const QString testNumber = TerminalText(job.order.testNumber.trimmed());
    if (result.uncounted > 0)
        // One pass over the arguments: a "%1" in a test number stays text.
        Print(stderr, TTexts::tr("%1: %2 ohne %3 (Bauteilnummern %4)")
                          .arg(testNumber, RecordsText(result.uncounted), OwnPartText(*options_.format),
                               ComponentsWithoutFileText()));
    if (!result.chosenWithoutFile.empty())
        Print(stderr,
              TTexts::tr("%1: für die gewählten Bauteile %3 wurde nichts geschrieben (keine "
                         "Datensätze in der Auswahl, oder Bauteilnummern ohne %2)")
                  .arg(testNumber, OwnPartText(*options_.format), ComponentsText(result.chosenWithoutFile)));
}

// Inside the handler of error (RaiseIfUnreachable raises it again): a watching round ends at an outage, and
// the next takes the order again.
std::optional<int> TBatchCommand::OrderFailed(const TJob& job, const std::exception& error,
                                              QStringList& failed) {
    parts_->progress.Interrupted();
    const bool stopped = parts_->core.StopRequested();
    if (!stopped) RaiseIfUnreachable(error);
    if (stopped)
        Print(stderr, StoppedFailure(TTexts::tr(kStoppedDuringStatement), error));
    else
        ReportFailure(QString::fromUtf8(error.what()));
    ReportIncomplete(job);
    AddWritten(job);
    if (stopped) return kExitStopped;
    // A watching run goes on with the others (a full disk may have room again next round).
    if (!options_.keepGoing && options_.watchSeconds == 0) return kExitFailure;
    failed << TerminalText(job.order.testNumber.trimmed());
    return std::nullopt;
}

void TBatchCommand::AddWritten(const TJob& job, int64_t withoutFile) {
    TParts& p = *parts_;
    std::stable_sort(p.written.begin(), p.written.end(), [](const TExportedFile& a, const TExportedFile& b) {
        return a.component < b.component;
    });
    for (const TExportedFile& file : p.written)
        summary_.append(SummaryEntry(job, file, withoutFile));
    p.manifest.Update([&](TRunManifest& m) {
        m.orders.back().files = p.written;
        m.orders.back().snapshot = p.snapshot;
    });
}

QJsonObject TBatchCommand::SummaryEntry(const TJob& job, const TExportedFile& file,
                                        int64_t withoutFile) const {
    QJsonObject entry{{QStringLiteral("path"), file.path},
                      {QStringLiteral("orderKey"), OrderKeyJson(file.orderKey)},
                      {QStringLiteral("testNumber"), job.order.testNumber},
                      {QStringLiteral("component"), ComponentJson(file.component)},
                      {QStringLiteral("records"), qint64(file.records)},
                      {QStringLiteral("bytes"), qint64(file.bytes)},
                      {QStringLiteral("format"), options_.format->Name()}};
    if (options_.format->partsKey) entry.insert(QString::fromLatin1(options_.format->partsKey), file.parts);
    if (file.textsCut > 0) entry.insert(QStringLiteral("textsCut"), qint64(file.textsCut));
    if (options_.perComponent) entry.insert(QStringLiteral("recordsWithoutFile"), qint64(withoutFile));
    if (!selection_.ChoosesNothing()) entry.insert(QStringLiteral("selection"), SelectionJson(selection_));
    return entry;
}

// After a stop or a failure during an order's files per component: the files it has completed stay, and
// the folder may still hold the other components' files of an earlier export.
void TBatchCommand::ReportIncomplete(const TJob& job) const {
    const TParts& p = *parts_;
    if (!options_.perComponent || p.written.empty()) return;
    QStringList names;
    for (const TExportedFile& file : p.written)
        names << QFileInfo(file.path).fileName();
    Print(stderr, TTexts::tr("Der Export von Auftrag %1 ist unvollständig: geschrieben wurden nur %2. Andere "
                             "Dateien dieses Auftrags in %3 stammen nicht aus diesem Export.")
                      .arg(TerminalText(job.order.testNumber.trimmed()), names.join(QStringLiteral(", ")),
                           QFileInfo(job.file).absolutePath()));
}

// The manifest first (standard output may be a pipe that nobody reads), then the summary, the command's
// result: one that cannot be written whole fails the command, unless it was stopped.
int TBatchCommand::EndExport(int exitCode) {
    exitCode = WithManifest(exitCode);
    if (!options_.json || exitCode == kExitReaderGone) return exitCode; // nobody reads a summary
    const QByteArray text =
        options_.watchSeconds > 0 ? RoundSummaryLine(round_, summary_) : SummaryText(summary_);
    try {
        if (WriteSummary(text, parts_->exporter.OutputRules)) return exitCode;
    } catch (const EReaderGone&) {
        return kExitReaderGone;
    }
    return exitCode == kExitOk ? kExitFailure : exitCode;
}

} // namespace qrt
