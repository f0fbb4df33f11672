// "Export" over several orders selected in the upper grid, on the real window over a real embedded database:
// the selection with the mouse and the keys, the files of every order by the rule of several orders, a stop
// and a failure in the middle, the status line and the folder opened from it.
#include "WindowFixture.h"
#include "support/MeasurementDb.h"

#include <QDesktopServices>
#include <QItemSelectionModel>
#include <QTest>
#include <QTimer>
#include <QUrl>

namespace qrt::test {
namespace {

// Stands in for the desktop's file manager: the folders it was asked to open.
class FolderOpener : public QObject {
    Q_OBJECT
public:
    FolderOpener() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "Open"); }
    ~FolderOpener() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QStringList opened;

public Q_SLOTS:
    void Open(const QUrl& url) { opened << url.toLocalFile(); }
};

class SeveralOrdersTest : public WindowTest {
protected:
    TFoExport& Shown() {
        TFoExport& w = Open(StandardDb());
        w.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
        return w;
    }
    void Click(int row, Qt::KeyboardModifiers modifiers = {}) {
        TPackDBGrid& grid = *window->GridAuftraege;
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, modifiers,
                          grid.visualRect(grid.model()->index(row, 1)).center());
    }
    // Selects these rows, row `current` the current one, as Ctrl-clicks leave them.
    void SelectRows(std::initializer_list<int> rows, int current) {
        Click(current);
        for (int row : rows)
            if (row != current) Click(row, Qt::ControlModifier);
        Click(current, Qt::ControlModifier); // the last click makes it current: toggled off ...
        Click(current, Qt::ControlModifier); // ... and on again
    }
    QString CurrentOrder() const {
        return window->Auftraege->FieldByName(QStringLiteral("VERSUCHSNR")).AsString();
    }
    QString ExportFile(const QString& testNumber, const QString& name = QStringLiteral("Daten.csv")) const {
        return dir.filePath(QStringLiteral("Export/%1/%2").arg(testNumber, name));
    }
    QStringList TakeBoxes() {
        QStringList texts;
        for (const ShownBox& box : boxes->boxes)
            texts << box.text;
        boxes->boxes.clear();
        return texts;
    }
    // What the export of this order alone writes into `file`.
    QByteArray AloneBytes(const QString& testNumber, const QString& file, bool perComponent = false) {
        SelectOrder(testNumber);
        window->GridAuftraege->clearSelection();
        ExportTo(file, perComponent);
        return ReadBytes(file);
    }
};

// The upper grid's rows: the orders by test number.
enum Row { kD400, kA100, kB200, kC300 };

int64_t RecordsOfOrder1Total() {
    int64_t total = 0;
    for (int b = 0; b <= 31; ++b)
        total += RecordsOfOrder1(b);
    return total;
}

// Ctrl-click, Shift-click and Ctrl+A select orders; the row clicked last is current and the lower grid
// shows it.
TEST_F(SeveralOrdersTest, CtrlShiftAndCtrlASelectAndTheCurrentRowStaysTheMaster) {
    TFoExport& w = Shown();
    TPackDBGrid& grid = *w.GridAuftraege;
    const auto masterKey = [&] { return w.Messdaten->FieldByName(QStringLiteral("AUFTRAGKEY")).AsString(); };
    Click(kA100);
    EXPECT_EQ(grid.SelectedRows(), std::vector<int>{kA100});
    Click(kC300, Qt::ControlModifier);
    EXPECT_EQ(grid.SelectedRows(), (std::vector<int>{kA100, kC300}));
    EXPECT_EQ(CurrentOrder(), QStringLiteral("C300"));
    EXPECT_EQ(masterKey(), QStringLiteral("3"));
    Click(kD400);
    Click(kB200, Qt::ShiftModifier);
    EXPECT_EQ(grid.SelectedRows(), (std::vector<int>{kD400, kA100, kB200}));
    EXPECT_EQ(masterKey(), QStringLiteral("2"));
    Click(kA100, Qt::ControlModifier); // off again; it is current all the same
    EXPECT_EQ(grid.SelectedRows(), (std::vector<int>{kD400, kB200}));
    EXPECT_EQ(CurrentOrder(), QStringLiteral("A100"));
    EXPECT_EQ(masterKey(), QStringLiteral("1"));
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(grid.SelectedRows(), (std::vector<int>{kD400, kA100, kB200, kC300}));
    EXPECT_EQ(masterKey(), QStringLiteral("1"));
    // A plain click is one order again.
    Click(kB200);
    EXPECT_EQ(grid.SelectedRows(), std::vector<int>{kB200});
    EXPECT_EQ(masterKey(), QStringLiteral("2"));
    w.show();
    ExpectDesignedPlaces(QSize(kDesignWidth, kDesignHeight));
}

