#include "FbClient.h"

#include "FireDAC.h"
#include "platform/rtl/CodePage.h"

#include <QStringDecoder>
#include <QStringList>
#include <algorithm>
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
              kFbIoError == isc_io_error);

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

// ---------------------------------------------------------------- dates

TSqlDate DecodeDate(int32_t days) {
    int64_t nday = int64_t(days) + 678882;
    const int64_t century = (4 * nday - 1) / 146097;
    nday = 4 * nday - 1 - 146097 * century;
    int64_t day = nday / 4;
    nday = (4 * day + 3) / 1461;
    day = 4 * day + 3 - 1461 * nday;
    day = (day + 4) / 4;
    int64_t month = (5 * day - 3) / 153;
    day = 5 * day - 3 - 153 * month;
    day = (day + 5) / 5;
    int64_t year = 100 * century + nday;
    if (month < 10) {
        month += 3;
    } else {
        month -= 9;
        year += 1;
    }
    return {int(year), int(month), int(day)};
}

int32_t EncodeDate(const TSqlDate& date) {
    int64_t month = date.month, year = date.year;
    if (month > 2) {
        month -= 3;
    } else {
        month += 9;
        year -= 1;
    }
    const int64_t c = year / 100;
    const int64_t ya = year - 100 * c;
    return int32_t((146097 * c) / 4 + (1461 * ya) / 4 + (153 * month + 2) / 5 + date.day + 1721119 - 2400001);
}

TSqlTime DecodeTime(uint32_t t) {
    return {int(t / 36000000), int(t / 600000 % 60), int(t / 10000 % 60), int(t % 10000)};
}

uint32_t EncodeTime(const TSqlTime& t) {
    return uint32_t(((t.hour * 60 + t.minute) * 60 + t.second) * 10000 + t.fraction);
}

// ---------------------------------------------------------------- text

namespace {
enum CharSetId : unsigned {
    csNone = 0,
    csOctets = 1,
    csAscii = 2,
    csUnicodeFss = 3,
    csUtf8 = 4,
    csIso8859_1 = 21,
    csWin1252 = 53
};

const char* CharSetName(unsigned id) {
    switch (id) {
    case 22:
        return "ISO-8859-2";
    case 23:
        return "ISO-8859-3";
    case 34:
        return "ISO-8859-4";
    case 35:
        return "ISO-8859-5";
    case 36:
        return "ISO-8859-6";
    case 37:
        return "ISO-8859-7";
    case 38:
        return "ISO-8859-8";
    case 39:
        return "ISO-8859-9";
    case 40:
        return "ISO-8859-13";
    case 51:
        return "windows-1250";
    case 52:
        return "windows-1251";
    case 54:
        return "windows-1253";
    case 55:
        return "windows-1254";
    case 58:
        return "windows-1255";
    case 59:
        return "windows-1256";
    case 60:
        return "windows-1257";
    case 63:
        return "KOI8-R";
    case 64:
        return "KOI8-U";
    case 65:
        return "windows-1258";
    default:
        return nullptr;
    }
}
} // namespace

bool IsAsciiCompatible(unsigned charSet) {
    switch (charSet & 0xFF) {
    case csUtf8:
    case csUnicodeFss:
    case csAscii:
    case csIso8859_1:
    case csNone:
    case csOctets:
    case csWin1252:
        return true;
    default:
        return false;
    }
}

bool IsAscii(const char* data, size_t size) {
    unsigned char any = 0;
    for (size_t i = 0; i < size; ++i)
        any |= static_cast<unsigned char>(data[i]);
    return any < 0x80;
}

QString DecodeText(const char* data, size_t size, unsigned charSet) {
    // Latin-1 widening is the cheapest decoder, and right for ASCII in all these character sets.
    if (IsAsciiCompatible(charSet) && IsAscii(data, size)) return QString::fromLatin1(data, qsizetype(size));
    switch (charSet & 0xFF) {
    case csUtf8:
    case csUnicodeFss:
        return QString::fromUtf8(data, qsizetype(size));
    case csAscii:
    case csIso8859_1:
        return QString::fromLatin1(data, qsizetype(size));
    case csNone:
    case csOctets:
    case csWin1252:
        return DecodeWindows1252(data, size);
    default:
        break;
    }
    if (const char* name = CharSetName(charSet & 0xFF)) {
        QStringDecoder decoder(name);
        if (decoder.isValid()) return decoder.decode(QByteArrayView(data, qsizetype(size)));
    }
    return DecodeWindows1252(data, size);
}

int BytesPerChar(unsigned charSet) {
    switch (charSet & 0xFF) {
    case csUtf8:
        return 4;
    case csUnicodeFss:
        return 3;
    default:
        return 1;
    }
}

// ---------------------------------------------------------------- named parameters

