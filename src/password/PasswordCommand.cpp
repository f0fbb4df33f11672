#include "PasswordCommand.h"

#include "PasswordCommandLine.h"
#include "export_core/Database.h"
#include "platform/data/firebird/FireDAC.h"
#include "platform/files/FileUtils.h"
#include "platform/ini/MemIniFile.h"
#include "platform/os/PasswordFile.h"
#include "platform/os/StandardStreams.h"
#include "platform/os/StopSignals.h"
#include "platform/os/Translations.h"
#include "platform/os/Undumpable.h"
#include "platform/os/credentials/CredentialStore.h"
#include "platform/rtl/Secret.h"
#include "platform/rtl/SystemError.h"
#include "settings/MyLib_Ini.h"
#include "startup/ExitCodes.h"
#include "startup/MyInit.h"
#include "startup/ProgramStart.h"
#include "startup/StopPolicy.h"

#include <QCoreApplication>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <stdexcept>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace qrt {

namespace {

// The command's texts: written in German, given in the chosen language by the translation catalogue.
struct TTexts {
    Q_DECLARE_TR_FUNCTIONS(PasswordCommand)
};

// --lang: the command line's language, which wins over the settings' for --check.
std::optional<TLanguage> commandLineLanguage;

termios savedTerminal;
std::atomic<bool> echoOff{false};
// The database is open for --check: a stop lets the engine give it up before the command ends.
std::atomic<bool> databaseOpen{false};

void RestoreEcho() {
    if (echoOff.exchange(false)) tcsetattr(STDIN_FILENO, TCSANOW, &savedTerminal);
}

// A stop (Ctrl+C at the prompt) must not leave the terminal blind. Nothing else is under way that the
// command would have to finish: it ends at once, unless --check has the database open (its work is then
// cancelled until the check has let go of it).
void OnStop() {
    RestoreEcho();
    if (!databaseOpen) _exit(kExitStopped);
}

void EchoOff() {
    if (tcgetattr(STDIN_FILENO, &savedTerminal) != 0) return;
    termios silent = savedTerminal;
    silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    silent.c_lflag |= ECHONL;
    if (tcsetattr(STDIN_FILENO, TCSANOW, &silent) == 0) echoOff = true;
}

void Say(const QString& text) {
    std::cerr << text.toLocal8Bit().constData() << '\n';
}

// One line from stdin without its line end, bounded as a password file's first line is: a pipe may
// deliver without end. Raises std::runtime_error (German) for a longer line or a failed read.
QString ReadLine() {
    std::string line;
    const TPasswordLineRead read = ReadPasswordLine(STDIN_FILENO, line);
    if (read == TPasswordLineRead::TooLong)
        throw std::runtime_error(
            TTexts::tr("Die Eingabe ist länger als 64 KB; ein Passwort ist kürzer. Nichts gespeichert.")
                .toStdString());
    if (read == TPasswordLineRead::Failed)
        throw std::runtime_error(TTexts::tr("Die Eingabe lässt sich nicht lesen (%1); nichts gespeichert.")
                                     .arg(SystemErrorText(errno))
                                     .toStdString());
    QString text = QString::fromLocal8Bit(line.data(), static_cast<qsizetype>(line.size()));
    WipeBytes(line);
    return text;
}

// The password: typed twice without echo on a terminal (both must match, else none), one line from a pipe,
// so a script passes it as `printf '%s\n' "$PW" | qrtexport-password …`.
std::optional<QString> ReadPassword(const QString& key) {
    if (!isatty(STDIN_FILENO)) return ReadLine();
    EchoOff(); // before the prompt, so nothing typed after it is echoed
    struct TEchoBack {
        ~TEchoBack() { RestoreEcho(); } // also after a failed read
    } echoBack;
    std::cerr << TTexts::tr("Passwort für %1: ").arg(key).toLocal8Bit().constData() << std::flush;
    QString first = ReadLine();
    QString second;
    if (!first.isEmpty()) {
        std::cerr << TTexts::tr("Passwort wiederholen: ").toLocal8Bit().constData() << std::flush;
        second = ReadLine();
    }
    RestoreEcho();
    const bool same = first.isEmpty() || first == second;
    WipeText(second);
    if (!same) {
        WipeText(first);
        return std::nullopt;
    }
    return first;
}

// Bad usage: the help on standard error.
int Usage() {
    std::cerr << HelpText(PasswordCommandLine()).toLocal8Bit().constData();
    return kExitUsage;
}

// The settings file of the folder the program would work in (its name in any letter case).
QString SettingsFile() {
    return FileNameIgnoringCase(WorkingFolder() + u'/' + kConfigFolder, kSettingsFile);
}

// DB_User of that settings file, read without changing the file; SYSDBA when there is no file or no user
// in it.
QString DefaultUser() {
    const QString file = SettingsFile();
    if (!FileExists(file)) return kDefaultDatabaseUser;
    const QString user = TMemIniFile(file).ReadString(QStringLiteral("PATH"), QStringLiteral("DB_User"), {});
    return user.isEmpty() ? kDefaultDatabaseUser : user;
}

// How long a server may take to answer the login: an unreachable one is told within seconds, one that
// takes the connection and never answers would otherwise hold the command for the client's 180 s.
constexpr int kConnectTimeoutSeconds = 10;

// What the database said to a login with the stored password.
// TakenNoTables: the login succeeds, but the database lacks the program's tables (the connection's check
// names them), so the program cannot use it yet.
enum class TLogin { Taken, TakenNoTables, Refused, NotChecked };

// Logs in as the program would (its start-up rules and settings file, with the name and user asked for;
// no user: the settings file's DB_User) and says what the database answered. The embedded engine takes
// any password: there only the file's opening is checked.
TLogin CheckLogin(const QString& user, const QString& database) {
    // Start-up would make a Config folder here and end with its own box: say where to call it instead.
    if (!FileExists(SettingsFile())) {
        Say(TTexts::tr("Hier gibt es keine Einstellungsdatei Config/MORVANEK.INI (Arbeitsordner %1). "
                       "Rufen Sie --check im Arbeitsordner des Programms auf.")
                .arg(WorkingFolder()));
        return TLogin::NotChecked;
    }
    // The program's own settings, as qrtexport-batch reads them.
    if (MyInitStartupBesideWindow(1, commandLineLanguage) == TStartupResult::EndProcess)
        return TLogin::NotChecked; // the start-up has said why
    TDatabaseSettings settings = ReadDatabaseSettings();
    settings.database = database;
    if (!user.isEmpty()) settings.user = user;
    settings.connectTimeout = kConnectTimeoutSeconds;
    TLogin login = TLogin::Taken;
    databaseOpen = true;
    {
        TDatabaseLink database;
        try {
            const TStoredPassword::TStatus stored = OpenDatabase(database, settings, PasswordSource());
            Say(IsLocalDatabaseFile(settings.database)
                    ? TTexts::tr("Die Datenbankdatei „%1“ lässt sich öffnen. Das Passwort ist nicht "
                                 "geprüft: die eingebettete Firebird-Engine nimmt jedes an.")
                          .arg(settings.database)
                    : TTexts::tr("Die Datenbank „%1“ nimmt die Anmeldung als %2 %3 an.")
                          .arg(settings.database, settings.user,
                               stored == TStoredPassword::TStatus::Found
                                   ? TTexts::tr("mit dem gespeicherten Passwort")
                                   : TTexts::tr("ohne Passwort")));
        } catch (const EDatabaseError& error) {
            Say(QString::fromUtf8(error.what()));
            login = error.HasErrorCode(kFbLoginRefused)   ? TLogin::Refused
                    : error.HasErrorCode(kFbTableUnknown) ? TLogin::TakenNoTables
                                                          : TLogin::NotChecked;
        }
    }
    ShutdownDatabaseClients();
    databaseOpen = false;
    MyInitClose();
    return login;
}

// After storing: whether the database takes the password. A file of the embedded engine takes any, a
// server that cannot be reached now says nothing about it: the password stays stored either way, and
// only a refusal is a failure.
int CheckStored(const QString& user, const QString& database) {
    if (IsLocalDatabaseFile(database)) {
        Say(TTexts::tr("Nicht geprüft: „%1“ ist eine Datenbankdatei der eingebetteten Firebird-Engine, "
                       "und die nimmt jedes Passwort an.")
                .arg(database));
        return kExitOk;
    }
    switch (CheckLogin(user, database)) {
    case TLogin::Taken:
        return kExitOk;
    case TLogin::TakenNoTables:
        Say(TTexts::tr("Das Passwort stimmt: die Anmeldung gelingt."));
        return kExitOk;
    case TLogin::Refused:
        Say(TTexts::tr("Das Passwort bleibt trotzdem gespeichert."));
        return kExitFailure;
    case TLogin::NotChecked:
        break;
    }
    Say(TTexts::tr("Das Passwort ist gespeichert, aber nicht geprüft."));
    return kExitOk;
}

int Store(const QString& user, const QString& database) {
    const QString key = DatabasePasswordKey(user, database);
    std::optional<QString> password = ReadPassword(key);
    struct TWipe {
        std::optional<QString>& text;
        ~TWipe() {
            if (text) WipeText(*text);
        }
    } wipe{password};
    if (!password) {
        Say(TTexts::tr("Die beiden Eingaben stimmen nicht überein; nichts gespeichert."));
        return kExitFailure;
    }
    if (password->isEmpty()) {
        Say(TTexts::tr("Kein Passwort eingegeben; nichts gespeichert."));
        return kExitFailure;
    }
    WriteDatabasePassword(user, database, *password);
    WipeText(*password);
    Say(TTexts::tr("Passwort für %1 gespeichert.").arg(key));
    return CheckStored(user, database);
}

int Clear(const QString& user, const QString& database) {
    const QString key = DatabasePasswordKey(user, database);
    if (!ClearDatabasePassword(user, database)) {
        Say(TTexts::tr("Für %1 ist kein Passwort gespeichert; nichts entfernt.").arg(key));
        return kExitFailure;
    }
    Say(TTexts::tr("Passwort für %1 entfernt.").arg(key));
    return kExitOk;
}

int Check(const QString& user, const QString& database) {
    return CheckLogin(user, database) == TLogin::Taken ? kExitOk : kExitFailure;
}

} // namespace

