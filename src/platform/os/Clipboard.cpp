/*
 * Holds one clipboard writer for the whole process, where an empty one means no clipboard. Setting
 * text checks for it first, so callers get the explained error instead of std::bad_function_call.
 */
#include "Clipboard.h"

#include <stdexcept>

namespace qrt {

namespace {
TClipboardWriter& Writer() {
    static TClipboardWriter writer;
    return writer;
}
} // namespace

bool HasClipboard() {
    return bool(Writer());
}

void RequireClipboard() {
    if (!HasClipboard())
        throw std::runtime_error("Cannot use the clipboard: the program runs without a graphical session");
}

void SetClipboardText(const QString& text) {
    RequireClipboard();
    Writer()(text);
}

TClipboardWriter SetClipboardWriter(TClipboardWriter writer) {
    TClipboardWriter previous = std::move(Writer());
    Writer() = std::move(writer);
    return previous;
}

} // namespace qrt
