#include "FbImpl.h"
#include "RowStore.h"

#include "platform/rtl/ValueText.h"

#include <ibase.h>

#include <QHash>
#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

namespace qrt {

using namespace Firebird;

namespace {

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

TFieldType FieldTypeOf(unsigned type, unsigned subType, int scale) {
    const bool exact = scale < 0 || subType == 1 || subType == 2; // NUMERIC / DECIMAL
    switch (type) {
    case SQL_SHORT:
        return exact ? TFieldType::ftBCD : TFieldType::ftSmallint;
    case SQL_LONG:
        return exact ? TFieldType::ftBCD : TFieldType::ftInteger;
    case SQL_INT64:
        return exact ? TFieldType::ftBCD : TFieldType::ftLargeint;
    case SQL_FLOAT:
        return TFieldType::ftSingle;
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return TFieldType::ftFloat;
    case SQL_TYPE_DATE:
        return TFieldType::ftDate;
    case SQL_TYPE_TIME:
        return TFieldType::ftTime;
    case SQL_TIMESTAMP:
        return TFieldType::ftTimeStamp;
    case SQL_TEXT:
        return TFieldType::ftFixedChar;
    case SQL_VARYING:
        return TFieldType::ftString;
    case SQL_BLOB:
        return subType == 1 ? TFieldType::ftMemo : TFieldType::ftBlob;
    case SQL_BOOLEAN:
        return TFieldType::ftBoolean;
    case SQL_ARRAY:
        return TFieldType::ftArray;
    default:
        return TFieldType::ftUnknown;
    }
}

std::vector<Column> ColumnsOf(fb::Client& client, IMessageMetadata* meta) {
    fb::Status st(client);
    std::vector<Column> cols(meta->getCount(&st));
    for (unsigned i = 0; i < cols.size(); ++i) {
        Column& c = cols[i];
        c.name = QString::fromUtf8(meta->getAlias(&st, i)).trimmed();
        if (c.name.isEmpty()) c.name = QString::fromUtf8(meta->getField(&st, i)).trimmed();
        c.relation = QString::fromUtf8(meta->getRelation(&st, i)).trimmed();
        c.field = QString::fromUtf8(meta->getField(&st, i)).trimmed();
        c.type = meta->getType(&st, i);
        c.subType = unsigned(meta->getSubType(&st, i));
        c.scale = meta->getScale(&st, i);
        c.charSet = meta->getCharSet(&st, i);
        c.length = meta->getLength(&st, i);
        c.offset = meta->getOffset(&st, i);
        c.nullOffset = meta->getNullOffset(&st, i);
        c.fieldType = FieldTypeOf(c.type, c.subType, c.scale);
        if (c.type == SQL_TEXT || c.type == SQL_VARYING) c.size = int(c.length) / fb::BytesPerChar(c.charSet);
    }
    return cols;
}

Kind KindOf(const Column& c) {
    const bool bcd = c.fieldType == TFieldType::ftBCD;
    switch (c.type) {
    case SQL_SHORT:
        return bcd ? Kind::Bcd16 : Kind::Int16;
    case SQL_LONG:
        return bcd ? Kind::Bcd32 : Kind::Int32;
    case SQL_INT64:
        return bcd ? Kind::Bcd64 : Kind::Int64;
    case SQL_FLOAT:
        return Kind::Single;
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return Kind::Double;
    case SQL_TYPE_DATE:
        return Kind::Date;
    case SQL_TYPE_TIME:
        return Kind::Time;
    case SQL_TIMESTAMP:
        return Kind::TimeStamp;
    case SQL_BOOLEAN:
        return Kind::Boolean;
    case SQL_TEXT:
        return Kind::Char;
    case SQL_VARYING:
        return Kind::VarChar;
    case SQL_BLOB:
        return Kind::Blob;
    default:
        return Kind::Other;
    }
}

// The kinds a field reads inline from a packed row: the numbers whose value is the stored value itself.
TPackedKind PackedKindOf(Kind kind) {
    switch (kind) {
    case Kind::Int16:
        return TPackedKind::Int16;
    case Kind::Int32:
        return TPackedKind::Int32;
    case Kind::Int64:
        return TPackedKind::Int64;
    case Kind::Single:
        return TPackedKind::Single;
    case Kind::Double:
        return TPackedKind::Double;
    default:
        return TPackedKind::None;
    }
}

// A packed row: a bitmap of the NULL values, then every value with its own size and no padding (values are
// read with memcpy), then the bytes of the VARCHAR values. Answers the size of the fixed part.
// varcharOffset: bytes of a VARCHAR's offset, 2 when every row fits in 64 KB, else 4.
unsigned PackLayout(std::vector<Column>& cols, unsigned varcharOffset) {
    unsigned at = unsigned(cols.size() + 7) / 8;
    for (unsigned i = 0; i < cols.size(); ++i) {
        Column& c = cols[i];
        c.nullByte = i / 8;
        c.nullMask = static_cast<unsigned char>(1u << (i % 8));
        c.kind = KindOf(c);
        c.number = PackedKindOf(c.kind);
        c.packedSize = c.type == SQL_VARYING ? varcharOffset : c.type == SQL_BLOB ? 8 : c.length;
        c.packedValue = at;
        at += c.packedSize;
    }
    // Fixed values of up to 8 bytes move as 8 bytes: what a move writes past its value is overwritten by the
    // next value, the VARCHAR bytes packed after them, or the next row (the store reserves the room).
    for (Column& c : cols)
        c.packKind = c.type == SQL_VARYING ? PackKind::VarChar
                     : c.packedSize <= 8   ? PackKind::Move8
                                           : PackKind::Exact;
    return at;
}

QString Quoted(const QString& name) {
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// The text bytes of a CHAR or VARCHAR value in a packed row; CHAR loses its trailing blanks.
std::pair<const char*, size_t> TextBytes(const Column& c, const unsigned char* row) {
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

QStringList SplitNames(const QString& list) {
    QStringList out;
    for (const QString& s : list.split(u';', Qt::SkipEmptyParts))
        if (!s.trimmed().isEmpty()) out << s.trimmed();
    return out;
}

} // namespace

struct TFDQuery::Impl {
    explicit Impl(TFDQuery& q) : q(q), link([this](TDataEvent e) { MasterEvent(e); }) {}

    TFDQuery& q;
    TFDConnection* conn = nullptr; // the connection the open query runs on
    uint64_t epoch = 0;
    IStatement* stmt = nullptr;
    ITransaction* tra = nullptr;
    bool sharedTra = false; // tra is the connection's snapshot: never ended here
    IResultSet* cursor = nullptr;
    bool cursorLost = false;
    bool snapshotEnded = false; // the cursor went with the snapshot it read in
    bool fetchedAll = true;
    bool forwardOnly = false; // Unidirectional as it was at Open: the store keeps the current row only
    std::vector<Column> cols;
    std::vector<int> blobCols;
    size_t messageLength = 0;
    unsigned fixedLength = 0;                // of a packed row
    std::vector<unsigned char> message;      // one fetched message, packed into the store; kPackSlack spare
                                             // bytes for the block moves of its last values
    std::unique_ptr<fb::Status> fetchStatus; // kept for the walk: no status object per row
    fb::RowStore rows;
    struct Move {
        unsigned from, to, size;
    };
    std::vector<Move> moves8, exactMoves; // Pack's plan
    std::vector<const Column*> varchars;
    std::vector<QByteArray> blobs;
    std::vector<QByteArray> nextBlobs; // forward only: the blobs of the row being fetched
    // The last date decoded: neighbouring rows mostly share their date.
    mutable int32_t lastDays = 0;
    mutable TSqlDate lastDate = fb::DecodeDate(0);
    std::optional<int64_t> count;
    QHash<QString, TVariant> params; // by upper-case name
    fb::ParsedSql parsed;
    MasterLink link;
    TBookmark lastMaster;

    fb::Client& Client() { return conn->impl().Client(); }
    TFDConnection::Impl& Conn() { return conn->impl(); }
    fb::TextOptions Options() const { return {q.StrsEmpty2Null, q.StrsTrim2Len}; }

    // ---- statement execution

    std::vector<TVariant> ParamValues() const {
        std::vector<TVariant> values;
        values.reserve(parsed.names.size());
        for (const QString& name : parsed.names)
            values.push_back(params.value(name));
        return values;
    }

    // Prepares the statement text and opens its cursor in a new read-only transaction, or in the
    // connection's snapshot while one runs. A failure leaves no handle behind.
    void Execute() {
        const QByteArray text = parsed.sql.toUtf8();
        const std::vector<TVariant> values = ParamValues();
        try {
            Conn().Run([&] {
                ReleaseHandles(false);
                fb::Client& cl = Client();
                IAttachment* att = Conn().att;
                fb::Status st(cl);
                epoch = Conn().epoch;
                tra = Conn().BeginRead(sharedTra);
                stmt = att->prepare(&st, tra, 0, text.constData(), 3, IStatement::PREPARE_PREFETCH_METADATA);
                Ref<IMessageMetadata> out(stmt->getOutputMetadata(&st));
                Ref<IMessageMetadata> declared(stmt->getInputMetadata(&st));
                fb::InputMessage in;
                fb::BuildInput(cl, declared.get(), values, Options(), in);
                cursor = stmt->openCursor(&st, tra, in.meta, in.buffer.data(), out.get(), 0);
                cols = ColumnsOf(cl, out.get());
                messageLength = out->getMessageLength(&st);
            });
        } catch (...) {
            ReleaseHandles(true);
            throw;
        }
        // A packed row is never longer than its fixed part and the message.
        fixedLength = PackLayout(cols, 4);
        if (fixedLength + messageLength < 0x10000) fixedLength = PackLayout(cols, 2);
        PlanPack();
        message.assign(messageLength + kPackSlack, 0);
        blobCols.clear();
        for (int i = 0; i < int(cols.size()); ++i)
            if (cols[i].type == SQL_BLOB) blobCols.push_back(i);
        rows.Clear();
        rows.SetKeepLastOnly(forwardOnly);
        blobs.clear();
        nextBlobs.clear();
        fetchedAll = false;
        cursorLost = false;
        snapshotEnded = false;
        count.reset();
    }

    // Ends the cursor, its transaction and statement. graceful: tell the server; a failure there loses
    // nothing (the fetched rows stay) and is ignored. Otherwise the handles are only released.
    void ReleaseHandles(bool graceful) {
        graceful = graceful && conn && conn->impl().att && epoch == conn->impl().epoch && !conn->impl().lost;
        auto end = [&](auto*& obj, auto closeFn) {
            if (!obj) return;
            if (graceful) {
                try {
                    fb::Status st(Client());
                    closeFn(obj, &st);
                    obj = nullptr;
                    return;
                } catch (const FbException& e) {
                    if (fb::IsConnectionLost(e.getStatus())) conn->impl().lost = true;
                }
            }
            obj->release();
            obj = nullptr;
        };
        end(cursor, [](IResultSet* c, ThrowStatusWrapper* st) { c->close(st); });
        end(stmt, [](IStatement* s, ThrowStatusWrapper* st) { s->free(st); });
        if (std::exchange(sharedTra, false)) tra = nullptr; // the snapshot is the connection's to end
        end(tra, [](ITransaction* t, ThrowStatusWrapper* st) { t->commit(st); });
    }

    // ---- fetching

    bool FetchOne() {
        if (fetchedAll) return false;
        if (cursorLost || !cursor) {
            if (snapshotEnded)
                throw EDatabaseError(QStringLiteral(
                    "The snapshot this query was reading in has ended before all its rows were "
                    "read: open or refresh the query to read them"));
            throw EDatabaseError(
                QStringLiteral("The connection to the database was lost while reading the query"));
        }
        int rc = 0;
        try {
            rc = Conn().Guard([&] {
                if (!fetchStatus) fetchStatus = std::make_unique<fb::Status>(Client());
                fb::Status& st = *fetchStatus; // the wrapper clears it before each call
                int r = cursor->fetchNext(&st, message.data());
                if (r == IStatus::RESULT_OK && !blobCols.empty()) {
                    // Forward only, the current row's blobs stay readable until the new row replaces it.
                    if (forwardOnly) nextBlobs.clear();
                    LoadBlobs(message.data(), forwardOnly ? nextBlobs : blobs);
                }
                return r;
            });
        } catch (...) {
            fetchedAll = true;
            ReleaseHandles(false);
            cursorLost = true;
            throw;
        }
        if (rc == IStatus::RESULT_OK) {
            Pack();
            if (forwardOnly && !blobCols.empty()) blobs.swap(nextBlobs);
            return true;
        }
        fetchedAll = true;
        ReleaseHandles(true);
        return false;
    }

    // Copies the fetched message into the store: NULL flags to bits, each value without padding, each
    // VARCHAR with only the bytes it holds. The bytes of a NULL value are copied too (they are never read),
    // so only a VARCHAR, whose length would be garbage, asks whether it is NULL. Moves are whole 8 or 16
    // bytes; both the message and the reserved row have kPackSlack bytes beyond their end for that.
    void Pack() {
        const unsigned char* msg = message.data();
        unsigned char* row = rows.Reserve(fixedLength + messageLength + kPackSlack);
        unsigned bits = 0;
        for (size_t i = 0; i < cols.size(); ++i) {
            bits |= unsigned(LoadPacked<int16_t>(msg + cols[i].nullOffset) != 0) << (i % 8);
            if (i % 8 == 7 || i + 1 == cols.size()) {
                row[i / 8] = static_cast<unsigned char>(bits);
                bits = 0;
            }
        }
        for (const Move& m : moves8)
            std::memcpy(row + m.to, msg + m.from, 8);
        for (const Move& m : exactMoves)
            std::memcpy(row + m.to, msg + m.from, m.size);
        unsigned tail = fixedLength;
        for (const Column* c : varchars) {
            if (LoadPacked<int16_t>(msg + c->nullOffset)) continue;
            const unsigned char* from = msg + c->offset;
            unsigned char* to = row + c->packedValue;
            const unsigned bytes = 2u + LoadPacked<uint16_t>(from);
            if (c->packedSize == 2) {
                const auto at = static_cast<uint16_t>(tail);
                std::memcpy(to, &at, 2);
            } else {
                std::memcpy(to, &tail, 4);
            }
            for (unsigned i = 0; i < bytes; i += 16)
                std::memcpy(row + tail + i, from + i, 16);
            tail += bytes;
        }
        rows.Commit(tail);
    }

    // The moves of Pack, by kind, in column order: a later 8-byte move or exact move overwrites what an
    // earlier 8-byte move wrote past its value.
    void PlanPack() {
        moves8.clear();
        exactMoves.clear();
        varchars.clear();
        for (const Column& c : cols) {
            if (c.packKind == PackKind::Move8)
                moves8.push_back({c.offset, c.packedValue, 8});
            else if (c.packKind == PackKind::Exact)
                exactMoves.push_back({c.offset, c.packedValue, c.packedSize});
            else
                varchars.push_back(&c);
        }
    }

    // Blob values are read with the row (the transaction ends with the cursor) into `into`; the row keeps
    // their index there.
    void LoadBlobs(unsigned char* slot, std::vector<QByteArray>& into) {
        fb::Status st(Client());
        for (int i : blobCols) {
            const Column& c = cols[i];
            if (LoadPacked<int16_t>(slot + c.nullOffset)) continue;
            ISC_QUAD id = LoadPacked<ISC_QUAD>(slot + c.offset);
            Ref<IBlob> blob(Conn().att->openBlob(&st, tra, &id, 0, nullptr));
            QByteArray data;
            char buffer[32768];
            for (;;) {
                unsigned got = 0;
                const int r = blob->getSegment(&st, sizeof buffer, buffer, &got);
                if (r != IStatus::RESULT_OK && r != IStatus::RESULT_SEGMENT) break;
                data.append(buffer, got);
            }
            blob->close(&st);
            blob.release();
            const uint64_t index = into.size();
            into.push_back(std::move(data));
            std::memcpy(slot + c.offset, &index, sizeof index);
        }
    }

    // ---- values

    bool RawNull(int64_t row, int field) const {
        const Column& c = cols[field];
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
        const Column& c = cols[field];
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
    [[gnu::noinline]] TVariant HeapValue(const Column& c, const unsigned char* base, bool empty2Null) const {
        const unsigned char* p = base + c.packedValue;
        if (c.kind == Kind::Char || c.kind == Kind::VarChar) {
            const auto [text, size] = TextBytes(c, base);
            if (size == 0 && empty2Null) return {};
            return fb::DecodeText(text, size, c.charSet);
        }
        if (c.kind == Kind::Blob) {
            const QByteArray& data = blobs[size_t(LoadPacked<uint64_t>(p))];
            if (c.subType != 1) return data;
            if (data.isEmpty() && empty2Null) return {};
            return fb::DecodeText(data.constData(), size_t(data.size()), c.charSet);
        }
        return QByteArray(reinterpret_cast<const char*>(p), int(c.length));
    }

    bool IsNull(int64_t row, int field) const {
        if (RawNull(row, field)) return true;
        if (!q.StrsEmpty2Null) return false;
        const Column& c = cols[field];
        if (c.type == SQL_TEXT || c.type == SQL_VARYING) return TextBytes(c, rows.Row(row)).second == 0;
        if (c.type == SQL_BLOB && c.subType == 1)
            return blobs[size_t(LoadPacked<uint64_t>(rows.Row(row) + c.packedValue))].isEmpty();
        return false;
    }

    // ---- opening, re-running

    void Prepare() {
        conn = q.Connection;
        if (!conn) throw EDatabaseError(QStringLiteral("The query has no connection"));
        if (!conn->Connected()) conn->Open();
        auto& list = conn->impl().queries;
        if (std::find(list.begin(), list.end(), &q) == list.end()) list.push_back(&q);
        parsed = fb::ParseParams(q.SQL.join(u'\n'));
    }

    void Unregister() {
        if (!conn) return;
        auto& list = conn->impl().queries;
        list.erase(std::remove(list.begin(), list.end(), &q), list.end());
    }

    bool SameLayout() const {
        if (int(cols.size()) != q.FieldCount()) return false;
        for (int i = 0; i < int(cols.size()); ++i) {
            const TField& f = q.Fields(i);
            if (f.FieldName() != cols[i].name || f.DataType() != cols[i].fieldType ||
                f.Size() != cols[i].size)
                return false;
        }
        return true;
    }

    // Runs the statement again under the open query: fields stay, the rows are fetched anew.
    void Rerun(int64_t keepRow, bool afterOpen) {
        ReleaseHandles(true);
        rows.Clear();
        blobs.clear();
        fetchedAll = true;
        count.reset();
        try {
            Prepare();
            Execute();
        } catch (...) {
            q.RowsReplaced();
            throw;
        }
        if (!SameLayout()) { // the statement now yields other fields: open afresh
            q.Close();
            q.Open();
            return;
        }
        DescribePackedFields(); // the same fields over the new rows
        q.RowsReplaced(keepRow);
        if (afterOpen && q.AfterOpen) q.AfterOpen(q);
    }

    // Where the fields' number values lie in a packed row, for the fields' inline reads.
    void DescribePackedFields() {
        for (size_t i = 0; i < cols.size(); ++i) {
            const Column& c = cols[i];
            TPackedField packed{c.number, c.nullMask, static_cast<uint16_t>(c.nullByte), c.packedValue};
            TDataSet::SetPackedField(q.Fields(static_cast<int>(i)), packed);
        }
    }

    // ---- master-detail

    TDataSet* Master() const { return q.MasterSource ? q.MasterSource->DataSet() : nullptr; }

    void BindMaster() {
        if (link.DataSource() != q.MasterSource) link.SetDataSource(q.MasterSource);
    }

    // Sets the detail parameters from the master's current record; answers whether there is a master.
    bool SetMasterValues() {
        TDataSet* master = Master();
        if (!master) return false;
        const QStringList masterFields = SplitNames(q.MasterFields);
        QStringList detailFields = SplitNames(q.DetailFields);
        for (int i = 0; i < masterFields.size(); ++i) {
            const QString param = (i < detailFields.size() ? detailFields[i] : masterFields[i]).toUpper();
            TVariant value;
            if (master->Active()) value = master->FieldByName(masterFields[i]).Value();
            params.insert(param, value);
        }
        lastMaster = master->GetBookmark();
        if (q.OnMasterSetValues) q.OnMasterSetValues(q);
        return true;
    }

    void MasterEvent(TDataEvent event) {
        if (event == TDataEvent::FieldsClearing || event == TDataEvent::StateChanged) return;
        TDataSet* master = Master();
        if (!master || !q.Active()) return; // a closed detail stays closed
        if (event == TDataEvent::RecordChanged) {
            const TBookmark now = master->GetBookmark();
            if (now.row == lastMaster.row && now.generation == lastMaster.generation) return;
        }
        if (q.State() == TDataSetState::dsEdit || q.State() == TDataSetState::dsInsert) q.Cancel();
        SetMasterValues();
        Rerun(-1, true);
    }

    // ---- record actions

    QString Relation() const {
        QString relation;
        for (const Column& c : cols) {
            if (c.relation.isEmpty()) continue;
            if (relation.isEmpty())
                relation = c.relation;
            else if (relation != c.relation)
                relation.clear(), relation = QStringLiteral("\x01");
        }
        if (relation.isEmpty() || relation == QStringLiteral("\x01"))
            throw EDatabaseError(
                QStringLiteral("The rows of this query cannot be changed: they do not come from one table"));
        return relation;
    }

    // Prepares sql in tra, runs it with values; fills *out with the first row's first column when given.
    bool RunStatement(ITransaction* t, const QString& sql, const std::vector<TVariant>& values,
                      QByteArray* out) {
        fb::Client& cl = Client();
        fb::Status st(cl);
        const QByteArray text = sql.toUtf8();
        Ref<IStatement> s(
            Conn().att->prepare(&st, t, 0, text.constData(), 3, IStatement::PREPARE_PREFETCH_METADATA));
        Ref<IMessageMetadata> declared(s->getInputMetadata(&st));
        fb::InputMessage in;
        fb::BuildInput(cl, declared.get(), values, {}, in);
        if (!out) {
            s->execute(&st, t, in.meta, in.buffer.data(), nullptr, nullptr);
            return true;
        }
        Ref<IMessageMetadata> outMeta(s->getOutputMetadata(&st));
        std::vector<unsigned char> buffer(outMeta->getMessageLength(&st));
        Ref<IResultSet> rs(s->openCursor(&st, t, in.meta, in.buffer.data(), outMeta.get(), 0));
        const bool found = rs->fetchNext(&st, buffer.data()) == IStatus::RESULT_OK;
        if (found) {
            const unsigned char* p = buffer.data() + outMeta->getOffset(&st, 0);
            *out = outMeta->getType(&st, 0) == SQL_VARYING
                       ? QByteArray(reinterpret_cast<const char*>(p + 2), LoadPacked<uint16_t>(p))
                       : QByteArray(reinterpret_cast<const char*>(p), int(outMeta->getLength(&st, 0)));
        }
        rs->close(&st);
        rs.release();
        return found;
    }

    // The RDB$DB_KEY of a fetched row, found by the row's values (blobs aside).
    QByteArray DbKey(ITransaction* t, const QString& relation, int64_t row) {
        QStringList where;
        std::vector<TVariant> values;
        for (int i = 0; i < int(cols.size()); ++i) {
            const Column& c = cols[i];
            if (c.relation.isEmpty() || c.type == SQL_BLOB || c.type == SQL_ARRAY) continue;
            if (RawNull(row, i)) {
                where << Quoted(c.field) + QStringLiteral(" is null");
            } else {
                where << Quoted(c.field) + QStringLiteral(" = ?");
                values.push_back(Value(row, i, false));
            }
        }
        QString sql = QStringLiteral("select first 1 RDB$DB_KEY from ") + Quoted(relation);
        if (!where.isEmpty()) sql += QStringLiteral(" where ") + where.join(QStringLiteral(" and "));
        QByteArray key;
        if (!RunStatement(t, sql, values, &key))
            throw EDatabaseError(QStringLiteral("Record not found or changed by another user"));
        return key;
    }

    // Runs action in a read-write transaction, then re-reads the rows keeping the cursor near keepRow.
    void Change(int64_t keepRow, const std::function<void(ITransaction*, const QString&)>& action) {
        const QString relation = Relation();
        Conn().Run([&] {
            ITransaction* t = StartTransaction(Client(), Conn().att, fb::WriteTpb());
            try {
                action(t, relation);
            } catch (...) {
                EndTransaction(Client(), t, false);
                throw;
            }
            EndTransaction(Client(), t, true);
        });
        Rerun(keepRow, false);
    }
};

// ---------------------------------------------------------------- TFDQuery

TFDQuery::TFDQuery(TFDConnection* connection) : Connection(connection), impl_(std::make_unique<Impl>(*this)) {
    StrsEmpty2Null = true;
    StrsTrim2Len = true;
}

TFDQuery::~TFDQuery() {
    Close();
    impl_->link.SetDataSource(nullptr);
    impl_->Unregister();
}

void TFDQuery::SetParam(const QString& name, const TVariant& value) {
    impl_->params.insert(name.toUpper(), value);
}

TVariant TFDQuery::Param(const QString& name) const {
    return impl_->params.value(name.toUpper());
}

void TFDQuery::SetMasterSource(TDataSource* source) {
    MasterSource = source;
    impl_->BindMaster();
}

int TFDQuery::RecordCount() {
    Impl& d = *impl_;
    if (!Active()) return 0;
    if (!d.count) {
        const QByteArray text = fb::CountStatement(d.parsed.sql).toUtf8();
        const std::vector<TVariant> values = d.ParamValues();
        d.count = d.Conn().Run([&] {
            fb::Client& cl = d.Client();
            fb::Status st(cl);
            bool shared = false; // the snapshot: the connection ends it
            ITransaction* t = d.Conn().BeginRead(shared);
            int64_t n = 0;
            try {
                Ref<IStatement> s(d.Conn().att->prepare(&st, t, 0, text.constData(), 3, 0));
                Ref<IMessageMetadata> declared(s->getInputMetadata(&st));
                fb::InputMessage in;
                fb::BuildInput(cl, declared.get(), values, d.Options(), in);
                // One BIGINT column; the output message is built here rather than asked for.
                Ref<IMetadataBuilder> builder(cl.master->getMetadataBuilder(&st, 1));
                builder->setType(&st, 0, SQL_INT64);
                builder->setLength(&st, 0, 8);
                Ref<IMessageMetadata> outMeta(builder->getMetadata(&st));
                std::vector<unsigned char> buffer(outMeta->getMessageLength(&st));
                s->execute(&st, t, in.meta, in.buffer.data(), outMeta.get(), buffer.data());
                std::memcpy(&n, buffer.data() + outMeta->getOffset(&st, 0), sizeof n);
            } catch (...) {
                if (!shared) EndTransaction(cl, t, false);
                throw;
            }
            if (!shared) EndTransaction(cl, t, true);
            return n;
        });
    }
    return int(std::min<int64_t>(*d.count, std::numeric_limits<int>::max()));
}

int64_t TFDQuery::FetchedRows() const {
    return impl_->rows.Count();
}
int TFDQuery::MessageSize() const {
    return int(impl_->messageLength);
}
int64_t TFDQuery::RowStoreBytes() const {
    return impl_->rows.Bytes();
}

void TFDQuery::DropServerHandles() {
    Impl& d = *impl_;
    const bool hadCursor = d.cursor != nullptr;
    d.ReleaseHandles(false);
    if (hadCursor && !d.fetchedAll) d.cursorLost = true;
}

void TFDQuery::SnapshotEnding() {
    Impl& d = *impl_;
    if (!d.sharedTra) return; // reads in a transaction of its own, or has no cursor
    const bool unread = d.cursor && !d.fetchedAll;
    d.ReleaseHandles(true);
    if (unread) d.cursorLost = d.snapshotEnded = true;
}

void TFDQuery::InternalOpen() {
    Impl& d = *impl_;
    d.forwardOnly = Unidirectional;
    SetForwardOnly(Unidirectional);
    d.BindMaster();
    d.Prepare();
    d.SetMasterValues();
    d.Execute();
    for (const Column& c : d.cols)
        AddField(c.name, c.fieldType, c.size);
    d.DescribePackedFields();
}

const unsigned char* TFDQuery::PackedRow(int64_t row) const {
    return impl_->rows.Row(row);
}

void TFDQuery::InternalClose() {
    Impl& d = *impl_;
    d.ReleaseHandles(true);
    d.rows.Clear();
    d.blobs.clear();
    d.cols.clear();
    d.count.reset();
    d.fetchedAll = true;
    d.Unregister();
}

bool TFDQuery::RowExists(int64_t row) {
    Impl& d = *impl_;
    while (d.rows.Count() <= row && d.FetchOne()) {
    }
    return row < d.rows.Count();
}

int64_t TFDQuery::FetchAllRows() {
    Impl& d = *impl_;
    while (d.FetchOne()) {
    }
    return d.rows.Count();
}

bool TFDQuery::RowFieldIsNull(int64_t row, int field) const {
    return impl_->IsNull(row, field);
}

TVariant TFDQuery::RowFieldValue(int64_t row, int field) const {
    return impl_->Value(row, field, StrsEmpty2Null);
}

bool TFDQuery::RowAppendAsciiText(int64_t row, int field, std::string& out, const TFormatSettings& fs) const {
    const Impl& d = *impl_;
    const Column& c = d.cols[size_t(field)];
    const unsigned char* base = d.rows.Row(row);
    if (base[c.nullByte] & c.nullMask) return true; // NULL has no text
    const unsigned char* p = base + c.packedValue;
    if (c.number != TPackedKind::None) return AppendPackedNumberText(c.number, p, out, fs);
    switch (c.kind) {
    case Kind::Bcd16:
        return AppendBcdText(TBcd{LoadPacked<int16_t>(p), -c.scale}, out, fs);
    case Kind::Bcd32:
        return AppendBcdText(TBcd{LoadPacked<int32_t>(p), -c.scale}, out, fs);
    case Kind::Bcd64:
        return AppendBcdText(TBcd{LoadPacked<int64_t>(p), -c.scale}, out, fs);
    case Kind::Date:
        return AppendDateText(d.Date(LoadPacked<int32_t>(p)), out, fs);
    case Kind::Time:
        return AppendTimeText(fb::DecodeTime(LoadPacked<uint32_t>(p)), out, fs);
    case Kind::TimeStamp:
        return AppendTimeStampText(
            {d.Date(LoadPacked<int32_t>(p)), fb::DecodeTime(LoadPacked<uint32_t>(p + 4))}, out, fs);
    case Kind::Char:
    case Kind::VarChar: {
        if (!fb::IsAsciiCompatible(c.charSet)) break;
        const auto [text, size] = TextBytes(c, base);
        if (!fb::IsAscii(text, size)) return false;
        out.append(text, size); // an empty text is NULL or empty: no text either way
        return true;
    }
    case Kind::Int16: // numbers: written above
    case Kind::Int32:
    case Kind::Int64:
    case Kind::Single:
    case Kind::Double:
    case Kind::Boolean:
    case Kind::Blob:
    case Kind::Other:
        break;
    }
    return TDataSet::RowAppendAsciiText(row, field, out, fs);
}

void TFDQuery::InternalInsertRow(const std::vector<TVariant>& values) {
    Impl& d = *impl_;
    d.Change(CurrentRow(), [&](ITransaction* t, const QString& relation) {
        QStringList names, marks;
        std::vector<TVariant> given;
        for (int i = 0; i < int(d.cols.size()); ++i) {
            if (d.cols[i].relation.isEmpty() || VarIsNull(values[i])) continue;
            names << Quoted(d.cols[i].field);
            marks << QStringLiteral("?");
            given.push_back(values[i]);
        }
        const QString sql = names.isEmpty()
                                ? QStringLiteral("insert into %1 default values").arg(Quoted(relation))
                                : QStringLiteral("insert into %1 (%2) values (%3)")
                                      .arg(Quoted(relation), names.join(u','), marks.join(u','));
        d.RunStatement(t, sql, given, nullptr);
    });
}

void TFDQuery::InternalUpdateRow(int64_t row, const std::vector<TVariant>& values) {
    Impl& d = *impl_;
    QStringList sets;
    std::vector<TVariant> given;
    for (int i = 0; i < int(d.cols.size()); ++i) {
        if (d.cols[i].relation.isEmpty() || values[i] == RowFieldValue(row, i)) continue;
        sets << Quoted(d.cols[i].field) + QStringLiteral(" = ?");
        given.push_back(values[i]);
    }
    if (sets.isEmpty()) return;
    d.Change(row, [&](ITransaction* t, const QString& relation) {
        std::vector<TVariant> all = given;
        all.push_back(d.DbKey(t, relation, row));
        d.RunStatement(
            t, QStringLiteral("update %1 set %2 where RDB$DB_KEY = ?").arg(Quoted(relation), sets.join(u',')),
            all, nullptr);
    });
}

void TFDQuery::InternalDeleteRow(int64_t row) {
    Impl& d = *impl_;
    d.Change(row, [&](ITransaction* t, const QString& relation) {
        const QByteArray key = d.DbKey(t, relation, row);
        d.RunStatement(t, QStringLiteral("delete from %1 where RDB$DB_KEY = ?").arg(Quoted(relation)), {key},
                       nullptr);
    });
}

void TFDQuery::InternalRefresh() {
    impl_->Rerun(CurrentRow(), false);
}

} // namespace qrt
