#include "FbImpl.h"

#include <ibase.h>

namespace qrt {

using namespace Firebird;

// ---------------------------------------------------------------- driver link

std::shared_ptr<fb::Client> TFDPhysFBDriverLink::LoadedClient() {
    if (!loaded_) loaded_ = fb::LoadClient(VendorLib);
    return loaded_;
}

void TFDPhysFBDriverLink::Release() {
    loaded_.reset();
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

static std::string Dpb(fb::Client& client, const TFDConnectionParams& params) {
    fb::Status st(client);
    Ref<IXpbBuilder> dpb(client.util->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0));
    // Names go to the client as UTF-8, a database path with "Łódź" in it included; without this tag the
    // client would read the path in the machine's locale and refuse what the locale cannot hold.
    dpb->insertTag(&st, isc_dpb_utf8_filename);
    dpb->insertString(&st, isc_dpb_user_name, params.UserName.toUtf8().constData());
    if (!params.Password.isEmpty())
        dpb->insertString(&st, isc_dpb_password, params.Password.toUtf8().constData());
    return std::string(reinterpret_cast<const char*>(dpb->getBuffer(&st)), dpb->getBufferLength(&st));
}

void TFDConnection::Impl::Attach() {
    const TFDConnectionParams& p = owner.Params;
    if (p.Database.isEmpty()) throw EDatabaseError(QStringLiteral("No database name given"));
    if (!client) client = owner.DriverLink ? owner.DriverLink->LoadedClient() : fb::LoadClient({});
    const std::string dpb = Guard([&] { return Dpb(*client, p); });
    const QByteArray name = p.Database.toUtf8();
    att = Guard([&] {
        fb::Status st(*client);
        return client->provider->attachDatabase(&st, name.constData(), unsigned(dpb.size()),
                                                reinterpret_cast<const unsigned char*>(dpb.data()));
    });
    ++epoch;
    lost = false;
}

void TFDConnection::Impl::DropAttachment() {
    for (TFDQuery* q : queries)
        q->DropServerHandles();
    if (att) att->release();
    att = nullptr;
}

void TFDConnection::Impl::EnsureAttached() {
    if (!att) throw EDatabaseError(QStringLiteral("The connection to the database is closed"));
    if (!lost) return;
    if (!owner.AutoReconnect)
        throw fb::FbError(QStringLiteral("The connection to the database was lost"), false);
    DropAttachment();
    Attach();
}

// ---------------------------------------------------------------- connection

TFDConnection::TFDConnection() : impl_(std::make_unique<Impl>(*this)) {}

TFDConnection::~TFDConnection() {
    for (TFDQuery* q : std::vector<TFDQuery*>(impl_->queries)) {
        q->Close();
        q->Connection = nullptr;
    }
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
    d.Run([&] {
        fb::Status st(d.Client());
        d.att->dropDatabase(&st);
        d.att = nullptr;
    });
}

} // namespace qrt
