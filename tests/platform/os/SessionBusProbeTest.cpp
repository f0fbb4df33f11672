// The session-bus probe against a real bus daemon of the test's own and against sockets that accept and
// never answer.
#include "platform/os/SessionBusProbe.h"
#include "support/SilentListener.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

using namespace qrt;
using qrt::test::SilentListener;

namespace {

// A session bus daemon on a socket in folder; ended by its id.
class TestBus {
public:
    explicit TestBus(const QString& socket) {
        daemon_.start("dbus-daemon", {"--session", "--nofork", "--nopidfile", "--print-address=1",
                                      "--address=unix:path=" + socket});
        if (daemon_.waitForStarted() && daemon_.waitForReadyRead(10000))
            address_ = daemon_.readAllStandardOutput().trimmed();
    }
    ~TestBus() {
        daemon_.terminate();
        if (!daemon_.waitForFinished(5000)) {
            daemon_.kill();
            daemon_.waitForFinished(5000);
        }
    }
    QByteArray Address() const { return address_; } // as the daemon prints it (with its guid)

private:
    QProcess daemon_;
    QByteArray address_;
};

} // namespace

TEST(SessionBusProbeTest, ARunningBusAnswersASilentSocketDoesNot) {
    QTemporaryDir folder;
    TestBus bus(folder.filePath("bus"));
    ASSERT_FALSE(bus.Address().isEmpty()) << "dbus-daemon did not start";
    SilentListener silent = SilentListener::Unix(QFile::encodeName(folder.filePath("silent")));
    const QByteArray abstractName = "qrt-probe-" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
    SilentListener silentAbstract = SilentListener::Unix(abstractName, true);
    ASSERT_TRUE(silent.Listening() && silentAbstract.Listening());
    const QByteArray silentPath = "unix:path=" + QFile::encodeName(folder.filePath("silent"));
    const QByteArray missingPath = "unix:path=" + QFile::encodeName(folder.filePath("missing"));

    const struct {
        QByteArray address;
        bool answers;
    } cases[] = {
        {bus.Address(), true},
        {"unix:path=" + QFile::encodeName(folder.filePath("bus")), true},
        {silentPath, false},
        {"unix:abstract=" + abstractName + ",guid=0123", false},
        {missingPath, false},
        {"", false},
        {missingPath + ";" + bus.Address(), true},         // the next entry is tried, as D-Bus does
        {silentPath + ";" + bus.Address(), false},         // the first that takes the connection decides
        {"tcp:host=127.0.0.1,port=9;" + silentPath, true}, // not probed: taken as before
        {"unix:path=" + QFile::encodeName(folder.filePath("b")).replace("/", "%2f") + "us", true}, // escaped
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        EXPECT_EQ(SessionBusAnswers(c.address), c.answers);
    }
}