// Three orders into the first one's export folder: each into its own, as its export alone writes it; into
// another folder: a folder per test number there; per component the component files, and the records no
// file takes said in the status line.
TEST_F(SeveralOrdersTest, ThreeOrdersEachIntoItsOwnFolder) {
    TFoExport& w = Shown();
    const QByteArray aloneC300 = AloneBytes(QStringLiteral("C300"), dir.filePath(QStringLiteral("c300.csv")));
    ASSERT_EQ(TakeBoxes(), QStringList());
    SelectRows({kA100, kB200, kC300}, kB200);
    ASSERT_EQ(CurrentOrder(), QStringLiteral("B200"));

    ExportTo(ExportFile(QStringLiteral("A100")), false);
    ASSERT_EQ(TakeBoxes(), QStringList());
    EXPECT_EQ(dialogShown, 2);
    EXPECT_EQ(lastDialog.InitialDir, dir.filePath(QStringLiteral("Export/A100")));
    EXPECT_EQ(ReadLines(ExportFile(QStringLiteral("A100"))).size(), 1 + RecordsOfOrder1Total());
    EXPECT_EQ(ReadLines(ExportFile(QStringLiteral("B200"))).size(), 1 + 8);
    EXPECT_EQ(ReadBytes(ExportFile(QStringLiteral("C300"))), aloneC300);
    const int64_t all = RecordsOfOrder1Total() + 8 + 260;
    EXPECT_EQ(w.StatusLabel->FullText(), QStringLiteral("3 Aufträge: 3 Dateien, %1 Datensätze").arg(all));
    EXPECT_EQ(w.StatusLabel->Folder(), dir.filePath(QStringLiteral("Export")));
    EXPECT_EQ(CurrentOrder(), QStringLiteral("B200"));
    EXPECT_EQ(w.Messdaten->FieldByName(QStringLiteral("AUFTRAGKEY")).AsString(), QStringLiteral("2"));
    EXPECT_EQ(w.GridAuftraege->SelectedRows(), (std::vector<int>{kA100, kB200, kC300}));
    ExpectIdle();

    // Another folder: <folder>/<test number>/<name>.
    const QString chosen = dir.filePath(QStringLiteral("Wahl"));
    QDir().mkpath(chosen);
    ExportTo(chosen + QStringLiteral("/Lauf.csv"), false);
    ASSERT_EQ(TakeBoxes(), QStringList());
    EXPECT_EQ(ReadBytes(chosen + QStringLiteral("/C300/Lauf.csv")), aloneC300);
    EXPECT_EQ(ReadLines(chosen + QStringLiteral("/B200/Lauf.csv")).size(), 1 + 8);
    EXPECT_FALSE(QFileInfo::exists(chosen + QStringLiteral("/Lauf.csv")));

    // Per component.
    ExportTo(chosen + QStringLiteral("/Teil.csv"), true);
    ASSERT_EQ(TakeBoxes(), QStringList());
    EXPECT_EQ(QDir(chosen + QStringLiteral("/C300")).entryList({QStringLiteral("Teil*")}),
              (QStringList{QStringLiteral("Teil_05.csv"), QStringLiteral("Teil_06.csv")}));
    EXPECT_EQ(QDir(chosen + QStringLiteral("/A100")).entryList({QStringLiteral("Teil*")}).size(), 27);
    EXPECT_TRUE(QDir(chosen + QStringLiteral("/B200")).entryList({QStringLiteral("Teil*")}).isEmpty());
    // A100's components 0, 10, 20, 30, 31 (1 + 2 + 3 + 1 + 2) and B200's eight.
    EXPECT_TRUE(w.StatusLabel->FullText().startsWith(
        QStringLiteral(
            "3 Aufträge: 29 Dateien, %1 Datensätze, 17 Datensätze ohne eigene Datei (Bauteile 0, 10, 20 und")
            .arg(all - 17)))
        << w.StatusLabel->FullText().toStdString();
    EXPECT_EQ(w.StatusLabel->Folder(), chosen);
    ExpectIdle();
}

