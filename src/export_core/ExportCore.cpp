#include "ExportCore.h"

#include "ExportRules.h"
#include "Statements.h"
#include "platform/data/DBGrid.h"

#include <QFileInfo>
#include <algorithm>
#include <utility>

namespace qrt {

namespace {

// A stop that discards the file being written: the exporter's save is refused with it.
struct TStoppedFile {};
// A one-pass file whose order the pass cannot vouch for: refused likewise; its own statement writes it.
struct TDroppedFile {};

TFDConnection& ConnectionOf(TFDQuery& query) {
    if (!query.Connection) throw EDatabaseError(QStringLiteral("The measurement query has no connection"));
    return *query.Connection;
}

// The exporter walking another dataset for the life of the scope (a forward-only query of the export's own,
// or the measurement query's records as a run), through a grid of the same columns as the front end's grid:
// the same fields in the same places, with the same titles and visibility. The fields are those of the query
// that reads the records (fields), found by name, whose current record is the walked one: the values are
// read as when the exporter walks the query its grid shows.
class TExporterOn {
public:
    TExporterOn(TCustomDBGridExport& exporter, TDataSet& walked, TDataSet& fields)
        : exporter_(exporter), shown_(exporter.Grid), source_(&walked) {
        if (!shown_) throw EExportDBGridException(QStringLiteral("No grid assigned"));
        grid_.SetDataSource(&source_);
        TDBGridColumns& columns = grid_.Columns();
        columns.Clear();
        const TDBGridColumns& shownColumns = shown_->Columns();
        for (int i = 0; i < shownColumns.Count(); ++i) {
            const TColumn& shown = shownColumns[i];
            TColumn& column = columns.Add();
            column.FieldName = shown.FieldName;
            column.Field = shown.Field ? fields.FindField(shown.Field->FieldName()) : nullptr;
            column.Visible = shown.Visible;
            column.Title.Caption = shown.Title.Caption;
        }
        exporter_.Grid = &grid_;
    }
    ~TExporterOn() { exporter_.Grid = shown_; }
    TExporterOn(const TExporterOn&) = delete;
    TExporterOn& operator=(const TExporterOn&) = delete;

private:
    TCustomDBGridExport& exporter_;
    TDBGrid* shown_;
    TDataSource source_;
    TDBGrid grid_;
};

} // namespace

// The measurement query's records as the dataset the exporter walks, when the core hands them over itself:
// all of them (component 0), or one component's run in the one-pass statement, that is the query's records
// from its current one on while their component number stays the one begun. Forward only, like the query
// under it. It has no fields of its own: its record is the query's current one, whose fields the exporter
// reads (TExporterOn). RecordCount answers what the core announced, so the exporter runs no counting
// statement of its own.
// A component's run also ends before a record whose time equals the one before it (TieFound): the engine
// orders records of equal time as it sees fit for each statement, so only the component's own statement
// gives them in the order its file has.
class TExportCore::TRecordRun : public TDataSet {
public:
    explicit TRecordRun(TFDQuery& query) : query_(query) {}
    ~TRecordRun() override { Close(); }

    // The component of the query's current record; 0 after the last record.
    int NextComponent() const { return query_.Eof() ? 0 : ComponentField().AsInteger(); }
    // Begins the run at the query's current record; announced: its count (< 0: none).
    void Begin(int component, int announced) {
        if (component > 0 && !componentField_) {
            componentField_ = &ComponentField();
            timeField_ = &TimeField();
        }
        component_ = component;
        announced_ = announced;
        at_ = 0;
        tie_ = false;
        inRun_ = component == 0 ? !query_.Eof() : NextComponent() == component;
        lastTime_ = inRun_ && component > 0 ? timeField_->Value() : TVariant{};
        RowsReplaced();
    }
    bool TieFound() const { return tie_; }
    // Moves the query past the rest of the run's component.
    void SkipRest() {
        while (!query_.Eof() && componentField_->AsInteger() == component_)
            query_.Next();
        inRun_ = false;
    }

    int RecordCount() override { return Active() ? std::max(announced_, 0) : 0; }

protected:
    void InternalOpen() override {
        // The query's own controls hear nothing of the walk, as when the exporter walks the query itself.
        query_.DisableControls();
        SetForwardOnly(true);
    }
    void InternalClose() override {
        inRun_ = false;
        query_.EnableControls();
    }
    bool RowExists(int64_t row) override {
        while (at_ < row && inRun_)
            Advance();
        return row == at_ && inRun_;
    }
    int64_t FetchAllRows() override {
        while (inRun_)
            Advance();
        return at_;
    }
    // No fields: nothing reads values through the run.
    bool RowFieldIsNull(int64_t, int) const override { return true; }
    TVariant RowFieldValue(int64_t, int) const override { return {}; }

private:
    TField& ComponentField() const { return query_.FieldByName(QStringLiteral("BAUTEILNR")); }
    TField& TimeField() const { return query_.FieldByName(QStringLiteral("Zeitpunkt")); }

