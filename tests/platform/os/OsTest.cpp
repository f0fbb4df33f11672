#include "platform/os/Application.h"
#include "platform/os/PasswordFile.h"
#include "platform/os/SingleInstance.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <chrono>
#include <fcntl.h>
#include <future>
#include <gtest/gtest.h>
#include <latch>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace qrt;

namespace {
// Points the lock folder at a private temporary folder for the test's life.
class SingleInstanceTest : public ::testing::Test {
protected:
    QTemporaryDir runtime;
    QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    void SetUp() override { qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit()); }
    void TearDown() override { qputenv("XDG_RUNTIME_DIR", saved); }
};
} // namespace

TEST_F(SingleInstanceTest, FirstHolderCreatesLaterOnesFindItTaken) {
    TSingleInstanceGuard first = TSingleInstanceGuard::Create("QRTEXPORT");
    ASSERT_TRUE(first.IsOpen());
    EXPECT_FALSE(first.AlreadyExisted());
    EXPECT_TRUE(QFileInfo(runtime.path() + "/QRTEXPORT").isFile());

    TSingleInstanceGuard second = TSingleInstanceGuard::Create("QRTEXPORT");
    EXPECT_TRUE(second.AlreadyExisted());
    EXPECT_FALSE(TSingleInstanceGuard::Create("OTHER").AlreadyExisted());

    first.Close(); // the second holder keeps the marker alive
    EXPECT_TRUE(TSingleInstanceGuard::Create("QRTEXPORT").AlreadyExisted());
    second.Close();
    EXPECT_FALSE(TSingleInstanceGuard::Create("QRTEXPORT").AlreadyExisted());
}

// A start whose lock file another open file description holds with a write lock (as every start does for
// the moment in which it learns that it is first) finds the marker taken and does not wait for it.
TEST_F(SingleInstanceTest, ExclusivelyHeldMarkerIsFoundTakenWithoutWaiting) {
    const QByteArray path = QFile::encodeName(runtime.path() + "/QRTEXPORT");
    const int holder = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(holder, 0);
    struct flock exclusive {};
    exclusive.l_type = F_WRLCK;
    exclusive.l_whence = SEEK_SET;
    ASSERT_EQ(::fcntl(holder, F_OFD_SETLK, &exclusive), 0);

    auto created = std::async(std::launch::async, [] { return TSingleInstanceGuard::Create("QRTEXPORT"); });
    // A hang guard, not a speed target: a waiting Create would never return while the holder lives.
    const bool returned = created.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    ::close(holder); // lets a waiting Create go on, so that its thread ends
    ASSERT_TRUE(returned) << "Create waited for the exclusive holder";
    EXPECT_TRUE(created.get().AlreadyExisted());
}

// Starts that take the marker at the same moment: exactly one of them learns that it is first, and the
// marker is never free while one of them holds it.
TEST_F(SingleInstanceTest, OfSimultaneousStartsExactlyOneIsFirst) {
    constexpr int kStarts = 4;
    for (int round = 0; round < 200; ++round) {
        std::vector<TSingleInstanceGuard> guards(kStarts);
        std::latch go(kStarts);
        std::vector<std::thread> starts;
        for (int i = 0; i < kStarts; ++i)
            starts.emplace_back([&, i] {
                go.arrive_and_wait();
                guards[i] = TSingleInstanceGuard::Create("QRTEXPORT");
            });
        for (std::thread& start : starts)
            start.join();
        int first = 0;
        for (const TSingleInstanceGuard& guard : guards)
            first += guard.AlreadyExisted() ? 0 : 1;
        ASSERT_EQ(first, 1) << "round " << round;
    }
}

TEST_F(SingleInstanceTest, UnusableLockFolderMeansNoMarker) {
    qputenv("XDG_RUNTIME_DIR", (runtime.path() + "/missing/deeper").toLocal8Bit());
    const TSingleInstanceGuard guard = TSingleInstanceGuard::Create("QRTEXPORT");
    EXPECT_FALSE(guard.IsOpen());
    EXPECT_FALSE(guard.AlreadyExisted());
    EXPECT_FALSE(TSingleInstanceGuard::Create(QString()).IsOpen());
}

TEST(ApplicationTest, ServicesAnswerTheirDefaultsUntilReplaced) {
    EXPECT_EQ(QFileInfo(ExeName()).fileName(), "test_os");
    SetExeName("/opt/qrt/qrtexport");
    EXPECT_EQ(ExeName(), "/opt/qrt/qrtexport");
    SetExeName(QString());
    EXPECT_EQ(QFileInfo(ExeName()).fileName(), "test_os");

    EXPECT_EQ(HintHidePause(), 2500);
    EXPECT_EQ(ScreenWorkArea(), QSize(0, 0));
    SetWorkAreaProvider([] { return QSize(1920, 1040); });
    EXPECT_EQ(ScreenWorkArea(), QSize(1920, 1040));
    SetWorkAreaProvider(nullptr);

    int pumped = 0;
    ProcessMessages();
    SetProcessMessagesHook([&] { ++pumped; });
    ProcessMessages();
    SetProcessMessagesHook(nullptr);
    EXPECT_EQ(pumped, 1);
}

// A password line is read up to its line end and no further than just past 64 KB, whatever the source
// delivers: a file, or a device that never ends (as a pipe fed without end).
TEST(PasswordLineTest, ReadUpToTheLineEndAndBoundedAt64KB) {
    QTemporaryDir dir;
    const QByteArray longest(qsizetype(kMaxPasswordLine), 'p');
    const struct {
        const char* label;
        QByteArray content; // empty: /dev/zero
        TPasswordLineRead read;
        QByteArray line;
    } cases[] = {
        {"LF", "secret\nsecond line", TPasswordLineRead::Read, "secret"},
        {"CR LF", "secret\r\n", TPasswordLineRead::Read, "secret"},
        {"no line end", "secret", TPasswordLineRead::Read, "secret"},
        {"64 KB and CR LF", longest + "\r\n", TPasswordLineRead::Read, longest},
        {"64 KB and a byte", longest + "p\n", TPasswordLineRead::TooLong, ""},
        {"a megabyte", QByteArray(1 << 20, 'p'), TPasswordLineRead::TooLong, ""},
        {"without end", {}, TPasswordLineRead::TooLong, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        QString path = QStringLiteral("/dev/zero");
        if (!c.content.isEmpty()) {
            path = dir.filePath(QString::fromLatin1(c.label));
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.content);
        }
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        std::string line = "before";
        EXPECT_EQ(ReadPasswordLine(fd, line), c.read);
        EXPECT_EQ(QByteArray::fromStdString(line), c.line);
        ::close(fd);
    }
    // A password file says so in its own words.
    const QString file = dir.filePath(QStringLiteral("64 KB and a byte"));
    ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner));
    try {
        ReadPasswordFile(file);
        ADD_FAILURE() << "accepted";
    } catch (const EPasswordFileError& error) {
        EXPECT_EQ(QString::fromUtf8(error.what()),
                  "Die Passwortdatei " + file +
                      " hat eine erste Zeile von mehr als 64 KB; ihre erste Zeile ist das Passwort.");
    }
}
