#pragma once
// Internal to the Firebird layer: the state of a query, shared by the files that implement it.
//   FDQuery.cpp              the statement: execute, re-run, count, release; the dataset calls
//   FDQueryColumns.cpp       the result's columns and their field types
//   FDQueryRows.cpp          fetching rows and packing them into the row store
//   FDQueryValues.cpp        the values of a packed row
//   FDQueryMasterDetail.cpp  the detail's link to its master
//   FDQueryRecordActions.cpp insert, update and delete
// The reads of a value are inline here: a whole-table walk reads millions of them.
#include "FbImpl.h"
#include "FetchAhead.h"
#include "RowStore.h"

#include <ibase.h>

#include <QHash>
#include <cstring>
#include <functional>
#include <optional>
#include <utility>

namespace qrt {

namespace fb {

// How a stored value is read: one dense switch instead of Firebird's sparse type numbers.
enum class Kind : unsigned char {
    Int16,
    Int32,
    Int64,
    Bcd16,
    Bcd32,
    Bcd64,
    Single,
    Double,
    Date,
    Time,
    TimeStamp,
    Boolean,
    Char,
    VarChar,
    Decimal, // a wide number that the server sends as text (see MarkWideDecimals)
    Blob,
    Other
};
// How a fetched value is packed: an 8-byte move (the next value's move overwrites the excess), the exact
// bytes, or a VARCHAR's length and bytes.
enum class PackKind : unsigned char { Move8, Exact, VarChar };
// Bytes past the end of a fetched message and of a row's reserved room, so that Pack moves whole blocks.
constexpr unsigned kPackSlack = 16;

struct Column {
    QString name;     // output name (alias)
    QString relation; // table the value comes from; empty for an expression
    QString field;    // column name in that table
    unsigned type = 0, subType = 0, charSet = 0, length = 0, offset = 0, nullOffset = 0;
    // In a packed row: the null bit (byte, mask) and the value's offset and size. A VARCHAR's value is the
    // offset of its length and bytes, which follow the fixed part of the row.
    unsigned nullByte = 0, packedValue = 0, packedSize = 0;
    unsigned char nullMask = 0;
    Kind kind = Kind::Other;
    TPackedKind number = TPackedKind::None; // a number read as stored: shared with the fields' inline reads
    PackKind packKind = PackKind::Exact;
    int scale = 0;
    TFieldType fieldType = TFieldType::ftUnknown;
    int size = 0;
};

// The columns of a statement's output message, with their field types and read kinds.
std::vector<Column> ColumnsOf(Client& client, Firebird::IMessageMetadata* meta);

// A Firebird 4 server sends the wide numbers (INT128, NUMERIC/DECIMAL(19..38), DECFLOAT) to this client as
// VARCHAR text, bound so at the attach. Of a statement's VARCHAR columns that come straight from a table's
// field, those declared as such numbers become ftFMTBcd fields of Kind::Decimal, read as TDecimal. The
// declared types are read in tra from the system tables, once per table and attachment (cache); servers
// before 4.0 have no such types and are not asked. A computed column stays text.
void MarkWideDecimals(TFDConnection::Impl& conn, Firebird::ITransaction* tra, std::vector<Column>& cols);

// A Decimal column's value, or EDatabaseError naming the column when its text is no number.
TDecimal DecimalValue(const Column& c, const unsigned char* row);

// A packed row: a bitmap of the NULL values, then every value with its own size and no padding (values are
// read with memcpy), then the bytes of the VARCHAR values. Answers the size of the fixed part.
// varcharOffset: bytes of a VARCHAR's offset, 2 when every row fits in 64 KB, else 4.
unsigned PackLayout(std::vector<Column>& cols, unsigned varcharOffset);

// The text bytes of a CHAR or VARCHAR value in a packed row; CHAR loses its trailing blanks.
inline std::pair<const char*, size_t> TextBytes(const Column& c, const unsigned char* row) {
    const unsigned char* p = row + c.packedValue;
    if (c.type == SQL_VARYING) {
        p = row + (c.packedSize == 2 ? LoadPacked<uint16_t>(p) : LoadPacked<uint32_t>(p));
        return {reinterpret_cast<const char*>(p + 2), LoadPacked<uint16_t>(p)};
    }
    size_t n = c.length;
    while (n > 0 && p[n - 1] == ' ')
        --n;
    return {reinterpret_cast<const char*>(p), n};
}

class MasterLink : public TDataLink {
public:
    explicit MasterLink(std::function<void(TDataEvent)> onEvent) : onEvent_(std::move(onEvent)) {}
    void DataEvent(TDataEvent event) override { onEvent_(event); }

private:
    std::function<void(TDataEvent)> onEvent_;
};

} // namespace fb

struct TFDQuery::Impl {
    explicit Impl(TFDQuery& q) : q(q), link([this](TDataEvent e) { MasterEvent(e); }) {}

