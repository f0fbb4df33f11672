#pragma once
// The window benchmarks' start: a working folder as the window finds it after start-up, its settings file
// naming the database, and every box answered "OK" and kept for the check after the run.
#include "platform/os/MessageBox.h"
#include "settings/MyLib_Ini.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

namespace qrt::bench {

inline void PrepareWindowFolder(const QString& folder, const QString& database) {
    QDir::setCurrent(folder);
    QDir(folder).mkdir(QStringLiteral("Config"));
    AppPath = folder;
    Configpath = folder + QStringLiteral("/Config");
    IniFileName = Configpath + QStringLiteral("/MORVANEK.INI");
    Datapath = folder + QStringLiteral("/Data");
    QFile ini(IniFileName);
    ini.open(QIODevice::WriteOnly);
    ini.write("[PATH]\r\nDB_QRTAK=" + database.toUtf8() + "\r\n");
}

inline void CollectBoxes(QStringList& boxes) {
    SetMessageBoxHandler([&boxes](const QString& text, TMsgDlgType, const TMsgDlgButtons&) {
        boxes << text;
        return TModalResult::mrOk;
    });
}

} // namespace qrt::bench
