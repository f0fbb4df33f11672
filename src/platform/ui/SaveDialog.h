#pragma once
// The save-file dialog: starts in InitialDir with FileName proposed, answers whether the user confirmed,
// and then holds the confirmed full path in FileName. A name typed without an extension gets DefaultExt.
// No overwrite prompt and no file-type filter. Tests answer it through SetSaveDialogHandler.
#include <QString>
#include <functional>

class QWidget;

namespace qrt {

class TSaveDialog {
public:
    explicit TSaveDialog(QWidget* parent = nullptr) : parent_(parent) {}

    QString InitialDir;
    QString FileName;
    QString DefaultExt;
    QString Title;

    // Shows the dialog modally; true when the user confirmed a file.
    bool Execute();

private:
    QWidget* parent_;
};

// Answers every Execute in place of the dialog: sets the dialog's FileName and answers the confirmation.
using TSaveDialogHandler = std::function<bool(TSaveDialog&)>;

// Replaces the handler; answers the previous one. None (the default) shows the real dialog.
TSaveDialogHandler SetSaveDialogHandler(TSaveDialogHandler handler);

} // namespace qrt
