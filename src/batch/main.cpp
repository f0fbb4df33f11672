// qrtexport-batch: the export command without a person at the screen (scripts, cron jobs, bench PCs).
#include "BatchCommand.h"
#include "BatchOptions.h"
#include "platform/data/firebird/FireDAC.h"
#include "platform/files/OutputTarget.h"
#include "platform/os/Application.h"
#include "platform/os/StandardStreams.h"
#include "platform/os/StopSignals.h"
#include "platform/os/Translations.h"
#include "startup/MyInit.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

std::atomic<qrt::TBatchCommand*> gCommand{nullptr};

int Usage(const QString& message) {
    std::fprintf(stderr, "%s\n%s\n", message.toLocal8Bit().constData(), "Hilfe: qrtexport-batch --help");
    return qrt::kExitUsage;
}

int RunCommand(const qrt::TBatchOptions& options, int paramCount) {
    // The window's program: the same name, marker-free start-up and settings file.
    qrt::SetExeName(QFileInfo(qrt::ExeName()).absolutePath() + QStringLiteral("/qrtexport"));
    // Start-up boxes are written to stderr and answered with their first button: a box after which the
    // program would end (a missing settings file answered "Abort") ends the command.
    if (qrt::MyInitStartup(paramCount, qrt::TStartupOptions{.singleInstance = false}) ==
        qrt::TStartupResult::EndProcess)
        return qrt::kExitFailure;
    int exitCode = qrt::kExitOk;
    {
        qrt::TBatchCommand command(options);
        gCommand = &command;
        // A stop during start-up found no command to tell: it is passed on here.
        if (qrt::StopRequested()) command.RequestStop();
        exitCode = command.Run();
        gCommand = nullptr;
    }
    qrt::ShutdownDatabaseClients();
    return exitCode;
}

// Standard output holds the command's result (a file, the summary, the list, the help): when anything
// written there was lost, the command failed.
int WithStandardOutputClosed(int exitCode) {
    try {
        qrt::CloseStandardOutput();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        if (exitCode == qrt::kExitOk) return qrt::kExitFailure;
    }
    return exitCode;
}

} // namespace

int main(int argc, char* argv[]) {
    qrt::OpenClosedStandardStreams();
    // Before any thread exists: no library's own handler may take the stop signals. A signal from here on
    // stays pending until the watcher takes it.
    qrt::BlockStopSignals();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(QRT_VERSION));
    // The credential store's messages in German, as in the window.
    qrt::InstallGermanTranslations();
    qrt::WatchStopSignalsOnThread(qrt::kExitStopped, [](int) {
        if (qrt::TBatchCommand* command = gCommand) command->RequestStop();
        // The export notices the stop at its next record; a statement that keeps the database busy (a long
        // count) is cancelled when it has not.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        qrt::CancelDatabaseOperations();
    });

    qrt::TBatchOptions options;
    try {
        options = qrt::ParseBatchOptions(QCoreApplication::arguments().mid(1));
    } catch (const qrt::EBatchUsage& error) {
        return Usage(QString::fromUtf8(error.what()));
    }
    if (options.help) {
        std::fputs(qrt::BatchHelpText().toLocal8Bit().constData(), stdout);
        return WithStandardOutputClosed(qrt::kExitOk);
    }
    if (options.version) {
        std::printf("qrtexport-batch %s\n", QRT_VERSION);
        return WithStandardOutputClosed(qrt::kExitOk);
    }
    try {
        int exitCode = RunCommand(options, argc - 1);
        qrt::MyInitClose();
        // A failure that a stop caused (a cancelled statement) is the stop.
        if (exitCode == qrt::kExitFailure && qrt::StopRequested()) exitCode = qrt::kExitStopped;
        return WithStandardOutputClosed(exitCode);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        qrt::MyInitClose();
        return qrt::kExitFailure;
    }
}
