#pragma once
// Temporary files that a hard end (a kill, the stop's deadline) cannot leave behind, for the writers that
// replace a file in one rename and for scratch files.
//
// A file on its way to a name is made without one where the file system allows that (O_TMPFILE): until it
// is complete nothing under the folder's names belongs to it, and a process that ends before leaves nothing.
// It gets its temporary name ("." + the file's name + "." + six letters or digits) only to be renamed over
// the target at once. Where the file system has no nameless files it is made under that name at once. Both
// hold an exclusive lock while they live, so one that a killed process left between its name and its
// rename is known as left: RemoveUnheldTemporaries removes it.
#include <QByteArray>
#include <sys/types.h>

namespace qrt {

// A locked temporary file; name stays empty while it has none.
struct TTemporary {
    int fd = -1;
    QByteArray name;
};

// A temporary file for the file base in folder (folder with its closing "/", empty for the working folder),
// opened for writing (readToo: also for reading), locked, with mode under the umask. Answers 0 or the error.
int OpenTemporary(const QByteArray& folder, const QByteArray& base, TTemporary& temporary, mode_t mode,
                  bool readToo = false);

// Gives a nameless temporary file its temporary name, still locked. Answers 0 or the error.
int NameTemporary(const QByteArray& folder, const QByteArray& base, TTemporary& temporary);

// Puts the temporary file in place of the file base in folder (folder with its closing "/"): synced first, so
// after a power failure the name holds the old file or the whole new one; named only now if it has no name
// (still locked); renamed over the file; the folder synced, as the rename is part of it. Answers 0 (the name
// is then empty again) or the error.
int ReplaceByTemporary(const QByteArray& folder, const QByteArray& base, TTemporary& temporary);

// Renames from over to. A rename that the file system refuses for the moment (EBUSY, ETXTBSY: on an SMB or
// NFS share, someone holds the target open) is tried again, 10 times in 2 s. Answers 0 or the error.
int RenameOver(const QByteArray& from, const QByteArray& to);

// Removes the temporary files of base in folder that ended processes left, as far as no process holds them.
void RemoveUnheldTemporaries(const QByteArray& folder, const QByteArray& base);

// A scratch file in folder that never has a name after this call: answers its descriptor (read and write,
// close-on-exec), or -1 with errno set.
int OpenScratchFile(const QByteArray& folder, const QByteArray& stem);

// The process's umask as the kernel reports it; umask() itself would change it for every thread a moment.
mode_t ProcessUmask();

} // namespace qrt
