// The search over the orders and the sort of either grid, driven through the real widgets of the window on a
// real embedded database: typing narrows (umlauts in columns of the sets NONE, WIN1252 and UTF8), Escape
// shows all again, the current order stays current while it is shown; a title click sorts in the database,
// and an export writes the same bytes whatever the grids show.
#include "WindowFixture.h"
#include "export_core/Statements.h"
#include "export_window/GridSort.h"
#include "export_window/GridWait.h"
#include "export_window/OrderSearchField.h"

#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

namespace qrt::test {
namespace {

// "Prüfer Müller" as Windows-1252 and as UTF-8 bytes; "Özdemir" as UTF-8.
const QString kMuellerCp1252 = QStringLiteral("x'5072fc666572204dfc6c6c6572'");
// The same 13 characters take 15 bytes here, as each "ü" is two bytes (c3 bc) and not one (fc).
// Written as hex, the bytes do not depend on the character set of this source file.
const QString kMuellerUtf8 = QStringLiteral("x'5072c3bc666572204dc3bc6c6c6572'");
const QString kOezdemirUtf8 = QStringLiteral("x'c3967a64656d6972'");

// By test number (the statement's own order): V1001, V1002, V1003, W2000, W2001; the keys run otherwise.
// The tester's name stands in one column of another set each. Order 5 (V1001) has records of the components
// 2, 1 and 3, in that order of time.
QStringList SearchDatabase() {
    // Only the statement at index 1 of StandardSchema() is taken over; the orders table is made
    // here, as it needs the three PRUEFER columns of different character sets.
    QStringList sql{
        QStringLiteral(
            "create table auftraege (AUFTRAGKEY integer not null primary key, VERSUCHSNR varchar(20) "
            "character set NONE, PRUEFER_NONE varchar(40) character set NONE, PRUEFER_WIN "
            "varchar(40) character set WIN1252, PRUEFER_UTF varchar(40) character set UTF8)"),
        StandardSchema()[1]};
    // The filler brings its own quotes, because order() puts these values into the insert as they
    // are.
    const QString dash = QStringLiteral("'-'");
    // testNumber is quoted by the text of the statement, while none, win and utf are whole SQL
    // expressions, so that a hex literal with or without a character set before it fits in their
    // place.
    const auto order = [&](int key, const char* testNumber, const QString& none, const QString& win,
                           const QString& utf) {
        // The key is filled in first; the four texts then replace %2 to %5 in one pass, so a
        // percent sign within one of them would not be taken for another place.
        sql << QStringLiteral("insert into auftraege values (%1, '%2', %3, %4, %5)")
                   .arg(key)
                   .arg(QLatin1String(testNumber), none, win, utf);
    };
    order(5, "V1001", kMuellerCp1252, dash, dash);
    // The prefix _win1252 (_utf8 below) tells the database which set the bytes are in. The column
    // of set NONE above takes the bare bytes.
    order(3, "V1002", dash, "_win1252 " + kMuellerCp1252, dash);
    order(1, "V1003", dash, dash, "_utf8 " + kMuellerUtf8);
    order(4, "W2000", QStringLiteral("'Schmidt'"), dash, dash);
    order(2, "W2001", dash, dash, "_utf8 " + kOezdemirUtf8);
    // Order 5 gets five records; by time their KOMMENTAR reads K2-0, K2-1, K1-0, K1-1, K3-0. Time
    // and component number thus give different orders, which the tests of the lower grid's sort
    // and of the export rely on.
    sql << InsertRecords(5, 2, 2, 0) << InsertRecords(5, 1, 2, 10) << InsertRecords(5, 3, 1, 20)
        << InsertRecords(3, 1, 3) << InsertRecords(1, 1, 4) << InsertRecords(4, 1, 1)
        << InsertRecords(2, 1, 6);
    return sql;
}

// The database is made once for the suite and shared by its tests, each of which opens a window on
// it with OpenShown(). A test must therefore leave the data as they are: others expect the five
// orders, their keys and the records of V1001. The helpers act through the widgets and read back
// what the grids and their queries hold.
class SearchSortTest : public WindowTest {
protected:
    static inline QTemporaryDir* searchDir = nullptr;
    static QString SearchDb() { return searchDir->filePath(QStringLiteral("search.fdb")); }
    // This function hides the one of WindowTest and gtest calls only this one, so the base's
    // set-up has to be called from here.
    static void SetUpTestSuite() {
        WindowTest::SetUpTestSuite();
        searchDir = new QTemporaryDir;
        MakeDatabase(SearchDb(), SearchDatabase());
    }
    static void TearDownTestSuite() {
        // Deleting the QTemporaryDir also removes the directory with the database. It is done
        // before the base's tear-down, the reverse of the set-up.
        delete searchDir;
        searchDir = nullptr;
        WindowTest::TearDownTestSuite();
    }

