#include "OrderSearch.h"

#include "Statements.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/StringHelpers.h"

#include <QCoreApplication>
#include <algorithm>

namespace qrt {

namespace {

// The messages: written in German, given in the chosen language by the translation catalogue.
struct TTexts {
    Q_DECLARE_TR_FUNCTIONS(OrderSearch)
};

// Field types of RDB$FIELDS.
constexpr int kCharType = 14;
constexpr int kVarcharType = 37;
constexpr int kCStringType = 40;
constexpr int kBlobType = 261;
constexpr int kTextSubType = 1;

// The longest VARCHAR the engine takes, in bytes; a UTF8 character takes up to four.
constexpr int kVarcharBytes = 32765;
constexpr int kUtf8BytesPerChar = 4;
// The characters of a test number of another type than text, as the comparison reads it.
constexpr int kOtherTypeCharacters = 64;

const QString kTestNumberField = QStringLiteral("VERSUCHSNR");

// The set a column is compared in: its own where that ignores case for every letter the column can hold;
// else WIN1252 (the bytes of NONE and OCTETS as the program reads them) or UTF8 (any other set holds
// nothing UTF8 lacks).
enum class TComparison { AsItIs, AsWin1252, AsUtf8 };

TComparison ComparisonOf(const TSearchColumn& column) {
    const QString& set = column.charSet;
    if (set == QStringLiteral("UTF8") || set == QStringLiteral("UNICODE_FSS") ||
        set == QStringLiteral("WIN1252"))
        return TComparison::AsItIs;
    if (set == QStringLiteral("NONE") || set == QStringLiteral("OCTETS")) return TComparison::AsWin1252;
    return TComparison::AsUtf8;
}

bool HoldsOnlyWin1252(const TSearchColumn& column) {
    return ComparisonOf(column) == TComparison::AsWin1252 || column.charSet == QStringLiteral("WIN1252");
}

QString CastTo(const TSearchColumn& column, const QString& set, int bytesPerChar) {
    const QString identifier = QuotedIdentifier(column.name);
    if (column.blob || column.characters * bytesPerChar > kVarcharBytes)
        return QStringLiteral("cast(%1 as blob sub_type text character set %2)").arg(identifier, set);
    return QStringLiteral("cast(%1 as varchar(%2) character set %3)")
        .arg(identifier)
        .arg(std::max(1, column.characters))
        .arg(set);
}

// The column as the comparison reads it.
QString ComparedExpression(const TSearchColumn& column) {
    switch (ComparisonOf(column)) {
    case TComparison::AsItIs:
        return QuotedIdentifier(column.name);
    case TComparison::AsWin1252:
        return CastTo(column, QStringLiteral("WIN1252"), 1);
    case TComparison::AsUtf8:
        return CastTo(column, QStringLiteral("UTF8"), kUtf8BytesPerChar);
    }
    return QuotedIdentifier(column.name);
}

// The condition "one of the columns contains text", a parameter per column. A column whose set cannot hold
// one of the text's characters cannot contain it (and its parameter could not be put into its set): it is
// left out. With no column left no order is shown.
std::pair<QString, std::vector<std::pair<QString, TVariant>>>
SearchCondition(const std::vector<TSearchColumn>& columns, const QString& text) {
    const bool fitsWin1252 = FitsWindows1252(text);
    QStringList alternatives;
    std::vector<std::pair<QString, TVariant>> parameters;
    for (const TSearchColumn& column : columns) {
        if (HoldsOnlyWin1252(column) && !fitsWin1252) continue;
        const QString name = QStringLiteral("Suche%1").arg(parameters.size() + 1);
        alternatives << QStringLiteral("%1 containing :%2").arg(ComparedExpression(column), name);
        parameters.emplace_back(name, TVariant{text});
    }
    if (alternatives.isEmpty()) return {QStringLiteral("1 = 0"), {}};
    return {u'(' + alternatives.join(QStringLiteral(" or ")) + u')', parameters};
}

bool SearchesNothing(const QString& text) {
    return text.trimmed().isEmpty();
}

} // namespace

std::vector<TSearchColumn> ReadSearchColumns(TFDConnection& connection) {
    TFDQuery query(&connection);
    query.SQL = QStringList{QStringLiteral(
        "select trim(rf.RDB$FIELD_NAME) as FIELD_NAME, f.RDB$FIELD_TYPE as FIELD_TYPE, "
        "coalesce(f.RDB$FIELD_SUB_TYPE, 0) as SUB_TYPE, trim(cs.RDB$CHARACTER_SET_NAME) as CHARSET_NAME, "
        "coalesce(f.RDB$CHARACTER_LENGTH, f.RDB$FIELD_LENGTH) as CHARS "
        "from RDB$RELATION_FIELDS rf join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
        "left join RDB$CHARACTER_SETS cs on cs.RDB$CHARACTER_SET_ID = f.RDB$CHARACTER_SET_ID "
        "where rf.RDB$RELATION_NAME = :TableName order by rf.RDB$FIELD_POSITION")};
    query.SetParam(QStringLiteral("TableName"), TVariant{kOrdersTable});
    query.Open();
    std::vector<TSearchColumn> columns;
    for (; !query.Eof(); query.Next()) {
        const int type = query.FieldByName(QStringLiteral("FIELD_TYPE")).AsInteger();
        const bool blob = type == kBlobType;
        const bool text = type == kCharType || type == kVarcharType || type == kCStringType ||
                          (blob && query.FieldByName(QStringLiteral("SUB_TYPE")).AsInteger() == kTextSubType);
        TSearchColumn column{query.FieldByName(QStringLiteral("FIELD_NAME")).AsString(), {}, 0, blob};
        if (text) {
            column.charSet = query.FieldByName(QStringLiteral("CHARSET_NAME")).AsString();
            if (!blob) column.characters = query.FieldByName(QStringLiteral("CHARS")).AsInteger();
        } else if (column.name == kTestNumberField) {
            column.characters = kOtherTypeCharacters;
        } else {
            continue;
        }
        columns.push_back(column);
    }
    return columns;
}

void TOrderQuery::ApplyTo(TFDQuery& query) const {
    query.SQL = statement;
    for (const auto& [name, value] : parameters)
        query.SetParam(name, value);
}

TOrderQuery OrderSearchQuery(const std::vector<TSearchColumn>& columns, const QString& text) {
    if (SearchesNothing(text)) return {QStringList{OrdersStatement()}, {}};
    auto [condition, parameters] = SearchCondition(columns, text);
    return {QStringList{OrdersStatement(condition)}, std::move(parameters)};
}

TOrderQuery OrderCountQuery(const std::vector<TSearchColumn>& columns, const QString& text) {
    const QString counted = QStringLiteral("select count(*) as ORDERS from auftraege");
    if (SearchesNothing(text)) return {QStringList{counted}, {}};
    auto [condition, parameters] = SearchCondition(columns, text);
    return {QStringList{counted + QStringLiteral(" where ") + condition}, std::move(parameters)};
}

int64_t CountOrders(TFDConnection& connection, const std::vector<TSearchColumn>& columns,
                    const QString& text) {
    TFDQuery query(&connection);
    OrderCountQuery(columns, text).ApplyTo(query);
    query.Open();
    return std::get<int64_t>(query.FieldByName(QStringLiteral("ORDERS")).Value()); // a BIGINT, never NULL
}

QString OrderCountText(int64_t shown, int64_t all) {
    return (all == 1 ? TTexts::tr("%1 von %2 Auftrag") : TTexts::tr("%1 von %2 Aufträgen"))
        .arg(GroupedNumber(shown), GroupedNumber(all));
}

} // namespace qrt
