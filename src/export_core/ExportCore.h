#pragma once
// The export command without widgets: the measurement records of one order to one file, or per component
// number, through the writer of the export's format that walks the measurement query. The window and the
// batch command are two thin front ends over it.
//
// Formats (the table of ExportFormat.h): the classic file through the front end's CSV exporter; every other
// format through the writer its row makes, set up like it (grid, output rules, failures raised) with the
// units and decimal places of ColumnFormats. Per component a format of files writes one file per component;
// a format of parts (xlsx) writes one file under the confirmed name with one part per component ("Bauteil
// 01", ...) in component order, each component read by its own statement (a one-pass walk that meets records
// of equal time would have to write a component again, and a part once written cannot be taken back).
//
// Contracts:
// - One thread (a forward-only query may fetch ahead on its own, see TFDQuery::Unidirectional); the front
//   end's progress handler is called synchronously and may let its event loop run.
// - Every statement of one export (the count per component, each component's statement or the one-pass
//   statement, the single file's re-run, every record count) reads one read-only snapshot of the database,
//   started at the first statement and ended on every way out: all files of one export show the database
//   at one moment.
// - A file is kept only when it holds exactly the records its count announced, or when a stop ended a
//   file whose format keeps the lines so far (the classic file) and the front end keeps stopped files (the
//   window keeps them; the batch command discards them, keeping the previous file of that name). The other
//   formats always discard the file a stop ended; a stop while a workbook is packed discards it too. Files
//   completed before a stop or a failure stay.
// - Records are read forward only (Reader): through the measurement query when it reads forward only, else
//   through a query of the export's own, so the rows the front end's grid holds stay as they are and the
//   export's memory does not grow with its records. The columns, captions and visibility are the grid's.
// - Per component in one pass (onePass): every file holds the bytes the statement per component writes for
//   it: the same header, the same lines in the same order, the same files. Records of one component are in
//   the order of their time; where two of them have the same time, the order among them is the engine's
//   for that component's own statement, so such a component's file is written by its own statement after
//   the pass.
// - On every way out (success, stop, failure) the measurement query gets its normal statement back and is
//   open again outside the snapshot (closed when the front end gives up the query); a failure of that is
//   reported only when the export itself succeeded.
// - Raises on failure with the failure's own message; never shows a box.
#include "ExportRequest.h"
#include "SelectedExport.h"
#include "Statements.h"
#include "grid_export/DBGridExport.h"
#include "grid_export/DBGridTypedExport.h"
#include "grid_export/MatMemory.h"
#include "platform/data/firebird/FireDAC.h"

