// The chart window on a real database: the column choice, the split per component with a legend beside the
// chart that names every line and hides one at a click, zoom by the rubber band re-reduced from all points
// and reset by a double click, following another order, the controls shielded during an export, the shown
// time range handed on as the export's ("Zeitbereich übernehmen", also across summer time) and "Bild
// speichern".
#include "chart/ChartWindow.h"
#include "ChartTestSupport.h"
#include "chart/ChartPicture.h"
#include "platform/os/MessageBox.h"
#include "platform/ui/SaveDialog.h"

#include <QCategoryAxis>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QValueAxis>

namespace qrt::test {
namespace {

class ChartWindowTest : public ChartDatabase {
protected:
    std::unique_ptr<TChartWindow> window;
    QStringList boxes;

    void SetUp() override {
        ChartDatabase::SetUp();
        SetMessageBoxHandler([this](const QString& text, TMsgDlgType, const TMsgDlgButtons&) {
            boxes << text;
            return TModalResult::mrOk;
        });
        window = std::make_unique<TChartWindow>();
        window->resize(1000, 600);
        window->show();
        window->SetConnection(&Connection());
        window->ShowOrder(1, QStringLiteral("V1"));
        Settle();
    }
    void TearDown() override {
        window.reset();
        SetSaveDialogHandler(nullptr);
        SetMessageBoxHandler(nullptr);
        ChartDatabase::TearDown();
    }

