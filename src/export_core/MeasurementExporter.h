#pragma once
// The CSV exporter as every export of the measurement records sets it up: the window, the batch command and
// the benchmarks that measure them.
#include "grid_export/DBGridExport.h"

namespace qrt {

// The exporter walks the grid's columns into a file, with ";" between the values, quotes only around a
// value that needs them, and a failure raised to the caller instead of swallowed (Silent off). The
// captions come from the grid's columns (PutColumnFormats).
void SetUpMeasurementExporter(TDBGridCSVExport& exporter, TDBGrid& grid);

} // namespace qrt
