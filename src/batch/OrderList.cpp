/*
 * Runs the orders query and gives its rows out as tab-separated lines or as a JSON array.
 * ReadListedOrders makes one TListedOrder per row and leaves records at 0; both writers print the
 * count the list holds when they are called. OrderListJson passes each typed value to
 * OrderValueJson, which picks a converter by the variant's type. The integer and decimal
 * converters share one rule: a number only while a double keeps it, else a string of its digits.
 */
#include "OrderList.h"

#include "SummaryJson.h"
#include "TerminalText.h"
#include "export_core/ExportRules.h"
#include "export_core/OrderSearch.h"
#include "platform/rtl/Decimal.h"
#include "platform/rtl/ValueText.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <charconv>
#include <cmath>

namespace qrt {

namespace {

// The file's texts: written in German, given in the chosen language by the translation catalogue.
struct TTexts {
    Q_DECLARE_TR_FUNCTIONS(OrderList)
};

// The largest magnitude up to which every integer has a double of its own: what JSON readers keep exactly.
constexpr int64_t kExactInDouble = int64_t(1) << 53;
// The significant digits every decimal keeps through a double and back.
constexpr int kDecimalDigitsInDouble = 15;

// 2^53 itself, 9007199254740992, still goes out as a number; 9007199254740993 has no double of its
// own and becomes a string.
QJsonValue IntegerJson(int64_t value) {
    if (value > kExactInDouble || value < -kExactInDouble) return QString::number(value);
    return QJsonValue(qint64(value));
}

QJsonValue RealJson(double value) {
    if (std::isnan(value)) return QStringLiteral("NaN");
    if (std::isinf(value)) return value < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");
    return value;
}

// A single-precision value as the double of its own shortest digits (0.1f is 0.1, not 0.100000001...).
QJsonValue SingleJson(float value) {
    // Infinities and NaN leave here, so the round trip below meets finite values only, whose
    // shortest digits fit the buffer.
    if (!std::isfinite(value)) return RealJson(double(value));
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    double wide = 0;
    std::from_chars(text, end, wide);
    return wide;
}

QJsonValue BcdJson(const TBcd& value) {
    if (value.scale == 0) return IntegerJson(value.unscaled);
    TFormatSettings dot = FormatSettings();
    dot.DecimalSeparator = u'.';
    dot.ThousandSeparator = QChar();
    std::string text;
    AppendBcdText(value, text, dot);
    // Negated as unsigned, since the magnitude of the smallest int64_t fits no int64_t.
    const uint64_t magnitude =
        value.unscaled < 0 ? uint64_t(0) - uint64_t(value.unscaled) : uint64_t(value.unscaled);
    // Counts the digits of the unscaled integer, trailing zeros included: 123456789012345 with
    // scale 2 has 15 and becomes a number; with one digit more the exact text goes out.
    if (std::to_string(magnitude).size() > size_t(kDecimalDigitsInDouble))
        return QString::fromLatin1(text.data(), qsizetype(text.size()));
    return QByteArray::fromStdString(text).toDouble();
}

// A wide decimal as a number while a double keeps it (integers only up to 2^53), else as its exact text.
QJsonValue DecimalJson(const TDecimal& value) {
    double d = 0;
    const bool exact = DecimalToDouble(value, d);
    if (!std::isfinite(d)) return RealJson(d);
    const bool integral = value.exponent >= 0;
    // The 2^53 limit catches integers with few digits and a large exponent: 1 with exponent 20
    // goes out as text.
    if (exact && SignificantDigits(value) <= kDecimalDigitsInDouble &&
        (!integral || std::fabs(d) <= double(kExactInDouble)))
        return d;
    std::string text;
    AppendDecimalText(value, text, TFormatSettings{}); // "." before the fraction, no grouping
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

template <class TValue, void (*Append)(const TValue&, std::string&)> QJsonValue IsoJson(const TValue& value) {
    std::string text;
    Append(value, text);
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

} // namespace

QJsonValue OrderValueJson(const TVariant& value) {
    return std::visit(
        [&](const auto& v) -> QJsonValue {
            using T = std::decay_t<decltype(v)>;
            // Types are compared without conversion, so a bool cannot land in the integer branch.
            // An alternative not named here falls to the last branch, which hands on the whole
            // variant, not v.
            if constexpr (std::is_same_v<T, std::monostate>)
                return QJsonValue::Null;
            else if constexpr (std::is_same_v<T, bool>)
                return v;
            else if constexpr (std::is_same_v<T, int64_t>)
                return IntegerJson(v);
            else if constexpr (std::is_same_v<T, double>)
                return RealJson(v);
            else if constexpr (std::is_same_v<T, float>)
                return SingleJson(v);
            else if constexpr (std::is_same_v<T, TBcd>)
                return BcdJson(v);
            else if constexpr (std::is_same_v<T, TDecimal>)
                return DecimalJson(v);
            else if constexpr (std::is_same_v<T, TSqlDate>)
                return IsoJson<TSqlDate, AppendIsoDate>(v);
            else if constexpr (std::is_same_v<T, TSqlTime>)
                return IsoJson<TSqlTime, AppendIsoTime>(v);
            else if constexpr (std::is_same_v<T, TSqlTimeStamp>)
                return IsoJson<TSqlTimeStamp, AppendIsoTimeStamp>(v);
            else
                return VarToStr(value); // texts; other bytes read as Windows-1252, as csv-utf8 writes them
        },
        value);
}

std::vector<TListedOrder> ReadListedOrders(TFDConnection& connection, const QString& search) {
    TFDQuery orders(&connection);
    // The search columns are read only for a search text that is more than blanks.
    const bool searching = !search.trimmed().isEmpty();
    OrderSearchQuery(searching ? ReadSearchColumns(connection) : std::vector<TSearchColumn>{}, search)
        .ApplyTo(orders);
    orders.Open();
    std::vector<TListedOrder> result;
    for (; !orders.Eof(); orders.Next()) {
        TListedOrder order;
        order.key = orders.FieldByName(QStringLiteral("AUFTRAGKEY")).AsString();
        order.testNumber = orders.FieldByName(QStringLiteral("VERSUCHSNR")).AsString();
        // One pass fills both lists, so index i means the same column in columns and values;
        // OrderListJson relies on it.
        for (int i = 0; i < orders.FieldCount(); ++i) {
            const TField& field = orders.Fields(i);
            order.columns.append(qMakePair(field.FieldName(), field.DisplayText()));
            order.values.push_back(field.Value());
        }
        result.push_back(std::move(order));
    }
    return result;
}

QString OrderListText(const std::vector<TListedOrder>& orders, bool header) {
    QString text;
    if (header) text += TTexts::tr("Schlüssel\tVersuchsnr\tDatensätze\n");
    // One arg call replaces all three places at once, so a test number that contains %3 stays as
    // it is; chained calls would fill it in.
    for (const TListedOrder& order : orders)
        text +=
            QStringLiteral("%1\t%2\t%3\n")
                .arg(TerminalText(order.key), TerminalText(order.testNumber), QString::number(order.records));
    return text;
}

QByteArray OrderListJson(const std::vector<TListedOrder>& orders) {
    QJsonArray list;
    for (const TListedOrder& order : orders) {
        QJsonObject columns;
        QJsonObject values;
        for (qsizetype i = 0; i < order.columns.size(); ++i) {
            const QString& name = order.columns[i].first;
            // insert replaces an equal name: of two columns with the same name, the last one
            // stays.
            columns.insert(name, order.columns[i].second);
            if (size_t(i) < order.values.size()) values.insert(name, OrderValueJson(order.values[size_t(i)]));
        }
        list.append(QJsonObject{{QStringLiteral("orderKey"), OrderKeyJson(order.key)},
                                {QStringLiteral("testNumber"), order.testNumber},
                                {QStringLiteral("records"), qint64(order.records)},
                                {QStringLiteral("columns"), columns},
                                {QStringLiteral("values"), values}});
    }
    return SummaryText(list);
}

} // namespace qrt
