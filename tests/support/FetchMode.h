#pragma once
// Forward-only walks either way: with the fetches on a thread of their own or on the caller's thread, as
// QRT_FETCH_THREAD asks; and the threads of this process, to see that no walk leaves one behind.
#include "platform/data/firebird/FetchThreadName.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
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

// The fetch threads of this process now (by the name they give themselves). The engine starts threads of
// its own as it sees fit, so the process's whole count would not tell.
inline int ThreadCount() {
    int count = 0;
    const QString tasks = QStringLiteral("/proc/self/task");
    for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks + u'/' + task + QStringLiteral("/comm"));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == fb::kFetchThreadName) ++count;
    }
    return count;
}

} // namespace qrt::test
