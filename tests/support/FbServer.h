#pragma once
// The private Firebird server on 127.0.0.1 that ctest's fixture `fbserver` (3.0) or `fbserver4` (4.0) starts
// (tests/support/firebird-server/start-server.sh): its port, folders and SYSDBA password, read from the
// state folder named by QRT_FB_SERVER_STATE. The password stays in memory: never print it.
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <gtest/gtest.h>

namespace qrt::test {

struct FbTestServer {
    QString state, root, password;
    int port = 0; // 0: no server state (the test runs outside the fixture)

    static const FbTestServer& Get() {
        static const FbTestServer s = Load();
        return s;
    }
    static FbTestServer Load() {
        FbTestServer s;
        s.state = qEnvironmentVariable("QRT_FB_SERVER_STATE");
        if (s.state.isEmpty()) return s;
        QFile env(s.state + "/server.env");
        if (env.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : env.readAll().split('\n')) {
                if (line.startsWith("root=")) s.root = QString::fromLocal8Bit(line.mid(5));
                if (line.startsWith("port=")) s.port = line.mid(5).toInt();
                // A server the fixture could not start here (the 4.0 chroot missing, no root): its cases
                // skip, and this says why beside their skip.
                if (line.startsWith("unavailable="))
                    std::fprintf(stderr, "Test server not started: %s\n", line.mid(12).constData());
            }
        }
        QFile pw(s.state + "/sysdba.pw");
        if (pw.open(QIODevice::ReadOnly)) s.password = QString::fromUtf8(pw.readAll());
        return s;
    }
    bool Running() const { return port != 0; }
    // A database in the server's data folder, named as a client names it.
    QString Database(const QString& name) const {
        return QStringLiteral("inet://127.0.0.1:%1/%2/data/%3").arg(port).arg(root, name);
    }
    // Runs a script of the fixture (stop-server.sh, start-server.sh) on this server's state.
    void Run(const QString& script, const QStringList& args) const {
        const QString dir = qEnvironmentVariable("QRT_FB_SERVER_SCRIPTS");
        ASSERT_EQ(QProcess::execute(dir + "/" + script, QStringList{state} + args), 0)
            << script.toStdString();
    }
};

} // namespace qrt::test
