#pragma once
// The database parts of qrtexport-batch and what its pieces share: its single run (BatchCommand.cpp), its
// export (BatchExport.cpp), its chart (BatchChart.cpp) and its watching rounds (BatchWatch.cpp).
#include "BatchCommand.h"
#include "BatchSelection.h"
#include "RunManifest.h"
#include "TerminalProgress.h"
#include "export_core/ColumnFormats.h"
#include "export_core/Database.h"
#include "export_core/MeasurementExporter.h"
#include "export_core/Statements.h"
#include "platform/data/DBGrid.h"
#include "platform/files/OutputTarget.h"
#include "platform/os/StandardStreams.h"
#include "settings/MyLib_Ini.h"

#include <optional>
#include <unistd.h>
#include <vector>

namespace qrt {

// A check of output names: a name that cannot take the output is bad input (exit 2); a link that another
// account planted and a standard output that was closed at the start are failures (exit 1).
template <class TCheck> void CheckedAsInput(const TCheck& check) {
    try {
        check();
    } catch (const EUnsafeLinkError&) {
        throw;
    } catch (const EFCreateError& error) {
        throw EBadInput(QString::fromUtf8(error.what()));
    }
}

// A failure that a stop caused (the database cancelled the statement under way) is told as the stop, with
// the engine's own words after it.
inline QString StoppedFailure(const QString& lead, const std::exception& error) {
    return lead + u'\n' + QString::fromUtf8(error.what());
}

// The database parts of the command: the same components the window holds, without widgets.
struct TBatchCommand::TParts {
    TDatabaseLink database;
    TFDConnection& connection = database.connection;
    TFDQuery measurements{&connection};
    TDataSource source{&measurements};
    TDBGrid grid;
    TDBGridCSVExport exporter;
    // The terminal's progress; it also tells the captions whether the count's columns are opening.
    struct TProgress : TTerminalProgress {
        TParts& parts;
        TProgress(TParts& owner, bool quiet)
            : TTerminalProgress(stderr, ::isatty(STDERR_FILENO) != 0, quiet), parts(owner) {}
        void QueryOpening(bool countStatement) override { parts.countOpen = countStatement; }
        void FileWritten(const TExportedFile& file) override {
            parts.written.push_back(file);
            parts.manifest.Update([&](TRunManifest& m) { m.orders.back().files.push_back(file); });
            TTerminalProgress::FileWritten(file);
        }
        void SnapshotRead(const QString& moment) override {
            parts.snapshot = moment;
            parts.manifest.Update([&](TRunManifest& m) { m.orders.back().snapshot = moment; });
        }
    } progress;
    TExportCore core{measurements, exporter, progress};
    bool formatsRead = false;
    bool countOpen = false;
    std::vector<TExportedFile> written;        // the files of the order under way
    QString snapshot;                          // the moment the order under way reads (with --manifest)
    std::optional<TDatabaseSettings> settings; // the database keys, once read
    TManifestRecord manifest;                  // every order begun, with its finished files (--manifest)
    bool manifestWritten = false;

    explicit TParts(bool quiet) : progress(*this, quiet) {
        measurements.SQL = MeasurementStatement();
        measurements.Unidirectional = true; // the walk reads every row once: no rows kept
        grid.SetDataSource(&source);
        SetUpMeasurementExporter(exporter, grid);
        exporter.OutputRules.dashIsStandardOutput = true;
        for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
            exporter.OutputRules.closedAtStart[size_t(stream)] = StandardStreamWasClosed(stream);
        exporter.OutputRules.stopAsked = [this] { return core.StopRequested(); };
        measurements.AfterOpen = [this](TDataSet&) { ApplyCaptions(); };
    }

    // The captions the window's lower grid shows: read from the settings once, for the measurement
    // statement's columns, and set by position at every later opening (never on the count's columns).
    void ApplyCaptions() {
        if (countOpen) return;
        if (!formatsRead) ReadColumnFormats(grid.Columns());
        formatsRead = true;
        PutColumnFormats(grid.Columns(), TFormatUse::CaptionsOnly);
    }
};

} // namespace qrt
