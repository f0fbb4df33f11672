// The window's export command: the save dialog, one order or several, the progress and "Abbruch", and
// what the tool row says afterwards.
#include "FoExport.h"

#include "GridSort.h"
#include "SeveralOrdersExport.h"
#include "StatusLabel.h"
#include "WindowExportProgress.h"
#include "chart/ChartWindow.h"
#include "export_core/ExportCore.h"
#include "export_core/ExportFormat.h"
#include "export_core/ExportRules.h"
#include "export_core/MeasurementExporter.h"
#include "platform/files/FileUtils.h"
#include "platform/files/OutputTarget.h"
#include "platform/os/Application.h"
#include "platform/os/MessageBox.h"
#include "settings/MyLib_Ini.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <optional>

namespace qrt {

namespace {

void EnableAllControls(TDataSet& dataSet) {
    do
        dataSet.EnableControls();
    while (dataSet.ControlsDisabled());
}

} // namespace

void TFoExport::SetExportShield(bool exporting) {
    exporting_ = exporting;
    for (QWidget* control :
         std::array<QWidget*, 4>{GridAuftraege, GridMessungen, DBNavigator1, Check_Datei_Pro_bauteil})
        control->setEnabled(!exporting);
    UpdateCommands();
    if (chartWindow_) chartWindow_->SetControlsEnabled(!exporting);
    if (exporting) chartFollow_->stop(); // the order cannot change while the export runs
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
    const std::vector<TGridOrder> selected = TSeveralOrdersExport::SelectedOrders(*GridAuftraege, *Auftraege);
    if (selected.size() > 1) {
        ExportSeveral(selected);
        return;
    }
    const QString testNumber = Auftraege->FieldByName(QStringLiteral("VERSUCHSNR")).AsString();
    // Before any folder, dialog or statement.
    TExportRequest request{
        .order = TOrderKey::FromText(Auftraege->FieldByName(QStringLiteral("AUFTRAGKEY")).AsString()),
        .testNumber = testNumber,
        .perComponent = perComponent,
        .profile = kWindowExport};
    const std::optional<TChosenExport> chosen = AskExportFile(testNumber);
    if (!chosen) return;
    request.target = chosen->fileName;
    request.format = chosen->format;
    // The chosen name under the rules of every output, before anything is written; a refusal is this
    // command's box. Per component only the files named after it are written.
    if (request.format->FilePerComponent(perComponent))
        CheckNameForDerivedFiles(request.target, CSVExport->OutputRules);
    else
        ClassifyOutputTarget(request.target, CSVExport->OutputRules);

    KeepExportFormatSetting(*request.format);

    StatusLabel->SetPart(TStatusPart::LastExport, QString());
    StatusLabel->SetFolder(QString());
    SetExportShield(true);
    TWindowExportProgress progress(*this);
    try {
        request.selection = selection_.Selection();
        measurementSort_->PutBack(); // the export's statement and bytes never follow the grid's sort
        const TExportResult result = TExportCore(*Messdaten, *CSVExport, progress).Run(request);
        TExportTally tally{.format = request.format};
        tally.Add(result);
        tally.announced = progress.Announced();
        ShowResult(tally, QFileInfo(request.target).absolutePath());
        unsetCursor();
    } catch (...) {
        FinishExport(true);
        throw;
    }
    FinishExport(false);
}

// The save dialog in the order's export folder, with the file type of the last export; nothing when the
// user cancels it.
std::optional<TChosenExport> TFoExport::AskExportFile(const QString& testNumber) {
    const QString orderFolder = ExportFolder(currentdir, testNumber);
    CheckOrderFolderLinks(orderFolder); // a link that another account planted there leads nowhere
    // Said before the dialog, which then opens all the same (in the nearest folder there is): another
    // folder may be chosen there. An export into this folder after all fails with the same reason.
    std::optional<EFCreateError> folderFailure;
    try {
        MakeFolderPath(orderFolder);
    } catch (const EFCreateError& error) {
        folderFailure = error;
        MessageDlg(tr("%1\nWählen Sie im folgenden Dialog einen anderen Ordner.")
                       .arg(QString::fromUtf8(error.what())),
                   TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK});
    }
    // The file type of the last export is proposed again, with its extension.
    const TExportFormat& remembered = ReadExportFormatSetting();
    Exportdialog->InitialDir = orderFolder;
    Exportdialog->Filters = ExportFileTypes();
    Exportdialog->FilterIndex = FileTypeOfFormat(remembered);
    Exportdialog->FileName = ProposedExportFile(currentdir, testNumber, remembered.Extension());
    if (!Exportdialog->Execute()) return std::nullopt;
    const TChosenExport chosen =
        ChooseExportFile(Exportdialog->FileName, FormatOfFileType(Exportdialog->FilterIndex));
    if (folderFailure && QDir::cleanPath(QFileInfo(chosen.fileName).absolutePath()) == orderFolder &&
        !QFileInfo(orderFolder).isDir())
        throw *folderFailure;
    return chosen;
}

void TFoExport::ExportSeveral(const std::vector<TGridOrder>& orders) {
    const std::optional<TChosenExport> chosen = AskExportFile(orders.front().order.testNumber);
    if (!chosen) return;
    TSeveralOrdersExport several(*this, orders, *chosen, Check_Datei_Pro_bauteil->isChecked());
    KeepExportFormatSetting(*chosen->format);
    StatusLabel->SetPart(TStatusPart::LastExport, QString());
    StatusLabel->SetFolder(QString());
    SetExportShield(true);
    try {
        measurementSort_->PutBack(); // the export's statement and bytes never follow the grid's sort
        ShowResult(several.Run(), several.Folder());
        unsetCursor();
    } catch (...) {
        FinishExport(true);
        throw;
    }
    FinishExport(false);
}

// The end of every export, after success, a stop or a failure (the export core has given the measurement
// query its normal statement back): the window is idle again.
void TFoExport::FinishExport(bool exportFailed) {
    std::exception_ptr failure;
    try {
        ProcessMessages();
        EnableAllControls(*Auftraege);
        EnableAllControls(*Messdaten);
        measurementSort_->ApplyAgain(); // also over the statement a per-component export put back
    } catch (...) {
        failure = std::current_exception();
    }
    ProgressBar->setValue(0);
    QDir::setCurrent(currentdir);
    SetExportShield(false);
    // After the click's handler has returned, so the window goes as after any other click.
    if (std::exchange(closeAfterExport_, false))
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    // When the export failed, its failure is the one reported.
    if (failure && !exportFailed) std::rethrow_exception(failure);
}

void TFoExport::ShowResult(const TExportTally& tally, const QString& folder) {
    StatusLabel->SetPart(TStatusPart::LastExport, TallyText(tally));
    StatusLabel->SetFolder(folder);
}

void TFoExport::CSVExportProgress(TCustomDBGridExport&, uint32_t, uint32_t, uint32_t position, const QString&,
                                  bool& aContinue) {
    const uint32_t step = anzexport > 100000 ? 1000 : 100;
    if (position % step != 0) return;
    // A count taken before the order changed may be smaller than what is written: past it, and without a
    // count at all, the bar shows that work goes on instead of standing still at its end.
    const int total = ProgressBar->maximum();
    if (total > 0 && position <= static_cast<uint32_t>(total))
        ProgressBar->setValue(static_cast<int>(position));
    else
        ProgressBar->setRange(0, 0);
    ProcessMessages();
    aContinue = !abbruch;
}

void TFoExport::AbbruchBtnClick() {
    abbruch = true;
}

} // namespace qrt
