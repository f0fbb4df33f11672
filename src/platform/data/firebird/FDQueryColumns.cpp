// The columns of a query's result: names, the table they come from, and how Firebird's types map to the
// dataset's field types and to the way a stored value is read.
#include "FDQueryImpl.h"

namespace qrt::fb {

using namespace Firebird;

namespace {

struct ColumnType {
    TFieldType fieldType;
    Kind kind;
};

// Which columns take the row's second mapping.
enum class Variant : unsigned char {
    None,
    Exact,      // NUMERIC / DECIMAL: a negative scale or sub-type 1 or 2
    TextSubType // BLOB SUB_TYPE TEXT
};

struct TypeRow {
    unsigned sqlType;
    ColumnType plain;
    Variant variant = Variant::None;
    ColumnType other = {TFieldType::ftUnknown, Kind::Other};
};

// Firebird's types, as field types and read kinds. A type missing here is ftUnknown, read as raw bytes.
constexpr TypeRow kTypes[] = {
    {SQL_SHORT, {TFieldType::ftSmallint, Kind::Int16}, Variant::Exact, {TFieldType::ftBCD, Kind::Bcd16}},
    {SQL_LONG, {TFieldType::ftInteger, Kind::Int32}, Variant::Exact, {TFieldType::ftBCD, Kind::Bcd32}},
    {SQL_INT64, {TFieldType::ftLargeint, Kind::Int64}, Variant::Exact, {TFieldType::ftBCD, Kind::Bcd64}},
    {SQL_FLOAT, {TFieldType::ftSingle, Kind::Single}},
    {SQL_DOUBLE, {TFieldType::ftFloat, Kind::Double}},
    {SQL_D_FLOAT, {TFieldType::ftFloat, Kind::Double}},
    {SQL_TYPE_DATE, {TFieldType::ftDate, Kind::Date}},
    {SQL_TYPE_TIME, {TFieldType::ftTime, Kind::Time}},
    {SQL_TIMESTAMP, {TFieldType::ftTimeStamp, Kind::TimeStamp}},
    {SQL_TEXT, {TFieldType::ftFixedChar, Kind::Char}},
    {SQL_VARYING, {TFieldType::ftString, Kind::VarChar}},
    {SQL_BLOB, {TFieldType::ftBlob, Kind::Blob}, Variant::TextSubType, {TFieldType::ftMemo, Kind::Blob}},
    {SQL_BOOLEAN, {TFieldType::ftBoolean, Kind::Boolean}},
    {SQL_ARRAY, {TFieldType::ftArray, Kind::Other}},
};

ColumnType TypeOf(unsigned type, unsigned subType, int scale) {
    for (const TypeRow& row : kTypes) {
        if (row.sqlType != type) continue;
        switch (row.variant) {
        case Variant::Exact:
            return scale < 0 || subType == 1 || subType == 2 ? row.other : row.plain;
        case Variant::TextSubType:
            return subType == 1 ? row.other : row.plain;
        case Variant::None:
            break;
        }
        return row.plain;
    }
    return {TFieldType::ftUnknown, Kind::Other};
}

} // namespace

std::vector<Column> ColumnsOf(Client& client, IMessageMetadata* meta) {
    Status st(client);
    std::vector<Column> cols(meta->getCount(&st));
    for (unsigned i = 0; i < cols.size(); ++i) {
        Column& c = cols[i];
        c.name = QString::fromUtf8(meta->getAlias(&st, i)).trimmed();
        if (c.name.isEmpty()) c.name = QString::fromUtf8(meta->getField(&st, i)).trimmed();
        c.relation = QString::fromUtf8(meta->getRelation(&st, i)).trimmed();
        c.field = QString::fromUtf8(meta->getField(&st, i)).trimmed();
        c.type = meta->getType(&st, i);
        c.subType = unsigned(meta->getSubType(&st, i));
        c.scale = meta->getScale(&st, i);
        c.charSet = meta->getCharSet(&st, i);
        c.length = meta->getLength(&st, i);
        c.offset = meta->getOffset(&st, i);
        c.nullOffset = meta->getNullOffset(&st, i);
        const ColumnType type = TypeOf(c.type, c.subType, c.scale);
        c.fieldType = type.fieldType;
        c.kind = type.kind;
        if (c.type == SQL_TEXT || c.type == SQL_VARYING) c.size = int(c.length) / BytesPerChar(c.charSet);
    }
    return cols;
}

} // namespace qrt::fb
