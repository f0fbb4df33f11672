#pragma once

namespace qrt {

// Routes SetClipboardText to the desktop's clipboard (QGuiApplication::clipboard()). Needs a
// QGuiApplication for as long as it is installed.
void InstallQtClipboard();

} // namespace qrt
