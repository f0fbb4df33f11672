#pragma once
// The order a test number on the command line names, as a person types it: exactly (blanks and control
// characters at its ends aside), else without regard to case when that is one order; a test number that
// names none gets the closest test numbers in its message.
#include "OrderList.h"

#include <QString>
#include <QStringList>
#include <stdexcept>
#include <vector>

namespace qrt {

// The test number names no order, or several: the message says which and what to type instead.
class EOrderChoiceError : public std::runtime_error {
public:
    explicit EOrderChoiceError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// The order of orders that wanted names. Raises EOrderChoiceError.
const TListedOrder& OrderOfTestNumber(const std::vector<TListedOrder>& orders, const QString& wanted);

// Up to three distinct test numbers of the orders closest to wanted by edit distance (an insertion, a
// deletion, a change or a swap of two neighbours each count one; case does not count), the closest first,
// then in the orders' order; only those within a third of wanted's length (at least one, at most three).
QStringList ClosestTestNumbers(const std::vector<TListedOrder>& orders, const QString& wanted);

} // namespace qrt
