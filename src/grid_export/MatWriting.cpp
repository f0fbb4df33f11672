#include "MatWriting.h"

#include <hdf5.h>
#include <matio.h>
#include <zlib.h>

#include <QCoreApplication>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// libmatio packs a MAT v7 variable at zlib's default level (6) and has no setting for it. Measurement doubles
// pack only about a sixth smaller at that level than at level 1, for three times the work: deflate alone took
// more instructions than reading the records. The program's definition comes before libz's for every library
// that asks for zlib's deflateInit_, libmatio among them; a caller naming its level keeps it (libxlsxwriter
// and libpng call deflateInit2_ anyway).
extern "C" int deflateInit_(z_streamp stream, int level, const char* version, int streamSize) {
    constexpr int kMatLevel = 1;
    if (level == Z_DEFAULT_COMPRESSION) level = kMatLevel;
    return deflateInit2_(stream, level, Z_DEFLATED, MAX_WBITS, 8, Z_DEFAULT_STRATEGY, version, streamSize);
}

namespace qrt {

namespace {

// The messages: written in German, given in the chosen language by the translation catalogue.
struct TTexts {
    Q_DECLARE_TR_FUNCTIONS(MatWriting)
};

thread_local std::string matioMessage;

void KeepMessage(int level, char* message) {
    if (level & (MATIO_LOG_LEVEL_ERROR | MATIO_LOG_LEVEL_CRITICAL)) matioMessage = message ? message : "";
}

// HDF5 1.10 leaves a file whose closing failed (its last writes met a full disk or the file-size limit) half
// torn down in its table of open objects, and its own clean-up at the process's end crashes on it. The
// program does that clean-up itself instead, unless such a file is there or a writing that was given up
// still runs on its thread; the process's end frees whatever HDF5 holds then.
std::atomic<int> writingsUnderWay{0};
std::atomic<bool> closingFailed{false};

void EndHdf5() {
    if (writingsUnderWay == 0 && !closingFailed) H5close();
}

// A writing counts as under way from before its thread starts until it has ended.
template <class TCall> TCall CountedWriting(TCall call) {
    ++writingsUnderWay;
    return call;
}

} // namespace

void QuietMatio() {
    static std::once_flag logging;
    std::call_once(logging, [] {
        // Before any other call of HDF5: it registers its clean-up when it starts.
        H5dont_atexit();
        std::atexit(&EndHdf5);
        Mat_LogInitFunc("qrtexport", &KeepMessage);
    });
    // HDF5 built thread-safe keeps its error stack, and whether it prints it, per thread.
    H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
}

QString TakeMatioMessage() {
    const QString message = QString::fromStdString(matioMessage);
    matioMessage.clear();
    return message;
}

namespace {

// Writes every variable into mat and closes it; answers the failure's text, empty when written.
QString WriteAll(mat_t* mat, std::vector<TMatPart>& parts, const TMatInfo& info, bool compress,
                 int& systemError) {
    const auto compression = compress ? MAT_COMPRESSION_ZLIB : MAT_COMPRESSION_NONE;
    QString failure;
    const auto write = [&](matvar_t* variable) {
        errno = 0;
        const int error = Mat_VarWrite(mat, variable, compression);
        if (error != 0 && failure.isEmpty()) {
            systemError = errno;
            failure = TakeMatioMessage();
            if (failure.isEmpty()) failure = TTexts::tr("libmatio meldet Fehler %1").arg(error);
        }
    };
    try {
        for (TMatPart& part : parts) {
            if (!failure.isEmpty()) break;
            write(TPartVariable(part).Variable());
            for (TMatColumn& column : part.columns) { // the records are in the file: their memory goes
                std::vector<double>().swap(column.numbers);
                std::u16string().swap(column.text);
                std::vector<uint64_t>().swap(column.ends);
            }
        }
        if (failure.isEmpty()) {
            matvar_t* variable =
                InfoVariable(info, parts.empty() ? std::vector<TMatColumn>{} : parts.front().columns);
            write(variable);
            Mat_VarFree(variable);
        }
    } catch (const std::exception& e) {
        if (failure.isEmpty()) failure = QString::fromUtf8(e.what());
    }
    errno = 0;
    const bool closed = Mat_Close(mat) == 0;
    if (!closed) closingFailed = true;
    if (!closed && failure.isEmpty()) {
        systemError = errno;
        failure = TakeMatioMessage();
        if (failure.isEmpty()) failure = TTexts::tr("Die Datei kann nicht geschlossen werden.");
    }
    return failure;
}

} // namespace

TMatWriting::TMatWriting(mat_t* mat, std::vector<TMatPart> parts, TMatInfo info, bool compress)
    : call_(CountedWriting([mat, parts = std::move(parts), info = std::move(info), compress]() mutable {
          QuietMatio();
          TOutcome outcome;
          errno = 0;
          outcome.error = WriteAll(mat, parts, info, compress, outcome.systemError);
          outcome.lastSystemError = errno;
          parts.clear(); // before the end is told: whoever waits may start the next export at once
          --writingsUnderWay;
          return outcome;
      })) {}

bool MatElementsWhole(int fd, size_t variables) {
    constexpr off_t kHeaderBytes = 128;
    struct stat st {};
    if (::fstat(fd, &st) != 0) return false;
    off_t at = kHeaderBytes;
    for (size_t i = 0; i < variables; ++i) {
        uint32_t tag[2] = {0, 0}; // type, bytes (little-endian, as libmatio writes on this platform)
        if (::pread(fd, tag, sizeof tag, at) != ssize_t(sizeof tag)) return false;
        // An element packed by zlib (type 15) has no padding; others are padded to 8 bytes.
        const uint64_t bytes = tag[0] == MAT_T_COMPRESSED ? tag[1] : (uint64_t{tag[1]} + 7) / 8 * 8;
        at += off_t(sizeof tag + bytes);
        if (at > st.st_size) return false;
    }
    return at == st.st_size;
}

} // namespace qrt
