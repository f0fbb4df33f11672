#include "ExportCore.h"

#include "ExportRules.h"

#include <QFileInfo>
#include <utility>

namespace qrt {

namespace {

// A stop that discards the file being written: the exporter's save is refused with it.
struct TStoppedFile {};

TFDConnection& ConnectionOf(TFDQuery& query) {
    if (!query.Connection) throw EDatabaseError(QStringLiteral("The measurement query has no connection"));
    return *query.Connection;
}

} // namespace

TExportCore::TExportCore(TFDQuery& measurements, TDBGridCSVExport& exporter, TExportProgress& progress)
    : measurements_(measurements), exporter_(exporter), progress_(progress) {}

TExportResult TExportCore::Run(const TExportParams& params) {
    stopped_ = false;
    if (params.perComponent) CheckOrderKey(params.orderKey); // before any statement
    TExportResult result;
    try {
        // One moment of the database for every statement of this export.
        TSnapshotScope snapshot(ConnectionOf(measurements_));
        if (params.perComponent)
            ExportPerComponent(params, result);
        else
            ExportSingleFile(params, result);
        snapshot.End();
    } catch (...) {
        // The export's failure is the one reported; the query is given back all the same.
        try {
            GiveQueryBack(params.perComponent);
        } catch (...) {
        }
        throw;
    }
    GiveQueryBack(params.perComponent);
    result.stopped = stopped_ || stop_;
    return result;
}

std::array<int, 29> TExportCore::CountPerComponent(const QString& orderKey) {
    std::array<int, 29> counts{};
    measurements_.DisableControls();
    try {
        if (exporter_.Grid) exporter_.Grid->Columns().Clear();
        measurements_.Close();
        measurements_.SQL = QStringList{CountStatement(orderKey)};
        progress_.QueryOpening(true);
        measurements_.Open();
        // The database may take seconds over the groups: the front end answers between them, and after a
        // stop the counts are of no use.
        while (!measurements_.Eof() && GoOn()) {
            const int component = measurements_.FieldByName(QStringLiteral("Bauteilnr")).AsInteger();
            if (InComponentSet(component))
                counts[component - 1] = measurements_.FieldByName(QStringLiteral("CC")).AsInteger();
            measurements_.Next();
            if (!progress_.Idle()) stopped_ = true;
        }
    } catch (...) {
        measurements_.Close();
        measurements_.EnableControls();
        throw;
    }
    measurements_.Close();
    measurements_.EnableControls();
    return counts;
}

void TExportCore::ExportPerComponent(const TExportParams& params, TExportResult& result) {
    const std::array<int, 29> counts = CountPerComponent(params.orderKey);
    const QFileInfo confirmed(params.fileName);
    const QString outputFolder = confirmed.path() + u'/';
    const QString baseName = BaseName(confirmed.fileName(), QStringLiteral("csv"));
    for (int component = 1; component <= 29 && GoOn(); ++component) {
        if (!InComponentSet(component) || counts[component - 1] <= 0) continue;
        measurements_.Close();
        measurements_.SQL = QStringList{ComponentStatement(params.orderKey, component)};
        progress_.QueryOpening(false);
        measurements_.Open();
        if (!progress_.Idle()) stopped_ = true;
        const QString path = ComponentFileName(outputFolder, baseName, component);
        WriteFile(params, path, component, measurements_.RecordCount(), result);
        measurements_.Close();
        if (!progress_.Idle()) stopped_ = true;
    }
}

void TExportCore::ExportSingleFile(const TExportParams& params, TExportResult& result) {
    // The rows browsed so far come from another moment: the statement runs again inside the snapshot (its
    // fields, and the titles set on the grid's columns, stay).
    measurements_.Refresh();
    measurements_.First();
    WriteFile(params, params.fileName, 0, measurements_.RecordCount(), result);
}

void TExportCore::WriteFile(const TExportParams& params, const QString& path, int component, int announced,
                            TExportResult& result) {
    progress_.FileBegun(path, component, announced);
    if (!progress_.Idle()) stopped_ = true;
    exporter_.SetExportSeparator(esSemiColon);
    exporter_.FileName = path;
    // The exporter's handlers belong to this file; whatever the owner had set comes back afterwards.
    struct THandlers {
        TDBGridCSVExport& exporter;
        TExportProgressEvent onProgress = exporter.OnProgress;
        TExportNotifyEvent beforeSave = exporter.BeforeSave;
        ~THandlers() {
            exporter.OnProgress = std::move(onProgress);
            exporter.BeforeSave = std::move(beforeSave);
        }
    } owned{exporter_};
    bool stopAsked = false;
    exporter_.OnProgress = [&](TCustomDBGridExport&, uint32_t, uint32_t, uint32_t position, const QString&,
                               bool& aContinue) {
        aContinue = progress_.Progress(position) && !stop_;
        if (!aContinue) stopAsked = true;
    };
    // Only a file that holds what its count announced is kept, or one that a stop ended, as the front end
    // says.
    const auto expected = static_cast<uint32_t>(std::max(announced, 0));
    exporter_.BeforeSave = [&](TCustomDBGridExport& exporter) {
        if (exporter.RecordsWritten() == expected) return;
        if (stopAsked) {
            if (!params.keepStoppedFile) throw TStoppedFile{};
            return;
        }
        throw EExportInputError(
            QStringLiteral("Die Datei %1 wurde nicht geschrieben: %2 Datensätze angekündigt, %3 gelesen")
                .arg(path)
                .arg(announced)
                .arg(exporter.RecordsWritten()));
    };
    try {
        exporter_.ExportGrid();
    } catch (const TStoppedFile&) {
        stopped_ = true;
        return; // discarded: the previous file of that name stays
    }
    if (stopAsked) stopped_ = true;
    const TExportedFile file{path, params.orderKey, component, exporter_.RecordsWritten(),
                             QFileInfo(path).size()};
    result.files.push_back(file);
    progress_.FileWritten(file);
}

void TExportCore::GiveQueryBack(bool perComponent) {
    if (!perComponent) {
        // Out of the snapshot: the rows the grid shows are read as they are now.
        measurements_.Refresh();
        measurements_.First();
        return;
    }
    measurements_.Close();
    measurements_.SQL = QStringList{RestoredStatement()};
    progress_.QueryOpening(false);
    measurements_.Open();
}

} // namespace qrt
