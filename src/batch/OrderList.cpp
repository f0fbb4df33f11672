/*
 * Turns the listed orders into output text in one of two forms, a tab-separated line per order or
 * an indented JSON array. Both keep the order of the vector they are given.
 */
#include "OrderList.h"

#include "TerminalText.h"
#include "export_core/ExportRules.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace qrt {

QString OrderListText(const std::vector<TListedOrder>& orders, bool header) {
    QString text;
    if (header) text += QStringLiteral("Schlüssel\tVersuchsnr\tDatensätze\n");
    // The three texts go in with one call, so a "%2" inside a test number is not taken for a
    // placeholder.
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
        for (const auto& [name, shown] : order.columns)
            columns.insert(name, shown);
        const std::optional<qint64> number = OrderKeyNumber(order.key);
        list.append(
            QJsonObject{{QStringLiteral("orderKey"), number ? QJsonValue(*number) : QJsonValue(order.key)},
                        {QStringLiteral("testNumber"), order.testNumber},
                        {QStringLiteral("records"), qint64(order.records)},
                        {QStringLiteral("columns"), columns}});
    }
    // Trimming first leaves exactly one line break at the end, for an empty list too.
    return QJsonDocument(list).toJson(QJsonDocument::Indented).trimmed() + '\n';
}

} // namespace qrt
