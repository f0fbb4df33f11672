/*
 * Connects the program's clipboard writer to Qt's clipboard, looked up afresh at each write.
 */
#include "QtClipboard.h"

#include "platform/os/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace qrt {

void InstallQtClipboard() {
    SetClipboardWriter([](const QString& text) { QGuiApplication::clipboard()->setText(text); });
}

} // namespace qrt
