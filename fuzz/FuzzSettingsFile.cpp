// Any bytes as a settings file (with any byte-order mark or none): loading never fails, and what a save
// writes loads back to the same document, so a second save writes the same bytes.
#include "FuzzTarget.h"
#include "platform/files/FileUtils.h"
#include "platform/ini/MemIniFile.h"

#include <QDir>
#include <QFile>
#include <unistd.h>

namespace {
QString FilePath() {
    return FuzzScratchFile("settings");
}

void Put(const QByteArray& bytes) {
    QFile file(FilePath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        FuzzFailure("cannot write the input file");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Put(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    qrt::TMemIniFile first(FilePath());
    (void)first.ReadString(QStringLiteral("PATH"), QStringLiteral("Datapath"), QString());
    first.UpdateFile();
    const QByteArray saved = qrt::ReadWholeFile(FilePath());

    qrt::TMemIniFile second(FilePath());
    if (second.Text() != first.Text()) FuzzFailure("a saved file loads back to another document");
    second.UpdateFile();
    if (qrt::ReadWholeFile(FilePath()) != saved) FuzzFailure("saving a saved file changes its bytes");
    return 0;
}
