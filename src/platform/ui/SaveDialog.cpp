#include "SaveDialog.h"

#include "platform/os/StopSignals.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <algorithm>
#include <utility>

namespace qrt {

namespace {
TSaveDialogHandler& Handler() {
    static TSaveDialogHandler handler;
    return handler;
}
// "xlsx" of "Excel-Arbeitsmappe (*.xlsx)": the first pattern's extension; empty when it has none.
QString FilterSuffix(const QString& filter) {
    const qsizetype at = filter.indexOf(QStringLiteral("(*."));
    if (at < 0) return {};
    const qsizetype from = at + 3;
    qsizetype end = from;
    while (end < filter.size() && filter[end].isLetterOrNumber())
        ++end;
    return filter.mid(from, end - from);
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
    if (!Filters.isEmpty()) {
        dialog.setNameFilters(Filters);
        const qsizetype chosen = std::clamp<qsizetype>(FilterIndex, 1, Filters.size()) - 1;
        dialog.selectNameFilter(Filters[chosen]);
        // A name typed without an extension gets the type shown when it is confirmed.
        const auto followType = [&dialog](const QString& filter) {
            const QString suffix = FilterSuffix(filter);
            if (!suffix.isEmpty()) dialog.setDefaultSuffix(suffix);
        };
        followType(Filters[chosen]);
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, followType);
    }
    if (!FileName.isEmpty()) {
        // A proposed full path opens its own folder; a bare name is proposed in InitialDir.
        const QFileInfo proposed(FileName);
        if (proposed.isAbsolute()) dialog.setDirectory(proposed.absolutePath());
        dialog.selectFile(proposed.fileName());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    FileName = QDir::toNativeSeparators(dialog.selectedFiles().constFirst());
    if (!Filters.isEmpty()) FilterIndex = static_cast<int>(Filters.indexOf(dialog.selectedNameFilter())) + 1;
    return true;
}

} // namespace qrt
