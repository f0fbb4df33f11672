// Program entry: the start-up sequence, the main window, the message loop, the closing step.
#include "export_window/FoExport.h"
#include "platform/os/Application.h"
#include "platform/os/MessageBox.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/QtMessageBox.h"
#include "startup/MyInit.h"

#include <QScreen>
#include <QSocketNotifier>

#include <csignal>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>

namespace {

void InstallApplicationServices() {
    // QRT_MESSAGE_BOXES_TO_STDERR (tests only): leave the default handler in place, which writes every box
    // to stderr and answers it with its first button, so a test can watch the boxes of a real process.
    if (qEnvironmentVariableIsEmpty("QRT_MESSAGE_BOXES_TO_STDERR")) qrt::InstallQtMessageBoxes();
    qrt::SetWorkAreaProvider([] {
        const QScreen* screen = QGuiApplication::primaryScreen();
        return screen ? screen->availableGeometry().size() : QSize(0, 0);
    });
    qrt::SetProcessMessagesHook([] { QCoreApplication::processEvents(); });
}

// SIGTERM (logout, service stop) ends the message loop normally, so the closing step runs.
int gTermPipe[2] = {-1, -1};

void QuitOnSigterm(QCoreApplication& app) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, gTermPipe) != 0) return;
    auto* notifier = new QSocketNotifier(gTermPipe[1], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    struct sigaction action {};
    action.sa_handler = [](int) {
        const char byte = 1;
        [[maybe_unused]] const auto written = ::write(gTermPipe[0], &byte, 1);
    };
    ::sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
}

// The top-level report of an error that escaped every guard; it ends the process.
int ReportFatalError(const QString& message) {
    qrt::MessageDlg(message, qrt::TMsgDlgType::mtError, {qrt::TMsgDlgBtn::mbOK});
    qrt::MyInitClose();
    return 1;
}

} // namespace

int main(int argc, char* argv[]) {
    const int paramCount = argc - 1; // before QApplication takes its own options out
    // Reports an exception that escapes an event handler and lets the event loop go on.
    qrt::TApplication app(argc, argv);
    InstallApplicationServices();
    QuitOnSigterm(app);
    try {
        if (qrt::MyInitStartup(paramCount) == qrt::TStartupResult::EndProcess) {
            qrt::MyInitClose();
            return 0;
        }
        // Its creation reports its own failure and keeps the window (with empty grids).
        const auto window = std::make_unique<qrt::TFoExport>();
        window->show();
        const int exitCode = app.exec();
        qrt::MyInitClose();
        return exitCode;
    } catch (const std::exception& error) {
        return ReportFatalError(QString::fromUtf8(error.what()));
    } catch (...) {
        return ReportFatalError(QStringLiteral("Unbekannter Fehler beim Programmstart"));
    }
}
