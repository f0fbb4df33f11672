// "Diagramm" in the export window on a real embedded database: it opens the chart window for the selected
// order (by click and by Ctrl+D), the one chart window follows the selected order while it is open, is
// shielded while an export runs, and closes with the window.
#include "WindowFixture.h"
#include "chart/ChartWindow.h"

#include <QChart>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace qrt::test {
namespace {

class DiagrammTest : public WindowTest {
protected:
    static QString ChartTitle(TFoExport& w) { return w.ChartWindow()->Order().Chart()->title(); }
    static int64_t ChartPoints(TFoExport& w) { return w.ChartWindow()->Order().Data().PointCount(); }
    // The chart window's controls and "Diagramm", each enabled or not as expected.
    static void ExpectChartControls(TFoExport& w, bool enabled) {
        TChartWindow& chart = *w.ChartWindow();
        for (QWidget* control :
             {static_cast<QWidget*>(w.DiagrammButton()), static_cast<QWidget*>(chart.ColumnBox()),
              static_cast<QWidget*>(chart.PerComponentBox()), static_cast<QWidget*>(chart.SaveButton()),
              static_cast<QWidget*>(chart.View())})
            EXPECT_EQ(control->isEnabled(), enabled) << control->metaObject()->className();
    }
};

int RecordsOfA100() {
    int total = 0;
    for (int b = 0; b <= 31; ++b)
        total += RecordsOfOrder1(b);
    return total;
}

} // namespace

