/*
 * Runs a query's SQL on its connection's attachment and feeds the rows to the dataset above it.
 * Prepare registers the query with the connection and parses the text; Execute then opens the
 * cursor and works out how rows are packed. Rows are fetched only as they are asked for.
 * ReleaseHandles gives back cursor, statement and transaction, and it tells a private read
 * transaction from the connection's shared snapshot. The connection calls back into its registered
 * queries when the attachment or the snapshot goes away.
 */
#include "FDQueryImpl.h"

#include <algorithm>

namespace qrt {

using namespace Firebird;
using fb::Column;
using fb::kPackSlack;

// ---------------------------------------------------------------- statement execution

std::vector<TVariant> TFDQuery::Impl::ParamValues() const {
    // Follows the order of parsed.names, so that each value meets its place in the statement's
    // input message.
    std::vector<TVariant> values;
    values.reserve(parsed.names.size());
    for (const QString& name : parsed.names)
        values.push_back(params.value(name));
    return values;
}

void TFDQuery::Impl::Execute() {
    const QByteArray text = parsed.sql.toUtf8();
    const std::vector<TVariant> values = ParamValues();
    try {
        // Opening runs the engine's sort of an ordered statement: it may take seconds.
        Conn().RunLong([&] {
            // Starts from null handles, without a call to the server: what is still held may
            // belong to an attachment that is gone.
            ReleaseHandles(false);
            fb::Client& cl = Client();
            IAttachment* att = Conn().att;
            fb::Status st(cl);
            // Remembered so that ReleaseHandles can later tell whether these handles belong to the
            // attachment then in use.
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
        // Needs the columns and a transaction that is still open, and comes before the packing is
        // laid out from those columns.
        fb::MarkWideDecimals(Conn(), tra, cols);
    } catch (...) {
        // A failure halfway, such as a prepare that worked and an open that did not, must leave no
        // statement or transaction behind.
        ReleaseHandles(true);
        throw;
    }
    // A packed row is never longer than its fixed part and the message.
    fixedLength = PackLayout(cols, 4);
    // 0x10000 is the first length that two bytes cannot hold. A fixed part of 200 with a message
    // of 65000 gives 65200 and is laid out anew with 2; 600 with 65000 gives 65600 and stays with
    // 4.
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
    // Blob values are read with their row through the attachment: such a walk stays on this thread.
    fetchAhead = forwardOnly && blobCols.empty() && fb::FetchAhead::Wanted();
    fetchedAll = false;
    cursorLost = false;
    snapshotEnded = false;
    count.reset();
}

void TFDQuery::Impl::ReleaseHandles(bool graceful) {
    StopFetchAhead(); // the cursor is used from one thread at a time
    // The server is spoken to only when the handles belong to the live attachment. Handles of
    // epoch 3 on a connection now at epoch 4 are merely released locally, as their attachment has
    // been replaced.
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
                // The error goes no further, since closing must succeed; the lost link is noted
                // for EnsureAttached to deal with at the next use.
                if (fb::IsConnectionLost(e.getStatus())) conn->impl().lost = true;
            }
        }
        // Reached when no polite close was wanted or when it failed. A successful close, free or
        // commit has already given up the reference, hence the early return above.
        obj->release();
        obj = nullptr;
    };
    // From the inside out: the cursor depends on the statement and the transaction, so the
    // transaction ends last.
    end(cursor, [](IResultSet* c, ThrowStatusWrapper* st) { c->close(st); });
    end(stmt, [](IStatement* s, ThrowStatusWrapper* st) { s->free(st); });
    // With tra null the next call does nothing; a commit there would end the snapshot under the
    // other queries reading in it.
    if (std::exchange(sharedTra, false)) tra = nullptr; // the snapshot is the connection's to end
    end(tra, [](ITransaction* t, ThrowStatusWrapper* st) { t->commit(st); });
}

// ---------------------------------------------------------------- opening, re-running

void TFDQuery::Impl::Prepare() {
    conn = q.Connection;
    if (!conn) throw EDatabaseError(QStringLiteral("The query has no connection"));
    if (!conn->Connected()) conn->Open();
    auto& list = conn->impl().queries;
    // Rerun comes through here without unregistering first, so the query may already be in the
    // list.
    if (std::find(list.begin(), list.end(), &q) == list.end()) list.push_back(&q);
    parsed = fb::ParseParams(q.SQL.join(u'\n'));
}

void TFDQuery::Impl::Unregister() {
    if (!conn) return;
    auto& list = conn->impl().queries;
    // Changes the connection's list, which is why the connection walks a copy of it when it closes
    // its queries.
    list.erase(std::remove(list.begin(), list.end(), &q), list.end());
}

