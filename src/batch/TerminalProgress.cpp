/*
 * Shows an export's progress on one stream. On a terminal, FileBegun resets the clock and draws an
 * empty bar, Progress and Packing redraw the same line at intervals of at least kRedrawMs, and
 * FileWritten draws the final state and ends the line. All drawing shares lastDraw_ and barOpen_;
 * the latter tells Interrupted whether a line still waits for its line break. OrderBegun must come
 * before the files it names, as each drawing reads order_.
 */
#include "TerminalProgress.h"

#include "TerminalText.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <algorithm>

namespace qrt {

namespace {

// The file's texts: written in German, given in the chosen language by the translation catalogue.
struct TTexts {
    Q_DECLARE_TR_FUNCTIONS(TerminalProgress)
};
constexpr int kBarWidth = 30;
constexpr qint64 kRedrawMs = 200;

// Rounds to the nearest second and lets the minutes run past an hour: 59.6 gives "1:00", 3725
// gives "62:05".
QString Duration(double seconds) {
    const auto s = static_cast<qint64>(seconds + 0.5);
    return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QChar(u'0'));
}
} // namespace

TTerminalProgress::TTerminalProgress(std::FILE* out, bool terminal, bool quiet)
    : out_(out), terminal_(terminal), quiet_(quiet) {}

void TTerminalProgress::OrderBegun(const QString& testNumber) {
    // Trimmed before the conversion: a line break at the end is dropped as white space, where
    // afterwards it would already be the visible text "\x0a".
    order_ = TerminalText(testNumber.trimmed());
}

void TTerminalProgress::FileBegun(const QString& path, int, int records) {
    path_ = path;
    total_ = records;
    // Restarted for each file, so the rate and the time left never mix in an earlier file's time.
    clock_.start();
    lastDraw_ = -1;
    if (!quiet_ && terminal_) DrawBar(0);
}

bool TTerminalProgress::Progress(uint32_t position) {
    // Checked every 4096 records: the clock costs more than a record.
    if (quiet_ || !terminal_ || (position & 4095) != 0) return true;
    // At 100,000 records a second the checked positions lie about 41 ms apart, so one in five
    // redraws; at 10,000 they lie about 410 ms apart and each one does.
    if (clock_.elapsed() - lastDraw_ >= kRedrawMs) DrawBar(position);
    return true;
}

bool TTerminalProgress::Packing(uint32_t step, uint32_t steps, const QString& text) {
    if (quiet_ || !terminal_ || clock_.elapsed() - lastDraw_ < kRedrawMs) return true;
    lastDraw_ = clock_.elapsed();
    // Step 1 of 4 gives 7 of 30 characters (7.5 cut off). The cap at 1.0 keeps the count of dots,
    // kBarWidth - done, from going negative when step exceeds steps.
    const int done =
        steps > 0 ? static_cast<int>(kBarWidth * std::min<double>(1.0, double(step) / steps)) : 0;
    QString phase = text;
    while (phase.endsWith(u'.'))
        phase.chop(1);
    const QString line = QStringLiteral("\r[%1%2] %3  %4")
                             .arg(QString(done, u'#'), QString(kBarWidth - done, u'.'), phase,
                                  order_ + u' ' + QFileInfo(path_).fileName());
    std::fputs(line.toLocal8Bit().constData(), out_);
    std::fputs("\x1b[K", out_);
    std::fflush(out_);
    barOpen_ = true;
    return true;
}

void TTerminalProgress::DrawBar(uint32_t position) {
    lastDraw_ = clock_.elapsed();
    // Counted as at least 1 ms: the drawing from FileBegun comes at about 0 ms and would divide by
    // zero.
    const double seconds = std::max<double>(lastDraw_, 1) / 1000.0;
    const double rate = position / seconds;
    const int done =
        total_ > 0 ? static_cast<int>(kBarWidth * std::min<double>(1.0, double(position) / total_)) : 0;
    // 50,000 of 200,000 records after 5 s make a rate of 10,000 and 15 s left, "0:15". The
    // comparison with total_ also guards the subtraction, which is unsigned and would wrap once
    // position passed the total.
    const QString left =
        rate > 0 && total_ > int(position) ? Duration((total_ - position) / rate) : QStringLiteral("-");
    // The order and file name go in with the last arg call: a "%5" within a name put in earlier
    // would be taken for a place to fill.
    const QString line = u'\r' + TTexts::tr("[%1%2] %3/%4 Datensätze  %5/s  noch %6  %7")
                                     .arg(QString(done, u'#'), QString(kBarWidth - done, u'.'))
                                     .arg(position)
                                     .arg(total_)
                                     .arg(static_cast<qint64>(rate))
                                     .arg(left, order_ + u' ' + QFileInfo(path_).fileName());
    std::fputs(line.toLocal8Bit().constData(), out_);
    std::fputs("\x1b[K", out_); // the rest of an older, longer line
    std::fflush(out_);
    barOpen_ = true;
}

bool TTerminalProgress::LargeMatFile(const QString& path, const TMatMemory& memory) {
    // Ends an open bar first, so the warning starts on a line of its own; the next drawing opens a
    // new bar below it.
    Interrupted();
    const QString warning =
        TTexts::tr("Warnung: %1 Mit --format csv-utf8, oder mit weniger Datensätzen (--from/--to, "
                   "--components) oder Spalten (--columns), braucht der Export weniger; er läuft weiter.")
            .arg(MatMemoryNotice(path, memory));
    std::fprintf(out_, "%s\n", warning.toLocal8Bit().constData());
    std::fflush(out_);
    return true;
}

void TTerminalProgress::FileWritten(const TExportedFile& file) {
    if (quiet_) return;
    if (terminal_) {
        // Drawn whatever the time since the last drawing, so the line that stays behind shows the
        // file's real count and not the last multiple of 4096.
        DrawBar(static_cast<uint32_t>(file.records));
        if (file.parts > 0)
            std::fprintf(out_, "  %s", PartsText(*file.format, file.parts).toLocal8Bit().constData());
        std::fputs("\n", out_);
        barOpen_ = false;
        return;
    }
    QString line = TTexts::tr("%1: %2, %3 Bytes").arg(file.path, RecordsText(file.records)).arg(file.bytes);
    if (file.parts > 0) line += QStringLiteral(", %1").arg(PartsText(*file.format, file.parts));
    std::fprintf(out_, "%s\n", line.toLocal8Bit().constData());
    std::fflush(out_);
}

// Does nothing when no bar is open, so it may be called at any time and more than once.
void TTerminalProgress::Interrupted() {
    if (!barOpen_) return;
    std::fputs("\n", out_);
    barOpen_ = false;
}

} // namespace qrt