TEST_F(DiagrammTest, OpensTheChartOfTheSelectedOrderAndFollowsIt) {
    TFoExport& w = Open(StandardDb());
    w.show();
    EXPECT_EQ(w.DiagrammButton()->text(), QStringLiteral("Diagramm"));
    EXPECT_EQ(w.DiagrammButton()->shortcut(), QKeySequence(QStringLiteral("Ctrl+D")));
    EXPECT_TRUE(w.DiagrammButton()->isEnabled());
    EXPECT_EQ(w.ChartWindow(), nullptr); // made at the first use
    SelectOrder(QStringLiteral("C300"));

    w.DiagrammButton()->click();
    ASSERT_TRUE(boxes->boxes.empty()) << boxes->boxes.front().text.toStdString();
    TChartWindow* chart = w.ChartWindow();
    ASSERT_NE(chart, nullptr);
    EXPECT_TRUE(chart->isVisible());
    EXPECT_EQ(chart->windowTitle(), QStringLiteral("QRT Daten Export - Diagramm"));
    EXPECT_EQ(ChartTitle(w), QStringLiteral("Versuch C300: SPANNUNG"));
    EXPECT_EQ(ChartPoints(w), 260);

    // Another order: read once the selection has settled, not at once.
    w.Auftraege->First(); // " ../D400 "
    SelectOrder(QStringLiteral("A100"));
    EXPECT_EQ(ChartPoints(w), 260);
    QTRY_COMPARE_WITH_TIMEOUT(ChartTitle(w), QStringLiteral("Versuch A100: SPANNUNG"), 3000);
    EXPECT_EQ(ChartPoints(w), RecordsOfA100());
    // The column chosen in the chart stays when it follows.
    chart->ColumnBox()->setCurrentIndex(1);
    SelectOrder(QStringLiteral("B200"));
    QTRY_COMPARE_WITH_TIMEOUT(ChartTitle(w), QStringLiteral("Versuch B200: STROM"), 3000);
    EXPECT_EQ(ChartPoints(w), 8);

    // Closed, it follows no more; Ctrl+D opens the same window again with the order selected then.
    chart->close();
    SelectOrder(QStringLiteral("C300"));
    QTest::qWait(600);
    EXPECT_EQ(ChartTitle(w), QStringLiteral("Versuch B200: STROM"));
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(w.GridAuftraege, Qt::Key_D, Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(chart->isVisible(), 3000); // a shortcut clicks its button a moment later
    EXPECT_EQ(w.ChartWindow(), chart);
    EXPECT_EQ(ChartTitle(w), QStringLiteral("Versuch C300: STROM"));
    EXPECT_TRUE(boxes->boxes.empty());
}

// While an export runs, "Diagramm" and the chart's controls are disabled (its shortcut does nothing) and
// the chart does not follow; the export's final step gives them back. The window's close and a stop close
// the chart window with it.
TEST_F(DiagrammTest, ShieldedDuringAnExportAndClosedWithTheWindow) {
    enum How { CloseButton, StopDuringExport };
    for (const How how : {CloseButton, StopDuringExport}) {
        SCOPED_TRACE(how);
        TFoExport& w = Open(StandardDb());
        w.show();
        SelectOrder(QStringLiteral("C300"));
        w.DiagrammButton()->click();
        ASSERT_NE(w.ChartWindow(), nullptr);
        ExpectChartControls(w, true);

        bool checked = false;
        QTimer during; // in the export's pumps
        during.setInterval(0);
        QObject::connect(&during, &QTimer::timeout, &w, [&] {
            if (!w.Exporting()) return;
            during.stop();
            checked = true;
            ExpectChartControls(w, false);
            QSignalSpy clicks(w.DiagrammButton(), &QPushButton::clicked);
            QTest::keyClick(w.GridAuftraege, Qt::Key_D, Qt::ControlModifier);
            QTest::qWait(300); // time for the click a shortcut gives its button
            EXPECT_EQ(clicks.count(), 0);
            if (how == StopDuringExport) w.RequestClose();
        });
        during.start();
        const QString file = dir.filePath(QStringLiteral("shield%1/Daten.csv").arg(how));
        QDir().mkpath(QFileInfo(file).path());
        ExportTo(file, false);
        EXPECT_TRUE(checked);
        EXPECT_TRUE(boxes->boxes.empty()) << boxes->boxes.front().text.toStdString();
        ExpectChartControls(w, true);
        EXPECT_EQ(ChartTitle(w), QStringLiteral("Versuch C300: SPANNUNG"));

        if (how == CloseButton) {
            EXPECT_TRUE(w.ChartWindow()->isVisible());
            w.close();
        }
        QCoreApplication::processEvents();
        EXPECT_FALSE(w.isVisible());
        EXPECT_FALSE(w.ChartWindow()->isVisible());
        window.reset();
    }
}

// "Bild speichern" in the chart window keeps to the window's output rules: a name that leads to the open
// database is refused and the database stays as it is.
TEST_F(DiagrammTest, APictureNeverReplacesTheDatabase) {
    TFoExport& w = Open(StandardDb());
    w.DiagrammButton()->click();
    ASSERT_NE(w.ChartWindow(), nullptr);
    const QString link = dir.filePath(QStringLiteral("database.png"));
    ASSERT_TRUE(QFile::link(StandardDb(), link));
    answerFile = link;
    w.ChartWindow()->SaveButton()->click();
    ASSERT_EQ(boxes->boxes.size(), 1u);
    EXPECT_TRUE(boxes->boxes.front().text.contains(QStringLiteral("die geöffnete Datenbank")))
        << boxes->boxes.front().text.toStdString();
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_FALSE(ReadBytes(StandardDb()).contains("\x89PNG\r\n\x1a\n"));

    answerFile = dir.filePath(QStringLiteral("bild.png"));
    w.ChartWindow()->SaveButton()->click();
    EXPECT_EQ(boxes->boxes.size(), 1u);
    EXPECT_TRUE(ReadBytes(answerFile).startsWith("\x89PNG\r\n\x1a\n"));
}

TEST_F(DiagrammTest, WithoutAnOrderTheBoxSaysSo) {
    const QString empty = dir.filePath(QStringLiteral("empty.fdb"));
    MakeDatabase(empty, StandardSchema());
    TFoExport& w = Open(empty);
    w.DiagrammButton()->click();
    ASSERT_EQ(boxes->boxes.size(), 1u);
    EXPECT_TRUE(boxes->boxes.front().text.contains(QStringLiteral("Kein Auftrag ausgewählt")))
        << boxes->boxes.front().text.toStdString();
    EXPECT_TRUE(w.ChartWindow() == nullptr || !w.ChartWindow()->isVisible());
}

// A window whose database could not be opened has no orders: "Diagramm" is disabled as "Export" is.
TEST_F(DiagrammTest, DisabledWithoutTheOrders) {
    TFoExport& w = Open(dir.filePath(QStringLiteral("missing/none.fdb")));
    EXPECT_EQ(boxes->boxes.size(), 1u);
    EXPECT_FALSE(w.BtnExport->isEnabled());
    EXPECT_FALSE(w.DiagrammButton()->isEnabled());
}

} // namespace qrt::test