// Two orders whose test numbers make one folder are refused, naming both keys, before anything is written.
TEST_F(SeveralOrdersTest, TwoOrdersOfOneFolderAreRefused) {
    const QString db = dir.filePath(QStringLiteral("same.fdb"));
    MakeDatabase(db, StandardSchema() << QStringLiteral("insert into auftraege values (5, 'V/1', 'a')")
                                      << QStringLiteral("insert into auftraege values (6, 'X', 'b')")
                                      << QStringLiteral("insert into auftraege values (7, 'V_1 ', 'c')")
                                      << InsertRecords(5, 1, 2) << InsertRecords(7, 1, 2));
    TFoExport& w = Open(db);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    Click(0);
    QTest::keyClick(w.GridAuftraege, Qt::Key_A, Qt::ControlModifier);
    ExportTo(ExportFile(QStringLiteral("V_1")), false);
    const QStringList shown = TakeBoxes();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("Auftragsschlüsseln 5 und 7 würden in dieselbe Datei")))
        << shown[0].toStdString();
    EXPECT_TRUE(shown[0].endsWith(QStringLiteral("exportieren Sie sie einzeln"))) << shown[0].toStdString();
    EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("Export/V_1"))).entryList(QDir::Files).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(ExportFile(QStringLiteral("X"))));
    ExpectIdle();
}

// "Abbruch" in the last order: the orders before stay whole, the one under way keeps its lines so far (the
// classic file's rule); the status line says where it stopped.
TEST_F(SeveralOrdersTest, AbbruchKeepsTheOrdersBeforeWhole) {
    TFoExport& w = Shown();
    SelectRows({kA100, kB200, kC300}, kA100);
    QTimer clicker;
    clicker.setInterval(0);
    QObject::connect(&clicker, &QTimer::timeout, &w, [&] {
        if (!w.StatusLabel->FullText().contains(QStringLiteral("Auftrag 3 von 3")) ||
            w.ProgressBar->value() < 100)
            return;
        clicker.stop();
        w.AbbruchBtn->click();
    });
    clicker.start();
    ExportTo(ExportFile(QStringLiteral("A100")), false);
    ASSERT_EQ(TakeBoxes(), QStringList());
    EXPECT_EQ(ReadLines(ExportFile(QStringLiteral("A100"))).size(), 1 + RecordsOfOrder1Total());
    EXPECT_EQ(ReadLines(ExportFile(QStringLiteral("B200"))).size(), 1 + 8);
    EXPECT_EQ(ReadLines(ExportFile(QStringLiteral("C300"))).size(), 1 + 100);
    EXPECT_EQ(w.StatusLabel->FullText(),
              QStringLiteral("Abgebrochen nach %1 von %2 Datensätzen (Auftrag 3 von 3)")
                  .arg(RecordsOfOrder1Total() + 8 + 100)
                  .arg(RecordsOfOrder1Total() + 8 + 260));
    EXPECT_EQ(CurrentOrder(), QStringLiteral("A100"));
    ExpectIdle();
}

