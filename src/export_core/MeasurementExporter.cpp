/*
 * Gives an exporter its fixed options and a pointer to the caller's grid, which must outlive the
 * export.
 */
#include "MeasurementExporter.h"

namespace qrt {

void SetUpMeasurementExporter(TDBGridCSVExport& exporter, TDBGrid& grid) {
    exporter.Grid = &grid;
    exporter.SetDestination(edFile); // Caption "Exporting to CSV/Text..."
    exporter.SetExportSeparator(esSemiColon);
    exporter.QuoteEveryTime = false;
    exporter.Silent = false;
}

} // namespace qrt
