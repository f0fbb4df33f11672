/*
 * Hands each kind of fuzz target one scratch path, built on first request and reused for the rest
 * of the process, and ends the process when a property breaks.
 */
#include "FuzzTarget.h"

#include <QDir>
#include <QFile>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <unistd.h>

void FuzzFailure(const char* what) {
    std::fprintf(stderr, "fuzz property broken: %s\n", what);
    std::abort();
}

namespace {
struct TScratchFiles {
    std::map<std::string, QString> paths;
    ~TScratchFiles() {
        for (const auto& [kind, path] : paths)
            QFile::remove(path);
    }
};
} // namespace

QString FuzzScratchFile(const char* kind) {
    // Static, so the paths outlive each call.
    static TScratchFiles files;
    QString& path = files.paths[kind];
    if (path.isEmpty())
        path = QDir::tempPath() +
               QStringLiteral("/qrt-fuzz-%1-%2.INI").arg(QString::fromUtf8(kind)).arg(::getpid());
    return path;
}
