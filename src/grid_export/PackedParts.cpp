/*
 * Reads a zip file's central directory through an open descriptor. The end record is searched
 * backwards in the file's tail; it gives the entry count and the directory's size and place, and
 * the directory is then loaded whole and walked entry by entry. Reading with pread leaves the
 * descriptor's file position alone. Any inconsistency gives nothing at all, not a partial map.
 */
#include "PackedParts.h"

#include <QtEndian>
#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace qrt {

namespace {

constexpr uint32_t kEndSignature = 0x06054b50;   // end of the central directory
constexpr uint32_t kEntrySignature = 0x02014b50; // one entry of the central directory
constexpr size_t kEndLength = 22;
constexpr size_t kEntryLength = 46;
constexpr size_t kMaxComment = 0xFFFF;

uint32_t Le16(const unsigned char* p) {
    return qFromLittleEndian<quint16>(p);
}
uint32_t Le32(const unsigned char* p) {
    return qFromLittleEndian<quint32>(p);
}

// pread may deliver less than asked, so this goes on until the vector is full; the file ending
// earlier counts as failure.
bool ReadAt(int fd, std::vector<unsigned char>& into, off_t at) {
    size_t done = 0;
    while (done < into.size()) {
        const ssize_t got = ::pread(fd, into.data() + done, into.size() - done, at + off_t(done));
        if (got <= 0) return false;
        done += size_t(got);
    }
    return true;
}

} // namespace

std::optional<std::map<QByteArray, uint64_t>> PackedPartSizes(int fd) {
    struct stat st {};
    // The minimum of 22 bytes also keeps the unsigned tailLength - kEndLength below from wrapping.
    if (::fstat(fd, &st) != 0 || st.st_size < off_t(kEndLength)) return std::nullopt;
    // The end record is the last thing in the file, followed only by a comment of up to 64 KB.
    const size_t tailLength = size_t(std::min<off_t>(st.st_size, kEndLength + kMaxComment));
    std::vector<unsigned char> tail(tailLength);
    if (!ReadAt(fd, tail, st.st_size - off_t(tailLength))) return std::nullopt;
    const unsigned char* end = nullptr;
    // Starts where a whole record still fits: for a tail of 100 bytes the first offset tested is
    // 78, the last 0. The hit nearest the file's end wins.
    for (size_t at = tailLength - kEndLength + 1; at-- > 0;)
        if (Le32(&tail[at]) == kEndSignature) {
            end = &tail[at];
            break;
        }
    if (!end) return std::nullopt;
    const uint32_t entries = Le16(end + 10);
    const uint32_t directorySize = Le32(end + 12);
    const uint32_t directoryAt = Le32(end + 16);
    // Bounds the allocation that follows by the file's real size.
    if (off_t(directoryAt) + off_t(directorySize) > st.st_size) return std::nullopt;

    std::vector<unsigned char> directory(directorySize);
    if (!ReadAt(fd, directory, directoryAt)) return std::nullopt;
    std::map<QByteArray, uint64_t> sizes;
    size_t at = 0;
    for (uint32_t i = 0; i < entries; ++i) {
        if (at + kEntryLength > directory.size() || Le32(&directory[at]) != kEntrySignature)
            return std::nullopt;
        const unsigned char* entry = &directory[at];
        const size_t nameLength = Le16(entry + 28);
        // Entries vary in length: a 19-byte name with no extra field and no comment puts the next
        // entry 65 bytes on.
        const size_t next = at + kEntryLength + nameLength + Le16(entry + 30) + Le16(entry + 32);
        if (next > directory.size()) return std::nullopt;
        const QByteArray name(reinterpret_cast<const char*>(entry + kEntryLength), qsizetype(nameLength));
        // A name that occurs twice keeps the size of its later entry.
        sizes[name] = Le32(entry + 24);
        at = next;
    }
    return sizes;
}

} // namespace qrt
