#include "DBGridXlsxExport.h"

#include "PackedParts.h"
#include "TypedNumbers.h"
#include "WorkbookFile.h"
#include "WorkbookPacking.h"
#include "platform/rtl/Decimal.h"
#include "platform/rtl/ValueText.h"

#include <QCoreApplication>
#include <xlsxwriter.h>

#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
#include <numeric>
#include <string>
#include <string_view>
#include <type_traits>
#include <unistd.h>
#include <variant>
#include <vector>

namespace qrt {

namespace {

// The messages: written in German, given in the chosen language by the translation catalogue.
struct TTexts {
    Q_DECLARE_TR_FUNCTIONS(DBGridXlsxExport)
};

constexpr int kMaxSheetName = 31;
constexpr double kMaxExactInteger = 999999999999999.0; // 15 digits: what Excel keeps of a number
// Excel's largest number; the library's 16 digits of a double beyond it may even read back as infinity.
constexpr double kMaxNumber = 9.99999999999999e307;
constexpr auto kPollInterval = std::chrono::milliseconds(20);
// The packed file against the sheets' XML: deflate makes about a tenth of measurement rows.
constexpr double kPackedShare = 0.1;
// What a packed sheet holds around its rows in any case.
constexpr uint64_t kSheetDataTags = sizeof("<sheetData></sheetData>") - 1;
// The creation time the workbook states (docProps/core.xml), 2000-01-01T00:00:00Z. The library would write
// the moment of writing there, so two exports of the same records would differ; a constant keeps them equal
// byte for byte (the library dates the zip entries 1980-01-01 itself). No moment of the data fits: the
// records' times are local times without a zone, the document's time is UTC, and it would date the export,
// which the file's own time already does. 0 means "now" to the library.
constexpr time_t kWorkbookCreated = 946684800;

// Excel's day number (1900 date system), which counts a 29 February 1900 that never was.
double ExcelDay(const TSqlDate& d) {
    const int64_t days = DaysFromCivil(d.year, d.month, d.day) - DaysFromCivil(1899, 12, 30);
    return static_cast<double>(d.year == 1900 && d.month <= 2 ? days - 1 : days);
}

// A time as a fraction of the day, to the millisecond (a rest below it is dropped, as in the text).
double ExcelTime(const TSqlTime& t) {
    return static_cast<double>(MillisecondsOfDay(t)) / 86400000.0;
}

int SignificantDigits(const TBcd& v) {
    uint64_t mag = v.unscaled < 0 ? 0 - static_cast<uint64_t>(v.unscaled) : static_cast<uint64_t>(v.unscaled);
    while (mag != 0 && mag % 10 == 0)
        mag /= 10;
    int digits = 0;
    for (; mag != 0; mag /= 10)
        ++digits;
    return digits;
}

QString PlacesFormat(int places) {
    places = std::min(places, 15);
    return places <= 0 ? QStringLiteral("0") : QStringLiteral("0.") + QString(places, u'0');
}

// A name Excel takes for a sheet: none of []:*?/\, no "'" at its ends, at most 31 characters with suffix.
QString SheetNameText(QString name, const QString& suffix) {
    for (QChar& c : name)
        if (QStringLiteral("[]:*?/\\").contains(c)) c = u'_';
    while (name.startsWith(u'\''))
        name.remove(0, 1);
    while (name.endsWith(u'\''))
        name.chop(1);
    if (name.isEmpty()) name = QStringLiteral("Daten");
    qsizetype keep = kMaxSheetName - suffix.size();
    if (name.size() > keep) {
        if (name[keep - 1].isHighSurrogate()) --keep;
        name.truncate(keep);
    }
    return name + suffix;
}

// Readers of a workbook take "_xHHHH_" in a text for the character HHHH (the library writes control
// characters so): such a text keeps its "_" as the escape of "_" itself, "_x005F_".
bool StartsEscape(QStringView text) {
    if (text.size() < 7 || text[0] != u'_' || text[1] != u'x' || text[6] != u'_') return false;
    return std::all_of(text.begin() + 2, text.begin() + 6, [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    });
}

// Whether a text needs MakeCellText; most texts go to the library as they are.
bool NeedsCellText(QStringView text) {
    return text.size() > TDBGridXlsxExport::kMaxTextLength || text.contains(u'\0') || text.contains(u"_x");
}
bool NeedsCellText(std::string_view ascii) {
    return ascii.size() > size_t(TDBGridXlsxExport::kMaxTextLength) || ascii.find('\0') != ascii.npos ||
           ascii.find("_x") != ascii.npos;
}

// The text a cell holds of text: a NUL, which XML cannot hold, becomes U+FFFD; an escape-like "_xHHHH_"
// keeps its "_" escaped; at most kMaxTextLength characters with the escapes (never a surrogate pair cut).
// Answers whether the cell shows less or other than the text.
bool MakeCellText(QStringView text, QString& cell) {
    constexpr qsizetype kMax = TDBGridXlsxExport::kMaxTextLength;
    cell.clear();
    bool changed = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        QStringView piece = text.mid(i, 1);
        if (text[i] == u'\0') {
            piece = u"\uFFFD";
            changed = true;
        } else if (StartsEscape(text.mid(i))) {
            piece = u"_x005F_";
        } else if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            piece = text.mid(i++, 2);
        }
        if (cell.size() + piece.size() > kMax) return true;
        cell += piece;
    }
    return changed;
}

