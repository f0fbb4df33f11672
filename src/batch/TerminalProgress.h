#pragma once
// The batch command's progress on standard error: on a terminal a bar that redraws in place (records done
// of the file's total, rate, time left); otherwise one line per file, so a log stays readable.
#include "export_core/ExportCore.h"

#include <QElapsedTimer>
#include <cstdio>

namespace qrt {

class TTerminalProgress : public TExportProgress {
public:
    // quiet: nothing at all. terminal: redraw a bar (else one line per file).
    TTerminalProgress(std::FILE* out, bool terminal, bool quiet);

    // The order whose files follow: the bar names it beside the file ("V1030 Daten.csv").
    void OrderBegun(const QString& testNumber);
    void FileBegun(const QString& path, int component, int records) override;
    bool Progress(uint32_t position) override;
    bool Packing(uint32_t step, uint32_t steps, const QString& text) override;
    // Warns, also when quiet, and goes on.
    bool LargeMatFile(const QString& path, const TMatMemory& memory) override;
    void FileWritten(const TExportedFile& file) override;
    // Ends a bar line that a failure or a stop interrupted.
    void Interrupted();
    // A bar is drawn, which shows each file's announced records.

private:
    void DrawBar(uint32_t position);

    std::FILE* out_;
    bool terminal_;
    bool quiet_;
    QString order_; // the order's test number as a terminal may show it
    QString path_;
    int total_ = 0;
    QElapsedTimer clock_;
    qint64 lastDraw_ = -1;
    bool barOpen_ = false;
};

} // namespace qrt
