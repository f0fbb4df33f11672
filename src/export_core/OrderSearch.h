#pragma once
// The search over the orders of the upper grid: the orders whose test number or any text column of
// auftraege contains a text, without regard to case, narrowed in the database. The text reaches the engine
// only as bound parameters, one per column in that column's character set: one parameter shared by columns
// of different sets is refused by the engine ("Malformed string"). The connection asks for no character set,
// so CONTAINING ignores case only for ASCII on a column of set NONE; such columns (and OCTETS ones, whose
// bytes the program reads as Windows-1252 too) are compared as WIN1252, where umlauts have their capitals.
#include "platform/data/firebird/FireDAC.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <utility>
#include <vector>

namespace qrt {

// A column of the orders table that the search compares, as the metadata declares it.
struct TSearchColumn {
    QString name;
    QString charSet; // RDB$CHARACTER_SET_NAME ("NONE", "WIN1252", "UTF8", ...); empty for a column of no text
    int characters = 0; // its declared length in characters (0 for a blob)
    bool blob = false;  // BLOB SUB_TYPE TEXT
};

// The test number and the text columns (CHAR, VARCHAR, BLOB SUB_TYPE TEXT) of auftraege in the table's
// order, from RDB$RELATION_FIELDS, RDB$FIELDS and RDB$CHARACTER_SETS. A test number of another type is
// compared as its text. Read once per connection: the statements below are built from it.
std::vector<TSearchColumn> ReadSearchColumns(TFDConnection& connection);

// A statement over auftraege with the values of its named parameters.
struct TOrderQuery {
    QStringList statement;
    std::vector<std::pair<QString, TVariant>> parameters;

    // Sets the statement and its parameters on a closed query.
    void ApplyTo(TFDQuery& query) const;
};

// The upper grid's statement (OrdersStatement, in its own order) narrowed to the orders that contain text;
// a text of nothing but blanks narrows nothing (the statement is then OrdersStatement's text).
TOrderQuery OrderSearchQuery(const std::vector<TSearchColumn>& columns, const QString& text);
// One row, ORDERS: the number of orders that query shows.
TOrderQuery OrderCountQuery(const std::vector<TSearchColumn>& columns, const QString& text);
// Runs OrderCountQuery on the connection.
int64_t CountOrders(TFDConnection& connection, const std::vector<TSearchColumn>& columns,
                    const QString& text);

// "12 von 3.480 Aufträgen": the orders shown of all, with thousands dots.
QString OrderCountText(int64_t shown, int64_t all);

} // namespace qrt
