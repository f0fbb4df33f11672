// The window's selection on a real embedded database: chosen through the real dialog, refused at once when
// it is bad, named in the tool row, taken from the chart's zoom and exported; one click back gives the
// whole order's export byte for byte.
#include "SelectionDialogAnswers.h"
#include "WindowFixture.h"
#include "chart/ChartWindow.h"
#include "chart/OrderChart.h"
#include "export_core/ExportFormat.h"

#include <QDateTime>
#include <QTimeZone>
#include <QToolButton>
#include <functional>

namespace qrt::test {
namespace {

struct TChosenTexts {
    QStringList columns; // checked, in the list's order; empty: all of them
    QString from;
    QString to;
    QString components;
};

class WindowSelectionTest : public WindowTest {
protected:
    // "Auswahl…" clicked and its dialog worked by choose, then closed with "OK" (ok) or "Abbrechen".
    void Choose(std::function<void(TSelectionDialog&)> choose, bool ok = true,
                std::function<void(TSelectionDialog&)> refused = {}) {
        int answered = 0;
        AnswerSelectionDialog(std::move(choose), ok, &answered, std::move(refused));
        window->AuswahlButton()->click();
        EXPECT_EQ(answered, 1);
    }
    void Choose(const TChosenTexts& texts, std::function<void(TSelectionDialog&)> refused = {}) {
        Choose(
            [texts](TSelectionDialog& dialog) {
                if (!texts.columns.isEmpty()) CheckOnly(dialog, texts.columns);
                Type(dialog, "fromEdit", texts.from);
                Type(dialog, "toEdit", texts.to);
                Type(dialog, "componentsEdit", texts.components);
            },
            true, std::move(refused));
    }
    // The texts of every box shown since the last call.
    QStringList TakeBoxes() {
        QStringList texts;
        for (const ShownBox& box : boxes->boxes)
            texts << box.text;
        boxes->boxes.clear();
        return texts;
    }
};

// The points' time of a record of the standard database: seconds after 2024-03-01 08:00:00.
double RecordTime(int seconds) {
    return double(QDateTime(QDate(2024, 3, 1), QTime(8, 0), QTimeZone::utc()).toMSecsSinceEpoch()) +
           seconds * 1000.0;
}

TEST_F(WindowSelectionTest, TheChosenColumnsAndRecordsAreExportedAndNamedInTheToolRow) {
    TFoExport& w = Open(StandardDb());
    w.show();
    SelectOrder(QStringLiteral("C300")); // component 5: 250 records from 08:00:00, 6: 10 from 08:16:40
    EXPECT_EQ(w.AuswahlButton()->text(), QStringLiteral("Auswahl…"));
    EXPECT_TRUE(w.AllesButton()->isHidden());
    EXPECT_TRUE(w.StatusLabel->FullText().isEmpty());

    Choose({{"ZEITPUNKT", "KOMMENTAR"}, "2024-03-01T08:04:00", "2024-03-01 08:16:45", "5-6"});
    ASSERT_EQ(TakeBoxes(), QStringList());
    const QString named = QStringLiteral("Auswahl: 2 Spalten, 08:04–08:16:45, Bauteile 5–6");
    EXPECT_EQ(w.StatusLabel->FullText(), named);
    EXPECT_EQ(w.StatusLabel->toolTip(), named);
    EXPECT_NE(w.StatusLabel->text(), named); // longer than the label: elided
    EXPECT_TRUE(w.StatusLabel->text().endsWith(QStringLiteral("…")));
    EXPECT_TRUE(w.AllesButton()->isVisible());
    // A wider window gives the label the room: the whole text, the label's right edge where it was.
    w.resize(kDesignWidth, w.height());
    QCoreApplication::processEvents();
    const QRect designed = w.StatusLabel->geometry();
    const int rightMargin = w.StatusLabel->parentWidget()->width() - designed.right();
    w.resize(1900, w.height());
    QCoreApplication::processEvents();
    EXPECT_EQ(w.StatusLabel->parentWidget()->width() - w.StatusLabel->geometry().right(), rightMargin);
    EXPECT_EQ(w.StatusLabel->text(), named);
    w.resize(kDesignWidth, w.height());
    QCoreApplication::processEvents();
    EXPECT_EQ(w.StatusLabel->geometry(), designed);

    const QString file = dir.filePath(QStringLiteral("Auswahl.csv"));
    ExportTo(file, false);
    ASSERT_EQ(TakeBoxes(), QStringList());
    QStringList expected{"ZEITPUNKT;KOMMENTAR"};
    for (int i = 240; i < 250; ++i)
        expected << QStringLiteral("01.03.2024 08:04:%1;K5-%2;").arg(i - 240, 2, 10, QChar(u'0')).arg(i);
    for (int i = 0; i < 5; ++i)
        expected << QStringLiteral("01.03.2024 08:16:4%1;K6-%1;").arg(i);
    EXPECT_EQ(ReadLines(file), expected);
    // The grid and "Anzahl" keep the whole order; the progress bar counted the chosen records.
    EXPECT_EQ(w.EdAnzDut->text(), QStringLiteral("260"));
    EXPECT_EQ(w.Messdaten->RecordCount(), 260);
    EXPECT_EQ(w.anzexport, 15);
    ExpectIdle();

    ExportTo(dir.filePath(QStringLiteral("Teil.csv")), true);
    ASSERT_EQ(TakeBoxes(), QStringList());
    EXPECT_EQ(ReadLines(dir.filePath(QStringLiteral("Teil_05.csv"))), expected.mid(0, 11));
    EXPECT_EQ(ReadLines(dir.filePath(QStringLiteral("Teil_06.csv"))),
              QStringList{expected[0]} + expected.mid(11));
    EXPECT_EQ(w.EdAnzDut->text(), QStringLiteral("260"));
    EXPECT_EQ(w.anzexport, 5);
    EXPECT_EQ(w.StatusLabel->FullText(), named + QStringLiteral(" · 2 Dateien, 15 Datensätze")); // it stays

    // A chosen component without records gets no file, and the tool row says so.
    Choose({{"ZEITPUNKT", "KOMMENTAR"}, "", "", "6-7"});
    ExportTo(dir.filePath(QStringLiteral("Rest.csv")), true);
    ASSERT_EQ(TakeBoxes(), QStringList());
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("Rest*")}),
              QStringList{QStringLiteral("Rest_06.csv")});
    EXPECT_EQ(
        w.StatusLabel->FullText(),
        QStringLiteral("Auswahl: 2 Spalten, Bauteile 6–7 · 1 Datei, 10 Datensätze; ohne Datei: Bauteil 7"));
}

