/*
 * Zeroes a buffer in place when no other holder shares it, then leaves the caller's string empty.
 */
#include "Secret.h"

#include <cstring>

namespace qrt {

void WipeText(QString& text) {
    // constData() does not detach, so the zeros land in the original buffer and not in a fresh
    // copy.
    if (text.isDetached() && !text.isEmpty())
        explicit_bzero(const_cast<QChar*>(text.constData()), size_t(text.size()) * sizeof(QChar));
    if (text.isDetached())
        text.resize(0);
    else
        text = QString();
}

void WipeBytes(QByteArray& bytes) {
    if (bytes.isDetached() && !bytes.isEmpty())
        explicit_bzero(const_cast<char*>(bytes.constData()), size_t(bytes.size()));
    if (bytes.isDetached())
        bytes.resize(0);
    else
        bytes = QByteArray();
}

void WipeBytes(std::string& bytes) {
    if (!bytes.empty()) explicit_bzero(bytes.data(), bytes.size());
    bytes.clear();
}

} // namespace qrt
