#pragma once
// One export as a front end asks for it: the window and the batch command (and the benchmarks through
// them) each build one from their own input, which they check there, once, and hand it to the export core,
// which reads neither the key's text nor the file name's extension again.
#include "ExportFormat.h"
#include "ExportSelection.h"
#include "OrderKey.h"
#include "grid_export/MatVersion.h"

#include <QString>
#include <functional>

namespace qrt {

class TFDConnection;

// How a front end takes part in an export; each front end has its named profile below.
struct TExportProfile {
    bool keepStoppedFile = true; // a stop keeps the lines so far (the window) or discards the file (batch)
    // Per component: one statement over every component, ordered by component number and time, walked once;
    // each component's file is written from its run of records and takes its name when it is complete.
    // False: a statement per component (the way the files are defined; each reads the order again).
    bool onePass = false;
    // Afterwards the measurement query is open again with its normal statement (the window shows it). False:
    // it gets its normal statement back but stays closed (the batch command reads nothing more of it), and a
    // closed query is opened inside the snapshot for the single file.
    bool giveQueryBack = true;
    // While the engine works on a statement (the count, the sort of the ordered pass), the front end's Idle
    // runs every few tens of milliseconds, and a stop cancels the statement: the export then ends as
    // stopped. False: the statement holds the front end until it returns (the batch command's stop cancels
    // it from its signal watcher, and the export fails as stopped during a statement).
    bool idleWhileEngineWorks = false;
};

// The window: what a stop ended short stays, and its grid shows the measurement statement again afterwards.
inline constexpr TExportProfile kWindowExport{
    .keepStoppedFile = true, .onePass = true, .giveQueryBack = true, .idleWhileEngineWorks = true};
// The batch command: nobody watches the records; a stop discards the file under way.
inline constexpr TExportProfile kBatchExport{
    .keepStoppedFile = false, .onePass = true, .giveQueryBack = false};

struct TExportRequest {
    TOrderKey order;
    TExportSelection selection{};                   // nothing chosen: the whole order
    const TExportFormat* format = &ClassicFormat(); // a row of the format table, never none
    QString target{};     // the single file, or the file the component files are named after
    QString testNumber{}; // the order's, for the formats that tell it (a MAT file's Info)
    TMatVersion matVersion = TMatVersion::V7; // of a MAT file
    bool perComponent = false;
    TExportProfile profile = kWindowExport;
    // Reads the database's LOCALTIMESTAMP as the snapshot's first statement (TExportResult::snapshot).
    bool readSnapshotMoment = false;
    // Reads what the front end records beside the files (the order's fingerprint) inside the export's
    // snapshot, before its records: it then describes exactly the records the files hold. Empty: nothing.
    std::function<void(TFDConnection&)> readInSnapshot{};
};

} // namespace qrt
