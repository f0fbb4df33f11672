/*
 * Gathers encoded bytes in buffer_ and hands them to output_ in chunks; without an output_ the
 * buffer itself is the result, read by Text. A file's last partial chunk leaves only in Commit, so
 * byte count and hash are complete only after it.
 */
#include "ExportDocument.h"

namespace qrt {

std::unique_ptr<TExportDocument> TExportDocument::ForFile(const QString& fileName, const TEncoding& encoding,
                                                          const TOutputRules& rules) {
    std::unique_ptr<TExportDocument> doc(new TExportDocument(encoding));
    doc->output_ = std::make_unique<TOutputFile>(fileName, rules);
    // A flush comes only at a line's end, so the buffer overshoots kChunk; the spare quarter takes
    // that without growing.
    doc->buffer_.reserve(kChunk + kChunk / 4);
    doc->buffer_.append(encoding.GetPreamble());
    return doc;
}

std::unique_ptr<TExportDocument> TExportDocument::ForText() {
    return std::unique_ptr<TExportDocument>(new TExportDocument(TEncoding::UTF8()));
}

TExportDocument::~TExportDocument() = default;

void TExportDocument::Flush() {
    if (!output_) return; // a memory document keeps everything
    output_->Write(buffer_.data(), buffer_.size());
    buffer_.clear();
}

void TExportDocument::Commit() {
    if (!output_) return;
    Flush();
    output_->Commit();
}

int64_t CommitAndRelease(std::unique_ptr<TExportDocument>& document, QByteArray& sha256) {
    const std::unique_ptr<TExportDocument> released = std::move(document);
    // document is already null here, even if this throws; it must hold a document on entry.
    released->Commit();
    sha256 = released->Sha256();
    return released->BytesWritten();
}

int64_t TExportDocument::BytesWritten() const {
    return output_ ? output_->BytesWritten() : 0;
}

QByteArray TExportDocument::Sha256() const {
    return output_ ? output_->Sha256() : QByteArray();
}

QString TExportDocument::Text() const {
    return QString::fromUtf8(buffer_.data(), static_cast<qsizetype>(buffer_.size()));
}

} // namespace qrt
