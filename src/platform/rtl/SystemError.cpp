/*
 * Turns an errno value into a readable reason in the language chosen for the process.
 * SystemErrorText first searches a constant table that pairs each listed code with a German and an
 * English text, and asks the C library only for codes the table lacks. The language is read at
 * each call, so a message follows the choice in force when it is built. The error value comes in
 * as a parameter; errno itself is not read here, so a caller has to save it before other calls can
 * change it.
 */
#include "SystemError.h"

#include "Language.h"

#include <cerrno>
#include <cstring>

namespace qrt {

namespace {

// One row of the table. Both texts are UTF-8 literals with static storage, so a pointer to a row
// stays valid for the whole run.
struct TReason {
    int error;
    const char* german;
    const char* english; // the C library's English words, so that an English message reads as usual
};

// EAGAIN is EWOULDBLOCK and EOPNOTSUPP is ENOTSUP on Linux: one row each.
constexpr TReason kReasons[] = {
    {ENOSPC, "Kein Speicherplatz mehr auf dem Gerät", "No space left on device"},
    {EDQUOT, "Speicherkontingent (Quota) überschritten", "Disk quota exceeded"},
    {EFBIG, "Datei zu groß", "File too large"},
    {EACCES, "Keine Berechtigung", "Permission denied"},
    {EPERM, "Vorgang nicht erlaubt", "Operation not permitted"},
    {EROFS, "Das Dateisystem ist nur lesbar", "Read-only file system"},
    {ENOENT, "Datei oder Ordner nicht gefunden", "No such file or directory"},
    {EISDIR, "Ist ein Ordner", "Is a directory"},
    {ENOTDIR, "Ist kein Ordner", "Not a directory"},
    {ENOTEMPTY, "Der Ordner ist nicht leer", "Directory not empty"},
    {EEXIST, "Die Datei gibt es schon", "File exists"},
    {ENAMETOOLONG, "Dateiname zu lang", "File name too long"},
    {ELOOP, "Zu viele Ebenen symbolischer Verknüpfungen", "Too many levels of symbolic links"},
    {EMLINK, "Zu viele Verknüpfungen", "Too many links"},
    {EXDEV, "Verschieben über Dateisystemgrenzen nicht möglich", "Invalid cross-device link"},
    {ETXTBSY, "Die Programmdatei ist in Gebrauch", "Text file busy"},
    {EBUSY, "Gerät oder Ressource belegt", "Device or resource busy"},
    {EIO, "Ein-/Ausgabefehler", "Input/output error"},
    {EUCLEAN, "Das Dateisystem ist beschädigt und muss geprüft werden", "Structure needs cleaning"},
    {ESTALE, "Veralteter Verweis auf eine Netzwerkdatei", "Stale file handle"},
    {EMFILE, "Zu viele offene Dateien", "Too many open files"},
    {ENFILE, "Zu viele offene Dateien im System", "Too many open files in system"},
    {EBADF, "Ungültiger Dateideskriptor", "Bad file descriptor"},
    {ENXIO, "Kein solches Gerät oder keine solche Adresse", "No such device or address"},
    {ENODEV, "Kein solches Gerät", "No such device"},
    {ENOTTY, "Kein Terminal", "Inappropriate ioctl for device"},
    {ESPIPE, "Positionieren nicht möglich", "Illegal seek"},
    {EPIPE, "Der Leser der Pipe ist beendet", "Broken pipe"},
    {EINVAL, "Ungültiges Argument", "Invalid argument"},
    {EOVERFLOW, "Wert zu groß für den Datentyp", "Value too large for defined data type"},
    {ENOLCK, "Keine Sperren verfügbar", "No locks available"},
    {EAGAIN, "Die Ressource ist zur Zeit nicht verfügbar", "Resource temporarily unavailable"},
    {EINTR, "Unterbrochener Systemaufruf", "Interrupted system call"},
    {ENOMEM, "Nicht genügend Hauptspeicher", "Cannot allocate memory"},
    {ENOSYS, "Funktion nicht implementiert", "Function not implemented"},
    {EOPNOTSUPP, "Vorgang nicht unterstützt", "Operation not supported"},
    {ETIMEDOUT, "Zeitüberschreitung der Verbindung", "Connection timed out"},
    {ECONNREFUSED, "Verbindung abgelehnt", "Connection refused"},
    {ECONNRESET, "Die Gegenseite hat die Verbindung zurückgesetzt", "Connection reset by peer"},
    {ENOTCONN, "Keine Verbindung", "Transport endpoint is not connected"},
    {EHOSTUNREACH, "Keine Route zum Rechner", "No route to host"},
    {ENETUNREACH, "Das Netzwerk ist nicht erreichbar", "Network is unreachable"},
    {EADDRINUSE, "Die Adresse wird schon verwendet", "Address already in use"},
};

// Linear search in which the first matching row wins, so a second row for the same code would not
// be reached. A null result tells SystemErrorText to fall back to the C library.
const TReason* ReasonOf(int error) {
    for (const TReason& reason : kReasons)
        if (reason.error == error) return &reason;
    return nullptr;
}

// Copies the text into a QString before the local buffer goes out of scope. It is decoded as local
// 8-bit because the C library words it for the current locale, unlike the table's UTF-8 texts.
QString LibraryText(int error) {
    char buffer[256];
    // The GNU form answers a pointer to the text, which need not be the buffer.
    return QString::fromLocal8Bit(::strerror_r(error, buffer, sizeof buffer));
}

} // namespace

QString SystemErrorText(int error) {
    if (const TReason* reason = ReasonOf(error))
        return QString::fromUtf8(TextLanguage() == TLanguage::English ? reason->english : reason->german);
    // The number is added because the library's words alone may not identify a code the table
    // lacks; it also follows the C library's language, not TextLanguage.
    return QStringLiteral("%1 (errno %2)").arg(LibraryText(error)).arg(error);
}

} // namespace qrt
