#include "platform/os/Application.h"
#include "platform/os/SingleInstance.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
