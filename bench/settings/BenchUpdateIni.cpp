// The update script against the settings file, at 20,000, 40,000 and 80,000 lines: the settings file holds
// one key per line in one section, and the script sets each, deletes every third and renames every third.
// Prints the time of each size and its ratio to the smallest: about the ratio of the sizes when the work
// grows in proportion to the script.
#include "platform/files/FileUtils.h"
#include "settings/MyLib_Ini.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

using namespace qrt;

namespace {
double SecondsToApply(const QString& folder, int lines) {
    QByteArray settings = "[Big]\r\n";
    QStringList script{"[Big]"};
    for (int i = 0; i < lines; ++i) {
        const QString n = QString::number(i);
        settings += "k" + n.toLatin1() + "=old\r\n";
        if (i % 3 == 0)
            script << "DEL_KEY Big,k" + n;
        else if (i % 3 == 1)
            script << "REN_KEY Big,k" + n + ",r" + n;
        else
            script << "K" + n + "=new" + n;
    }
    const QString file = folder + "/MORVANEK.INI";
    WriteFileReplacing(file, settings);
    QElapsedTimer timer;
    timer.start();
    TMemIniFile ini(file);
    ApplyUpdateScript(ini, script);
    ini.UpdateFile();
    return double(timer.nsecsElapsed()) / 1e9;
}
} // namespace

int main() {
    QTemporaryDir dir;
    const int sizes[] = {20000, 40000, 80000};
    double first = 0;
    for (const int lines : sizes) {
        const double seconds = SecondsToApply(dir.path(), lines);
        if (first == 0) first = seconds;
        std::printf("%6d lines: %8.3f s  (x%.1f time for x%d lines)\n", lines, seconds, seconds / first,
                    lines / sizes[0]);
    }
    return 0;
}
