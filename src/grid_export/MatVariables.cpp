#include "MatVariables.h"

#include "MatNames.h"
#include "TypedNumbers.h"
#include "platform/rtl/Decimal.h"
#include "platform/rtl/ValueText.h"

#include <matio.h>

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <variant>

namespace qrt {

namespace {

// The messages: written in German, given in the chosen language by the translation catalogue. Info's hint
// on the date numbers is part of the file and stays German, so that the same records give the same bytes.
struct TTexts {
    Q_DECLARE_TR_FUNCTIONS(MatVariables)
};

constexpr int64_t kMaxExactDouble = int64_t{1} << 53;
constexpr int64_t kMsPerDay = 86400000;
// MATLAB's date number of 1970-01-01: datenum counts days from the year 0.
constexpr int64_t kDatenum1970 = 719529;
// The frame of a variable's element in the file: its tag, flags, dimensions, name and data tag.
constexpr uint64_t kElementBytes = 56;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

uint64_t Padded(uint64_t bytes) {
    return (bytes + 7) / 8 * 8;
}

// A date (and a time of day) as MATLAB's date number: days from the year 0 with the milliseconds as the
// day's fraction. The milliseconds are counted whole first, so the one division rounds once.
double Datenum(const TSqlDate& d, int64_t msOfDay) {
    const int64_t days = DaysFromCivil(d.year, d.month, d.day) + kDatenum1970;
    return static_cast<double>(days * kMsPerDay + msOfDay) / static_cast<double>(kMsPerDay);
}

double NumberOf(const TVariant& value) {
    return std::visit(
        [](const auto& v) -> double {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, bool>)
                return v ? 1.0 : 0.0;
            else if constexpr (std::is_same_v<T, int64_t>)
                return static_cast<double>(v);
            else if constexpr (std::is_same_v<T, double>)
                return v;
            else if constexpr (std::is_same_v<T, float>)
                return std::isfinite(v) ? ShortestAsDouble(v) : static_cast<double>(v);
            else if constexpr (std::is_same_v<T, TSqlDate>)
                return Datenum(v, 0);
            else if constexpr (std::is_same_v<T, TSqlTime>)
                return static_cast<double>(MillisecondsOfDay(v)) / static_cast<double>(kMsPerDay);
            else if constexpr (std::is_same_v<T, TSqlTimeStamp>)
                return Datenum(v.date, MillisecondsOfDay(v.time));
            else
                return kNaN; // NULL
        },
        value);
}

TMatColumnKind KindOf(TCellKind cell) {
    switch (cell) {
    case TCellKind::Integer:
    case TCellKind::Bcd:
        return TMatColumnKind::Exact;
    case TCellKind::Text:
        return TMatColumnKind::Text;
    default:
        return TMatColumnKind::Number;
    }
}

// "-12.50" of an unscaled value and its scale.
std::string ExactText(int64_t unscaled, int scale) {
    const bool negative = unscaled < 0;
    const uint64_t magnitude =
        negative ? 0 - static_cast<uint64_t>(unscaled) : static_cast<uint64_t>(unscaled);
    std::string digits = std::to_string(magnitude);
    if (scale > 0) {
        if (digits.size() <= size_t(scale)) digits.insert(0, size_t(scale) + 1 - digits.size(), '0');
        digits.insert(digits.size() - size_t(scale), 1, '.');
    }
    return negative ? '-' + digits : digits;
}

// The text of a wide decimal, every digit, "." before the fraction; its specials as a double's ("nan").
std::string WideText(const TDecimal& value) {
    std::string text;
    if (value.kind == TDecimal::TKind::Finite) {
        TFormatSettings fs = FormatSettings();
        fs.DecimalSeparator = u'.';
        AppendDecimalText(value, text, fs);
    } else {
        double special = 0;
        DecimalToDouble(value, special);
        AppendShortestText(special, text);
    }
    return text;
}

void Check(matvar_t* variable) {
    if (!variable)
        throw std::runtime_error(TTexts::tr("Die MAT-Variable kann nicht angelegt werden.").toStdString());
}

matvar_t* NumbersVariable(std::vector<double>& numbers) {
    size_t dims[2] = {numbers.size(), 1};
    matvar_t* variable = Mat_VarCreate(nullptr, MAT_C_DOUBLE, MAT_T_DOUBLE, 2, dims,
                                       numbers.empty() ? nullptr : numbers.data(), MAT_F_DONT_COPY_DATA);
    Check(variable);
    return variable;
}

// A char of UTF-16 units; copy: the variable keeps data of its own (else it points into text).
matvar_t* CharVariable(const char16_t* text, size_t length, bool copy) {
    size_t dims[2] = {length == 0 ? 0u : 1u, length};
    matvar_t* variable =
        Mat_VarCreate(nullptr, MAT_C_CHAR, MAT_T_UTF16, 2, dims,
                      length == 0 ? nullptr : const_cast<char16_t*>(text), copy ? 0 : MAT_F_DONT_COPY_DATA);
    Check(variable);
    return variable;
}

matvar_t* CharVariable(const QString& text) {
    return CharVariable(reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size()), true);
}

} // namespace

