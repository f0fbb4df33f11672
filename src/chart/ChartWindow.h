#pragma once
// The chart window ("QRT Daten Export - Diagramm"): the curve of one measurement column of the selected
// order, with the column's choice, "Serie pro Bauteil" with the lines listed beside the chart (a click
// hides one), zoom by a rubber band over the time axis (a double
// click shows the whole order again), "Zeitbereich übernehmen" (the shown time range as the export's) and
// "Bild speichern" (PNG or SVG). The export window drives it:
// connection, the order it follows, and its controls shielded while an export runs. GUI thread only.
#include "ChartLegend.h"
#include "ChartSelection.h"
#include "OrderChart.h"
#include "platform/files/OutputTarget.h"

#include <QChartView>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace qrt {

// A chart view whose double click shows the whole range again.
class TChartView : public QChartView {
    Q_OBJECT
public:
    using QChartView::QChartView;
Q_SIGNALS:
    void ResetRequested();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

class TChartWindow : public QWidget {
    Q_OBJECT
public:
    explicit TChartWindow(QWidget* parent = nullptr);

    // The database the orders are read from; null: none (the chart empties). The connection outlives the
    // window or is set to null first. The columns are read again at the next order.
    void SetConnection(TFDConnection* connection);
    // Shows the chosen column's curve of the order (its test number names it in the title); the first
    // double-precision column while none is chosen or the chosen one is gone. Raises EDatabaseError.
    void ShowOrder(int64_t orderKey, const QString& testNumber);
    // Shields the controls while an export runs (false) and gives them back (true).
    void SetControlsEnabled(bool enabled);
    // Writes the chart as it shows now, at the view's size with its legend beside it (every line named, in
    // columns: PictureLegend.h), as PNG or SVG by the name's suffix. Raises
    // EPictureNameError and EFileError.
    void SaveImage(const QString& path, const TOutputRules& rules = {});
    // Asks for a file name (the program's save dialog) and saves there, under rules (the database the
    // window reads is never a picture).
    void AskAndSaveImage();
    void SetOutputRules(const TOutputRules& rules) { outputRules_ = rules; }
    // The size SaveImage writes now.
    QSize PictureSize() const;
    // The shown time range as the export's (ChartSelection.h): what "Zeitbereich übernehmen" hands on.
    TChartRangeTexts ShownTimeRange() const;

    TOrderChart& Order() { return *order_; }
    QComboBox* ColumnBox() const { return columnBox_; }
    QCheckBox* PerComponentBox() const { return perComponentBox_; }
    QPushButton* SaveButton() const { return saveButton_; }
    QPushButton* TakeRangeButton() const { return takeRangeButton_; }
    TChartView* View() const { return view_; }
    TChartLegend* Legend() const { return legend_; }

Q_SIGNALS:
    // "Zeitbereich übernehmen": the shown range as the export's from and to (empty: open), in the
    // selection's syntax.
    void TimeRangeTaken(const QString& from, const QString& to);

protected:
    // The points are kept while the window is open only: a closed window holds none (its next order is read
    // again when it opens).
    void closeEvent(QCloseEvent* event) override;

private:
    void FillColumns();
    void ReadCurve();
    void ShowPoints(); // their count, and whether there is a range to take

    TFDConnection* connection_ = nullptr;
    std::vector<TChartColumn> columns_;
    bool columnsRead_ = false;
    int64_t orderKey_ = 0;
    bool hasOrder_ = false;
    QString testNumber_;
    TOutputRules outputRules_;
    bool controlsEnabled_ = true;
    QComboBox* columnBox_;
    QCheckBox* perComponentBox_;
    QPushButton* takeRangeButton_;
    QPushButton* saveButton_;
    QLabel* counts_;
    TChartView* view_;
    TOrderChart* order_;
    TChartLegend* legend_;
};

} // namespace qrt
