#pragma once
// The system's reason for a failed call (an errno value) in words for the message that reports it, in the
// chosen language (Language.h): the program's own texts for the reasons its file, lock, pipe and
// connection work meets, German or English.
#include <QString>

namespace qrt {

// The reason for error in the chosen language, "Kein Speicherplatz mehr auf dem Gerät" for ENOSPC. A value
// the program has no text for keeps the C library's text and its number: "Unknown error 999 (errno 999)".
QString SystemErrorText(int error);

} // namespace qrt
