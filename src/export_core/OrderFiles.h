#pragma once
// Where the files of several orders go, one rule for every front end: each order in a folder of its own,
// named after its test number, below Export (the window's proposal) or below an output folder the user
// chose; two orders whose files would land in one place are refused before anything is written.
#include "OrderKey.h"

#include <QString>
#include <functional>
#include <vector>

namespace qrt {

// An order as a front end read it: its key's text and its test number.
struct TNamedOrder {
    QString key;
    QString testNumber;
};

// Where one of the orders is written.
struct TOrderFile {
    TOrderKey key{0};
    QString file;        // the single file, or the file its component files are named after
    QString orderFolder; // the folder named for the order
    QString leftOut{};   // with TOrderFilesRule::leaveOutShared: why the order is not to be written
};

struct TOrderFilesRule {
    QString workingFolder{}; // Export/<test number> below it, when outputFolder is empty
    QString outputFolder{};  // else <outputFolder>/<test number>
    QString fileName{};      // the file's name inside each order's folder ("Daten.csv")
    // How a message shows a text from the database (a terminal escapes its control characters).
    std::function<QString(const QString&)> shown = [](const QString& text) { return text; };
    // What the refusal of two orders in one file advises.
    QString sameFileAdvice{};
    // Orders whose files would be one file are left out (TOrderFile::leftOut, the same message for each of
    // them) instead of refused, so that a front end exports the others.
    bool leaveOutShared = false;
};

// The file of every order, in the orders' order. Raises EExportInputError, before anything is made or
// written, for an order whose key is no integer and for orders whose files would be one file (the same
// test number, test numbers that become the same folder name, none or a blank one), naming their keys;
// the latter are only marked when the rule leaves them out.
std::vector<TOrderFile> PlanOrderFiles(const std::vector<TNamedOrder>& orders, const TOrderFilesRule& rule);

} // namespace qrt
