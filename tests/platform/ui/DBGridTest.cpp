#include "platform/rtl/Decimal.h"
#include "platform/ui/PackDBGrid.h"
#include "support/UiTestSupport.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTest>

namespace qrt::test {
namespace {

class DBGridTest : public ::testing::Test {
protected:
    void SetUp() override { App<TApplication>(); }

    // Shows the grid on screen so the view lays out, paints and fetches as it would for a user.
    void Show(TPackDBGrid& grid) {
        grid.resize(600, 300);
        grid.show();
        grid.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
        ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
    }

    QString Cell(TPackDBGrid& grid, int row, int column) {
        return grid.model()->data(grid.model()->index(row, column)).toString();
    }

    // A grid on a million numbered records, as the user sees it first.
    struct MillionRows {
        TProbedDataSet ds;
        TDataSource source{&ds};
        TPackDBGrid grid;
    };
    void ShowMillionRows(MillionRows& shown) {
        FillNumbered(shown.ds, 1000000);
        shown.grid.SetDataSource(&shown.source);
        shown.ds.Open();
        Show(shown.grid);
        QApplication::processEvents();
    }
};

TEST_F(DBGridTest, ShowsColumnsTitlesAndDisplayTextReadOnly) {
    TMemDataSet ds;
    FillNumbered(ds, 5);
    TDataSource source(&ds);
    TPackDBGrid grid;
    grid.SetDataSource(&source);
    ds.Open();
    Show(grid);

    ASSERT_EQ(grid.model()->columnCount(), 3);
    ds.FieldByName("NAME").OnGetText = [](TField& f, QString& text, bool) {
        text = "<" + f.AsString() + ">";
    };
    grid.Columns()[0].Title.Caption = "Nummer";
    grid.Columns()[1].Visible = false;
    grid.Grid().ColumnsEdited();

    EXPECT_EQ(grid.model()->headerData(0, Qt::Horizontal).toString(), QString("Nummer"));
    EXPECT_EQ(grid.model()->headerData(2, Qt::Horizontal).toString(), QString("WERT"));
    EXPECT_TRUE(grid.isColumnHidden(1));
    EXPECT_FALSE(grid.isColumnHidden(2));
    // Row 3 is read in place: the dataset's cursor stays on the first record.
    EXPECT_EQ(Cell(grid, 3, 1), QString("<R4>"));
    EXPECT_EQ(Cell(grid, 3, 0), QString("4"));
    EXPECT_EQ(ds.RecNo(), 1);

    EXPECT_FALSE(grid.model()->flags(grid.model()->index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_EQ(grid.editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_FALSE(grid.verticalHeader()->isVisible()); // no indicator column
    EXPECT_EQ(grid.rowHeight(0), 17);
    EXPECT_EQ(grid.horizontalHeader()->height(), 17);
    EXPECT_EQ(grid.selectionBehavior(), QAbstractItemView::SelectRows);
}

// Numbers stand to the right, the wide exact decimals (Firebird 4's INT128, NUMERIC(38), DECFLOAT) with every
// digit; texts and dates as the view aligns text.
TEST_F(DBGridTest, NumbersStandToTheRightWideDecimalsWithEveryDigit) {
    TMemDataSet ds;
    ds.AddFieldDef("NR", TFieldType::ftInteger);
    ds.AddFieldDef("WERT", TFieldType::ftFloat);
    ds.AddFieldDef("BETRAG", TFieldType::ftBCD);
    ds.AddFieldDef("GROSS", TFieldType::ftFMTBcd);
    ds.AddFieldDef("NAME", TFieldType::ftString, 10);
    ds.AddFieldDef("ZEIT", TFieldType::ftTimeStamp);
    TDecimal wide;
    ASSERT_TRUE(ParseDecimal("-170141183460469231731687303715884105728", wide));
    ds.AppendRecord(
        {int64_t{1}, 2.5, TBcd{15, 1}, wide, QStringLiteral("a"), TSqlTimeStamp{{2024, 3, 1}, {}}});
    TDataSource source(&ds);
    TPackDBGrid grid;
    grid.SetDataSource(&source);
    ds.Open();
    Show(grid);

    EXPECT_EQ(Cell(grid, 0, 3), QString("-170141183460469231731687303715884105728"));
    const auto alignment = [&](int column) {
        return grid.model()->data(grid.model()->index(0, column), Qt::TextAlignmentRole);
    };
    for (int column = 0; column < 4; ++column)
        EXPECT_EQ(alignment(column).value<Qt::Alignment>(), Qt::AlignRight | Qt::AlignVCenter) << column;
    EXPECT_FALSE(alignment(4).isValid());
    EXPECT_FALSE(alignment(5).isValid());
}

// A column is as wide as the wider of its caption and its values, also when the caption or the display
// format comes after the columns were built; a width the user chose is kept unless something would be cut.
TEST_F(DBGridTest, ColumnsFitTheirCaptionsAndValues) {
    TMemDataSet ds;
    FillNumbered(ds, 5);
    TDataSource source(&ds);
    TPackDBGrid grid;
    grid.SetDataSource(&source);
    ds.Open();
    Show(grid);
    auto fits = [&](int column, const QString& text) {
        return grid.columnWidth(column) >= QFontMetrics(grid.font()).horizontalAdvance(text) + 6;
    };

    const QString caption = QStringLiteral("Temperatur der Kühlflüssigkeit am Eingang");
    grid.Columns()[0].Title.Caption = caption;
    ds.FieldByName("WERT").DisplayFormat = QStringLiteral("0.000 \"Kilonewtonmeter je Grad\"");
    grid.Grid().ColumnsEdited();
    EXPECT_GE(grid.columnWidth(0), grid.horizontalHeader()->sectionSizeHint(0));
    EXPECT_TRUE(fits(0, caption));
    EXPECT_TRUE(fits(2, Cell(grid, 4, 2))) << Cell(grid, 4, 2).toStdString();

    grid.setColumnWidth(1, 300); // as a user drags it
    grid.Columns()[1].Title.Caption = QStringLiteral("Name");
    grid.Grid().ColumnsEdited();
    EXPECT_EQ(grid.columnWidth(1), 300);
}

// A value of thousands of characters (a test number pasted twice over) widens its column to half the grid
// at most, not past the screen; columns of usual texts keep the width their values ask for.
TEST_F(DBGridTest, AVeryLongValueWidensItsColumnToHalfTheGridAtMost) {
    for (const int length : {3000, 30, 4}) {
        SCOPED_TRACE(length);
        TMemDataSet ds;
        ds.AddFieldDef("NR", TFieldType::ftInteger);
        ds.AddFieldDef("VERSUCHSNR", TFieldType::ftString, 4000);
        ds.AppendRecord({int64_t{1}, QString(length, u'7')});
        TDataSource source(&ds);
        TPackDBGrid grid;
        grid.resize(600, 300);
        grid.SetDataSource(&source);
        ds.Open();
        Show(grid);
        const int text = QFontMetrics(grid.font()).horizontalAdvance(QString(length, u'7'));
        const int half = grid.viewport()->width() / 2;
        if (text > half) {
            EXPECT_LE(grid.columnWidth(1), half);
        } else {
            EXPECT_GE(grid.columnWidth(1), text + 6);
        }
        EXPECT_LT(grid.columnWidth(0), 200);
    }
}

TEST_F(DBGridTest, OptionsShapeTheView) {
    struct Case {
        TDBGridOptions options;
        bool titles, resizable, tabs, rows, clickable, keepSelection;
    };
    using O = TDBGridOption;
    const Case cases[] = {
        {O::dgTitles | O::dgColumnResize | O::dgTabs | O::dgRowSelect | O::dgAlwaysShowSelection, true, true,
         true, true, false, true},
        {O::dgTitleClick | O::dgTitleHotTrack, false, false, false, false, true, false},
    };
    TMemDataSet ds;
    FillNumbered(ds, 1);
    TDataSource source(&ds);
    ds.Open();
    for (const Case& c : cases) {
        TPackDBGrid grid;
        grid.SetDataSource(&source);
        grid.SetOptions(c.options);
        EXPECT_EQ(!grid.horizontalHeader()->isHidden(), c.titles);
        EXPECT_EQ(grid.horizontalHeader()->sectionResizeMode(0) == QHeaderView::Interactive, c.resizable);
        EXPECT_EQ(grid.tabKeyNavigation(), c.tabs);
        EXPECT_EQ(grid.selectionBehavior() == QAbstractItemView::SelectRows, c.rows);
        EXPECT_EQ(grid.horizontalHeader()->sectionsClickable(), c.clickable);
        const QPalette p = grid.palette();
        EXPECT_EQ(p.color(QPalette::Inactive, QPalette::Highlight) ==
                      p.color(QPalette::Active, QPalette::Highlight),
                  c.keepSelection);
    }
}

// A million records open at once: the grid asks for one batch of rows, never for the count or the end.
TEST_F(DBGridTest, FetchesRowsLazily) {
    MillionRows shown;
    ShowMillionRows(shown);
    TProbedDataSet& ds = shown.ds;
    TPackDBGrid& grid = shown.grid;

    EXPECT_LE(grid.model()->rowCount(), 2 * TDBGridModel::kFetchBatch);
    EXPECT_LE(ds.highestRowAsked, 2 * TDBGridModel::kFetchBatch);
    EXPECT_EQ(ds.fetchAllCalls, 0);
    EXPECT_EQ(ds.recordCountCalls, 0);
    EXPECT_LT(ds.valueReads, 3 * 2 * TDBGridModel::kFetchBatch);

    // Scrolling to the bottom brings the next batch.
    const int before = grid.model()->rowCount();
    grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
    QApplication::processEvents();
    EXPECT_GT(grid.model()->rowCount(), before);
    EXPECT_LT(grid.model()->rowCount(), 1000000);

    // Ctrl+End goes to the dataset's last record, and the grid to its row.
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(ds.RecNo(), 1000000);
    EXPECT_EQ(grid.currentIndex().row(), 999999);
    EXPECT_EQ(Cell(grid, 999999, 1), QString("R1000000"));
}

// A disabled grid (while an export holds the database) asks the dataset for no further row, also when the
// dataset is re-run under it; enabled again, it shows the dataset's rows and record.
TEST_F(DBGridTest, ADisabledGridFetchesNoFurtherRows) {
    MillionRows shown;
    ShowMillionRows(shown);
    TProbedDataSet& ds = shown.ds;
    TPackDBGrid& grid = shown.grid;
    const int rowsBefore = grid.model()->rowCount();

    grid.setEnabled(false);
    const int64_t askedBefore = ds.highestRowAsked;
    grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
    QApplication::processEvents();
    EXPECT_EQ(grid.model()->rowCount(), rowsBefore);
    EXPECT_FALSE(grid.model()->canFetchMore({}));
    ds.Close();
    ds.Open();
    ds.MoveBy(2);
    QApplication::processEvents();
    EXPECT_EQ(grid.model()->rowCount(), 0);
    EXPECT_EQ(ds.highestRowAsked, askedBefore);

    grid.setEnabled(true);
    QApplication::processEvents();
    EXPECT_GT(grid.model()->rowCount(), 2);
    EXPECT_EQ(grid.currentIndex().row(), 2);
    EXPECT_EQ(Cell(grid, 2, 1), QString("R3"));
}

TEST_F(DBGridTest, CurrentRowAndRecordFollowEachOther) {
    // A master grid drives a detail dataset that a link rebuilds for the master's current record.
    TMemDataSet master;
    FillNumbered(master, 4);
    TDataSource masterSource(&master);
    TMemDataSet detail;
    detail.AddFieldDef("AUFTRAG", TFieldType::ftInteger);
    detail.AddFieldDef("POS", TFieldType::ftInteger);
    TDataSource detailSource(&detail);
    struct DetailLink : TDataLink {
        TMemDataSet* detail;
        void DataEvent(TDataEvent event) override {
            if (event != TDataEvent::RecordChanged && event != TDataEvent::ActiveChanged) return;
            const int key = DataSet()->Active() ? DataSet()->FieldByName("NR").AsInteger() : 0;
            detail->ClearRecords();
            for (int pos = 1; pos <= key; ++pos)
                detail->AppendRecord({int64_t{key}, int64_t{pos}});
        }
    } link;
    link.detail = &detail;
    link.SetDataSource(&masterSource);
    detail.Open();

    TPackDBGrid masterGrid, detailGrid;
    masterGrid.SetDataSource(&masterSource);
    detailGrid.SetDataSource(&detailSource);
    master.Open();
    Show(masterGrid);
    Show(detailGrid);
    EXPECT_EQ(masterGrid.currentIndex().row(), 0);
    EXPECT_EQ(detailGrid.model()->rowCount(), 1);

    master.Next();
    master.Next();
    EXPECT_EQ(masterGrid.currentIndex().row(), 2);
    EXPECT_EQ(detailGrid.model()->rowCount(), 3);

    // A click on the master's row 1 moves the master and so the detail.
    const QRect row1 = masterGrid.visualRect(masterGrid.model()->index(1, 1));
    QTest::mouseClick(masterGrid.viewport(), Qt::LeftButton, {}, row1.center());
    EXPECT_EQ(master.RecNo(), 2);
    EXPECT_EQ(detailGrid.model()->rowCount(), 2);
    EXPECT_EQ(Cell(detailGrid, 1, 1), QString("2"));
    // Keys move the record too.
    masterGrid.setFocus();
    QTest::keyClick(&masterGrid, Qt::Key_Down);
    EXPECT_EQ(master.RecNo(), 3);
    EXPECT_EQ(detailGrid.model()->rowCount(), 3);
}

// While controls are disabled, the dataset may be closed and re-run under the grid: the grid reads nothing
// (no field, no row) until EnableControls, and then shows the new rows.
TEST_F(DBGridTest, ReadsNothingWhileControlsAreDisabled) {
    TProbedDataSet ds;
    FillNumbered(ds, 500);
    TDataSource source(&ds);
    TPackDBGrid grid;
    grid.SetDataSource(&source);
    ds.Open();
    Show(grid);
    const QString shownBefore = Cell(grid, 2, 1);

    ds.DisableControls();
    ds.Close();
    ds.ClearRecords();
    FillNumbered(ds, 3);
    ds.Open();
    ds.Last();
    const int64_t readsBefore = ds.valueReads;
    grid.viewport()->repaint();
    grid.grab();
    EXPECT_EQ(Cell(grid, 2, 1), shownBefore);
    EXPECT_EQ(Cell(grid, 400, 1), QString());
    EXPECT_FALSE(grid.model()->canFetchMore({}));
    EXPECT_EQ(ds.valueReads, readsBefore);

    // The grid's column list is cleared under disabled controls (as an export does), then restored.
    grid.Columns().Clear();
    grid.grab();
    EXPECT_EQ(ds.valueReads, readsBefore);

    ds.EnableControls();
    EXPECT_EQ(grid.model()->columnCount(), 3);
    EXPECT_EQ(grid.model()->rowCount(), 3);
    EXPECT_EQ(grid.currentIndex().row(), 2);
    EXPECT_EQ(Cell(grid, 2, 1), QString("R3"));
}

TEST_F(DBGridTest, CtrlDeleteAsksFirstAndReportsFailures) {
    TProbedDataSet ds;
    FillNumbered(ds, 3);
    TDataSource source(&ds);
    TPackDBGrid grid;
    grid.SetDataSource(&source);
    ds.Open();
    Show(grid);
    grid.setFocus();
    AnsweredBoxes boxes(TModalResult::mrCancel);

    QTest::keyClick(&grid, Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, QString("Datensatz löschen?"));
    EXPECT_EQ(boxes.boxes[0].type, TMsgDlgType::mtConfirmation);
    EXPECT_EQ(boxes.boxes[0].buttons, (TMsgDlgButtons{TMsgDlgBtn::mbOK, TMsgDlgBtn::mbCancel}));
    EXPECT_EQ(ds.RecordCount(), 3);

    boxes.Answer(TModalResult::mrOk);
    QTest::keyClick(&grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(ds.RecordCount(), 2);
    EXPECT_EQ(grid.model()->rowCount(), 2);
    EXPECT_EQ(Cell(grid, 0, 1), QString("R2"));

    // A refused delete shows the database's own message; the grid goes on.
    ds.refuseDelete = "Datensatz ist gesperrt";
    QTest::keyClick(&grid, Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(boxes.boxes.size(), 4u); // the confirmation, then the report
    EXPECT_EQ(boxes.boxes[3].text, QString("Datensatz ist gesperrt"));
    EXPECT_EQ(boxes.boxes[3].type, TMsgDlgType::mtError);
    EXPECT_EQ(ds.RecordCount(), 2);
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(ds.RecNo(), 2);
}

TEST_F(DBGridTest, LeavingTheGridCancelsAnEmptyInsert) {
    TMemDataSet ds;
    FillNumbered(ds, 2);
    TDataSource source(&ds);
    TPackDBGrid grid;
    grid.SetDataSource(&source);
    ds.Open();
    Show(grid);
    grid.setFocus();

    ds.Insert();
    grid.clearFocus();
    EXPECT_EQ(ds.State(), TDataSetState::dsBrowse);

    grid.setFocus();
    ds.Insert();
    ds.FieldByName("NAME").SetValue(QString("neu"));
    grid.clearFocus();
    EXPECT_EQ(ds.State(), TDataSetState::dsInsert);
}

} // namespace
} // namespace qrt::test
