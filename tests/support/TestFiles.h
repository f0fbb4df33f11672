#pragma once
// Helpers the test executables share: whole files put and got in one call, and QString shown as text
// in failure messages.
#include "platform/rtl/SystemError.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <ostream>
#include <sys/stat.h>
#include <unistd.h>

inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace qrt::test {

// Writes data as the whole file, creating its folder when missing.
inline void Put(const QString& path, const QByteArray& data) {
    QDir().mkpath(path.left(path.lastIndexOf(u'/')));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(data);
}

// The whole file; "<missing>" when it cannot be read.
inline QByteArray Get(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A folder that the system refuses to make, and its reason as the C library words it: below a folder made
// read-only in base for an ordinary account; for root, whom no mode stops, below /sys, where only the
// kernel makes entries. No path when the system made it after all.
struct RefusedFolder {
    QString path;
    QString reason;
};
inline RefusedFolder FolderTheSystemRefuses(const QString& base) {
    QString path = QStringLiteral("/sys/qrtexport-test");
    if (::geteuid() != 0) {
        const QString locked = base + QStringLiteral("/schreibgeschuetzt");
        QDir().mkpath(locked);
        ::chmod(QFile::encodeName(locked).constData(), 0555);
        path = locked + QStringLiteral("/neu");
    }
    if (::mkdir(QFile::encodeName(path).constData(), 0777) == 0) {
        ::rmdir(QFile::encodeName(path).constData());
        return {};
    }
    return {path, SystemErrorText(errno)};
}

} // namespace qrt::test
