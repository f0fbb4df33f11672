#pragma once
// The single-instance marker: a lock file named after the program in the user's runtime folder
// (XDG_RUNTIME_DIR, else /tmp/qrt-<uid>), locked with open-file-description locks (fcntl F_OFD_SETLK), which
// belong to one open file and exclude each other also within one process. A start tries a write lock: when
// it gets it, no other instance holds the marker, and it turns the write lock into a read lock in one atomic
// step, so the file is never free in between. A start that finds the marker taken takes a read lock beside
// the others'. Every instance keeps its read lock for the life of the process (the kernel drops it at exit),
// so a later start finds the marker taken. No step blocks on another process: a start that meets another
// one in its first, exclusive moment retries for at most about 50 ms.
#include <QString>

namespace qrt {

class TSingleInstanceGuard {
public:
    TSingleInstanceGuard() = default;
    TSingleInstanceGuard(const TSingleInstanceGuard&) = delete;
    TSingleInstanceGuard& operator=(const TSingleInstanceGuard&) = delete;
    TSingleInstanceGuard(TSingleInstanceGuard&& other) noexcept;
    TSingleInstanceGuard& operator=(TSingleInstanceGuard&& other) noexcept;
    ~TSingleInstanceGuard();

    // Takes the marker named name. When the lock file cannot be opened or locked the guard stays closed
    // (IsOpen() false) and reports no other instance, as a start without marker. When another start holds
    // the file in its write-lock moment for longer than a few brief retries, the guard reports the other
    // instance and stays closed.
    static TSingleInstanceGuard Create(const QString& name);

    // True while this guard holds the marker.
    bool IsOpen() const { return FFd >= 0; }
    // True when another process held the marker at creation.
    bool AlreadyExisted() const { return FAlreadyExisted; }
    // Gives up this process's hold on the marker.
    void Close();

    // The folder holding the lock files.
    static QString LockFolder();

private:
    int FFd = -1;
    bool FAlreadyExisted = false;
};

} // namespace qrt
