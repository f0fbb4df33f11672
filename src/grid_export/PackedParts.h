#pragma once
// The parts of a packed workbook (a zip file) and their sizes before compression, as the directory at the
// file's end states them: what the library put into the package, read back without unpacking anything.
#include <QByteArray>
#include <cstdint>
#include <map>
#include <optional>

namespace qrt {

// The parts of the zip file open at fd by name, with their unpacked sizes; nothing when the file has no
// directory that can be read (ZIP64 included, which the workbooks are written without).
std::optional<std::map<QByteArray, uint64_t>> PackedPartSizes(int fd);

} // namespace qrt
