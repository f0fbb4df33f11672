#pragma once
// Firebird access over the client library's OO API: driver link, connection and query.
// Only this folder includes Firebird headers. Errors are EDatabaseError with Firebird's own message
// (or naming the client library's path); nothing here shows a dialog, and no message ever holds the password.
#include "platform/data/DataSet.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace qrt {

namespace fb {
struct Client;
}

// Names the client library. Release gives up the loaded library, so the next connection loads VendorLib.
class TFDPhysFBDriverLink {
public:
    QString DriverID;  // "FB25"
    QString VendorLib; // path or soname of the client library; empty = "libfbclient.so.2"
    void Release();

    // The library named by VendorLib, loaded at the first use after construction or Release.
    std::shared_ptr<fb::Client> LoadedClient();

private:
    std::shared_ptr<fb::Client> loaded_;
};

// Connection parameters: DriverID, UserName, Password, Database ("host:path", "inet://host:port/path",
// or a file path for the embedded engine; passed to the client unchanged).
class TFDConnectionParams {
public:
    QString DriverID;
    QString UserName;
    QString Password;
    QString Database;
    // Seconds a server may take to take the connection and answer its first packet; 0: the client's own
    // bound (ConnectionTimeout of firebird.conf, 180 s by default). The embedded engine ignores it.
    int ConnectTimeout = 0;
    void Clear() { *this = TFDConnectionParams{}; }
};

// The Firebird client library named cannot be loaded, or is none: no database was asked.
class EClientLibraryError : public EDatabaseError {
public:
    using EDatabaseError::EDatabaseError;
};

// Firebird error codes that callers tell apart (EDatabaseError::HasErrorCode), without Firebird's headers.
constexpr intptr_t kFbLoginRefused = 335544472; // isc_login: user name and password not accepted
constexpr intptr_t kFbNetworkError = 335544721; // isc_network_error: the server cannot be reached
constexpr intptr_t kFbIoError = 335544344;      // isc_io_error: the database file cannot be opened
// isc_already_opened: another engine instance (another process's embedded engine) holds the file
constexpr intptr_t kFbAlreadyOpened = 335545107;
constexpr intptr_t kFbOpenFailed = 335544734;   // isc_io_open_err: with kFbIoError, the file's open failed
constexpr intptr_t kFbNoPermission = 335544352; // isc_no_priv: at attach, the file cannot be written
// isc_sys_request: a system call of the engine failed; at an embedded attach, on its lock folder
constexpr intptr_t kFbSystemCallFailed = 335544373;
constexpr intptr_t kFbCancelled = 335544794; // isc_cancelled: the operation was cancelled
// isc_bad_db_format: the file is long enough to hold a header page, and its header is none of Firebird's
constexpr intptr_t kFbNoDatabaseFile = 335544323;
// isc_random, the engine's code for a failure told only in words: with kFbIoError at an attach, the file is
// shorter than a database's header page ("File size is less than expected")
constexpr intptr_t kFbOtherFailure = 335544382;
// isc_wrong_ods: the database's on-disk structure is another Firebird version's than this engine's
constexpr intptr_t kFbOtherOnDiskStructure = 335544379;
constexpr intptr_t kFbTableUnknown = 335544580; // isc_dsql_relation_err: a statement names no such table
// A connection that the network or the server took away (isc_conn_lost, isc_net_read_err, isc_net_write_err,
// isc_lost_db_connection), or a server or database that is shutting down (isc_shutdown, isc_att_shutdown).
constexpr intptr_t kFbConnectionLost = 335544648;
constexpr intptr_t kFbNetReadError = 335544726;
constexpr intptr_t kFbNetWriteError = 335544727;
constexpr intptr_t kFbLostDbConnection = 335544741;
constexpr intptr_t kFbShutdown = 335544528;
constexpr intptr_t kFbAttachmentShutdown = 335544856;
// isc_connect_reject: a server that took the connection but did not answer within the connect timeout (a
// hung or stopped server), or a server of an older protocol.
constexpr intptr_t kFbConnectRejected = 335544421;

// For a stop of the program, from any thread: cancels what every connection's database is doing for it (a
// statement, a fetch, a count), which then raises EDatabaseError in the thread that waited for it. Does
// nothing where nothing runs. An attach under way is not cancelled.
void CancelDatabaseOperations();

// The last database step of a process, after every connection has been destroyed: shuts the loaded client
// libraries down (the embedded engine gives up its database files and lock files), so nothing of this
// process can block the next one.
void ShutdownDatabaseClients();

class TFDConnection {
public:
    TFDConnection();
    ~TFDConnection();
    TFDConnection(const TFDConnection&) = delete;
    TFDConnection& operator=(const TFDConnection&) = delete;

    TFDConnectionParams Params;
    QString DriverName;                        // "FB"
    bool LoginPrompt = false;                  // never prompts
    bool AutoReconnect = true;                 // a lost connection is attached again once at its next use
    TFDPhysFBDriverLink* DriverLink = nullptr; // the client library to load; none = the default library

    bool Connected() const;
    void SetConnected(bool connected); // raises EDatabaseError
    void Open() { SetConnected(true); }
    void Close() { SetConnected(false); }

    // Runs a statement that returns no rows (DDL, insert/update/delete) in its own transaction.
    void ExecSQL(const QString& sql);
    // Creates a new database file (or server database; default character set UTF8) and detaches again.
    static void CreateDatabase(const QString& database, const QString& userName, const QString& password,
                               const QString& clientLibrary = {});
    // Drops the connected database and disconnects.
    void DropDatabase();

