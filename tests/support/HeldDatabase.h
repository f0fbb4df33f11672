#pragma once
// A database file held open by another process through a lock folder of its own: isql-fb attached under
// FIREBIRD_LOCK, as another program's embedded engine holds the file. An engine with another lock folder
// (this process's, or a program the test starts) is then refused by the engine's lock on the file itself
// ("Database already opened with engine instance, incompatible with current").
#include <QDir>
#include <QProcess>
#include <gtest/gtest.h>

namespace qrt::test {

class HeldDatabase {
public:
    HeldDatabase(const QString& database, const QString& lockFolder) {
        QDir().mkpath(lockFolder);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("FIREBIRD_LOCK"), lockFolder);
        isql_.setProcessEnvironment(env);
        isql_.setProcessChannelMode(QProcess::MergedChannels);
        isql_.start(QStringLiteral("isql-fb"), {QStringLiteral("-q")});
        EXPECT_TRUE(isql_.waitForStarted());
        const QString quoted = QString(database).replace(u'\'', QStringLiteral("''"));
        isql_.write(
            ("connect '" + quoted + "' user SYSDBA;\nselect 'held' || 'open' from rdb$database;\n").toUtf8());
        QByteArray seen;
        while (!seen.contains("heldopen") && isql_.waitForReadyRead(10000))
            seen += isql_.readAll();
        EXPECT_TRUE(seen.contains("heldopen")) << seen.toStdString();
    }
    // Ended by its own id: its input closed (isql quits), else killed, within a bounded wait.
    ~HeldDatabase() {
        isql_.closeWriteChannel();
        if (!isql_.waitForFinished(5000)) {
            isql_.kill();
            isql_.waitForFinished(5000);
        }
    }
    HeldDatabase(const HeldDatabase&) = delete;
    HeldDatabase& operator=(const HeldDatabase&) = delete;

private:
    QProcess isql_;
};

} // namespace qrt::test