namespace {

bool IsNameChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

// The end of the string literal, quoted name or comment that starts at i; i itself when none starts there.
qsizetype SkipLiteralOrComment(const QString& text, qsizetype i) {
    const qsizetype n = text.size();
    const QChar c = text[i];
    if (c == u'\'' || c == u'"') { // a doubled quote stays inside
        qsizetype j = i + 1;
        while (j < n) {
            if (text[j] != c) {
                ++j;
            } else if (j + 1 < n && text[j + 1] == c) {
                j += 2;
            } else {
                break;
            }
        }
        return std::min(j + 1, n);
    }
    if (c == u'-' && i + 1 < n && text[i + 1] == u'-') {
        const qsizetype j = text.indexOf(u'\n', i);
        return j < 0 ? n : j;
    }
    if (c == u'/' && i + 1 < n && text[i + 1] == u'*') {
        const qsizetype j = text.indexOf(QStringLiteral("*/"), i + 2);
        return j < 0 ? n : j + 2;
    }
    return i;
}

// Where the statement's last top-level ORDER BY begins, when nothing but plain column names, positions,
// ASC/DESC, NULLS FIRST/LAST and comments follow it; else -1.
qsizetype TrailingOrderBy(const QString& sql) {
    const qsizetype n = sql.size();
    qsizetype orderBy = -1;
    qsizetype tailStart = -1;
    int depth = 0;
    QString previousWord;
    qsizetype previousWordAt = -1;
    for (qsizetype i = 0; i < n;) {
        const qsizetype skipped = SkipLiteralOrComment(sql, i);
        if (skipped != i) {
            i = skipped;
            continue;
        }
        const QChar c = sql[i];
        if (c == u'(') ++depth;
        if (c == u')') --depth;
        if (!IsNameChar(c)) {
            ++i;
            continue;
        }
        qsizetype j = i;
        while (j < n && IsNameChar(sql[j]))
            ++j;
        const QString word = sql.mid(i, j - i).toUpper();
        if (depth == 0 && word == u"BY" && previousWord == u"ORDER") {
            orderBy = previousWordAt;
            tailStart = j;
        }
        previousWord = word;
        previousWordAt = i;
        i = j;
    }
    if (orderBy < 0) return -1;
    static const QStringList kClauseWords = {"ROWS", "FETCH", "OFFSET", "FOR", "WITH", "PLAN", "UNION"};
    for (qsizetype i = tailStart; i < n;) {
        const QChar c = sql[i];
        if (c == u'"' || c == u'-' || c == u'/') {
            const qsizetype skipped = SkipLiteralOrComment(sql, i);
            if (skipped == i) return -1;
            i = skipped;
        } else if (IsNameChar(c)) {
            qsizetype j = i;
            while (j < n && IsNameChar(sql[j]))
                ++j;
            if (kClauseWords.contains(sql.mid(i, j - i).toUpper())) return -1;
            i = j;
        } else if (c.isSpace() || c == u',' || c == u'.') {
            ++i;
        } else {
            return -1; // an expression, a literal or a parameter: keep the clause
        }
    }
    return orderBy;
}

} // namespace

ParsedSql ParseParams(const QString& text) {
    ParsedSql out;
    out.sql.reserve(text.size());
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype skipped = SkipLiteralOrComment(text, i);
        if (skipped != i) {
            out.sql += text.mid(i, skipped - i);
            i = skipped;
        } else if (text[i] == u':' && i + 1 < n && IsNameChar(text[i + 1])) {
            qsizetype j = i + 1;
            while (j < n && IsNameChar(text[j]))
                ++j;
            out.names.push_back(text.mid(i + 1, j - i - 1).toUpper());
            out.sql += u'?';
            i = j;
        } else {
            out.sql += text[i];
            ++i;
        }
    }
    return out;
}

QString CountStatement(const QString& sql) {
    const qsizetype orderBy = TrailingOrderBy(sql);
    return QStringLiteral("select count(*) from (\n") + (orderBy < 0 ? sql : sql.left(orderBy)) +
           QStringLiteral("\n)");
}

// ---------------------------------------------------------------- input messages

InputMessage::~InputMessage() {
    if (meta) meta->release();
}

