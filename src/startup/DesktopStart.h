#pragma once
// The start from the desktop menu. The menu entry passes --desktop, and the program then works in the
// user's own folder ~/QRTExport instead of the folder the desktop starts it in (the home folder, whose top
// level would otherwise get Config, Data, Export and the other folders). Started from a shell without the
// option, the program works in the current folder as always.
#include <QString>

namespace qrt {

// homeFolder + "/QRTExport".
QString DesktopWorkingFolder(const QString& homeFolder);

// Makes DesktopWorkingFolder the current folder. A folder that does not exist yet is created together with
// an empty settings file Config/MORVANEK.INI, which the start-up sequence then completes with its defaults:
// nobody can have put a settings file into a folder that did not exist, so asking for one would only be in
// the way. Answers false, after a message box, when the folder cannot be created or entered.
bool EnterDesktopWorkingFolder(const QString& homeFolder);

} // namespace qrt
