#pragma once
// "Export" over several orders selected in the upper grid: one file name and format asked once, then every
// selected order, in the grid's order, written through the export core in its own snapshot, as the export of
// that order alone writes it. The files follow the one rule of several orders (OrderFiles.h): below Export
// when the chosen folder is the first order's export folder, else below the chosen folder, a folder per test
// number.
//
// Contracts:
// - GUI thread; the window's export shield is up while Run runs. Each order becomes the current one of the
//   upper grid while it is written (the lower grid is its detail, as for the export of one order), and the
//   order that was current is current again afterwards; the selection stays.
// - The tool row's status label says "Auftrag 3 von 12" while it runs. "Abbruch" ends the export: the orders
//   before stay whole, and the order under way keeps what a stop keeps of its format (the classic file's
//   lines so far). A failure of one order names it and asks whether to go on with the rest ("Weiter") or to
//   end ("Abbrechen"); the orders written stay.
// - Everything that refuses the export (keys, two orders in one file, names that cannot take a file, links
//   planted in the way) raises before any folder is made or any file written.
#include "ExportTally.h"
#include "export_core/ExportFormat.h"
#include "export_core/OrderFiles.h"

#include <QString>
#include <vector>

namespace qrt {

class TDataSet;
class TFoExport;
class TPackDBGrid;

// An order of the upper grid: its row (0-based) and what the rule of several orders reads of it.
struct TGridOrder {
    int row = 0;
    TNamedOrder order;
};

class TSeveralOrdersExport {
public:
    // The orders selected in the grid, in its order; read from the rows, the current record stays.
    static std::vector<TGridOrder> SelectedOrders(TPackDBGrid& grid, TDataSet& orders);

    // Plans and checks every order's file from the name chosen in the save dialog.
    TSeveralOrdersExport(TFoExport& window, std::vector<TGridOrder> orders, const TChosenExport& chosen,
                         bool perComponent);

    const std::vector<TOrderFile>& Files() const { return files_; }
    // The folder the export writes into: Export, or the chosen folder.
    const QString& Folder() const { return folder_; }
    // Writes every order; answers what was written.
    TExportTally Run();

private:
    void CheckTargets() const;
    // False: the user ends the export after this order's failure.
    bool GoOnAfter(const TGridOrder& order, const std::exception& failure, bool last) const;

    TFoExport& w_;
    std::vector<TGridOrder> orders_;
    const TExportFormat* format_;
    bool perComponent_;
    QString folder_;
    std::vector<TOrderFile> files_;
};

} // namespace qrt
