// The classic delimited text: TDBGridCSVExport (see DBGridExport.h).
#include "DBGridExport.h"

#include "ExportDocument.h"
#include "platform/os/Clipboard.h"
#include "platform/rtl/ValueText.h"

#include <algorithm>
#include <string_view>
#include <type_traits>

namespace qrt {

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
    if (!ShowColumnName) return;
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

void TDBGridCSVExport::WriteRecord(bool& result) {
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

bool TDBGridCSVExport::WriteRecords() {
    // The output opens first: a target that cannot be created is a file error for the caller, whatever
    // Silent says, and nothing has been read yet.
    FDocument.reset();
    FBytesWritten = 0;
    FSha256.clear();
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
        scanCells_.push_back(scanNumbers || !entry.Field || !IsNumberFieldType(entry.Field->DataType()) ? 1
                                                                                                        : 0);

    return WalkRecords();
}

void TDBGridCSVExport::DiscardOutput() {
    FDocument.reset();
}

bool TDBGridCSVExport::SaveOutput() {
    if (!FDocument) return true;
    if (FDocument->IsFile()) {
        // The rename replaces an existing file in one step; deleting it first would lose it on a failure.
        FBytesWritten = CommitAndRelease(FDocument, FSha256);
        return true;
    }
    // Checked before the old file goes, so this failure deletes nothing.
    RequireClipboard();
    TCustomDBGridExport::SaveOutput();
    SetClipboardText(FDocument->Text());
    FDocument.reset();
    return true;
}

void TDBGridCSVExport::CloseOutput() {
    FDocument.reset();
}

} // namespace qrt
