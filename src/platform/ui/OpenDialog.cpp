/*
 * Runs a modal Qt file dialog and returns the one existing file chosen, or an empty string.
 */
#include "OpenDialog.h"

#include "platform/os/StopSignals.h"

#include <QDir>
#include <QFileDialog>

namespace qrt {

QString AskFileToOpen(QWidget* parent, const QString& title, const QString& folder, const QString& filter) {
    if (StopRequested()) return {};
    QFileDialog dialog(parent, title, folder, filter);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    // Qt reports paths with forward slashes; callers get the platform's own separators.
    return QDir::toNativeSeparators(dialog.selectedFiles().constFirst());
}

} // namespace qrt