    // One read-only snapshot (concurrency) transaction for a group of statements, such as one export: while
    // it runs, every query Open and re-run (master-detail, Refresh) and every RecordCount of this connection
    // reads in it and sees the database as it was when the snapshot started. Outside it, each of them reads
    // in a read-only read-committed transaction of its own.
    // - StartSnapshot raises EDatabaseError when a snapshot runs already or the connection is closed. A
    //   query that is open when it starts keeps reading in its own transaction until it runs again.
    // - ExecSQL and the record actions write in transactions of their own; the snapshot does not see them.
    // - EndSnapshot commits it; nothing when none runs. A query still reading in it stops first: its cursor
    //   is closed, the rows it has read stay readable, and reading further raises EDatabaseError until the
    //   query is opened or refreshed again. A failure to end it is raised, except when the connection is lost
    //   (the server has ended it with the link). Afterwards it is gone whatever happened, and queries read in
    //   their own transactions again.
    // - A lost connection ends the snapshot: a new attachment cannot continue it, so AutoReconnect does not
    //   apply. Reads raise EDatabaseError saying so until EndSnapshot; the next read after it attaches again.
    //   Closing the connection ends it likewise.
    void StartSnapshot();
    void EndSnapshot();
    bool InSnapshot() const;

    // While a wait handler is set (until it is set to {}), a statement that may keep the engine busy for
    // long (opening a query, a record count) runs on a thread of its own, and the calling thread calls
    // waiting every 20 ms until it has returned, so that a front end's events run meanwhile. waiting
    // answering false (or raising) cancels the statement, which then raises EDatabaseError with
    // kFbCancelled. What the handler runs on this connection meanwhile reaches the engine directly.
    void SetWaitHandler(std::function<bool()> waiting);
    // Whether the handler's thread waits for the engine right now (the handler is being called from it).
    bool Waiting() const;

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

// Runs the connection's snapshot (see TFDConnection::StartSnapshot) for the life of the scope: ended on every
// way out. End ends it earlier and raises what EndSnapshot raises; the destructor cannot raise, so a failure
// to end it there is not heard (the snapshot is gone all the same).
class TSnapshotScope {
public:
    explicit TSnapshotScope(TFDConnection& connection);
    ~TSnapshotScope();
    TSnapshotScope(const TSnapshotScope&) = delete;
    TSnapshotScope& operator=(const TSnapshotScope&) = delete;
    void End();

private:
    TFDConnection& connection_;
    bool running_ = true;
};

// A query over the connection, implementing the dataset API. Named parameters (":Auftragkey").
// Master-detail: with MasterSource set, a change of the master's current record re-runs the open query
// for the new key without closing it (fields and column settings stay), raising OnMasterSetValues once the
// key is set and AfterOpen after the new rows are there; the cursor goes to the first record.
class TFDQuery : public TDataSet {
public:
    explicit TFDQuery(TFDConnection* connection = nullptr);
    ~TFDQuery() override;

    TFDConnection* Connection = nullptr;
    QStringList SQL; // the statement text, one item per line
    // Forward only, set before Open: a walk that reads each row once keeps only the current row (memory the
    // same for any number of rows) and cannot go back; see TDataSet::ForwardOnly. RecordCount, re-runs and
    // the field reads work as usual. Without blob columns, on two or more cores, the rows are fetched on a
    // thread of the query's own a few blocks ahead (QRT_FETCH_THREAD=0: on the caller's thread); it ends
    // whenever the query's cursor does.
    bool Unidirectional = false;

    // Parameters by name (case-insensitive), set before Open.
    void SetParam(const QString& name, const TVariant& value);
    TVariant Param(const QString& name) const;
    // The statement and every parameter of another query as it holds them now (the values its master set
    // included), for a query that reads the same records another way (such as forward only).
    void CopyStatement(const TFDQuery& other);

    // Master-detail link.
    TDataSource* MasterSource = nullptr;
    QString MasterFields; // ";"-separated field names of the master
    QString DetailFields; // ";"-separated parameter names of this query
    std::function<void(TDataSet&)> OnMasterSetValues;
    void SetMasterSource(TDataSource* source); // binds the link; also sets MasterSource

    int RecordCount() override; // total rows of the statement: a counting statement, kept until re-run

    // Row store figures: rows fetched so far, bytes of one fetched message, bytes the store holds.
    int64_t FetchedRows() const;
    int MessageSize() const;
    int64_t RowStoreBytes() const;

    // Called by the connection when its attachment goes away: the query's cursor is gone with it.
    void DropServerHandles();
    // Called by the connection before its snapshot ends: a cursor reading in it is closed.
    void SnapshotEnding();

    struct Impl;

protected:
    void InternalOpen() override;
    void InternalClose() override;
    bool RowExists(int64_t row) override;
    int64_t FetchAllRows() override;
    const unsigned char* PackedRow(int64_t row) const override;
    bool RowFieldIsNull(int64_t row, int field) const override;
    TVariant RowFieldValue(int64_t row, int field) const override;
    // Numbers, dates, times and ASCII text straight from the stored row; the rest through the value.
    bool RowAppendAsciiText(int64_t row, int field, std::string& out,
                            const TFormatSettings& fs) const override;
    void InternalInsertRow(const std::vector<TVariant>& values) override;
    void InternalUpdateRow(int64_t row, const std::vector<TVariant>& values) override;
    void InternalDeleteRow(int64_t row) override;
    void InternalRefresh() override;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace qrt
