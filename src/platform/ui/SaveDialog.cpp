#include "SaveDialog.h"

#include "platform/os/StopSignals.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <utility>

namespace qrt {

namespace {
TSaveDialogHandler& Handler() {
    static TSaveDialogHandler handler;
    return handler;
}
} // namespace

TSaveDialogHandler SetSaveDialogHandler(TSaveDialogHandler handler) {
    return std::exchange(Handler(), std::move(handler));
}

bool TSaveDialog::Execute() {
    if (StopRequested()) return false; // the program is closing: nobody is there to answer
    if (Handler()) return Handler()(*this);
    QFileDialog dialog(parent_, Title, InitialDir);
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(DefaultExt);
    if (!FileName.isEmpty()) {
        // A proposed full path opens its own folder; a bare name is proposed in InitialDir.
        const QFileInfo proposed(FileName);
        if (proposed.isAbsolute()) dialog.setDirectory(proposed.absolutePath());
        dialog.selectFile(proposed.fileName());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    FileName = QDir::toNativeSeparators(dialog.selectedFiles().constFirst());
    return true;
}

} // namespace qrt
