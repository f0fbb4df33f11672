#pragma once
// The export window: the test orders in the upper grid, the measurement records of the selected order in
// the lower grid with their record count, and the export command with its progress bar and cancel button.
//
// Contracts:
// - GUI thread only. Long work lets events run at fixed points (ProcessMessages); while an export runs,
//   only "Abbruch" is accepted: grids, navigator, check box, "Export", "Diagramm", "Auswahl…", "×" and the
//   chart window's controls are disabled until it ends. A close of the window stops the export as a stop
//   signal does (the file under way is discarded, the previous file of its name stays) and closes the window
//   once the export has ended; the chart window closes with it.
// - "Auswahl…" chooses what an export takes of an order (TSelectionDialog), checked when it is chosen; the
//   status label names it while one is active, and "×" beside it goes back to the whole order. The lower
//   grid and "Anzahl" show the whole order whatever is chosen. A profile chosen there also sets "Datei pro
//   Bauteil" and the file type the save dialog proposes.
// - "Diagramm" (Ctrl+D) opens the chart window for the selected order; while it is open it follows the
//   selected order, a moment after the selection settles. There is one chart window, kept while the
//   window lives.
// - Construction builds the components and runs FormCreate; a failure of FormCreate is reported in one
//   error box and the window stays, with empty grids and "Export" disabled. While the orders are not open
//   the lower grid offers "Datenbank öffnen…" and "Erneut verbinden" (TConnectionHelp): a connection that
//   succeeds then runs the creation's steps after the connection, as FormCreate does; DB_QRTAK is written
//   only once the chosen database is open.
// - The window opens at its design size where the screen has room, else it takes the screen's available
//   area and the lower grid gives up the difference (WindowGeometry.h).
// - The database password comes from the credential store and is never written anywhere.
#include "ExportTally.h"
#include "SeveralOrdersExport.h"
#include "WindowSelection.h"
#include "export_core/ColumnFormats.h"
#include "export_core/ExportCore.h"
#include "grid_export/DBGridExport.h"
#include "platform/data/firebird/FireDAC.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/PackDBGrid.h"
#include "platform/ui/SaveDialog.h"

#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;
class QToolButton;

namespace qrt {

class TChartWindow;
class TConnectionHelp;
class TGridSort;
class TGridWait;
class TOrderSearchField;
class TStatusLabel;
struct TDatabaseSettings;

class TFoExport : public QWidget {
    Q_OBJECT
public:
    explicit TFoExport(QWidget* parent = nullptr);
    ~TFoExport() override;

    // Components, in declaration order; all owned by the window.
    std::unique_ptr<TFDConnection> FDConnection;
    std::unique_ptr<TDataSource> DSAuftraege;
    std::unique_ptr<TFDQuery> Auftraege;
    std::unique_ptr<TFDQuery> Messdaten;
    QFrame* Panel1 = nullptr;
    TDBNavigator* DBNavigator1 = nullptr;
    std::unique_ptr<TDataSource> DSMessdaten;
    QLineEdit* EdAnzDut = nullptr;
    QPushButton* BtnExport = nullptr;
    QCheckBox* Check_Datei_Pro_bauteil = nullptr;
    QProgressBar* ProgressBar = nullptr;
    std::unique_ptr<TSaveDialog> Exportdialog;
    QPushButton* AbbruchBtn = nullptr;
    std::unique_ptr<TDBGridCSVExport> CSVExport;
    TPackDBGrid* GridMessungen = nullptr;
    std::unique_ptr<TFDPhysFBDriverLink> FDPhysFBDriverLink;
    TPackDBGrid* GridAuftraege = nullptr;
    QLineEdit* EDBt = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QTimer* Timer1 = nullptr;
    // The tool row's status line: the active selection, and what the last export wrote when the count
    // alone does not say it (a workbook's sheets).
    TStatusLabel* StatusLabel = nullptr;

    // Fields shared by the handlers.
    bool abbruch = false;     // a cancel of the running export was requested
    int32_t anzrecord = 0;    // records of the measurement query, as last counted
    int32_t anzexport = 0;    // records the progress bar counts: anzrecord, or the selection's count
    QString currentdir;       // working folder saved when an export starts
    bool formatieren = false; // the measurement query's after-open handler re-applies the column formats

