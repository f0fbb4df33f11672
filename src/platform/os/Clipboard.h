#pragma once
// The desktop's clipboard behind one small interface: the window installs the Qt implementation
// (platform/ui) at start; a program without a graphical session (the batch command) has none.
#include <QString>
#include <functional>

namespace qrt {

// Puts a text on the clipboard as plain text.
using TClipboardWriter = std::function<void(const QString& text)>;

// Whether a clipboard is installed.
bool HasClipboard();

// Raises std::runtime_error when no clipboard is installed: for a caller that checks before it changes
// anything.
void RequireClipboard();

// Puts text on the installed clipboard; raises std::runtime_error (RequireClipboard) when none is.
void SetClipboardText(const QString& text);

// Replaces the clipboard; answers the previous one. An empty writer leaves the program without one.
TClipboardWriter SetClipboardWriter(TClipboardWriter writer);

} // namespace qrt
