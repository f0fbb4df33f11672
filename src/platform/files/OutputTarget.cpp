#include "OutputTarget.h"

#include "FileUtils.h"
#include "TemporaryFile.h"
#include "platform/rtl/SystemError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace qrt {

namespace {

// The output's texts: written in German, given in the chosen language by the translation catalogue.
struct TTexts {
    Q_DECLARE_TR_FUNCTIONS(OutputTarget)
};

constexpr int kMaxLinks = 40; // as the kernel allows in one name

QString Shown(const QString& name) {
    return name.isEmpty() ? name : QFileInfo(name).absoluteFilePath();
}

[[noreturn]] void CannotCreate(const QString& shown, const QString& reason) {
    throw EFCreateError(TTexts::tr("Die Datei \"%1\" kann nicht angelegt werden. %2").arg(shown, reason));
}

QString AccountName(uid_t uid) {
    struct passwd entry {};
    struct passwd* found = nullptr;
    char buffer[1024];
    if (::getpwuid_r(uid, &entry, buffer, sizeof buffer, &found) == 0 && found)
        return QString::fromLocal8Bit(found->pw_name);
    return QString::number(uid);
}

// A link is followed when the running account or root made it: another account's link in a shared folder
// could lead a privileged job to any file.
bool TrustedLink(const struct stat& link) {
    return link.st_uid == ::geteuid() || link.st_uid == 0;
}

QByteArray FolderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

struct TFollowed {
    QByteArray path;   // the first name on the way that is no link
    struct stat st {}; // its status, when it exists
    bool exists = false;
    bool throughDescriptor = false; // path is the kernel's link to an open pipe or socket
};

// The refusal's close for a name the user gives: another name helps as well as the link's removal.
QString RemoveOrRename() {
    return TTexts::tr("entfernen Sie ihn oder nennen Sie einen anderen Namen");
}

// A link that another account planted on the way to shown: lead (with %1 the name), which link, and fix.
[[noreturn]] void RefuseLink(const QString& shown, const QString& lead, const QByteArray& path,
                             const struct stat& st, const QString& fix) {
    throw EUnsafeLinkError(lead.arg(shown) + QStringLiteral(": ") +
                           TTexts::tr("\"%1\" ist ein symbolischer Verweis, den ein anderes Konto (%2) "
                                      "angelegt hat. Solchen Verweisen folgt das Programm nicht; %3.")
                               .arg(QFile::decodeName(path), AccountName(st.st_uid), fix));
}

QByteArray ReadLink(const QString& shown, const QByteArray& path, const struct stat& st) {
    QByteArray target(static_cast<qsizetype>(st.st_size > 0 ? st.st_size + 1 : 4096), '\0');
    const ssize_t size = ::readlink(path.constData(), target.data(), static_cast<size_t>(target.size()));
    if (size < 0) CannotCreate(shown, SystemErrorText(errno));
    target.truncate(size);
    return target;
}

// The folders on the way to shown, as the kernel walks them: each link among them must be trusted, also one
// that a trusted link leads through. A folder not there yet is made later, below what was checked.
void CheckFoldersOnTheWay(const QString& shown, const QString& lead, const QString& fix) {
    QByteArrayList pending = QFile::encodeName(QFileInfo(shown).absolutePath()).split('/');
    QByteArray walked; // the way so far, without links
    for (int links = 0; !pending.isEmpty();) {
        const QByteArray part = pending.takeFirst();
        if (part.isEmpty() || part == ".") continue;
        if (part == "..") {
            walked = FolderOf(walked.isEmpty() ? QByteArray("/") : walked);
            if (walked == "/") walked.clear();
            continue;
        }
        const QByteArray path = walked + '/' + part;
        struct stat st {};
        if (::lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            walked = path;
            continue;
        }
        if (!TrustedLink(st)) RefuseLink(shown, lead, path, st, fix);
        if (++links > kMaxLinks) CannotCreate(shown, SystemErrorText(ELOOP));
        const QByteArray target = ReadLink(shown, path, st);
        if (target.startsWith('/')) walked.clear();
        pending = target.split('/') + pending;
    }
}

// A link of the kernel's own to an open pipe or socket (/proc/self/fd/1 of "| reader"): it names no path.
bool NamesAnOpenDescriptor(const QByteArray& target) {
    return !target.startsWith('/') && target.contains(":[");
}

// Follows the links at path, each under the link rule. A refusal says lead (with %1 the name), which link
// another account planted, and fix.
TFollowed FollowTrustedLinks(const QString& shown, const QString& lead, const QString& fix) {
    CheckFoldersOnTheWay(shown, lead, fix);
    TFollowed at;
    at.path = QFile::encodeName(shown);
    for (int links = 0;; ++links) {
        if (::lstat(at.path.constData(), &at.st) != 0) {
            const int error = errno;
            // Nothing there (or a file where a folder would be): a new file, whose folder may still be made.
            if (error == ENOENT || error == ENOTDIR) return at;
            CannotCreate(shown, SystemErrorText(error));
        }
        if (!S_ISLNK(at.st.st_mode)) {
            at.exists = true;
            return at;
        }
        if (!TrustedLink(at.st)) RefuseLink(shown, lead, at.path, at.st, fix);
        if (links == kMaxLinks) CannotCreate(shown, SystemErrorText(ELOOP));
        const QByteArray target = ReadLink(shown, at.path, at.st);
        if (NamesAnOpenDescriptor(target)) {
            // Opened by this name, the descriptor's pipe itself; its status is the pipe's.
            if (::stat(at.path.constData(), &at.st) != 0) CannotCreate(shown, SystemErrorText(errno));
            at.exists = at.throughDescriptor = true;
            return at;
        }
        at.path = target.startsWith('/') ? target : FolderOf(at.path) + '/' + target;
    }
}

bool SameFile(const struct stat& st, const QString& other) {
    struct stat o {};
    return !other.isEmpty() && ::stat(QFile::encodeName(other).constData(), &o) == 0 &&
           o.st_dev == st.st_dev && o.st_ino == st.st_ino;
}

bool IsStream(mode_t mode) {
    return S_ISCHR(mode) || S_ISFIFO(mode);
}

QString KindText(mode_t mode) {
    if (S_ISDIR(mode)) return TTexts::tr("Ein Ordner trägt diesen Namen.");
    if (S_ISSOCK(mode)) return TTexts::tr("Unter diesem Namen liegt ein Socket.");
    if (S_ISBLK(mode)) return TTexts::tr("Unter diesem Namen liegt ein blockorientiertes Gerät.");
    return TTexts::tr("Unter diesem Namen liegt keine gewöhnliche Datei.");
}

QString StandardOutputFailed() {
    return TTexts::tr("Die Standardausgabe kann nicht geschrieben werden.");
}

// The standard streams' names in messages, by descriptor.
const char* const kStreamNames[3] = {QT_TRANSLATE_NOOP("OutputTarget", "Standardeingabe"),
                                     QT_TRANSLATE_NOOP("OutputTarget", "Standardausgabe"),
                                     QT_TRANSLATE_NOOP("OutputTarget", "Standardfehlerausgabe")};

// A standard stream closed at the start leads to /dev/null now: a result written there would be lost.
void RefuseClosedStream(const TOutputRules& rules, int descriptor) {
    if (!rules.closedAtStart[size_t(descriptor)]) return;
    const QString stream = TTexts::tr(kStreamNames[descriptor]);
    throw EWriteError(TTexts::tr("Auf die %1 kann nicht geschrieben werden: die %1 ist geschlossen (das "
                                 "Programm wurde ohne sie gestartet).")
                          .arg(stream));
}

// Standard output as a target: closed at the start, it takes nothing; redirected into a file the program
// keeps (">> database", "1<> settings file"), it is refused.
void CheckStandardOutput(const TOutputRules& rules) {
    RefuseClosedStream(rules, STDOUT_FILENO);
    struct stat st {};
    if (::fstat(STDOUT_FILENO, &st) != 0 || !S_ISREG(st.st_mode)) return;
    if (SameFile(st, rules.keepOff))
        throw EFCreateError(TTexts::tr("Die Standardausgabe führt in die Datenbank %1; sie wird nicht "
                                       "überschrieben.")
                                .arg(rules.keepOff));
    for (const auto& [input, holds] : rules.inputs)
        if (SameFile(st, input))
            throw EFCreateError(TTexts::tr("Die Standardausgabe führt in die Datei %1, aus der das Programm "
                                           "%2 liest; sie wird nicht überschrieben.")
                                    .arg(input, holds));
}

// The standard stream (0, 1 or 2) the name leads through (/dev/stdout, /dev/fd/2, /proc/self/fd/0, or a link
// to one of them), else -1: the output is then that stream under another name.
int StandardStreamNamed(const QString& shown) {
    static const QRegularExpression descriptor(QStringLiteral("^/proc/(\\d+)(/task/\\d+)?/fd/([012])$"));
    QString hop = shown;
    for (int links = 0; links <= kMaxLinks && !hop.isEmpty(); ++links) {
        const QFileInfo info(hop);
        const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
        const QRegularExpressionMatch match = descriptor.match(folder + u'/' + info.fileName());
        if (match.hasMatch() && match.captured(1).toLongLong() == ::getpid())
            return match.captured(3).toInt();
        if (!info.isSymLink()) return -1;
        const QString target = info.symLinkTarget();
        hop = target.isEmpty() ? QString() : QDir(info.absolutePath()).absoluteFilePath(target);
    }
    return -1;
}

// The name as the file system leads to it when nothing is there: absolute, its folder's links resolved.
QString ResolvedNewName(const QString& name) {
    const QFileInfo info(Shown(name));
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : folder + u'/' + info.fileName();
}

} // namespace