TEST_F(WindowSelectionTest, ABadSelectionIsRefusedAndTheOldOneStays) {
    TFoExport& w = Open(StandardDb());
    w.show();
    SelectOrder(QStringLiteral("C300"));
    Choose({{}, "", "", "6"});
    ASSERT_EQ(TakeBoxes(), QStringList());
    const TSelectionTexts kept = w.Selection().Texts();
    ASSERT_EQ(kept.components, QStringLiteral("6"));

    struct Case {
        TChosenTexts texts;
        const char* reason; // the start of what the box says is wrong
    };
    const Case cases[] = {
        {{{}, "2024-03-01T08:xx", "", "6"}, "Von"},
        {{{}, "2024-03-01T08:10:00Z", "", "6"}, "Von"},
        {{{}, "2024-03-01T08:20:00", "2024-03-01T08:10:00", "6"}, "liegt nicht vor"},
        {{{}, "", "", "5-3"}, "5-3"},
        {{{}, "", "", "-2"}, "-2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.texts.from.toStdString() + " " + c.texts.to.toStdString() + " " +
                     c.texts.components.toStdString());
        // The dialog stays open with what was typed, so only the wrong entry needs mending.
        bool keptOpen = false;
        Choose(c.texts, [&](TSelectionDialog& dialog) {
            keptOpen = true;
            EXPECT_EQ(Child<QLineEdit>(dialog, "fromEdit")->text(), c.texts.from);
            EXPECT_EQ(Child<QLineEdit>(dialog, "toEdit")->text(), c.texts.to);
            EXPECT_EQ(Child<QLineEdit>(dialog, "componentsEdit")->text(), c.texts.components);
        });
        EXPECT_TRUE(keptOpen);
        const QStringList shown = TakeBoxes();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown[0].startsWith(QStringLiteral("Die Auswahl kann so nicht übernommen werden: ")))
            << shown[0].toStdString();
        EXPECT_TRUE(shown[0].contains(QLatin1String(c.reason))) << shown[0].toStdString();
        EXPECT_EQ(w.Selection().Texts(), kept);
        EXPECT_EQ(w.StatusLabel->FullText(), QStringLiteral("Auswahl: Bauteil 6"));
    }
    // "Abbrechen" changes nothing either.
    Choose([](TSelectionDialog& dialog) { Type(dialog, "componentsEdit", "5"); }, false);
    EXPECT_EQ(w.Selection().Texts(), kept);
    EXPECT_EQ(TakeBoxes(), QStringList());
}

