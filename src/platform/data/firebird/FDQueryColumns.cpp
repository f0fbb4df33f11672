// The columns of a query's result: names, the table they come from, and how Firebird's types map to the
// dataset's field types and to the way a stored value is read.
#include "FDQueryImpl.h"

#include "platform/rtl/Decimal.h"

#include <QCoreApplication>

namespace qrt::fb {

using namespace Firebird;

namespace {

// The columns' texts: written in German, given in the chosen language by the translation catalogue.
struct TTexts {
    Q_DECLARE_TR_FUNCTIONS(FDQueryColumns)
};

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

// A row without a second mapping leaves variant at None, and TypeOf then never looks at other.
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

// Finds the first row for the type and lets its variant choose between the two mappings. A
// SQL_LONG with scale -2 gives ftBCD and Kind::Bcd32, so a stored 12345 is read as TBcd{12345, 2},
// that is 123.45. With scale 0 and sub-type 0 the same type stays ftInteger and Kind::Int32.
ColumnType TypeOf(unsigned type, unsigned subType, int scale) {
    for (const TypeRow& row : kTypes) {
        if (row.sqlType != type) continue;
        switch (row.variant) {
        case Variant::Exact:
            // The sub-type is asked as well as the scale, because a NUMERIC(9,0) has scale 0 and
            // would otherwise pass for a plain integer.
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

// Describes the fetched message: offset and nullOffset count from the start of that message, not
// of a packed row. The packed positions keep their defaults here and are filled in by PackLayout.
std::vector<Column> ColumnsOf(Client& client, IMessageMetadata* meta) {
    Status st(client);
    std::vector<Column> cols(meta->getCount(&st));
    for (unsigned i = 0; i < cols.size(); ++i) {
        Column& c = cols[i];
        c.name = QString::fromUtf8(meta->getAlias(&st, i)).trimmed();
        // A column without an alias goes by its field name. If that is empty too, the name stays
        // empty.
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
        // The message length counts bytes while size counts characters: 80 bytes in a character
        // set of 4 bytes per character give size 20. Other types keep size 0.
        if (c.type == SQL_TEXT || c.type == SQL_VARYING) c.size = int(c.length) / BytesPerChar(c.charSet);
    }
    return cols;
}

// ---------------------------------------------------------------- Firebird 4's wide numbers

namespace {

// RDB$FIELDS.RDB$FIELD_TYPE of DECFLOAT(16), DECFLOAT(34) and INT128 (NUMERIC/DECIMAL(19..38) too).
const char* const kWideFieldsSql = "select rf.rdb$field_name from rdb$relation_fields rf "
                                   "join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
                                   "where rf.rdb$relation_name = ? and f.rdb$field_type in (24, 25, 26)";
// Room for a name of Firebird 4 (63 characters of up to 4 bytes).
constexpr unsigned kNameBytes = 252;

// A message of one VARCHAR name in UTF-8, for the statement's parameter and for its column.
struct NameMessage {
    Ref<IMessageMetadata> meta;
    std::vector<unsigned char> buffer;
    NameMessage(Client& client, Status& st) {
        Ref<IMetadataBuilder> builder(client.master->getMetadataBuilder(&st, 1));
        builder->setType(&st, 0, SQL_VARYING);
        builder->setLength(&st, 0, kNameBytes);
        builder->setCharSet(&st, 0, 4);
        meta.reset(builder->getMetadata(&st));
        // The length is known only once the metadata is built. The zero fill also leaves the NULL
        // indicator at 0, so a parameter written by Set counts as not NULL without Set touching
        // the indicator.
        buffer.assign(meta->getMessageLength(&st), 0);
    }
    void Set(Status& st, const QByteArray& name) {
        // Cutting at kNameBytes keeps the copy inside the room declared for the VARCHAR, whose
        // layout is a two-byte length and then the bytes: ORDERS is stored as 6 and six bytes.
        const uint16_t n = uint16_t(std::min<qsizetype>(name.size(), kNameBytes));
        unsigned char* p = &buffer[meta->getOffset(&st, 0)];
        std::memcpy(p, &n, 2);
        std::memcpy(p + 2, name.constData(), n);
    }
    QString Get(Status& st) {
        const unsigned char* p = &buffer[meta->getOffset(&st, 0)];
        // Only the bytes counted by the length are decoded, so the rest of a longer name from an
        // earlier fetch does not show. Trimming matches ColumnsOf, whose field names are compared
        // with these.
        return QString::fromUtf8(reinterpret_cast<const char*>(p + 2), LoadPacked<uint16_t>(p)).trimmed();
    }
};

QSet<QString> WideFieldsOf(Client& client, IAttachment* att, ITransaction* tra, const QString& relation) {
    Status st(client);
    NameMessage in(client, st);
    NameMessage out(client, st);
    in.Set(st, relation.toUtf8());
    // Handing over out.meta has the engine deliver each name in the VARCHAR form that Get reads.
    Ref<IResultSet> cursor(att->openCursor(&st, tra, 0, kWideFieldsSql, 3, in.meta.get(), in.buffer.data(),
                                           out.meta.get(), nullptr, 0));
    QSet<QString> fields;
    while (cursor->fetchNext(&st, out.buffer.data()) == IStatus::RESULT_OK)
        fields.insert(out.Get(st));
    cursor->close(&st);
    // A successful close has already freed the result set, so the holder gives up its pointer here
    // instead of freeing it a second time.
    cursor.release();
    return fields;
}

} // namespace

// Changes only kind, fieldType and size. The type stays SQL_VARYING, which PackLayout and
// TextBytes rely on to store and find the text.
void MarkWideDecimals(TFDConnection::Impl& conn, ITransaction* tra, std::vector<Column>& cols) {
    const auto fromTable = [](const Column& c) {
        return c.type == SQL_VARYING && !c.relation.isEmpty() && !c.field.isEmpty();
    };
    if (std::none_of(cols.begin(), cols.end(), fromTable) || conn.ServerMajorVersion() < 4) return;
    for (Column& c : cols) {
        if (!fromTable(c)) continue;
        auto known = conn.wideFields.find(c.relation);
        // A table without wide numbers is cached as an empty set, so it is not queried again. If
        // the lookup throws, nothing is inserted and a later call asks anew.
        if (known == conn.wideFields.end())
            known = conn.wideFields.insert(c.relation, conn.Guard([&] {
                return WideFieldsOf(conn.Client(), conn.att, tra, c.relation);
            }));
        // Compared by the table's own field name, as the output name may be an alias.
        if (!known->contains(c.field)) continue;
        c.kind = Kind::Decimal;
        c.fieldType = TFieldType::ftFMTBcd;
        c.size = 0;
    }
}

// The caller must have ruled out NULL, as Value does: Pack writes no text for a NULL VARCHAR, and
// its stored offset means nothing.
TDecimal DecimalValue(const Column& c, const unsigned char* row) {
    const auto [text, size] = TextBytes(c, row);
    TDecimal value;
    if (!ParseDecimal(std::string_view(text, size), value))
        throw EDatabaseError(TTexts::tr("Der Wert \"%1\" der Spalte %2 ist keine Zahl.")
                                 .arg(QString::fromLatin1(text, qsizetype(size)), c.name));
    return value;
}

} // namespace qrt::fb
