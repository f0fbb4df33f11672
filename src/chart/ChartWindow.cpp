/*
 * Shows one measurement column of an order as a chart with legend and controls, and passes on the
 * visible time range or saves a picture of it. SetConnection comes first, then ShowOrder, which
 * fills the column box when the connection is new and reads the points through ReadCurve; choosing
 * another column reads them again. TOrderChart holds the points, and ShowPoints must follow each
 * change to them, so that the count and the range button agree. The box's entries and columns_
 * share their indexes and are filled together.
 */
#include "ChartWindow.h"

#include "ChartPicture.h"
#include "export_core/ExportRules.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/SaveDialog.h"
#include "settings/MyLib_Ini.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace qrt {

namespace {

// The wait cursor while records are read.
class TWaitCursor {
public:
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    // Runs when reading throws as well, so the cursor never stays. Override cursors are stacked,
    // and a copy of this object would take one off too many.
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
};

QString Heading(const QString& testNumber) {
    return testNumber.isEmpty() ? QString() : TChartWindow::tr("Versuch %1").arg(testNumber);
}

} // namespace

// The view only reports the double click; the window answers it by showing the whole order. The
// base class does not get the event.
void TChartView::mouseDoubleClickEvent(QMouseEvent* event) {
    Q_EMIT ResetRequested();
    event->accept();
}

