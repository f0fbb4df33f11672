#pragma once
// CSV for analysis tools (pandas, R, DuckDB, MATLAB read it with their defaults): UTF-8 without a
// byte-order mark, "," between fields, "." as decimal point, RFC 4180 quoting (a field holding ',', '"', CR
// or LF is quoted, inner '"' doubled), CR LF line ends, a header line of captions with units and every
// record with as many fields as the header (no separator after the last field).
//
// Cells: integers plain; doubles as the shortest text that reads back to the same double ("0.1", "1e-300",
// "NaN", "inf", "-inf"), single-precision values likewise for floats; NUMERIC the exact decimal; time stamps
// in ISO 8601 with milliseconds ("2024-03-01T08:00:00.250"), dates alone ("2024-03-01"), times alone
// ("08:00:00.250"); a rest below the millisecond is dropped. Booleans "true"/"false"; texts as they are;
// NULL an empty field.
//
// The file is written as the framework says (a temporary file renamed over the target when the export
// succeeded). A stop answer discards the file being written: ExportGrid answers false and an older file of
// that name stays. A device, a FIFO or standard output gets what was written up to the stop.
#include "DBGridTypedExport.h"

#include <memory>
#include <string>

namespace qrt {

class TExportDocument;

class TDBGridCsvUtf8Export : public TCustomDBGridTypedExport {
public:
    TDBGridCsvUtf8Export();
    ~TDBGridCsvUtf8Export() override;

protected:
    bool WriteRecords() override;
    bool SaveOutput() override;
    void CloseOutput() override;
    void WriteHeader() override;
    void WriteRecord(bool& result) override;
    void DiscardOutput() override;

private:
    void AppendCell(const TTypedColumn& column, std::string& out) const;

    std::unique_ptr<TExportDocument> FDocument;
};

} // namespace qrt