    TFDQuery& q;
    TFDConnection* conn = nullptr; // the connection the open query runs on
    uint64_t epoch = 0;
    Firebird::IStatement* stmt = nullptr;
    Firebird::ITransaction* tra = nullptr;
    bool sharedTra = false; // tra is the connection's snapshot: never ended here
    Firebird::IResultSet* cursor = nullptr;
    bool cursorLost = false;
    bool snapshotEnded = false; // the cursor went with the snapshot it read in
    bool fetchedAll = true;
    bool forwardOnly = false; // Unidirectional as it was at Open: the store keeps the current row only
    std::vector<fb::Column> cols;
    std::vector<int> blobCols;
    size_t messageLength = 0;
    unsigned fixedLength = 0;                // of a packed row
    std::vector<unsigned char> message;      // one fetched message, packed into the store; kPackSlack spare
                                             // bytes for the block moves of its last values
    std::unique_ptr<fb::Status> fetchStatus; // kept for the walk: no status object per row
    // Forward only, without blobs, on two or more cores: the fetches run on a thread of their own (started
    // at the first fetch, ended before any handle is released).
    std::unique_ptr<fb::FetchAhead> ahead;
    bool fetchAhead = false; // ahead is wanted for the open cursor
    fb::RowStore rows;
    struct Move {
        unsigned from, to, size;
    };
    std::vector<Move> moves8, exactMoves; // Pack's plan
    std::vector<const fb::Column*> varchars;
    std::vector<QByteArray> blobs;
    std::vector<QByteArray> nextBlobs; // forward only: the blobs of the row being fetched
    // The last date decoded: neighbouring rows mostly share their date.
    mutable int32_t lastDays = 0;
    mutable TSqlDate lastDate = fb::DecodeDate(0);
    std::optional<int64_t> count;
    QHash<QString, TVariant> params; // by upper-case name
    fb::ParsedSql parsed;
    fb::MasterLink link;
    TBookmark lastMaster;

    fb::Client& Client() { return conn->impl().Client(); }
    TFDConnection::Impl& Conn() { return conn->impl(); }
    fb::TextOptions Options() const { return {q.StrsEmpty2Null, q.StrsTrim2Len}; }

    // ---- statement execution (FDQuery.cpp)

    std::vector<TVariant> ParamValues() const;
    // Prepares the statement text and opens its cursor in a new read-only transaction, or in the
    // connection's snapshot while one runs. A failure leaves no handle behind.
    void Execute();
    // Ends the cursor, its transaction and statement. graceful: tell the server; a failure there loses
    // nothing (the fetched rows stay) and is ignored. Otherwise the handles are only released.
    void ReleaseHandles(bool graceful);
    void Prepare();
    void Unregister();
    bool SameLayout() const;
    // Runs the statement again under the open query: fields stay, the rows are fetched anew.
    void Rerun(int64_t keepRow, bool afterOpen);
    // Where the fields' number values lie in a packed row, for the fields' inline reads.
    void DescribePackedFields();

    // ---- fetching (FDQueryRows.cpp)

