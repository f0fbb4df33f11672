#pragma once
// The manifest of a batch run (--manifest FILE): a JSON record of what the run wrote, for the program that
// picks the files up. Keys in the style of the --json summary (camelCase).
//
// One order: {"version", "database", "orderKey", "testNumber", "snapshot", "format", "complete", "files"}.
// Several orders (--all, or more than one named): {"version", "database", "format", "complete", "orders"},
// each order {"orderKey", "testNumber", "snapshot", "files"}, so the shape does not depend on how many
// orders the database holds. A file: {"path" (absolute), "component" (null for a whole-order file or
// workbook), "records", "bytes", "sha256"} ("sha256" null for standard output, a device or a FIFO).
// "snapshot" is the database's moment that the order's files show, null when the order's export did not
// get that far; "complete" is false after a failure or a stop, the files then being those finished.
// A run with a selection (--columns, --from, --to, --components, --profile) also has "selection" after
// "format" (SelectionJson); a run without one has no such key.
#include "export_core/ExportCore.h"
#include "export_core/ExportFormat.h"

#include "platform/files/OutputTarget.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace qrt {

struct TManifestOrder {
    std::optional<TOrderKey> orderKey; // none: the run ended before its order was known
    QString testNumber;
    QString snapshot; // empty: not read
    std::vector<TExportedFile> files;
};

struct TRunManifest {
    QString version;
    QString database;                               // as the settings name it
    const TExportFormat* format = &ClassicFormat(); // never none
    TMatVersion matVersion = TMatVersion::V7;       // of a MAT file
    bool severalOrders = false;
    QJsonObject selection; // empty: nothing chosen
    bool complete = false;
    std::vector<TManifestOrder> orders;
};

// The manifest's text. A file's SHA-256 is the one of the bytes the run wrote into it.
QByteArray ManifestJson(const TRunManifest& manifest);
// Writes the manifest to its file atomically (a temporary file renamed over it). Raises EFileError.
void WriteManifest(const QString& path, const TRunManifest& manifest, const TOutputRules& rules);

// The manifest of a run as it goes, ready for a stop: the run may then be stuck where nothing of it returns
// (a server that no longer answers, a FIFO whose reader takes nothing), and the stop's deadline ends the
// process there. The run records each order and file as it is begun or finished; the thread that takes the
// stop writes the record at once, "complete" false. The run's own manifest at its end replaces it, and once
// that is written the stop's is not.
class TManifestRecord {
public:
    // Changes the record under its lock (the stop's thread may read it meanwhile).
    void Update(const std::function<void(TRunManifest&)>& change);
    // Where the manifest goes, and by which rules (the open database is kept off once it is known).
    void SetTarget(const QString& path, const TOutputRules& rules);
    // On any thread; nothing before SetTarget. A failure is said on standard error.
    void WriteAtStop();
    // The manifest as the run stands, "complete" false, before what follows an order's files (--changed:
    // its state) is written. Nothing before SetTarget. Raises EFileError.
    void WriteSoFar();
    // The run's own manifest. Raises EFileError.
    void WriteFinal(bool complete);
    // A watching run's next round: its manifest lists that round's orders, and a stop writes it again.
    void BeginRound();

private:
    std::mutex mutex_;
    TRunManifest manifest_;
    QString path_; // absolute; empty: no target yet
    TOutputRules rules_;
    bool final_ = false;
};

} // namespace qrt
