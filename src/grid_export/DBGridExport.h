#pragma once
// Grid exporters: write the records of a grid's dataset out of the program, column by column as the grid
// shows them.
//
// TCustomDBGridExport fixes what does not depend on the output format: the binding to a grid (and through
// its data source to a dataset), the order of an export, the column snapshot with the rule which columns can
// be exported, how a value is read, the walk over the records with the progress callback and its stop
// answer, and the failure policy (Silent). The writers supply the header, one record at a time, and what
// becomes of their output. TDBGridCSVExport writes delimited text to a file or to the clipboard; the typed
// writers for analysis tools and spreadsheets have headers of their own (DBGridCsvUtf8Export.h,
// DBGridXlsxExport.h).
//
// Contracts:
// - GUI thread only. The progress handler is called synchronously once per record and may let the event
//   loop run. A second ExportGrid while one runs (from the progress or exception handler, or from the event
//   loop) raises EExportDBGridException "An export is already running" and changes nothing of the running
//   export.
// - The column snapshot refers to the grid's columns and fields without owning them; it is valid only
//   during the export that took it.
// - A file export goes to the output target FileName names under OutputRules (platform/files/OutputTarget):
//   a regular file is written into a temporary file beside it and replaced only when the export succeeded,
//   so a failed, raised or disk-full export leaves the previous file as it was; a device, a FIFO or
//   standard output is written straight through. A target that is refused (a folder, a socket, the kept-off
//   file, a link another account planted, an existing file without its owner's write bit, also for root)
//   raises EFCreateError before anything is read.
// - The walk over the dataset disables its controls and keeps a bookmark of the current record. Going back
//   to that record, freeing the bookmark and enabling the controls are plain code attempted on every way
//   out; a failure in them is reported like any other (ReportFailure), never from a destructor.
#include "platform/data/DBGrid.h"
#include "platform/files/OutputTarget.h"
#include "platform/rtl/TextEncoding.h"

#include <QString>
#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace qrt {

