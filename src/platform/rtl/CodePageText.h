#pragma once
// Text in the code pages the C library's iconv knows, by iconv's names ("CP437", "SHIFT_JIS"). Bytes that
// form no character become U+FFFD, so a reader sees where something was lost.
#include <QString>
#include <array>

namespace qrt {

inline constexpr char16_t kReplacementChar = 0xFFFD;

// The character of each byte of a single-byte code page; U+FFFD where the code page defines none. A code
// page iconv does not know yields U+FFFD for every byte above 0x7F.
using TByteTable = std::array<char16_t, 256>;
TByteTable ByteTableOf(const char* codePage);
QString DecodeByTable(const TByteTable& table, const char* data, size_t size);

// Decodes a multi-byte code page; every byte that starts no character becomes one U+FFFD, and decoding
// goes on with the next byte. Safe to call from several threads at once.
QString DecodeCodePage(const char* codePage, const char* data, size_t size);

} // namespace qrt