// The whole order, byte for byte as without a selection, after "×" and after the dialog's "Alles".
TEST_F(WindowSelectionTest, OneClickBackToAllesGivesTheWholeOrdersBytes) {
    struct Case {
        const char* name;
        int fileType; // 1-based, ExportFileTypes
        bool perComponent;
        bool byDialog;
    };
    const Case cases[] = {
        {"classic, one file, ×", 1, false, false},
        {"classic, per component, Alles", 1, true, true},
        {"csv-utf8, per component, ×", 2, true, false},
        {"xlsx, per component, ×", 3, true, false},
    };
    TFoExport& w = Open(StandardDb());
    w.show();
    SelectOrder(QStringLiteral("C300"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString extension = ExportFormats()[size_t(c.fileType - 1)].Extension();
        const QString before = dir.filePath(QStringLiteral("vorher%1").arg(&c - cases));
        const QString after = dir.filePath(QStringLiteral("nachher%1").arg(&c - cases));
        QDir().mkpath(before);
        QDir().mkpath(after);
        answerType = c.fileType;
        ExportTo(before + QStringLiteral("/Daten.") + extension, c.perComponent);

        Choose({{"SPANNUNG"}, "+00:00:10", "", "5"});
        ASSERT_TRUE(w.Selection().Active());
        if (c.byDialog)
            Choose([](TSelectionDialog& dialog) { Click(dialog, "allButton"); });
        else
            QTest::mouseClick(w.AllesButton(), Qt::LeftButton);
        EXPECT_FALSE(w.Selection().Active());
        EXPECT_EQ(w.Selection().Texts(), TSelectionTexts{});
        EXPECT_TRUE(w.AllesButton()->isHidden());
        EXPECT_FALSE(w.StatusLabel->FullText().startsWith(QStringLiteral("Auswahl")));
        ExportTo(after + QStringLiteral("/Daten.") + extension, c.perComponent);
        ASSERT_EQ(TakeBoxes(), QStringList());

        const QStringList files = QDir(before).entryList(QDir::Files, QDir::Name);
        EXPECT_EQ(files.size(), c.perComponent && c.fileType != 3 ? 2 : 1);
        ASSERT_EQ(QDir(after).entryList(QDir::Files, QDir::Name), files);
        for (const QString& file : files)
            EXPECT_EQ(ReadBytes(after + u'/' + file), ReadBytes(before + u'/' + file)) << file.toStdString();
    }
}

// A profile chosen in the dialog brings its format (the save dialog's proposal) and per component along.
TEST_F(WindowSelectionTest, AChosenProfileSetsTheFormatAndPerComponent) {
    Settings(StandardDb(), "[PROFIL ABEND]\r\nName=Abend\r\nSpalten=Kommentar\r\nVon=\r\nBis=\r\n"
                           "Bauteile=6\r\nFormat=xlsx\r\nProBauteil=1\r\n");
    TFoExport& w = Open();
    w.show();
    SelectOrder(QStringLiteral("C300"));
    Choose([](TSelectionDialog& dialog) { Pick(dialog, QStringLiteral("Abend")); });
    ASSERT_EQ(TakeBoxes(), QStringList());
    EXPECT_EQ(w.Selection().ProfileName(), QStringLiteral("Abend"));
    EXPECT_EQ(w.StatusLabel->FullText(), QStringLiteral("Auswahl: 1 Spalte, Bauteil 6"));
    EXPECT_TRUE(w.Check_Datei_Pro_bauteil->isChecked());
    EXPECT_TRUE(IniText().contains(QStringLiteral("Exportformat=xlsx"))) << IniText().toStdString();

    answerFile.clear(); // the save dialog is only looked at
    w.BtnExport->click();
    EXPECT_EQ(lastDialog.FilterIndex, 3);
    EXPECT_TRUE(lastDialog.FileName.endsWith(QStringLiteral("/Daten.xlsx")))
        << lastDialog.FileName.toStdString();

    // Without a profile chosen, the dialog leaves both as they are.
    w.Check_Datei_Pro_bauteil->setChecked(false);
    Choose({{}, "", "", "5"});
    EXPECT_EQ(w.Selection().ProfileName(), QString());
    EXPECT_FALSE(w.Check_Datei_Pro_bauteil->isChecked());
    EXPECT_TRUE(IniText().contains(QStringLiteral("Exportformat=xlsx")));
}

TEST_F(WindowSelectionTest, TheChartsShownRangeBecomesTheTimeRange) {
    TFoExport& w = Open(StandardDb());
    w.show();
    SelectOrder(QStringLiteral("C300"));
    Choose({{"ZEITPUNKT", "SPANNUNG"}, "", "", "5"});
    w.DiagrammButton()->click();
    ASSERT_EQ(TakeBoxes(), QStringList());
    TChartWindow& chart = *w.ChartWindow();

    chart.Order().ShowRange({RecordTime(240), RecordTime(1000)});
    QTest::mouseClick(chart.TakeRangeButton(), Qt::LeftButton);
    ASSERT_EQ(TakeBoxes(), QStringList());
    EXPECT_EQ(w.Selection().Texts(),
              (TSelectionTexts{"ZEITPUNKT,SPANNUNG", "2024-03-01T08:04:00", "2024-03-01T08:16:40.001", "5"}));
    EXPECT_EQ(w.StatusLabel->FullText(), QStringLiteral("Auswahl: 2 Spalten, 08:04–08:16:40.001, Bauteil 5"));

    // The whole order shown: no range, the columns and components stay.
    chart.Order().ShowAll();
    QTest::mouseClick(chart.TakeRangeButton(), Qt::LeftButton);
    EXPECT_EQ(w.Selection().Texts(), (TSelectionTexts{"ZEITPUNKT,SPANNUNG", "", "", "5"}));
    EXPECT_EQ(w.StatusLabel->FullText(), QStringLiteral("Auswahl: 2 Spalten, Bauteil 5"));
}

} // namespace
} // namespace qrt::test
