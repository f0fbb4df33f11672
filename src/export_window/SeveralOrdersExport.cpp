#include "SeveralOrdersExport.h"

#include "FoExport.h"
#include "StatusLabel.h"
#include "WindowExportProgress.h"
#include "export_core/ExportRules.h"
#include "platform/files/FileUtils.h"
#include "platform/files/OutputTarget.h"
#include "platform/os/MessageBox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>

namespace qrt {

namespace {

// The export's texts: written in German, given in the chosen language by the translation catalogue.
struct TTexts {
    Q_DECLARE_TR_FUNCTIONS(SeveralOrdersExport)
};

// "Anzahl" and the bar count the order under way: the count the window showed is another order's.
class TOrderProgress : public TWindowExportProgress {
public:
    explicit TOrderProgress(TFoExport& window) : TWindowExportProgress(window), w_(window) {}

    void FileBegun(const QString& path, int component, int records) override {
        if (component == 0 && !w_.Selection().Selection().ChoosesRecords()) {
            w_.anzrecord = records;
            w_.EdAnzDut->setText(QString::number(records));
        }
        TWindowExportProgress::FileBegun(path, component, records);
    }

private:
    TFoExport& w_;
};

} // namespace

std::vector<TGridOrder> TSeveralOrdersExport::SelectedOrders(TPackDBGrid& grid, TDataSet& orders) {
    std::vector<TGridOrder> selected;
    for (const int row : grid.SelectedRows()) {
        if (!orders.RowAvailable(row)) continue;
        const TDataSet::TRowScope scope(orders, row);
        selected.push_back({row,
                            {orders.FieldByName(QStringLiteral("AUFTRAGKEY")).AsString(),
                             orders.FieldByName(QStringLiteral("VERSUCHSNR")).AsString()}});
    }
    return selected;
}

TSeveralOrdersExport::TSeveralOrdersExport(TFoExport& window, std::vector<TGridOrder> orders,
                                           const TChosenExport& chosen, bool perComponent)
    : w_(window), orders_(std::move(orders)), format_(chosen.format), perComponent_(perComponent) {
    const QFileInfo file(chosen.fileName);
    const QString chosenFolder = QDir::cleanPath(file.absolutePath());
    // The first order's export folder, where the dialog opened: every order to its own, as the export of
    // each alone would write it; any other folder gets a folder per test number, as the batch command's -o.
    const bool exportRule = chosenFolder == ExportFolder(w_.currentdir, orders_.front().order.testNumber);
    folder_ = exportRule ? QDir::cleanPath(w_.currentdir + QStringLiteral("/Export")) : chosenFolder;
    std::vector<TNamedOrder> named;
    for (const TGridOrder& order : orders_)
        named.push_back(order.order);
    files_ = PlanOrderFiles(named, {.workingFolder = w_.currentdir,
                                    .outputFolder = exportRule ? QString() : chosenFolder,
                                    .fileName = file.fileName(),
                                    .sameFileAdvice = TTexts::tr("exportieren Sie sie einzeln")});
    CheckTargets();
}

// Every target before anything is made or written; a folder still to be made has nothing in its way yet.
void TSeveralOrdersExport::CheckTargets() const {
    for (const TOrderFile& file : files_) {
        CheckOrderFolderLinks(file.orderFolder);
        if (format_->FilePerComponent(perComponent_))
            CheckNameForDerivedFiles(file.file, w_.CSVExport->OutputRules);
        else if (QFileInfo(file.orderFolder).isDir())
            ClassifyOutputTarget(file.file, w_.CSVExport->OutputRules);
    }
}

TExportTally TSeveralOrdersExport::Run() {
    TExportTally tally{.format = format_, .orders = int(orders_.size())};
    TDataSet& orders = *w_.Auftraege;
    const int64_t current = orders.RecNo();
    TOrderProgress progress(w_);
    TExportCore core(*w_.Messdaten, *w_.CSVExport, progress);
    size_t i = 0;
    for (; i < orders_.size() && !w_.abbruch; ++i) {
        const TGridOrder& order = orders_[i];
        w_.StatusLabel->SetPart(TStatusPart::LastExport,
                                TTexts::tr("Auftrag %1 von %2").arg(i + 1).arg(orders_.size()));
        try {
            MakeFolderPath(files_[i].orderFolder);
            // The lower grid shows the order under way: the export reads it as the export of that order
            // alone.
            orders.SetRecNo(order.row + 1);
            const TExportResult result = core.Run({.order = files_[i].key,
                                                   .selection = w_.Selection().Selection(),
                                                   .format = format_,
                                                   .target = files_[i].file,
                                                   .testNumber = order.order.testNumber,
                                                   .perComponent = perComponent_,
                                                   .profile = kWindowExport});
            tally.Add(result);
            if (result.stopped) tally.stoppedOrder = int(i) + 1;
        } catch (const std::exception& failure) {
            tally.failed << order.order.testNumber.trimmed();
            if (!GoOnAfter(order, failure, i + 1 == orders_.size())) break;
        }
    }
    tally.announced = progress.Announced();
    if (w_.abbruch && !tally.stopped) { // between two orders: every file written is whole
        tally.stopped = true;
        tally.stoppedOrder = int(i);
    }
    if (current > 0) orders.SetRecNo(current);
    return tally;
}

bool TSeveralOrdersExport::GoOnAfter(const TGridOrder& order, const std::exception& failure,
                                     bool last) const {
    const QString said = TTexts::tr("Der Export von Auftrag %1 ist fehlgeschlagen: %2")
                             .arg(order.order.testNumber.trimmed(), QString::fromUtf8(failure.what()));
    if (last) {
        MessageDlg(said, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
        return false;
    }
    return MessageDlg(TTexts::tr("%1\n\nMit den übrigen Aufträgen weitermachen?").arg(said),
                      TMsgDlgType::mtError,
                      {TMsgDlgBtn::mbContinue, TMsgDlgBtn::mbCancel}) == TModalResult::mrContinue;
}

} // namespace qrt
