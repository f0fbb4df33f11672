#pragma once
// Internal to the Firebird layer: the loaded client library, status handling and value conversions.
#include "platform/data/DataSet.h"

#include <firebird/Interface.h>

#include <QString>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qrt::fb {

inline const QString kDefaultClientLibrary = QStringLiteral("libfbclient.so.2");

// One loaded client library. The library stays mapped for the life of the process (it runs threads of its
// own), but a driver link that gives it up loads the named library again at its next use.
struct Client {
    QString path;
    void* handle = nullptr;
    Firebird::IMaster* master = nullptr;
    Firebird::IUtil* util = nullptr;
    Firebird::IProvider* provider = nullptr;
};

// Loads the library at path (empty = the default client); raises EDatabaseError naming the path.
std::shared_ptr<Client> LoadClient(const QString& path);

// Shuts down every client library loaded so far: its engine (the embedded one closes its database files and
// locks) and its threads. Only after every attachment has been detached; no library can be used after it.
void ShutdownClients();
constexpr unsigned kShutdownTimeoutMs = 1500;

// A Firebird failure turned into the layer's error; connectionLost tells a broken link to the server.
class FbError : public EDatabaseError {
public:
    FbError(const QString& message, bool lost, std::vector<intptr_t> codes = {})
        : EDatabaseError(message, std::move(codes)), connectionLost(lost) {}
    bool connectionLost;
};

// Firebird's own message of a failed call, lines joined by "\n".
QString FormatStatus(Client& client, Firebird::IStatus* status);
bool IsConnectionLost(const Firebird::IStatus* status);
// The status's Firebird error codes (isc_arg_gds), first to last.
std::vector<intptr_t> ErrorCodes(const Firebird::IStatus* status);
[[noreturn]] void Raise(Client& client, const Firebird::FbException& e);

// A status wrapper that throws Firebird::FbException; disposed at scope end.
class Status {
public:
    explicit Status(Client& client) : status_(client.master->getStatus()), wrapper_(status_) {}
    ~Status() { status_->dispose(); }
    Status(const Status&) = delete;
    Status& operator=(const Status&) = delete;
    Firebird::ThrowStatusWrapper* operator&() { return &wrapper_; }

private:
    Firebird::IStatus* status_;
    Firebird::ThrowStatusWrapper wrapper_;
};

// The major version of the engine behind an attachment (3 for Firebird 3.0, 4 for 4.0), from its version
// text ("LI-V4.0.5.3140 Firebird 4.0"); 0 when the text names none.
int ServerMajorVersion(Client& client, Firebird::IAttachment* att);
// The major version in such a text.
int MajorVersionOf(std::string_view versionText);

// Parameter blocks.
std::string ReadTpb();     // read-only, read committed, record versions, no wait
std::string WriteTpb();    // read-write, read committed, record versions, no wait
std::string SnapshotTpb(); // read-only, concurrency (one snapshot of the database), no wait

// Dates in Firebird's encoding: days since 1858-11-17; times in 1/10000 s.
TSqlDate DecodeDate(int32_t days);
int32_t EncodeDate(const TSqlDate& date);
TSqlTime DecodeTime(uint32_t time);
uint32_t EncodeTime(const TSqlTime& time);

// Text by Firebird character set id; NONE and OCTETS as Windows-1252. Bytes that form no character of the
// set become U+FFFD.
QString DecodeText(const char* data, size_t size, unsigned charSet);
// Whether DecodeText reads bytes below 0x80 of this character set as the ASCII characters they are.
bool IsAsciiCompatible(unsigned charSet);
bool IsAscii(const char* data, size_t size);
// The most bytes one character of the set takes (a text column's length is its characters times this).
int BytesPerChar(unsigned charSet);

// Named parameters turned into positional ones, outside string literals, quoted names and comments.
struct ParsedSql {
    QString sql;                // with "?" in place of each ":name"
    std::vector<QString> names; // upper-case, in order of appearance (a repeated name appears again)
};
ParsedSql ParseParams(const QString& text);

// The statement that counts the rows of a statement. A trailing top-level ORDER BY of plain columns is left
// out: it changes no count, and the engine would sort every row for it.
QString CountStatement(const QString& sql);

// An input message for a prepared statement's parameters: each value sets the type the client sends
// (the server converts); NULL keeps the declared type.
struct InputMessage {
    Firebird::IMessageMetadata* meta = nullptr; // owned
    std::vector<unsigned char> buffer;
    InputMessage() = default;
    InputMessage(const InputMessage&) = delete;
    InputMessage& operator=(const InputMessage&) = delete;
    ~InputMessage();
};
struct TextOptions {
    bool empty2Null = false;
    bool trim2Len = false;
};
void BuildInput(Client& client, Firebird::IMessageMetadata* declared, const std::vector<TVariant>& values,
                TextOptions options, InputMessage& out);

} // namespace qrt::fb