    bool FetchOne();
    // FetchOne through the fetch thread.
    bool FetchOneAhead();
    // Ends the fetch thread, if one runs; the cursor is this thread's again.
    void StopFetchAhead();
    // Copies a fetched message into the store: NULL flags to bits, each value without padding, each
    // VARCHAR with only the bytes it holds.
    inline void Pack(const unsigned char* msg);
    // The moves of Pack, by kind, in column order.
    void PlanPack();
    // Blob values are read with the row (the transaction ends with the cursor) into `into`; the row keeps
    // their index there.
    inline void LoadBlobs(unsigned char* slot, std::vector<QByteArray>& into);

    // ---- values (inline here for the walk; the rest in FDQueryValues.cpp)

    bool RawNull(int64_t row, int field) const {
        const fb::Column& c = cols[field];
        return (rows.Row(row)[c.nullByte] & c.nullMask) != 0;
    }

    TSqlDate Date(int32_t days) const {
        if (days != lastDays) {
            lastDate = fb::DecodeDate(days);
            lastDays = days;
        }
        return lastDate;
    }

    [[gnu::always_inline]] TVariant Value(int64_t row, int field, bool empty2Null) const {
        using fb::Kind;
        const fb::Column& c = cols[field];
        const unsigned char* base = rows.Row(row);
        if (base[c.nullByte] & c.nullMask) return {};
        const unsigned char* p = base + c.packedValue;
        if (c.number != TPackedKind::None) return PackedNumberValue(c.number, p);
        switch (c.kind) {
        case Kind::Bcd16:
            return TBcd{LoadPacked<int16_t>(p), -c.scale};
        case Kind::Bcd32:
            return TBcd{LoadPacked<int32_t>(p), -c.scale};
        case Kind::Bcd64:
            return TBcd{LoadPacked<int64_t>(p), -c.scale};
        case Kind::Date:
            return Date(LoadPacked<int32_t>(p));
        case Kind::Time:
            return fb::DecodeTime(LoadPacked<uint32_t>(p));
        case Kind::TimeStamp:
            return TSqlTimeStamp{Date(LoadPacked<int32_t>(p)), fb::DecodeTime(LoadPacked<uint32_t>(p + 4))};
        case Kind::Boolean:
            return *p != 0;
        case Kind::Decimal:
            return fb::DecimalValue(c, base);
        case Kind::Int16: // numbers: read above
        case Kind::Int32:
        case Kind::Int64:
        case Kind::Single:
        case Kind::Double:
        case Kind::Char:
        case Kind::VarChar:
        case Kind::Blob:
        case Kind::Other:
            break;
        }
        return HeapValue(c, base, empty2Null);
    }

    // Values that live on the heap (text, blobs, raw bytes): kept out of line, so reading a number stays a
    // short call.
    [[gnu::noinline]] TVariant HeapValue(const fb::Column& c, const unsigned char* base,
                                         bool empty2Null) const;
    inline bool IsNull(int64_t row, int field) const;

    // ---- master-detail (FDQueryMasterDetail.cpp)

    TDataSet* Master() const { return q.MasterSource ? q.MasterSource->DataSet() : nullptr; }
    void BindMaster() {
        if (link.DataSource() != q.MasterSource) link.SetDataSource(q.MasterSource);
    }
    // Sets the detail parameters from the master's current record; answers whether there is a master.
    bool SetMasterValues();
    void MasterEvent(TDataEvent event);

    // ---- record actions (FDQueryRecordActions.cpp)

    QString Relation() const;
    // Prepares sql in tra, runs it with values; fills *out with the first row's first column when given.
    bool RunStatement(Firebird::ITransaction* t, const QString& sql, const std::vector<TVariant>& values,
                      QByteArray* out);
    // The RDB$DB_KEY of a fetched row, found by the row's values (blobs aside).
    QByteArray DbKey(Firebird::ITransaction* t, const QString& relation, int64_t row);
    // Runs action in a read-write transaction, then re-reads the rows keeping the cursor near keepRow.
    void Change(int64_t keepRow, const std::function<void(Firebird::ITransaction*, const QString&)>& action);
};

} // namespace qrt
