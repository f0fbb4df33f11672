#include "DesktopStart.h"

#include "platform/os/MessageBox.h"
#include "settings/MyLib_Ini.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace qrt {

QString DesktopWorkingFolder(const QString& homeFolder) {
    return homeFolder + QStringLiteral("/QRTExport");
}

namespace {

// The messages: written in German, given in the chosen language by the translation catalogue.
struct TTexts {
    Q_DECLARE_TR_FUNCTIONS(DesktopStart)
};

// The folder with Config and an empty settings file in it; false when any part cannot be made.
bool CreateWorkingFolder(const QString& folder) {
    const QString config = folder + u'/' + kConfigFolder;
    if (!QDir().mkpath(config)) return false;
    QFile settings(config + u'/' + kSettingsFile);
    return settings.open(QIODevice::WriteOnly | QIODevice::NewOnly);
}

} // namespace

bool EnterDesktopWorkingFolder(const QString& homeFolder) {
    const QString folder = DesktopWorkingFolder(homeFolder);
    const bool ready = QDir(folder).exists() || CreateWorkingFolder(folder);
    if (ready && QDir::setCurrent(folder)) return true;
    MessageDlg(
        TTexts::tr("Fehler: Arbeitsordner %1 kann nicht angelegt oder nicht geöffnet werden").arg(folder),
        TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbOK});
    return false;
}

} // namespace qrt
