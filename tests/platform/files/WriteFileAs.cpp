// write-file-as PATH TEXT: replaces the file at PATH by TEXT through WriteFileReplacing, for tests that run
// it as another user (setpriv). Exit 0 on success, 1 with the message on stderr.
#include "platform/files/FileUtils.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    try {
        qrt::WriteFileReplacing(QString::fromLocal8Bit(argv[1]), QByteArray(argv[2]));
    } catch (const qrt::EFileError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
