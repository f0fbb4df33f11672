#pragma once

namespace qrt {

// Routes every MessageDlg of the program to a modal QMessageBox. Needs a QApplication. echoToStderr (tests
// only) writes each box's text to stderr before it is shown.
void InstallQtMessageBoxes(bool echoToStderr = false);

} // namespace qrt
