#pragma once
// The command line of qrtexport-password as a table: what the command reads, --help prints and the manual
// page says.
#include "platform/os/OptionTable.h"
#include "platform/rtl/Language.h"

#include <QString>
#include <QStringList>

namespace qrt {

enum class TPasswordAction { Store, Clear, Check, Help, Version };

struct TPasswordArguments {
    TPasswordAction action = TPasswordAction::Store;
    QString user;     // empty: the settings file's DB_User
    QString database; // as the program reads DB_QRTAK
};

// Built anew on each call, so that its texts are those of the language in use.
TCommandLine PasswordCommandLine();

// Reads the arguments (without the program's name). Raises EUsage for an unknown option, a blank user, two
// actions, an unknown --lang, --help or --version beside other arguments, and anything but one database name (blanks and control
// characters at both ends dropped, as the settings file gives it to the program).
TPasswordArguments ReadPasswordArguments(const QStringList& arguments);

// The language --lang names (the last use), read before the arguments are checked, so that the help and the
// messages of bad usage are in it too; none where it names none or none that is known.
std::optional<TLanguage> PasswordLanguageOfArguments(const QStringList& arguments);

} // namespace qrt
