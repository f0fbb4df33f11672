#pragma once
// What an export of one order or of several wrote, summed over its orders, and the one line the tool row's
// status label says of it ("3 Dateien, 12.345 Datensätze", "Abgebrochen nach 531.000 von 2.000.000
// Datensätzen").
#include "export_core/ExportCore.h"
#include "export_core/ExportFormat.h"

#include <QString>
#include <QStringList>
#include <cstdint>

namespace qrt {

struct TExportTally {
    const TExportFormat* format = &ClassicFormat();
    int orders = 1;          // the orders the export was asked for
    int files = 0;           // files kept
    int64_t records = 0;     // records in the files kept (after a stop: the lines kept as well)
    int64_t announced = 0;   // records announced for the files begun
    int64_t withoutFile = 0; // per component: records no file takes
    bool stopped = false;
    int stoppedOrder = 0;  // 1-based: the order under way when it was stopped
    QStringList details{}; // what the count does not say (a workbook's sheets, chosen parts without file)
    QStringList failed{};  // the test numbers of the orders whose export failed

    // The result of one order's export.
    void Add(const TExportResult& result);
};

// "1 Datei, 360 Datensätze"; several orders "12 Aufträge: 12 Dateien, 24.000 Datensätze"; per component
// with records no file takes "…, 8 Datensätze ohne eigene Datei (Bauteile 0, 10, …)"; stopped "Abgebrochen
// nach 531 von 2.000 Datensätzen (Auftrag 3 von 12)"; failed orders "…; nicht exportiert: V1, V2".
QString TallyText(const TExportTally& tally);

} // namespace qrt