// Per column and sheet: what its widest text will need.
struct TColumnWidth {
    int chars = 0;     // captions, texts, dates
    double maxAbs = 0; // numbers
    bool negative = false;
    bool number = false;
};

} // namespace

// ---------------------------------------------------------------- the open workbook

class TDBGridXlsxExport::TWorkbook {
public:
    TWorkbook(const QString& fileName, const TOutputRules& rules, uint32_t sheetRecordLimit)
        : file_(fileName, rules), limit_(std::clamp<uint32_t>(sheetRecordLimit, 1, kMaxSheetRecords)) {
        libraryFd_ = file_.DuplicateDescriptor();
        const QByteArray name = "/proc/self/fd/" + QByteArray::number(libraryFd_);
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        options.tmpdir = const_cast<char*>(file_.Folder().constData()); // the library keeps a copy
        // Without ZIP64, which not every reader takes: a sheet of a million measurement rows is some
        // hundred megabytes of XML; one over 4 GB (very long texts) is a write failure, never a broken file.
        options.use_zip64 = LXW_FALSE;
        workbook_ = workbook_new_opt(name.constData(), &options);
        lxw_doc_properties properties{};
        properties.created = kWorkbookCreated;
        if (!workbook_ || workbook_set_properties(workbook_, &properties) != LXW_NO_ERROR) {
            if (workbook_) lxw_workbook_free(workbook_);
            ::close(libraryFd_);
            throw EFCreateError(
                TTexts::tr("Die Arbeitsmappe \"%1\" kann nicht angelegt werden.").arg(file_.Shown()));
        }
        bold_ = workbook_add_format(workbook_);
        format_set_bold(bold_);
    }
    ~TWorkbook() {
        if (!workbook_) return; // packing took it
        // The library leaves the sheets' temporary files open when it frees an unpacked workbook.
        for (lxw_worksheet* sheet : sheets_) {
            if (sheet->optimize_tmpfile) std::fclose(sheet->optimize_tmpfile);
            sheet->optimize_tmpfile = nullptr;
            sheet->file = nullptr;
        }
        lxw_workbook_free(workbook_);
        ::close(libraryFd_);
    }
    TWorkbook(const TWorkbook&) = delete;
    TWorkbook& operator=(const TWorkbook&) = delete;

    TWorkbookFile& File() { return file_; }
    int SheetCount() const { return static_cast<int>(sheets_.size()); }
    uint64_t textsCut = 0;
    uint64_t valuesAsText = 0;

    // The walk's columns and its first sheet.
    void BeginWalk(const QString& sheetName, const std::vector<TTypedColumn>& columns) {
        EndSheet();
        columns_ = &columns;
        baseName_ = sheetName;
        part_ = 1;
        columnFormats_.clear();
        for (const TTypedColumn& column : columns)
            columnFormats_.push_back(ColumnFormat(column));
        AddSheet();
    }
    void EndWalk() {
        EndSheet();
        columns_ = nullptr;
    }

    // The next record's row; a full sheet continues on the next one.
    void NextRecord() {
        if (recordsInSheet_ == limit_) {
            EndSheet();
            ++part_;
            AddSheet();
        }
        ++recordsInSheet_;
    }

