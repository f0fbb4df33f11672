#include "EngineLockFolder.h"

#include "platform/data/DataSet.h"
#include "platform/rtl/SystemError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <firebird/Interface.h>
#include <mutex>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qrt::fb {

namespace {

// The lock folder's texts: written in German, given in the chosen language by the translation catalogue.
struct TTexts {
    Q_DECLARE_TR_FUNCTIONS(EngineLockFolder)
};

// Set once this process has given the engine a lock folder of its own choosing.
bool gOwnFolderChosen = false;

QString JoinGroupFix() {
    return TTexts::tr("nehmen Sie das Konto in die Gruppe firebird auf (als root: usermod -aG firebird %1, "
                      "danach neu anmelden)")
        .arg(AccountName());
}

[[noreturn]] void RaiseUnusableOwnFolder(const QString& folder, const QString& why) {
    throw EDatabaseError(
        TTexts::tr("Der Sperrordner %1 der Firebird-Engine ist dem Konto %2 verschlossen, und der eigene "
                   "Sperrordner „%3“ ist nicht zu gebrauchen: %4. Entfernen Sie ihn (er wird dann neu "
                   "angelegt), setzen Sie FIREBIRD_LOCK auf einen Ordner dieses Kontos, oder %5.")
            .arg(kSharedEngineLockFolder, AccountName(), folder, why, JoinGroupFix()));
}

// lstat looks at the entry itself, so a link to a directory does not qualify. Others may read but
// not write: mode 0755 passes, 0775 does not, since 0775 & 0022 leaves 0020. An empty or relative
// path is refused.
bool IsPrivateDirectoryOfThisAccount(const QString& path) {
    struct stat info {};
    return !path.isEmpty() && QDir::isAbsolutePath(path) && lstat(QFile::encodeName(path), &info) == 0 &&
           S_ISDIR(info.st_mode) && info.st_uid == geteuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// While the folder was open to others (a mode opened once, even if closed since), another account may have
// put links or files in it, which the engine would follow or use as its own (a link named like a lock file
// leads the engine's chmod to any file). Once the mode is closed nothing new gets in, so what belongs
// neither to the account nor to root is removed; another account's folder in it is refused, as it cannot
// be emptied safely.
void RemoveEntriesOfOthers(const QString& folder) {
    const int fd = open(QFile::encodeName(folder), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    DIR* dir = fd < 0 ? nullptr : fdopendir(fd);
    if (!dir) {
        if (fd >= 0) close(fd);
        RaiseUnusableOwnFolder(folder, SystemErrorText(errno));
    }
    const auto refuse = [&](const QString& why) {
        closedir(dir);
        RaiseUnusableOwnFolder(folder, why);
    };
    while (const dirent* entry = readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..") continue;
        struct stat info {};
        if (fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT) continue; // gone meanwhile
            refuse(SystemErrorText(errno));
        }
        if (info.st_uid == geteuid() || info.st_uid == 0) continue;
        const QString shown = QFile::decodeName(name);
        if (S_ISDIR(info.st_mode))
            refuse(TTexts::tr("er enthält den Ordner „%1“ eines anderen Kontos").arg(shown));
        if (unlinkat(fd, entry->d_name, 0) != 0 && errno != ENOENT)
            refuse(TTexts::tr("„%1“ eines anderen Kontos darin lässt sich nicht entfernen (%2)")
                       .arg(shown, SystemErrorText(errno)));
    }
    closedir(dir);
}

// Makes the folder (mode 0700) or accepts the account's own directory there, never following a link: in a
// shared /tmp another account may have put anything under the name first.
void MakeOwnFolder(const QString& folder) {
    const QByteArray name = QFile::encodeName(folder);
    if (mkdir(name, 0700) != 0 && errno != EEXIST)
        RaiseUnusableOwnFolder(folder,
                               TTexts::tr("er kann nicht angelegt werden (%1)").arg(SystemErrorText(errno)));
    struct stat info {};
    if (lstat(name, &info) != 0) RaiseUnusableOwnFolder(folder, SystemErrorText(errno));
    if (S_ISLNK(info.st_mode)) RaiseUnusableOwnFolder(folder, TTexts::tr("er ist ein symbolischer Link"));
    if (!S_ISDIR(info.st_mode)) RaiseUnusableOwnFolder(folder, TTexts::tr("er ist kein Ordner"));
    if (info.st_uid != geteuid()) RaiseUnusableOwnFolder(folder, TTexts::tr("er gehört einem anderen Konto"));
    if ((info.st_mode & 07777) != 0700) chmod(name, 0700); // the account's own: nobody else's business
    RemoveEntriesOfOthers(folder);
}

} // namespace

QString AccountName() {
    const passwd* entry = getpwuid(geteuid());
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QString::number(geteuid());
}

QString EngineLockFolderInUse() {
    const QString folder = qEnvironmentVariable("FIREBIRD_LOCK");
    // An empty variable counts as unset here, as it does in ChooseEngineLockFolder. Once that has
    // set the variable, this returns the account's own folder.
    return folder.isEmpty() ? kSharedEngineLockFolder : folder;
}

bool LockFolderOpenToThisAccount(const QString& folder) {
    const QByteArray name = QFile::encodeName(folder);
    struct stat info {};
    if (lstat(name, &info) != 0) return errno == ENOENT && geteuid() == 0;
    if (!S_ISDIR(info.st_mode) || access(name, R_OK | W_OK | X_OK) != 0) return false;
    const QDir dir(folder);
    // An open folder may still hold a lock file that is closed to this account, and one such file
    // is enough to say no. Hidden and System bring in dot files and special files; an empty folder
    // passes.
    for (const QString& file : dir.entryList(QDir::Files | QDir::System | QDir::Hidden))
        if (access(QFile::encodeName(dir.filePath(file)), R_OK | W_OK) != 0) return false;
    return true;
}

QString OwnLockFolder(const QString& runtimeFolder, const QString& tempFolder) {
    // For uid 1000 this gives /run/user/1000/firebird if /run/user/1000 is private, else
    // /tmp/firebird-1000. The number keeps accounts apart in a shared folder; a private one does
    // not need it.
    const QString folder = IsPrivateDirectoryOfThisAccount(runtimeFolder)
                               ? runtimeFolder + QStringLiteral("/firebird")
                               : tempFolder + QStringLiteral("/firebird-%1").arg(geteuid());
    MakeOwnFolder(folder);
    return folder;
}

void ChooseEngineLockFolder() {
    static std::once_flag once; // a failure leaves it open, so the next connection tries again
    std::call_once(once, [] {
        // These early returns also complete the once, so the decision stands for the life of the
        // process, and the flag stays false.
        if (!qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) return;
        if (LockFolderOpenToThisAccount(kSharedEngineLockFolder)) return;
        const QString folder = OwnLockFolder(qEnvironmentVariable("XDG_RUNTIME_DIR"), QStringLiteral("/tmp"));
        // Before the library is loaded, while no thread of the engine can read the environment.
        setenv("FIREBIRD_LOCK", QFile::encodeName(folder).constData(), 1);
        // Set last: if OwnLockFolder throws, neither the variable nor the flag has changed.
        gOwnFolderChosen = true;
    });
}

bool ServerModeLocksFilesExclusively(const QString& serverMode) {
    const QString mode = serverMode.trimmed();
    // Case and surrounding blanks do not matter. Names not listed here, such as Classic or
    // SuperClassic, count as sharing the file.
    return mode.isEmpty() || mode.compare(QStringLiteral("Super"), Qt::CaseInsensitive) == 0 ||
           mode.compare(QStringLiteral("ThreadedDedicated"), Qt::CaseInsensitive) == 0;
}

void CheckEngineLockFolder(Firebird::IMaster* master) {
    if (!gOwnFolderChosen) return;
    Firebird::IFirebirdConf* conf = master->getConfigManager()->getFirebirdConf();
    const unsigned key = conf->getKey("ServerMode");
    const char* value = key == ~0u ? nullptr : conf->asString(key);
    const QString mode = QString::fromLocal8Bit(value ? value : "");
    conf->release();
    if (ServerModeLocksFilesExclusively(mode)) return;
    throw EDatabaseError(
        TTexts::tr("Der Sperrordner %1 der Firebird-Engine ist dem Konto %2 verschlossen, und ein eigener "
                   "Sperrordner wäre nicht sicher: firebird.conf setzt ServerMode = %3, und so könnten "
                   "zwei Programme mit verschiedenen Sperrordnern dieselbe Datenbankdatei zugleich "
                   "beschreiben. Setzen Sie ServerMode = Super, legen Sie die Datenbank auf einen "
                   "Firebird-Server (DB_QRTAK=Rechner:Pfad), oder %4.")
            .arg(kSharedEngineLockFolder, AccountName(), mode, JoinGroupFix()));
}

} // namespace qrt::fb
