#pragma once
// The embedded engine's own tools and files for tests: a configuration folder of the test's own (FIREBIRD)
// and gfix's full validation of a database file.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qrt::test {

// The engine's installed files (Debian's place); empty when they are elsewhere.
inline QString EngineHome() {
    for (const QString& arch : QDir(QStringLiteral("/usr/lib")).entryList({"*-linux-gnu"}, QDir::Dirs)) {
        const QString path = QStringLiteral("/usr/lib/%1/firebird/3.0").arg(arch);
        if (QFileInfo::exists(path + QStringLiteral("/plugins"))) return path;
    }
    return {};
}

// A configuration folder in dir (its name: "conf-" + name) whose firebird.conf holds the line; everything
// else is the installed engine's. Readable by every account. For FIREBIRD of the engine and the client.
inline QString ConfigurationWith(const QTemporaryDir& dir, const QString& name, const QByteArray& line) {
    const QString root = dir.filePath(QStringLiteral("conf-") + name);
    QDir().mkpath(root);
    for (const char* item : {"plugins", "intl", "UDF", "firebird.msg", "plugins.conf"})
        QFile::link(EngineHome() + u'/' + QLatin1String(item), root + u'/' + QLatin1String(item));
    QFile conf(root + QStringLiteral("/firebird.conf"));
    EXPECT_TRUE(conf.open(QIODevice::WriteOnly));
    conf.write(line + "\n");
    return root;
}

// A configuration folder in dir whose firebird.conf sets the ServerMode.
inline QString ConfigurationWithServerMode(const QTemporaryDir& dir, const QString& mode) {
    return ConfigurationWith(dir, mode, "ServerMode = " + mode.toUtf8());
}

// gfix's full validation: the database is sound when it reports nothing and ends with 0.
inline void ExpectValidDatabase(const QString& database) {
    QProcess gfix;
    gfix.setProcessChannelMode(QProcess::MergedChannels);
    gfix.start(QStringLiteral("gfix"), {"-v", "-full", "-user", "SYSDBA", database});
    ASSERT_TRUE(gfix.waitForFinished(60000));
    EXPECT_EQ(gfix.exitCode(), 0);
    EXPECT_EQ(gfix.readAll().trimmed(), QByteArray()) << "gfix -v -full found faults";
}

} // namespace qrt::test