    void WriteCell(size_t column, TField& field);

    // Before packing: every sheet's rows reached its temporary file, the last one too, which the library
    // holds back until it packs. Answers each sheet's bytes of rows, in the order of the sheets.
    std::vector<int64_t> CheckSheetFiles() {
        EndSheet();
        std::vector<int64_t> sizes;
        for (lxw_worksheet* sheet : sheets_) {
            std::FILE* f = sheet->optimize_tmpfile;
            if (!f) {
                sizes.push_back(0);
                continue;
            }
            errno = 0;
            lxw_worksheet_write_single_row(sheet);
            if (std::fflush(f) != 0 || std::ferror(f)) file_.WriteFailed(errno ? errno : EIO);
            sizes.push_back(std::max<int64_t>(::ftello(f), 0));
        }
        return sizes;
    }
    // Before packing: every sheet fits the zip format's limit, which packing would meet only at its end.
    void CheckSheetSizes(const std::vector<int64_t>& rowBytes) const {
        for (size_t i = 0; i < rowBytes.size(); ++i) {
            const QString reason = SheetTooLarge(QString::fromUtf8(sheets_[i]->name), rowBytes[i]);
            if (!reason.isEmpty()) file_.WriteFailed(reason);
        }
    }
    // After packing: every packed sheet holds at least its rows. The library copies each sheet's rows into
    // a file of its own in the temporary folder before it packs the copy, and drops the copy's failed writes
    // (a disk that fills up then): a sheet shorter than its rows is the only trace of them.
    void CheckPackedSheets(const std::vector<int64_t>& rowBytes) const {
        const auto parts = PackedPartSizes(file_.Descriptor());
        const auto whole = [&](size_t i) {
            if (!parts) return false;
            const auto part =
                parts->find("xl/worksheets/sheet" + QByteArray::number(qsizetype(i + 1)) + ".xml");
            return part != parts->end() && part->second >= uint64_t(rowBytes[i]) + kSheetDataTags;
        };
        for (size_t i = 0; i < rowBytes.size(); ++i)
            if (!whole(i))
                file_.WriteFailed(TTexts::tr(
                    "Beim Packen der Arbeitsmappe gingen Zeilen verloren: ist der Datenträger voll?"));
    }
    // Hands the workbook and the library's descriptor to a packing thread.
    std::unique_ptr<TWorkbookPacking> StartPacking() {
        auto packing = std::make_unique<TWorkbookPacking>(workbook_, libraryFd_);
        workbook_ = nullptr;
        libraryFd_ = -1;
        return packing;
    }

private:
    lxw_format* Format(const QString& numberFormat) {
        auto [at, added] = formats_.try_emplace(numberFormat, nullptr);
        if (added) {
            at->second = workbook_add_format(workbook_);
            format_set_num_format(at->second, numberFormat.toUtf8().constData());
        }
        return at->second;
    }
    lxw_format* ColumnFormat(const TTypedColumn& column) {
        switch (column.Kind) {
        case TCellKind::Integer:
            return Format(QStringLiteral("0"));
        case TCellKind::Float:
        case TCellKind::Single:
        case TCellKind::Bcd:
            return column.DecimalPlaces >= 0 ? Format(PlacesFormat(column.DecimalPlaces)) : nullptr;
        case TCellKind::Date:
            return Format(QStringLiteral("DD.MM.YYYY"));
        case TCellKind::Time:
            return Format(QStringLiteral("hh:mm:ss.000"));
        case TCellKind::TimeStamp:
            return Format(QStringLiteral("DD.MM.YYYY hh:mm:ss.000"));
        default:
            return nullptr;
        }
    }