// The cells of a text column in one block. libmatio reads a cell as a matvar_t of its own, and its
// Mat_VarCreate makes three allocations per cell, some 240 bytes in all: a million texts took 240 MB. Here a
// text costs one matvar_t and a pointer; its characters stay in the column's buffer, and the texts of one
// length share their dimensions, all of them libmatio's internal part. libmatio writes such a cell as its
// own; it must never free one (TPartVariable lends them only while nothing but the writing touches the
// struct).
struct TMatCells {
    std::vector<matvar_t> cells;
    std::vector<matvar_t*> pointers;
    std::vector<size_t> dims; // per length n at 2n: {1, n}; {0, 0} for an empty text

    TMatCells(const std::u16string& text, const std::vector<uint64_t>& ends) {
        uint64_t longest = 0;
        for (uint64_t begin = 0; const uint64_t end : ends) {
            longest = std::max(longest, end - begin);
            begin = end;
        }
        dims.resize(2 * (size_t(longest) + 1));
        for (size_t n = 1; n <= longest; ++n) {
            dims[2 * n] = 1;
            dims[2 * n + 1] = n;
        }
        const matvar_t pattern = Pattern();
        cells.assign(ends.size(), pattern);
        pointers.reserve(ends.size());
        uint64_t begin = 0;
        for (size_t i = 0; i < ends.size(); ++i) {
            const size_t length = size_t(ends[i] - begin);
            matvar_t& cell = cells[i];
            cell.dims = &dims[2 * length];
            cell.data = length == 0 ? nullptr : const_cast<char16_t*>(text.data() + begin);
            cell.nbytes = length * sizeof(char16_t);
            pointers.push_back(&cell);
            begin = ends[i];
        }
    }

    // A one-character cell as libmatio makes it; the cells share its internal part.
    matvar_t* made = nullptr;

    matvar_t Pattern() {
        char16_t character = u' ';
        made = CharVariable(&character, 1, true);
        matvar_t pattern = *made;
        pattern.dims = nullptr;
        pattern.name = nullptr;
        pattern.data = nullptr;
        pattern.mem_conserve = 1;
        return pattern;
    }

    ~TMatCells() { Mat_VarFree(made); }
    TMatCells(const TMatCells&) = delete;
    TMatCells& operator=(const TMatCells&) = delete;
};

