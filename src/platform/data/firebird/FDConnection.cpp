#include "FbImpl.h"

#include "platform/rtl/Secret.h"

#include <QCoreApplication>
#include <cstring>
#include <ibase.h>

#include <map>
#include <mutex>
#include <vector>

#include <utility>

namespace qrt {

using namespace Firebird;

namespace {
// The connection's texts: written in German, given in the chosen language by the translation catalogue.
struct TTexts {
    Q_DECLARE_TR_FUNCTIONS(FDConnection)
};
} // namespace

// ---------------------------------------------------------------- driver link

std::shared_ptr<fb::Client> TFDPhysFBDriverLink::LoadedClient() {
    if (!loaded_) loaded_ = fb::LoadClient(VendorLib);
    return loaded_;
}

void TFDPhysFBDriverLink::Release() {
    loaded_.reset();
}

// ---------------------------------------------------------------- cancelling from another thread

namespace {

// The attachments a stop may cancel from another thread. Each entry holds a reference of its own, so an
// attachment that its connection detaches meanwhile stays a valid object for a cancel under way.
struct TCancelEntry {
    IAttachment* att;
    std::shared_ptr<fb::Client> client;
};
std::mutex gCancelMutex;
std::map<const void*, TCancelEntry>& CancelEntries() {
    static std::map<const void*, TCancelEntry> entries;
    return entries;
}

void RegisterForCancel(const void* owner, IAttachment* att, const std::shared_ptr<fb::Client>& client) {
    att->addRef();
    IAttachment* previous = nullptr;
    {
        const std::lock_guard lock(gCancelMutex);
        TCancelEntry& entry = CancelEntries()[owner];
        previous = entry.att;
        entry = {att, client};
    }
    if (previous) previous->release();
}

void UnregisterForCancel(const void* owner) {
    IAttachment* att = nullptr;
    {
        const std::lock_guard lock(gCancelMutex);
        const auto it = CancelEntries().find(owner);
        if (it == CancelEntries().end()) return;
        att = it->second.att;
        CancelEntries().erase(it);
    }
    att->release();
}

} // namespace

void CancelDatabaseOperations() {
    std::vector<TCancelEntry> entries;
    {
        const std::lock_guard lock(gCancelMutex);
        for (const auto& [owner, entry] : CancelEntries()) {
            entry.att->addRef();
            entries.push_back(entry);
        }
    }
    for (const TCancelEntry& entry : entries) {
        try {
            fb::Status st(*entry.client);
            entry.att->cancelOperation(&st, fb_cancel_raise);
        } catch (const FbException&) {
            // Nothing to cancel, or the attachment is gone: either way nothing waits on it.
        }
        entry.att->release();
    }
}

void ShutdownDatabaseClients() {
    fb::ShutdownClients();
}

// ---------------------------------------------------------------- transactions

ITransaction* StartTransaction(fb::Client& client, IAttachment* att, const std::string& tpb) {
    fb::Status st(client);
    return att->startTransaction(&st, unsigned(tpb.size()),
                                 reinterpret_cast<const unsigned char*>(tpb.data()));
}

void EndTransaction(fb::Client& client, ITransaction*& tra, bool commit) {
    if (!tra) return;
    fb::Status st(client);
    if (commit) {
        try {
            tra->commit(&st);
            tra = nullptr;
            return;
        } catch (const FbException&) {
            // fall through to the rollback; the commit's error is raised by the caller's path below
            try {
                tra->rollback(&st);
                tra = nullptr;
            } catch (const FbException&) {
                tra->release();
                tra = nullptr;
            }
            throw;
        }
    }
    try {
        tra->rollback(&st);
    } catch (const FbException&) {
        tra->release();
    }
    tra = nullptr;
}

// ---------------------------------------------------------------- attachment

namespace {

// isc_dpb_set_bind of Firebird 4's headers, missing from 3.0's: the session's SET BIND rules, given at the
// attach so that every attachment has them, a new one after a lost connection included (a SET BIND
// statement would go with the attachment). A 3.0 client passes the tag on; a 3.0 engine ignores it.
constexpr unsigned char kDpbSetBind = 93;
// What a 3.0 client cannot read becomes what it can, every digit kept: the wide numbers (INT128, and with it
// NUMERIC/DECIMAL of 19 to 38 digits, which are stored as INT128; DECFLOAT) as their exact text, which the
// query reads back as numbers; the types with a time zone as the session's local time (LEGACY: without the
// zone, in the session's time zone, which is the server's default zone).
constexpr const char* kWideTypeBindings = "int128 to varchar;decfloat to varchar;time zone to legacy";

} // namespace

static std::string Dpb(fb::Client& client, const TFDConnectionParams& params) {
    fb::Status st(client);
    Ref<IXpbBuilder> dpb(client.util->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0));
    // Names go to the client as UTF-8, a database path with "Łódź" in it included; without this tag the
    // client would read the path in the machine's locale and refuse what the locale cannot hold.
    dpb->insertTag(&st, isc_dpb_utf8_filename);
    dpb->insertString(&st, isc_dpb_user_name, params.UserName.toUtf8().constData());
    QByteArray password = params.Password.toUtf8();
    if (!password.isEmpty()) dpb->insertString(&st, isc_dpb_password, password.constData());
    WipeBytes(password);
    if (params.ConnectTimeout > 0) dpb->insertInt(&st, isc_dpb_connect_timeout, params.ConnectTimeout);
    dpb->insertString(&st, kDpbSetBind, kWideTypeBindings);
    std::string bytes(reinterpret_cast<const char*>(dpb->getBuffer(&st)), dpb->getBufferLength(&st));
    // The builder's own copy of the password goes with it: cleared first.
    explicit_bzero(const_cast<unsigned char*>(dpb->getBuffer(&st)), dpb->getBufferLength(&st));
    return bytes;
}