    void AddSheet() {
        const QString suffix = part_ > 1 ? QStringLiteral(" (%1)").arg(part_) : QString();
        QString name = SheetNameText(baseName_, suffix);
        for (int n = part_ + 1; used_.contains(name.toCaseFolded()); ++n)
            name = SheetNameText(baseName_, QStringLiteral(" (%1)").arg(n));
        used_.insert(name.toCaseFolded());
        sheet_ = workbook_add_worksheet(workbook_, name.toUtf8().constData());
        if (!sheet_) throw EWriteError(TTexts::tr("Das Blatt \"%1\" kann nicht angelegt werden.").arg(name));
        sheets_.push_back(sheet_);
        worksheet_freeze_panes(sheet_, 1, 0);
        widths_.assign(columns_->size(), TColumnWidth{});
        recordsInSheet_ = 0;
        for (size_t c = 0; c < columns_->size(); ++c) {
            Text(static_cast<lxw_col_t>(c), (*columns_)[c].Caption, bold_);
            widths_[c].chars += 1; // bold
        }
    }
    void EndSheet() {
        if (!sheet_) return;
        for (size_t c = 0; c < widths_.size(); ++c) {
            const TColumnWidth& w = widths_[c];
            int chars = w.chars;
            if (w.number) {
                int digits = w.maxAbs < 10 ? 1 : static_cast<int>(std::floor(std::log10(w.maxAbs))) + 1;
                const int places = (*columns_)[c].DecimalPlaces;
                digits = std::min(digits, 15) + (places > 0 ? places + 1 : 0) + (w.negative ? 1 : 0);
                if (places < 0 && (*columns_)[c].Kind != TCellKind::Integer) digits = std::max(digits, 11);
                chars = std::max(chars, digits);
            }
            worksheet_set_column(sheet_, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                                 std::clamp(chars + 2, 6, 100), nullptr);
        }
        sheet_ = nullptr;
    }
    static void Check(lxw_error error) {
        if (error != LXW_NO_ERROR)
            throw std::runtime_error(TTexts::tr("Die Arbeitsmappe kann nicht geschrieben werden: %1")
                                         .arg(QString::fromUtf8(lxw_strerror(error)))
                                         .toStdString());
    }

    void Number(lxw_col_t col, double value, lxw_format* format) {
        Check(worksheet_write_number(sheet_, recordsInSheet_, col, value, format));
        TColumnWidth& w = widths_[col];
        w.number = true;
        w.maxAbs = std::max(w.maxAbs, std::fabs(value));
        w.negative |= value < 0;
    }
    // A text cell in the latest record's row (the header's before the first record).
    void Text(lxw_col_t col, const char* utf8, int chars, lxw_format* format = nullptr) {
        Check(worksheet_write_string(sheet_, recordsInSheet_, col, utf8, format));
        widths_[col].chars = std::max(widths_[col].chars, chars);
    }
    void Text(lxw_col_t col, const QString& text, lxw_format* format = nullptr) {
        if (!NeedsCellText(text)) {
            Text(col, text.toUtf8().constData(), static_cast<int>(text.size()), format);
            return;
        }
        QString cell;
        if (MakeCellText(text, cell)) ++textsCut;
        Text(col, cell.toUtf8().constData(), static_cast<int>(cell.size()), format);
    }
    // What the workbook cannot hold: the classic file's text.
    void ClassicText(lxw_col_t col, const TVariant& value) {
        Text(col, VarToStr(value));
        ++valuesAsText;
    }
    // A number cell of up to 15 significant digits (what a workbook keeps of a number), in its own places
    // unless the column gives some; else, and for NaN and the infinities, the classic file's text.
    void WriteDecimal(lxw_col_t col, const TDecimal& value, lxw_format* columnFormat) {
        double d = 0;
        const bool exact = DecimalToDouble(value, d);
        if (!exact || SignificantDigits(value) > 15 || !(std::fabs(d) <= kMaxNumber)) {
            ClassicText(col, value);
            return;
        }
        const int places = std::max(0, -value.exponent);
        lxw_format* const own = places <= 15 ? Format(PlacesFormat(places)) : nullptr;
        Number(col, d, columnFormat ? columnFormat : own);
    }
    void Fixed(lxw_col_t col, double value, lxw_format* format, int chars) {
        Check(worksheet_write_number(sheet_, recordsInSheet_, col, value, format));
        widths_[col].chars = std::max(widths_[col].chars, chars);
    }

    TWorkbookFile file_;
    const uint32_t limit_;
    int libraryFd_ = -1;
    lxw_workbook* workbook_ = nullptr;
    lxw_format* bold_ = nullptr;
    std::map<QString, lxw_format*> formats_;
    std::vector<lxw_worksheet*> sheets_;
    QSet<QString> used_; // sheet names, case folded
    // The walk under way.
    const std::vector<TTypedColumn>* columns_ = nullptr;
    std::vector<lxw_format*> columnFormats_;
    QString baseName_;
    int part_ = 1;
    lxw_worksheet* sheet_ = nullptr;
    uint32_t recordsInSheet_ = 0; // also the row of the latest record
    std::vector<TColumnWidth> widths_;
    std::string scratch_;
};