namespace {

// An N×1 cell of no cells yet (libmatio's own cells would take their memory at once).
matvar_t* UnfilledCells() {
    size_t dims[2] = {0, 1};
    matvar_t* cells = Mat_VarCreate(nullptr, MAT_C_CELL, MAT_T_CELL, 2, dims, nullptr, 0);
    Check(cells);
    return cells;
}

// An exact column as doubles when each value is one exactly, else as its texts; its integers go.
void ResolveExact(TMatColumn& column) {
    if (column.wide) {
        // Kept both ways: the one the file takes stays.
        if (column.beyondDouble) {
            std::vector<double>().swap(column.numbers);
        } else {
            std::u16string().swap(column.text);
            std::vector<uint64_t>().swap(column.ends);
        }
    } else if (column.beyondDouble) {
        for (size_t i = 0; i < column.exact.size(); ++i) {
            if (!column.nulls[i]) {
                const std::string text = ExactText(column.exact[i], column.scale);
                column.text.append(text.begin(), text.end());
            }
            column.ends.push_back(column.text.size());
        }
    } else {
        const double divisor = std::pow(10.0, column.scale); // exact up to 10^22
        column.numbers.reserve(column.exact.size());
        for (size_t i = 0; i < column.exact.size(); ++i)
            column.numbers.push_back(column.nulls[i] ? kNaN : static_cast<double>(column.exact[i]) / divisor);
    }
    std::vector<int64_t>().swap(column.exact);
    std::vector<bool>().swap(column.nulls);
    column.kind = column.beyondDouble ? TMatColumnKind::Text : TMatColumnKind::Number;
}

// A struct of one record with the fields names, field i made by make(i). name: none for a field's struct.
matvar_t* StructOf(const char* name, std::vector<const char*> names,
                   const std::function<matvar_t*(size_t)>& make) {
    const size_t count = names.size();
    names.push_back(nullptr);
    size_t dims[2] = {1, 1};
    matvar_t* variable = Mat_VarCreateStruct2(name, 2, dims, names.data());
    Check(variable);
    try {
        for (size_t i = 0; i < count; ++i)
            Mat_VarSetStructFieldByIndex(variable, i, 0, make(i));
    } catch (...) {
        Mat_VarFree(variable);
        throw;
    }
    return variable;
}

std::vector<const char*> NamesOf(const std::vector<TMatColumn>& columns) {
    std::vector<const char*> names;
    for (const TMatColumn& column : columns)
        names.push_back(column.name.constData());
    return names;
}

matvar_t* NumberVariable(double value) {
    size_t dims[2] = {1, 1};
    matvar_t* variable = Mat_VarCreate(nullptr, MAT_C_DOUBLE, MAT_T_DOUBLE, 2, dims, &value, 0);
    Check(variable);
    return variable;
}

// An empty double, []: nothing given.
matvar_t* EmptyVariable() {
    size_t dims[2] = {0, 0};
    matvar_t* variable = Mat_VarCreate(nullptr, MAT_C_DOUBLE, MAT_T_DOUBLE, 2, dims, nullptr, 0);
    Check(variable);
    return variable;
}

QString TimeHint(const std::vector<TMatColumn>& columns) {
    QString field = QStringLiteral("ZEITPUNKT");
    for (const TMatColumn& column : columns)
        if (column.cell == TCellKind::TimeStamp) {
            field = QString::fromLatin1(column.name);
            break;
        }
    return QStringLiteral(
               "Zeitpunkte und Datumswerte sind Datumszahlen (Tage ab dem Jahr 0, Millisekunden als "
               "Tagesbruchteil). MATLAB: datetime(Daten.%1, 'ConvertFrom', 'datenum'); Octave: "
               "datestr(Daten.%1, 'yyyy-mm-dd HH:MM:SS.FFF'), für Diagramme datetick.")
        .arg(field);
}

} // namespace

void TMatColumn::BeginWide() {
    wide = true;
    for (size_t i = 0; i < exact.size(); ++i)
        AppendWide(nulls[i], static_cast<double>(exact[i]) / std::pow(10.0, scale), !beyondDouble,
                   ExactText(exact[i], scale));
    std::vector<int64_t>().swap(exact);
    std::vector<bool>().swap(nulls);
}

void TMatColumn::AppendWide(bool null, double number, bool exactDouble, const std::string& digits) {
    numbers.push_back(null ? kNaN : number);
    beyondDouble |= !exactDouble;
    if (!null) text.append(digits.begin(), digits.end());
    ends.push_back(text.size());
}

uint64_t TMatColumn::Append() {
    const TVariant value = field->Value();
    switch (kind) {
    case TMatColumnKind::Number:
        numbers.push_back(NumberOf(value));
        return 8;
    case TMatColumnKind::Exact:
        if (const auto* d = std::get_if<TDecimal>(&value); d || wide) {
            if (!wide) BeginWide();
            return AppendWideValue(value);
        }
        [[fallthrough]];
    case TMatColumnKind::Text:
        break;
    }
    return AppendValue(value);
}

uint64_t TMatColumn::AppendWideValue(const TVariant& value) {
    const uint64_t before = text.size();
    if (const auto* d = std::get_if<TDecimal>(&value)) {
        double number = 0;
        const bool exactDouble = DecimalToDouble(*d, number);
        AppendWide(false, number, exactDouble, WideText(*d));
    } else {
        int64_t unscaled = 0;
        if (const auto* i = std::get_if<int64_t>(&value)) unscaled = *i;
        if (const auto* bcd = std::get_if<TBcd>(&value)) unscaled = bcd->unscaled;
        const int places = std::holds_alternative<TBcd>(value) ? std::get<TBcd>(value).scale : 0;
        AppendWide(VarIsNull(value), static_cast<double>(unscaled) / std::pow(10.0, places),
                   unscaled <= kMaxExactDouble && unscaled >= -kMaxExactDouble, ExactText(unscaled, places));
    }
    return 8 + kElementBytes + Padded((text.size() - before) * 2);
}

