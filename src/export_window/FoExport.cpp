#include "FoExport.h"

#include "ExportRules.h"
#include "platform/os/Application.h"
#include "platform/os/credentials/CredentialStore.h"
#include "platform/ui/ErrorReport.h"
#include "settings/MyLib_Ini.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <utility>

namespace qrt {

namespace {

const QString kPathSection = QStringLiteral("Path");
constexpr int kDesignWidth = 1410;
constexpr int kDesignHeight = 1146;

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

// Runs work, then cleanup, also when work fails; the failure goes on after the cleanup.
template <class Work, class Cleanup> void RunGuarded(Work&& work, Cleanup&& cleanup) {
    try {
        work();
    } catch (...) {
        cleanup();
        throw;
    }
    cleanup();
}

void EnableAllControls(TDataSet& dataSet) {
    do
        dataSet.EnableControls();
    while (dataSet.ControlsDisabled());
}

} // namespace

TFoExport::TFoExport(QWidget* parent) : QWidget(parent) {
    CreateComponents();
    // The window's own creation handler: a failure is reported once and the window opens all the same.
    CallReported([this] { FormCreate(); });
    Timer1->start();
}

TFoExport::~TFoExport() {
    Timer1->stop();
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
    setWindowTitle(QStringLiteral("QRT Daten Export"));
    setFont(WindowFont());
    resize(kDesignWidth, kDesignHeight);

    FDPhysFBDriverLink = std::make_unique<TFDPhysFBDriverLink>();
    FDConnection = std::make_unique<TFDConnection>();
    FDConnection->DriverLink = FDPhysFBDriverLink.get();
    FDConnection->LoginPrompt = false;
    FDConnection->AutoReconnect = true;

    Auftraege = std::make_unique<TFDQuery>(FDConnection.get());
    Auftraege->SQL = QStringList{QStringLiteral("select * from auftraege order by versuchsnr")};
    DSAuftraege = std::make_unique<TDataSource>(Auftraege.get());

    Messdaten = std::make_unique<TFDQuery>(FDConnection.get());
    Messdaten->SQL = QStringList{QStringLiteral("select * from Messdaten where Auftragkey = :Auftragkey"),
                                 QStringLiteral("order by zeitpunkt")};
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
                              TDBGridOption::dgTitleHotTrack);
    GridAuftraege->SetDataSource(DSAuftraege.get());
    GridAuftraege->setFixedHeight(273);

    BuildToolRow();

    GridMessungen = new TPackDBGrid(this);
    GridMessungen->setObjectName(QStringLiteral("GridMessungen"));
    GridMessungen->SetOptions(TDBGridOption::dgTitles | TDBGridOption::dgColumnResize |
                              TDBGridOption::dgColLines | TDBGridOption::dgRowLines | TDBGridOption::dgTabs |
                              TDBGridOption::dgRowSelect | TDBGridOption::dgConfirmDelete |
                              TDBGridOption::dgCancelOnExit | TDBGridOption::dgTitleClick |
                              TDBGridOption::dgTitleHotTrack);
    GridMessungen->SetDataSource(DSMessdaten.get());

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(GridAuftraege);
    column->addWidget(Panel1);
    column->addWidget(GridMessungen, 1);

    Exportdialog = std::make_unique<TSaveDialog>(this);
    Exportdialog->DefaultExt = QStringLiteral("csv");

    CSVExport = std::make_unique<TDBGridCSVExport>();
    CSVExport->Grid = &GridMessungen->Grid();
    CSVExport->SetDestination(edFile); // Caption "Exporting to CSV/Text..."
    CSVExport->SetExportSeparator(esSemiColon);
    CSVExport->QuoteEveryTime = false;
    CSVExport->Silent = false;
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

    SetTabOrder();
    for (QWidget* widget : findChildren<QWidget*>())
        widget->setToolTipDuration(HintHidePause());
    setToolTipDuration(HintHidePause());
}

