#pragma once
// The manifest of a batch run (--manifest FILE): a JSON record of what the run wrote, for the program that
// picks the files up. Keys in the style of the --json summary (camelCase).
//
// One order: {"version", "database", "orderKey", "testNumber", "snapshot", "format", "complete", "files"}.
// Several orders (--all, or more than one named): {"version", "database", "format", "complete", "orders"},
// each order {"orderKey", "testNumber", "snapshot", "files"}, so the shape does not depend on how many
// orders the database holds. A file: {"path" (absolute), "component" (null for a whole-order file or
// workbook), "records", "bytes", "sha256"} ("sha256" null for standard output, a device or a FIFO).
// "snapshot" is the database's moment that the order's files show, null when the order's export did not
// get that far; "complete" is false after a failure or a stop, the files then being those finished.
#include "export_core/ExportCore.h"
#include "export_core/ExportFormat.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace qrt {

struct TManifestOrder {
    QString orderKey;
    QString testNumber;
    QString snapshot; // empty: not read
    std::vector<TExportedFile> files;
};

struct TRunManifest {
    QString version;
    QString database; // as the settings name it
    TExportFormat format = TExportFormat::Csv;
    bool severalOrders = false;
    bool complete = false;
    std::vector<TManifestOrder> orders;
};

// The manifest's text. A file's SHA-256 is the one of the bytes the run wrote into it.
QByteArray ManifestJson(const TRunManifest& manifest);
// Writes the manifest to its file atomically (a temporary file renamed over it). Raises EFileError.
void WriteManifest(const QString& path, const TRunManifest& manifest, const TOutputRules& rules);

} // namespace qrt