#include <QString>
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace qrt {

struct TExportedFile {
    QString path;
    TOrderKey orderKey;
    int component = 0; // 0: the single file, or the workbook of every component
    int64_t records = 0;
    int64_t bytes = 0;
    int parts = 0;         // a format of parts: the file's parts (a workbook's sheets)
    uint64_t textsCut = 0; // xlsx: texts cut at the cell limit
    QByteArray sha256;     // of the bytes written (hexadecimal); empty: no regular file
    const TExportFormat* format = &ClassicFormat();
};

struct TExportResult {
    std::vector<TExportedFile> files;
    QString snapshot; // the snapshot's moment ("2024-03-01T08:00:00.250") when it was read
    bool stopped = false;
    bool fileDiscarded = false; // a stop ended a file under way, which was discarded (the older file stays)
    // Per component: the order's records that no file takes (components 0, 10, 20, above 29, none); with
    // a selection, of its records only.
    int64_t uncounted = 0;
    // Per component with components chosen: the chosen numbers that got no file or sheet (no records in the
    // selection, or no file of their own).
    std::vector<TComponentRange> chosenWithoutFile;
};

// What the front end hears of a running export, and where it may ask for a stop.
class TExportProgress {
public:
    virtual ~TExportProgress() = default;
    // The measurement query is about to open: the count per component (countStatement), a component's
    // records, or the normal statement again.
    virtual void QueryOpening(bool /*countStatement*/) {}
    // A quiet moment (between the groups of the count, around each component's file): the window lets its
    // events run. False asks for a stop: no further file is begun (a file under way ends as Progress says).
    virtual bool Idle() { return true; }
    // The snapshot's moment, when the export was asked to read it (readSnapshotMoment).
    virtual void SnapshotRead(const QString& /*moment*/) {}
    // A file is begun; records is the count announced for it (component 0: the single file).
    virtual void FileBegun(const QString& /*path*/, int /*component*/, int /*records*/) {}
    // After `position` records of the current file (0 before the first; the count once more at the end).
    // False asks for a stop; the exporter then ends the file after that record.
    virtual bool Progress(uint32_t /*position*/) { return true; }
    // While a file is packed or written after its records (a workbook, a MAT file): step of steps (0..steps,
    // estimated), with the writer's text of it ("Arbeitsmappe wird gepackt..."). False asks for a stop, which
    // discards the file; asked every few tens of milliseconds.
    virtual bool Packing(uint32_t /*step*/, uint32_t /*steps*/, const QString& /*text*/) { return true; }
    // A MAT file is about to be begun whose records, held whole until it is written, would take more than
    // half of the memory available (MatMemory.h); asked once per file, before its first record is read.
    // False gives the export up there, as a stop does.
    virtual bool LargeMatFile(const QString& /*path*/, const TMatMemory& /*memory*/) { return true; }
    // A file is complete on disk.
    virtual void FileWritten(const TExportedFile& /*file*/) {}
    // Asked when a stop has ended a file short: true discards it (the previous file of its name stays) also
    // where stopped files are kept. The program's end is no choice to cut a file short, unlike "Abbruch".
    virtual bool DiscardStoppedFile() { return false; }
};

class TExportCore {
public:
    // measurements: the query the exporter's grid shows; its normal statement is the one it holds now.
    TExportCore(TFDQuery& measurements, TDBGridCSVExport& exporter, TExportProgress& progress);
    ~TExportCore();

    // Runs one export. Raises the failure's own error.
    TExportResult Run(const TExportRequest& request);

    // Asks the running export to stop as "Abbruch" does; safe from a signal handler's thread.
    void RequestStop() { stop_ = true; }
    bool StopRequested() const { return stop_; }

private:
    class TRecordRun;

    void ExportPerComponent(const TExportRequest& request, TExportResult& result);
    void ExportComponent(const TExportRequest& request, int component, TExportResult& result);
    void ExportOnePass(const TExportRequest& request, const TComponentCounts& counts, TExportResult& result);
    TComponentCounts CountPerComponent(const QString& statement, TExportResult& result);
    // The count, and the chosen components it leaves without a file.
    TComponentCounts CountChosen(const QString& statement, TExportResult& result);
    void ExportSingleFile(const TExportRequest& request, TExportResult& result);
    void ExportPartsPerComponent(const TExportRequest& request, TExportResult& result);
    // The writer of the export's format, set up like the front end's CSV exporter.
    void ChooseWriter(const TExportRequest& request);
    // The exporter's progress handler for one file: record positions to Progress, packing to Packing.
    TExportProgressEvent ProgressHandler(bool& stopAsked);
    void FileDone(const TExportedFile& file, TExportResult& result);
    // Writes one file through the exporter and keeps it only when it holds the announced count (or a stop
    // ended it and the front end keeps stopped files). run: the run the exporter walks, whose file is
    // dropped when the run cannot vouch for its order.
    void WriteFile(const TExportRequest& request, const QString& path, int component, int announced,
                   TExportResult& result, const TRecordRun* run = nullptr);
    // Whether a MAT file of `records` records may be begun: the memory holds it, or the front end goes on.
    bool MemoryEnough(const QString& path, int64_t records);
    void GiveQueryBack(const TExportRequest& request);
    void GiveQueryBackAfterFailure(const TExportRequest& request);
    // While the engine works on a statement: the front end's quiet moment; false cancels the statement.
    bool WaitingForEngine();
    // The forward-only query every record of the export is read through: the measurement query itself when
    // it reads forward only (the batch command), else a query of the export's own on its connection (the
    // window: its grid keeps its rows, and the export keeps none).
    TFDQuery& Reader();
    // Opens the reader on statement (the selection's form of it) with the selection's values; empty: the
    // measurement query's own statement and parameters.
    void OpenReader(const QString& statement);
    // WriteFile for the reader's records, as many as its count announces.
    void WriteFileFromReader(const TExportRequest& request, const QString& path, int component,
                             TExportResult& result);
    // No further file once a stop was asked: by RequestStop, or by the front end's answer.
    bool GoOn() const { return !stop_ && !stopped_; }

    TFDQuery& measurements_;
    TDBGridCSVExport& exporter_;
    TExportProgress& progress_;
    std::unique_ptr<TCustomDBGridTypedExport> typed_; // the writer of a typed format, made per export
    TCustomDBGridExport* writer_;                     // the export's writer: exporter_ or typed_
    const TExportFormat* format_ = &ClassicFormat();
    int64_t sheetRecords_ = 0;         // the records of the open workbook's sheets
    int64_t partsAnnounced_ = -1;      // the records the open file's parts announce, until its first part
    std::unique_ptr<TFDQuery> reader_; // for the life of one export, when the measurement query keeps rows
    TSelectedExport selected_;         // the export's selection, made in its snapshot
    QStringList normalStatement_;      // the measurement query's statement as the export found it
    std::atomic<bool> stop_{false};    // RequestStop: also ends the current file at its next record
    bool stopped_ = false;             // the front end asked for a stop: the current file ends as it answers
    bool cancelledStatement_ = false;  // a stop cancelled a statement the engine was working on
    bool givingBack_ = false;          // the export is over: the measurement query gets its statement back
    bool writingFile_ = false;         // the exporter walks the records of a file
};

} // namespace qrt
