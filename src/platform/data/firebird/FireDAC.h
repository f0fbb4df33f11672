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
    void Clear() { *this = TFDConnectionParams{}; }
};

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

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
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

    // Parameters by name (case-insensitive), set before Open.
    void SetParam(const QString& name, const TVariant& value);
    TVariant Param(const QString& name) const;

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
