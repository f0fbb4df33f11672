#pragma once
// A working folder with its settings file, real embedded Firebird databases made here, the export window
// over them, and the dialogs answered in place of the user.
#include "export_window/FoExport.h"
#include "export_window/StatusLabel.h"
#include "export_window/WindowGeometry.h"
#include "platform/os/Application.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/ui/SaveDialog.h"
#include "settings/MyLib_Ini.h"
#include "support/MeasurementDb.h"
#include "support/UiTestSupport.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <memory>

namespace qrt::test {

inline QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

inline QStringList ReadLines(const QString& path) {
    QStringList lines = QString::fromLatin1(ReadBytes(path)).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

inline void WriteBytes(const QString& path, const QByteArray& data) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(data);
}

// Records of component b of order 1 (A100): b % 3 + 1, for b = 0..31.
inline int RecordsOfOrder1(int component) {
    return component % 3 + 1;
}

// The orders of the shared database:
//   1 A100: components 0..31 with RecordsOfOrder1 records each
//   2 B200: only components 0, 10, 20, 30 (2 records each)
//   3 C300: component 5 with 250 records, component 6 with 10
//   4 " ../D400 ": component 1 with 3 records
inline QStringList StandardDatabase() {
    QStringList sql = StandardSchema();
    sql << QStringLiteral("insert into auftraege values (1, 'A100', 'Alle Bauteile')")
        << QStringLiteral("insert into auftraege values (2, 'B200', 'Nur Sammelnummern')")
        << QStringLiteral("insert into auftraege values (3, 'C300', 'Zwei Bauteile')")
        << QStringLiteral("insert into auftraege values (4, ' ../D400 ', 'Pfad')");
    for (int b = 0; b <= 31; ++b)
        sql << InsertRecords(1, b, RecordsOfOrder1(b), b * 60);
    for (int b : {0, 10, 20, 30})
        sql << InsertRecords(2, b, 2, b * 60);
    sql << InsertRecords(3, 5, 250) << InsertRecords(3, 6, 10, 1000) << InsertRecords(4, 1, 3);
    return sql;
}

class WindowTest : public ::testing::Test {
protected:
    static inline QTemporaryDir* suiteDir = nullptr;
    static QString StandardDb() { return suiteDir->filePath(QStringLiteral("standard.fdb")); }

    static void SetUpTestSuite() {
        App<TApplication>();
        SetProcessMessagesHook([] { QCoreApplication::processEvents(); });
        TFormatSettings& formats = FormatSettings();
        formats.ThousandSeparator = QChar(0);
        formats.DecimalSeparator = u',';
        formats.DateSeparator = u'.';
        formats.ShortDateFormat = QStringLiteral("DD.MM.YYYY");
        suiteDir = new QTemporaryDir;
        MakeDatabase(StandardDb(), StandardDatabase());
    }
    static void TearDownTestSuite() {
        delete suiteDir;
        suiteDir = nullptr;
    }

    QTemporaryDir dir;
    QString savedCwd;
    std::unique_ptr<AnsweredBoxes> boxes;
    std::unique_ptr<TFoExport> window;
    int dialogShown = 0;
    TSaveDialog lastDialog; // InitialDir and FileName as proposed at the last Execute
    QString answerFile;     // the file the dialog confirms; empty = the user cancels
    int answerType = 0;     // the file type chosen (1-based); 0 = the one proposed

    void SetUp() override {
        savedCwd = QDir::currentPath();
        QDir::setCurrent(dir.path());
        QDir(dir.path()).mkdir(QStringLiteral("Config"));
        AppPath = dir.path();
        Configpath = dir.path() + QStringLiteral("/Config");
        IniFileName = Configpath + QStringLiteral("/MORVANEK.INI");
        Datapath = dir.path() + QStringLiteral("/Data");
        IniFile.reset();
        ColumnFormats.fill(TFFormat{});
        boxes = std::make_unique<AnsweredBoxes>();
        SetSaveDialogHandler([this](TSaveDialog& d) {
            ++dialogShown;
            lastDialog.InitialDir = d.InitialDir;
            lastDialog.FileName = d.FileName;
            lastDialog.DefaultExt = d.DefaultExt;
            lastDialog.Filters = d.Filters;
            lastDialog.FilterIndex = d.FilterIndex;
            if (answerFile.isEmpty()) return false;
            if (answerType > 0) d.FilterIndex = answerType;
            d.FileName = answerFile;
            return true;
        });
    }
    void TearDown() override {
        window.reset();
        SetSaveDialogHandler(nullptr);
        boxes.reset();
        IniFile.reset();
        QDir::setCurrent(savedCwd);
    }

    // The settings file with [Path] DB_QRTAK = database and the given further lines.
    void Settings(const QString& database, const QByteArray& more = {}) {
        WriteBytes(IniFileName, "[PATH]\r\nDB_QRTAK=" + database.toLatin1() + "\r\n" + more);
    }
    QString IniText() const { return QString::fromLatin1(ReadBytes(IniFileName)); }