void TFoExport::BuildToolRow() {
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::NoFrame);
    Panel1->setFixedHeight(41);

    DBNavigator1 = new TDBNavigator(Panel1);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setGeometry(16, 6, 240, 29);
    DBNavigator1->SetDataSource(DSMessdaten.get());

    Label1 = new QLabel(QStringLiteral("Bauteil"), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(270, 17);
    Label1->adjustSize();

    EDBt = new QLineEdit(Panel1);
    EDBt->setObjectName(QStringLiteral("EDBt"));
    EDBt->setGeometry(310, 10, 50, 19);

    Label2 = new QLabel(QStringLiteral("Anzahl"), Panel1);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->move(390, 17);
    Label2->adjustSize();

    EdAnzDut = new QLineEdit(Panel1);
    EdAnzDut->setObjectName(QStringLiteral("EdAnzDut"));
    EdAnzDut->setGeometry(429, 10, 79, 19);

    BtnExport = new QPushButton(QStringLiteral("Export"), Panel1);
    BtnExport->setObjectName(QStringLiteral("BtnExport"));
    BtnExport->setGeometry(544, 6, 75, 29);
    connect(BtnExport, &QPushButton::clicked, this, [this] { CallReported([this] { BtnExportClick(); }); });

    Check_Datei_Pro_bauteil = new QCheckBox(QStringLiteral("Datei pro Bauteil"), Panel1);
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

    AbbruchBtn = new QPushButton(QStringLiteral("Abbruch"), Panel1);
    AbbruchBtn->setObjectName(QStringLiteral("AbbruchBtn"));
    AbbruchBtn->setGeometry(1048, 6, 75, 29);
    AbbruchBtn->hide();
    connect(AbbruchBtn, &QPushButton::clicked, this, [this] { CallReported([this] { AbbruchBtnClick(); }); });
}