    TFoExport& OpenShown(const QString& database) {
        TFoExport& w = Open(database);
        // The tests measure geometry and click at positions, so the window has to be visible and
        // its pending layout events handled before they start.
        w.show();
        QCoreApplication::processEvents();
        return w;
    }
    TOrderSearchField& Search() { return *window->Search(); }

    // Waits until the search the last key began has filled the grid (at most 10 s).
    void WaitForSearch() {
        // Events are handled while waiting, so that what the search sends to the window can
        // arrive. After 10 s the check below fails the test, but ASSERT leaves only this function:
        // the caller's next lines still run.
        QElapsedTimer waited;
        waited.start();
        while (Search().Busy() && waited.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        ASSERT_FALSE(Search().Busy());
    }
    // Types text into the open search field as a user does (the old text selected, so replaced).
    void Type(const QString& text) {
        // The button is clicked only while the field is closed, so Type() can be called several
        // times in one test.
        if (!Search().IsOpen()) QTest::mouseClick(Search().OpenButton(), Qt::LeftButton);
        // With the old text selected, the first character replaces it, and for an empty text a
        // single Backspace clears the field.
        Search().Edit()->selectAll();
        if (text.isEmpty())
            QTest::keyClick(Search().Edit(), Qt::Key_Backspace);
        else
            for (const QChar c : text) { // as the keyboard gives them, umlauts too
                // The line edit inserts the text an event carries, so Key_unknown is enough and
                // "ü" needs no key code. sendEvent() delivers at once, so both events may live on
                // the stack.
                QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
                QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
                QApplication::sendEvent(Search().Edit(), &press);
                QApplication::sendEvent(Search().Edit(), &release);
            }
        // The wait comes once, after the last character; a key before it may arrive while an
        // earlier search is still busy.
        WaitForSearch();
    }

    // The texts of one field down a grid, as shown.
    static QStringList Column(TPackDBGrid& grid, const QString& field) {
        QAbstractItemModel* model = grid.model();
        // Stays -1 for a field without a column. The loop over the rows then does not run, and the
        // result is an empty list, the same as for an empty grid.
        int column = -1;
        for (int i = 0; i < grid.Columns().Count(); ++i)
            if (grid.Columns()[i].FieldName == field) column = i;
        QStringList texts;
        for (int row = 0; column >= 0 && row < model->rowCount(); ++row)
            texts << model->data(model->index(row, column)).toString();
        return texts;
    }
    QStringList ShownOrders() const { return Column(*window->GridAuftraege, QStringLiteral("VERSUCHSNR")); }
    QString CurrentOrder() const {
        // Read from the query and not from the grid, so this is the current record of the data,
        // whatever row the grid marks.
        return window->Auftraege->FieldByName(QStringLiteral("VERSUCHSNR")).AsString();
    }
    // The detail shows the current order's records.
    void ExpectDetailOfCurrent() const {
        // The detail query depends on the key of the current order through its parameter. RecNo
        // counts from 1 and the grid's rows from 0, so RecNo 3 has to be row 2.
        EXPECT_EQ(window->Messdaten->Param(QStringLiteral("AUFTRAGKEY")),
                  window->Auftraege->FieldByName(QStringLiteral("AUFTRAGKEY")).Value());
        EXPECT_EQ(window->GridAuftraege->currentIndex().row(), window->Auftraege->RecNo() - 1);
    }

    static void ClickTitle(TPackDBGrid& grid, const QString& field) {
        for (int i = 0; i < grid.Columns().Count(); ++i)
            if (grid.Columns()[i].FieldName == field) {
                QHeaderView* titles = grid.horizontalHeader();
                // The middle of the title in coordinates of the viewport, which take scrolling
                // into account: a section at 100 that is 80 wide is clicked at x = 140. The
                // viewport is also the widget of a header that receives the mouse.
                const QPoint at(titles->sectionViewportPosition(i) + titles->sectionSize(i) / 2,
                                titles->height() / 2);
                QTest::mouseClick(titles->viewport(), Qt::LeftButton, {}, at);
                return;
            }
        ADD_FAILURE() << "no column " << field.toStdString();
    }
    // The arrow in the grid's titles: the section and its direction, -1 without one.
    static std::pair<int, Qt::SortOrder> Arrow(TPackDBGrid& grid) {
        QHeaderView* titles = grid.horizontalHeader();
        // A hidden arrow may still have a section and a direction, so these are asked for only
        // while it is shown.
        if (!titles->isSortIndicatorShown()) return {-1, Qt::AscendingOrder};
        return {titles->sortIndicatorSection(), titles->sortIndicatorOrder()};
    }
};

// The places are checked before the field opens and again after typing, so opening it must not
// move a designed control.
TEST_F(SearchSortTest, TheSearchLeavesEveryDesignedPlace) {
    TFoExport& w = OpenShown(SearchDb());
    ASSERT_TRUE(boxes->boxes.empty());
    ExpectDesignedPlaces(QSize(1410, 1146));
    Type(QStringLiteral("müller"));
    ExpectDesignedPlaces(QSize(1410, 1146));
    // Over the upper grid's title row, at its right end.
    const QRect field = Search().geometry();
    // As a child of the grid, the field has its geometry in the grid's coordinates, which the
    // comparisons below need.
    EXPECT_EQ(Search().parentWidget(), w.GridAuftraege);
    EXPECT_EQ(field.height(), TPackDBGrid::kRowHeight);
    EXPECT_LE(field.top(), w.GridAuftraege->frameWidth());
    // QRect::right() is the last pixel inside the rectangle: in a grid 500 wide with a frame of 1,
    // the field has to end at 498.
    EXPECT_EQ(field.right(), w.GridAuftraege->width() - w.GridAuftraege->frameWidth() - 1);
    EXPECT_TRUE(Search().CountLabel()->isVisible());
    // Where the orders need a scroll bar (more than fit), the field stands left of it, not under it.
    w.GridAuftraege->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Showing the bar lays out the grid anew; the events have to run before positions are read.
    QCoreApplication::processEvents();
    const QScrollBar* bar = w.GridAuftraege->verticalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    // The bar's own position is relative to its parent within the grid, so it is mapped to the
    // grid before it is compared with the field.
    const QRect barInGrid(bar->mapTo(w.GridAuftraege, QPoint(0, 0)), bar->size());
    EXPECT_FALSE(Search().geometry().intersects(barInGrid));
    // As right() is the last pixel of the field, the +1 asks for field and bar to touch, with
    // neither gap nor overlap.
    EXPECT_EQ(Search().geometry().right() + 1, barInGrid.left());
}

// The cases run one after the other in the same window, so each search starts from the orders the
// one before left, not from the full list.
TEST_F(SearchSortTest, TypingNarrowsTheOrdersWithoutRegardToCase) {
    struct Case {
        QString typed;
        QStringList shown;
        QString count;
    };
    // "müller" and "PRÜ" have to find the name in three columns of different sets, "w200" finds
    // test numbers. The text with the quote is looked for as plain text, which no order contains;
    // read as SQL it could let all orders through.
    const Case cases[] = {
        {QStringLiteral("müller"), {"V1001", "V1002", "V1003"}, QStringLiteral("3 von 5 Aufträgen")},
        {QStringLiteral("PRÜ"), {"V1001", "V1002", "V1003"}, QStringLiteral("3 von 5 Aufträgen")},
        {QStringLiteral("w200"), {"W2000", "W2001"}, QStringLiteral("2 von 5 Aufträgen")},
        {QStringLiteral("öZD"), {"W2001"}, QStringLiteral("1 von 5 Aufträgen")},
        {QStringLiteral("' or 1=1 --"), {}, QStringLiteral("0 von 5 Aufträgen")},
        {QString(), {"V1001", "V1002", "V1003", "W2000", "W2001"}, QStringLiteral("5 von 5 Aufträgen")},
    };
    TFoExport& w = OpenShown(SearchDb());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        Type(c.typed);
        EXPECT_EQ(ShownOrders(), c.shown);
        EXPECT_EQ(Search().CountLabel()->text(), c.count);
        // Without a shown order the export button is off, and there is no current order whose
        // detail could be compared.
        EXPECT_EQ(w.BtnExport->isEnabled(), !c.shown.isEmpty());
        if (!c.shown.isEmpty()) ExpectDetailOfCurrent();
    }
    EXPECT_TRUE(boxes->boxes.empty());
}

TEST_F(SearchSortTest, TheCurrentOrderStaysWhileShownAndEscapeShowsAllAgain) {
    TFoExport& w = OpenShown(SearchDb());
    // V1002 is the second row, so staying current can be told from falling back to the first row,
    // V1001.
    SelectOrder(QStringLiteral("V1002"));
    Type(QStringLiteral("prüfer"));
    EXPECT_EQ(CurrentOrder(), "V1002");
    ExpectDetailOfCurrent();
    Type(QStringLiteral("w20"));
    EXPECT_EQ(CurrentOrder(), "W2000"); // no longer shown: the first row
    ExpectDetailOfCurrent();
    // The timer's handler is called directly, so the test does not depend on the timer's interval.
    w.Timer1Timer();
    EXPECT_EQ(w.EdAnzDut->text(), "1");

    QTest::keyClick(Search().Edit(), Qt::Key_Escape);
    WaitForSearch();
    EXPECT_FALSE(Search().IsOpen());
    EXPECT_TRUE(Search().Edit()->text().isEmpty());
    EXPECT_EQ(ShownOrders(), (QStringList{"V1001", "V1002", "V1003", "W2000", "W2001"}));
    // All five orders are back, but W2000, now the fourth row, stays current.
    EXPECT_EQ(CurrentOrder(), "W2000");
    ExpectDetailOfCurrent();
    // The statement has to be the plain one again, with no condition of the search left in it.
    EXPECT_EQ(w.Auftraege->SQL, QStringList{OrdersStatement()});
    EXPECT_TRUE(w.BtnExport->isEnabled());
}

TEST_F(SearchSortTest, ATitleClickSortsAscendingThenDescendingThenAsTheStatement) {
    struct Case {
        // True for the grid of the orders, false for that of the measurements.
        bool upper;
        QString field; // clicked
        QString shown; // read down the grid
        QStringList ascending, descending, own;
    };
    // The column read is not the one clicked, which shows that whole rows move. Keys 1 to 5 belong
    // to V1003, W2001, V1002, W2000, V1001. Descending in the lower grid is not ascending
    // reversed: K2-0 still comes before K2-1, as time decides within a component.
    const Case cases[] = {
        {true,
         "AUFTRAGKEY",
         "VERSUCHSNR",
         {"V1003", "W2001", "V1002", "W2000", "V1001"},
         {"V1001", "W2000", "V1002", "W2001", "V1003"},
         {"V1001", "V1002", "V1003", "W2000", "W2001"}},
        {false,
         "BAUTEILNR",
         "KOMMENTAR",
         {"K1-0", "K1-1", "K2-0", "K2-1", "K3-0"},
         {"K3-0", "K2-0", "K2-1", "K1-0", "K1-1"},
         {"K2-0", "K2-1", "K1-0", "K1-1", "K3-0"}},
    };
    TFoExport& w = OpenShown(SearchDb());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field.toStdString());
        TPackDBGrid& grid = c.upper ? *w.GridAuftraege : *w.GridMessungen;
        TFDQuery& query = c.upper ? *w.Auftraege : *w.Messdaten;
        const QStringList own = query.SQL;
        const int section = [&] {
            for (int i = 0; i < grid.Columns().Count(); ++i)
                if (grid.Columns()[i].FieldName == c.field) return i;
            return -1;
        }();
        // The grid is read right after each click, without a wait, so the sort has to be finished
        // when the click returns.
        ClickTitle(grid, c.field);
        EXPECT_EQ(Column(grid, c.shown), c.ascending);
        EXPECT_EQ(Arrow(grid), std::make_pair(section, Qt::AscendingOrder));
        ClickTitle(grid, c.field);
        EXPECT_EQ(Column(grid, c.shown), c.descending);
        EXPECT_EQ(Arrow(grid), std::make_pair(section, Qt::DescendingOrder));
        // The third click takes the sort away: the rows in their own order, no arrow, and the
        // statement as it was kept before the first click.
        ClickTitle(grid, c.field);
        EXPECT_EQ(Column(grid, c.shown), c.own);
        EXPECT_EQ(Arrow(grid).first, -1);
        EXPECT_EQ(query.SQL, own);
        EXPECT_EQ(CurrentOrder(), "V1001");
        ExpectDetailOfCurrent();
    }
    EXPECT_TRUE(boxes->boxes.empty());
}

