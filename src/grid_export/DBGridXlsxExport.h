#pragma once
// Excel workbooks (.xlsx) through libxlsxwriter in its constant-memory mode: rows go to the library's
// temporary files as they are written, so memory stays flat in the number of records.
//
// Sheets: a header row of captions with units ("Spannung [V]"), frozen, then one row per record. A sheet
// holds at most 1,048,575 records (SheetRecordLimit); the rest continues on a next sheet named after the
// first with " (2)", " (3)" ("Daten (2)"). Column widths follow the captions and the values.
//
// Cells: numbers as number cells with the column's decimal places as number format (integers "0", NUMERIC
// without a style by its scale, doubles without a style in the general format); time stamps as date-time
// cells "DD.MM.YYYY hh:mm:ss.000", dates "DD.MM.YYYY", times "hh:mm:ss.000"; booleans as boolean cells;
// texts as text cells, never formulas ("=1+1" stays text); NULL an empty cell. What a workbook cannot hold is
// written as the classic file's text in a text cell and counted (ValuesAsText): NaN, infinities and doubles
// beyond Excel's largest number 9.99999999999999E+307
// ("NAN", "INF", "-INF", "1,79769313486232E308"), dates and time stamps before 1900, and
// integers and NUMERIC values of more than 15 significant digits (Excel keeps 15). A number cell holds
// what the library writes of a double: its 16 significant digits (printf's "%.16G"; Debian's build has no
// shortest-digits writer and the library takes no number text), so a double that needs 17 digits reads
// back as a neighbour of its value; the CSV UTF-8 file is the exact one. Texts and captions: a text longer
// than 32,767 characters is cut there (never inside a surrogate pair), a NUL, which XML cannot hold, becomes
// U+FFFD, and both count as cut (TextsCut); an escape-like "_xHHHH_" is written with its "_" escaped
// ("_x005F_"), since readers decode "_xHHHH_" as a character (the library writes control characters so).
//
// One walk, one workbook: ExportGrid writes the sheet "Daten" (SheetName) and its continuations and saves.
// One workbook over several walks (one sheet per component; the parts of DBGridTypedExport.h): BeginParts()
// opens the target; then per part BeginPart("Bauteil 01") and ExportGrid(), which writes that part's sheets
// in the order of the calls and saves nothing; EndParts() packs the workbook and replaces the target. A stop
// answer, a failure or a refusal by BeforeSave in any walk discards the whole workbook at once (a written
// sheet cannot be taken back): ExportGrid answers false or raises, later walks up to EndParts write nothing
// and answer false, and EndParts answers false. PartCount() tells the sheets of the last workbook.
//
// Saving: the workbook is built in a temporary file in the target's folder, which the library's own
// temporary files share (so a RAM-backed /tmp does not fill), and renamed over the target; for standard
// output, a device or a FIFO it is built in the system's temporary folder and copied through. A stop
// answer, a failure or a full disk keeps an older file of the target's name as it was and leaves nothing
// behind. The library drops the failed writes of the sheet copies it makes while packing (a disk that fills
// up then), so every packed sheet is checked in the package's directory to hold at least its rows.
//
// Packing: the library compresses the whole workbook in workbook_close, about two thirds of an export's
// time, and offers no way to interrupt it. It therefore runs on a worker thread (WorkbookPacking.h) while
// the caller's thread reports progress every 20 ms through OnProgress, in the phase Packing with
// PackingCaption as text and positions 0..kPackingSteps estimated from the packed file's growth (its final
// size is estimated from the sheets' uncompressed size). When the handler answers false (Abbruch, a stop
// signal) the writer gives the packing up at once: it removes the temporary file's name and answers false;
// the worker goes on writing into the nameless file, frees the workbook and closes its descriptor when the
// library returns, and the system frees the file then (or when the process ends first). The library opens the
// temporary file through "/proc/self/fd/N" with a descriptor of its own, so it can never create a file under
// the temporary name after it was removed, and the library's own temporary files lose their names right after
// they are made. So a stop returns within one poll interval and nothing stays on disk; the cost is that a
// given-up packing keeps one core busy until the library finishes.
//
// GUI thread only, like the framework; each export's worker is independent of the writer object.
#include "DBGridTypedExport.h"

#include <QString>
#include <cstdint>
#include <memory>

namespace qrt {

class TDBGridXlsxExport : public TCustomDBGridTypedExport {
public:
    static constexpr uint32_t kMaxSheetRecords = 1048575;
    static constexpr int kMaxTextLength = 32767;
    static constexpr uint32_t kPackingSteps = 1000;

    TDBGridXlsxExport();
    ~TDBGridXlsxExport() override; // discards an unfinished workbook

    // The sheet the next walk begins (up to 31 characters; characters a sheet name cannot hold become
    // "_"; a name already in the workbook gets a number).
    QString SheetName = QStringLiteral("Daten");
    // Records per sheet, at most kMaxSheetRecords.
    uint32_t SheetRecordLimit = kMaxSheetRecords;
    // The text of the progress reports while the workbook is packed.
    QString PackingCaption; // "Arbeitsmappe wird gepackt..." in the chosen language

    // One workbook over several walks (see above). BeginParts raises EFCreateError for a refused target
    // and EExportDBGridException while a workbook is open.
    void BeginParts() override;
    void BeginPart(const QString& name) override { SheetName = name; }
    // Packs and saves the open workbook; answers false when there is none (discarded) or a stop answer
    // gave it up. Raises EWriteError when it cannot be written; the workbook is discarded then too.
    bool EndParts() override;
    void DiscardParts() override;
    bool PartsOpen() const override { return workbook_ != nullptr; }

    // Of the last workbook: its sheets, its texts cut at 32,767 characters or with a NUL replaced, its
    // values written as text.
    int PartCount() const override { return sheetCount_; }
    uint64_t TextsCut() const override { return textsCut_; }
    uint64_t ValuesAsText() const { return valuesAsText_; }

protected:
    bool WriteRecords() override;
    bool SaveOutput() override;
    void CloseOutput() override;
    void WriteHeader() override;
    void WriteRecord(bool& result) override;
    void DiscardOutput() override;

private:
    class TWorkbook;
    void OpenWorkbook();
    void DropWorkbook();
    bool PackAndSave();

    std::unique_ptr<TWorkbook> workbook_;
    bool session_ = false;    // the workbook spans several walks (BeginParts)
    bool sheetSaved_ = false; // the walk's sheets belong to the workbook for good
    int sheetCount_ = 0;
    uint64_t textsCut_ = 0;
    uint64_t valuesAsText_ = 0;
};

} // namespace qrt
