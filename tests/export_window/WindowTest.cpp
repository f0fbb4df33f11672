// The export window's creation over real embedded databases: settings, connection, grids, record count,
// column formats and the failure path.
#include "WindowFixture.h"
#include "export_core/ExportRules.h"
#include "export_window/ConnectionHelp.h"
#include "export_window/WindowGeometry.h"
#include "platform/os/Translations.h"
#include "platform/os/credentials/CredentialStore.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/QtMessageBox.h"
#include "startup/MyInit.h"
#include "support/HeldDatabase.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <functional>

namespace qrt::test {
namespace {

TEST(WindowGeometryTest, TheWindowTakesTheAvailableAreaDownToItsSmallestSize) {
    struct Case {
        QSize available;
        QMargins frame;
        QSize client;
    };
    const Case cases[] = {
        {{1920, 1200}, {}, {1410, 1146}},           // room for the design
        {{1414, 1150}, {2, 2, 2, 2}, {1410, 1146}}, // just room, the frame included
        {{1413, 1149}, {2, 2, 2, 2}, {1409, 1145}}, // a pixel short either way
        {{1280, 1024}, {2, 2, 2, 2}, {1276, 1020}},
        {{1280, 994}, {4, 28, 4, 4}, {1272, 962}}, // below a desktop panel, with a title bar
        {{1024, 768}, {2, 2, 2, 2}, {1130, 764}},  // never narrower than the tool row's controls
        {{800, 480}, {}, {1130, 514}},             // the lower grid keeps 200 pixels
    };
    for (const Case& c : cases)
        EXPECT_EQ(FittedWindowSize(c.available, c.frame), c.client)
            << c.available.width() << "x" << c.available.height();
}

// On the screen the test runs on: the suite's 1920x1200, and (ctest) 1280x1024 and 1024x768. The offscreen
// window frame is 2 pixels wide on every side.
TEST_F(WindowTest, TheWindowFitsItsScreen) {
    struct Case {
        QSize screen;
        QSize client;
    };
    const Case cases[] = {
        {{1920, 1200}, {1410, 1146}},
        {{1280, 1024}, {1276, 1020}},
        {{1024, 768}, {1130, 764}},
        {{800, 800}, {1130, 796}}, // Qt's own offscreen screen
    };
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const Case* c = std::find_if(std::begin(cases), std::end(cases),
                                 [&](const Case& one) { return one.screen == available.size(); });
    ASSERT_NE(c, std::end(cases)) << "no case for a screen of " << available.width() << "x"
                                  << available.height();
    TFoExport& w = Open(StandardDb());
    ASSERT_TRUE(boxes->boxes.empty());
    w.show();
    QCoreApplication::processEvents();
    ExpectDesignedPlaces(c->client);
    const QRect frame = w.frameGeometry();
    EXPECT_GE(frame.top(), available.top());
    EXPECT_LE(frame.bottom(), available.bottom());
    EXPECT_GE(frame.left(), available.left());
    if (c->client.width() == kNarrowestWidth) {
        EXPECT_EQ(frame.left(), available.left()); // wider than the screen: its left part shows
    } else {
        EXPECT_LE(frame.right(), available.right());
    }
}

TEST_F(WindowTest, CreationWritesTheDatabaseKeysAndShowsTheFirstOrder) {
    // First run: no key in [Path]; the database lies where the default names it.
    const QString database = Datapath + QStringLiteral("/DB_QRTAK.FDB");
    MakeDatabase(database, StandardDatabase());
    // Stored under the default user: the embedded engine ignores it.
    WriteDatabasePassword(QStringLiteral("SYSDBA"), database, QStringLiteral("geheim-4711"));
    WriteBytes(IniFileName, "");
    TFoExport& w = Open();
    ClearDatabasePassword(QStringLiteral("SYSDBA"), database);

    EXPECT_TRUE(boxes->boxes.empty());
    const QString ini = IniText();
    EXPECT_TRUE(ini.contains(QStringLiteral("[PATH]\r\nDB_QRTAK=") + database + QStringLiteral("\r\n")))
        << ini.toStdString();
    EXPECT_TRUE(ini.contains(QStringLiteral("Firebird_DLL=libfbclient.so.2\r\n")));
    EXPECT_TRUE(ini.contains(QStringLiteral("Firebird_DLL_64=libfbclient.so.2\r\n")));
    EXPECT_TRUE(ini.contains(QStringLiteral("DB_User=SYSDBA\r\n")));
    EXPECT_FALSE(ini.contains(QStringLiteral("geheim")));
    EXPECT_FALSE(ini.contains(QStringLiteral("Password"), Qt::CaseInsensitive));
    // One section per measurement column with decimalplaces and caption, no einheit.
    EXPECT_TRUE(ini.contains(QStringLiteral(
        "[\\GRIDMESSUNGEN\\COLUMNS\\GRIDMESSUNGENSPANNUNG]\r\ndecimalplaces=2\r\ncaption=SPANNUNG\r\n")))
        << ini.toStdString();
    EXPECT_FALSE(ini.contains(QStringLiteral("einheit")));

    EXPECT_EQ(w.FDPhysFBDriverLink->VendorLib, "libfbclient.so.2");
    EXPECT_EQ(w.FDConnection->Params.UserName, "SYSDBA");
    EXPECT_EQ(w.FDConnection->Params.Database, database);
    EXPECT_FALSE(w.formatieren);
    ASSERT_TRUE(w.Auftraege->Active() && w.Messdaten->Active());
    EXPECT_EQ(w.Auftraege->FieldByName(QStringLiteral("VERSUCHSNR")).AsString(),
              " ../D400 "); // first by number
    EXPECT_EQ(w.Messdaten->FieldByName(QStringLiteral("AUFTRAGKEY")).AsInteger(), 4);
    EXPECT_EQ(w.GridAuftraege->Columns().Count(), 3);
    EXPECT_EQ(Titles(), (QStringList{"AUFTRAGKEY", "BAUTEILNR", "ZEITPUNKT", "SPANNUNG", "STROM", "LEISTUNG",
                                     "WIDERSTAND", "DRUCK", "ZAEHLER", "KOMMENTAR"}));
    EXPECT_EQ(w.GridAuftraege->Columns()[1].Title.Caption, "VERSUCHSNR"); // no captions for the orders

    // The window as the user sees it.
    EXPECT_EQ(w.windowTitle(), "QRT Daten Export");
    EXPECT_EQ(w.size(), QSize(1410, 1146));
    EXPECT_EQ(w.font().pixelSize(), 11);
    w.show();
    QCoreApplication::processEvents();
    ExpectDesignedPlaces(QSize(1410, 1146));
    EXPECT_EQ(w.Label1->text(), "Bauteil");
    EXPECT_EQ(w.Label2->text(), "Anzahl");
    EXPECT_EQ(w.BtnExport->text(), "Export");
    EXPECT_EQ(w.AbbruchBtn->text(), "Abbruch");
    EXPECT_EQ(w.Check_Datei_Pro_bauteil->text(), "Datei pro Bauteil");
    EXPECT_FALSE(w.Check_Datei_Pro_bauteil->isChecked());
    EXPECT_TRUE(w.ProgressBar->isHidden());
    EXPECT_TRUE(w.AbbruchBtn->isHidden());
    EXPECT_TRUE(w.BtnExport->isEnabled());
    EXPECT_EQ(w.BtnExport->toolTipDuration(), HintHidePause());
    // Tab order: the named controls in the order the focus chain reaches them.
    const QStringList named{
        "GridAuftraege", "DBNavigator1", "EdAnzDut", "BtnExport",    "Check_Datei_Pro_bauteil",
        "ProgressBar",   "AbbruchBtn",   "EDBt",     "GridMessungen"};
    QStringList chain;
    QWidget* step = w.GridAuftraege;
    do {
        if (named.contains(step->objectName()) && !chain.contains(step->objectName()))
            chain << step->objectName();
        step = step->nextInFocusChain();
    } while (step != w.GridAuftraege && chain.size() < named.size());
    EXPECT_EQ(chain, named);

    // What the window shows in them cannot be typed over.
    for (QLineEdit* shown : {w.EDBt, w.EdAnzDut}) {
        QTest::keyClicks(shown, "7");
        EXPECT_EQ(shown->text(), "") << shown->objectName().toStdString();
    }

    // The count appears at the first tick, not before.
    EXPECT_EQ(w.EdAnzDut->text(), "");
    EXPECT_EQ(w.Timer1->interval(), 500);
    QTRY_COMPARE_WITH_TIMEOUT(w.EdAnzDut->text(), QStringLiteral("3"), 3000);
    EXPECT_EQ(w.anzrecord, 3);
}

// Checks that moving to another order restarts the timer: the old count stays in the field until a
// full new interval has passed, then the count of the new order replaces it.
TEST_F(WindowTest, RecordCountFollowsAChangeOfOrderHalfASecondLater) {
    TFoExport& w = Open(StandardDb());
    QTRY_COMPARE_WITH_TIMEOUT(w.EdAnzDut->text(), QStringLiteral("3"), 3000); // order " ../D400 "
    QTest::qWait(300);                         // the next tick is now due in about 200 ms
    w.Auftraege->Next();                       // A100
    // Had the move left the timer alone, about 200 ms would remain here. More than 400 shows that
    // the interval of 500 began again.
    EXPECT_GT(w.Timer1->remainingTime(), 400); // a full new interval
    EXPECT_EQ(w.EdAnzDut->text(), "3");
    // Components 0 to 29 give ten groups of 1 + 2 + 3 = 60 records, component 30 gives 1 and
    // component 31 gives 2, so 63 are expected.
    int total = 0;
    for (int b = 0; b <= 31; ++b)
        total += RecordsOfOrder1(b);
    QTRY_COMPARE_WITH_TIMEOUT(w.EdAnzDut->text(), QString::number(total), 3000);
    EXPECT_EQ(w.anzrecord, total);
}

// A database file that another program holds open: the box says so and points to a server.
TEST_F(WindowTest, ADatabaseHeldByAnotherProgramIsExplained) {
    // A database of its own, because holding the shared one open would disturb the other tests of
    // the suite.
    const QString database = dir.filePath(QStringLiteral("held.fdb"));
    MakeDatabase(database, StandardDatabase());
    // Made after the database is complete and kept until the end of the test, so the file is still
    // held while the window tries to connect.
    const HeldDatabase held(database, dir.filePath(QStringLiteral("other-lock")));
    IniFile.reset();
    WriteBytes(IniFileName, "[PATH]\r\nDB_QRTAK=" + database.toUtf8() + "\r\n");
    boxes->boxes.clear();
    TFoExport& w = Open();
    // Ends the test when there is no box, since the next check reads the first one.
    ASSERT_EQ(boxes->boxes.size(), 1u);
    EXPECT_TRUE(boxes->boxes[0].text.startsWith(
        QStringLiteral("Die Datenbank „%1“ kann nicht geöffnet werden: ein anderes Programm hat die "
                       "Datenbankdatei geöffnet")
            .arg(database)))
        << boxes->boxes[0].text.toStdString();
    // The window exists in spite of the failure; its orders are just not open.
    EXPECT_FALSE(w.Auftraege->Active());
}

TEST_F(WindowTest, FailuresOfTheCreationShowOneBoxAndLeaveEmptyGrids) {
    struct Case {
        QByteArray settings;
        QString inMessage; // a part of the one box's text
        QString client64;  // the client library the window used
    };
    const QString missing = dir.filePath(QStringLiteral("nowhere/missing.fdb"));
    const QString lib = dir.filePath(QStringLiteral("lib"));
    const QString ordersOnly = dir.filePath(QStringLiteral("auftraege.fdb"));
    MakeDatabase(ordersOnly, {StandardSchema()[0]});
    const Case cases[] = {
        // A database without the measurement records' table: the connection's box names it.
        {"[PATH]\r\nDB_QRTAK=" + ordersOnly.toUtf8() + "\r\n",
         QStringLiteral(
             "Die Datenbank „%1“ ist keine Datenbank von QRT Daten Export: ihr fehlt die Tabelle "
             "Messdaten; nennen Sie die Datenbank der Messdaten mit DB_QRTAK im Abschnitt [PATH] von "
             "%2.\nDynamic SQL Error")
             .arg(ordersOnly, IniFileName),
         QStringLiteral("libfbclient.so.2")},
        {"[PATH]\r\nDB_QRTAK=" + missing.toUtf8() + "\r\n",
         QStringLiteral("Die Datenbank „%1“ gibt es nicht. Legen Sie die Datenbankdatei dort ab")
             .arg(missing),
         QStringLiteral("libfbclient.so.2")},
        // A client library in another folder: the 64-bit name is derived and written back.
        {"[PATH]\r\nDB_QRTAK=" + StandardDb().toUtf8() + "\r\nFirebird_DLL=" + lib.toUtf8() +
             "/fbclient.dll\r\n",
         lib + QStringLiteral("/fbclient64.dll"), lib + QStringLiteral("/fbclient64.dll")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inMessage.toStdString());
        IniFile.reset();
        WriteBytes(IniFileName, c.settings);
        boxes->boxes.clear();
        TFoExport& w = Open();
        ASSERT_EQ(boxes->boxes.size(), 1u);
        EXPECT_EQ(boxes->boxes[0].type, TMsgDlgType::mtError);
        EXPECT_TRUE(boxes->boxes[0].text.contains(c.inMessage)) << boxes->boxes[0].text.toStdString();
        EXPECT_EQ(w.FDPhysFBDriverLink->VendorLib, c.client64);
        EXPECT_TRUE(
            IniText().contains(QStringLiteral("Firebird_DLL_64=") + c.client64 + QStringLiteral("\r\n")));
        EXPECT_FALSE(w.Auftraege->Active());
        EXPECT_FALSE(w.Messdaten->Active());
        EXPECT_EQ(w.GridAuftraege->Columns().Count(), 0);
        EXPECT_EQ(w.GridMessungen->Columns().Count(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(w.EdAnzDut->text(), QStringLiteral("0"), 3000);
        EXPECT_EQ(boxes->boxes.size(), 1u);

        // Without orders there is nothing to export: "Export" is disabled, and a click does nothing.
        w.show();
        EXPECT_FALSE(w.BtnExport->isEnabled());
        answerFile = dir.filePath(QStringLiteral("x.csv"));
        QTest::mouseClick(w.BtnExport, Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_EQ(dialogShown, 0);
        EXPECT_EQ(boxes->boxes.size(), 1u);
        EXPECT_FALSE(w.Exporting());
        window.reset();
    }
}

// Answers the next open-file dialog once it is shown, from inside its own event loop; a dialog that the
// answer leaves open fails the test and is closed.
class AnsweredFileDialog {
public:
    explicit AnsweredFileDialog(std::function<void(QFileDialog&)> answer) {
        poll_.setInterval(10);
        QObject::connect(&poll_, &QTimer::timeout, [this, answer = std::move(answer)] {
            QPointer<QFileDialog> dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            poll_.stop();
            ++shown;
            answer(*dialog);
            if (dialog && dialog->isVisible()) {
                ADD_FAILURE() << "the dialog stayed open";
                dialog->reject();
            }
        });
        poll_.start();
    }
    int shown = 0;

private:
    QTimer poll_;
};

// After a failed connection the empty lower grid says why and offers a way out; "Erneut verbinden", once
// the database is there, fills the window as its creation would have.
TEST_F(WindowTest, AFailedConnectionOffersToConnectAgain) {
    const QString database = dir.filePath(QStringLiteral("later.fdb"));
    TFoExport& w = Open(database);
    ASSERT_EQ(boxes->boxes.size(), 1u);
    w.show();
    QCoreApplication::processEvents();
    const TConnectionHelp& help = *w.ConnectionHelp();
    ASSERT_TRUE(help.isVisible());
    EXPECT_EQ(help.OpenButton()->text(), QStringLiteral("Datenbank öffnen…"));
    EXPECT_EQ(help.ReconnectButton()->text(), QStringLiteral("Erneut verbinden"));
    EXPECT_TRUE(help.OpenButton()->isVisible() && help.ReconnectButton()->isVisible());
    EXPECT_TRUE(help.Text()->text().contains(boxes->boxes[0].text)) << help.Text()->text().toStdString();
    EXPECT_TRUE(help.Text()->text().contains(QStringLiteral("/usr/share/doc/qrtexport/README.md")));
    // In the lower grid's cell area, and every designed control where it was.
    EXPECT_EQ(help.parentWidget(), w.GridMessungen);
    EXPECT_TRUE(w.GridMessungen->viewport()->geometry().contains(help.geometry()));
    ExpectDesignedPlaces(QSize(1410, 1146));

    // A second attempt that fails as well says why and keeps the offer.
    QTest::mouseClick(help.ReconnectButton(), Qt::LeftButton);
    ASSERT_EQ(boxes->boxes.size(), 2u);
    EXPECT_EQ(boxes->boxes[1].type, TMsgDlgType::mtError);
    EXPECT_TRUE(help.isVisible());
    EXPECT_TRUE(help.Text()->text().contains(boxes->boxes[1].text));
    EXPECT_FALSE(w.BtnExport->isEnabled());

    MakeDatabase(database, StandardDatabase());
    QTest::mouseClick(help.ReconnectButton(), Qt::LeftButton);
    EXPECT_EQ(boxes->boxes.size(), 2u);
    EXPECT_FALSE(help.isVisible());
    ASSERT_TRUE(w.Auftraege->Active() && w.Messdaten->Active());
    EXPECT_EQ(w.Auftraege->FieldByName(QStringLiteral("VERSUCHSNR")).AsString(), " ../D400 ");
    EXPECT_EQ(Titles(), (QStringList{"AUFTRAGKEY", "BAUTEILNR", "ZEITPUNKT", "SPANNUNG", "STROM", "LEISTUNG",
                                     "WIDERSTAND", "DRUCK", "ZAEHLER", "KOMMENTAR"}));
    EXPECT_FALSE(ColumnFormats[3].Fn.isEmpty());
    EXPECT_TRUE(IniText().contains(QStringLiteral(
        "[\\GRIDMESSUNGEN\\COLUMNS\\GRIDMESSUNGENSPANNUNG]\r\ndecimalplaces=2\r\ncaption=SPANNUNG\r\n")))
        << IniText().toStdString();
    EXPECT_EQ(w.CSVExport->OutputRules.keepOff, database); // no export may replace it
    EXPECT_TRUE(w.BtnExport->isEnabled());
    EXPECT_TRUE(w.DiagrammButton()->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(w.EdAnzDut->text(), QStringLiteral("3"), 3000);
    ExpectDesignedPlaces(QSize(1410, 1146));
}

// [PROGRAMM] Sprache=en, read by the start-up as the program reads it, gives the window and its failure paths
// in English; without the key every text is the German of today.
TEST_F(WindowTest, TheWindowAndItsFailuresSpeakTheSettingsLanguage) {
    struct Case {
        QByteArray setting; // none when empty
        QString openButton, noConnection, exportButton, tally, folderFailure, refusedSelection, folderGone;
    } cases[] = {
        {"", "Datenbank öffnen…", "Keine Verbindung zur Datenbank:\n", "Datei pro Bauteil",
         "1 Datei, 63 Datensätze", "\nWählen Sie im folgenden Dialog einen anderen Ordner.",
         "Die Auswahl wurde nicht übernommen: ", "Den Ordner %1 gibt es nicht mehr"},
        {"en", "Open database…", "No connection to the database:\n", "Per component",
         "1 file, 63 records", "\nChoose another folder in the following dialog.",
         "The selection was not taken: ", "The folder %1 no longer exists"},
    };
    struct TBack {
        ~TBack() {
            InstallTranslations(TLanguage::German);
            Sprache = QStringLiteral("de");
            SetExeName({});
        }
    } back;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting.isEmpty() ? "no Sprache" : "Sprache=" + c.setting.toStdString());
        window.reset();
        boxes->boxes.clear();
        const QString database = dir.filePath(QStringLiteral("missing-%1.fdb").arg(QString(c.setting)));
        Settings(database,
                 c.setting.isEmpty() ? QByteArray() : "[PROGRAMM]\r\nSprache=" + c.setting + "\r\n");
        ASSERT_EQ(MyInitStartupBesideWindow(0), TStartupResult::GoOn);
        TFoExport& w = Open();
        w.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(w.ConnectionHelp()->OpenButton()->text(), c.openButton);
        EXPECT_TRUE(w.ConnectionHelp()->Text()->text().startsWith(c.noConnection))
            << w.ConnectionHelp()->Text()->text().toStdString();
        EXPECT_EQ(w.Check_Datei_Pro_bauteil->text(), c.exportButton);

        MakeDatabase(database, StandardDatabase());
        QTest::mouseClick(w.ConnectionHelp()->ReconnectButton(), Qt::LeftButton);
        ASSERT_TRUE(w.Auftraege->Active());
        SelectOrder(QStringLiteral("A100"));
        ExportTo(dir.filePath(QStringLiteral("Export/A100/Daten.csv")), false);
        EXPECT_TRUE(w.StatusLabel->FullText().startsWith(c.tally)) << w.StatusLabel->FullText().toStdString();

        // The order's export folder cannot be made: said before the dialog, which the user cancels.
        QDir(dir.filePath(QStringLiteral("Export/A100"))).removeRecursively();
        WriteBytes(dir.filePath(QStringLiteral("Export/A100")), "no folder");
        boxes->boxes.clear();
        ExportTo(QString(), false);
        ASSERT_FALSE(boxes->boxes.empty());
        EXPECT_TRUE(boxes->boxes[0].text.endsWith(c.folderFailure)) << boxes->boxes[0].text.toStdString();
        QFile::remove(dir.filePath(QStringLiteral("Export/A100")));

        try {
            w.TakeTimeRange(QStringLiteral("kein Zeitpunkt"), QString());
            ADD_FAILURE() << "a time that is none was taken";
        } catch (const EExportInputError& refused) {
            EXPECT_TRUE(QString::fromUtf8(refused.what()).startsWith(c.refusedSelection)) << refused.what();
        }

        const QString gone = dir.filePath(QStringLiteral("gone"));
        w.StatusLabel->SetFolder(gone);
        w.StatusLabel->OpenFolder();
        EXPECT_TRUE(w.StatusLabel->FullText().contains(c.folderGone.arg(gone)))
            << w.StatusLabel->FullText().toStdString();
    }
}

// "Datenbank öffnen…": DB_QRTAK names the chosen file only once the window shows its orders.
TEST_F(WindowTest, DatenbankOeffnenKeepsTheChosenFileOnceItIsOpen) {
    const QString configured = dir.filePath(QStringLiteral("missing.fdb"));
    const QString empty = dir.filePath(QStringLiteral("leer.fdb"));
    WriteBytes(empty, "");
    const QString chosen = dir.filePath(QStringLiteral("chosen.FDB"));
    MakeDatabase(chosen, StandardDatabase());
    TFoExport& w = Open(configured);
    ASSERT_EQ(boxes->boxes.size(), 1u);
    w.show();
    struct Case {
        const char* name;
        QString file; // empty: the dialog is cancelled
        size_t boxes;
        QString dbQrtak;
    };
    const Case cases[] = {
        {"cancelled", {}, 1, configured},
        {"no database", empty, 2, configured},
        {"a database", chosen, 2, chosen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnsweredFileDialog answer([&](QFileDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Datenbank öffnen"));
            EXPECT_EQ(dialog.nameFilters(), QStringList{"Firebird-Datenbanken (*.fdb *.FDB *.gdb)"});
            EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
            EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFile);
            if (c.file.isEmpty()) {
                dialog.reject();
            } else {
                // Typed into its name field, which has the focus, and confirmed as its "Öffnen" button does.
                auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                ASSERT_NE(name, nullptr);
                name->setText(c.file);
                static_cast<QDialog&>(dialog).accept();
            }
        });
        QTest::mouseClick(w.ConnectionHelp()->OpenButton(), Qt::LeftButton);
        EXPECT_EQ(answer.shown, 1);
        ASSERT_EQ(boxes->boxes.size(), c.boxes);
        const bool open = c.dbQrtak == chosen;
        EXPECT_EQ(w.Auftraege->Active(), open);
        EXPECT_EQ(w.ConnectionHelp()->isVisible(), !open);
        if (!open) {
            EXPECT_TRUE(w.ConnectionHelp()->Text()->text().contains(boxes->boxes.back().text));
        }
        EXPECT_TRUE(IniText().contains(QStringLiteral("DB_QRTAK=") + c.dbQrtak + QStringLiteral("\r\n")))
            << IniText().toStdString();
    }
    EXPECT_EQ(w.FDConnection->Params.Database, chosen);
    EXPECT_EQ(w.GridMessungen->Columns().Count(), 10);
}

// Float columns show their pattern; other kinds keep their display; every column takes its caption.
TEST_F(WindowTest, ColumnFormatsFromTheSettings) {
    // Each section tests one rule. SPANNUNG is spelled in mixed case and must still be found;
    // STROM has an unreadable number and falls back to 2; WIDERSTAND with 6 and DRUCK with -1 show
    // no decimals, like LEISTUNG with 0; ZAEHLER is an integer field and takes only its caption.
    // The literal is split after \xFC because the c of "ck" would be read as a further hex digit.
    Settings(StandardDb(),
             QByteArray("[\\Gridmessungen\\Columns\\GridmessungenSPANNUNG]\r\ndecimalplaces=3\r\n"
                        "einheit=mV\r\ncaption=Spannung\r\n"
                        "[\\GRIDMESSUNGEN\\COLUMNS\\GRIDMESSUNGENSTROM]\r\ndecimalplaces=abc\r\n"
                        "[\\GRIDMESSUNGEN\\COLUMNS\\GRIDMESSUNGENLEISTUNG]\r\ndecimalplaces=0\r\n"
                        "einheit=W\r\n"
                        "[\\GRIDMESSUNGEN\\COLUMNS\\GRIDMESSUNGENWIDERSTAND]\r\ndecimalplaces=6\r\n"
                        "einheit=Ohm\r\n"
                        "[\\GRIDMESSUNGEN\\COLUMNS\\GRIDMESSUNGENDRUCK]\r\ndecimalplaces=-1\r\n"
                        "[\\GRIDMESSUNGEN\\COLUMNS\\GRIDMESSUNGENZAEHLER]\r\ndecimalplaces=3\r\n"
                        "einheit=mV\r\ncaption=Z\xE4hler; St\xFC"
                        "ck\r\n"
                        "[\\GRIDMESSUNGEN\\COLUMNS\\GRIDMESSUNGENKOMMENTAR]\r\neinheit=mV\r\n"
                        "caption=Bemerkung\r\n"));
    TFoExport& w = Open();
    ASSERT_TRUE(boxes->boxes.empty());
    // The window opens on " ../D400 ", whose records belong to component 1; the values expected
    // below are those of A100.
    SelectOrder(QStringLiteral("A100"));
    EXPECT_EQ(Titles(), (QStringList{"AUFTRAGKEY", "BAUTEILNR", "ZEITPUNKT", "Spannung", "STROM", "LEISTUNG",
                                     "WIDERSTAND", "DRUCK", QStringLiteral("Zähler; Stück"), "Bemerkung"}));
    // Component 0, first record: 12.3456, 0.5, 6.4, 999.5, -2.5, 42, "K0-0".
    EXPECT_EQ(Shown(0), (QStringList{"1", "0", "01.03.2024 08:00:00", "12,346 mV", "0,50 ", "6 W", "1000 Ohm",
                                     "-3 ", "42", "K0-0"}));
    EXPECT_EQ(w.GridMessungen->model()->headerData(3, Qt::Horizontal).toString(), "Spannung");
    EXPECT_EQ(ColumnFormats[3].Fn, "\\Gridmessungen\\Columns\\GridmessungenSPANNUNG");
    // The unit stands in quotes inside the pattern so that its letters are shown as they are.
    // Without a unit the blank remains, which is why STROM reads "0,50 " with a space at its end.
    EXPECT_EQ(ColumnFormats[3].fs, "0.000 \"mV\"");
    EXPECT_EQ(ColumnFormats[4].fs, "0.00 ");
    EXPECT_EQ(ColumnFormats[8].fs, "0.000 \"mV\""); // kept for the position, not applied to the integer field
    EXPECT_TRUE(w.Messdaten->FieldByName(QStringLiteral("ZAEHLER")).DisplayFormat.isEmpty());
    // The ten columns use positions 0 to 9; the entry after them stays as SetUp cleared it.
    EXPECT_TRUE(ColumnFormats[10].Fn.isEmpty());
    const QString ini = IniText();
    // The unreadable "abc" is also replaced in the file, by the default of 2.
    EXPECT_TRUE(
        ini.contains(QStringLiteral("[\\GRIDMESSUNGEN\\COLUMNS\\GRIDMESSUNGENSTROM]\r\ndecimalplaces=2\r\n")))
        << ini.toStdString();

    // A picture of the window with data, for a look at it.
    w.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/export_window.png")));
}

// Columns beyond position 100 keep their own display and title; nothing is read or written for them.
TEST_F(WindowTest, AMeasurementTableOf150Columns) {
    // Three fixed columns come first, so Wn stands at position n + 2: W98 at 100, W99 at 101 and
    // W120 at 122. Its value is n + 0.25, so a cell shows which column it came from.
    QStringList columns, values;
    for (int i = 1; i <= 150; ++i) {
        columns << QStringLiteral("W%1 double precision").arg(i);
        values << QStringLiteral("%1.25").arg(i);
    }
    const QString database = dir.filePath(QStringLiteral("wide.fdb"));
    MakeDatabase(
        database,
        {QStringLiteral("create table auftraege (AUFTRAGKEY integer not null primary key, VERSUCHSNR "
                        "varchar(20))"),
         QStringLiteral("create table Messdaten (AUFTRAGKEY integer, BAUTEILNR integer, Zeitpunkt "
                        "timestamp, %1)")
             .arg(columns.join(u',')),
         QStringLiteral("insert into auftraege values (1, 'W1')"),
         QStringLiteral("insert into Messdaten values (1, 3, timestamp '2024-03-01 08:00:00', %1)")
             .arg(values.join(u','))});
    // W120 lies beyond the limit, so this section must have no effect: three decimals would give
    // "120,250 ", and the title would change.
    Settings(
        database,
        "[\\GRIDMESSUNGEN\\COLUMNS\\GRIDMESSUNGENW120]\r\ndecimalplaces=3\r\ncaption=Hundertzwanzig\r\n");
    TFoExport& w = Open();
    ASSERT_TRUE(boxes->boxes.empty());
    // 3 fixed and 150 value columns; the indexes used below rely on this number.
    ASSERT_EQ(w.GridMessungen->Columns().Count(), 153);
    const QStringList shown = Shown(0);
    EXPECT_EQ(shown[100], "98,25 "); // W98, position 100: formatted
    EXPECT_EQ(shown[101], "99,25");  // W99, position 101: its own display
    EXPECT_EQ(shown[122], "120,25");
    EXPECT_EQ(Titles()[122], "W120");
    EXPECT_FALSE(IniText().contains(QStringLiteral("GRIDMESSUNGENW99]")));
    EXPECT_TRUE(IniText().contains(QStringLiteral("GRIDMESSUNGENW98]")));

    // An export per component re-applies the formats by position and writes every column.
    ExportTo(dir.filePath(QStringLiteral("wide.csv")), true);
    ASSERT_EQ(boxes->boxes.size(), 0u);
    // The component number goes into the file name with two digits, so component 3 gives "_03".
    // The file has a header and one record.
    const QStringList lines = ReadLines(dir.filePath(QStringLiteral("wide_03.csv")));
    ASSERT_EQ(lines.size(), 2);
    // A header line has no separator after its last caption, so splitting it gives exactly one
    // part per column.
    EXPECT_EQ(lines[0].split(u';').size(), 153);
    EXPECT_EQ(Shown(0)[100], "98,25 ");
    EXPECT_EQ(Shown(0)[101], "99,25");
}

// Records in the database: the window's grids show what the engine holds, so count there.
int RecordsInDatabase(const QString& database) {
    TFDConnection conn;
    conn.Params.UserName = QStringLiteral("SYSDBA");
    conn.Params.Database = database;
    conn.Open();
    TFDQuery q(&conn);
    q.SQL = QStringList{QStringLiteral("select count(*) as n from Messdaten")};
    q.Open();
    return q.FieldByName(QStringLiteral("N")).AsInteger();
}

// "Datensatz löschen?" on the real Qt box: Return and Escape keep the record, only a click on OK deletes.
TEST_F(WindowTest, DeleteIsConfirmedOnlyByAClick) {
    const QString database = dir.filePath(QStringLiteral("delete.fdb"));
    MakeDatabase(database, StandardDatabase());
    const int before = RecordsInDatabase(database);
    TFoExport& w = Open(database);
    ASSERT_TRUE(boxes->boxes.empty());
    w.show();
    const TMessageBoxHandler answered = SetMessageBoxHandler({});
    InstallQtMessageBoxes();
    struct Case {
        const char* name;
        std::function<void()> ask;
        std::function<void(QMessageBox&)> answer;
        int deleted;
    };
    const auto press = [](Qt::Key key) {
        return [key](QMessageBox& box) {
            QWidget* focused = box.focusWidget();
            QTest::keyClick(focused ? focused : &box, key);
        };
    };
    const auto navigator = [&] { w.DBNavigator1->Button(TNavigateBtn::nbDelete)->click(); };
    const auto grid = [&] {
        w.GridMessungen->setFocus();
        QTest::keyClick(w.GridMessungen, Qt::Key_Delete, Qt::ControlModifier);
    };
    const Case cases[] = {
        {"navigator, Return", navigator, press(Qt::Key_Return), 0},
        {"navigator, Enter", navigator, press(Qt::Key_Enter), 0},
        {"navigator, Escape", navigator, press(Qt::Key_Escape), 0},
        {"grid, Return", grid, press(Qt::Key_Return), 0},
        {"grid, OK clicked", grid,
         [](QMessageBox& box) { QTest::mouseClick(box.button(QMessageBox::Ok), Qt::LeftButton); }, 1},
    };
    int deleted = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool shown = false;
        QTimer::singleShot(0, [&] {
            QPointer<QMessageBox> box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            shown = true;
            EXPECT_EQ(box->text(), QStringLiteral("Datensatz löschen?"));
            EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::Cancel));
            EXPECT_EQ(box->escapeButton(), box->button(QMessageBox::Cancel));
            c.answer(*box);
            if (box && box->isVisible()) {
                ADD_FAILURE() << "the box stayed open";
                box->done(0);
            }
        });
        c.ask();
        EXPECT_TRUE(shown);
        deleted += c.deleted;
        EXPECT_EQ(RecordsInDatabase(database), before - deleted);
    }
    SetMessageBoxHandler(answered);
}

} // namespace
} // namespace qrt::test
