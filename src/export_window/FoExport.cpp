#include "FoExport.h"

#include "ConnectionHelp.h"
#include "GridSort.h"
#include "GridWait.h"
#include "OrderSearchField.h"
#include "SelectionDialog.h"
#include "SeveralOrdersExport.h"
#include "StatusLabel.h"
#include "WindowExportProgress.h"
#include "WindowGeometry.h"
#include "chart/ChartWindow.h"
#include "export_core/Database.h"
#include "export_core/ExportCore.h"
#include "export_core/ExportFormat.h"
#include "export_core/ExportRules.h"
#include "export_core/MeasurementColumns.h"
#include "export_core/MeasurementExporter.h"
#include "export_core/Statements.h"
#include "platform/files/FileUtils.h"
#include "platform/files/OutputTarget.h"
#include "platform/os/Application.h"
#include "platform/os/MessageBox.h"
#include "platform/os/StopSignals.h"
#include "platform/os/credentials/CredentialStore.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/OpenDialog.h"
#include "settings/MyLib_Ini.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <array>
#include <optional>
#include <utility>

namespace qrt {

namespace {

const QString kPathSection = QStringLiteral("Path");
const QString kDatabaseKey = QStringLiteral("DB_QRTAK");

QFont WindowFont() {
    QFont font;
    // Tahoma where it is installed, else a sans font of about its width, so the captions fit the design
    // sizes.
    font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                      QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    return font;
}

} // namespace

TFoExport::TFoExport(QWidget* parent) : QWidget(parent) {
    CreateComponents();
    // The window's own creation handler: a failure is reported once and the window opens all the same.
    ConnectReported([this] { FormCreate(); });
    Timer1->start();
}

TFoExport::~TFoExport() {
    Timer1->stop();
    chartFollow_->stop();
    // The chart reads through the connection: it goes first.
    delete chartWindow_;
    chartWindow_ = nullptr;
    // The exporter, the views and the queries go before the data sources and the connection they use.
    CSVExport->Notification(&GridMessungen->Grid(), TOperation::opRemove);
    delete GridMessungen;
    GridMessungen = nullptr;
    delete GridAuftraege;
    GridAuftraege = nullptr;
    delete DBNavigator1;
    DBNavigator1 = nullptr;
    Messdaten.reset();
    Auftraege.reset();
    DSMessdaten.reset();
    DSAuftraege.reset();
    FDConnection.reset();
    FDPhysFBDriverLink.reset();
}

void TFoExport::CreateComponents() {
    setWindowTitle(kProgramTitle);
    setFont(WindowFont());

    FDPhysFBDriverLink = std::make_unique<TFDPhysFBDriverLink>();
    FDConnection = std::make_unique<TFDConnection>();
    PrepareConnection(*FDConnection, *FDPhysFBDriverLink);

    Auftraege = std::make_unique<TFDQuery>(FDConnection.get());
    Auftraege->SQL = QStringList{OrdersStatement()};
    DSAuftraege = std::make_unique<TDataSource>(Auftraege.get());

    Messdaten = std::make_unique<TFDQuery>(FDConnection.get());
    Messdaten->SQL = MeasurementStatement();
    Messdaten->MasterFields = QStringLiteral("AUFTRAGKEY");
    Messdaten->DetailFields = QStringLiteral("AUFTRAGKEY");
    Messdaten->SetMasterSource(DSAuftraege.get());
    Messdaten->AfterOpen = [this](TDataSet& ds) { MessdatenAfterOpen(ds); };
    Messdaten->OnMasterSetValues = [this](TDataSet& ds) { MessdatenMasterSetValues(ds); };
    DSMessdaten = std::make_unique<TDataSource>(Messdaten.get());

    GridAuftraege = new TPackDBGrid(this);
    GridAuftraege->setObjectName(QStringLiteral("GridAuftraege"));
    GridAuftraege->SetOptions(TDBGridOption::dgTitles | TDBGridOption::dgColumnResize |
                              TDBGridOption::dgColLines | TDBGridOption::dgRowLines | TDBGridOption::dgTabs |
                              TDBGridOption::dgRowSelect | TDBGridOption::dgAlwaysShowSelection |
                              TDBGridOption::dgConfirmDelete | TDBGridOption::dgCancelOnExit |
                              TDBGridOption::dgTitleClick | TDBGridOption::dgTitleHotTrack |
                              TDBGridOption::dgMultiSelect);
    GridAuftraege->SetDataSource(DSAuftraege.get());
    GridAuftraege->setFixedHeight(kUpperGridHeight);

    BuildToolRow();

    GridMessungen = new TPackDBGrid(this);
    GridMessungen->setObjectName(QStringLiteral("GridMessungen"));
    GridMessungen->SetOptions(TDBGridOption::dgTitles | TDBGridOption::dgColumnResize |
                              TDBGridOption::dgColLines | TDBGridOption::dgRowLines | TDBGridOption::dgTabs |
                              TDBGridOption::dgRowSelect | TDBGridOption::dgConfirmDelete |
                              TDBGridOption::dgCancelOnExit | TDBGridOption::dgTitleClick |
                              TDBGridOption::dgTitleHotTrack);
    GridMessungen->SetDataSource(DSMessdaten.get());
    connectionHelp_ = new TConnectionHelp(*GridMessungen);
    connect(connectionHelp_, &TConnectionHelp::OpenDatabaseClicked, this,
            [this] { CallReported([this] { OpenDatabaseClick(); }); });
    connect(connectionHelp_, &TConnectionHelp::ReconnectClicked, this,
            [this] { CallReported([this] { ReconnectClick(); }); });

    BuildSearchAndSort();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(GridAuftraege);
    column->addWidget(Panel1);
    column->addWidget(GridMessungen, 1);
    FitToScreen();

    Exportdialog = std::make_unique<TSaveDialog>(this);
    Exportdialog->DefaultExt = QStringLiteral("csv");

    CSVExport = std::make_unique<TDBGridCSVExport>();
    SetUpMeasurementExporter(*CSVExport, GridMessungen->Grid());
    CSVExport->OnProgress = [this](TCustomDBGridExport& sender, uint32_t min, uint32_t max, uint32_t position,
                                   const QString& text, bool& aContinue) {
        CSVExportProgress(sender, min, max, position, text, aContinue);
    };

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, [this] {
        // The error box of a failed count lets the ticks go on: one box at a time, not one per tick.
        if (tickReporting_) return;
        tickReporting_ = true;
        CallReported([this] { Timer1Timer(); });
        tickReporting_ = false;
    });
    chartFollow_ = new QTimer(this);
    chartFollow_->setSingleShot(true);
    chartFollow_->setInterval(300);
    connect(chartFollow_, &QTimer::timeout, this, [this] { CallReported([this] { FollowOrderInChart(); }); });