bool NamesSameFile(const QString& a, const QString& b) {
    if (a.isEmpty() || b.isEmpty()) return false;
    struct stat sa {
    }, sb{};
    const bool aThere = ::stat(QFile::encodeName(Shown(a)).constData(), &sa) == 0;
    const bool bThere = ::stat(QFile::encodeName(Shown(b)).constData(), &sb) == 0;
    if (aThere || bThere) return aThere && bThere && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    return ResolvedNewName(a) == ResolvedNewName(b);
}

TOutputTarget ClassifyOutputTarget(const QString& name, const TOutputRules& rules) {
    TOutputTarget target;
    if (rules.dashIsStandardOutput && name == QStringLiteral("-")) {
        target.kind = TOutputKind::StandardOutput;
        target.shown = name;
        CheckStandardOutput(rules);
        return target;
    }
    target.shown = Shown(name);
    if (name.isEmpty() || name.endsWith(u'/'))
        CannotCreate(target.shown, TTexts::tr("Es ist kein Dateiname angegeben."));
    if (const int stream = StandardStreamNamed(target.shown); stream >= 0) RefuseClosedStream(rules, stream);
    const TFollowed at =
        FollowTrustedLinks(target.shown, TTexts::tr("Die Datei \"%1\" wird nicht benutzt"), RemoveOrRename());
    target.path = at.path;
    target.exists = at.exists;
    target.throughDescriptor = at.throughDescriptor;
    if (!at.exists) return target;
    if (SameFile(at.st, rules.keepOff))
        CannotCreate(target.shown, TTexts::tr("Unter diesem Namen liegt die geöffnete Datenbank %1; sie "
                                              "wird nicht überschrieben.")
                                       .arg(rules.keepOff));
    for (const auto& [input, holds] : rules.inputs)
        if (SameFile(at.st, input))
            CannotCreate(target.shown, TTexts::tr("Aus dieser Datei liest das Programm %1; sie wird nicht "
                                                  "überschrieben.")
                                           .arg(holds));
    if (IsStream(at.st.st_mode)) {
        target.kind = TOutputKind::Stream;
        return target;
    }
    if (!S_ISREG(at.st.st_mode))
        CannotCreate(target.shown, KindText(at.st.st_mode) + u' ' +
                                       TTexts::tr("Ausgegeben wird in eine Datei, ein zeichenorientiertes "
                                                  "Gerät oder eine FIFO."));
    // A file without its owner's write bit is read-only for every user: the rename would replace it even
    // for root, who may write anything.
    if (!(at.st.st_mode & S_IWUSR) || ::access(at.path.constData(), W_OK) != 0)
        CannotCreate(target.shown, TTexts::tr("Die Datei ist schreibgeschützt."));
    target.oldMode = at.st.st_mode & 0777;
    return target;
}

