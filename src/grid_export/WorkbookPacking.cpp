#include "WorkbookPacking.h"

#include "platform/files/OutputTarget.h"
#include "platform/rtl/SystemError.h"

#include <QCoreApplication>
#include <xlsxwriter.h>

#include <cerrno>
#include <unistd.h>

namespace qrt {

namespace {

// The messages: written in German, given in the chosen language by the translation catalogue.
struct TTexts {
    Q_DECLARE_TR_FUNCTIONS(WorkbookPacking)
};

// What a sheet's part holds besides its rows (header, columns, panes), with room to spare.
constexpr int64_t kSheetFrameBytes = 64 * 1024;

QString ZipLimit() {
    return TTexts::tr("Eine Arbeitsmappe fasst je Blatt ungepackt höchstens 4 GB (4.294.967.295 Bytes, die "
                      "Grenze des Zip-Formats ohne ZIP64). Das Format CSV UTF-8 hat diese Grenze nicht.");
}

} // namespace

QString SheetTooLarge(const QString& sheet, int64_t rowBytes) {
    if (rowBytes + kSheetFrameBytes <= kMaxPartBytes) return {};
    return TTexts::tr("Das Blatt \"%1\" wäre ungepackt %2 Bytes groß. %3")
        .arg(sheet, QString::number(rowBytes), ZipLimit());
}

QString PackingFailure(int error, int systemError) {
    // Without ZIP64 the zip writer refuses a part past 4 GB so, whatever errno holds then.
    if (error == LXW_ERROR_ZIP_BAD_ZIP_FILE) return ZipLimit();
    if (systemError != 0) return SystemErrorText(systemError);
    return QString::fromUtf8(lxw_strerror(static_cast<lxw_error>(error)));
}

TWorkbookPacking::TWorkbookPacking(lxw_workbook* workbook, int libraryFd)
    : call_([workbook, libraryFd] {
          errno = 0;
          const lxw_error error = workbook_close(workbook); // frees the workbook
          const int systemError = error != LXW_NO_ERROR ? errno : 0;
          ::close(libraryFd);
          return TOutcome{error, systemError};
      }) {}

} // namespace qrt
