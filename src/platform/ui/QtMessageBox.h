#pragma once

namespace qrt {

// Routes every MessageDlg of the program to a modal QMessageBox. Needs a QApplication.
void InstallQtMessageBoxes();

} // namespace qrt