void CheckNameForDerivedFiles(const QString& name, const TOutputRules& rules) {
    const auto refuse = [&](const QString& what) {
        throw EFCreateError(TTexts::tr("Aus dem Namen \"%1\" lassen sich keine Dateinamen ableiten: er nennt "
                                       "%2, keine Datei in einem Ordner.")
                                .arg(name, what));
    };
    if (rules.dashIsStandardOutput && name == QStringLiteral("-")) refuse(TTexts::tr("die Standardausgabe"));
    struct stat st {};
    if (!name.isEmpty() && ::stat(QFile::encodeName(Shown(name)).constData(), &st) == 0 &&
        IsStream(st.st_mode))
        refuse(S_ISFIFO(st.st_mode) ? TTexts::tr("eine FIFO") : TTexts::tr("ein Gerät"));
}

void CheckFolderLink(const QString& folder) {
    FollowTrustedLinks(Shown(folder), TTexts::tr("Der Ordner \"%1\" wird nicht benutzt"), RemoveOrRename());
}

QByteArray FollowKeptFileLinks(const QString& name, const QString& lead, const QString& fix) {
    return FollowTrustedLinks(Shown(name), lead, fix).path;
}

void CloseStandardOutput() {
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0;
    int error = flushed ? 0 : errno;
    const bool lost =
        !flushed || std::ferror(stdout) != 0; // also a failed write before, whose reason is gone
    // That reason may have been a reader that went away (a text longer than the buffer was written while
    // still being put out): a pipe without a reader says so to poll.
    if (lost && error == 0) {
        pollfd out{STDOUT_FILENO, POLLOUT, 0};
        if (::poll(&out, 1, 0) == 1 && (out.revents & POLLERR) != 0) error = EPIPE;
    }
    // The close reports what the system could only tell then (a file on a network share).
    const bool closed = std::fclose(stdout) == 0;
    if (!closed && error == 0) error = errno;
    if (!lost && closed) return;
    if (error == EPIPE) throw EReaderGone(StandardOutputFailed() + u' ' + SystemErrorText(error));
    throw EWriteError(error != 0 ? StandardOutputFailed() + u' ' + SystemErrorText(error)
                                 : StandardOutputFailed());
}

