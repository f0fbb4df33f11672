#pragma once
// The lines of one export on their way to their destination, as bytes in the output encoding.
//
// A file document streams into its output target (platform/files/OutputTarget): a regular file is written
// into a temporary file beside it and replaced only in Commit, in one rename, so memory stays flat in the
// number of lines and a failure, a cancelled commit or a full disk never leaves a half-written file nor
// destroys the previous one; a device, a FIFO or standard output is written straight through. A memory
// document (the clipboard) keeps its text as UTF-8.
#include "platform/files/OutputTarget.h"
#include "platform/rtl/TextEncoding.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <string>

namespace qrt {

class TExportDocument {
public:
    // Opens the output; raises EFCreateError naming the path when the target is refused (see
    // ClassifyOutputTarget) or cannot be opened (a missing or read-only folder). Writes the encoding's
    // byte-order mark.
    static std::unique_ptr<TExportDocument> ForFile(const QString& fileName, const TEncoding& encoding,
                                                    const TOutputRules& rules = {});
    static std::unique_ptr<TExportDocument> ForText();
    ~TExportDocument(); // an uncommitted temporary file is removed

    const TEncoding& Encoding() const { return encoding_; }
    bool IsFile() const { return output_ != nullptr; }
    // The current line's bytes go to the end of this buffer.
    std::string& Buffer() { return buffer_; }
    // Ends the current line with CR LF; passes full chunks on to the file (raises EWriteError).
    void EndLine() {
        buffer_.append(lineEnd_);
        if (buffer_.size() >= kChunk) Flush();
    }
    // File: writes what is left and gives the output its name (raises EWriteError).
    void Commit();
    // File: the bytes written so far.
    int64_t BytesWritten() const;
    // A regular file: the SHA-256 (hexadecimal) of the bytes written so far; else empty.
    QByteArray Sha256() const;
    // Memory: the whole text.
    QString Text() const;

private:
    static constexpr size_t kChunk = 1 << 20;
    explicit TExportDocument(const TEncoding& encoding) : encoding_(encoding) {
        encoding_.AppendAscii("\r\n", lineEnd_);
    }
    void Flush();

    const TEncoding& encoding_;
    std::unique_ptr<TOutputFile> output_;
    std::string lineEnd_;
    std::string buffer_;
};

// Commits a file document and lets it go, also when the commit fails (its temporary file goes with it);
// answers the bytes written, and their SHA-256 (hexadecimal) in sha256 (empty for no regular file).
int64_t CommitAndRelease(std::unique_ptr<TExportDocument>& document, QByteArray& sha256);

} // namespace qrt
