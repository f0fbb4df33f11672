#include "ExportDocument.h"

#include "platform/rtl/FileError.h"

#include <QFileInfo>

#include <cerrno>
#include <cstring>

namespace qrt {

namespace {
QString Shown(const QString& fileName) {
    return fileName.isEmpty() ? fileName : QFileInfo(fileName).absoluteFilePath();
}
} // namespace

std::unique_ptr<TExportDocument> TExportDocument::ForFile(const QString& fileName,
                                                          const TEncoding& encoding) {
    std::unique_ptr<TExportDocument> doc(new TExportDocument(encoding));
    doc->path_ = Shown(fileName);
    if (fileName.isEmpty())
        throw EFCreateError(QStringLiteral("Cannot create file \"\". No file name given"));
    const QFileInfo target(fileName);
    if (target.isDir())
        throw EFCreateError(
            QStringLiteral("Cannot create file \"%1\". A folder has that name").arg(doc->path_));
    // A file without its owner's write bit is read-only for every user: the rename would replace it even
    // for root, who may write anything.
    if (target.exists() && !(target.permissions() & QFileDevice::WriteOwner))
        throw EFCreateError(
            QStringLiteral("Cannot create file \"%1\". The file is read-only").arg(doc->path_));
    doc->file_ = std::make_unique<QSaveFile>(fileName);
    // Never write into the target itself: a read-only folder is an error, not a reason to overwrite in place.
    doc->file_->setDirectWriteFallback(false);
    if (!doc->file_->open(QIODevice::WriteOnly))
        throw EFCreateError(
            QStringLiteral("Cannot create file \"%1\". %2").arg(doc->path_, doc->file_->errorString()));
    doc->buffer_.reserve(kChunk + kChunk / 4);
    doc->buffer_.append(encoding.GetPreamble());
    return doc;
}

std::unique_ptr<TExportDocument> TExportDocument::ForText() {
    return std::unique_ptr<TExportDocument>(new TExportDocument(TEncoding::UTF8()));
}

TExportDocument::~TExportDocument() {
    if (file_) file_->cancelWriting();
}

void TExportDocument::WriteFailed(int error) const {
    // The file's own text can be empty or "Unknown error" after a failed flush; the system's reason (a full
    // disk, a size limit) is then the one that tells the user what happened.
    QString reason = file_->errorString();
    if ((reason.isEmpty() || reason == QStringLiteral("Unknown error")) && error != 0)
        reason = QString::fromLocal8Bit(std::strerror(error));
    throw EWriteError(QStringLiteral("Cannot write file \"%1\". %2").arg(path_, reason));
}

void TExportDocument::Flush() {
    if (!file_) return; // a memory document keeps everything
    const auto size = static_cast<qint64>(buffer_.size());
    errno = 0;
    if (file_->write(buffer_.data(), size) != size || !file_->flush()) WriteFailed(errno);
    buffer_.clear();
}

void TExportDocument::Commit() {
    if (!file_) return;
    Flush();
    errno = 0;
    if (!file_->commit()) WriteFailed(errno);
    file_.reset();
}

QString TExportDocument::Text() const {
    return QString::fromUtf8(buffer_.data(), static_cast<qsizetype>(buffer_.size()));
}

} // namespace qrt
