#pragma once
// Internal to the datasets: packed byte rows. A dataset whose records are packed rows (see
// TDataSet::PackedRow) describes where its number fields lie in them, and the fields read such values
// straight from the row. DataSet.h includes it for TField's inline reads; only datasets use it.
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Variant.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace qrt {

// Where a number field's value lies in a dataset's packed byte row (see TDataSet::PackedRow): fields read
// such values inline, without a call into the dataset per value; a whole-table walk reads millions of them.
enum class TPackedKind : unsigned char { None, Int16, Int32, Int64, Single, Double };
struct TPackedField {
    TPackedKind kind = TPackedKind::None; // None: the value is read through the dataset
    unsigned char nullMask = 0;           // the NULL bit in row[nullByte]
    uint16_t nullByte = 0;
    uint32_t offset = 0; // of the value, stored unaligned in native byte order
};

template <class T> T LoadPacked(const unsigned char* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// The value of a number of the given kind (not None) stored at p.
inline TVariant PackedNumberValue(TPackedKind kind, const unsigned char* p) {
    switch (kind) {
    case TPackedKind::Int16:
        return int64_t{LoadPacked<int16_t>(p)};
    case TPackedKind::Int32:
        return int64_t{LoadPacked<int32_t>(p)};
    case TPackedKind::Int64:
        return LoadPacked<int64_t>(p);
    case TPackedKind::Single:
        return LoadPacked<float>(p);
    case TPackedKind::Double:
        return LoadPacked<double>(p);
    case TPackedKind::None:
        break;
    }
    return {};
}
// Its value text, as TField::AppendAsciiText gives it.
bool AppendPackedNumberText(TPackedKind kind, const unsigned char* p, std::string& out,
                            const TFormatSettings& fs);

} // namespace qrt
