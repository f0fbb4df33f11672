#pragma once
// Application services that the start-up layer needs without depending on widgets. The window program
// (RunWindowProgram) installs the screen and message-loop parts from Qt; tests may replace them.
#include <QSize>
#include <QString>
#include <functional>

namespace qrt {

// The program's name as the user sees it: the window's and every box's title.
inline const QString kProgramTitle = QStringLiteral("QRT Daten Export");

// Where the package puts the README (packaging/CMakeLists.txt): the messages that point to it name it so.
inline const QString kInstalledReadme = QStringLiteral("/usr/share/doc/qrtexport/README.md");

// Full path of the running executable.
QString ExeName();
// Makes ExeName() answer path (an empty path restores the real one): the command-line programs start under
// the window's name (MyInitStartupBesideWindow), and tests under a folder of their own.
void SetExeName(const QString& path);

// How long a hint (tool tip) stays shown, in milliseconds; 2500 until set.
int HintHidePause();
void SetHintHidePause(int milliseconds);

// Size in pixels of the primary screen's work area (the screen without panels and task bars), as the
// installed provider answers; 0 x 0 while none is installed.
using TWorkAreaProvider = std::function<QSize()>;
QSize ScreenWorkArea();
void SetWorkAreaProvider(TWorkAreaProvider provider);

// Lets pending events run (the installed hook); does nothing while none is installed.
void ProcessMessages();
void SetProcessMessagesHook(std::function<void()> hook);

} // namespace qrt
