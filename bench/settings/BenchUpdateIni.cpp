// The update script against the settings file, at 20,000, 40,000 and 80,000 lines: the settings file holds
// one key per line in one section, and the script sets each, deletes every third and renames every third.
// Prints the time of each size and its ratio to the smallest: about the ratio of the sizes when the work
// grows in proportion to the script. With --instructions: instructions counted by cachegrind instead.
#include "BenchInstructions.h"
#include "platform/files/FileUtils.h"
#include "settings/MyLib_Ini.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace qrt;

namespace {
// The settings file written and the script made; then, when apply, the script applied and the file written.
double SecondsToApply(const QString& folder, int lines, bool apply = true) {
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
    if (!apply) return 0;
    TMemIniFile ini(file);
    ApplyUpdateScript(ini, script);
    ini.UpdateFile();
    return double(timer.nsecsElapsed()) / 1e9;
}
// Each size counted by cachegrind, less the making of its file and script ("--part prepare|apply LINES").
int CountedMain(const QString& folder, const int (&sizes)[3]) {
    const QString self = bench::SelfPath();
    double first = 0;
    for (const int lines : sizes) {
        const auto count = [&](const char* part) {
            return bench::CountInstructions(
                self, {QStringLiteral("--part"), QString::fromLatin1(part), QString::number(lines)}, folder);
        };
        const bench::Count prepared = count("prepare"), applied = count("apply");
        const double instructions = double(applied.instructions) - double(prepared.instructions);
        if (first == 0) first = instructions;
        std::printf("%6d lines: %9.1f M instructions  (x%.2f instructions for x%d lines); system %.3f s\n",
                    lines, instructions / 1e6, instructions / first, lines / sizes[0],
                    applied.run.systemSeconds);
    }
    return 0;
}

} // namespace

// --instructions: the instructions mode (CountedMain).
int main(int argc, char** argv) {
    QTemporaryDir dir;
    if (argc == 4 && std::strcmp(argv[1], "--part") == 0) {
        SecondsToApply(dir.path(), std::atoi(argv[3]), std::strcmp(argv[2], "apply") == 0);
        return 0;
    }
    const int sizes[] = {20000, 40000, 80000};
    if (bench::InstructionsMode(argc, argv)) return CountedMain(dir.path(), sizes);
    double first = 0;
    for (const int lines : sizes) {
        const double seconds = SecondsToApply(dir.path(), lines);
        if (first == 0) first = seconds;
        std::printf("%6d lines: %8.3f s  (x%.1f time for x%d lines)\n", lines, seconds, seconds / first,
                    lines / sizes[0]);
    }
    return 0;
}