    SetTabOrder();
    for (QWidget* widget : findChildren<QWidget*>())
        widget->setToolTipDuration(HintHidePause());
    setToolTipDuration(HintHidePause());
}

void TFoExport::BuildToolRow() {
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::NoFrame);
    Panel1->setFixedHeight(kToolRowHeight);

    DBNavigator1 = new TDBNavigator(Panel1);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setGeometry(16, 6, 240, 29);
    DBNavigator1->SetDataSource(DSMessdaten.get());

    Label1 = new QLabel(tr("Bauteil"), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(270, 17);
    Label1->adjustSize();

    EDBt = new QLineEdit(Panel1);
    EDBt->setObjectName(QStringLiteral("EDBt"));
    EDBt->setGeometry(310, 10, 50, 19);
    // The window shows here what it exports and counts; it never reads the two fields back.
    EDBt->setReadOnly(true);

    Label2 = new QLabel(tr("Anzahl"), Panel1);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->move(390, 17);
    Label2->adjustSize();

    EdAnzDut = new QLineEdit(Panel1);
    EdAnzDut->setObjectName(QStringLiteral("EdAnzDut"));
    EdAnzDut->setGeometry(429, 10, 79, 19);
    EdAnzDut->setReadOnly(true);

    BtnExport = new QPushButton(tr("Export"), Panel1);
    BtnExport->setObjectName(QStringLiteral("BtnExport"));
    BtnExport->setGeometry(544, 6, 75, 29);
    connect(BtnExport, &QPushButton::clicked, this, [this] { CallReported([this] { BtnExportClick(); }); });

    Check_Datei_Pro_bauteil = new QCheckBox(tr("Datei pro Bauteil"), Panel1);
    Check_Datei_Pro_bauteil->setObjectName(QStringLiteral("Check_Datei_Pro_bauteil"));
    // 97 wide at the design font; a wider substitute font may take the room up to the progress bar.
    Check_Datei_Pro_bauteil->setGeometry(
        624, 13, std::clamp(Check_Datei_Pro_bauteil->sizeHint().width(), 97, 728 - 624 - 2), 17);
    Check_Datei_Pro_bauteil->setChecked(false);

    ProgressBar = new QProgressBar(Panel1);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setGeometry(728, 6, 314, 29);
    ProgressBar->setTextVisible(false);
    ProgressBar->setRange(0, 0);
    ProgressBar->setValue(0);
    ProgressBar->hide();

    AbbruchBtn = new QPushButton(tr("Abbruch"), Panel1);
    AbbruchBtn->setObjectName(QStringLiteral("AbbruchBtn"));
    AbbruchBtn->setGeometry(1048, 6, 75, 29);
    AbbruchBtn->hide();
    connect(AbbruchBtn, &QPushButton::clicked, this, [this] { CallReported([this] { AbbruchBtnClick(); }); });

    // From x = 1130 on: the places up to it keep the tool row's design.
    btnDiagramm_ = new QPushButton(tr("Diagramm"), Panel1);
    btnDiagramm_->setObjectName(QStringLiteral("BtnDiagramm"));
    btnDiagramm_->setGeometry(1130, 6, 75, 29);
    btnDiagramm_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    btnDiagramm_->setToolTip(tr("Die Kurve einer Messgröße des gewählten Auftrags (Strg+D)"));
    connect(btnDiagramm_, &QPushButton::clicked, this, [this] { CallReported([this] { DiagrammClick(); }); });

    btnAuswahl_ = new QPushButton(tr("Auswahl…"), Panel1);
    btnAuswahl_->setObjectName(QStringLiteral("BtnAuswahl"));
    btnAuswahl_->setGeometry(1209, 6, 62, 29);
    btnAuswahl_->setToolTip(tr("Spalten, Zeitbereich und Bauteile für den Export wählen, "
                               "Profile speichern und wählen"));
    connect(btnAuswahl_, &QPushButton::clicked, this, [this] { CallReported([this] { AuswahlClick(); }); });

    btnAlles_ = new QToolButton(Panel1);
    btnAlles_->setObjectName(QStringLiteral("BtnAlles"));
    btnAlles_->setText(QStringLiteral("×"));
    btnAlles_->setGeometry(1273, 10, 21, 21);
    btnAlles_->setToolTip(tr("Auswahl aufheben: den ganzen Auftrag exportieren"));
    btnAlles_->hide();
    connect(btnAlles_, &QToolButton::clicked, this, [this] { CallReported([this] { AllesClick(); }); });

    // One line up to the window's right edge: at the design width its designed place, wider with the
    // window.
    StatusLabel = new TStatusLabel(Panel1);
    StatusLabel->setObjectName(QStringLiteral("StatusLabel"));
    StatusLabel->setGeometry(1298, 12, 108, 17);
    StatusLabel->FollowRightEdge(kDesignWidth);
}