    // Event handlers.
    void FormCreate();
    void BtnExportClick();
    void AbbruchBtnClick();
    void CSVExportProgress(TCustomDBGridExport& sender, uint32_t min, uint32_t max, uint32_t position,
                           const QString& text, bool& aContinue);
    void MessdatenAfterOpen(TDataSet& dataSet);
    void MessdatenMasterSetValues(TDataSet& dataSet);
    void Timer1Timer();

    // True from the moment the export's progress controls are shown until its final guard ran.
    bool Exporting() const { return exporting_; }
    // "Export" is enabled only while this holds: the orders are open (a connection exists) and no export
    // runs.
    bool CanExport() const;
    // Closes the window as its close button does; a running export is first stopped, its file under way
    // discarded (unlike "Abbruch", which keeps the lines so far), and the window closes once the export's
    // final guard has run.
    void RequestClose();
    // The running export was stopped by a close: its file under way is discarded.
    bool StopDiscardsFile() const { return closeAfterExport_; }

    // "Diagramm": opens (or raises) the chart window with the selected order. Raises EDatabaseError and
    // EExportInputError (no order, or a key that is no integer).
    void DiagrammClick();
    QPushButton* DiagrammButton() const { return btnDiagramm_; }
    // The chart window once "Diagramm" has opened it, else null.
    TChartWindow* ChartWindow() const { return chartWindow_; }

    // "Auswahl…": the selection dialog over the measurement columns with the current selection; its OK
    // sets the selection (a bad one raises EExportInputError and the old one stays). "×": the whole order.
    void AuswahlClick();
    void AllesClick();
    QPushButton* AuswahlButton() const { return btnAuswahl_; }
    QToolButton* AllesButton() const { return btnAlles_; }
    const TWindowSelection& Selection() const { return selection_; }
    // "Zeitbereich übernehmen" in the chart window: the export's time range, as the dialog's Von and Bis.
    void TakeTimeRange(const QString& from, const QString& to);

    // "Datenbank öffnen…": a database file chosen in a dialog, connected as DB_QRTAK would be, and written
    // to DB_QRTAK once the window shows its orders. "Erneut verbinden": DB_QRTAK as the settings name it.
    // Either, when it fails, is reported in a box and leaves the offer standing with the new reason.
    void OpenDatabaseClick();
    void ReconnectClick();
    // What the empty lower grid offers after a failed connection; hidden while the orders are open.
    TConnectionHelp* ConnectionHelp() const { return connectionHelp_; }

    // The search over the orders (over the upper grid's title row, Ctrl+F) and the sort of either grid by a
    // click on a column title; both run in the database and show only: an export reads the order's records as
    // without them.
    TOrderSearchField* Search() const { return search_; }
    TGridSort* OrdersSort() const { return ordersSort_; }
    TGridSort* MeasurementSort() const { return measurementSort_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void FitToScreen();
    void OpenWindowDatabase(const TDatabaseSettings& settings);
    void ConnectReported(const std::function<void()>& steps);
    void ConnectAgain(const TDatabaseSettings& settings);
    void UpdateCommands();
    void CreateComponents();
    void BuildToolRow();
    void BuildSearchAndSort();
    void SetTabOrder();
    void SetColumnFormats();
    void ApplyColumnFormats();
    void SetExportShield(bool exporting);
    void FinishExport(bool exportFailed);
    std::optional<TChosenExport> AskExportFile(const QString& testNumber);
    void ExportSeveral(const std::vector<TGridOrder>& orders);
    void ShowResult(const TExportTally& tally, const QString& folder);
    std::vector<TColumnInfo> SelectionColumns();
    void ShowSelection();
    void ShowOrderInChart();
    void FollowOrderInChart();

    bool exporting_ = false;
    bool closeAfterExport_ = false;
    bool tickReporting_ = false; // a tick's failure is being reported
    QPushButton* btnDiagramm_ = nullptr;
    QPushButton* btnAuswahl_ = nullptr;
    QToolButton* btnAlles_ = nullptr; // shown while a selection is active
    TWindowSelection selection_;
    TConnectionHelp* connectionHelp_ = nullptr; // a child of the lower grid
    TGridWait* gridWait_ = nullptr;
    TOrderSearchField* search_ = nullptr; // a child of the upper grid
    TGridSort* ordersSort_ = nullptr;
    TGridSort* measurementSort_ = nullptr;
    bool shownOnce_ = false;
    TChartWindow* chartWindow_ = nullptr; // owned by the window
    QTimer* chartFollow_ = nullptr;       // the chart's read of a newly selected order, once it has settled
    std::optional<qint64> chartOrderKey_; // the order the chart shows
};

} // namespace qrt
