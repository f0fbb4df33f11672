#pragma once
#include "settings/MyLib_Ini.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace qrt::test {

// Sections of a settings file with their keys, in file order.
using TLayout = std::vector<std::pair<QString, QStringList>>;

inline TLayout LayoutOf(const QByteArray& file) {
    TLayout layout;
    for (const QString& line : QString::fromLatin1(file).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        if (line.startsWith(u'['))
            layout.push_back({line.mid(1, line.size() - 2), {}});
        else if (!layout.empty())
            layout.back().second << line.section(u'=', 0, 0);
    }
    return layout;
}

// The settings file that a first start with an empty file leaves.
inline TLayout ExpectedFirstStartLayout() {
    return {
        {"PATH",
         {"Datapath", "Exportpath", "CommonfilePath", "CommonAppPath", "Helppath", "Reportspath",
          "Scriptspath", "Temppath", "Resourcepath"}},
        {"PROGRAMM",
         {"DebugModus", "Logging", "Default_NKStellen", "Fullscreen", "Screen_Height_Max", "Screen_Width_Max",
          "CSV_Kommazeichen_Wert", "CSV_Trennzeichen_Wert", "CSV_Dateierweiterung", "MyDatetimeFormat",
          "Testmodus", "KundenProgrammHeader", "Projekt", "Hintdauer", "Localized_Boolean", "Sprache"}},
        {"STRING_CONSTANTS",
         {"fail_String", "Pass_String", "Inaktiv_String", "Aktiv_String", "False_String", "True_String",
          "Falsch_String", "Wahr_String", "aus_String", "ein_String"}}};
}

inline const QStringList kCreatedFolders{"Data", "Export", "Help", "Reports", "Scripts", "Temp", "Resource"};

// The Config folder in the file-system root, which a start that misses its working folder would create (the
// tests run as root). Notes whether it existed before and removes it, when empty, if it appeared since.
class RootConfigWatch {
public:
    const bool existedBefore = QFileInfo::exists(kPath);
    RootConfigWatch() = default;
    RootConfigWatch(const RootConfigWatch&) = delete;
    RootConfigWatch& operator=(const RootConfigWatch&) = delete;
    ~RootConfigWatch() {
        if (Appeared()) QDir(QStringLiteral("/")).rmdir(QStringLiteral("Config"));
    }
    bool Appeared() const { return !existedBefore && QFileInfo::exists(kPath); }

private:
    static inline const QString kPath = QStringLiteral("/Config");
};

} // namespace qrt::test
