#include "WindowExportProgress.h"

#include "FoExport.h"
#include "export_core/ExportRules.h"
#include "platform/os/Application.h"
#include "platform/os/MessageBox.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QProgressBar>
#include <algorithm>

namespace qrt {

namespace {

// The question's text: written in German, given in the chosen language by the translation catalogue.
struct TTexts {
    Q_DECLARE_TR_FUNCTIONS(WindowExportProgress)
};

} // namespace

void TWindowExportProgress::QueryOpening(bool countStatement) {
    w_.formatieren = !countStatement;
}

bool TWindowExportProgress::Idle() {
    ProcessMessages();
    return !w_.abbruch;
}

void TWindowExportProgress::FileBegun(const QString&, int component, int records) {
    // A selection's count is no count of the order or its component: "Anzahl" keeps the one it shows.
    const bool selectedRecords = w_.Selection().Selection().ChoosesRecords();
    announced_ += std::max(records, 0);
    if (component > 0) {
        w_.EDBt->setText(ComponentLabel(component));
        if (!selectedRecords) {
            w_.anzrecord = records;
            w_.EdAnzDut->setText(QString::number(records));
        }
    } else {
        w_.EDBt->clear(); // the count shown last stays the range, also when it is not this order's yet
    }
    w_.anzexport = w_.Selection().ProgressCount(w_.anzrecord, records);
    w_.ProgressBar->setRange(0, w_.anzexport);
    w_.ProgressBar->setValue(0);
    w_.ProgressBar->repaint();
}

bool TWindowExportProgress::Progress(uint32_t position) {
    bool aContinue = true;
    w_.CSVExportProgress(*w_.CSVExport, 0, 0, position, w_.CSVExport->Caption, aContinue);
    return aContinue;
}

bool TWindowExportProgress::Packing(uint32_t step, uint32_t steps, const QString&) {
    if (w_.ProgressBar->maximum() != static_cast<int>(steps))
        w_.ProgressBar->setRange(0, static_cast<int>(steps));
    w_.ProgressBar->setValue(static_cast<int>(std::min(step, steps)));
    ProcessMessages();
    return !w_.abbruch;
}

bool TWindowExportProgress::DiscardStoppedFile() {
    return w_.StopDiscardsFile();
}

bool TWindowExportProgress::LargeMatFile(const QString& path, const TMatMemory& memory) {
    const QString question =
        TTexts::tr(
            "%1\nCSV UTF-8, oder eine Auswahl mit weniger Datensätzen oder Spalten, braucht weniger.\n\n"
            "Trotzdem exportieren?")
            .arg(MatMemoryNotice(path, memory));
    // No first: it is what Return and an unattended box answer.
    return MessageDlg(question, TMsgDlgType::mtWarning, {TMsgDlgBtn::mbNo, TMsgDlgBtn::mbYes}) ==
           TModalResult::mrYes;
}

} // namespace qrt
