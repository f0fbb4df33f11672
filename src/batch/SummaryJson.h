#pragma once
// The JSON that qrtexport-batch writes for programs: the summary on standard output (--json) and the parts
// its summary, order list and manifest share. Keys in camelCase.
#include "export_core/OrderKey.h"
#include "platform/files/OutputTarget.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonValue>
#include <QString>
#include <optional>

namespace qrt {

// An order's key: a JSON number of all its digits (a key beyond ±2^53 too: the number is written exact);
// none (the run ended before its order was known) is null.
QJsonValue OrderKeyJson(std::optional<TOrderKey> key);
// A key as the orders' table holds it: its number where it is an integer, else its text.
QJsonValue OrderKeyJson(const QString& key);

// A file's component: null for a whole-order file or workbook.
QJsonValue ComponentJson(int component);
// A text, or null when it is empty.
QJsonValue TextOrNull(const QString& text);

// The summary of a single run: the array, indented, with one line break at its end.
QByteArray SummaryText(const QJsonArray& summary);
// The summary of a watching run's round: {"round": N, "files": [...]} on one line, for a reader that takes
// the lines as they come.
QByteArray RoundSummaryLine(int round, const QJsonArray& files);

// Writes the summary to standard output, checked as a file is. False, and said on standard error, when it
// could not be written whole (a full disk under a redirection); raises EReaderGone when nobody reads.
bool WriteSummary(const QByteArray& text, const TOutputRules& rules);

} // namespace qrt
