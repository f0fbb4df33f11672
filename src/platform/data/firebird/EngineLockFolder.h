#pragma once
// The embedded engine's lock folder. The engine keeps its lock tables and shared memory in one folder
// (/tmp/firebird unless FIREBIRD_LOCK names another); once root or a server has used the engine, that folder
// is firebird:firebird 770 and closed to every other account, which then cannot open any database file, not
// even its own. Such an account gets a lock folder of its own. That is safe only because the engine also
// locks each database file itself: a second engine with another lock folder is refused with
// isc_already_opened. The engine takes that lock exclusively only in ServerMode Super; in Classic and
// SuperClassic, engines share the file and rely on the lock folder alone, so there an own folder is refused.
#include <QString>
#include <sys/types.h>

namespace Firebird {
class IMaster;
}

namespace qrt::fb {

// Where Debian's build of the engine keeps its locks when FIREBIRD_LOCK is unset.
inline const QString kSharedEngineLockFolder = QStringLiteral("/tmp/firebird");

// The folder may serve this process as the engine's lock folder: it may enter and write it, and read and
// write every file in it. A missing folder serves only root: the engine would make it the folder of the first
// account that starts it and close it to every other one (the firebird server among them); root's engine
// gives it to the user firebird, as a server would.
bool LockFolderOpenToThisAccount(const QString& folder);

// The account's own lock folder: "firebird" in runtimeFolder when that is a directory of the account's own
// that nobody else may write (XDG_RUNTIME_DIR), else "firebird-<uid>" in tempFolder. Made with mode 0700 when
// missing; an existing one gets that mode again, and what another account put in it (neither the account's
// nor root's) is removed. Raises EDatabaseError (German: cause and fix) when it is a symbolic link, no
// directory, another account's, holds another account's folder, or cannot be made.
QString OwnLockFolder(const QString& runtimeFolder, const QString& tempFolder);

// The lock folder the engine of this process uses: FIREBIRD_LOCK, else the shared folder.
QString EngineLockFolderInUse();

// The name of the account this process runs as (its number when it has none).
QString AccountName();

// Once per process, before the client library is loaded (the engine reads FIREBIRD_LOCK when it starts):
// when FIREBIRD_LOCK is unset and the shared folder is closed to this account, sets FIREBIRD_LOCK to the
// account's own folder. Whatever the user set is left alone. Raises EDatabaseError as OwnLockFolder.
void ChooseEngineLockFolder();

// Whether the engine of this ServerMode (firebird.conf; empty: the default, Super) locks a database file
// for one engine alone.
bool ServerModeLocksFilesExclusively(const QString& serverMode);

// After the client library is loaded, before any database is opened: when ChooseEngineLockFolder gave the
// engine a folder of the account's own but the engine's ServerMode lets two engines share a database file,
// raises EDatabaseError naming the setting and the fixes.
void CheckEngineLockFolder(Firebird::IMaster* master);

} // namespace qrt::fb