void TFDConnection::Impl::Attach() {
    const TFDConnectionParams& p = owner.Params;
    if (p.Database.isEmpty()) throw EDatabaseError(QStringLiteral("No database name given"));
    if (!client) client = owner.DriverLink ? owner.DriverLink->LoadedClient() : fb::LoadClient({});
    std::string dpb = Guard([&] { return Dpb(*client, p); });
    // The parameter block holds the password: cleared on every way out of the attach.
    struct TWipe {
        std::string& bytes;
        ~TWipe() { WipeBytes(bytes); }
    } wipe{dpb};
    const QByteArray name = p.Database.toUtf8();
    att = Guard([&] {
        fb::Status st(*client);
        return client->provider->attachDatabase(&st, name.constData(), unsigned(dpb.size()),
                                                reinterpret_cast<const unsigned char*>(dpb.data()));
    });
    RegisterForCancel(this, att, client);
    ++epoch;
    lost = false;
    serverMajor.reset();
    wideFields.clear();
}

int TFDConnection::Impl::ServerMajorVersion() {
    if (!serverMajor) serverMajor = Guard([&] { return fb::ServerMajorVersion(*client, att); });
    return *serverMajor;
}

void TFDConnection::Impl::DropAttachment() {
    for (TFDQuery* q : queries)
        q->DropServerHandles();
    if (snapshot) snapshot->release();
    snapshot = nullptr;
    UnregisterForCancel(this);
    if (att) att->release();
    att = nullptr;
}

void TFDConnection::Impl::EnsureAttached() {
    if (!att) throw EDatabaseError(QStringLiteral("The connection to the database is closed"));
    if (!lost) return;
    if (inSnapshot) RaiseSnapshotLost({});
    if (!owner.AutoReconnect)
        throw fb::FbError(TTexts::tr("Die Verbindung zur Datenbank ist abgerissen."), false);
    DropAttachment();
    Attach();
}

void TFDConnection::Impl::CancelOperation() {
    if (!att) return;
    try {
        fb::Status st(*client);
        att->cancelOperation(&st, fb_cancel_raise);
    } catch (const FbException&) {
        // Nothing to cancel: what ran has returned meanwhile.
    }
}

// ---------------------------------------------------------------- waiting for a long statement

void TFDConnection::SetWaitHandler(std::function<bool()> waiting) {
    impl_->waiting = std::move(waiting);
}

bool TFDConnection::Waiting() const {
    return impl_->inWait;
}