// The chart is built from the view and the legend from the chart. Members are initialised in the
// order of their declaration, so view_, order_ and legend_ must be declared in that order.
TChartWindow::TChartWindow(QWidget* parent)
    : QWidget(parent, Qt::Window), columnBox_(new QComboBox), perComponentBox_(new QCheckBox),
      takeRangeButton_(new QPushButton), saveButton_(new QPushButton), counts_(new QLabel),
      view_(new TChartView(new QChart)), order_(new TOrderChart(view_->chart(), this)),
      legend_(new TChartLegend(*order_)) {
    setWindowTitle(tr("QRT Daten Export - Diagramm"));
    perComponentBox_->setText(tr("Serie pro Bauteil"));
    saveButton_->setText(tr("Bild speichern"));
    takeRangeButton_->setText(tr("Zeitbereich übernehmen"));
    takeRangeButton_->setToolTip(tr("Der gezeigte Zeitbereich wird der Zeitbereich des Exports; "
                                    "reicht er bis zum Anfang oder Ende des Auftrags, bleibt "
                                    "diese Seite offen"));
    columnBox_->setToolTip(tr("Die Messgröße auf der senkrechten Achse"));
    view_->setRubberBand(QChartView::HorizontalRubberBand);
    view_->setRenderHint(QPainter::Antialiasing);
    view_->setToolTip(tr("Mit der Maus einen Zeitbereich aufziehen zum Vergrößern, "
                         "Doppelklick zeigt wieder den ganzen Auftrag"));

    // The widgets were created without a parent; the layout set on this window adopts them, and
    // the window then deletes them.
    auto* label = new QLabel(tr("Messgröße:"));
    label->setBuddy(columnBox_);
    auto* controls = new QHBoxLayout;
    controls->addWidget(label);
    controls->addWidget(columnBox_);
    controls->addWidget(perComponentBox_);
    controls->addStretch(1);
    controls->addWidget(counts_);
    controls->addWidget(takeRangeButton_);
    controls->addWidget(saveButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(controls);
    auto* chartAndLegend = new QHBoxLayout;
    chartAndLegend->addWidget(view_, 1);
    chartAndLegend->addWidget(legend_);
    layout->addLayout(chartAndLegend, 1);
    resize(1100, 650);

    connect(columnBox_, &QComboBox::currentIndexChanged, this,
            [this] { CallReported([this] { ReadCurve(); }); });
    // Regroups the points already read, without a query.
    connect(perComponentBox_, &QCheckBox::toggled, this, [this](bool on) {
        order_->SetPerComponent(on);
        ShowPoints();
    });
    connect(saveButton_, &QPushButton::clicked, this,
            [this] { CallReported([this] { AskAndSaveImage(); }); });
    connect(takeRangeButton_, &QPushButton::clicked, this, [this] {
        const TChartRangeTexts range = ShownTimeRange();
        Q_EMIT TimeRangeTaken(range.from, range.to);
    });
    connect(view_, &TChartView::ResetRequested, this, [this] { order_->ShowAll(); });
    ShowPoints();
}

// Empties the chart and forgets the order, so a change in the column box reads nothing until the
// next ShowOrder. The box keeps its entries, from which FillColumns takes the earlier choice. A
// null connection is allowed: FillColumns and ReadCurve then return at once.
void TChartWindow::SetConnection(TFDConnection* connection) {
    connection_ = connection;
    columnsRead_ = false;
    hasOrder_ = false;
    order_->SetData({}, TChartColumn{}, QString());
    ShowPoints();
}

void TChartWindow::ShowOrder(int64_t orderKey, const QString& testNumber) {
    orderKey_ = orderKey;
    testNumber_ = testNumber;
    hasOrder_ = true;
    // If reading the columns throws, columnsRead_ stays false and the next ShowOrder tries again.
    if (!columnsRead_) FillColumns();
    ReadCurve();
}

void TChartWindow::FillColumns() {
    if (!connection_) return;
    // Taken before the box is cleared, so the same measurement stays chosen across connections
    // that both have it.
    const QString chosen = columnBox_->currentData().toString();
    columns_ = ChartColumns(*connection_);
    columnsRead_ = true;
    const QSignalBlocker quiet(columnBox_); // the curve is read once, by the caller
    columnBox_->clear();
    for (const TChartColumn& column : columns_)
        columnBox_->addItem(column.caption, column.fieldName);
    const int kept = columnBox_->findData(chosen);
    // Falls back to the first column when the earlier one is gone. In an empty box the index stays
    // -1, which ReadCurve turns away.
    columnBox_->setCurrentIndex(kept >= 0 ? kept : 0);
}

void TChartWindow::ReadCurve() {
    const int index = columnBox_->currentIndex();
    if (!connection_ || !hasOrder_ || index < 0 || index >= int(columns_.size())) return;
    const TChartColumn& column = columns_[size_t(index)];
    const TWaitCursor wait;
    // The points are read in full before SetData is called, so a failed read leaves the chart as
    // it was.
    order_->SetData(ReadChartData(*connection_, orderKey_, column.fieldName), column, Heading(testNumber_));
    ShowPoints();
}

void TChartWindow::ShowPoints() {
    // Groups the digits the German way whatever the system's locale: 1234567 is shown as
    // 1.234.567.
    const QLocale german(QLocale::German, QLocale::Germany);
    const int64_t points = order_->Data().PointCount();
    counts_->setText(tr("%1 Messwerte").arg(german.toString(qlonglong(points))));
    // Needs both conditions, so SetControlsEnabled leaves this button out of its list and calls
    // ShowPoints instead.
    takeRangeButton_->setEnabled(controlsEnabled_ && points > 0);
}

// When the visible range equals the full one, both texts are empty and the export's range is open
// on both sides.
TChartRangeTexts TChartWindow::ShownTimeRange() const {
    return SelectionTimesOf(order_->VisibleRange(), order_->FullRange());
}

// A closed window gives its points back; ShowOrder reads them again.
void TChartWindow::closeEvent(QCloseEvent* event) {
    order_->ReleasePoints();
    ShowPoints();
    QWidget::closeEvent(event);
}

void TChartWindow::SetControlsEnabled(bool enabled) {
    controlsEnabled_ = enabled;
    for (QWidget* control :
         std::initializer_list<QWidget*>{columnBox_, perComponentBox_, saveButton_, view_, legend_})
        control->setEnabled(enabled);
    ShowPoints();
}

QSize TChartWindow::PictureSize() const {
    const QSize view = view_->viewport()->size();
    // The legend's width is rounded up so its last part of a pixel is not cut off: a view of 900
    // with a legend of 210.3 gives 1111.
    return {view.width() + int(std::ceil(PictureLegendFor(*order_, view).width)), view.height()};
}

void TChartWindow::SaveImage(const QString& path, const TOutputRules& rules) {
    QWidget* viewport = view_->viewport();
    // Laid out once for the same viewport size that PictureSize uses, so the legend fits the room
    // added for it. The drawing below may hold it by reference, as WritePicture is done with it on
    // return.
    const TPictureLegend legend = PictureLegendFor(*order_, viewport->size());
    WritePicture(
        path, PictureSize(),
        [this, viewport, &legend](QPainter& painter, const QRectF&) {
            // For a PNG this runs once per band, three times for 1200 rows, and must draw the same
            // each time. The chart keeps its screen size, with the legend starting at its right
            // edge.
            const QRectF chart(QPointF(0, 0), viewport->size());
            view_->render(&painter, chart, viewport->rect());
            PaintLegend(painter, legend, chart.topRight());
        },
        rules);
}

void TChartWindow::AskAndSaveImage() {
    TSaveDialog dialog(this);
    dialog.Title = tr("Diagramm als Bild speichern (.png oder .svg)");
    dialog.InitialDir = Exportpath;
    dialog.DefaultExt = QStringLiteral("png");
    // The file types show the two formats; the chosen one gives a name typed without an extension its own.
    dialog.Filters = {tr("PNG-Bild (*.png)"), tr("SVG-Grafik (*.svg)")};
    // The test number as the export's folder names it: a "/" in it must not lead the name elsewhere.
    const QString order = SafeFolderName(testNumber_);
    const QString column = order_->Column().fieldName;
    dialog.FileName =
        order.isEmpty() ? column + QStringLiteral(".png") : QStringLiteral("%1_%2.png").arg(order, column);
    // FileName takes the suggestion in and brings the chosen path out; its suffix then decides
    // between PNG and SVG.
    if (dialog.Execute()) SaveImage(dialog.FileName, outputRules_);
}

} // namespace qrt
