#pragma once
// Packs a workbook (libxlsxwriter's workbook_close) on a thread of its own, so that the caller stays free
// to report progress and to give the packing up (see DBGridXlsxExport.h for why). The thread owns the
// workbook and the descriptor the library writes through from Start on; it frees both when the library is
// done, also when nobody waits for it any more.
#include "DetachedCall.h"

#include <QString>

#include <chrono>
#include <cstdint>

struct lxw_workbook;

namespace qrt {

// The most bytes one part of a workbook may hold unpacked: the library packs without ZIP64 (which not every
// reader takes), and the zip directory states sizes in 32 bits.
constexpr int64_t kMaxPartBytes = 0xFFFFFFFF;

// Why a sheet whose rows take rowBytes cannot be packed, naming the limit; empty when it can be.
QString SheetTooLarge(const QString& sheet, int64_t rowBytes);
// Why packing failed, from the library's error number and the system's reason (errno, 0: none): the zip
// format's limit where the library tells of it, else the system's reason, else the library's own text.
QString PackingFailure(int error, int systemError);

class TWorkbookPacking {
public:
    // Starts packing; takes workbook and libraryFd (closed when the packing ends). Destroying the object
    // gives the packing up when it has not ended.
    TWorkbookPacking(lxw_workbook* workbook, int libraryFd);

    // Waits at most `wait`; answers whether the packing has ended.
    bool WaitFor(std::chrono::milliseconds wait) { return call_.WaitFor(wait); }
    // After the end: 0 when the workbook was written, else the library's error number, and the system's
    // reason (errno) the library left, 0 when none.
    int Error() const { return call_.Result().error; }
    int SystemError() const { return call_.Result().systemError; }

private:
    struct TOutcome {
        int error = 0;
        int systemError = 0;
    };
    TDetachedCall<TOutcome> call_;
};

} // namespace qrt
