#pragma once
// qrtexport-batch after start-up: connects to the database the settings name, selects the orders, and
// exports each through the export core, as the window's "Export" command would write it.
#include "BatchOptions.h"
#include "OrderList.h"
#include "export_core/ExportCore.h"
#include "startup/ExitCodes.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace qrt {

class TChangedOrders;
struct TChangedCandidate;
struct TChartPictureRequest;

class TBatchCommand {
public:
    explicit TBatchCommand(TBatchOptions options);
    ~TBatchCommand();

    // Runs the command; messages go to standard error, the list and the JSON summary to standard output.
    // Answers the exit code.
    int Run();
    // Stops the command as a signal asks: before the export nothing is written, during it the file under
    // way is discarded. Safe from another thread, also before Run.
    void RequestStop();

private:
    using TOrder = TListedOrder;
    struct TJob {
        TOrder order;
        TOrderKey key; // the order's key, checked when the files are planned
        QString file;
        QString orderFolder; // the folder named for the order (below Export or the output folder), if any
    };

    // The folder the command runs in (Export and relative names start there).
    static QString WorkingFolder();
    // True (and says so) when a stop has been asked for: the command then ends before its first file.
    bool StoppedBeforeExport() const;
    // What the run reads becomes what no output may replace: the settings file, the password file and the
    // database file as the settings name it, before the run connects (the connection then names the
    // engine's own file).
    void KeepOutputsOffInputs();
    void CheckManifestFolder();
    // The files the manifest must not replace that the options name: the database, the password file, the
    // settings file, and --output for one order.
    QStringList OutputsNamedInOptions() const;
    // The files an order's export to file may write: per component one for every component with a file.
    QStringList OutputFiles(const QString& file) const;
    // Raises EBadInput, and keeps the manifest from being written, when it names one of the files.
    void CheckManifestName(const QStringList& files);
    // --output from the working folder; empty or "-" as given.
    QString AbsoluteOutput() const;
    void Connect();
    std::vector<TOrder> ReadOrders();
    std::vector<TOrder> SelectOrders(const std::vector<TOrder>& orders) const;
    // --profile and the selection options beside it, checked against the measurement table; the profile's
    // format and per component where the options name none.
    void TakeSelection();
    void TakeFormatOfOutput(size_t orders);
    void CheckMatVersionOfFormat() const;
    // Where the run goes on past a failed order (--keep-going, watching), orders whose files would be one
    // file are left out, each group's message added to leftOut; else they are refused (EBadInput).
    std::vector<TJob> PlanFiles(const std::vector<TOrder>& selected, QStringList& leftOut) const;
    void CheckTargets(const std::vector<TJob>& jobs) const;
    // The folder of a file; one that cannot be made is a failure of the command.
    static void MakeFolder(const QString& file);
    void List(const std::vector<TOrder>& orders);
    // The export of the planned files (BatchExport.cpp), order by order; answers the exit code, with the
    // manifest and the summary written.
    int Export(const std::vector<TJob>& jobs);
    // One order's files: nothing when the export goes on, else the exit code that ends it. An order that
    // failed where the run goes on (--keep-going, watching) is added to failed.
    std::optional<int> ExportOrder(const TJob& job, QStringList& failed);
    // The order begins: in the manifest, on the terminal.
    void BeginOrder(const TJob& job);
    TExportResult WriteOrderFiles(const TJob& job);
    // The order's records that its files leave out (the components without a file of their own, and a
    // chosen component without records); a stopped order's count is no export's.
    void TellRecordsWithoutFile(const TJob& job, const TExportResult& result) const;
    std::optional<int> OrderFailed(const TJob& job, const std::exception& error, QStringList& failed);
    // The files of the order under way, as they are completed (also those before a stop or a failure), in
    // the order of their components, into the summary and the manifest. withoutFile: per component, the
    // order's records that no file takes (each of its files says so).
    void AddWritten(const TJob& job, int64_t withoutFile = 0);
    QJsonObject SummaryEntry(const TJob& job, const TExportedFile& file, int64_t withoutFile) const;
    void ReportIncomplete(const TJob& job) const;
    int EndExport(int exitCode);
    // --changed: takes the state's lock and answers the jobs of the orders to export.
    std::vector<TJob> ChangedJobs(const std::vector<TJob>& jobs, bool severalOrders);
    // Watching: the state's lock at every round after the first (TChangedOrders::KeepLock).
    void KeepStateLock();
    TChangedCandidate Candidate(const TJob& job) const;
    // --changed: the order's files are complete; the manifest says so, then the state.
    void PublishChanged(const TJob& job);
    int RunSteps();
    // From the orders on: list them, or export them (--changed: those that changed); connected.
    int ExportOrders();
    // --watch: round after round, the database detached between them (TWatchLoop).
    int Watch();
    int WatchRound();
    void Detach();
    // Watching: a failure whose cause may pass by itself (the database or the output folder cannot be
    // reached) is raised as EUnreachable. Only inside the handler of error.
    void RaiseIfUnreachable(const std::exception& error) const;
    // The folder that holds the exports (and by default the state): --output's, or Export.
    QString OutputRoot() const;
    QString OutputRootSubject() const;
    static QString FolderGoneText();
    void ReportFailure(const QString& text);
    bool WritesManifest() const;
    int WithManifest(int exitCode);
    // --chart: the order's chart as a picture in --output (BatchChart.cpp).
    int Chart(const TOrder& order);
    TChartPictureRequest ChartRequest(const TOrder& order) const;

    TBatchOptions options_;
    bool manifestRefused_ = false; // its name is one of the run's files: it is not written
    TExportSelection selection_;   // what of each order is exported; nothing chosen: all of it
    struct TParts;
    std::unique_ptr<TParts> parts_;
    std::unique_ptr<TChangedOrders> changed_; // --changed: the plan and the state, while the run holds it
    size_t changedExported_ = 0;
    QJsonArray summary_; // --json: a line per file written, in the order of the export
    int round_ = 0;      // --watch: the round under way, from 1
    QSet<QString> roundFailures_, lastRoundFailures_; // --watch: said in this round, and in the one before
};

} // namespace qrt