// Misuse of an exporter: nothing bound to export, or an export started while one runs.
class EExportDBGridException : public std::runtime_error {
public:
    explicit EExportDBGridException(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// The component notices of the platform: a component was added to or is being removed from its owner.
enum class TOperation { opInsert, opRemove };

enum TExportSeparator : int { esTab, esSemiColon, esComma, esSpace, esPipe };
enum TExportDestination : int { edFile, edClipboard };

// What a progress report is about: the records walked, or a phase after them in which a writer packs its
// output (a workbook), with steps of its own.
enum class TExportPhase { Records, Packing };

class TCustomDBGridExport;
using TExportProgressEvent = std::function<void(TCustomDBGridExport& sender, uint32_t min, uint32_t max,
                                                uint32_t position, const QString& text, bool& aContinue)>;
using TExportNotifyEvent = std::function<void(TCustomDBGridExport& sender)>;

// One entry of the column snapshot.
struct TRecordColumn {
    bool Visible = false;
    bool Exportable = false; // visible, with a field of an exportable type
    QString ColumnName;      // the caption of the column's title
    TColumn* Column = nullptr;
    TField* Field = nullptr; // may be none
};

class TCustomDBGridExport {
public:
    TCustomDBGridExport() = default;
    virtual ~TCustomDBGridExport() = default;
    TCustomDBGridExport(const TCustomDBGridExport&) = delete;
    TCustomDBGridExport& operator=(const TCustomDBGridExport&) = delete;

    QString Caption;              // text of every progress report
    bool UseFieldGetText = false; // read values through the fields' text handlers
    TDBGrid* Grid = nullptr;      // not owned
    QString FileName;
    // What FileName may lead to besides a file ("-" as standard output) and what it must never name.
    TOutputRules OutputRules;
    bool Silent = true; // true: failures go to OnException and are swallowed; false: they reach the caller
    TExportProgressEvent OnProgress;
    TExportNotifyEvent OnException;
    // Called after a walk that may be saved, before the output is saved; raising refuses the save (the
    // output is discarded, a previous file of that name stays) and the failure reaches the caller.
    TExportNotifyEvent BeforeSave;
    // Message of the last failure reported; never cleared by an export.
    const QString& LastExceptionMessage() const { return FLastExceptionMessage; }
    // The records the last walk wrote (lines after the header).
    uint32_t RecordsWritten() const { return FRecordsWritten; }
    // The bytes the last saved file holds (0 for the clipboard).
    int64_t BytesWritten() const { return FBytesWritten; }
    // The SHA-256 (hexadecimal) of the bytes of the last saved file, as they were written; empty when that
    // was no regular file.
    const QByteArray& Sha256() const { return FSha256; }
    // Whether the last walk ended at a stop answer of the progress handler.
    bool Stopped() const { return FStopped; }
    // The phase the progress reports are in; Records but while a writer packs its output.
    TExportPhase Phase() const { return FPhase; }

    // Runs one export: snapshot, WriteRecords, SaveOutput when it answered true; CloseOutput on every way
    // out. Answers what WriteRecords answered, false when SaveOutput discarded the output. Raises
    // EExportDBGridException "An export is already running", "No grid assigned" or "Dataset or DataSource
    // unassigned" before anything is read, written or deleted. Catches nothing else.
    bool ExportGrid();

    // The owner's notice: when the bound grid is being removed, Grid becomes none.
    virtual void Notification(const void* component, TOperation operation);

    // False for the 17 field types whose values cannot be written as text (ftUnknown, ftBlob, ftGraphic,
    // the OLE, binary, cursor, object, array, reference, dataset, Oracle LOB, variant, interface and GUID
    // types).
    static bool CanExportField(TFieldType type);
    static bool CanExportField(const TField& field) { return CanExportField(field.DataType()); }

protected:
    // Calls OnProgress (when assigned) and answers its continue flag; true without a handler.
    virtual bool ReportProgress(uint32_t min, uint32_t max, uint32_t position, const QString& text);
    // Builds the output; answers whether it may be saved.
    virtual bool WriteRecords() = 0;
    // Deletes an existing file named FileName; concrete exporters extend it. Answers false when the output
    // was discarded instead (a stop while a workbook is packed).
    virtual bool SaveOutput();
    virtual void CloseOutput() = 0;

    // The walk of every writer: WriteHeader, then each record through WriteRecord with a progress report
    // after it, from the first record to the last or to a stop answer (Stopped); the dataset goes back to
    // its current record on every way out. A failure of a record (result false) or of the walk is reported
    // through ReportFailure; a file error (EFileError) reaches the caller whatever Silent says. Every
    // failure of the walk calls DiscardOutput first. Answers whether the output may be saved, a stop
    // aside: the writer decides what a stop means for its file.
    bool WalkRecords();
    virtual void WriteHeader() = 0;
    // One record's cells; a failure of a cell sets result false and goes through ReportFailure.
    virtual void WriteRecord(bool& result) = 0;
    virtual void DiscardOutput() = 0;
    // The field's text-handler text when UseFieldGetText is set and the field has a handler, else its Value.
    // No NULL test. The CSV writer asks it only where a text handler is used or a value's text is not
    // ASCII; elsewhere it writes the same text straight from the stored value (no variant per value).
    virtual TVariant ReadFieldValue(TField& field);

    void ReadGridColumns();
    // Only inside a handler that caught a failure: stores its message in LastExceptionMessage; then with
    // Silent false raises it again, with Silent true calls OnException and lets it go.
    void ReportFailure();

    int FColumnCount = 0;
    std::vector<TRecordColumn> FRecordColumns;
    uint32_t FRecordsWritten = 0;
    int64_t FBytesWritten = 0;
    QByteArray FSha256;
    bool FStopped = false;
    TExportPhase FPhase = TExportPhase::Records;

private:
    std::array<std::exception_ptr, 2> EndWalk(TDataSet& ds, TBookmark& bookmark);
    void ReportEach(const std::array<std::exception_ptr, 2>& failures);

    QString FLastExceptionMessage;
    bool FExporting = false;
};

class TCustomDBGridTextExport : public TCustomDBGridExport {
public:
    // Output encoding, not owned; none means Windows-1252 without a byte-order mark.
    const TEncoding* Encoding = nullptr;
};

class TExportDocument;

// Delimited text: an optional header line of column captions, then one line per record in which every
// visible column gives its cell followed by the separator; lines end with CR LF.
//
// Quoting (the standard CSV rule): a value or a caption is quoted, inner '"' doubled, when it holds the
// separator, a '"', a CR or an LF. QuoteEveryTime also quotes every other non-NULL value, the empty text
// too; it does not apply to captions. A NULL value is always an empty cell. Every text that is not quoted
// is written as it is.
class TDBGridCSVExport : public TCustomDBGridTextExport {
public:
    TDBGridCSVExport();
    ~TDBGridCSVExport() override;

    bool ShowColumnName = true;
    bool QuoteEveryTime = true;
    // The separator text written; any text. Setting ExportSeparator replaces it.
    QString Separator;

    TExportDestination Destination() const { return FDestination; }
    // Also sets Caption to "Exporting to CSV/Text..." or "Exporting to Clipboard...".
    void SetDestination(TExportDestination destination);
    TExportSeparator ExportSeparator() const { return FExportSeparator; }
    // Also sets Separator to the choice's text.
    void SetExportSeparator(TExportSeparator separator);
    static QString SeparatorText(TExportSeparator separator);

protected:
    bool WriteRecords() override;
    bool SaveOutput() override;
    void CloseOutput() override;
    void WriteHeader() override;
    void WriteRecord(bool& result) override;
    void DiscardOutput() override;

private:
    void AppendCell(TField& field, bool scan, std::string& out);
    bool QuoteValue(std::string_view ascii, bool scan) const;
    bool QuoteValue(const QString& text) const;
    void AppendQuotedAscii(std::string& out);
    bool NumberTextMayNeedQuotes() const;
    void AppendText(const QString& text, bool quote, std::string& out);
    std::unique_ptr<TExportDocument> FDocument;
    TExportDestination FDestination = edFile;
    TExportSeparator FExportSeparator = esTab;

    // Per export: the separator as encoded bytes, as the text the quoting rule looks for in any text and,
    // when it is ASCII, as the ASCII text it looks for in ASCII cells (else empty: no ASCII cell can hold
    // it).
    std::string sepBytes_;
    std::u16string sepText_;
    std::string sepAscii_;
    bool asciiDirect_ = true; // the encoding writes ASCII as it is: cells go straight into the buffer
    std::string scratch_;     // one cell's ASCII text; reused, so the hot path does no heap work
    const TFormatSettings* formats_ = nullptr; // the program's formats, looked up once per export
    // Per record column: whether its ASCII cells are tested by the quoting rule; number cells only when their
    // characters can ask for quotes (NumberTextMayNeedQuotes).
    std::vector<unsigned char> scanCells_;
};

} // namespace qrt
