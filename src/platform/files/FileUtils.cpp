#include "FileUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace qrt {

namespace {
[[noreturn]] void Fail(const QString& what, const QString& path, const QString& reason) {
    const QString message = what.arg(path) + QStringLiteral(": ") + reason;
    throw EFileError(message.toStdString());
}
} // namespace

bool FileExists(const QString& path) {
    if (path.isEmpty()) return false;
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

bool ForceDirectories(const QString& path) {
    if (path.isEmpty()) return false;
    if (QFileInfo(path).isDir()) return true;
    QDir().mkpath(path);
    return QFileInfo(path).isDir();
}

bool CopyFileNoOverwrite(const QString& source, const QString& target) {
    if (!FileExists(source) || QFileInfo(target).exists()) return false;
    return QFile::copy(source, target);
}

bool DeleteFile(const QString& path) {
    return FileExists(path) && QFile::remove(path);
}

QString ExtractFilePath(const QString& path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? QString() : path.left(slash + 1);
}

QByteArray ReadWholeFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        Fail(QStringLiteral("Die Datei %1 kann nicht gelesen werden"), path, file.errorString());
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        Fail(QStringLiteral("Die Datei %1 kann nicht gelesen werden"), path, file.errorString());
    return data;
}

void WriteFileReplacing(const QString& path, const QByteArray& data) {
    const QString what = QStringLiteral("Die Datei %1 kann nicht geschrieben werden");
    const QFileInfo info(path);
    if (info.isDir()) Fail(what, path, QStringLiteral("ein Ordner dieses Namens existiert"));
    if (info.exists() && (!(info.permissions() & QFileDevice::WriteOwner) || !info.isWritable()))
        Fail(what, path, QStringLiteral("die Datei ist schreibgeschützt"));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) Fail(what, path, file.errorString());
    if (file.write(data) != data.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        Fail(what, path, reason);
    }
    if (!file.commit()) Fail(what, path, file.errorString());
}

} // namespace qrt