    TFoExport& Open(const QString& database) {
        Settings(database);
        return Open();
    }
    TFoExport& Open() {
        window = std::make_unique<TFoExport>();
        return *window;
    }

    // Makes the order with this test number current and counts its records as the timer would.
    void SelectOrder(const QString& testNumber) {
        TFDQuery& orders = *window->Auftraege;
        for (orders.First(); !orders.Eof(); orders.Next())
            if (orders.FieldByName(QStringLiteral("VERSUCHSNR")).AsString() == testNumber) break;
        ASSERT_FALSE(orders.Eof()) << testNumber.toStdString();
        window->Timer1Timer();
    }

    void ExportTo(const QString& file, bool perComponent) {
        answerFile = file;
        window->Check_Datei_Pro_bauteil->setChecked(perComponent);
        window->BtnExport->click();
    }

    // The idle state the window returns to after every export.
    void ExpectIdle() {
        EXPECT_FALSE(window->Exporting());
        EXPECT_TRUE(window->ProgressBar->isHidden());
        EXPECT_TRUE(window->AbbruchBtn->isHidden());
        EXPECT_EQ(window->ProgressBar->value(), 0);
        for (QWidget* w :
             {static_cast<QWidget*>(window->BtnExport), static_cast<QWidget*>(window->GridAuftraege),
              static_cast<QWidget*>(window->GridMessungen), static_cast<QWidget*>(window->DBNavigator1),
              static_cast<QWidget*>(window->Check_Datei_Pro_bauteil)})
            EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
        EXPECT_EQ(QDir::currentPath(), dir.path());
    }

    // The window's controls where the design places them, in a window of this client size: the grids and
    // the tool row span its width and the lower grid takes the height left under the tool row; the tool
    // row's own controls keep their places, and every control added to it lies in the free space from
    // x = 1130 to the design width, none over another. Call after the window was shown.
    void ExpectDesignedPlaces(const QSize& client) const {
        const TFoExport& w = *window;
        EXPECT_EQ(w.size(), client);
        EXPECT_EQ(w.GridAuftraege->geometry(), QRect(0, 0, client.width(), 273));
        EXPECT_EQ(w.Panel1->geometry(), QRect(0, 273, client.width(), 41));
        EXPECT_EQ(w.GridMessungen->geometry(), QRect(0, 314, client.width(), client.height() - 314));
        EXPECT_EQ(w.DBNavigator1->geometry(), QRect(16, 6, 240, 29));
        EXPECT_EQ(w.EDBt->geometry(), QRect(310, 10, 50, 19));
        EXPECT_EQ(w.EdAnzDut->geometry(), QRect(429, 10, 79, 19));
        EXPECT_EQ(w.BtnExport->geometry(), QRect(544, 6, 75, 29));
        EXPECT_EQ(w.Check_Datei_Pro_bauteil->pos(), QPoint(624, 13));
        EXPECT_EQ(w.Check_Datei_Pro_bauteil->height(), 17);
        EXPECT_LE(w.Check_Datei_Pro_bauteil->geometry().right(), 728);
        EXPECT_EQ(w.ProgressBar->geometry(), QRect(728, 6, 314, 29));
        EXPECT_EQ(w.AbbruchBtn->geometry(), QRect(1048, 6, 75, 29));
        EXPECT_EQ(w.Label1->pos(), QPoint(270, 17));
        EXPECT_EQ(w.Label2->pos(), QPoint(390, 17));
        const QList<const QWidget*> designed{
            w.DBNavigator1, w.Label1,    w.EDBt, w.Label2, w.EdAnzDut, w.BtnExport, w.Check_Datei_Pro_bauteil,
            w.ProgressBar,  w.AbbruchBtn};
        const QRect freeSpace(QPoint(kNarrowestWidth, 0), QPoint(kDesignWidth - 1, w.Panel1->height() - 1));
        QList<const QWidget*> added;
        for (const QWidget* control : w.Panel1->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!designed.contains(control)) added << control;
        for (const QWidget* control : added) {
            const std::string name = control->objectName().toStdString();
            EXPECT_TRUE(freeSpace.contains(control->geometry())) << name;
            for (const QWidget* other : added)
                if (other != control) {
                    EXPECT_FALSE(control->geometry().intersects(other->geometry()))
                        << name << " " << other->objectName().toStdString();
                }
        }
        for (const char* name : {"BtnDiagramm", "BtnAuswahl", "BtnAlles", "StatusLabel"}) {
            const auto* control = w.Panel1->findChild<QWidget*>(QLatin1String(name));
            EXPECT_TRUE(control && added.contains(control)) << name;
        }
    }

    QStringList Titles() const {
        QStringList titles;
        TDBGridColumns& columns = window->GridMessungen->Columns();
        for (int i = 0; i < columns.Count(); ++i)
            titles << columns[i].Title.Caption;
        return titles;
    }
    QStringList Shown(int row) const {
        QStringList cells;
        QAbstractItemModel* model = window->GridMessungen->model();
        for (int c = 0; c < model->columnCount(); ++c)
            cells << model->data(model->index(row, c)).toString();
        return cells;
    }
};

} // namespace qrt::test