// The search over the orders and the sort of either grid: display only, in the database.
void TFoExport::BuildSearchAndSort() {
    gridWait_ = new TGridWait(*FDConnection, this);
    search_ = new TOrderSearchField(*GridAuftraege, *Auftraege, *FDConnection, *gridWait_);
    search_->changed = [this] { UpdateCommands(); };
    ordersSort_ = new TGridSort(*GridAuftraege, *Auftraege, *gridWait_);
    ordersSort_->rerun = [this](bool cancellable) { return search_->Run(cancellable); };
    search_->SetSort(ordersSort_);
    measurementSort_ = new TGridSort(*GridMessungen, *Messdaten, *gridWait_);
}

void TFoExport::SetTabOrder() {
    const std::array<QWidget*, 12> order{GridAuftraege, DBNavigator1, EdAnzDut,  BtnExport,
                                         btnDiagramm_,  btnAuswahl_,  btnAlles_, Check_Datei_Pro_bauteil,
                                         ProgressBar,   AbbruchBtn,   EDBt,      GridMessungen};
    for (size_t i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

// ---------------------------------------------------------------- size on the screen

// The frame is known once the window has its platform window; before that it counts as none, and the first
// show fits the window again.
void TFoExport::FitToScreen() {
    const QScreen* where = screen();
    if (!where) return;
    const QRect available = where->availableGeometry();
    const QSize size =
        FittedWindowSize(available.size(), windowHandle() ? windowHandle()->frameMargins() : QMargins());
    resize(size);
    if (size != QSize(kDesignWidth, kDesignHeight)) move(available.topLeft());
}

void TFoExport::showEvent(QShowEvent* event) {
    if (!std::exchange(shownOnce_, true)) FitToScreen();
    QWidget::showEvent(event);
}

// ---------------------------------------------------------------- creation and record count

void TFoExport::FormCreate() {
    OpenWindowDatabase(ReadDatabaseSettings());
}

// The creation's steps from the connection on: the database, the queries over it and the column formats.
void TFoExport::OpenWindowDatabase(const TDatabaseSettings& settings) {
    OpenDatabase(*FDConnection, *FDPhysFBDriverLink, settings, PasswordSource());
    // No name chosen for an export may replace the database the window shows.
    CSVExport->OutputRules.keepOff = DatabaseFileOnThisMachine(*FDConnection, settings);
    CSVExport->OutputRules.inputs = {{IniFileName, tr("seine Einstellungen")}};
    // A FIFO whose reader takes nothing holds the event loop; a stop signal must still close the window.
    CSVExport->OutputRules.stopAsked = [] { return StopRequested(); };

    formatieren = false;
    Messdaten->Open();
    Auftraege->Open();
    SetColumnFormats();
}

// A failure of the steps is reported in one box; while the orders are not open, the lower grid says why and
// offers another database.
void TFoExport::ConnectReported(const std::function<void()>& steps) {
    QString failure;
    CallReported([&] {
        try {
            steps();
        } catch (...) {
            failure = ExceptionMessage(std::current_exception());
            throw;
        }
    });
    if (Auftraege->Active())
        connectionHelp_->hide();
    else
        connectionHelp_->Show(failure);
    UpdateCommands();
}

// From the state before the window's creation: nothing of an earlier attempt stays open.
void TFoExport::ConnectAgain(const TDatabaseSettings& settings) {
    Auftraege->Close();
    Messdaten->Close();
    search_->Reset();
    ordersSort_->Reset();
    measurementSort_->PutBack();
    measurementSort_->Reset();
    FDConnection->Close();
    ConnectReported([&] { OpenWindowDatabase(settings); });
}

void TFoExport::OpenDatabaseClick() {
    const TDatabaseSettings configured = ReadDatabaseSettings();
    const QFileInfo current(configured.database);
    const QString folder = IsLocalDatabaseFile(configured.database) && current.dir().exists()
                               ? current.absolutePath()
                               : Datapath;
    const QString file =
        AskFileToOpen(this, tr("Datenbank öffnen"), folder, tr("Firebird-Datenbanken (*.fdb *.FDB *.gdb)"));
    if (file.isEmpty()) return;
    TDatabaseSettings chosen = configured;
    chosen.database = file;
    ConnectAgain(chosen);
    // Only a database the window could open replaces the one the settings name.
    if (Auftraege->Active()) IniWriteString(kPathSection, kDatabaseKey, file);
}

void TFoExport::ReconnectClick() {
    ConnectAgain(ReadDatabaseSettings());
}

void TFoExport::UpdateCommands() {
    for (QWidget* command : std::array<QWidget*, 4>{BtnExport, btnDiagramm_, btnAuswahl_, btnAlles_})
        command->setEnabled(CanExport());
}

bool TFoExport::CanExport() const {
    // An export reads the current order of the upper grid: without it (no connection, a statement the
    // database refused) the command has nothing to export.
    // While a search narrows them to none there is none to export.
    return Auftraege->Active() && !exporting_ && !search_->Busy() &&
           !(search_->Narrowed() && Auftraege->IsEmpty());
}

void TFoExport::MessdatenMasterSetValues(TDataSet&) {
    if (exporting_) return; // the timer rests until the export has ended (see SetExportShield)
    Timer1->stop();
    Timer1->start(); // a full new interval after every change of order
    if (chartWindow_ && chartWindow_->isVisible()) chartFollow_->start();
}

void TFoExport::Timer1Timer() {
    if (gridWait_->Running()) return; // the engine is busy for a grid: the next tick counts
    anzrecord = Messdaten->RecordCount();
    EdAnzDut->setText(QString::number(anzrecord));
}

// ---------------------------------------------------------------- column formats

void TFoExport::SetColumnFormats() {
    ReadColumnFormats(GridMessungen->Columns());
    ApplyColumnFormats();
}

void TFoExport::ApplyColumnFormats() {
    PutColumnFormats(GridMessungen->Columns(), TFormatUse::CaptionsAndDisplay);
    GridMessungen->Grid().ColumnsEdited();
}

void TFoExport::MessdatenAfterOpen(TDataSet&) {
    if (formatieren) ApplyColumnFormats();
}

// ---------------------------------------------------------------- export command

void TFoExport::closeEvent(QCloseEvent* event) {
    // A running export holds the queries and the exporter; the window stays until it has ended.
    gridWait_->Cancel();
    if (exporting_) {
        event->ignore();
        RequestClose();
    } else {
        if (chartWindow_) chartWindow_->close();
        QWidget::closeEvent(event);
    }
}

void TFoExport::RequestClose() {
    if (!exporting_) {
        close();
        return;
    }
    abbruch = true;
    closeAfterExport_ = true;
}

// ---------------------------------------------------------------- selection

// The measurement table's columns as the metadata names them, with the captions the grid shows.
std::vector<TColumnInfo> TFoExport::SelectionColumns() {
    return MeasurementColumns(ReadMeasurementFields(*FDConnection));
}

void TFoExport::AuswahlClick() {
    const std::vector<TColumnInfo> columns = SelectionColumns();
    std::vector<TSelectionColumn> shown;
    for (const TColumnInfo& column : columns)
        shown.push_back({column.fieldName, column.caption});
    const TExportFormat& format = ReadExportFormatSetting();
    TSelectionDialog dialog(
        std::move(shown),
        {selection_.ProfileName(), selection_.Texts(), &format, Check_Datei_Pro_bauteil->isChecked()}, this);
    dialog.SetCheck([&columns](const TNamedProfile& choice) { ParseSelection(choice.selection, columns); });
    if (dialog.exec() != QDialog::Accepted) return;
    const TNamedProfile choice = dialog.Choice();
    selection_.Choose(choice.selection, choice.name, columns);
    // What a chosen profile brings along; without one the dialog gives the current ones back.
    Check_Datei_Pro_bauteil->setChecked(choice.perComponent);
    if (choice.format != &format) KeepExportFormatSetting(*choice.format);
    ShowSelection();
}

void TFoExport::AllesClick() {
    selection_.Clear();
    ShowSelection();
}

void TFoExport::TakeTimeRange(const QString& from, const QString& to) {
    selection_.TakeTimeRange(from, to, SelectionColumns());
    ShowSelection();
}

void TFoExport::ShowSelection() {
    StatusLabel->SetPart(TStatusPart::Selection, selection_.StatusText());
    btnAlles_->setVisible(selection_.Active());
}

// ---------------------------------------------------------------- chart

void TFoExport::DiagrammClick() {
    if (!chartWindow_) {
        chartWindow_ = new TChartWindow(this);
        chartWindow_->SetConnection(FDConnection.get());
        chartWindow_->SetOutputRules(CSVExport->OutputRules); // never over the database
        connect(chartWindow_, &TChartWindow::TimeRangeTaken, this,
                [this](const QString& from, const QString& to) {
                    CallReported([&] { TakeTimeRange(from, to); });
                });
    }
    ShowOrderInChart();
    chartWindow_->show();
    chartWindow_->raise();
    chartWindow_->activateWindow();
}

void TFoExport::ShowOrderInChart() {
    chartFollow_->stop();
    const QString key = Auftraege->FieldByName(QStringLiteral("AUFTRAGKEY")).AsString();
    if (key.isEmpty())
        throw EExportInputError(tr("Kein Auftrag ausgewählt: das Diagramm zeigt den Auftrag, der "
                                   "in der oberen Tabelle markiert ist."));
    if (!OrderKeyFitsStatements(key))
        throw EExportInputError(
            tr("Der Auftragsschlüssel \"%1\" ist keine ganze Zahl. Das Diagramm kann den Auftrag "
               "nicht lesen.")
                .arg(key));
    const qint64 orderKey = *OrderKeyNumber(key);
    chartOrderKey_.reset(); // until its points are read
    chartWindow_->ShowOrder(orderKey, Auftraege->FieldByName(QStringLiteral("VERSUCHSNR")).AsString());
    chartOrderKey_ = orderKey;
}

// The chart, while it is open, shows the selected order: read again only when another order is selected.
void TFoExport::FollowOrderInChart() {
    if (!chartWindow_ || !chartWindow_->isVisible() || exporting_ || !Auftraege->Active()) return;
    if (gridWait_->Running()) { // the orders are being read again
        chartFollow_->start();
        return;
    }
    const QString text = Auftraege->FieldByName(QStringLiteral("AUFTRAGKEY")).AsString();
    if (text.isEmpty()) return; // no order to follow: the chart keeps the last one
    const std::optional<qint64> key = OrderKeyNumber(text);
    if (key && key == chartOrderKey_) return;
    ShowOrderInChart();
}

} // namespace qrt