// An order that fails is named and the user chooses: "Weiter" exports the rest, "Abbrechen" ends there.
TEST_F(SeveralOrdersTest, AFailingOrderAsksWhetherToGoOn) {
    TFoExport& w = Shown();
    SelectRows({kA100, kB200, kC300}, kA100);
    // B200's folder cannot be made: a file has its name.
    QDir().mkpath(dir.filePath(QStringLiteral("Export")));
    WriteBytes(dir.filePath(QStringLiteral("Export/B200")), "im Weg");
    for (const TModalResult answer : {TModalResult::mrCancel, TModalResult::mrContinue}) {
        SCOPED_TRACE(int(answer));
        QFile::remove(ExportFile(QStringLiteral("C300")));
        boxes->Answer(answer);
        ExportTo(ExportFile(QStringLiteral("A100")), false);
        ASSERT_EQ(boxes->boxes.size(), 1u);
        const ShownBox box = boxes->boxes.front();
        boxes->boxes.clear();
        EXPECT_TRUE(box.text.startsWith(QStringLiteral("Der Export von Auftrag B200 ist fehlgeschlagen: ")))
            << box.text.toStdString();
        EXPECT_TRUE(box.text.endsWith(QStringLiteral("Mit den übrigen Aufträgen weitermachen?")));
        EXPECT_EQ(box.buttons, (TMsgDlgButtons{TMsgDlgBtn::mbContinue, TMsgDlgBtn::mbCancel}));
        EXPECT_EQ(ReadLines(ExportFile(QStringLiteral("A100"))).size(), 1 + RecordsOfOrder1Total());
        const bool goOn = answer == TModalResult::mrContinue;
        EXPECT_EQ(QFileInfo::exists(ExportFile(QStringLiteral("C300"))), goOn);
        const QString files = goOn ? QStringLiteral("2 Dateien") : QStringLiteral("1 Datei");
        const int64_t records = RecordsOfOrder1Total() + (goOn ? 260 : 0);
        EXPECT_EQ(
            w.StatusLabel->FullText(),
            QStringLiteral("3 Aufträge: %1, %2 Datensätze; nicht exportiert: B200").arg(files).arg(records));
        ExpectIdle();
    }
}

// One order: the status line says what was written, and a click on it opens the folder; a folder that is
// gone is said there.
TEST_F(SeveralOrdersTest, TheStatusLineOpensTheFolder) {
    FolderOpener opener;
    TFoExport& w = Shown();
    SelectOrder(QStringLiteral("C300"));
    ExportTo(ExportFile(QStringLiteral("C300")), false);
    ASSERT_EQ(TakeBoxes(), QStringList());
    EXPECT_EQ(w.StatusLabel->FullText(), QStringLiteral("1 Datei, 260 Datensätze"));
    QTest::mouseClick(w.StatusLabel, Qt::LeftButton);
    EXPECT_EQ(opener.opened, QStringList{dir.filePath(QStringLiteral("Export/C300"))});
    ASSERT_EQ(w.StatusLabel->actions().size(), 1);
    w.StatusLabel->actions().front()->trigger();
    EXPECT_EQ(opener.opened.size(), 2);

    QDir(dir.filePath(QStringLiteral("Export/C300"))).removeRecursively();
    QTest::mouseClick(w.StatusLabel, Qt::LeftButton);
    EXPECT_EQ(opener.opened.size(), 2);
    EXPECT_TRUE(w.StatusLabel->FullText().startsWith(QStringLiteral("Den Ordner ")))
        << w.StatusLabel->FullText().toStdString();

    // Per component: the records without a file of their own.
    SelectOrder(QStringLiteral("A100"));
    ExportTo(ExportFile(QStringLiteral("A100"), QStringLiteral("Teil.csv")), true);
    EXPECT_EQ(w.StatusLabel->FullText(),
              QStringLiteral("27 Dateien, %1 Datensätze, 9 Datensätze ohne eigene Datei "
                             "(Bauteile 0, 10, 20 und außerhalb von 1 bis 29)")
                  .arg(RecordsOfOrder1Total() - 9));
    EXPECT_EQ(w.StatusLabel->Folder(), dir.filePath(QStringLiteral("Export/A100")));
}

} // namespace
} // namespace qrt::test

#include "SeveralOrdersTest.moc"
