// The values of a query's packed rows: NULL, the value, and its text straight from the row.
#include "FDQueryImpl.h"

#include "platform/rtl/ValueText.h"

namespace qrt {

using fb::Column;
using fb::Kind;
using fb::TextBytes;

// Turns one field of a packed row into a NULL test, a variant or text appended to a string. The
// row holds fixed-size values in place, while a blob's slot holds only an index into the blobs
// container. Emptiness counts as NULL only under StrsEmpty2Null, and the NULL test and the value
// decoding here must apply the same rule. The text path skips the variant where it can and leaves
// the rest to TDataSet.
TVariant TFDQuery::Impl::HeapValue(const Column& c, const unsigned char* base, bool empty2Null) const {
    const unsigned char* p = base + c.packedValue;
    if (c.kind == Kind::Char || c.kind == Kind::VarChar) {
        const auto [text, size] = TextBytes(c, base);
        if (size == 0 && empty2Null) return {};
        return fb::DecodeText(text, size, c.charSet);
    }
    if (c.kind == Kind::Blob) {
        const QByteArray& data = blobs[size_t(LoadPacked<uint64_t>(p))];
        // Only subtype 1 is text; other blobs keep their bytes, and an empty one stays a value
        // even with empty2Null, as in IsNull.
        if (c.subType != 1) return data;
        if (data.isEmpty() && empty2Null) return {};
        return fb::DecodeText(data.constData(), size_t(data.size()), c.charSet);
    }
    // QByteArray copies the bytes, so the value does not depend on the row's memory.
    return QByteArray(reinterpret_cast<const char*>(p), int(c.length));
}

inline bool TFDQuery::Impl::IsNull(int64_t row, int field) const {
    if (RawNull(row, field)) return true;
    if (!q.StrsEmpty2Null) return false;
    const Column& c = cols[field];
    if (c.type == SQL_TEXT || c.type == SQL_VARYING) return TextBytes(c, rows.Row(row)).second == 0;
    if (c.type == SQL_BLOB && c.subType == 1)
        return blobs[size_t(LoadPacked<uint64_t>(rows.Row(row) + c.packedValue))].isEmpty();
    return false;
}

bool TFDQuery::RowFieldIsNull(int64_t row, int field) const {
    return impl_->IsNull(row, field);
}

TVariant TFDQuery::RowFieldValue(int64_t row, int field) const {
    return impl_->Value(row, field, StrsEmpty2Null);
}

bool TFDQuery::RowAppendAsciiText(int64_t row, int field, std::string& out, const TFormatSettings& fs) const {
    const Impl& d = *impl_;
    const Column& c = d.cols[size_t(field)];
    const unsigned char* base = d.rows.Row(row);
    if (base[c.nullByte] & c.nullMask) return true; // NULL has no text
    const unsigned char* p = base + c.packedValue;
    if (c.number != TPackedKind::None) return AppendPackedNumberText(c.number, p, out, fs);
    switch (c.kind) {
    case Kind::Bcd16:
        // The sign flips because Firebird's scale is a power of ten: 12345 with scale -2 goes on
        // as 12345 and 2, for 123.45.
        return AppendBcdText(TBcd{LoadPacked<int16_t>(p), -c.scale}, out, fs);
    case Kind::Bcd32:
        return AppendBcdText(TBcd{LoadPacked<int32_t>(p), -c.scale}, out, fs);
    case Kind::Bcd64:
        return AppendBcdText(TBcd{LoadPacked<int64_t>(p), -c.scale}, out, fs);
    case Kind::Date:
        return AppendDateText(d.Date(LoadPacked<int32_t>(p)), out, fs);
    case Kind::Time:
        return AppendTimeText(fb::DecodeTime(LoadPacked<uint32_t>(p)), out, fs);
    case Kind::TimeStamp:
        return AppendTimeStampText(
            {d.Date(LoadPacked<int32_t>(p)), fb::DecodeTime(LoadPacked<uint32_t>(p + 4))}, out, fs);
    case Kind::Decimal:
        return AppendDecimalText(fb::DecimalValue(c, base), out, fs);
    case Kind::Char:
    case Kind::VarChar: {
        // In SJIS_0208 the byte 0x5C is the yen sign, so copying it would write a backslash; such
        // sets take the fallback below.
        if (!fb::IsAsciiCompatible(c.charSet)) break;
        const auto [text, size] = TextBytes(c, base);
        // One byte from 0x80 up refuses the whole text, before anything has been appended to out.
        if (!fb::IsAscii(text, size)) return false;
        out.append(text, size); // an empty text is NULL or empty: no text either way
        return true;
    }
    case Kind::Int16: // numbers: written above
    case Kind::Int32:
    case Kind::Int64:
    case Kind::Single:
    case Kind::Double:
    case Kind::Boolean:
    case Kind::Blob:
    case Kind::Other:
        break;
    }
    return TDataSet::RowAppendAsciiText(row, field, out, fs);
}

} // namespace qrt