void TFDConnection::Impl::WaitForStatement(
    const std::function<bool(std::chrono::milliseconds)>& returnedWithin) {
    constexpr std::chrono::milliseconds kBeat{20};
    if (returnedWithin(kBeat)) return; // a short call is not worth the front end's attention
    if (!waiting || inWait) {
        while (!returnedWithin(kBeat)) {
        }
        return;
    }
    inWait = true;
    const struct Waited {
        bool& inWait;
        ~Waited() { inWait = false; }
    } waited{inWait};
    std::exception_ptr failure;
    while (!returnedWithin(kBeat)) {
        bool goOn = false;
        if (!failure) {
            try {
                goOn = waiting();
            } catch (...) {
                failure = std::current_exception();
            }
        }
        // Asked again at every beat until the call returns: a cancel that comes between two of the engine's
        // calls of one step (a prepare and the open after it) finds nothing to cancel and is lost.
        if (!goOn) CancelOperation();
    }
    if (failure) std::rethrow_exception(failure);
}

// ---------------------------------------------------------------- snapshot

namespace {
QString SnapshotClosedMessage() {
    return TTexts::tr(
        "Die Verbindung zur Datenbank wurde während einer Momentaufnahme (einer Sicht auf die "
        "Datenbank zu einem Zeitpunkt, aus der mehrere Abfragen lesen) geschlossen. Die "
        "Momentaufnahme kann nicht fortgesetzt werden: beenden Sie den Vorgang und beginnen Sie "
        "ihn neu.");
}
} // namespace

ITransaction* TFDConnection::Impl::BeginRead(bool& shared) {
    shared = inSnapshot;
    if (!inSnapshot) return StartTransaction(*client, att, fb::ReadTpb());
    if (!snapshot) throw fb::FbError(snapshotGone, false);
    return snapshot;
}

void TFDConnection::Impl::AbandonSnapshot(const QString& why) {
    if (inSnapshot && snapshotGone.isEmpty()) snapshotGone = why;
    if (!snapshot) return;
    if (lost) {
        snapshot->release(); // the server ended it with the link
        snapshot = nullptr;
        return;
    }
    try {
        EndTransaction(*client, snapshot, true);
    } catch (const FbException&) {
        // Ignored deliberately: the connection is going away, and the detach ends the transaction on the
        // server; EndTransaction has released the handle.
    }
}

void TFDConnection::Impl::RaiseSnapshotLost(const QString& cause) {
    QString message =
        TTexts::tr("Die Verbindung zur Datenbank ist während einer Momentaufnahme (einer Sicht auf "
                   "die Datenbank zu einem Zeitpunkt, aus der mehrere Abfragen lesen) abgerissen. "
                   "Eine neue Verbindung kann sie nicht fortsetzen: beenden Sie den Vorgang und "
                   "beginnen Sie ihn neu.");
    if (!cause.isEmpty()) message += u'\n' + cause;
    throw fb::FbError(message, true,
                      lostCodes.empty() ? std::vector<intptr_t>{kFbConnectionLost} : lostCodes);
}

bool TFDConnection::InSnapshot() const {
    return impl_->inSnapshot;
}

void TFDConnection::StartSnapshot() {
    Impl& d = *impl_;
    if (d.inSnapshot)
        throw EDatabaseError(QStringLiteral("A snapshot is already running on this connection"));
    if (!Connected())
        throw EDatabaseError(
            QStringLiteral("Cannot start a snapshot: the connection to the database is closed"));
    d.snapshot = d.Run([&] { return StartTransaction(d.Client(), d.att, fb::SnapshotTpb()); });
    d.snapshotGone.clear();
    d.inSnapshot = true;
}

void TFDConnection::EndSnapshot() {
    Impl& d = *impl_;
    if (!d.inSnapshot) return;
    // The cursors reading in it close first: the transaction is never ended under an open cursor.
    for (TFDQuery* q : std::vector<TFDQuery*>(d.queries))
        q->SnapshotEnding();
    d.inSnapshot = false;
    d.snapshotGone.clear();
    if (!d.snapshot) return; // gone with its connection already
    if (d.lost) {
        d.snapshot->release(); // the server ended it with the link; the next use attaches again
        d.snapshot = nullptr;
        return;
    }
    try {
        d.Guard([&] { EndTransaction(d.Client(), d.snapshot, true); });
    } catch (const fb::FbError& e) {
        // A lost connection is ignored deliberately: the server has ended the transaction with the link.
        if (!e.connectionLost) throw;
    }
}

