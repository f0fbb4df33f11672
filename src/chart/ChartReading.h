#pragma once
// Reading a chart's points: the double-precision columns of Messdaten as the choices, and one column's
// values of one order over Zeitpunkt, read once forward.
#include "ChartPoints.h"
#include "platform/data/firebird/FireDAC.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>
#include <vector>

namespace qrt {

// A column a chart can show, with the display settings of the measurement grid's column.
struct TChartColumn {
    QString fieldName;
    QString caption;
    QString unit;   // empty: none
    int places = 2; // decimal places of the value labels
    // "Spannung [V]"; the caption alone without a unit.
    QString AxisTitle() const;
};

// Asked now and then while a chart's points are read and its picture written: true ends the work with
// EChartStopped (a stop signal in the batch command).
using TChartStop = std::function<bool()>;

// The work ended because a stop was asked for: nothing was written. Its message: kChartStoppedText in the
// chosen language.
class EChartStopped : public std::runtime_error {
public:
    EChartStopped();
};
extern const char* const kChartStoppedText;

// A column that is not among the choices; the message names the choices.
class EChartColumnError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The field names of the double-precision columns of Messdaten, in table order.
QStringList ChartColumnNames(TFDConnection& connection);
// The column's caption, unit and decimal places from the settings store, read as the measurement grid
// reads them (missing keys are written back with their defaults).
TChartColumn ReadChartColumn(const QString& fieldName);
// ChartColumnNames with their settings.
std::vector<TChartColumn> ChartColumns(TFDConnection& connection);

// The column named by its field name or its caption (either without regard to letter case); raises
// EChartColumnError naming the choices otherwise.
const TChartColumn& FindChartColumn(const std::vector<TChartColumn>& columns, const QString& name);

// A stored time stamp in the points' time (see TChartPoint), and back to the 1/10000 s the engine stores:
// plain calendar arithmetic, no zone. The chart's axis takes the points' time on through
// TOrderChart::AxisTime; TOrderChart::PointTime and TimeStampOf lead back.
double PointTimeOf(const TSqlTimeStamp& stamp);
TSqlTimeStamp TimeStampOf(double pointTime);

// The statement that reads the column's points of an order (parameter :Auftragkey), by Zeitpunkt.
QStringList ChartStatement(const QString& fieldName);

// The column's values of the order over Zeitpunkt, one series per component number, read through a
// forward-only query. Records whose value or time is NULL have no point. Raises EDatabaseError, and
// EChartStopped once stopAsked answers true.
TChartData ReadChartData(TFDConnection& connection, int64_t orderKey, const QString& fieldName,
                         const TChartStop& stopAsked = {});

} // namespace qrt
