#pragma once
// Internal to the Firebird layer: the connection's state, shared by the connection and its queries.
#include "FbClient.h"
#include "FireDAC.h"

#include <QHash>
#include <QSet>
#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <thread>
#include <vector>

namespace qrt {

struct TFDConnection::Impl {
    explicit Impl(TFDConnection& owner) : owner(owner) {}

    TFDConnection& owner;
    std::shared_ptr<fb::Client> client;
    Firebird::IAttachment* att = nullptr;
    uint64_t epoch = 0;              // counts attachments; a query's handles belong to one of them
    bool lost = false;               // the server link broke; the next use attaches again (AutoReconnect)
    std::vector<intptr_t> lostCodes; // the engine's codes of that break, for every error it causes later
    std::vector<TFDQuery*> queries;

    // The snapshot: inSnapshot from StartSnapshot to EndSnapshot. Its transaction goes earlier when the
    // connection is lost or closed; snapshotGone then says why, and every read raises it until EndSnapshot.
    bool inSnapshot = false;
    Firebird::ITransaction* snapshot = nullptr;
    QString snapshotGone;

    // The front end's wait (TFDConnection::SetWaitHandler); inWait while a statement runs on a thread of
    // its own, so that what the handler runs meanwhile reaches the engine directly.
    std::function<bool()> waiting;
    bool inWait = false;

    // Of the attachment: the server's major version, read at its first need; and per table the fields that
    // a Firebird 4 server sends as text although they hold numbers (see fb::MarkWideDecimals).
    std::optional<int> serverMajor;
    QHash<QString, QSet<QString>> wideFields;
    int ServerMajorVersion();

    fb::Client& Client() { return *client; }
    // Cancels the engine's operation under way on the attachment, if any; callable from any thread.
    void CancelOperation();
    void Attach();
    void DropAttachment(); // releases a broken attachment without talking to the server
    void EnsureAttached();

    // The transaction a read runs in: the snapshot while one runs (shared = true: the reader must not end
    // it), else a new read-only read-committed one that the reader ends. Inside Run.
    Firebird::ITransaction* BeginRead(bool& shared);
    // Ends the snapshot's transaction because the connection goes away, leaving inSnapshot as it is; a
    // failure to end it is ignored (the detach that follows ends it on the server all the same).
    void AbandonSnapshot(const QString& why);
    // With the codes of the break, so that a caller tells a lost snapshot from a failed statement.
    [[noreturn]] void RaiseSnapshotLost(const QString& cause);

    // Runs f (OO API calls) and turns a Firebird failure into FbError, noting a lost connection.
    template <class F> auto Guard(F&& f) {
        try {
            return f();
        } catch (const Firebird::FbException& e) {
            if (fb::IsConnectionLost(e.getStatus())) {
                lost = true;
                lostCodes = fb::ErrorCodes(e.getStatus());
                if (inSnapshot) RaiseSnapshotLost(fb::FormatStatus(*client, e.getStatus()));
            }
            fb::Raise(*client, e);
        }
    }

    // Guard, and when the connection turns out to be lost, attach again once and run f again; not inside a
    // snapshot, which a new attachment cannot continue.
    template <class F> auto Run(F&& f) {
        for (int attempt = 0;; ++attempt) {
            try {
                EnsureAttached();
                return Guard(f);
            } catch (const fb::FbError& e) {
                if (!e.connectionLost || inSnapshot || !owner.AutoReconnect || attempt > 0) throw;
            }
        }
    }

    // Runs f (OO API calls) on a thread of its own while a wait handler is set, this thread waiting in
    // WaitForStatement meanwhile; else here. For a call that may keep the engine busy for long. What f
    // raises is raised here, so that the connection's state (a lost link, attaching again) stays with the
    // thread that owns the queries.
    template <class F> auto WhileWaiting(F&& f) {
        if (!waiting || inWait) return f();
        using Result = decltype(f());
        std::packaged_task<Result()> task(std::ref(f));
        std::future<Result> returned = task.get_future();
        std::thread worker(std::move(task));
        const struct Joined {
            std::thread& thread;
            ~Joined() { thread.join(); }
        } joined{worker};
        WaitForStatement([&](std::chrono::milliseconds within) {
            return returned.wait_for(within) == std::future_status::ready;
        });
        return returned.get();
    }
    // Run, for a statement that may keep the engine busy for long (a sort, a count).
    template <class F> auto RunLong(F&& f) {
        return Run([&] { return WhileWaiting(f); });
    }
    // Waits until returnedWithin answers true, calling the wait handler (if one is set and this is not a
    // wait within its call) every few tens of milliseconds meanwhile. The handler answering false, or
    // raising, cancels the engine's operation, again at every beat until the call has returned; what the
    // handler raised is raised again then.
    void WaitForStatement(const std::function<bool(std::chrono::milliseconds)>& returnedWithin);
};

// Releases an OO API object on scope exit.
template <class T> class Ref {
public:
    Ref() = default;
    explicit Ref(T* p) : p_(p) {}
    ~Ref() { reset(); }
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    void reset(T* p = nullptr) {
        if (p_) {
            if constexpr (requires(T * x) { x->dispose(); })
                p_->dispose();
            else
                p_->release();
        }
        p_ = p;
    }
    T* release() {
        T* p = p_;
        p_ = nullptr;
        return p;
    }

private:
    T* p_ = nullptr;
};

// Starts a transaction with the given parameter block.
Firebird::ITransaction* StartTransaction(fb::Client& client, Firebird::IAttachment* att,
                                         const std::string& tpb);
// Ends a transaction: commit when ok, else roll back; a failure to roll back is ignored (the error that
// caused it is the one that matters).
void EndTransaction(fb::Client& client, Firebird::ITransaction*& tra, bool commit);

} // namespace qrt
