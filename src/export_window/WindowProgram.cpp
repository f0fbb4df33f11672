#include "WindowProgram.h"

#include "FoExport.h"
#include "WindowCommandLine.h"
#include "platform/data/firebird/FireDAC.h"
#include "platform/os/Application.h"
#include "platform/os/MessageBox.h"
#include "platform/os/StandardStreams.h"
#include "platform/os/StopSignals.h"
#include "platform/os/Translations.h"
#include "platform/os/credentials/CredentialStore.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/QtClipboard.h"
#include "platform/ui/QtMessageBox.h"
#include "startup/DesktopStart.h"
#include "startup/ExitCodes.h"
#include "startup/MyInit.h"
#include "startup/ProgramStart.h"
#include "startup/StopPolicy.h"

#include <QDialog>
#include <QDir>
#include <QIcon>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <memory>

namespace qrt {

namespace {

// The window program's own texts: written in German, given in the chosen language by the translation
// catalogue (German until start-up has read the settings' language).
struct TTexts {
    Q_DECLARE_TR_FUNCTIONS(WindowProgram)
};

// QRT_MESSAGE_BOXES_TO_STDERR (tests only): "1" leaves the default box handler in place, which writes every
// box to stderr and answers it with its first button, so a test can watch the boxes of a real process;
// "show" writes each box to stderr and then shows it as usual, so a test knows that a box is open. In both
// modes the program also writes "QRT window shown" once its window is up and the event loop runs.
bool TestMode() {
    return !qEnvironmentVariableIsEmpty("QRT_MESSAGE_BOXES_TO_STDERR");
}

void InstallApplicationServices() {
    // German until start-up has read the settings' language.
    InstallTranslations(TLanguage::German);
    const QByteArray testBoxes = qgetenv("QRT_MESSAGE_BOXES_TO_STDERR");
    if (testBoxes.isEmpty() || testBoxes == "show") InstallQtMessageBoxes(testBoxes == "show");
    InstallQtClipboard();
    SetWorkAreaProvider([] {
        const QScreen* screen = QGuiApplication::primaryScreen();
        return screen ? screen->availableGeometry().size() : QSize(0, 0);
    });
    SetProcessMessagesHook([] { QCoreApplication::processEvents(); });
}

// The window's icon and the desktop entry it belongs to (the desktop shows the entry's icon and name for the
// window). The icon is an SVG drawn by Qt's SVG plugin; without the plugin the window has no icon.
void SetProgramIcon() {
    QGuiApplication::setDesktopFileName(QStringLiteral("qrtexport"));
    const QIcon icon(QStringLiteral(":/icons/qrtexport.svg"));
    if (icon.pixmap(32, 32).isNull())
        std::fputs(TTexts::tr("Programmsymbol nicht lesbar: das SVG-Modul von Qt fehlt (Paket libqt6svg6)\n")
                       .toLocal8Bit()
                       .constData(),
                   stderr);
    QApplication::setWindowIcon(icon);
}

QPointer<TFoExport> gWindow;
std::atomic<bool> gStopTaken{false}; // the main thread has begun to close

// A stop signal closes the program as the window's close button does, from whatever state it is in: every
// open box or dialog is answered as cancelled (and no new one opens, see StopRequested), and the window
// closes, after a running export has stopped as "Abbruch" stops it. Before the window exists the start-up
// code asks StopRequested itself.
void StopOnSignal() {
    gStopTaken = true;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible()) dialog->reject();
    if (gWindow) gWindow->RequestClose();
}

// The top-level report of an error that escaped every guard; it ends the process.
int ReportFatalError(const QString& message) {
    MessageDlg(message, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
    MyInitClose();
    return kExitFailure;
}

// Shown while the window's creation opens the database, which can take long (a server that is slow or does
// not answer until the connection times out): the user sees that the program waits, and on what. Painted
// once; the event loop does not run until the database answers.
std::unique_ptr<QLabel> ShowConnectingNotice() {
    auto notice = std::make_unique<QLabel>(
        TTexts::tr("QRT Daten Export\n\nDie Datenbank wird geöffnet …\n(Beenden mit Strg+C oder über die "
                   "Taskleiste)"));
    notice->setWindowTitle(kProgramTitle);
    notice->setAlignment(Qt::AlignCenter);
    notice->setMargin(24);
    notice->setWindowFlag(Qt::SplashScreen);
    notice->show();
    QCoreApplication::processEvents();
    if (TestMode()) {
        std::fputs("QRT connecting notice shown\n", stderr);
        std::fflush(stderr);
    }
    return notice;
}

// Runs the window until it closes. Destroying it detaches the database; the client libraries are shut down
// after it, so the embedded engine has let go of the database before the single-instance marker goes.
int RunWindow(QApplication& app) {
    int exitCode = kExitOk;
    {
        std::unique_ptr<QLabel> notice = ShowConnectingNotice();
        // Its creation reports its own failure and keeps the window (with empty grids).
        const auto window = std::make_unique<TFoExport>();
        notice.reset();
        gWindow = window.get();
        if (!StopRequested()) {
            window->show();
            if (TestMode())
                QTimer::singleShot(0, [] {
                    std::fputs("QRT window shown\n", stderr);
                    std::fflush(stderr);
                });
            exitCode = app.exec();
        }
    }
    ShutdownDatabaseClients();
    return exitCode;
}

// --help or --version: the answer on standard output.
int AnswerInformationOption(const TWindowArguments& given) {
    const QByteArray answer = given.help ? HelpText(WindowCommandLine()).toLocal8Bit()
                                         : QByteArray("qrtexport ") + QRT_VERSION + '\n';
    const bool written =
        std::fwrite(answer.constData(), 1, size_t(answer.size()), stdout) == size_t(answer.size()) &&
        std::fflush(stdout) == 0;
    return written ? kExitOk : kExitFailure;
}

} // namespace

int RunWindowProgram(int argc, char* argv[]) {
    // Before any thread exists, so that every thread inherits the blocked stop signals.
    PrepareProgramProcess();
    // The desktop menu's option is the program's own and does not count as an argument.
    const TWindowArguments given = TakeWindowArguments(argc, argv);
    // Answered before anything starts: no display, no single-instance marker, no folder made.
    if (given.help || given.version) return AnswerInformationOption(given);
    const bool desktopStart = given.desktop;
    const int paramCount = given.passed; // before QApplication takes its own options out
    // Before Qt's desktop integration looks for a session bus: without one, none is autolaunched.
    SessionBusAvailable();
    // Reports an exception that escapes an event handler and lets the event loop go on.
    TApplication app(argc, argv);
    InstallApplicationServices();
    SetProgramIcon();
    // The window's end by a stop signal is an ordinary end: exit code 0, also at the deadline. The main
    // thread may be waiting on the database (a slow open, a long count) and so not see the stop: what the
    // database does for it is cancelled until it has taken the stop.
    WatchStopSignals(
        kExitOk,
        [&app] {
            QMetaObject::invokeMethod(
                &app, [] { StopOnSignal(); }, Qt::QueuedConnection);
        },
        [] { return gStopTaken.load(); });
    try {
        if ((desktopStart && !EnterDesktopWorkingFolder(QDir::homePath())) ||
            MyInitStartup(paramCount) == TStartupResult::EndProcess || StopRequested()) {
            MyInitClose();
            return kExitOk;
        }
        const int exitCode = RunWindow(app);
        MyInitClose();
        return exitCode;
    } catch (const std::exception& error) {
        return ReportFatalError(QString::fromUtf8(error.what()));
    } catch (...) {
        return ReportFatalError(TTexts::tr("Unbekannter Fehler beim Programmstart"));
    }
}

} // namespace qrt
