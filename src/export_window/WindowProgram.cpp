#include "WindowProgram.h"

#include "FoExport.h"
#include "platform/data/firebird/FireDAC.h"
#include "platform/os/Application.h"
#include "platform/os/MessageBox.h"
#include "platform/os/StandardStreams.h"
#include "platform/os/StopSignals.h"
#include "platform/os/Translations.h"
#include "platform/os/credentials/CredentialStore.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/QtMessageBox.h"
#include "startup/DesktopStart.h"
#include "startup/MyInit.h"

#include <QDialog>
#include <QDir>
#include <QIcon>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <thread>

namespace qrt {

namespace {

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
        std::fputs("Programmsymbol nicht lesbar: das SVG-Modul von Qt fehlt (Paket libqt6svg6)\n", stderr);
    QApplication::setWindowIcon(icon);
}

QPointer<TFoExport> gWindow;
std::atomic<bool> gStopTaken{false}; // the main thread has begun to close
constexpr int kStopWaitSteps = 20;   // 100 ms each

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
    return 1;
}

// Shown while the window's creation opens the database, which can take long (a server that is slow or does
// not answer until the connection times out): the user sees that the program waits, and on what. Painted
// once; the event loop does not run until the database answers.
std::unique_ptr<QLabel> ShowConnectingNotice() {
    auto notice = std::make_unique<QLabel>(
        QStringLiteral("QRT Daten Export\n\nDie Datenbank wird geöffnet …\n(Beenden mit Strg+C oder über die "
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
    int exitCode = 0;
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

const char kWindowUsage[] =
    "Aufruf: qrtexport [--desktop]\n"
    "Zeigt die Prüfaufträge und Messdaten der Datenbank und exportiert sie (Schaltfläche \"Export\").\n"
    "Das Programm arbeitet im aktuellen Ordner: Einstellungen in Config/MORVANEK.INI, Exporte in Export/.\n"
    "  --desktop      im Ordner ~/QRTExport arbeiten (so startet der Eintrag im Startmenü)\n"
    "  -h, --help     diese Hilfe\n"
    "  -V, --version  die Version\n"
    "Ohne Fenster exportiert qrtexport-batch; das Datenbank-Passwort speichert qrtexport-password.\n";

// --help and --version: the answer on standard output, or nothing when the arguments ask for neither.
std::optional<int> AnswerInformationOption(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        QByteArray answer;
        if (argument == "--help" || argument == "-h") answer = kWindowUsage;
        if (argument == "--version" || argument == "-V")
            answer = QByteArray("qrtexport ") + QRT_VERSION + '\n';
        if (answer.isEmpty()) continue;
        const bool written =
            std::fwrite(answer.constData(), 1, size_t(answer.size()), stdout) == size_t(answer.size()) &&
            std::fflush(stdout) == 0;
        return written ? 0 : 1;
    }
    return std::nullopt;
}

} // namespace

int RunWindowProgram(int argc, char* argv[]) {
    OpenClosedStandardStreams();
    // Answered before anything starts: no display, no single-instance marker, no folder made.
    if (const std::optional<int> answered = AnswerInformationOption(argc, argv)) return *answered;
    // The desktop menu's option is the program's own and does not count as an argument.
    const bool desktopStart = TakeDesktopOption(argc, argv);
    const int paramCount = argc - 1; // before QApplication takes its own options out
    // Before any thread exists, so that every thread inherits the blocked stop signals.
    BlockStopSignals();
    // Before Qt's desktop integration looks for a session bus: without one, none is autolaunched.
    SessionBusAvailable();
    // Reports an exception that escapes an event handler and lets the event loop go on.
    TApplication app(argc, argv);
    InstallApplicationServices();
    SetProgramIcon();
    // The window's end by a stop signal is an ordinary end: exit code 0, also at the deadline.
    WatchStopSignalsOnThread(0, [&app](int) {
        QMetaObject::invokeMethod(
            &app, [] { StopOnSignal(); }, Qt::QueuedConnection);
        // The main thread may be waiting on the database (a slow open, a long count) and so not see the
        // stop: what the database does for it is cancelled until it has taken the stop.
        for (int wait = 0; wait < kStopWaitSteps && !gStopTaken; ++wait) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (!gStopTaken) CancelDatabaseOperations();
        }
    });
    try {
        if ((desktopStart && !EnterDesktopWorkingFolder(QDir::homePath())) ||
            MyInitStartup(paramCount) == TStartupResult::EndProcess || StopRequested()) {
            MyInitClose();
            return 0;
        }
        const int exitCode = RunWindow(app);
        MyInitClose();
        return exitCode;
    } catch (const std::exception& error) {
        return ReportFatalError(QString::fromUtf8(error.what()));
    } catch (...) {
        return ReportFatalError(QStringLiteral("Unbekannter Fehler beim Programmstart"));
    }
}

} // namespace qrt