void TFoExport::SetTabOrder() {
    const std::array<QWidget*, 9> order{
        GridAuftraege, DBNavigator1, EdAnzDut, BtnExport,    Check_Datei_Pro_bauteil,
        ProgressBar,   AbbruchBtn,   EDBt,     GridMessungen};
    for (size_t i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

// ---------------------------------------------------------------- creation and record count

void TFoExport::FormCreate() {
    const QString database =
        IniReadString(kPathSection, QStringLiteral("DB_QRTAK"), Datapath + QStringLiteral("/DB_QRTAK.FDB"));
    const QString clientLibrary =
        IniReadString(kPathSection, QStringLiteral("Firebird_DLL"), QStringLiteral("libfbclient.so.2"));
    const QString clientLibrary64 =
        IniReadString(kPathSection, QStringLiteral("Firebird_DLL_64"), Client64Default(clientLibrary));

    FDPhysFBDriverLink->DriverID = QStringLiteral("FB25");
    FDPhysFBDriverLink->VendorLib = clientLibrary64;
    FDPhysFBDriverLink->Release();

    FDConnection->Params.Clear();
    FDConnection->DriverName = QStringLiteral("FB");
    FDConnection->Params.DriverID = QStringLiteral("FB25");
    FDConnection->Params.UserName = QStringLiteral("SYSDBA");
    // None stored: connect without one (the embedded engine needs none; a server answers for itself).
    FDConnection->Params.Password = ReadDatabasePassword(database).value_or(QString());
    FDConnection->Params.Database = database;
    FDConnection->SetConnected(true);

    formatieren = false;
    Messdaten->Open();
    Auftraege->Open();
    SetColumnFormats();
}

void TFoExport::MessdatenMasterSetValues(TDataSet&) {
    if (exporting_) return; // the timer rests until the export has ended (see SetExportShield)
    Timer1->stop();
    Timer1->start(); // a full new interval after every change of order
}

void TFoExport::Timer1Timer() {
    anzrecord = Messdaten->RecordCount();
    EdAnzDut->setText(QString::number(anzrecord));
}

// ---------------------------------------------------------------- column formats

void TFoExport::SetColumnFormats() {
    TDBGridColumns& columns = GridMessungen->Columns();
    const int count = std::min(columns.Count(), kColumnFormatCount);
    for (int i = 0; i < count; ++i) {
        TColumn& column = columns[i];
        const TFFormat format = ReadColumnFormat(column.FieldName);
        if (column.Field && column.Field->IsFloatField()) column.Field->DisplayFormat = format.fs;
        column.Title.Caption = format.cp;
        ColumnFormats[i] = format;
    }
    GridMessungen->Grid().ColumnsEdited();
}

void TFoExport::ApplyColumnFormats() {
    TDBGridColumns& columns = GridMessungen->Columns();
    const int count = std::min(columns.Count(), kColumnFormatCount);
    for (int i = 0; i < count; ++i) {
        TColumn& column = columns[i];
        if (column.Field && column.Field->IsFloatField()) column.Field->DisplayFormat = ColumnFormats[i].fs;
        column.Title.Caption = ColumnFormats[i].cp;
    }
    GridMessungen->Grid().ColumnsEdited();
}

void TFoExport::MessdatenAfterOpen(TDataSet&) {
    if (formatieren) ApplyColumnFormats();
}

// ---------------------------------------------------------------- export command

void TFoExport::closeEvent(QCloseEvent* event) {
    // A running export holds the queries and the exporter; the window stays until it has ended.
    if (exporting_)
        event->ignore();
    else
        QWidget::closeEvent(event);
}

void TFoExport::RequestClose() {
    if (!exporting_) {
        close();
        return;
    }
    abbruch = true;
    closeAfterExport_ = true;
}

void TFoExport::SetExportShield(bool exporting) {
    exporting_ = exporting;
    for (QWidget* control : std::array<QWidget*, 5>{GridAuftraege, GridMessungen, DBNavigator1,
                                                    Check_Datei_Pro_bauteil, BtnExport})
        control->setEnabled(!exporting);
    ProgressBar->setVisible(exporting);
    AbbruchBtn->setVisible(exporting);
    // The export shows its own counts. The display's count would run another counting statement on the
    // query the export is driving: over the count per component that takes as long as the count itself.
    if (exporting)
        Timer1->stop();
    else
        Timer1->start();
}

void TFoExport::BtnExportClick() {
    abbruch = false;
    const bool perComponent = Check_Datei_Pro_bauteil->isChecked();
    currentdir = QDir::currentPath();
    // A working folder deleted under the program is unknown (empty): the export folder then goes below
    // the program's own working folder, never to the file-system root.
    if (currentdir.isEmpty()) currentdir = AppPath;
    const QString testNumber =
        SafeFolderName(Auftraege->FieldByName(QStringLiteral("VERSUCHSNR")).AsString());
    const QString orderKey = Auftraege->FieldByName(QStringLiteral("AUFTRAGKEY")).AsString();
    if (perComponent) CheckOrderKey(orderKey); // before any folder, dialog or statement

    const QString exportFolder = QDir::cleanPath(currentdir + QStringLiteral("/Export/") + testNumber);
    QDir().mkpath(exportFolder); // not checked: the dialog opens all the same
    Exportdialog->InitialDir = exportFolder;
    Exportdialog->FileName = exportFolder + QStringLiteral("/Daten.csv");
    if (!Exportdialog->Execute()) return;

    SetExportShield(true);
    const QString fileName = Exportdialog->FileName;
    const QFileInfo confirmed(fileName);
    const QString outputFolder = confirmed.path() + u'/';
    const QString baseName = BaseName(confirmed.fileName(), Exportdialog->DefaultExt);
    try {
        if (perComponent)
            ExportPerComponent(orderKey, outputFolder, baseName);
        else
            ExportSingleFile(fileName);
        unsetCursor();
    } catch (...) {
        FinishExport(perComponent, true);
        throw;
    }
    FinishExport(perComponent, false);
}

// The end of every export, after success, a stop or a failure: the measurement query gets its normal
// statement back and is open for the selected order again (a component's statement left in it would show,
// and export, that order's component under every other order), then the window is idle again. When the
// export failed, its failure is the one reported; a failure of putting the query back is then left out.
void TFoExport::FinishExport(bool perComponent, bool exportFailed) {
    std::exception_ptr restoreFailure;
    try {
        RestoreMeasurements(perComponent);
        ProcessMessages();
        EnableAllControls(*Auftraege);
        EnableAllControls(*Messdaten);
    } catch (...) {
        restoreFailure = std::current_exception();
    }
    ProgressBar->setValue(0);
    QDir::setCurrent(currentdir);
    SetExportShield(false);
    // After the click's handler has returned, so the window goes as after any other click.
    if (std::exchange(closeAfterExport_, false))
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    if (restoreFailure && !exportFailed) std::rethrow_exception(restoreFailure);
}

void TFoExport::ExportPerComponent(const QString& orderKey, const QString& outputFolder,
                                   const QString& baseName) {
    formatieren = false;
    std::array<int, 29> counts{};
    Messdaten->DisableControls();
    RunGuarded(
        [&] {
            GridMessungen->Columns().Clear();
            Messdaten->Close();
            Messdaten->SQL = QStringList{CountStatement(orderKey)};
            Messdaten->Open();
            counts.fill(0);
            // The database may take seconds over the groups: the window keeps answering between them, and
            // after "Abbruch" the counts are of no use.
            while (!Messdaten->Eof() && !abbruch) {
                const int component = Messdaten->FieldByName(QStringLiteral("Bauteilnr")).AsInteger();
                if (InComponentSet(component))
                    counts[component - 1] = Messdaten->FieldByName(QStringLiteral("CC")).AsInteger();
                Messdaten->Next();
                ProcessMessages();
            }
        },
        [&] {
            Messdaten->Close();
            Messdaten->EnableControls();
        });

    for (int component = 1; component <= 29 && !abbruch; ++component) {
        if (!InComponentSet(component) || counts[component - 1] <= 0) continue;
        EDBt->setText(ComponentLabel(component));
        Messdaten->Close();
        formatieren = true;
        Messdaten->SQL = QStringList{ComponentStatement(orderKey, component)};
        Messdaten->Open();
        ProcessMessages();
        const QString fileName = ComponentFileName(outputFolder, baseName, component);
        anzrecord = Messdaten->RecordCount();
        EdAnzDut->setText(QString::number(anzrecord));
        ProgressBar->setRange(0, anzrecord);
        ProgressBar->setValue(0);
        ProgressBar->repaint();
        CSVExport->SetExportSeparator(esSemiColon);
        CSVExport->FileName = fileName;
        ProcessMessages();
        CSVExport->ExportGrid();
        Messdaten->Close();
        ProcessMessages();
    }
}

void TFoExport::ExportSingleFile(const QString& fileName) {
    Messdaten->First();
    EDBt->clear();
    ProgressBar->setRange(0, anzrecord); // the count shown last, also when it is not the current order's yet
    ProgressBar->setValue(0);
    ProcessMessages();
    CSVExport->SetExportSeparator(esSemiColon);
    CSVExport->FileName = fileName;
    CSVExport->ExportGrid();
}

void TFoExport::RestoreMeasurements(bool perComponent) {
    if (!perComponent) {
        Messdaten->First();
        return;
    }
    Messdaten->Close(); // a failed component's export leaves the query open on that component
    Messdaten->SQL.clear();
    Messdaten->SQL = QStringList{RestoredStatement()};
    formatieren = true;
    Messdaten->Open();
}

void TFoExport::CSVExportProgress(TCustomDBGridExport&, uint32_t, uint32_t, uint32_t position, const QString&,
                                  bool& aContinue) {
    const uint32_t step = anzrecord > 100000 ? 1000 : 100;
    if (position % step != 0) return;
    ProgressBar->setValue(static_cast<int>(position));
    ProcessMessages();
    aContinue = !abbruch;
}

void TFoExport::AbbruchBtnClick() {
    abbruch = true;
}

} // namespace qrt