    void Advance() {
        query_.Next();
        ++at_;
        if (component_ == 0) {
            inRun_ = !query_.Eof();
            return;
        }
        inRun_ = !query_.Eof() && component_ == componentField_->AsInteger();
        if (!inRun_) return;
        TVariant time = timeField_->Value();
        if (time == lastTime_) {
            tie_ = true;
            inRun_ = false;
            return;
        }
        lastTime_ = std::move(time);
    }

    TFDQuery& query_;
    TField* componentField_ = nullptr;
    TField* timeField_ = nullptr;
    int component_ = 0;
    int announced_ = -1;
    int64_t at_ = 0;     // the run's row the query stands on
    bool inRun_ = false; // that record belongs to the run
    bool tie_ = false;
    TVariant lastTime_;
};

TExportCore::TExportCore(TFDQuery& measurements, TDBGridCSVExport& exporter, TExportProgress& progress)
    : measurements_(measurements), exporter_(exporter), progress_(progress) {}

TExportCore::~TExportCore() = default;

TFDQuery& TExportCore::Reader() {
    if (measurements_.Unidirectional) return measurements_;
    if (!reader_) {
        reader_ = std::make_unique<TFDQuery>(&ConnectionOf(measurements_));
        reader_->Unidirectional = true;
    }
    return *reader_;
}

void TExportCore::OpenReader(const QString& statement) {
    TFDQuery& reader = Reader();
    reader.Close();
    if (&reader == &measurements_) {
        reader.SQL = QStringList{statement};
        progress_.QueryOpening(false);
    } else {
        // The columns and captions the records are written with are those of the grid: it must show the
        // measurement statement's columns.
        if (!measurements_.Active()) {
            progress_.QueryOpening(false);
            measurements_.Open();
        }
        reader.CopyStatement(measurements_); // its parameters; the statement is the export's
        if (!statement.isEmpty()) reader.SQL = QStringList{statement};
    }
    reader.Open();
}

void TExportCore::WriteFileFromReader(const TExportParams& params, const QString& path, int component,
                                      TExportResult& result) {
    TFDQuery& reader = Reader();
    if (&reader == &measurements_) {
        WriteFile(params, path, component, reader.RecordCount(), result);
        return;
    }
    const int announced = reader.RecordCount();
    const TExporterOn exporterOnReader(exporter_, reader, reader);
    WriteFile(params, path, component, announced, result);
}

TExportResult TExportCore::Run(const TExportParams& params) {
    stopped_ = false;
    CheckOrderKey(params.orderKey); // before any statement, in every mode
    TExportResult result;
    try {
        // One moment of the database for every statement of this export.
        TSnapshotScope snapshot(ConnectionOf(measurements_));
        // The export's own reader goes first, with its fetch thread if it has one.
        const struct TReaderScope {
            std::unique_ptr<TFDQuery>& reader;
            ~TReaderScope() { reader.reset(); }
        } readerScope{reader_};
        if (params.perComponent)
            ExportPerComponent(params, result);
        else
            ExportSingleFile(params, result);
        reader_.reset();
        snapshot.End();
    } catch (...) {
        // The export's failure is the one reported; the query is given back all the same.
        try {
            GiveQueryBack(params);
        } catch (...) {
        }
        throw;
    }
    GiveQueryBack(params);
    result.stopped = stopped_ || stop_;
    return result;
}

TComponentCounts TExportCore::CountPerComponent(const QString& statement) {
    TComponentCounts counts{};
    TFDQuery& query = Reader();
    // The grid shows the count's columns only where the count runs on its own query.
    const bool shown = &query == &measurements_;
    query.DisableControls();
    try {
        if (shown && exporter_.Grid) exporter_.Grid->Columns().Clear();
        query.Close();
        query.SQL = QStringList{statement};
        if (shown) progress_.QueryOpening(true);
        query.Open();
        // The database may take seconds over the groups: the front end answers between them, and after a
        // stop the counts are of no use.
        while (!query.Eof() && GoOn()) {
            const int component = query.FieldByName(QStringLiteral("Bauteilnr")).AsInteger();
            if (InComponentSet(component))
                counts[component - 1] = query.FieldByName(QStringLiteral("CC")).AsInteger();
            query.Next();
            if (!progress_.Idle()) stopped_ = true;
        }
    } catch (...) {
        query.Close();
        query.EnableControls();
        throw;
    }
    query.Close();
    query.EnableControls();
    return counts;
}

void TExportCore::ExportPerComponent(const TExportParams& params, TExportResult& result) {
    if (params.profile.onePass) {
        ExportOnePass(params, CountPerComponent(OnePassCountStatement(params.orderKey)), result);
        return;
    }
    const TComponentCounts counts = CountPerComponent(CountStatement(params.orderKey));
    for (int component = kFirstComponent; component <= kLastComponent && GoOn(); ++component)
        if (InComponentSet(component) && counts[component - 1] > 0)
            ExportComponent(params, component, result);
}

namespace {
// The file of one component, named after the file the front end confirmed.
QString ComponentPath(const TExportParams& params, int component) {
    const QFileInfo confirmed(params.fileName);
    return ComponentFileName(confirmed.path() + u'/', BaseName(confirmed.fileName(), QStringLiteral("csv")),
                             component);
}
} // namespace

// One component's file by its own statement.
void TExportCore::ExportComponent(const TExportParams& params, int component, TExportResult& result) {
    OpenReader(ComponentStatement(params.orderKey, component));
    if (!progress_.Idle()) stopped_ = true;
    WriteFileFromReader(params, ComponentPath(params, component), component, result);
    Reader().Close();
    if (!progress_.Idle()) stopped_ = true;
}

void TExportCore::ExportOnePass(const TExportParams& params, const TComponentCounts& counts,
                                TExportResult& result) {
    if (!GoOn()) return;
    OpenReader(OnePassStatement(params.orderKey));
    if (!progress_.Idle()) stopped_ = true;

    TFDQuery& reader = Reader();
    std::vector<int> later; // components whose own statements write their files after the pass
    {
        TRecordRun run(reader);
        run.Open();
        const TExporterOn exporterOnRun(exporter_, run, reader);
        for (int component = kFirstComponent; component <= kLastComponent && GoOn(); ++component) {
            if (!InComponentSet(component)) continue;
            const int announced = counts[component - 1];
            // A component without a count gets no file, unless its records are there all the same: the
            // count check then refuses its file.
            if (announced <= 0 && run.NextComponent() != component) continue;
            run.Begin(component, announced);
            WriteFile(params, ComponentPath(params, component), component, announced, result, &run);
            if (run.TieFound()) {
                run.SkipRest();
                later.push_back(component);
            }
            if (!progress_.Idle()) stopped_ = true;
        }
        if (GoOn() && run.NextComponent() != 0)
            throw EExportInputError(
                QStringLiteral(
                    "Die Datensätze von Bauteil %1 wurden nicht geschrieben: ihre Anzahl war nicht "
                    "angekündigt")
                    .arg(ComponentLabel(run.NextComponent())));
    }
    reader.Close();
    for (const int component : later)
        if (GoOn()) ExportComponent(params, component, result);
    // In the order of the components, as the statements per component write them.
    std::stable_sort(
        result.files.begin(), result.files.end(),
        [](const TExportedFile& a, const TExportedFile& b) { return a.component < b.component; });
}

void TExportCore::ExportSingleFile(const TExportParams& params, TExportResult& result) {
    if (&Reader() == &measurements_) {
        // The rows browsed so far come from another moment: the statement runs again inside the snapshot
        // (its fields, and the titles set on the grid's columns, stay). A closed query opens in it.
        if (measurements_.Active()) {
            measurements_.Refresh();
        } else {
            progress_.QueryOpening(false);
            measurements_.Open();
        }
        measurements_.First();
    } else {
        // The grid's statement read forward only inside the snapshot: the grid's rows stay as they are, and
        // the export keeps no row it has written.
        OpenReader({});
    }
    WriteFileFromReader(params, params.fileName, 0, result);
}

void TExportCore::WriteFile(const TExportParams& params, const QString& path, int component, int announced,
                            TExportResult& result, const TRecordRun* run) {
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
    exporter_.BeforeSave = [&](TCustomDBGridExport& exporter) {
        if (run && run->TieFound()) throw TDroppedFile{};
        if (exporter.RecordsWritten() == static_cast<uint32_t>(std::max(announced, 0))) return;
        if (stopAsked) {
            if (!params.profile.keepStoppedFile || progress_.DiscardStoppedFile()) throw TStoppedFile{};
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
        result.fileDiscarded = true;
        return; // discarded: the previous file of that name stays
    } catch (const TDroppedFile&) {
        if (stopAsked) stopped_ = true;
        return; // likewise
    }
    if (stopAsked) stopped_ = true;
    const TExportedFile file{path, params.orderKey, component, exporter_.RecordsWritten(),
                             exporter_.BytesWritten()};
    result.files.push_back(file);
    progress_.FileWritten(file);
}

void TExportCore::GiveQueryBack(const TExportParams& params) {
    if (!params.perComponent && params.profile.giveQueryBack) {
        // Out of the snapshot: the rows the grid shows are read as they are now.
        measurements_.Refresh();
        measurements_.First();
        return;
    }
    measurements_.Close();
    if (params.perComponent) measurements_.SQL = QStringList{RestoredStatement()};
    if (!params.profile.giveQueryBack) return;
    progress_.QueryOpening(false);
    measurements_.Open();
}

} // namespace qrt
