#pragma once
// The open-file dialog: Qt's own dialog (not the desktop's), so it looks and answers the same everywhere,
// offscreen included.
#include <QString>

class QWidget;

namespace qrt {

// Asks for an existing file, starting in folder, offering the files that filter names ("Name (*.a *.b)").
// Answers the chosen file's full path; empty when the user cancelled, and at once when the program is
// closing (nobody is there to answer).
QString AskFileToOpen(QWidget* parent, const QString& title, const QString& folder, const QString& filter);

} // namespace qrt