void TDBGridXlsxExport::TWorkbook::WriteCell(size_t column, TField& field) {
    const auto col = static_cast<lxw_col_t>(column);
    const TTypedColumn& typed = (*columns_)[column];
    if (typed.Kind == TCellKind::Text) {
        // An ASCII text needs no text object (a NULL value gives an empty text: no cell).
        scratch_.clear();
        if (field.AppendAsciiText(scratch_)) {
            if (scratch_.empty()) return;
            if (NeedsCellText(std::string_view(scratch_)))
                Text(col, QString::fromLatin1(scratch_.data(), qsizetype(scratch_.size())));
            else
                Text(col, scratch_.c_str(), static_cast<int>(scratch_.size()));
            return;
        }
    }
    const TVariant value = field.Value();
    lxw_format* const format = columnFormats_[column];
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                // NULL: an empty cell.
            } else if constexpr (std::is_same_v<T, bool>) {
                Check(worksheet_write_boolean(sheet_, recordsInSheet_, col, v, nullptr));
                widths_[col].chars = std::max(widths_[col].chars, 5);
            } else if constexpr (std::is_same_v<T, int64_t>) {
                if (std::fabs(static_cast<double>(v)) > kMaxExactInteger)
                    ClassicText(col, value);
                else
                    Number(col, static_cast<double>(v), format);
            } else if constexpr (std::is_same_v<T, double>) {
                if (std::fabs(v) <= kMaxNumber) // false for NaN and infinities too
                    Number(col, v, format);
                else
                    ClassicText(col, value);
            } else if constexpr (std::is_same_v<T, float>) {
                if (!std::isfinite(v)) {
                    ClassicText(col, value);
                    return;
                }
                Number(col, ShortestAsDouble(v), format);
            } else if constexpr (std::is_same_v<T, TBcd>) {
                if (SignificantDigits(v) > 15) {
                    ClassicText(col, value);
                    return;
                }
                const double d = static_cast<double>(v.unscaled) / std::pow(10.0, v.scale);
                Number(col, d, typed.DecimalPlaces >= 0 ? format : Format(PlacesFormat(v.scale)));
            } else if constexpr (std::is_same_v<T, TDecimal>) {
                WriteDecimal(col, v, typed.DecimalPlaces >= 0 ? format : nullptr);
            } else if constexpr (std::is_same_v<T, TSqlDate>) {
                if (v.year < 1900)
                    ClassicText(col, value);
                else
                    Fixed(col, ExcelDay(v), format, 10);
            } else if constexpr (std::is_same_v<T, TSqlTime>) {
                Fixed(col, ExcelTime(v), format, 12);
            } else if constexpr (std::is_same_v<T, TSqlTimeStamp>) {
                if (v.date.year < 1900)
                    ClassicText(col, value);
                else
                    Fixed(col, ExcelDay(v.date) + ExcelTime(v.time), format, 23);
            } else if constexpr (std::is_same_v<T, QString>) {
                if (!v.isEmpty()) Text(col, v);
            } else {
                Text(col, VarToStr(value));
            }
        },
        value);
}

// ---------------------------------------------------------------- the writer

TDBGridXlsxExport::TDBGridXlsxExport() {
    Caption = TTexts::tr("Export nach Excel...");
    PackingCaption = TTexts::tr("Arbeitsmappe wird gepackt...");
}

TDBGridXlsxExport::~TDBGridXlsxExport() = default;

void TDBGridXlsxExport::OpenWorkbook() {
    workbook_ = std::make_unique<TWorkbook>(FileName, OutputRules, SheetRecordLimit);
    sheetCount_ = 0;
    textsCut_ = 0;
    valuesAsText_ = 0;
    FBytesWritten = 0;
    FSha256.clear();
}

void TDBGridXlsxExport::BeginParts() {
    if (workbook_) throw EExportDBGridException(QStringLiteral("A workbook is already open"));
    OpenWorkbook();
    session_ = true;
}

void TDBGridXlsxExport::DiscardParts() {
    workbook_.reset();
    session_ = false;
}