    // Lets the chart lay itself out and carry out pending redraws.
    static void Settle() {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    QChart& Chart() const { return *window->Order().Chart(); }
    QValueAxis& ValueAxis() const { return *qobject_cast<QValueAxis*>(Chart().axes(Qt::Vertical).at(0)); }
    QStringList TimeLabels() const {
        return qobject_cast<QCategoryAxis*>(Chart().axes(Qt::Horizontal).at(0))->categoriesLabels();
    }
    QStringList LineNames() const {
        QStringList names;
        for (QLineSeries* line : Lines(Chart()))
            names << line->name();
        return names;
    }
    // Where a point of the chart shows in the view's viewport.
    QPoint InView(double pointTime, double value) const {
        const QPointF inChart =
            Chart().mapToPosition(QPointF(TOrderChart::AxisTime(pointTime), value), Lines(Chart()).at(0));
        return window->View()->mapFromScene(Chart().mapToScene(inChart));
    }
    static QStringList ListedNames(const QListWidget& legend) {
        QStringList names;
        for (int i = 0; i < legend.count(); ++i)
            names << legend.item(i)->text();
        return names;
    }
    // Scrolls to the legend's entry and clicks it where it shows.
    static void ClickEntry(QListWidget& legend, int entry) {
        legend.scrollToItem(legend.item(entry));
        const QRect at = legend.visualItemRect(legend.item(entry));
        ASSERT_TRUE(legend.viewport()->rect().contains(at)) << entry;
        QTest::mouseClick(legend.viewport(), Qt::LeftButton, Qt::NoModifier, at.center());
    }
    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(at), QPointF(window->View()->viewport()->mapToGlobal(at)),
                          Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(window->View()->viewport(), &event);
    }
};

TEST_F(ChartWindowTest, ShowsTheFirstColumnOfTheOrder) {
    EXPECT_EQ(window->windowTitle(), QStringLiteral("QRT Daten Export - Diagramm"));
    QStringList captions;
    for (int i = 0; i < window->ColumnBox()->count(); ++i)
        captions << window->ColumnBox()->itemText(i);
    EXPECT_EQ(captions, (QStringList{"Spannung", "Strom", "LEISTUNG", "WIDERSTAND", "DRUCK"}));
    EXPECT_EQ(window->ColumnBox()->currentIndex(), 0);
    EXPECT_EQ(window->Order().Data().PointCount(), kOrderRecords);
    EXPECT_EQ(ValueAxis().titleText(), QStringLiteral("Spannung [V]"));
    EXPECT_EQ(Chart().title(), QStringLiteral("Versuch V1: Spannung"));
    EXPECT_EQ(LineNames(), QStringList{"Alle Bauteile"});
    // The spike and the drop are on the picture, though only a few thousand points are drawn.
    EXPECT_GE(ValueAxis().max(), 50);
    EXPECT_LE(ValueAxis().min(), -20);
    EXPECT_LE(window->Order().DrawnPoints(), 4 * int(Chart().plotArea().width()) + 2);
}

TEST_F(ChartWindowTest, AnotherColumnIsReadWhenChosen) {
    window->ColumnBox()->setCurrentIndex(1);
    EXPECT_EQ(ValueAxis().titleText(), QStringLiteral("Strom [A]"));
    const QStringList labels = qobject_cast<QCategoryAxis*>(&ValueAxis())->categoriesLabels();
    ASSERT_GE(labels.size(), 2);
    for (const QString& label : labels)
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^-?\\d+,\\d{3}$")).match(label).hasMatch())
            << label.toStdString();
    EXPECT_EQ(window->Order().Data().series.at(1).points.at(0).value, 0.5);
    // The choice stays when the window follows another order.
    window->ShowOrder(2, QStringLiteral("V2"));
    EXPECT_EQ(window->ColumnBox()->currentIndex(), 1);
    EXPECT_EQ(Chart().title(), QStringLiteral("Versuch V2: Strom"));
    EXPECT_EQ(window->Order().Data().PointCount(), 100);
}

TEST_F(ChartWindowTest, OneLinePerComponentWithALegendThatHidesThem) {
    window->PerComponentBox()->setChecked(true);
    Settle();
    EXPECT_EQ(LineNames(), (QStringList{"Bauteil 01", "Bauteil 02", "Bauteil 03"}));
    QListWidget* legend = window->findChild<QListWidget*>();
    ASSERT_TRUE(legend);
    EXPECT_EQ(ListedNames(*legend), LineNames());
    QLineSeries* second = Lines(Chart()).at(1);
    ClickEntry(*legend, 1);
    EXPECT_FALSE(second->isVisible());
    EXPECT_TRUE(legend->item(1)->font().strikeOut());
    ClickEntry(*legend, 1);
    EXPECT_TRUE(second->isVisible());
    EXPECT_FALSE(legend->item(1)->font().strikeOut());

    window->PerComponentBox()->setChecked(false);
    EXPECT_EQ(LineNames(), QStringList{"Alle Bauteile"});
    EXPECT_EQ(ListedNames(*legend), QStringList{"Alle Bauteile"});
}

// Thirty components at a small window size: every one is named in the list beside the chart and can be
// scrolled to and clicked (the chart's own legend dropped "Bauteil 30" at 1200 x 600 and everything after
// 17 at 800 x 400).
TEST_F(ChartWindowTest, EveryComponentIsNamedAtAnySize) {
    window->PerComponentBox()->setChecked(true);
    window->ShowOrder(3, QStringLiteral("V3"));
    for (const QSize size : {QSize(1200, 600), QSize(800, 400)}) {
        SCOPED_TRACE(size.width());
        window->resize(size);
        Settle();
        if (qEnvironmentVariableIsSet("QRT_KEEP_CHART"))
            window->grab().save(qEnvironmentVariable("QRT_KEEP_CHART") + QString::number(size.width()) +
                                ".png");
        QListWidget* legend = window->findChild<QListWidget*>();
        ASSERT_TRUE(legend);
        ASSERT_EQ(LineNames().size(), kManyComponents);
        EXPECT_EQ(ListedNames(*legend), LineNames());
        // The chart keeps most of the window.
        EXPECT_GT(window->View()->width(), size.width() * 2 / 3);
        for (const int entry : {kManyComponents - 1, 0, 16, 17}) {
            QLineSeries* line = Lines(Chart()).at(entry);
            ClickEntry(*legend, entry);
            EXPECT_FALSE(line->isVisible()) << entry;
            ClickEntry(*legend, entry);
            EXPECT_TRUE(line->isVisible()) << entry;
        }
    }
}

TEST_F(ChartWindowTest, RubberBandZoomsAndDoubleClickResets) {
    const TTimeRange full = window->Order().VisibleRange();
    const QStringList fullTicks = TimeLabels();
    EXPECT_TRUE(fullTicks.first().startsWith(QStringLiteral("01.03. ")))
        << fullTicks.join(u' ').toStdString();
    EXPECT_EQ(full.from, SecondsAfterStart(0));
    EXPECT_EQ(full.to, SecondsAfterStart(kOrderRecords - 1));

    // A band over a hundred seconds or so around the spike.
    const QPoint spike = InView(SecondsAfterStart(kSpikeRecord), 50);
    const int middle = int(Chart().plotArea().center().y());
    Mouse(QEvent::MouseButtonPress, QPoint(spike.x() - 2, middle), Qt::LeftButton);
    Mouse(QEvent::MouseMove, QPoint(spike.x() + 1, middle), Qt::LeftButton);
    Mouse(QEvent::MouseMove, QPoint(spike.x() + 3, middle + 10), Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, QPoint(spike.x() + 3, middle + 10), Qt::NoButton);
    Settle();

    const TTimeRange zoomed = window->Order().VisibleRange();
    EXPECT_LT(zoomed.to - zoomed.from, (full.to - full.from) / 50);
    EXPECT_LE(zoomed.from, SecondsAfterStart(kSpikeRecord));
    EXPECT_GE(zoomed.to, SecondsAfterStart(kSpikeRecord));
    // Reduced again from all points: every record of the range is drawn (fewer than four per pixel
    // column), the spike at its exact value, and the value axis fitted to the range (no drop in it).
    const QList<QPointF> drawn = Lines(Chart()).at(0)->points();
    const double seconds = (zoomed.to - zoomed.from) / 1000;
    EXPECT_GE(drawn.size(), qsizetype(seconds));
    EXPECT_TRUE(drawn.contains(QPointF(TOrderChart::AxisTime(SecondsAfterStart(kSpikeRecord)), 50)));
    EXPECT_GE(ValueAxis().max(), 50);
    EXPECT_GT(ValueAxis().min(), 0);
    // The ticks follow the zoom: whole minutes (or seconds) on a round step, within one day.
    const QStringList zoomedTicks = TimeLabels();
    ASSERT_GE(zoomedTicks.size(), 2);
    EXPECT_NE(zoomedTicks, fullTicks);
    for (const QString& tick : zoomedTicks)
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d(:[0-5][05])?$")).match(tick).hasMatch())
            << zoomedTicks.join(u' ').toStdString();

    Mouse(QEvent::MouseButtonDblClick, spike, Qt::LeftButton);
    Settle();
    EXPECT_EQ(window->Order().VisibleRange().from, full.from);
    EXPECT_EQ(window->Order().VisibleRange().to, full.to);
    EXPECT_LE(ValueAxis().min(), -20);
    EXPECT_EQ(TimeLabels(), fullTicks);
}

// "Zeitbereich übernehmen" hands the shown range on as the export's from and to, in the selection's syntax:
// whole milliseconds around it, an end that reaches the order's first or last record open.
TEST_F(ChartWindowTest, TakingTheShownRangeHandsItOn) {
    EXPECT_EQ(window->TakeRangeButton()->text(), QStringLiteral("Zeitbereich übernehmen"));
    QStringList taken;
    QObject::connect(window.get(), &TChartWindow::TimeRangeTaken, window.get(),
                     [&](const QString& from, const QString& to) { taken << from << to; });
    window->Order().ShowRange({SecondsAfterStart(600) + 0.5, SecondsAfterStart(1200)});
    QTest::mouseClick(window->TakeRangeButton(), Qt::LeftButton);
    EXPECT_EQ(taken, (QStringList{"2024-03-01T08:10:00", "2024-03-01T08:20:00.001"}));
    taken.clear();
    window->Order().ShowAll();
    QTest::mouseClick(window->TakeRangeButton(), Qt::LeftButton);
    EXPECT_EQ(taken, (QStringList{"", ""}));
    // An order without points shows no range to take.
    window->SetConnection(nullptr);
    EXPECT_FALSE(window->TakeRangeButton()->isEnabled());
}

// A zoom maps back through the time axis' own conversion to the database's wall-clock times, also across
// the change to summer time (its gap shows as one moment) and back (the repeated hour), in Berlin.
TEST_F(ChartWindowTest, TheZoomedRangeInTheDatabasesTimeAcrossSummerTime) {
    const LocalZone berlin("Europe/Berlin");
    window->ShowOrder(4, QStringLiteral("SZ"));
    Settle();
    EXPECT_EQ(window->Order().Data().PointCount(), qsizetype(std::size(kSummerTimeRecords)));
    EXPECT_EQ(window->ShownTimeRange(), TChartRangeTexts{});
    const auto utc = [](int month, int day, int hour, int minute) {
        return double(
            QDateTime(QDate(2024, month, day), QTime(hour, minute), QTimeZone::utc()).toMSecsSinceEpoch());
    };
    const struct {
        double from, to; // on the axis
        const char* expectedFrom;
        const char* expectedTo;
    } cases[] = {
        // 01:40:00.250 CET to 03:20:00.9995 CEST: over the gap.
        {utc(3, 31, 0, 40) + 250.75, utc(3, 31, 1, 20) + 999.5, "2024-03-31T01:40:00.250",
         "2024-03-31T03:20:01"},
        // The first 02:15 (CEST) to the second 02:45 (CET) of the repeated hour.
        {utc(10, 27, 0, 15), utc(10, 27, 1, 45), "2024-10-27T02:15:00", "2024-10-27T02:45:00.001"},
        // From before the first record to 01:50 CET; from the second 02:45 on past the last record.
        {utc(3, 30, 23, 0), utc(3, 31, 0, 50), "", "2024-03-31T01:50:00.001"},
        {utc(10, 27, 1, 45), utc(10, 27, 4, 0), "2024-10-27T02:45:00", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.expectedFrom) + " / " + c.expectedTo);
        // Where the rubber band puts the zoom.
        qobject_cast<QValueAxis*>(Chart().axes(Qt::Horizontal).at(0))->setRange(c.from, c.to);
        Settle();
        const TChartRangeTexts texts = window->ShownTimeRange();
        EXPECT_EQ(texts.from.toStdString(), c.expectedFrom);
        EXPECT_EQ(texts.to.toStdString(), c.expectedTo);
    }
}

// The points are kept while the window is open: a closed window holds none, and reads them again.
TEST_F(ChartWindowTest, AClosedWindowKeepsNoPoints) {
    window->close();
    EXPECT_EQ(window->Order().Data().PointCount(), 0);
    EXPECT_TRUE(window->Order().Data().series.empty());
    window->show();
    window->ShowOrder(1, QStringLiteral("V1"));
    EXPECT_EQ(window->Order().Data().PointCount(), kOrderRecords);
}

TEST_F(ChartWindowTest, ControlsShieldedWhileAnExportRuns) {
    const QList<QWidget*> controls{window->ColumnBox(),  window->PerComponentBox(),
                                   window->SaveButton(), window->TakeRangeButton(),
                                   window->View(),       window->Legend()};
    window->SetControlsEnabled(false);
    for (QWidget* control : controls)
        EXPECT_FALSE(control->isEnabled());
    window->SetControlsEnabled(true);
    for (QWidget* control : controls)
        EXPECT_TRUE(control->isEnabled());
}

TEST_F(ChartWindowTest, SavesTheChartAsPngOrSvg) {
    QString proposed;
    QStringList fileTypes;
    QString answer;
    SetSaveDialogHandler([&](TSaveDialog& dialog) {
        proposed = dialog.FileName;
        fileTypes = dialog.Filters;
        dialog.FileName = answer;
        return true;
    });
    answer = work.filePath("bild.png");
    window->SaveButton()->click();
    EXPECT_EQ(proposed, QStringLiteral("V1_SPANNUNG.png"));
    // The dialog offers the two formats as its file types, not just "all files".
    EXPECT_EQ(fileTypes, (QStringList{"PNG-Bild (*.png)", "SVG-Grafik (*.svg)"}));
    // The view's picture with the legend beside it.
    const QImage image(answer);
    EXPECT_EQ(image.size(), window->PictureSize());
    EXPECT_EQ(image.height(), window->View()->viewport()->height());
    EXPECT_GT(image.width(), window->View()->viewport()->width());

    answer = work.filePath("bild.svg");
    window->SaveButton()->click();
    const QByteArray svg = Get(answer);
    EXPECT_TRUE(svg.contains("Spannung [V]"));
    EXPECT_TRUE(svg.contains("<path"));

    answer = work.filePath("bild.gif");
    window->SaveButton()->click();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("muss auf .png oder .svg enden"))) << boxes[0].toStdString();
    EXPECT_FALSE(QFile::exists(answer));
}

// The proposed name carries the test number as the export's folder does: never a way into another folder.
TEST_F(ChartWindowTest, TheProposedNameStaysInTheFolder) {
    const struct {
        const char* testNumber;
        const char* proposed;
    } cases[] = {{"V1", "V1_SPANNUNG.png"},
                 {" ../V1 ", ".._V1_SPANNUNG.png"},
                 {"a/b\\c", "a_b_c_SPANNUNG.png"},
                 {"..", "__SPANNUNG.png"},
                 {"", "SPANNUNG.png"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.testNumber);
        window->ShowOrder(1, QString::fromUtf8(c.testNumber));
        QString proposed;
        SetSaveDialogHandler([&](TSaveDialog& dialog) {
            proposed = dialog.FileName;
            return false;
        });
        window->SaveButton()->click();
        EXPECT_EQ(proposed, QString::fromUtf8(c.proposed));
    }
    EXPECT_TRUE(boxes.isEmpty());
}

} // namespace
} // namespace qrt::test
