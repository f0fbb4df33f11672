// qrtexport-batch --watch: the rounds of a watching run (TWatchLoop), what each round does beside a single
// run's export, and which of its failures are outages.
#include "BatchCommand.h"

#include "BatchParts.h"
#include "ChangedOrders.h"
#include "TerminalText.h"
#include "WatchLoop.h"
#include "export_core/Database.h"
#include "platform/files/FileUtils.h"
#include "platform/files/OutputTarget.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace qrt {

namespace {

// The file's texts: written in German, given in the chosen language by the translation catalogue.
struct TTexts {
    Q_DECLARE_TR_FUNCTIONS(BatchWatch)
};

} // namespace

// The first round makes the output folder; from then on a folder that is gone (a share that went away) is
// waited for, never made again on the disk below it.
int TBatchCommand::Watch() {
    MakeFolderPath(OutputRoot());
    TWatchLoop loop(
        std::chrono::seconds(options_.watchSeconds), [this] { return parts_->core.StopRequested(); },
        [](const QString& line) { Print(stderr, line); });
    return loop.Run([this] { return WatchRound(); }, kExitStopped, kExitReaderGone);
}

int TBatchCommand::WatchRound() {
    TParts& p = *parts_;
    ++round_;
    changedExported_ = 0;
    lastRoundFailures_ = std::exchange(roundFailures_, {});
    p.manifest.BeginRound();
    p.manifestWritten = false;
    try {
        if (!QFileInfo(OutputRoot()).isDir()) throw EUnreachable(OutputRootSubject(), FolderGoneText());
        Connect();
        const int exitCode = ExportOrders();
        Detach();
        return exitCode;
    } catch (const EReaderGone&) {
        Detach();
        throw;
    } catch (const EUnsafeLinkError&) {
        Detach();
        throw;
    } catch (const EFileError& error) {
        // A full disk (at the state, say): the round ends here, the next tries again.
        Detach();
        RaiseIfUnreachable(error);
        ReportFailure(QString::fromUtf8(error.what()));
        return kExitFailure;
    } catch (const std::exception& error) {
        Detach();
        RaiseIfUnreachable(error);
        throw;
    }
}

// The embedded engine holds the file only while attached: between rounds the window may open it.
void TBatchCommand::Detach() {
    TParts& p = *parts_;
    try {
        p.measurements.Close();
        p.connection.Close();
    } catch (const EDatabaseError&) {
        // A connection that the server or the network took away has nothing left to detach.
    }
}

void TBatchCommand::RaiseIfUnreachable(const std::exception& error) const {
    if (options_.watchSeconds == 0) return;
    if (dynamic_cast<const EUnreachable*>(&error)) throw; // called inside the handler of error
    if (const auto* database = dynamic_cast<const EDatabaseError*>(&error);
        database && IsDatabaseOutage(*database))
        throw EUnreachable(TTexts::tr("Die Datenbank „%1“").arg(parts_->settings->database),
                           QString::fromUtf8(error.what()));
    if (!QFileInfo(OutputRoot()).isDir())
        throw EUnreachable(OutputRootSubject(), QString::fromUtf8(error.what()));
}

// A run that took the lock while this one had lost it (the folder made again) is waited for, as an outage.
void TBatchCommand::KeepStateLock() {
    try {
        changed_->KeepLock();
    } catch (const EStateError& error) {
        throw EUnreachable(TTexts::tr("Die Statusdatei „%1“").arg(changed_->StatePath()),
                           QString::fromUtf8(error.what()));
    }
}

QString TBatchCommand::OutputRoot() const {
    const QString output = AbsoluteOutput();
    if (output.isEmpty()) return QDir(WorkingFolder()).absoluteFilePath(QStringLiteral("Export"));
    const bool severalOrders = options_.all || options_.testNumbers.size() + options_.keys.size() > 1;
    return severalOrders ? output : QFileInfo(output).absolutePath();
}

QString TBatchCommand::OutputRootSubject() const {
    return TTexts::tr("Der Ausgabeordner „%1“").arg(OutputRoot());
}

QString TBatchCommand::FolderGoneText() {
    return TTexts::tr("Der Ordner ist nicht (mehr) da; ist die Freigabe getrennt?");
}

// A failure of single orders in a watching run is retried every round: said once, not every round.
void TBatchCommand::ReportFailure(const QString& text) {
    if (options_.watchSeconds > 0) {
        roundFailures_.insert(text);
        if (lastRoundFailures_.contains(text)) return;
    }
    Print(stderr, text);
}

} // namespace qrt
