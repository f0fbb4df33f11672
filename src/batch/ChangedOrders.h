#pragma once
// qrtexport-batch --changed: which orders to export, and what is recorded once an order's files are
// published. One round (Plan, then Published for each order exported) can be run again and again by a
// command that keeps running; the lock is held for the object's life.
//
// The candidates come from one grouped statement in a short transaction (the fingerprints of all orders,
// with the database's clock). An order is exported when it is new, when its fingerprint, its options (the
// options hash and its target) or one of its recorded files (missing, other size or modification time)
// differ, and --settle lets it: it has settled when the fingerprint found has not changed for that long by
// the database's clock. Each exported order's fingerprint is read again inside its export's snapshot
// (FingerprintReader), so the state describes exactly the records its files hold.
//
// Publishing per order, in this order: its files (each synced and renamed, the folder synced: the writers),
// the manifest entry (the front end), then Published: the files the state listed before that the export no
// longer writes are removed, and the state is replaced (synced, renamed). A process ended between any two
// steps leaves the old state, so the next run exports the order again; its files then get the same bytes.
#include "ExportState.h"
#include "export_core/ExportCore.h"
#include "export_core/ExportFormat.h"
#include "export_core/ExportSelection.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace qrt {

class TFDConnection;

// An order the run may export: its key, test number, the file its export is asked for and the files that
// export may write (per component: one for each component).
struct TChangedCandidate {
    TOrderKey key;
    QString testNumber;
    QString target;
    QStringList possibleFiles;
};

// The hash over everything besides the records that reaches the files' bytes: the format, per component, the
// resolved selection, the program's version, the measurement table's columns (names, types, order) and each
// column's settings (caption, unit, decimal places).
QByteArray OptionsHash(TFDConnection& connection, const TExportFormat& format, TMatVersion matVersion,
                       bool perComponent, const TExportSelection& selection, const QString& programVersion);

class TChangedOrders {
public:
    // Takes the lock of the state file and reads it (rebuild: made anew from the files on disk in Plan).
    // Raises EStateError (held by another run, unusable), EFileError.
    TChangedOrders(QString statePath, bool rebuild, int settleSeconds);

    // Before a round of a run that keeps running: when the lock file is no longer the one locked (its folder
    // was removed and made again), locks the one at the path anew and reads the state there, if there is
    // one. Raises EStateError when another run holds it meanwhile, EFileError.
    void KeepLock();
    // One round: the candidates to export, in their order; the state records what was found. severalOrders:
    // the candidates are every order, so one that the database no longer has is named as gone.
    std::vector<size_t> Plan(TFDConnection& connection, const std::vector<TChangedCandidate>& candidates,
                             const QByteArray& optionsHash, bool allOrders);
    // Reads the candidate's fingerprint inside the export's snapshot (TExportRequest::readInSnapshot).
    std::function<void(TFDConnection&)> FingerprintReader(const TChangedCandidate& candidate);
    // The order's files are complete on disk (and in the manifest): records them. Raises EFileError.
    void Published(const TChangedCandidate& candidate, const std::vector<TExportedFile>& files);

    // The round as a line for standard error: exported, unchanged, settling, gone, the statement's time.
    QString Summary(size_t exported) const;
    const QString& StatePath() const { return path_; }

private:
    bool UpToDate(const TOrderState& order, const TFingerprint& found, const QByteArray& options) const;
    bool Settling(const TOrderState& order) const;
    void Rebuild(const std::vector<TChangedCandidate>& candidates);

    QString path_;
    std::unique_ptr<TStateLock> lock_;
    bool rebuild_;
    int settleSeconds_;
    TExportState state_;
    QByteArray optionsHash_;
    QString clock_; // the database's moment of the round's fingerprints
    std::map<qint64, std::optional<TFingerprint>> inSnapshot_;
    size_t unchanged_ = 0, settling_ = 0;
    QStringList newlyGone_;
    size_t gone_ = 0;
    qint64 statementMs_ = 0;
};

} // namespace qrt
