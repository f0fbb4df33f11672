#include "DBGridExport.h"

#include "ExportDocument.h"
#include "platform/rtl/FileError.h"
#include "platform/rtl/ValueText.h"

#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include <algorithm>
#include <string_view>
#include <type_traits>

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
        if (result) SaveOutput();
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

void TCustomDBGridExport::SaveOutput() {
    // Only a file: a folder of that name is left alone.
    if (QFileInfo(FileName).isFile()) QFile::remove(FileName);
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

// ---------------------------------------------------------------- TDBGridCSVExport

TDBGridCSVExport::TDBGridCSVExport() {
    SetExportSeparator(esTab);
    Caption = QStringLiteral("Exporting to CSV/Text...");
}

TDBGridCSVExport::~TDBGridCSVExport() = default;

void TDBGridCSVExport::SetDestination(TExportDestination destination) {
    FDestination = destination;
    Caption = destination == edClipboard ? QStringLiteral("Exporting to Clipboard...")
                                         : QStringLiteral("Exporting to CSV/Text...");
}

void TDBGridCSVExport::SetExportSeparator(TExportSeparator separator) {
    FExportSeparator = separator;
    Separator = SeparatorText(separator);
}

QString TDBGridCSVExport::SeparatorText(TExportSeparator separator) {
    switch (separator) {
    case esSemiColon:
        return QStringLiteral(";");
    case esComma:
        return QStringLiteral(",");
    case esSpace:
        return QStringLiteral(" ");
    case esPipe:
        return QStringLiteral("|");
    case esTab:
        break;
    }
    return QStringLiteral("\t");
}

namespace {

// The quoting rule for every text the writer puts out, values and captions, ASCII cells (Char = char) and
// any other text (Char = char16_t, UTF-16) alike: a text is quoted when it holds the separator, a '"', a CR
// or an LF.
template <class Char>
bool NeedsQuotes(std::basic_string_view<Char> text, std::basic_string_view<Char> separator) {
    using U = std::make_unsigned_t<Char>;
    // Without a separator, '"' stands in for its first character: it quotes anyway.
    const Char first = separator.empty() ? Char('"') : separator[0];
    const size_t n = text.size();
    for (size_t i = 0; i < n; ++i) { // cells are short: a plain loop beats a library call
        const Char c = text[i];
        if (static_cast<U>(c) <= U('"') && (c == Char('"') || c == Char('\r') || c == Char('\n')))
            return true;
        if (c == first && text.substr(i, separator.size()) == separator) return true;
    }
    return false;
}

bool IsNumberField(const TField& field) {
    switch (field.DataType()) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftWord:
    case TFieldType::ftLargeint:
    case TFieldType::ftAutoInc:
    case TFieldType::ftFloat:
    case TFieldType::ftSingle:
    case TFieldType::ftBCD:
        return true;
    default:
        return false;
    }
}

std::u16string_view Utf16(const QString& text) {
    return {QStringView(text).utf16(), static_cast<size_t>(text.size())};
}

// The quoted form: the text in double quotes with each double quote doubled.
QString Quoted(const QString& text) {
    QString quoted = text;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

} // namespace

void TDBGridCSVExport::WriteHeader() {
    // An empty header so far takes the next caption without a separator before it.
    QString header;
    for (const TRecordColumn& entry : FRecordColumns) {
        if (!entry.Visible) continue;
        const QString caption = NeedsQuotes(Utf16(entry.ColumnName), std::u16string_view(sepText_))
                                    ? Quoted(entry.ColumnName)
                                    : entry.ColumnName;
        if (header.isEmpty())
            header = caption;
        else
            header += Separator + caption;
    }
    FDocument->Encoding().Append(header, FDocument->Buffer());
    FDocument->EndLine();
}

// Whether a value's text is quoted: its ASCII text (scan: it may hold the separator), or any text.
bool TDBGridCSVExport::QuoteValue(std::string_view ascii, bool scan) const {
    return QuoteEveryTime || (scan && NeedsQuotes(ascii, std::string_view(sepAscii_)));
}
bool TDBGridCSVExport::QuoteValue(const QString& text) const {
    return QuoteEveryTime || NeedsQuotes(Utf16(text), std::u16string_view(sepText_));
}

// scratch_ in its quoted form.
void TDBGridCSVExport::AppendQuotedAscii(std::string& out) {
    const TEncoding& encoding = FDocument->Encoding();
    encoding.AppendAscii("\"", out);
    size_t from = 0;
    for (size_t q = scratch_.find('"'); q != std::string::npos; q = scratch_.find('"', from)) {
        encoding.AppendAscii(std::string_view(scratch_).substr(from, q + 1 - from), out);
        encoding.AppendAscii("\"", out);
        from = q + 1;
    }
    encoding.AppendAscii(std::string_view(scratch_).substr(from), out);
    encoding.AppendAscii("\"", out);
}

void TDBGridCSVExport::AppendText(const QString& text, bool quote, std::string& out) {
    FDocument->Encoding().Append(quote ? Quoted(text) : text, out);
}

// Number cells are written with digits, '-', the exponent mark 'E', the decimal separator, or as "NAN" and
// "INF". They need the quoting test only when the separator shares a character with these, or when the
// decimal separator itself is one that asks for quotes ('"', CR, LF: a settings file may set any character).
bool TDBGridCSVExport::NumberTextMayNeedQuotes() const {
    const QChar decimal = FormatSettings().DecimalSeparator;
    if (decimal == u'"' || decimal == u'\r' || decimal == u'\n') return true;
    const QString numberChars = QStringLiteral("0123456789-EINAF") + decimal;
    return std::any_of(Separator.cbegin(), Separator.cend(),
                       [&](QChar c) { return numberChars.contains(c); });
}

// One guarded unit: NULL test, reading, converting, quoting, appending. Nothing stays in out before the text
// is complete, so a failure leaves the cell empty. scan: the cell's ASCII text may hold the separator.
void TDBGridCSVExport::AppendCell(TField& field, bool scan, std::string& out) {
    if (!(UseFieldGetText && field.OnGetText)) {
        // A NULL value has no ASCII text: the fast path appends nothing for it.
        // Fast path: the same text VarToStr(ReadFieldValue(field)) gives, written from the native value.
        if (asciiDirect_) {
            // Straight into out; only a cell that needs quotes is taken back out to be quoted.
            const size_t mark = out.size();
            bool ascii = false;
            try {
                ascii = field.AppendAsciiText(out, *formats_);
            } catch (...) {
                out.resize(mark);
                throw;
            }
            if (ascii) {
                if (!QuoteEveryTime && !scan) return; // a number cell, quoted by nothing (empty: NULL)
                if (out.size() == mark && field.IsNull()) return; // asked only for an empty text
                if (!QuoteValue(std::string_view(out).substr(mark), scan)) return;
                scratch_.assign(out, mark);
                out.resize(mark);
                AppendQuotedAscii(out);
                return;
            }
        } else {
            scratch_.clear();
            if (field.AppendAsciiText(scratch_, *formats_)) {
                if (scratch_.empty() && field.IsNull()) return;
                if (QuoteValue(scratch_, scan))
                    AppendQuotedAscii(out);
                else
                    FDocument->Encoding().AppendAscii(scratch_, out);
                return;
            }
        }
    }
    if (field.IsNull()) return;
    const QString text = VarToStr(ReadFieldValue(field));
    AppendText(text, QuoteValue(text), out);
}

void TDBGridCSVExport::WriteRecordLine(bool& result) {
    std::string& out = FDocument->Buffer();
    for (size_t i = 0; i < FRecordColumns.size(); ++i) {
        TRecordColumn& entry = FRecordColumns[i];
        if (entry.Exportable) {
            try {
                AppendCell(*entry.Field, scanCells_[i] != 0, out);
            } catch (...) {
                result = false;
                ReportFailure(); // raises again unless Silent
            }
        }
        if (!entry.Visible) continue;
        if (sepBytes_.size() == 1) // a byte: no library call per cell
            out.push_back(sepBytes_[0]);
        else
            out.append(sepBytes_);
    }
    FDocument->EndLine();
}

// Back to the record that was current before the walk, the bookmark freed and the controls enabled. Plain
// code, every step attempted whatever the others did (enabling the controls sends the catch-up notice, and
// a control that reads rows then may fail). Answers the failures in the order they happened.
std::array<std::exception_ptr, 2> TDBGridCSVExport::EndWalk(TDataSet& ds, TBookmark& bookmark) {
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
void TDBGridCSVExport::ReportEach(const std::array<std::exception_ptr, 2>& failures) {
    for (const std::exception_ptr& failure : failures) {
        if (!failure) continue;
        try {
            std::rethrow_exception(failure);
        } catch (...) {
            ReportFailure();
        }
    }
}

bool TDBGridCSVExport::WriteRecords() {
    // The output opens first: a target that cannot be created is a file error for the caller, whatever
    // Silent says, and nothing has been read yet.
    FDocument.reset();
    FBytesWritten = 0;
    if (FDestination == edClipboard)
        FDocument = TExportDocument::ForText();
    else
        FDocument = TExportDocument::ForFile(FileName, Encoding ? *Encoding : TEncoding::ANSI(), OutputRules);

    sepBytes_.clear();
    FDocument->Encoding().Append(Separator, sepBytes_);
    sepText_.assign(Utf16(Separator));
    const bool sepIsAscii =
        std::all_of(Separator.cbegin(), Separator.cend(), [](QChar c) { return c.unicode() < 0x80; });
    sepAscii_ = sepIsAscii ? Separator.toStdString() : std::string();
    asciiDirect_ = FDocument->Encoding().AsciiAsIs();
    formats_ = &FormatSettings();
    const bool scanNumbers = NumberTextMayNeedQuotes();
    scanCells_.clear();
    for (const TRecordColumn& entry : FRecordColumns)
        scanCells_.push_back(scanNumbers || !entry.Field || !IsNumberField(*entry.Field) ? 1 : 0);

    bool result = true;
    FRecordsWritten = 0;
    // Failures of the clean-up after the walk. They come after every line was written: reported, they leave
    // the result as it is (with Silent false the first one raises, and nothing is saved).
    std::array<std::exception_ptr, 2> endFailures;
    try {
        if (ShowColumnName) WriteHeader();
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
                WriteRecordLine(result);
                ds.Next();
                ++k;
                // A stop keeps the lines so far. The walk ends here rather than by moving to the last
                // record, which on a query would first fetch every remaining row.
                if (!ReportProgress(0, count, k, Caption)) break;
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
        FDocument.reset();
        if (Silent) ReportEach(endFailures);
        throw;
    } catch (...) {
        // The walk's failure is reported first; with Silent false it raises and the clean-up's go unreported.
        FDocument.reset();
        result = false;
        ReportFailure();
    }
    ReportEach(endFailures);
    return result;
}

void TDBGridCSVExport::SaveOutput() {
    if (!FDocument) return;
    if (FDocument->IsFile()) {
        // The rename replaces an existing file in one step; deleting it first would lose it on a failure.
        try {
            FDocument->Commit();
            FBytesWritten = FDocument->BytesWritten();
        } catch (...) {
            FDocument.reset();
            throw;
        }
    } else {
        // Checked before the old file goes, so this failure deletes nothing.
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            throw std::runtime_error(
                "Cannot use the clipboard: the program runs without a graphical session");
        TCustomDBGridExport::SaveOutput();
        QGuiApplication::clipboard()->setText(FDocument->Text());
    }
    FDocument.reset();
}

void TDBGridCSVExport::CloseOutput() {
    FDocument.reset();
}

} // namespace qrt
