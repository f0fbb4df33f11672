#pragma once

namespace qrt {

// Routes every MessageDlg of the program to a modal QMessageBox. Needs a QApplication. A box answers the
// button clicked; closed without a click (Escape, the window's close button) it answers mrNone. A box with
// "Abbrechen" has it as its default and escape button. echoToStderr (tests only) writes each box's text to
// stderr before it is shown.
void InstallQtMessageBoxes(bool echoToStderr = false);

} // namespace qrt