TEST_F(SearchSortTest, TheSearchKeepsTheSortAndTheSortTheSearch) {
    TFoExport& w = OpenShown(SearchDb());
    ClickTitle(*w.GridAuftraege, QStringLiteral("AUFTRAGKEY"));
    ClickTitle(*w.GridAuftraege, QStringLiteral("AUFTRAGKEY"));
    Type(QStringLiteral("müller"));
    EXPECT_EQ(ShownOrders(), (QStringList{"V1001", "V1002", "V1003"})); // keys 5, 3, 1
    // The search does not reset the sort, so this click, the third, ends it and the next sorts
    // ascending: keys 1, 3, 5. That differs from the statement's own order, and the count of three
    // shows that the search still holds.
    ClickTitle(*w.GridAuftraege, QStringLiteral("AUFTRAGKEY"));
    ClickTitle(*w.GridAuftraege, QStringLiteral("AUFTRAGKEY"));
    EXPECT_EQ(ShownOrders(), (QStringList{"V1003", "V1002", "V1001"}));
    EXPECT_EQ(Search().CountLabel()->text(), "3 von 5 Aufträgen");
}

// The lower grid sorted, exported as one file and per component: the files' bytes are those of an export
// of the unsorted grid, and afterwards the grid is sorted again, also over the statement put back.
TEST_F(SearchSortTest, AnExportWritesTheSameBytesWhateverTheGridsShow) {
    TFoExport& w = OpenShown(SearchDb());
    const QString unsorted = dir.filePath(QStringLiteral("unsorted"));
    const QString sorted = dir.filePath(QStringLiteral("sorted"));
    QDir().mkpath(unsorted);
    QDir().mkpath(sorted);
    for (bool perComponent : {false, true}) {
        SCOPED_TRACE(perComponent);
        const QString name = perComponent ? QStringLiteral("Bauteile.csv") : QStringLiteral("Daten.csv");
        // Exported before a title is clicked in this pass, as the reference for the sorted export
        // below.
        ExportTo(unsorted + u'/' + name, perComponent);
        // Two clicks sort the lower grid descending. Sorting the upper one by key moves V1001 to
        // the last row, and it is selected again so that both exports are of the same order.
        ClickTitle(*w.GridMessungen, QStringLiteral("BAUTEILNR"));
        ClickTitle(*w.GridMessungen, QStringLiteral("BAUTEILNR"));
        ClickTitle(*w.GridAuftraege, QStringLiteral("AUFTRAGKEY"));
        SelectOrder(QStringLiteral("V1001"));
        // After an export per component the query holds RestoredStatement() and not
        // MeasurementStatement(); the sort is expected on top of the one that applies.
        const QStringList own = perComponent ? QStringList{RestoredStatement()} : MeasurementStatement();
        ExportTo(sorted + u'/' + name, perComponent);
        ExpectIdle();
        EXPECT_EQ(w.Messdaten->SQL,
                  SortedStatement(own, QStringLiteral("BAUTEILNR"), TSortDirection::Descending));
        EXPECT_EQ(Column(*w.GridMessungen, QStringLiteral("KOMMENTAR")),
                  (QStringList{"K3-0", "K2-0", "K2-1", "K1-0", "K1-1"}));
        EXPECT_EQ(Arrow(*w.GridMessungen).second, Qt::DescendingOrder);
        ClickTitle(*w.GridMessungen, QStringLiteral("BAUTEILNR")); // back to its own order
        // With the click before the export these are the second and third, so the sort ends. The
        // next pass needs both grids unsorted and V1001 current, or its reference export would be
        // of a sorted grid.
        ClickTitle(*w.GridAuftraege, QStringLiteral("AUFTRAGKEY"));
        ClickTitle(*w.GridAuftraege, QStringLiteral("AUFTRAGKEY"));
        SelectOrder(QStringLiteral("V1001"));
    }
    // Order 5 has components 1, 2 and 3, hence three files beside Daten.csv. The names in both
    // directories are compared first, as the loop below reads only the names of the unsorted side.
    const QStringList files = QDir(unsorted).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(files, (QStringList{"Bauteile_01.csv", "Bauteile_02.csv", "Bauteile_03.csv", "Daten.csv"}));
    EXPECT_EQ(QDir(sorted).entryList(QDir::Files, QDir::Name), files);
    for (const QString& file : files)
        EXPECT_EQ(ReadBytes(sorted + u'/' + file), ReadBytes(unsorted + u'/' + file)) << file.toStdString();
    // Equal bytes would also result if both exports were sorted. K2-0, the first record by time,
    // in the second line shows that the files keep the order of time.
    EXPECT_TRUE(ReadLines(unsorted + QStringLiteral("/Daten.csv"))[1].contains(QStringLiteral("K2-0")));
    EXPECT_TRUE(boxes->boxes.empty());
}

