#include "DBGridCsvUtf8Export.h"

#include "ExportDocument.h"
#include "platform/rtl/Decimal.h"
#include "platform/rtl/ValueText.h"

#include <QCoreApplication>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <type_traits>
#include <variant>

namespace qrt {

namespace {

// The messages: written in German, given in the chosen language by the translation catalogue.
struct TTexts {
    Q_DECLARE_TR_FUNCTIONS(DBGridCsvUtf8Export)
};

class TUtf8WithoutMark : public TEncoding {
public:
    std::string_view GetPreamble() const override { return {}; }
    void Append(QStringView text, std::string& out) const override { TEncoding::UTF8().Append(text, out); }
    QString EncodingName() const override { return QStringLiteral("UTF-8"); }
};

const TUtf8WithoutMark kUtf8WithoutMark;

// The number formats of this file: "." as decimal point, no grouping; NUMERIC values go through the
// program's exact decimal text with them.
const TFormatSettings& DotFormats() {
    static const TFormatSettings formats = [] {
        TFormatSettings fs = FormatSettings();
        fs.DecimalSeparator = u'.';
        fs.ThousandSeparator = QChar();
        return fs;
    }();
    return formats;
}

bool NeedsQuotes(std::string_view text) {
    for (const char c : text)
        if (c == ',' || c == '"' || c == '\r' || c == '\n') return true;
    return false;
}

// The text from `from` on in its quoted form, when it needs one.
void QuoteFrom(std::string& out, size_t from) {
    if (!NeedsQuotes(std::string_view(out).substr(from))) return;
    std::string quoted = "\"";
    for (size_t i = from; i < out.size(); ++i) {
        if (out[i] == '"') quoted.push_back('"');
        quoted.push_back(out[i]);
    }
    quoted.push_back('"');
    out.replace(from, std::string::npos, quoted);
}

template <class Real> void AppendReal(std::string& out, Real value) {
    if (std::isnan(value)) {
        out.append("NaN");
    } else if (std::isinf(value)) {
        out.append(value < 0 ? "-inf" : "inf");
    } else {
        const size_t from = out.size();
        if constexpr (std::is_same_v<Real, double>) {
            AppendShortestText(value, out);
        } else {
            char buf[64];
            out.append(buf, std::to_chars(buf, buf + sizeof buf, value).ptr);
        }
        // A whole number keeps a decimal point ("1000.0"), so readers take the column as floating point and
        // every file of an export gives it the same type; it reads back to the same value.
        if (std::none_of(out.begin() + std::ptrdiff_t(from), out.end(),
                         [](char c) { return c == '.' || c == 'e'; }))
            out.append(".0");
    }
}

// Every digit of a wide decimal; its special values as a double's.
void AppendDecimal(std::string& out, const TDecimal& value) {
    if (value.kind == TDecimal::TKind::Finite) {
        AppendDecimalText(value, out, DotFormats());
        return;
    }
    double special = 0;
    DecimalToDouble(value, special);
    AppendReal(out, special);
}

void AppendText(std::string& out, const QString& text) {
    const size_t from = out.size();
    kUtf8WithoutMark.Append(text, out); // every character, a NUL too
    QuoteFrom(out, from);
}

} // namespace

TDBGridCsvUtf8Export::TDBGridCsvUtf8Export() {
    Caption = TTexts::tr("Export nach CSV UTF-8...");
}

TDBGridCsvUtf8Export::~TDBGridCsvUtf8Export() = default;

bool TDBGridCsvUtf8Export::WriteRecords() {
    // The output opens first: a refused target is a file error before anything is read.
    FDocument.reset();
    FBytesWritten = 0;
    FSha256.clear();
    FDocument = TExportDocument::ForFile(FileName, kUtf8WithoutMark, OutputRules);
    ReadTypedColumns();
    const bool result = WalkRecords();
    return result && !FStopped;
}

void TDBGridCsvUtf8Export::WriteHeader() {
    std::string& out = FDocument->Buffer();
    for (size_t i = 0; i < FTypedColumns.size(); ++i) {
        if (i > 0) out.push_back(',');
        AppendText(out, FTypedColumns[i].Caption);
    }
    FDocument->EndLine();
}

void TDBGridCsvUtf8Export::WriteRecord(bool& result) {
    std::string& out = FDocument->Buffer();
    for (size_t i = 0; i < FTypedColumns.size(); ++i) {
        if (i > 0) out.push_back(',');
        const TTypedColumn& column = FTypedColumns[i];
        if (!column.Field) continue;
        // A cell that fails leaves nothing behind: its field stays empty.
        const size_t mark = out.size();
        try {
            AppendCell(column, out);
        } catch (...) {
            out.resize(mark);
            result = false;
            ReportFailure(); // raises again unless Silent
        }
    }
    FDocument->EndLine();
}

void TDBGridCsvUtf8Export::AppendCell(const TTypedColumn& column, std::string& out) const {
    TField& field = *column.Field;
    if (column.Kind == TCellKind::Text) {
        // An ASCII text goes straight into the line (a NULL value appends nothing).
        const size_t from = out.size();
        if (field.AppendAsciiText(out, DotFormats())) {
            QuoteFrom(out, from);
            return;
        }
    }
    const TVariant value = field.Value();
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                // NULL: an empty field.
            } else if constexpr (std::is_same_v<T, bool>) {
                out.append(v ? "true" : "false");
            } else if constexpr (std::is_same_v<T, int64_t>) {
                AppendIntegerText(v, out);
            } else if constexpr (std::is_same_v<T, double> || std::is_same_v<T, float>) {
                AppendReal(out, v);
            } else if constexpr (std::is_same_v<T, TBcd>) {
                AppendBcdText(v, out, DotFormats());
            } else if constexpr (std::is_same_v<T, TDecimal>) {
                AppendDecimal(out, v);
            } else if constexpr (std::is_same_v<T, TSqlDate>) {
                AppendIsoDate(v, out);
            } else if constexpr (std::is_same_v<T, TSqlTime>) {
                AppendIsoTime(v, out);
            } else if constexpr (std::is_same_v<T, TSqlTimeStamp>) {
                AppendIsoTimeStamp(v, out);
            } else {
                AppendText(out, VarToStr(value));
            }
        },
        value);
}

bool TDBGridCsvUtf8Export::SaveOutput() {
    if (FDocument) FBytesWritten = CommitAndRelease(FDocument, FSha256);
    return true;
}

void TDBGridCsvUtf8Export::CloseOutput() {
    FDocument.reset(); // an uncommitted temporary file goes with it
}

void TDBGridCsvUtf8Export::DiscardOutput() {
    FDocument.reset();
}

} // namespace qrt
