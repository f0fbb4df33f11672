#pragma once
// The password store as the keyring tests see it from outside, and the real password command, for the
// tests that run inside with-secret-service.sh (a private session bus with an unlocked gnome-keyring).
// The test target defines QRT_PASSWORD_COMMAND.
#include "platform/os/credentials/CredentialStore.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace qrt::test {

// What secret-tool, an independent client of the same store, finds under the attributes QtKeychain gives
// an entry.
inline QString LookUp(const QString& key) {
    QProcess p;
    p.start("secret-tool", {"lookup", "server", "QRTExport", "user", key});
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline QString Stored(const QString& user, const QString& database) {
    const TStoredPassword stored = ReadDatabasePassword(user, database);
    return stored.status == TStoredPassword::TStatus::Found ? stored.password : QStringLiteral("<none>");
}

// What the password command (or a test process) answered and printed, stdout and stderr together.
struct CommandResult {
    int exitCode;
    QString output;
};

// Runs the real qrtexport-password (QRT_PASSWORD_COMMAND) with args, input on its stdin, in folder.
inline CommandResult RunCommand(const QStringList& args, const QByteArray& input,
                                const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(),
                                const QString& folder = {}) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    if (!folder.isEmpty()) p.setWorkingDirectory(folder);
    p.start(QRT_PASSWORD_COMMAND, args);
    p.write(input);
    p.closeWriteChannel();
    EXPECT_TRUE(p.waitForFinished(30000));
    return {p.exitCode(), QString::fromUtf8(p.readAll())};
}

} // namespace qrt::test
