#include "MyInit.h"

#include "platform/files/FileUtils.h"
#include "platform/os/Application.h"
#include "platform/os/MessageBox.h"
#include "platform/os/StopSignals.h"
#include "platform/os/Translations.h"
#include "platform/rtl/FormatSettings.h"
#include "settings/MyLIB_LocConst.h"
#include "settings/MyLib_Ini.h"
#include "startup/PathInit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace qrt {

namespace {

// The messages: written in German, given in the chosen language by the translation catalogue.
struct TTexts {
    Q_DECLARE_TR_FUNCTIONS(MyInit)
};

void ShowConfirmation(const QString& text) {
    MessageDlg(text, TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbOK});
}

// Runs one guarded step. Answers false when start-up must end: the step refused, or it raised an error,
// which shows the guard's message (formed after the error, so it can name a value the step has set).
template <typename Step, typename Message> bool GoOnAfter(Step step, Message message) {
    try {
        return step();
    } catch (...) {
        ShowConfirmation(message());
        return false;
    }
}

// The message of a failed step, in the language of the moment it is shown.
auto Text(const char* text) {
    return [text] { return LocText(text); };
}

bool SetProgramName() {
    Programmname = NameToIdent(QFileInfo(ExeName()).completeBaseName());
    return true;
}

bool TakeSingleInstanceMarker() {
    Apphandle = TSingleInstanceGuard::Create(Programmname);
    return true;
}

bool RefuseSecondInstance(int paramCount) {
    if (paramCount == 0 && Apphandle.AlreadyExisted()) {
        MessageDlg(LocText(SLaeuftBereits).arg(Programmname), TMsgDlgType::mtPlain, {TMsgDlgBtn::mbOK});
        return false;
    }
    return true;
}

void SetFormatSettings() {
    TFormatSettings& formats = FormatSettings();
    formats.ThousandSeparator = QChar(0);
    formats.DecimalSeparator = u',';
    formats.DateSeparator = u'.';
    formats.ShortDateFormat = QStringLiteral("DD.MM.YYYY");
    formats.ShortTimeFormat = QStringLiteral("HH:mm:ss");
}

bool SetAppPath() {
    AppPath = WorkingFolder();
    return true;
}

bool SetConfigpath() {
    if (AppPath.contains(u"Desktop")) {
        ShowConfirmation(LocText(SStartpfadDesktop));
        return false;
    }
    Configpath = AppPath + u'/' + kConfigFolder;
    if (FolderRuleAllows(Configpath)) ForceDirectories(Configpath); // a failure shows in the next step
    return true;
}

bool OpenSettingsFile() {
    IniFileName = FileNameIgnoringCase(Configpath, kSettingsFile);
    if (!FileExists(IniFileName)) {
        const TModalResult answer =
            MessageDlg(TTexts::tr("INI-File nicht gefunden. Programm wird beendet."), TMsgDlgType::mtCustom,
                       {TMsgDlgBtn::mbAbort, TMsgDlgBtn::mbIgnore});
        // A stop signal closed the box: the program ends as with Abort, before it writes anything.
        if (answer == TModalResult::mrAbort || StopRequested()) return false;
    }
    IniFile = std::make_unique<TMemIniFile>(IniFileName);
    return true;
}

} // namespace

// The current folder; started in the file-system root, the executable's folder instead, and so when the
// current folder is unknown (deleted since the start: getcwd fails, and Qt answers an empty path).
QString WorkingFolder() {
    QString folder = QDir::currentPath();
    if (folder.isEmpty() || folder == u"/") {
        folder = QFileInfo(ExeName()).absolutePath();
        if (folder.endsWith(u'/')) folder.chop(1);
    }
    return folder;
}

TStartupResult MyInitStartup(int paramCount, TStartupOptions options) {
    constexpr TStartupResult end = TStartupResult::EndProcess;
    if (!GoOnAfter(SetProgramName, Text(SFehlerProgrammname))) return end;
    if (options.singleInstance) {
        if (!GoOnAfter(TakeSingleInstanceMarker, Text(SFehlerApphandle))) return end;
        if (!GoOnAfter([paramCount] { return RefuseSecondInstance(paramCount); }, Text(SFehlerParamcount)))
            return end;
    }
    SetFormatSettings();
    if (!GoOnAfter(SetAppPath, [] { return LocText(SFehlerAppPath).arg(AppPath); })) return end;
    if (!GoOnAfter(SetConfigpath, Text(SFehlerConfigpath))) return end;
    if (!GoOnAfter(OpenSettingsFile, Text(SFehlerIniFile))) return end;

    try {
        ProcessUpdateIni();
        PathInit();
        IniClose();
    } catch (const EEndApplication&) {
        return end;
    }
    // The boxes until here are German, or in the command line's language.
    if (!options.language) InstallTranslations(LanguageOfSetting(Sprache));
    return TStartupResult::GoOn;
}

TStartupResult MyInitStartupBesideWindow(int paramCount, std::optional<TLanguage> language) {
    SetExeName(QFileInfo(ExeName()).absolutePath() + QStringLiteral("/qrtexport"));
    return MyInitStartup(paramCount, TStartupOptions{.singleInstance = false, .language = language});
}

void MyInitClose() {
    IniFile.reset();
    Apphandle.Close();
}

} // namespace qrt
