#pragma once
#include "export_core/ExportCore.h"

#include <cstdint>

namespace qrt {

class TFoExport;

// The window's side of a running export: the tool row shows it, and its event loop runs at the quiet moments
// and reporting points, where "Abbruch" is heard.
class TWindowExportProgress : public TExportProgress {
public:
    explicit TWindowExportProgress(TFoExport& window) : w_(window) {}

    void QueryOpening(bool countStatement) override;
    bool Idle() override;
    void FileBegun(const QString&, int component, int records) override;
    bool Progress(uint32_t position) override;
    // The workbook's packing moves the bar through its own steps; "Abbruch" is heard at every report.
    bool Packing(uint32_t step, uint32_t steps, const QString& text) override;
    bool DiscardStoppedFile() override;
    // Asks whether to go on (Ja/Nein, Nein the default).
    bool LargeMatFile(const QString& path, const TMatMemory& memory) override;

    // The records announced for the files begun so far.
    int64_t Announced() const { return announced_; }

private:
    TFoExport& w_;
    int64_t announced_ = 0;
};

} // namespace qrt
