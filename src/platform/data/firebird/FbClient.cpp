// The link to the client library: loading it, its status vectors and errors, transaction parameter blocks.
// Values and statement texts are in FbValues.cpp and FbStatementText.cpp.
#include "FbClient.h"

#include "EngineLockFolder.h"
#include "FireDAC.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cstring>
#include <dlfcn.h>
#include <ibase.h>
#include <langinfo.h>

namespace qrt::fb {

using namespace Firebird;

// ---------------------------------------------------------------- client library

namespace {

// The client library installs handlers for SIGINT and SIGTERM that start an engine shutdown from a thread of
// its own; a database detached after that never comes back (the detach loops). Our programs block those
// signals in every thread and read them themselves (platform/os/StopSignals), so the handlers do not run;
// should one run all the same (a process that did not block them), its shutdown is declined and the
// program's own exit path shuts the engine down.
int DeclineShutdownOnSignal(const int reason, const int /*mask*/, void* /*arg*/) {
    return reason == fb_shutrsn_signal ? 1 : 0;
}

void KeepShutdownForTheProgram(void* handle) {
    using RegisterShutdownCallback = ISC_STATUS (*)(ISC_STATUS*, FB_SHUTDOWN_CALLBACK, const int, void*);
    auto registerCallback = reinterpret_cast<RegisterShutdownCallback>(dlsym(handle, "fb_shutdown_callback"));
    if (!registerCallback) return; // a client without it has no signal handling of its own either
    ISC_STATUS status[20] = {};
    registerCallback(status, DeclineShutdownOnSignal, fb_shut_confirmation, nullptr);
}

// The client converts a database path between UTF-8 and the character set of the process's C locale. File
// names here are UTF-8 (Qt's rule on Linux); under a locale that is not (the plain "C" locale of a process
// that never set one, or LANG unset), a path with "Łódź" in it could not be converted at all.
void UseUtf8FileNames() {
    const char* codeset = nl_langinfo(CODESET);
    if (codeset && std::strcmp(codeset, "UTF-8") == 0) return;
    std::setlocale(LC_CTYPE, "C.UTF-8");
}

// Every library loaded so far (each once), for the shutdown at the end of the process.
std::vector<void*>& LoadedLibraries() {
    static std::vector<void*> libraries;
    return libraries;
}

void RememberLoaded(void* handle) {
    auto& libraries = LoadedLibraries();
    if (std::find(libraries.begin(), libraries.end(), handle) == libraries.end()) libraries.push_back(handle);
}

} // namespace

void ShutdownClients() {
    using Shutdown = int (*)(unsigned int timeout, const int reason);
    for (void* handle : LoadedLibraries())
        if (auto shutdown = reinterpret_cast<Shutdown>(dlsym(handle, "fb_shutdown")))
            shutdown(kShutdownTimeoutMs, fb_shutrsn_app_stopped);
    LoadedLibraries().clear();
}

std::shared_ptr<Client> LoadClient(const QString& path) {
    const QString name = path.isEmpty() ? kDefaultClientLibrary : path;
    const QByteArray file = name.toLocal8Bit();
    UseUtf8FileNames();
    ChooseEngineLockFolder();
    // RTLD_NODELETE: the library starts threads, so it must never be unmapped.
    void* handle = dlopen(file.constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!handle) {
        const char* why = dlerror();
        throw EClientLibraryError(QStringLiteral("Cannot load the Firebird client library '%1': %2")
                                      .arg(name, QString::fromLocal8Bit(why ? why : "unknown error")));
    }
    using GetMaster = IMaster* (*)();
    auto getMaster = reinterpret_cast<GetMaster>(dlsym(handle, "fb_get_master_interface"));
    if (!getMaster) {
        dlclose(handle);
        throw EClientLibraryError(
            QStringLiteral("'%1' is no Firebird client library: fb_get_master_interface not found")
                .arg(name));
    }
    KeepShutdownForTheProgram(handle);
    RememberLoaded(handle);
    CheckEngineLockFolder(getMaster());
    auto client = std::make_shared<Client>();
    client->path = name;
    client->handle = handle;
    client->master = getMaster();
    client->util = client->master->getUtilInterface();
    client->provider = client->master->getDispatcher();
    return client;
}

// ---------------------------------------------------------------- status

QString FormatStatus(Client& client, IStatus* status) {
    char buffer[2048];
    client.util->formatStatus(buffer, sizeof buffer, status);
    return QString::fromLocal8Bit(buffer).trimmed();
}

std::vector<intptr_t> ErrorCodes(const IStatus* status) {
    std::vector<intptr_t> codes;
    const intptr_t* v = const_cast<IStatus*>(status)->getErrors();
    while (v && *v != isc_arg_end) {
        const intptr_t kind = v[0];
        if (kind == isc_arg_gds) codes.push_back(v[1]);
        v += kind == isc_arg_cstring ? 3 : 2;
    }
    return codes;
}

bool IsConnectionLost(const IStatus* status) {
    for (const intptr_t code : ErrorCodes(status)) {
        switch (code) {
        case isc_network_error:
        case isc_net_read_err:
        case isc_net_write_err:
        case isc_lost_db_connection:
        case isc_conn_lost:
        case isc_att_shutdown:
            return true;
        default:
            break;
        }
    }
    return false;
}

void Raise(Client& client, const FbException& e) {
    throw FbError(FormatStatus(client, e.getStatus()), IsConnectionLost(e.getStatus()),
                  ErrorCodes(e.getStatus()));
}

static_assert(kFbLoginRefused == isc_login && kFbNetworkError == isc_network_error &&
              kFbIoError == isc_io_error && kFbOpenFailed == isc_io_open_err &&
              kFbNoPermission == isc_no_priv && kFbSystemCallFailed == isc_sys_request &&
              kFbAlreadyOpened == isc_already_opened && kFbNoDatabaseFile == isc_bad_db_format &&
              kFbOtherFailure == isc_random && kFbOtherOnDiskStructure == isc_wrong_ods &&
              kFbTableUnknown == isc_dsql_relation_err);
static_assert(kFbConnectionLost == isc_conn_lost && kFbNetReadError == isc_net_read_err &&
              kFbNetWriteError == isc_net_write_err && kFbLostDbConnection == isc_lost_db_connection &&
              kFbShutdown == isc_shutdown && kFbAttachmentShutdown == isc_att_shutdown &&
              kFbConnectRejected == isc_connect_reject);

// ---------------------------------------------------------------- server version

int MajorVersionOf(std::string_view text) {
    // "<platform>-<kind><major>.<minor>...": the digits after the first "-" and a letter.
    const size_t dash = text.find('-');
    if (dash == text.npos || dash + 2 >= text.size()) return 0;
    int major = 0;
    const char* from = text.data() + dash + 2;
    const auto [end, error] = std::from_chars(from, text.data() + text.size(), major);
    return error == std::errc() && end != from && end < text.data() + text.size() && *end == '.' ? major : 0;
}

int ServerMajorVersion(Client& client, IAttachment* att) {
    Status st(client);
    const unsigned char items[] = {isc_info_firebird_version, isc_info_end};
    unsigned char answer[512] = {};
    att->getInfo(&st, sizeof items, items, sizeof answer, answer);
    // isc_info_firebird_version, 2 bytes of length, a count of texts, then each text with a length byte: the
    // engine's first, then those of the layers between it and this client.
    if (answer[0] != isc_info_firebird_version || answer[3] == 0) return 0;
    const size_t length = answer[4];
    if (5 + length > sizeof answer) return 0;
    return MajorVersionOf(std::string_view(reinterpret_cast<const char*>(answer) + 5, length));
}

// ---------------------------------------------------------------- parameter blocks

std::string ReadTpb() {
    return {char(isc_tpb_version3), char(isc_tpb_read), char(isc_tpb_read_committed),
            char(isc_tpb_rec_version), char(isc_tpb_nowait)};
}

std::string WriteTpb() {
    return {char(isc_tpb_version3), char(isc_tpb_write), char(isc_tpb_read_committed),
            char(isc_tpb_rec_version), char(isc_tpb_nowait)};
}

std::string SnapshotTpb() {
    return {char(isc_tpb_version3), char(isc_tpb_read), char(isc_tpb_concurrency), char(isc_tpb_nowait)};
}

} // namespace qrt::fb
