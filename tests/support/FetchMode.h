#pragma once
// Forward-only walks either way: with the fetches on a thread of their own or on the caller's thread, as
// QRT_FETCH_THREAD asks; and the threads of this process, to see that no walk leaves one behind.
#include <QByteArray>
#include <QDir>
#include <QString>
#include <QtGlobal>

namespace qrt::test {

// QRT_FETCH_THREAD set for the life of the scope ("1": fetch thread, "0": one thread), then put back.
class FetchMode {
public:
    explicit FetchMode(bool thread)
        : saved_(qgetenv("QRT_FETCH_THREAD")), had_(qEnvironmentVariableIsSet("QRT_FETCH_THREAD")) {
        qputenv("QRT_FETCH_THREAD", thread ? "1" : "0");
    }
    ~FetchMode() {
        if (had_)
            qputenv("QRT_FETCH_THREAD", saved_);
        else
            qunsetenv("QRT_FETCH_THREAD");
    }
    FetchMode(const FetchMode&) = delete;
    FetchMode& operator=(const FetchMode&) = delete;

private:
    QByteArray saved_;
    bool had_;
};

// The threads of this process now.
inline int ThreadCount() {
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

} // namespace qrt::test
