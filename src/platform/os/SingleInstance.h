#pragma once
// The single-instance marker: a lock file named after the program in the user's runtime folder
// (XDG_RUNTIME_DIR, else /tmp/qrt-<uid>). The first instance takes it exclusively for a moment, which
// tells it that no other instance exists; every instance then holds it shared for the life of the process,
// so a later start finds it taken.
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

    // Takes the marker named name. When the lock file cannot be opened the guard stays closed
    // (IsOpen() false) and reports no other instance, as a start without marker.
    static TSingleInstanceGuard Create(const QString& name);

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
