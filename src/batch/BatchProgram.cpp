#include "BatchProgram.h"

#include "BatchCommand.h"
#include "BatchOptions.h"
#include "platform/data/firebird/FireDAC.h"
#include "platform/files/OutputTarget.h"
#include "platform/os/StandardStreams.h"
#include "platform/os/StopSignals.h"
#include "platform/os/Translations.h"
#include "startup/MyInit.h"
#include "startup/ProgramStart.h"
#include "startup/StopPolicy.h"

#include <QApplication>
#include <QCoreApplication>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <pthread.h>

namespace qrt {

namespace {

// The program's texts: written in German, given in the chosen language by the translation catalogue.
struct TTexts {
    Q_DECLARE_TR_FUNCTIONS(BatchProgram)
};

std::atomic<TBatchCommand*> gCommand{nullptr};
// The command has let go of the database: a stop needs no cancel any more.
std::atomic<bool> gDatabaseDone{false};

int Usage(const QString& message) {
    std::fprintf(stderr, "%s\n%s\n", message.toLocal8Bit().constData(),
                 TTexts::tr("Hilfe: qrtexport-batch --help").toLocal8Bit().constData());
    return kExitUsage;
}

int RunCommand(const TBatchOptions& options, int paramCount) {
    // Start-up boxes are written to stderr and answered with their first button: a box after which the
    // program would end (a missing settings file answered "Abort") ends the command.
    if (MyInitStartupBesideWindow(paramCount, options.language) == TStartupResult::EndProcess)
        return kExitFailure;
    int exitCode = kExitOk;
    {
        TBatchCommand command(options);
        gCommand = &command;
        // A stop during start-up found no command to tell: it is passed on here.
        if (StopRequested()) command.RequestStop();
        exitCode = command.Run();
        gCommand = nullptr;
    }
    gDatabaseDone = true;
    ShutdownDatabaseClients();
    return exitCode;
}

// Ends the process as a shell tool whose reader went away (`| head`) ends: by SIGPIPE, its default action
// restored. Everything is tidied by now: no temporary file is left, the manifest is written, the database
// detached.
[[noreturn]] void EndByBrokenPipe() {
    std::fflush(stderr);
    std::signal(SIGPIPE, SIG_DFL);
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_UNBLOCK, &pipe, nullptr);
    std::raise(SIGPIPE);
    std::_Exit(kExitReaderGone); // only where the signal could not end the process
}

// Standard output holds the command's result (a file, the summary, the list, the help): when anything
// written there was lost, the command failed.
int WithStandardOutputClosed(int exitCode) {
    if (exitCode == kExitReaderGone) EndByBrokenPipe();
    try {
        CloseStandardOutput();
    } catch (const EReaderGone&) {
        EndByBrokenPipe();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        if (exitCode == kExitOk) return kExitFailure;
    }
    return exitCode;
}

QtMessageHandler gPlatformStartHandler = nullptr;

// The platform looks up the session's runtime folder as it starts and warns where there is none, as in a
// cron job: that warning would be all a quiet run prints. A picture needs no runtime folder.
void WithoutRuntimeFolderWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg && message.startsWith(QStringLiteral("QStandardPaths: "))) return;
    gPlatformStartHandler(type, context, message);
}

// Qt Charts draws through the graphics view's widgets: a chart needs the widget application. It draws on
// the offscreen platform, so that a picture never depends on a display (none, or one that is gone). Every
// other run keeps the core application: no platform plugin, no display.
std::unique_ptr<QCoreApplication> MakeApplication(int& argc, char* argv[]) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (!AsksForChart(arguments)) return std::make_unique<QCoreApplication>(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    gPlatformStartHandler = qInstallMessageHandler(WithoutRuntimeFolderWarnings);
    auto app = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(gPlatformStartHandler);
    return app;
}

} // namespace

int RunBatchProgram(int argc, char* argv[]) {
    // Before any thread exists: no library's own handler may take the stop signals. A signal from here on
    // stays pending until the watcher takes it.
    PrepareProgramProcess();
    // A reader that went away (`| head`) is a failed write, heard where the command can tidy up (detach the
    // database, drop temporary files, write the manifest); only then does the command end by SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    const std::unique_ptr<QCoreApplication> app = MakeApplication(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(QRT_VERSION));
    // German until --lang or the settings say otherwise, as in the window; --lang before the options are
    // read, so that a message about them and the help are in its language.
    InstallTranslations(
        LanguageOfArguments(QCoreApplication::arguments().mid(1)).value_or(TLanguage::German));
    // The export notices the stop at its next record; a statement that keeps the database busy (a long
    // count) is cancelled until the command has let go of the database.
    WatchStopSignals(
        kExitStopped,
        [] {
            if (TBatchCommand* command = gCommand) command->RequestStop();
        },
        [] { return gDatabaseDone.load(); });

    TBatchOptions options;
    try {
        options = ParseBatchOptions(QCoreApplication::arguments().mid(1));
    } catch (const EBatchUsage& error) {
        return Usage(QString::fromUtf8(error.what()));
    }
    if (options.language) InstallTranslations(*options.language);
    if (options.help) {
        std::fputs(BatchHelpText().toLocal8Bit().constData(), stdout);
        return WithStandardOutputClosed(kExitOk);
    }
    if (options.version) {
        std::printf("qrtexport-batch %s\n", QRT_VERSION);
        return WithStandardOutputClosed(kExitOk);
    }
    try {
        int exitCode = RunCommand(options, argc - 1);
        MyInitClose();
        // A failure that a stop caused (a cancelled statement) is the stop.
        if (exitCode == kExitFailure && StopRequested()) exitCode = kExitStopped;
        return WithStandardOutputClosed(exitCode);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        MyInitClose();
        return kExitFailure;
    }
}

} // namespace qrt