namespace {
struct Encoded {
    unsigned type = 0;
    unsigned length = 0;
    int scale = 0;
    unsigned charSet = 0;
    std::string bytes; // text bytes for SQL_VARYING
};

bool IsTextType(unsigned type) {
    return type == SQL_TEXT || type == SQL_VARYING;
}

Encoded Encode(const TVariant& value, unsigned declaredType, unsigned declaredLength,
               unsigned declaredCharSet, TextOptions options) {
    Encoded e;
    if (std::holds_alternative<bool>(value)) {
        e.type = SQL_BOOLEAN;
        e.length = 1;
    } else if (std::holds_alternative<int64_t>(value)) {
        e.type = SQL_INT64;
        e.length = 8;
    } else if (std::holds_alternative<double>(value)) {
        e.type = SQL_DOUBLE;
        e.length = 8;
    } else if (std::holds_alternative<float>(value)) {
        e.type = SQL_FLOAT;
        e.length = 4;
    } else if (auto bcd = std::get_if<TBcd>(&value)) {
        e.type = SQL_INT64;
        e.length = 8;
        e.scale = -bcd->scale;
    } else if (std::holds_alternative<TSqlDate>(value)) {
        e.type = SQL_TYPE_DATE;
        e.length = 4;
    } else if (std::holds_alternative<TSqlTime>(value)) {
        e.type = SQL_TYPE_TIME;
        e.length = 4;
    } else if (std::holds_alternative<TSqlTimeStamp>(value)) {
        e.type = SQL_TIMESTAMP;
        e.length = 8;
    } else if (auto s = std::get_if<QString>(&value)) {
        QString text = *s;
        const unsigned cs = declaredCharSet & 0xFF;
        if (options.trim2Len && IsTextType(declaredType)) {
            const qsizetype chars = qsizetype(declaredLength / BytesPerChar(cs));
            if (text.size() > chars) text.truncate(chars);
        }
        e.type = SQL_VARYING;
        if (IsTextType(declaredType) && (cs == 0 || cs == 1)) {
            e.bytes = EncodeWindows1252(text);
            e.charSet = 0;
        } else {
            e.bytes = text.toUtf8().toStdString();
            e.charSet = 4;
        }
        e.length = unsigned(std::max<size_t>(1, e.bytes.size()));
    } else if (auto bytes = std::get_if<QByteArray>(&value)) {
        e.type = SQL_VARYING;
        e.bytes = bytes->toStdString();
        e.charSet = 1;
        e.length = unsigned(std::max<size_t>(1, e.bytes.size()));
    }
    return e;
}

void Store(unsigned char* p, const TVariant& value, const Encoded& e) {
    switch (e.type) {
    case SQL_BOOLEAN:
        *p = std::get<bool>(value) ? 1 : 0;
        break;
    case SQL_INT64: {
        const int64_t v =
            std::holds_alternative<TBcd>(value) ? std::get<TBcd>(value).unscaled : std::get<int64_t>(value);
        std::memcpy(p, &v, 8);
        break;
    }
    case SQL_DOUBLE:
        std::memcpy(p, &std::get<double>(value), 8);
        break;
    case SQL_FLOAT:
        std::memcpy(p, &std::get<float>(value), 4);
        break;
    case SQL_TYPE_DATE: {
        const int32_t d = EncodeDate(std::get<TSqlDate>(value));
        std::memcpy(p, &d, 4);
        break;
    }
    case SQL_TYPE_TIME: {
        const uint32_t t = EncodeTime(std::get<TSqlTime>(value));
        std::memcpy(p, &t, 4);
        break;
    }
    case SQL_TIMESTAMP: {
        const auto& ts = std::get<TSqlTimeStamp>(value);
        const int32_t d = EncodeDate(ts.date);
        const uint32_t t = EncodeTime(ts.time);
        std::memcpy(p, &d, 4);
        std::memcpy(p + 4, &t, 4);
        break;
    }
    case SQL_VARYING: {
        const uint16_t len = uint16_t(e.bytes.size());
        std::memcpy(p, &len, 2);
        std::memcpy(p + 2, e.bytes.data(), e.bytes.size());
        break;
    }
    default:
        break;
    }
}
} // namespace

void BuildInput(Client& client, IMessageMetadata* declared, const std::vector<TVariant>& values,
                TextOptions options, InputMessage& out) {
    Status st(client);
    const unsigned count = declared->getCount(&st);
    if (count != values.size())
        throw EDatabaseError(
            QStringLiteral("The statement has %1 parameters, %2 given").arg(count).arg(values.size()));
    std::vector<TVariant> effective = values;
    std::vector<Encoded> encoded(count);
    IMetadataBuilder* builder = declared->getBuilder(&st);
    try {
        for (unsigned i = 0; i < count; ++i) {
            const unsigned type = declared->getType(&st, i);
            if (auto s = std::get_if<QString>(&effective[i]); s && options.empty2Null && s->isEmpty())
                effective[i] = std::monostate{};
            if (VarIsNull(effective[i])) continue;
            encoded[i] = Encode(effective[i], type, declared->getLength(&st, i), declared->getCharSet(&st, i),
                                options);
            builder->setType(&st, i, encoded[i].type);
            builder->setSubType(&st, i, 0);
            builder->setLength(&st, i, encoded[i].length);
            builder->setScale(&st, i, encoded[i].scale);
            if (encoded[i].type == SQL_VARYING) builder->setCharSet(&st, i, encoded[i].charSet);
        }
        out.meta = builder->getMetadata(&st);
    } catch (...) {
        builder->release();
        throw;
    }
    builder->release();
    out.buffer.assign(out.meta->getMessageLength(&st), 0);
    for (unsigned i = 0; i < count; ++i) {
        auto* nullFlag = reinterpret_cast<int16_t*>(&out.buffer[out.meta->getNullOffset(&st, i)]);
        *nullFlag = VarIsNull(effective[i]) ? -1 : 0;
        if (!VarIsNull(effective[i]))
            Store(&out.buffer[out.meta->getOffset(&st, i)], effective[i], encoded[i]);
    }
}

} // namespace qrt::fb
