#pragma once
// The start-up sequence that prepares the process before any window exists, and the closing step.
#include "platform/rtl/Language.h"

#include <QString>
#include <optional>

namespace qrt {

enum class TStartupResult { GoOn, EndProcess };

struct TStartupOptions {
    // The window is one per user; the batch command may run beside it and beside itself.
    bool singleInstance = true;
    // The command line's language (--lang), installed by the program already; it wins over the setting
    // [PROGRAMM] Sprache, which start-up installs otherwise once it has read it.
    std::optional<TLanguage> language;
};

// Program name, single-instance test, format settings, AppPath, Configpath, settings file, update script,
// PathInit, IniClose, the language. paramCount is the number of command-line arguments besides the
// executable's own name. Answers EndProcess when the process must end now with exit code 0 (after
// MyInitClose); errors of the unguarded settings work propagate to the caller's top-level report.
TStartupResult MyInitStartup(int paramCount, TStartupOptions options = {});

// The start-up of a command beside the window (qrtexport-batch, qrtexport-password --check): under the
// window's program name, so that it reads and completes the window's settings file, and without the
// single-instance marker, since it may run beside the window and beside itself.
TStartupResult MyInitStartupBesideWindow(int paramCount, std::optional<TLanguage> language = {});

// The folder the program works in (AppPath): the current folder, or the executable's folder when that is
// the file-system root or unknown.
QString WorkingFolder();

// Frees the settings object without saving and closes Apphandle. Safe to call more than once.
void MyInitClose();

} // namespace qrt
