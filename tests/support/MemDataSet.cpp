/*
 * Keeps the records of a dataset in memory by column: a field definition gets a column whose
 * storage type follows the field's type, and a record is the set of values at one row index across
 * the columns. Values arrive as TVariant, are converted by the column's traits into compact native
 * form and converted back when read; whether a value is null is held beside it, in nulls_. The
 * dataset methods must keep the columns equally long, since the row index is all that ties a
 * record together. Changes made while the dataset is open are announced through RowsReplaced.
 * Definitions can change only while it is closed and empty.
 */
#include "MemDataSet.h"

#include "platform/rtl/Decimal.h"
#include "platform/rtl/ValueText.h"

#include <cmath>

namespace qrt {

// ---------------------------------------------------------------- TMemColumn

void TMemColumn::Append(const TVariant& value) {
    // The native value goes first because its conversion can throw: the null flag is then not
    // added, and the column keeps its old length.
    AppendNative(value);
    nulls_.push_back(VarIsNull(value));
}

void TMemColumn::Set(size_t row, const TVariant& value) {
    // SetNative checks the row with at() and throws on a value of the wrong type, so the unchecked
    // nulls_[row] after it is reached only for a row that exists and a value that was stored.
    SetNative(row, value);
    nulls_[row] = VarIsNull(value);
}

// Rows after this one move down by one, so a caller removing a record must erase the same row in
// all columns.
void TMemColumn::Erase(size_t row) {
    EraseNative(row);
    nulls_.erase(nulls_.begin() + static_cast<std::ptrdiff_t>(row));
}

void TMemColumn::Clear() {
    ClearNative();
    nulls_.clear();
}

namespace {

// Being [[noreturn]], it can end the conversion functions below without a return value after it.
[[noreturn]] void TypeMismatch() {
    throw EDatabaseError(QStringLiteral("Value does not match the field's type"));
}

// Any numeric variant as a double, for the floating-point columns. Texts, booleans and dates are
// not converted but rejected with the type error.
double NumberOf(const TVariant& v) {
    if (auto d = std::get_if<double>(&v)) return *d;
    if (auto f = std::get_if<float>(&v)) return *f;
    if (auto i = std::get_if<int64_t>(&v)) return static_cast<double>(*i);
    // A TBcd is a whole number with a decimal scale: unscaled 12345 with scale 2 gives 12345 / 100
    // = 123.45.
    if (auto b = std::get_if<TBcd>(&v)) return static_cast<double>(b->unscaled) / std::pow(10.0, b->scale);
    if (auto d = std::get_if<TDecimal>(&v)) {
        double x = 0;
        DecimalToDouble(*d, x);
        return x;
    }
    TypeMismatch();
}

// Native storage of a column type: how a variant becomes the native value and back, and its text.
template <class T> struct IntegerTraits {
    static T From(const TVariant& v) {
        if (auto i = std::get_if<int64_t>(&v)) return static_cast<T>(*i);
        // A boolean is stored as 1 or 0.
        if (auto b = std::get_if<bool>(&v)) return *b;
        TypeMismatch();
    }
    static TVariant To(T v) { return int64_t{v}; }
    static bool Text(T v, std::string& out, const TFormatSettings&) {
        AppendIntegerText(v, out);
        return true;
    }
};

struct DoubleTraits {
    static double From(const TVariant& v) { return NumberOf(v); }
    static TVariant To(double v) { return v; }
    static bool Text(double v, std::string& out, const TFormatSettings& fs) {
        return AppendFloatText(v, out, fs);
    }
};

struct SingleTraits {
    static float From(const TVariant& v) { return static_cast<float>(NumberOf(v)); }
    static TVariant To(float v) { return v; }
    static bool Text(float v, std::string& out, const TFormatSettings& fs) {
        return AppendSingleText(v, out, fs);
    }
};

struct BoolTraits {
    // Stored as a byte because std::vector<bool> would pack its values into bits instead of
    // holding ordinary elements. Any nonzero integer counts as true and is read back as true, not
    // as the original number.
    static uint8_t From(const TVariant& v) {
        if (auto b = std::get_if<bool>(&v)) return *b;
        if (auto i = std::get_if<int64_t>(&v)) return *i != 0;
        TypeMismatch();
    }
    static TVariant To(uint8_t v) { return v != 0; }
    static bool Text(uint8_t v, std::string& out, const TFormatSettings&) {
        out.append(v ? "True" : "False");
        return true;
    }
};

struct BcdTraits {
    static TBcd From(const TVariant& v) {
        if (auto b = std::get_if<TBcd>(&v)) return *b;
        // An integer becomes a TBcd without decimals: 42 is unscaled 42, scale 0. Floating-point
        // values are rejected, so no rounding happens here.
        if (auto i = std::get_if<int64_t>(&v)) return TBcd{*i, 0};
        TypeMismatch();
    }
    static TVariant To(const TBcd& v) { return v; }
    static bool Text(const TBcd& v, std::string& out, const TFormatSettings& fs) {
        return AppendBcdText(v, out, fs);
    }
};

struct DecimalTraits {
    // TBcd and integer values reach TDecimal through their decimal text, not through a double,
    // which could not hold all digits of a 64-bit number.
    static TDecimal From(const TVariant& v) {
        if (auto d = std::get_if<TDecimal>(&v)) return *d;
        TDecimal d;
        if (auto b = std::get_if<TBcd>(&v)) {
            ParseDecimal(VarToStr(*b, TFormatSettings{}).toStdString(), d); // "." before the fraction
            return d;
        }
        if (auto i = std::get_if<int64_t>(&v)) {
            ParseDecimal(std::to_string(*i), d);
            return d;
        }
        TypeMismatch();
    }
    static TVariant To(const TDecimal& v) { return v; }
    static bool Text(const TDecimal& v, std::string& out, const TFormatSettings& fs) {
        return AppendDecimalText(v, out, fs);
    }
};

// Dates in 4 bytes, times of day in 4 (units of 1/10000 s), time stamps in 8.
struct PackedDate {
    int16_t year = 0;
    uint8_t month = 0, day = 0;
};
struct PackedStamp {
    PackedDate date;
    uint32_t time = 0;
};
PackedDate Pack(const TSqlDate& d) {
    return {static_cast<int16_t>(d.year), uint8_t(d.month), uint8_t(d.day)};
}
TSqlDate Unpack(PackedDate d) {
    return {d.year, d.month, d.day};
}
// Counts units of 1/10000 s since midnight: 08:30:15.2500 is 30615 s, giving 30615 * 10000 + 2500
// = 306152500. A whole day is 864000000 units, which fits 32 bits.
uint32_t Pack(const TSqlTime& t) {
    return ((uint32_t(t.hour) * 60 + uint32_t(t.minute)) * 60 + uint32_t(t.second)) * 10000 +
           uint32_t(t.fraction);
}
// Reverses the packing: 306152500 gives 30615 s and fraction 2500; 30615 / 3600 = 8 hours, 30615 /
// 60 % 60 = 30 minutes, 30615 % 60 = 15 seconds.
TSqlTime Unpack(uint32_t t) {
    const uint32_t seconds = t / 10000;
    return {int(seconds / 3600), int(seconds / 60 % 60), int(seconds % 60), int(t % 10000)};
}

struct DateTraits {
    static PackedDate From(const TVariant& v) {
        if (auto d = std::get_if<TSqlDate>(&v)) return Pack(*d);
        // A time stamp is accepted for a date column, and its time of day is dropped.
        if (auto ts = std::get_if<TSqlTimeStamp>(&v)) return Pack(ts->date);
        TypeMismatch();
    }
    static TVariant To(PackedDate v) { return Unpack(v); }
    static bool Text(PackedDate v, std::string& out, const TFormatSettings& fs) {
        return AppendDateText(Unpack(v), out, fs);
    }
};

struct TimeTraits {
    static uint32_t From(const TVariant& v) {
        if (auto t = std::get_if<TSqlTime>(&v)) return Pack(*t);
        // Only the time of day of a time stamp is kept; its date is lost.
        if (auto ts = std::get_if<TSqlTimeStamp>(&v)) return Pack(ts->time);
        TypeMismatch();
    }
    static TVariant To(uint32_t v) { return Unpack(v); }
    static bool Text(uint32_t v, std::string& out, const TFormatSettings& fs) {
        return AppendTimeText(Unpack(v), out, fs);
    }
};

struct StampTraits {
    static PackedStamp From(const TVariant& v) {
        if (auto ts = std::get_if<TSqlTimeStamp>(&v)) return {Pack(ts->date), Pack(ts->time)};
        // A date alone becomes a time stamp at midnight.
        if (auto d = std::get_if<TSqlDate>(&v)) return {Pack(*d), 0};
        TypeMismatch();
    }
    static TSqlTimeStamp Stamp(PackedStamp v) { return {Unpack(v.date), Unpack(v.time)}; }
    static TVariant To(PackedStamp v) { return Stamp(v); }
    static bool Text(PackedStamp v, std::string& out, const TFormatSettings& fs) {
        return AppendTimeStampText(Stamp(v), out, fs);
    }
};

// For field types without a native form: the variant is stored as it comes, with no type check.
struct VariantTraits {
    static TVariant From(const TVariant& v) { return v; }
    static TVariant To(const TVariant& v) { return v; }
    static bool Text(const TVariant& v, std::string& out, const TFormatSettings& fs) {
        return AppendAsciiVarText(v, out, fs);
    }
};

// One element per row, with the type's rules supplied by Traits: From converts a variant or
// throws, To converts back, Text appends the value's text. Nulls are handled here, so From never
// sees one.
template <class T, class Traits> class TNativeColumn final : public TMemColumn {
public:
    TVariant Value(size_t row) const override { return IsNull(row) ? TVariant{} : Traits::To(values_[row]); }
    // Does not look at the null flag: a null row would give the text of its placeholder, such as 0
    // for an integer. RowAppendAsciiText tests for null before calling.
    bool AppendAsciiText(size_t row, std::string& out, const TFormatSettings& fs) const override {
        return Traits::Text(values_[row], out, fs);
    }
    void Reserve(size_t rows) override {
        TMemColumn::Reserve(rows);
        values_.reserve(rows);
    }

protected:
    // A null still takes an element, the default T{}, so that values_ and nulls_ share the same
    // row index.
    void AppendNative(const TVariant& v) override { values_.push_back(VarIsNull(v) ? T{} : Traits::From(v)); }
    void SetNative(size_t row, const TVariant& v) override {
        values_.at(row) = VarIsNull(v) ? T{} : Traits::From(v);
    }
    void EraseNative(size_t row) override {
        values_.erase(values_.begin() + static_cast<std::ptrdiff_t>(row));
    }
    void ClearNative() override { values_.clear(); }

private:
    std::vector<T> values_;
};

// Texts and byte strings: every value's characters in one pool, addressed by offset and length. A value
// that is replaced leaves its old characters in the pool.
template <class Char> class TPoolColumn final : public TMemColumn {
public:
    // The result is a copy of the characters, so it stays valid when the pool later grows and
    // moves.
    TVariant Value(size_t row) const override {
        if (IsNull(row)) return {};
        const Char* p = pool_.data() + slots_[row].offset;
        if constexpr (std::is_same_v<Char, char16_t>)
            return QString(reinterpret_cast<const QChar*>(p), slots_[row].length);
        else
            return QByteArray(p, slots_[row].length);
    }
    bool AppendAsciiText(size_t row, std::string& out, const TFormatSettings& fs) const override {
        if constexpr (std::is_same_v<Char, char16_t>) {
            const Char* p = pool_.data() + slots_[row].offset;
            const qsizetype n = slots_[row].length;
            // All characters are checked before anything is written: on the first one outside
            // ASCII the answer is false and out is unchanged.
            for (qsizetype i = 0; i < n; ++i)
                if (p[i] >= 0x80) return false;
            // The text is added after what out already holds. Each UTF-16 unit is below 0x80 here,
            // so narrowing it to one char loses nothing.
            const size_t start = out.size();
            out.resize(start + static_cast<size_t>(n));
            for (qsizetype i = 0; i < n; ++i)
                out[start + static_cast<size_t>(i)] = static_cast<char>(p[i]);
            return true;
        } else {
            return AppendAsciiVarText(Value(row), out, fs);
        }
    }
    void Reserve(size_t rows) override {
        TMemColumn::Reserve(rows);
        // Reserves the slots only; the space for the characters depends on text lengths not known
        // yet.
        slots_.reserve(rows);
    }

protected:
    void AppendNative(const TVariant& v) override { slots_.push_back(Store(v)); }
    void SetNative(size_t row, const TVariant& v) override { slots_.at(row) = Store(v); }
    // Removes only the slot. The characters stay in the pool, and the offsets of the other rows
    // remain right because nothing in the pool moves.
    void EraseNative(size_t row) override { slots_.erase(slots_.begin() + static_cast<std::ptrdiff_t>(row)); }
    void ClearNative() override {
        slots_.clear();
        pool_.clear();
    }

private:
    struct Slot {
        size_t offset = 0;
        qsizetype length = 0;
    };
    // Appends the characters at the end of the pool and returns where they lie. A null adds
    // nothing and gets an empty slot. Text columns take other types as their VarToStr text, while
    // byte columns accept only a QByteArray.
    Slot Store(const TVariant& v) {
        if (VarIsNull(v)) return {};
        if constexpr (std::is_same_v<Char, char16_t>) {
            const QString* s = std::get_if<QString>(&v);
            const QString text = s ? *s : VarToStr(v);
            // The offset is the pool's size before the insert, so the slot must be made first.
            const Slot slot{pool_.size(), text.size()};
            const auto* p = reinterpret_cast<const char16_t*>(text.utf16());
            pool_.insert(pool_.end(), p, p + text.size());
            return slot;
        } else {
            const QByteArray* b = std::get_if<QByteArray>(&v);
            if (!b) TypeMismatch();
            const Slot slot{pool_.size(), b->size()};
            pool_.insert(pool_.end(), b->constData(), b->constData() + b->size());
            return slot;
        }
    }
    std::vector<Slot> slots_;
    std::vector<Char> pool_;
};

// Chooses a storage wide enough for the field's range, with unsigned types going into a larger
// signed one: ftByte (up to 255) fits int16_t, ftWord (up to 65535) needs int32_t, and ftLongWord
// (up to 4294967295) needs int64_t.
std::unique_ptr<TMemColumn> MakeColumn(TFieldType type) {
    using F = TFieldType;
    switch (type) {
    case F::ftSmallint:
    case F::ftShortint:
    case F::ftByte:
        return std::make_unique<TNativeColumn<int16_t, IntegerTraits<int16_t>>>();
    case F::ftInteger:
    case F::ftWord:
    case F::ftAutoInc:
        return std::make_unique<TNativeColumn<int32_t, IntegerTraits<int32_t>>>();
    case F::ftLargeint:
    case F::ftLongWord:
        return std::make_unique<TNativeColumn<int64_t, IntegerTraits<int64_t>>>();
    case F::ftFloat:
    case F::ftCurrency:
    case F::ftExtended:
        return std::make_unique<TNativeColumn<double, DoubleTraits>>();
    case F::ftSingle:
        return std::make_unique<TNativeColumn<float, SingleTraits>>();
    case F::ftBoolean:
        return std::make_unique<TNativeColumn<uint8_t, BoolTraits>>();
    case F::ftBCD:
        return std::make_unique<TNativeColumn<TBcd, BcdTraits>>();
    case F::ftFMTBcd:
        return std::make_unique<TNativeColumn<TDecimal, DecimalTraits>>();
    case F::ftDate:
        return std::make_unique<TNativeColumn<PackedDate, DateTraits>>();
    case F::ftTime:
        return std::make_unique<TNativeColumn<uint32_t, TimeTraits>>();
    case F::ftDateTime:
    case F::ftTimeStamp:
    case F::ftOraTimeStamp:
        return std::make_unique<TNativeColumn<PackedStamp, StampTraits>>();
    case F::ftString:
    case F::ftMemo:
    case F::ftFmtMemo:
    case F::ftFixedChar:
    case F::ftWideString:
    case F::ftFixedWideChar:
    case F::ftWideMemo:
        return std::make_unique<TPoolColumn<char16_t>>();
    case F::ftBytes:
    case F::ftVarBytes:
    case F::ftBlob:
    case F::ftGraphic:
    case F::ftTypedBinary:
        return std::make_unique<TPoolColumn<char>>();
    default:
        return std::make_unique<TNativeColumn<TVariant, VariantTraits>>();
    }
}

} // namespace

// ---------------------------------------------------------------- TMemDataSet

TMemDataSet::TMemDataSet() = default;
TMemDataSet::~TMemDataSet() = default;

void TMemDataSet::AddFieldDef(const QString& name, TFieldType type, int size) {
    if (Active()) throw EDatabaseError(QStringLiteral("Cannot change the fields of an open dataset"));
    // A column added now would start empty beside columns that already have rows, and the row
    // indexes would no longer match.
    if (Rows() > 0)
        throw EDatabaseError(QStringLiteral("Cannot add a field to a dataset that holds records"));
    // defs_ and columns_ grow together, so a definition and its column have the same index; the
    // row methods below use the field number as that index.
    defs_.push_back({name, type, size});
    columns_.push_back(MakeColumn(type));
}

void TMemDataSet::Reserve(size_t records) {
    for (auto& c : columns_)
        c->Reserve(records);
}

// Adds one record at the end. Missing trailing values become null: two values for three fields
// leave the third null. More values than fields are refused before anything is stored.
void TMemDataSet::AppendValues(const std::vector<TVariant>& values) {
    if (values.size() > columns_.size()) throw EDatabaseError(QStringLiteral("More values than fields"));
    if (columns_.empty()) {
        // Without columns there is nothing to hold a length, so such records are only counted.
        ++rowCountNoColumns_;
        return;
    }
    size_t done = 0;
    try {
        for (; done < columns_.size(); ++done)
            columns_[done]->Append(done < values.size() ? values[done] : TVariant{});
    } catch (...) {
        // Keep the columns the same length: take back the values of this record.
        const size_t row = columns_.back()->Size();
        // The last column has not received its value when an append fails, so its size is the
        // index of the new row. With 5 records and a failure in the second of three columns, done
        // is 1 and row is 5: only the first column has an element 5 to take back.
        for (size_t i = 0; i < done; ++i)
            columns_[i]->Erase(row);
        throw;
    }
}

void TMemDataSet::AppendRecord(std::vector<TVariant> values) {
    AppendValues(values);
    // Records can also be loaded while the dataset is closed; there is then nothing to announce.
    // In an open dataset the current row is passed on, not the new one.
    if (Active()) RowsReplaced(CurrentRow());
}

void TMemDataSet::ClearRecords() {
    // The columns themselves stay, so the field definitions remain and new records can be added at
    // once.
    for (auto& c : columns_)
        c->Clear();
    rowCountNoColumns_ = 0;
    if (Active()) RowsReplaced();
}

int TMemDataSet::RecordCount() {
    // Reports 0 while closed even if records are held; Rows() still counts them.
    return Active() ? static_cast<int>(Rows()) : 0;
}

void TMemDataSet::InternalOpen() {
    for (const auto& d : defs_)
        AddField(d.name, d.type, d.size);
}

// The records are kept on closing, so opening again shows the same data.
void TMemDataSet::InternalClose() {}

bool TMemDataSet::RowExists(int64_t row) {
    return row >= 0 && static_cast<size_t>(row) < Rows();
}

int64_t TMemDataSet::FetchAllRows() {
    // The records are all in memory, so nothing is fetched and the count is already final.
    return static_cast<int64_t>(Rows());
}

bool TMemDataSet::RowFieldIsNull(int64_t row, int field) const {
    // Row and field are not checked here, nor in the two methods below: the caller must pass an
    // existing row and field.
    return columns_[static_cast<size_t>(field)]->IsNull(static_cast<size_t>(row));
}

TVariant TMemDataSet::RowFieldValue(int64_t row, int field) const {
    return columns_[static_cast<size_t>(field)]->Value(static_cast<size_t>(row));
}

bool TMemDataSet::RowAppendAsciiText(int64_t row, int field, std::string& out,
                                     const TFormatSettings& fs) const {
    const TMemColumn& column = *columns_[static_cast<size_t>(field)];
    if (column.IsNull(static_cast<size_t>(row))) return true; // NULL has no text
    return column.AppendAsciiText(static_cast<size_t>(row), out, fs);
}

void TMemDataSet::InternalInsertRow(const std::vector<TVariant>& values) {
    AppendValues(values);
    // A new record goes to the end whatever the current row is, and its index, Rows() - 1, is
    // passed on.
    RowsReplaced(static_cast<int64_t>(Rows()) - 1);
}

void TMemDataSet::InternalUpdateRow(int64_t row, const std::vector<TVariant>& values) {
    // Replaces the whole record: a field without a value in the list becomes null instead of
    // keeping its old value, so callers must pass the unchanged values too.
    for (size_t i = 0; i < columns_.size(); ++i)
        columns_[i]->Set(static_cast<size_t>(row), i < values.size() ? values[i] : TVariant{});
    RowsReplaced(row);
}

void TMemDataSet::InternalDeleteRow(int64_t row) {
    // Without columns the loop below does nothing, and the count is the only trace of the record.
    if (columns_.empty()) --rowCountNoColumns_;
    for (auto& c : columns_)
        c->Erase(static_cast<size_t>(row));
    // After the erase this index belongs to the record that followed, or equals Rows() when the
    // last one was deleted.
    RowsReplaced(row);
}

void TMemDataSet::InternalRefresh() {
    // The columns are the data itself, so there is nothing to read again; the rows are only
    // announced anew at the current position.
    RowsReplaced(CurrentRow());
}

} // namespace qrt