void TDBGridXlsxExport::DropWorkbook() {
    // Within BeginParts's span the span goes on: later walks write nothing until EndParts.
    workbook_.reset();
}

bool TDBGridXlsxExport::EndParts() {
    if (!workbook_) return false;
    FStopped = false;
    bool saved = false;
    try {
        saved = PackAndSave();
    } catch (...) {
        DiscardParts();
        throw;
    }
    DiscardParts();
    return saved;
}

bool TDBGridXlsxExport::WriteRecords() {
    sheetSaved_ = false;
    // The output opens first: a refused target is a file error before anything is read.
    if (!session_) {
        workbook_.reset();
        OpenWorkbook();
    }
    if (!workbook_) return false; // an earlier walk discarded the workbook
    ReadTypedColumns();
    const bool result = WalkRecords();
    if (workbook_) {
        workbook_->EndWalk();
        sheetCount_ = workbook_->SheetCount();
        textsCut_ = workbook_->textsCut;
        valuesAsText_ = workbook_->valuesAsText;
    }
    return result && !FStopped;
}

void TDBGridXlsxExport::WriteHeader() {
    workbook_->BeginWalk(SheetName, FTypedColumns);
}

void TDBGridXlsxExport::WriteRecord(bool& result) {
    workbook_->NextRecord();
    for (size_t i = 0; i < FTypedColumns.size(); ++i) {
        TField* field = FTypedColumns[i].Field;
        if (!field) continue;
        try {
            workbook_->WriteCell(i, *field);
        } catch (...) {
            result = false;
            ReportFailure(); // raises again unless Silent
        }
    }
}

bool TDBGridXlsxExport::SaveOutput() {
    if (session_) {
        sheetSaved_ = true;
        return true;
    }
    const bool saved = PackAndSave();
    workbook_.reset();
    return saved;
}

bool TDBGridXlsxExport::PackAndSave() {
    TWorkbook& workbook = *workbook_;
    // Every report from here on is of the packing, on every way out back to the records' phase.
    const struct TPackingPhase {
        TExportPhase& phase;
        ~TPackingPhase() { phase = TExportPhase::Records; }
    } packingPhase{FPhase = TExportPhase::Packing};
    const std::vector<int64_t> rowBytes = workbook.CheckSheetFiles();
    workbook.CheckSheetSizes(rowBytes);
    const int64_t sheetBytes = std::accumulate(rowBytes.begin(), rowBytes.end(), int64_t{0});
    const double estimate = std::max(1.0, static_cast<double>(sheetBytes) * kPackedShare);
    const std::unique_ptr<TWorkbookPacking> packing = workbook.StartPacking();
    const auto giveUp = [&] {
        // The worker goes on into a file without a name; the packing object lets it go.
        FStopped = true;
        workbook.File().Discard();
        return false;
    };
    if (!ReportProgress(0, kPackingSteps, 0, PackingCaption)) return giveUp();
    while (!packing->WaitFor(kPollInterval)) {
        const double share = static_cast<double>(workbook.File().Size()) / estimate;
        const auto position = static_cast<uint32_t>(std::min(share, 0.999) * kPackingSteps);
        if (!ReportProgress(0, kPackingSteps, position, PackingCaption)) return giveUp();
    }
    if (packing->Error() != LXW_NO_ERROR) {
        workbook.File().Discard();
        workbook.File().WriteFailed(PackingFailure(packing->Error(), packing->SystemError()));
    }
    try {
        workbook.CheckPackedSheets(rowBytes);
    } catch (...) {
        workbook.File().Discard();
        throw;
    }
    // Packed; a copy through to a stream asks again between its blocks.
    const auto goOn = [&] { return ReportProgress(0, kPackingSteps, kPackingSteps, PackingCaption); };
    if (!goOn() || !workbook.File().Commit(goOn)) return giveUp();
    FBytesWritten = workbook.File().BytesWritten();
    FSha256 = workbook.File().Sha256();
    return true;
}

void TDBGridXlsxExport::CloseOutput() {
    // A walk whose sheets were not kept (a stop, a failure, a refusal) ends the workbook it wrote into.
    if (!sheetSaved_) DropWorkbook();
}

void TDBGridXlsxExport::DiscardOutput() {
    DropWorkbook();
}

} // namespace qrt
