#pragma once
// Windows-1252, the single-byte code page that stands for the system's ANSI code page.
#include <QString>
#include <QStringView>
#include <string>

namespace qrt {

QString DecodeWindows1252(const char* data, size_t size);
// Appends the Windows-1252 bytes of text to out; characters the code page cannot hold become '?'.
void AppendWindows1252(QStringView text, std::string& out);
std::string EncodeWindows1252(QStringView text);
// True when every character of text has its own byte in the code page (nothing would become '?').
bool FitsWindows1252(QStringView text);

} // namespace qrt