int RunPasswordProgram(int argc, char* argv[]) {
    // Before any thread exists, so that no library's own handler takes the stop signals.
    PrepareProgramProcess();
    // The password passes through this process: no core dump of it, whatever it is doing.
    MakeProcessUndumpable();
    WatchStopSignals(kExitStopped, OnStop, [] { return !databaseOpen; });
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    commandLineLanguage = PasswordLanguageOfArguments(args);
    InstallTranslations(commandLineLanguage.value_or(TLanguage::German));
    TPasswordArguments parsed;
    try {
        parsed = ReadPasswordArguments(args);
    } catch (const EUsage&) {
        return Usage();
    }
    if (parsed.action == TPasswordAction::Help) {
        std::cout << HelpText(PasswordCommandLine()).toLocal8Bit().constData() << std::flush;
        return std::cout ? kExitOk : kExitFailure;
    }
    if (parsed.action == TPasswordAction::Version) {
        std::cout << "qrtexport-password " << QRT_VERSION << std::endl;
        return std::cout ? kExitOk : kExitFailure;
    }
    try {
        const QString user =
            parsed.user.isEmpty() && parsed.action != TPasswordAction::Check ? DefaultUser() : parsed.user;
        int exitCode = kExitFailure;
        switch (parsed.action) {
        case TPasswordAction::Store:
            exitCode = Store(user, parsed.database);
            break;
        case TPasswordAction::Clear:
            exitCode = Clear(user, parsed.database);
            break;
        case TPasswordAction::Check:
            exitCode = Check(user, parsed.database);
            break;
        case TPasswordAction::Help:
        case TPasswordAction::Version:
            break; // answered above
        }
        // A failure that a stop caused (a cancelled statement) is the stop.
        return StopRequested() ? kExitStopped : exitCode;
    } catch (const std::exception& e) {
        Say(QString::fromUtf8(e.what()));
        return kExitFailure;
    }
}

} // namespace qrt
