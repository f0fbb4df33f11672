#pragma once
// The orders as `qrtexport-batch --list` shows them: a line each (key, test number, records) for people and
// line-based scripts, or a JSON array for programs.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <cstdint>
#include <vector>

namespace qrt {

struct TListedOrder {
    QString key;
    QString testNumber;
    int64_t records = 0;
    // Every column of the orders table with the text the upper grid shows for it, in the grid's order.
    QList<QPair<QString, QString>> columns;
};

// One line per order, tab-separated; texts from the database with their control characters escaped. With
// header (on a terminal), a first line names the columns.
QString OrderListText(const std::vector<TListedOrder>& orders, bool header);

// [{"orderKey": 7, "testNumber": "V1007", "records": 360, "columns": {"AUFTRAGKEY": "7", ...}}, ...]; an
// order key that is no integer stays a string. Ends with a line break.
QByteArray OrderListJson(const std::vector<TListedOrder>& orders);

} // namespace qrt