// ---------------------------------------------------------------- TOutputFile

TOutputFile::TOutputFile(const QString& name, const TOutputRules& rules)
    : target_(ClassifyOutputTarget(name, rules)),
      checksum_(rules.checksum && target_.kind == TOutputKind::File),
      keepEqual_(checksum_ && rules.keepEqualFile), stopAsked_(rules.stopAsked) {
    switch (target_.kind) {
    case TOutputKind::File:
        OpenTemporary();
        break;
    case TOutputKind::Stream:
        OpenStream();
        break;
    case TOutputKind::StandardOutput:
        fd_ = STDOUT_FILENO;
        break;
    }
    if (target_.kind != TOutputKind::File && stopAsked_) {
        struct stat st {};
        pipe_ = ::fstat(fd_, &st) == 0 && S_ISFIFO(st.st_mode);
    }
}

TOutputFile::~TOutputFile() {
    if (fd_ >= 0 && fd_ != STDOUT_FILENO) ::close(fd_);
    if (!temporary_.isEmpty()) ::unlink(temporary_.constData());
}

void TOutputFile::OpenTemporary() {
    // Beside the file it replaces, so the rename stays in one file system. A new file gets the usual mode
    // under the umask; a replaced one keeps its permissions.
    const qsizetype slash = target_.path.lastIndexOf('/');
    const QByteArray folder = target_.path.left(slash + 1);
    const QByteArray base = target_.path.mid(slash + 1);
    RemoveUnheldTemporaries(folder, base); // what an export ended between its name and its rename left
    TTemporary temporary;
    if (const int error = qrt::OpenTemporary(folder, base, temporary, 0666); error != 0)
        CannotCreate(target_.shown, SystemErrorText(error));
    fd_ = temporary.fd;
    temporary_ = temporary.name;
    if (target_.exists) ::fchmod(fd_, target_.oldMode);
}

// No link at the end any more (one planted since the check is not followed), but for the kernel's link to
// an open pipe, which is the way to it.
int TOutputFile::NoFollow() const {
    return target_.throughDescriptor ? 0 : O_NOFOLLOW;
}

void TOutputFile::OpenStream() {
    // No link at the end any more: one planted since the check is not followed.
    struct stat at {};
    if (stopAsked_ && ::stat(target_.path.constData(), &at) == 0 && S_ISFIFO(at.st_mode))
        OpenFifoWhenRead();
    else
        fd_ = ::open(target_.path.constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC | NoFollow());
    if (fd_ < 0) CannotCreate(target_.shown, SystemErrorText(errno));
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || !IsStream(st.st_mode)) {
        ::close(std::exchange(fd_, -1));
        CannotCreate(target_.shown, TTexts::tr("Unter diesem Namen liegt inzwischen etwas anderes."));
    }
}

