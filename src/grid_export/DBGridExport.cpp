#include "DBGridExport.h"

#include "platform/rtl/FileError.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace qrt {

// ---------------------------------------------------------------- TCustomDBGridExport

bool TCustomDBGridExport::ExportGrid() {
    // A second export from a handler of the running one would reset its snapshot and its output under it.
    if (FExporting) throw EExportDBGridException(QStringLiteral("An export is already running"));
    if (!Grid) throw EExportDBGridException(QStringLiteral("No grid assigned"));
    if (!Grid->DataSource() || !Grid->DataSource()->DataSet())
        throw EExportDBGridException(QStringLiteral("Dataset or DataSource unassigned"));
    FExporting = true;
    bool result = false;
    try {
        ReadGridColumns();
        result = WriteRecords();
        if (result && BeforeSave) BeforeSave(*this);
        if (result) result = SaveOutput();
    } catch (...) {
        // The output is closed (an unsaved temporary file removed) before the failure goes on.
        CloseOutput();
        FExporting = false;
        throw;
    }
    CloseOutput();
    FExporting = false;
    return result;
}

void TCustomDBGridExport::Notification(const void* component, TOperation operation) {
    if (operation == TOperation::opRemove && component != nullptr && component == Grid) Grid = nullptr;
}

bool TCustomDBGridExport::CanExportField(TFieldType type) {
    using F = TFieldType;
    switch (type) {
    case F::ftUnknown:
    case F::ftBlob:
    case F::ftGraphic:
    case F::ftParadoxOle:
    case F::ftDBaseOle:
    case F::ftTypedBinary:
    case F::ftCursor:
    case F::ftADT:
    case F::ftArray:
    case F::ftReference:
    case F::ftDataSet:
    case F::ftOraBlob:
    case F::ftOraClob:
    case F::ftVariant:
    case F::ftInterface:
    case F::ftIDispatch:
    case F::ftGuid:
        return false;
    default:
        return true;
    }
}

bool TCustomDBGridExport::ReportProgress(uint32_t min, uint32_t max, uint32_t position, const QString& text) {
    bool aContinue = true;
    if (OnProgress) OnProgress(*this, min, max, position, text, aContinue);
    return aContinue;
}

bool TCustomDBGridExport::SaveOutput() {
    // Only a file: a folder of that name is left alone.
    if (QFileInfo(FileName).isFile()) QFile::remove(FileName);
    return true;
}

TVariant TCustomDBGridExport::ReadFieldValue(TField& field) {
    if (UseFieldGetText && field.OnGetText) {
        QString text;
        field.OnGetText(field, text, true);
        return text;
    }
    return field.Value();
}

void TCustomDBGridExport::ReadGridColumns() {
    const TDBGridColumns& columns = Grid->Columns();
    FColumnCount = columns.Count();
    FRecordColumns.assign(static_cast<size_t>(FColumnCount), TRecordColumn{});
    for (int i = 0; i < FColumnCount; ++i) {
        TRecordColumn& entry = FRecordColumns[static_cast<size_t>(i)];
        entry.Column = &columns[i];
        entry.Visible = entry.Column->Visible;
        entry.ColumnName = entry.Column->Title.Caption;
        entry.Field = entry.Column->Field;
        entry.Exportable = entry.Visible && entry.Field && CanExportField(*entry.Field);
    }
}

void TCustomDBGridExport::ReportFailure() {
    const std::exception_ptr failure = std::current_exception();
    if (!failure) return;
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        FLastExceptionMessage = QString::fromUtf8(e.what());
    } catch (...) {
        // A failure without a message leaves LastExceptionMessage as it was.
    }
    if (!Silent) std::rethrow_exception(failure);
    if (OnException) OnException(*this);
}

bool TCustomDBGridExport::WalkRecords() {
    bool result = true;
    FRecordsWritten = 0;
    FStopped = false;
    // Failures of the clean-up after the walk. They come after every line was written: reported, they leave
    // the result as it is (with Silent false the first one raises, and nothing is saved).
    std::array<std::exception_ptr, 2> endFailures;
    try {
        WriteHeader();
        TDataSet& ds = *Grid->DataSource()->DataSet();
        const auto count = static_cast<uint32_t>(std::max(ds.RecordCount(), 0));
        uint32_t& k = FRecordsWritten;
        k = 0;
        ReportProgress(0, count, 0, Caption);
        ds.DisableControls();
        TBookmark bookmark = ds.GetBookmark();
        std::exception_ptr walkFailure;
        try {
            ds.First();
            while (!ds.Eof()) {
                WriteRecord(result);
                ds.Next();
                ++k;
                // The walk ends here rather than by moving to the last record, which on a query would
                // first fetch every remaining row.
                if (!ReportProgress(0, count, k, Caption)) {
                    FStopped = true;
                    break;
                }
            }
            ReportProgress(0, count, count, Caption);
        } catch (...) {
            walkFailure = std::current_exception();
        }
        endFailures = EndWalk(ds, bookmark);
        if (walkFailure) std::rethrow_exception(walkFailure);
    } catch (const EFileError&) {
        // The file could not be written (full disk): the caller hears it whatever Silent says, and the target
        // stays untouched. A silent exporter reports the clean-up's failures first.
        DiscardOutput();
        if (Silent) ReportEach(endFailures);
        throw;
    } catch (...) {
        // The walk's failure is reported first; with Silent false it raises and the clean-up's go unreported.
        DiscardOutput();
        result = false;
        ReportFailure();
    }
    ReportEach(endFailures);
    return result;
}

// Back to the record that was current before the walk, the bookmark freed and the controls enabled. Plain
// code, every step attempted whatever the others did (enabling the controls sends the catch-up notice, and
// a control that reads rows then may fail). Answers the failures in the order they happened.
std::array<std::exception_ptr, 2> TCustomDBGridExport::EndWalk(TDataSet& ds, TBookmark& bookmark) {
    std::array<std::exception_ptr, 2> failures;
    try {
        if (ds.BookmarkValid(bookmark)) ds.GotoBookmark(bookmark);
    } catch (...) {
        failures[0] = std::current_exception();
    }
    ds.FreeBookmark(bookmark);
    try {
        ds.EnableControls();
    } catch (...) {
        failures[1] = std::current_exception();
    }
    return failures;
}

// Each failure in turn through ReportFailure: with Silent false the first one raises.
void TCustomDBGridExport::ReportEach(const std::array<std::exception_ptr, 2>& failures) {
    for (const std::exception_ptr& failure : failures) {
        if (!failure) continue;
        try {
            std::rethrow_exception(failure);
        } catch (...) {
            ReportFailure();
        }
    }
}

} // namespace qrt
