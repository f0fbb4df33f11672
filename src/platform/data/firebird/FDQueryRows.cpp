// Fetching a query's rows and packing each into the row store.
#include "FDQueryImpl.h"

#include <QCoreApplication>

namespace qrt {

using namespace Firebird;

namespace fb {

namespace {

// The rows' texts: written in German, given in the chosen language by the translation catalogue.
struct TTexts {
    Q_DECLARE_TR_FUNCTIONS(FDQueryRows)
};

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

} // namespace

unsigned PackLayout(std::vector<Column>& cols, unsigned varcharOffset) {
    unsigned at = unsigned(cols.size() + 7) / 8;
    for (unsigned i = 0; i < cols.size(); ++i) {
        Column& c = cols[i];
        c.nullByte = i / 8;
        c.nullMask = static_cast<unsigned char>(1u << (i % 8));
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

} // namespace fb

using fb::Column;
using fb::kPackSlack;
using fb::PackKind;

// Copies the fetched message into the store: NULL flags to bits, each value without padding, each
// VARCHAR with only the bytes it holds. The bytes of a NULL value are copied too (they are never read),
// so only a VARCHAR, whose length would be garbage, asks whether it is NULL. Moves are whole 8 or 16
// bytes; both the message and the reserved row have kPackSlack bytes beyond their end for that.
inline void TFDQuery::Impl::Pack(const unsigned char* msg) {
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

inline void TFDQuery::Impl::LoadBlobs(unsigned char* slot, std::vector<QByteArray>& into) {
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

bool TFDQuery::Impl::FetchOne() {
    if (fetchedAll) return false;
    if (cursorLost || !cursor) {
        if (snapshotEnded)
            throw EDatabaseError(
                QStringLiteral("The snapshot this query was reading in has ended before all its rows were "
                               "read: open or refresh the query to read them"));
        throw EDatabaseError(
            fb::TTexts::tr("Die Verbindung zur Datenbank ist beim Lesen der Abfrage abgerissen."));
    }
    if (fetchAhead) return FetchOneAhead();
    int rc = 0;
    try {
        const auto fetch = [&] {
            if (!fetchStatus) fetchStatus = std::make_unique<fb::Status>(Client());
            fb::Status& st = *fetchStatus; // the wrapper clears it before each call
            int r = cursor->fetchNext(&st, message.data());
            if (r == IStatus::RESULT_OK && !blobCols.empty()) {
                // Forward only, the current row's blobs stay readable until the new row replaces it.
                if (forwardOnly) nextBlobs.clear();
                LoadBlobs(message.data(), forwardOnly ? nextBlobs : blobs);
            }
            return r;
        };
        // A first fetch may take the engine long (a filter that finds its first row late).
        rc = Conn().Guard([&] { return rows.Count() == 0 ? Conn().WhileWaiting(fetch) : fetch(); });
    } catch (...) {
        fetchedAll = true;
        ReleaseHandles(false);
        cursorLost = true;
        throw;
    }
    if (rc == IStatus::RESULT_OK) {
        Pack(message.data());
        if (forwardOnly && !blobCols.empty()) blobs.swap(nextBlobs);
        return true;
    }
    fetchedAll = true;
    ReleaseHandles(true);
    return false;
}

bool TFDQuery::Impl::FetchOneAhead() {
    const unsigned char* msg = nullptr;
    try {
        // The fetch thread's failure is raised here, so the connection's state is kept by this thread.
        msg = Conn().Guard([&] {
            if (!ahead)
                ahead = std::make_unique<fb::FetchAhead>(
                    Client(), cursor, messageLength, kPackSlack,
                    [this](const std::function<bool(std::chrono::milliseconds)>& returnedWithin) {
                        Conn().WaitForStatement(returnedWithin);
                    });
            return ahead->Next();
        });
    } catch (...) {
        fetchedAll = true;
        ReleaseHandles(false);
        cursorLost = true;
        throw;
    }
    if (msg) {
        Pack(msg);
        return true;
    }
    fetchedAll = true;
    ReleaseHandles(true);
    return false;
}

void TFDQuery::Impl::StopFetchAhead() {
    if (!ahead) return;
    ahead->Stop([this] {
        // A fetch that does not return by itself (a server that does not answer) is cancelled.
        if (conn) Conn().CancelOperation();
    });
    ahead.reset();
}

// The moves of Pack, by kind, in column order: a later 8-byte move or exact move overwrites what an
// earlier 8-byte move wrote past its value.
void TFDQuery::Impl::PlanPack() {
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

} // namespace qrt
