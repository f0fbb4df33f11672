#pragma once
// What a batch run exports of each order: the selection options over a profile's, parsed against the
// measurement table's columns once the command has connected, and the time range checked for every order
// before anything is written.
#include "BatchOptions.h"
#include "export_core/ExportSelection.h"
#include "export_core/OrderKey.h"
#include "platform/data/firebird/FireDAC.h"

#include <QString>
#include <stdexcept>
#include <utility>
#include <vector>

namespace qrt {

// A failure of the command's input found after it connected: the message, and exit code 2, before anything
// is written.
class EBadInput : public std::runtime_error {
public:
    explicit EBadInput(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// The selection the options (and --profile) choose. A profile also gives the format where --format was not
// given, and per component; options then holds them. Raises EBadInput naming what is wrong.
TExportSelection TakeSelection(TBatchOptions& options, TFDConnection& connection);

// A range with one end relative to an order's first record and the other absolute is checked per order
// (each order starts at its own time): raises EBadInput naming the order whose range ends before it begins.
// Orders: key and test number.
void CheckTimeRangeOfEachOrder(const TExportSelection& selection, TFDConnection& connection,
                               const std::vector<std::pair<TOrderKey, QString>>& orders);

} // namespace qrt