// A FIFO opens for writing only once a reader has it open; until then the stop is asked every 50 ms. The
// descriptor waits again afterwards: the writes themselves never wait long (see WaitUntilWritable).
void TOutputFile::OpenFifoWhenRead() {
    const int flags = O_WRONLY | O_NOCTTY | O_CLOEXEC | NoFollow();
    for (;;) {
        fd_ = ::open(target_.path.constData(), flags | O_NONBLOCK);
        if (fd_ >= 0 || errno != ENXIO) break;
        if (stopAsked_()) GiveUpAtStop();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (fd_ >= 0) ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
}

// Until the pipe has room for PIPE_BUF bytes, a write of that many at most returns at once then. Whenever it
// has none, the stop is asked: also a reader that takes a little every few milliseconds keeps the writer
// waiting at every step. What a reader takes as it comes (a summary after a stop) is still written.
void TOutputFile::WaitUntilWritable() {
    pollfd watched{fd_, POLLOUT, 0};
    for (int timeout = 0;; timeout = 50) {
        const int ready = ::poll(&watched, 1, timeout);
        if (ready > 0) return; // also an error or a reader gone: the write says which
        if (ready < 0 && errno != EINTR) WriteFailed(errno);
        if (stopAsked_()) GiveUpAtStop();
    }
}

void TOutputFile::GiveUpAtStop() {
    RaiseWriteError(target_, TTexts::tr("Abgebrochen, während die Ausgabe keine Daten annahm."));
}

namespace {
QString WriteErrorText(const TOutputTarget& target, const QString& reason) {
    if (target.kind == TOutputKind::StandardOutput) return StandardOutputFailed() + u' ' + reason;
    return TTexts::tr("Die Datei \"%1\" kann nicht geschrieben werden. %2").arg(target.shown, reason);
}
} // namespace

void RaiseWriteError(const TOutputTarget& target, const QString& reason) {
    throw EWriteError(WriteErrorText(target, reason));
}

void RaiseWriteFailure(const TOutputTarget& target, int error) {
    const QString text = WriteErrorText(target, SystemErrorText(error));
    if (error == EPIPE) throw EReaderGone(text);
    throw EWriteError(text);
}

void TOutputFile::WriteFailed(int error) {
    RaiseWriteFailure(target_, error);
}

void TOutputFile::Write(const char* data, size_t size) {
    while (size > 0) {
        if (pipe_) WaitUntilWritable();
        const ssize_t written = ::write(fd_, data, pipe_ ? std::min<size_t>(size, PIPE_BUF) : size);
        if (written < 0) {
            if (errno == EINTR) continue;
            WriteFailed(errno);
        }
        if (checksum_) hash_.addData(QByteArrayView(data, written));
        data += written;
        size -= static_cast<size_t>(written);
        written_ += written;
    }
}

QByteArray TOutputFile::Sha256() const {
    return checksum_ ? hash_.result().toHex() : QByteArray();
}

void TOutputFile::Commit() {
    if (target_.kind == TOutputKind::StandardOutput) return;
    if (target_.kind == TOutputKind::Stream) {
        if (::close(std::exchange(fd_, -1)) != 0) WriteFailed(errno);
        return;
    }
    if (keepEqual_ && target_.exists && FileHoldsBytes(QFile::decodeName(target_.path), written_, Sha256())) {
        if (!temporary_.isEmpty()) ::unlink(std::exchange(temporary_, {}).constData());
        ::close(std::exchange(fd_, -1));
        return;
    }
    const qsizetype slash = target_.path.lastIndexOf('/');
    TTemporary temporary{fd_, temporary_};
    if (const int error =
            ReplaceByTemporary(target_.path.left(slash + 1), target_.path.mid(slash + 1), temporary);
        error != 0) {
        temporary_ = temporary.name; // named, not renamed: removed with the file
        WriteFailed(error);
    }
    temporary_.clear();
    if (::close(std::exchange(fd_, -1)) != 0) WriteFailed(errno);
}

} // namespace qrt