uint64_t TMatColumn::AppendValue(const TVariant& value) {
    switch (kind) {
    case TMatColumnKind::Number:
        return 0;
    case TMatColumnKind::Exact: {
        int64_t unscaled = 0;
        if (const auto* i = std::get_if<int64_t>(&value)) {
            unscaled = *i;
        } else if (const auto* bcd = std::get_if<TBcd>(&value)) {
            unscaled = bcd->unscaled;
            scale = bcd->scale; // one scale per column: the field's
        }
        exact.push_back(unscaled);
        nulls.push_back(VarIsNull(value));
        beyondDouble |= unscaled > kMaxExactDouble || unscaled < -kMaxExactDouble;
        return 8;
    }
    case TMatColumnKind::Text: {
        const uint64_t begin = text.size();
        if (const auto* s = std::get_if<QString>(&value))
            text.append(reinterpret_cast<const char16_t*>(s->utf16()), size_t(s->size()));
        else if (!VarIsNull(value))
            text.append(reinterpret_cast<const char16_t*>(VarToStr(value).utf16()));
        ends.push_back(text.size());
        return kElementBytes + Padded((text.size() - begin) * 2);
    }
    }
    return 0;
}

std::vector<TMatColumn> MatColumns(const std::vector<TTypedColumn>& typed) {
    std::vector<TMatColumn> columns;
    TMatNames names;
    for (const TTypedColumn& t : typed) {
        if (!t.Field || t.Kind == TCellKind::Empty) continue;
        TMatColumn column;
        column.field = t.Field;
        column.fieldName = t.Field->FieldName();
        column.name = names.Unique(column.fieldName);
        column.caption = t.Title;
        column.unit = t.Unit;
        column.decimalPlaces = t.DecimalPlaces;
        column.cell = t.Kind;
        column.kind = KindOf(t.Kind);
        columns.push_back(std::move(column));
    }
    return columns;
}

uint64_t StructBytes(const std::vector<TMatColumn>& columns) {
    return kElementBytes + 16 + columns.size() * (kElementBytes + kMaxMatName + 1);
}

TPartVariable::TPartVariable(TMatPart& part) {
    for (TMatColumn& column : part.columns)
        if (column.kind == TMatColumnKind::Exact) ResolveExact(column);
    std::vector<TLent> lent;
    variable_ = StructOf(part.name.constData(), NamesOf(part.columns), [&](size_t i) {
        TMatColumn& column = part.columns[i];
        if (column.kind != TMatColumnKind::Text) return NumbersVariable(column.numbers);
        column.text.shrink_to_fit(); // what the growth left spare, before the cells join it
        auto cells = std::make_unique<TMatCells>(column.text, column.ends);
        std::vector<uint64_t>().swap(column.ends); // the cells know the lengths
        lent.push_back({UnfilledCells(), std::move(cells)});
        return lent.back().cellArray;
    });
    // Lent only now: until here a failure frees the struct by libmatio, which must not meet the block.
    for (TLent& l : lent) {
        l.cellArray->dims[0] = l.cells->pointers.size();
        l.cellArray->data = l.cells->pointers.empty() ? nullptr : l.cells->pointers.data();
        l.cellArray->nbytes = l.cells->pointers.size() * sizeof(matvar_t*);
    }
    lent_ = std::move(lent);
}

TPartVariable::~TPartVariable() {
    for (TLent& l : lent_) {
        l.cellArray->dims[0] = 0;
        l.cellArray->data = nullptr;
        l.cellArray->nbytes = 0;
    }
    Mat_VarFree(variable_);
}

matvar_t* InfoVariable(const TMatInfo& info, const std::vector<TMatColumn>& columns) {
    // A struct with a field per column.
    const auto perColumn = [&](matvar_t* (*make)(const TMatColumn&)) {
        return StructOf(nullptr, NamesOf(columns), [&](size_t i) { return make(columns[i]); });
    };
    const std::vector<std::pair<const char*, std::function<matvar_t*()>>> fields{
        {"Pruefnummer", [&] { return CharVariable(info.testNumber); }},
        {"Auftragskey", [&] { return NumberVariable(static_cast<double>(info.orderKey)); }},
        {"Version", [&] { return CharVariable(info.version); }},
        {"Feldname",
         [&] { return perColumn([](const TMatColumn& c) { return CharVariable(c.fieldName); }); }},
        {"Beschriftung",
         [&] { return perColumn([](const TMatColumn& c) { return CharVariable(c.caption); }); }},
        {"Einheit", [&] { return perColumn([](const TMatColumn& c) { return CharVariable(c.unit); }); }},
        {"Nachkommastellen",
         [&] {
             return perColumn([](const TMatColumn& c) {
                 return c.decimalPlaces >= 0 ? NumberVariable(c.decimalPlaces) : EmptyVariable();
             });
         }},
        {"Zeit", [&] { return CharVariable(TimeHint(columns)); }},
    };
    std::vector<const char*> names;
    for (const auto& field : fields)
        names.push_back(field.first);
    return StructOf("Info", names, [&](size_t i) { return fields[i].second(); });
}

} // namespace qrt