TSnapshotScope::TSnapshotScope(TFDConnection& connection) : connection_(connection) {
    connection_.StartSnapshot();
}

TSnapshotScope::~TSnapshotScope() {
    if (!running_) return;
    try {
        connection_.EndSnapshot();
    } catch (const EDatabaseError&) {
        // A destructor cannot raise; EndSnapshot leaves no transaction behind even when it fails, and End()
        // is there for a caller that must hear the failure.
    }
}

void TSnapshotScope::End() {
    if (!std::exchange(running_, false)) return;
    connection_.EndSnapshot();
}

// ---------------------------------------------------------------- connection

TFDConnection::TFDConnection() : impl_(std::make_unique<Impl>(*this)) {}

TFDConnection::~TFDConnection() {
    for (TFDQuery* q : std::vector<TFDQuery*>(impl_->queries)) {
        q->Close();
        q->Connection = nullptr;
    }
    impl_->AbandonSnapshot({});
    UnregisterForCancel(impl_.get());
    if (impl_->att) {
        try {
            fb::Status st(*impl_->client);
            impl_->att->detach(&st);
        } catch (const FbException&) {
            impl_->att->release(); // the server is gone; nothing to give back
        }
    }
}

bool TFDConnection::Connected() const {
    return impl_->att != nullptr;
}

void TFDConnection::SetConnected(bool connected) {
    Impl& d = *impl_;
    if (connected == Connected()) return;
    if (connected) {
        d.client.reset();
        d.Attach();
        return;
    }
    for (TFDQuery* q : std::vector<TFDQuery*>(d.queries))
        q->Close();
    d.AbandonSnapshot(SnapshotClosedMessage());
    UnregisterForCancel(&d);
    try {
        fb::Status st(d.Client());
        d.att->detach(&st);
        d.att = nullptr;
    } catch (const FbException&) {
        d.DropAttachment(); // a broken link cannot be detached politely; closing must still succeed
    }
    d.lost = false;
}

void TFDConnection::ExecSQL(const QString& sql) {
    Impl& d = *impl_;
    if (!Connected()) Open();
    const QByteArray text = sql.toUtf8();
    d.Run([&] {
        ITransaction* tra = StartTransaction(d.Client(), d.att, fb::WriteTpb());
        try {
            fb::Status st(d.Client());
            d.att->execute(&st, tra, 0, text.constData(), 3, nullptr, nullptr, nullptr, nullptr);
        } catch (...) {
            EndTransaction(d.Client(), tra, false);
            throw;
        }
        EndTransaction(d.Client(), tra, true);
    });
}

void TFDConnection::CreateDatabase(const QString& database, const QString& userName, const QString& password,
                                   const QString& clientLibrary) {
    auto client = fb::LoadClient(clientLibrary);
    try {
        fb::Status st(*client);
        Ref<IXpbBuilder> dpb(client->util->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0));
        dpb->insertTag(&st, isc_dpb_utf8_filename);
        dpb->insertString(&st, isc_dpb_user_name, userName.toUtf8().constData());
        if (!password.isEmpty()) dpb->insertString(&st, isc_dpb_password, password.toUtf8().constData());
        dpb->insertInt(&st, isc_dpb_page_size, 8192);
        dpb->insertInt(&st, isc_dpb_sql_dialect, 3);
        dpb->insertString(&st, isc_dpb_set_db_charset, "UTF8");
        IAttachment* att = client->provider->createDatabase(&st, database.toUtf8().constData(),
                                                            dpb->getBufferLength(&st), dpb->getBuffer(&st));
        att->detach(&st);
    } catch (const FbException& e) {
        fb::Raise(*client, e);
    }
}

void TFDConnection::DropDatabase() {
    Impl& d = *impl_;
    if (!Connected()) Open();
    for (TFDQuery* q : std::vector<TFDQuery*>(d.queries))
        q->Close();
    d.AbandonSnapshot(SnapshotClosedMessage());
    UnregisterForCancel(&d);
    d.Run([&] {
        fb::Status st(d.Client());
        d.att->dropDatabase(&st);
        d.att = nullptr;
    });
}

} // namespace qrt
