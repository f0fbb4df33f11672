// save-ini-value PATH SECTION KEY VALUE: loads the settings file at PATH, sets the value and saves it, for
// tests that stop a save from outside. Exit 0 on success, 1 with the message on stderr.
#include "platform/files/FileUtils.h"
#include "platform/ini/MemIniFile.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 5) return 2;
    try {
        qrt::TMemIniFile ini(QString::fromLocal8Bit(argv[1]));
        ini.WriteString(QString::fromUtf8(argv[2]), QString::fromUtf8(argv[3]), QString::fromUtf8(argv[4]));
        ini.UpdateFile();
    } catch (const qrt::EFileError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
