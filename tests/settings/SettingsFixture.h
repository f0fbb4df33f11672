#pragma once
// A working folder with Config/, the store pointed at it, and every message box recorded and answered OK.
#include "platform/os/MessageBox.h"
#include "settings/MyLib_Ini.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qrt::test {

// Replaces the file by one that exists but fails every read.
inline void MakeUnreadable(const QString& path) {
    QFile::remove(path);
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), path));
}

class SettingsTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QStringList boxes;

    void SetUp() override {
        QDir(dir.path()).mkdir(QStringLiteral("Config"));
        AppPath = dir.path();
        Configpath = dir.path() + QStringLiteral("/Config");
        IniFileName = Configpath + QStringLiteral("/MORVANEK.INI");
        IniFile.reset();
        SetMessageBoxHandler([this](const QString& text, TMsgDlgType, const TMsgDlgButtons&) {
            boxes << text;
            return TModalResult::mrOk;
        });
    }
    void TearDown() override {
        IniFile.reset();
        SetMessageBoxHandler(nullptr);
    }

    QString Config(const QString& name) const { return Configpath + u'/' + name; }
    // The settings file as text (written as Windows-1252 by the tests unless they add a mark).
    QString IniText() const { return QString::fromLatin1(Get(IniFileName)); }
};

} // namespace qrt::test
