#pragma once
// Helpers the test executables share: whole files put and got in one call, and QString shown as text
// in failure messages.
#include <QDir>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>
#include <ostream>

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

} // namespace qrt::test