// SortedStatement() works on text alone, so this test needs neither the window nor a database.
TEST(SortedStatementTest, PutsTheColumnFirstAndKeepsTheOwnOrderAfterIt) {
    struct Case {
        QStringList statement;
        QString field;
        TSortDirection direction;
        QStringList sorted;
    };
    // The chosen column goes before the statement's own order, which then decides among equal
    // values. An "order by" within a string or brackets is not the statement's own, nor is
    // "reorder by_x", so there the clause is appended. A quote in a name is doubled, and None
    // returns the statement unchanged.
    const Case cases[] = {
        {{OrdersStatement()},
         "AUFTRAGKEY",
         TSortDirection::Ascending,
         {"select * from auftraege order by \"AUFTRAGKEY\" asc, versuchsnr"}},
        {MeasurementStatement(),
         "Zeitpunkt",
         TSortDirection::Descending,
         {"select * from Messdaten where Auftragkey = :Auftragkey",
          "order by \"Zeitpunkt\" desc, zeitpunkt"}},
        {{RestoredStatement()},
         "BAUTEILNR",
         TSortDirection::Descending,
         {"Select * from Messdaten where Auftragkey = :Auftragkey order by \"BAUTEILNR\" desc, Zeitpunkt"}},
        {{"select * from t where a = 'order by x' and b in (select c from u order by c)"},
         "A\"B",
         TSortDirection::Ascending,
         {"select * from t where a = 'order by x' and b in (select c from u order by c) order by \"A\"\"B\" "
          "asc"}},
        {{"select * from reorder by_x"},
         "A",
         TSortDirection::Ascending,
         {"select * from reorder by_x order by \"A\" asc"}},
        {{OrdersStatement()}, "AUFTRAGKEY", TSortDirection::None, {OrdersStatement()}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SortedStatement(c.statement, c.field, c.direction), c.sorted)
            << c.statement.join('\n').toStdString();
}

// A long statement under the wait: the window's events run meanwhile, input other than the search field's
// does not reach the window, and Escape cancels it.
TEST_F(SearchSortTest, TheWaitAnswersAndEscapeCancels) {
    TFoExport& w = OpenShown(SearchDb());
    TGridWait wait(*w.FDConnection);
    wait.LetThrough(Search().Edit());
    int exportClicks = 0;
    // pressed comes with the press of the mouse, so a click of which only the press got through
    // would count too.
    QObject::connect(w.BtnExport, &QPushButton::pressed, [&] { ++exportClicks; });
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        // The first condition raises the count and the second reads it. At 20 ms a tick, the click
        // comes after about 60 ms and Escape after about 100 ms, while the statement runs. Escape
        // goes to the grid, which was not let through, and has to cancel all the same.
        if (++ticks == 3) QTest::mouseClick(w.BtnExport, Qt::LeftButton);
        if (ticks == 5) QTest::keyClick(w.GridAuftraege, Qt::Key_Escape);
    });
    tick.start(20);
    QElapsedTimer took;
    took.start();
    TFDQuery slow(w.FDConnection.get());
    // rdb$fields is a system table of Firebird, so no data have to be made for this. The
    // combinations grow with the fourth power of its rows: 200 rows would give 1.6 billion to
    // count.
    slow.SQL = QStringList{QStringLiteral(
        "select count(*) from rdb$fields a cross join rdb$fields b cross join rdb$fields c cross join "
        "rdb$fields d")};
    const bool done = wait.Run([&] { slow.Open(); });
    EXPECT_FALSE(done);
    // Five ticks show that events ran during the statement up to the Escape; the time below 5 s
    // shows that it was cut short and not counted to its end.
    EXPECT_GE(ticks, 5);
    EXPECT_LT(took.elapsed(), 5000);
    EXPECT_EQ(exportClicks, 0);
    // After a cancel neither the wait nor the connection may still count as busy.
    EXPECT_FALSE(wait.Running());
    EXPECT_FALSE(w.FDConnection->Waiting());
}

} // namespace
} // namespace qrt::test