// Compares by position: the same columns in another order count as another layout.
bool TFDQuery::Impl::SameLayout() const {
    if (int(cols.size()) != q.FieldCount()) return false;
    for (int i = 0; i < int(cols.size()); ++i) {
        const TField& f = q.Fields(i);
        if (f.FieldName() != cols[i].name || f.DataType() != cols[i].fieldType || f.Size() != cols[i].size)
            return false;
    }
    return true;
}

void TFDQuery::Impl::Rerun(int64_t keepRow, bool afterOpen) {
    ReleaseHandles(true);
    rows.Clear();
    blobs.clear();
    // Holds until Execute succeeds and sets it back; after a failed run the query is thus empty
    // with nothing left to fetch.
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
        // This runs the statement a second time, and keepRow is dropped, as the fields themselves
        // are rebuilt.
        q.Close();
        q.Open();
        return;
    }
    DescribePackedFields(); // the same fields over the new rows
    q.RowsReplaced(keepRow);
    if (afterOpen && q.AfterOpen) q.AfterOpen(q);
}

// Pairs columns and fields by index, so it relies on InternalOpen adding the fields in the order
// of cols. Needed after each Execute, which lays out the packing anew.
void TFDQuery::Impl::DescribePackedFields() {
    for (size_t i = 0; i < cols.size(); ++i) {
        const Column& c = cols[i];
        TPackedField packed{c.number, c.nullMask, static_cast<uint16_t>(c.nullByte), c.packedValue};
        TDataSet::SetPackedField(q.Fields(static_cast<int>(i)), packed);
    }
}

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
    // Keys are upper case, so "Id" and "ID" name the same parameter.
    impl_->params.insert(name.toUpper(), value);
}

TVariant TFDQuery::Param(const QString& name) const {
    return impl_->params.value(name.toUpper());
}

void TFDQuery::CopyStatement(const TFDQuery& other) {
    SQL = other.SQL;
    impl_->params = other.impl_->params;
}

// Counts with a statement of its own, leaving the cursor where it is, and keeps the result until
// the query is run again or closed. Outside a snapshot it reads in a separate transaction, so the
// count may differ from the rows the cursor delivers.
int TFDQuery::RecordCount() {
    Impl& d = *impl_;
    if (!Active()) return 0;
    if (!d.count) {
        const QByteArray text = fb::CountStatement(d.parsed.sql).toUtf8();
        const std::vector<TVariant> values = d.ParamValues();
        d.count = d.Conn().RunLong([&] {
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
                // The metadata decides where the value lies in the message; copying the bytes
                // makes no demand on their alignment.
                std::memcpy(&n, buffer.data() + outMeta->getOffset(&st, 0), sizeof n);
            } catch (...) {
                if (!shared) EndTransaction(cl, t, false);
                throw;
            }
            if (!shared) EndTransaction(cl, t, true);
            return n;
        });
    }
    // A count of 3000000000 is reported as 2147483647 instead of wrapping to a negative number.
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

// Called when the attachment is dropped, so nothing is sent to the server. Rows already fetched
// stay; only a cursor with rows still to come is marked lost. The query must stay registered,
// because DropAttachment walks the live list.
void TFDQuery::DropServerHandles() {
    Impl& d = *impl_;
    const bool hadCursor = d.cursor != nullptr;
    d.ReleaseHandles(false);
    if (hadCursor && !d.fetchedAll) d.cursorLost = true;
}

void TFDQuery::SnapshotEnding() {
    Impl& d = *impl_;
    if (!d.sharedTra) return; // reads in a transaction of its own, or has no cursor
    // Taken before the release, which sets the cursor to null.
    const bool unread = d.cursor && !d.fetchedAll;
    d.ReleaseHandles(true);
    if (unread) d.cursorLost = d.snapshotEnded = true;
}

void TFDQuery::InternalOpen() {
    Impl& d = *impl_;
    // Set before Execute, which reads it to decide how many rows to keep and whether to fetch
    // ahead.
    d.forwardOnly = Unidirectional;
    SetForwardOnly(Unidirectional);
    d.BindMaster();
    d.Prepare();
    // Must precede Execute, which takes the parameter values as it starts.
    d.SetMasterValues();
    d.Execute();
    for (const Column& c : d.cols)
        AddField(c.name, c.fieldType, c.size);
    d.DescribePackedFields();
}

const unsigned char* TFDQuery::PackedRow(int64_t row) const {
    return impl_->rows.Row(row);
}

// The parameters are kept, so a later open runs with the same values unless they are set anew.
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
    // Fetches no further than asked: with 3 rows stored, asking for row 5 fetches rows 3, 4 and 5,
    // as numbering starts at 0.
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

void TFDQuery::InternalRefresh() {
    // The position is read before Rerun clears the rows. It is a row number, not a key: after an
    // insert ahead of it, the same number may mean another record.
    impl_->Rerun(CurrentRow(), false);
}

} // namespace qrt
