// qrtexport-password: puts the database password into the protected credential store, or removes it.
//
//   qrtexport-password <database name>          reads the password (without echo on a terminal) and stores it
//   qrtexport-password --clear <database name>  removes the stored password
//
// The database name is the one the settings key DB_QRTAK holds, exactly. The password is never printed.
#include "CredentialStore.h"
#include "platform/os/Translations.h"

#include <QCoreApplication>
#include <QTextStream>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

termios savedTerminal;
bool echoOff = false;

void RestoreEcho() {
    if (echoOff) tcsetattr(STDIN_FILENO, TCSANOW, &savedTerminal);
    echoOff = false;
}

// Ctrl+C while the echo is off must not leave the terminal blind.
extern "C" void OnInterrupt(int) {
    if (echoOff) tcsetattr(STDIN_FILENO, TCSANOW, &savedTerminal);
    _exit(130);
}

void EchoOff() {
    if (tcgetattr(STDIN_FILENO, &savedTerminal) != 0) return;
    termios silent = savedTerminal;
    silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    silent.c_lflag |= ECHONL;
    std::signal(SIGINT, OnInterrupt);
    std::signal(SIGTERM, OnInterrupt);
    if (tcsetattr(STDIN_FILENO, TCSANOW, &silent) == 0) echoOff = true;
}

// One line from stdin without its line end; the echo is off while a terminal types it.
QString ReadPassword(const QString& database) {
    const bool terminal = isatty(STDIN_FILENO);
    if (terminal) {
        EchoOff(); // before the prompt, so nothing typed after it is echoed
        std::cerr << "Passwort für " << qrt::DatabasePasswordKey(database).toStdString() << ": "
                  << std::flush;
    }
    std::string line;
    std::getline(std::cin, line);
    RestoreEcho();
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return QString::fromLocal8Bit(line.data(), static_cast<qsizetype>(line.size()));
}

int Usage() {
    std::cerr << "Aufruf: qrtexport-password <Datenbank>\n"
                 "        qrtexport-password --clear <Datenbank>\n"
                 "Speichert das Passwort des Benutzers SYSDBA für die Datenbank (wie im Schlüssel DB_QRTAK)\n"
                 "im geschützten Anmeldedatenspeicher oder entfernt es.\n";
    return 2;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    for (const QString& missing : qrt::InstallGermanTranslations())
        std::cerr << "Deutsche Texte nicht gefunden: " << missing.toStdString() << '\n';
    const QStringList args = app.arguments().mid(1);
    const bool clear = args.size() == 2 && args[0] == QLatin1String("--clear");
    if (!(args.size() == 1 && !args[0].startsWith(QLatin1String("--"))) && !clear) return Usage();
    const QString database = args.last();
    if (database.isEmpty()) return Usage();
    try {
        if (clear) {
            qrt::ClearDatabasePassword(database);
            std::cerr << "Passwort für " << qrt::DatabasePasswordKey(database).toStdString()
                      << " entfernt.\n";
            return 0;
        }
        const QString password = ReadPassword(database);
        if (password.isEmpty()) {
            std::cerr << "Kein Passwort eingegeben; nichts gespeichert.\n";
            return 1;
        }
        qrt::WriteDatabasePassword(database, password);
        std::cerr << "Passwort für " << qrt::DatabasePasswordKey(database).toStdString() << " gespeichert.\n";
        return 0;
    } catch (const qrt::ECredentialStoreError& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
}
