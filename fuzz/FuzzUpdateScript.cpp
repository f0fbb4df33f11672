// Any bytes as an update script, applied to a small settings document: never a crash, and the document
// still saves and loads.
#include "FuzzTarget.h"
#include "platform/files/FileUtils.h"
#include "platform/ini/MemIniFile.h"
#include "settings/MyLib_Ini.h"

#include <QDir>
#include <QFile>
#include <unistd.h>

namespace {
const QByteArray kSettings = "[PATH]\r\nDatapath=/srv/qrt/Data\r\nDB_QRTAK=/srv/qrt/Data/DB_QRTAK.FDB\r\n\r\n"
                             "[PROGRAMM]\r\nCSV_Kommazeichen_Wert=44\r\nHintdauer=2500\r\n\r\n"
                             "[\\GRIDMESSUNGEN\\COLUMNS\\GRIDMESSUNGENSPANNUNG]\r\ncaption=Spannung\r\n"
                             "decimalplaces=3\r\neinheit=mV\r\n\r\n";

QString FilePath() {
    return FuzzScratchFile("update");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        // Written anew for each input, so nothing an earlier script saved reaches this run. The
        // block closes the file, and so flushes it, before the settings object is given the same
        // path.
        QFile file(FilePath());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(kSettings) != kSettings.size())
            FuzzFailure("cannot write the settings file");
    }
    qrt::TMemIniFile ini(FilePath());
    // The length is passed explicitly, so a zero byte in the input stays part of the script.
    const QByteArray script(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    qrt::ApplyUpdateScript(ini, qrt::DecodeText(script).lines);
    // Saving comes first, as the fresh object below is given the same path. The value it reads is
    // dropped, since the script may have changed it.
    ini.UpdateFile();
    (void)qrt::TMemIniFile(FilePath()).ReadString(QStringLiteral("PATH"), QStringLiteral("Datapath"), {});
    return 0;
}
