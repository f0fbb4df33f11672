#pragma once
// The orders as `qrtexport-batch` reads them and `--list` shows them: a line each (key, test number,
// records) for people and line-based scripts, or a JSON array for programs.
#include "platform/data/firebird/FireDAC.h"

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>
#include <cstdint>
#include <vector>

namespace qrt {

struct TListedOrder {
    QString key;
    QString testNumber;
    int64_t records = 0; // read for --list only
    // Every column of the orders table with the text the upper grid shows for it, in the grid's order.
    QList<QPair<QString, QString>> columns;
    // The value of each of those columns, in the same order.
    std::vector<TVariant> values;
};

// The orders the upper grid shows, in its order: all of them, or those a search text finds in the window's
// way (OrderSearch.h). Without their records.
std::vector<TListedOrder> ReadListedOrders(TFDConnection& connection, const QString& search = {});

// One line per order, tab-separated; texts from the database with their control characters escaped. With
// header (on a terminal), a first line names the columns.
QString OrderListText(const std::vector<TListedOrder>& orders, bool header);

// [{"orderKey": 7, "testNumber": "V1007", "records": 360, "columns": {"AUFTRAGKEY": "7", ...},
//   "values": {"AUFTRAGKEY": 7, ...}}, ...]; an order key that is no integer stays a string. Each value is
// JSON of its type (OrderValueJson). Ends with a line break.
QByteArray OrderListJson(const std::vector<TListedOrder>& orders);

// A column's value as JSON: NULL null, booleans true/false, numbers as numbers, dates, times and time
// stamps in ISO 8601 with milliseconds as csv-utf8 writes them, texts as they are. A number a JSON reader
// would not keep exactly stays exact as a string of its digits: an integer beyond ±2^53, a NUMERIC with
// more than 15 digits; NaN and the infinities are the strings "NaN", "inf", "-inf".
QJsonValue OrderValueJson(const TVariant& value);

} // namespace qrt
