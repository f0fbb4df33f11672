#pragma once
// The lines of one export on their way to their destination, as bytes in the output encoding.
//
// A file document streams into a temporary file beside the target and replaces the target only in Commit,
// in one rename: memory stays flat in the number of lines, and a failure, a cancelled commit or a full
// disk never leaves a half-written target nor destroys the previous file. A memory document (the clipboard)
// keeps its text as UTF-8.
#include "platform/rtl/TextEncoding.h"

#include <QSaveFile>
#include <QString>
#include <memory>
#include <string>

namespace qrt {

class TExportDocument {
public:
    // Creates the temporary file; raises EFCreateError naming the path when the folder is missing or
    // read-only, the name is empty or names a folder, or the target exists without its owner's write bit
    // (also for root). Writes the encoding's byte-order mark.
    static std::unique_ptr<TExportDocument> ForFile(const QString& fileName, const TEncoding& encoding);
    static std::unique_ptr<TExportDocument> ForText();
    ~TExportDocument(); // an uncommitted temporary file is removed

    const TEncoding& Encoding() const { return encoding_; }
    bool IsFile() const { return file_ != nullptr; }
    // The current line's bytes go to the end of this buffer.
    std::string& Buffer() { return buffer_; }
    // Ends the current line with CR LF; passes full chunks on to the file (raises EWriteError).
    void EndLine() {
        buffer_.append(lineEnd_);
        if (buffer_.size() >= kChunk) Flush();
    }
    // File: writes what is left and renames the temporary file over the target (raises EWriteError).
    void Commit();
    // Memory: the whole text.
    QString Text() const;

private:
    static constexpr size_t kChunk = 1 << 20;
    explicit TExportDocument(const TEncoding& encoding) : encoding_(encoding) {
        encoding_.AppendAscii("\r\n", lineEnd_);
    }
    void Flush();
    [[noreturn]] void WriteFailed(int error) const;

    const TEncoding& encoding_;
    std::unique_ptr<QSaveFile> file_;
    QString path_;
    std::string lineEnd_;
    std::string buffer_;
};

} // namespace qrt
