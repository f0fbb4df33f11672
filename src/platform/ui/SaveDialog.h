#pragma once
// The save-file dialog: starts in InitialDir with FileName proposed, answers whether the user confirmed,
// and then holds the confirmed full path in FileName. With Filters it offers those file types ("Name
// (*.ext)"), FilterIndex (1-based) preselected, and afterwards FilterIndex is the type chosen; a name typed
// without an extension gets the chosen type's, else DefaultExt. No overwrite prompt. Tests answer it through
// SetSaveDialogHandler.
#include <QString>
#include <QStringList>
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
    QStringList Filters;
    int FilterIndex = 1;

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
