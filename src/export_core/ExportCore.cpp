#include "ExportCore.h"

#include "ColumnFormats.h"
#include "ExportRules.h"
#include "Statements.h"
#include "grid_export/DBGridMatExport.h"
#include "platform/data/DBGrid.h"
#include "platform/os/SystemMemory.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <algorithm>
#include <utility>

namespace qrt {

namespace {

// The messages: written in German, given in the chosen language by the translation catalogue.
struct TTexts {
    Q_DECLARE_TR_FUNCTIONS(ExportCore)
};

// A stop that discards the file being written: the exporter's save is refused with it.
struct TStoppedFile {};
// A one-pass file whose order the pass cannot vouch for: refused likewise; its own statement writes it.
struct TDroppedFile {};

TFDConnection& ConnectionOf(TFDQuery& query) {
    if (!query.Connection) throw EDatabaseError(QStringLiteral("The measurement query has no connection"));
    return *query.Connection;
}

// The snapshot's moment as ISO 8601 local time with milliseconds, read by a statement of its own.
QString ReadSnapshotMoment(TFDConnection& connection) {
    TFDQuery moment(&connection);
    moment.SQL = QStringList{SnapshotMomentStatement()};
    moment.Open();
    QString text = moment.FieldByName(QStringLiteral("MOMENT")).AsString().trimmed();
    moment.Close();
    if (text.size() > 10 && text[10] == u' ') text[10] = u'T';
    return text.left(23); // "YYYY-MM-DDThh:mm:ss.sss": the engine gives a tenth of a millisecond more
}

// The exporter's handlers belong to one file or workbook; whatever its owner had set comes back afterwards.
struct TOwnedHandlers {
    explicit TOwnedHandlers(TCustomDBGridExport& owner)
        : exporter(owner), onProgress(owner.OnProgress), beforeSave(owner.BeforeSave) {}
    ~TOwnedHandlers() {
        exporter.OnProgress = std::move(onProgress);
        exporter.BeforeSave = std::move(beforeSave);
    }
    TOwnedHandlers(const TOwnedHandlers&) = delete;
    TOwnedHandlers& operator=(const TOwnedHandlers&) = delete;

    TCustomDBGridExport& exporter;
    TExportProgressEvent onProgress;
    TExportNotifyEvent beforeSave;
};

// The exporter walking another dataset for the life of the scope (a forward-only query of the export's own,
// or the measurement query's records as a run), through a grid of the same columns as the front end's grid:
// the same fields in the same places, with the same titles and visibility. The fields are those of the query
// that reads the records (fields), found by name, whose current record is the walked one: the values are
// read as when the exporter walks the query its grid shows.
class TExporterOn {
public:
    // selected: with chosen columns, the columns are the fields read, in their order, titled by field name.
    TExporterOn(TCustomDBGridExport& exporter, TDataSet& walked, TDataSet& fields,
                const TSelectedExport& selected)
        : exporter_(exporter), shown_(exporter.Grid), source_(&walked) {
        if (!shown_) throw EExportDBGridException(QStringLiteral("No grid assigned"));
        grid_.SetDataSource(&source_);
        TDBGridColumns& columns = grid_.Columns();
        columns.Clear();
        if (selected.ChoosesColumns()) {
            for (int i = 0; i < fields.FieldCount(); ++i) {
                TField& field = fields.Fields(i);
                TColumn& column = columns.Add();
                column.FieldName = field.FieldName();
                column.Field = &field;
                column.Visible = !selected.Hidden(field.FieldName());
                column.Title.Caption = selected.Caption(field.FieldName());
            }
            exporter_.Grid = &grid_;
            return;
        }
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
    : measurements_(measurements), exporter_(exporter), progress_(progress), writer_(&exporter) {}

TExportCore::~TExportCore() = default;

void TExportCore::ChooseWriter(const TExportRequest& request) {
    const TExportFormat& format = *request.format;
    format_ = &format;
    typed_.reset();
    writer_ = &exporter_;
    if (!format.makeWriter) return;
    typed_ = format.makeWriter();
    typed_->Grid = exporter_.Grid;
    typed_->OutputRules = exporter_.OutputRules;
    typed_->Silent = false;
    typed_->TestNumber = request.testNumber;
    typed_->OrderKey = request.order.Value();
    if (auto* mat = dynamic_cast<TDBGridMatExport*>(typed_.get())) mat->Version = request.matVersion;
    writer_ = typed_.get();
}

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
        reader.SQL = QStringList{selected_.Statement(statement)};
        progress_.QueryOpening(false);
    } else {
        // The columns and captions the records are written with are those of the grid: it must show the
        // measurement statement's columns.
        if (!measurements_.Active()) {
            progress_.QueryOpening(false);
            measurements_.Open();
        }
        reader.CopyStatement(measurements_); // its parameters; the statement is the export's
        if (!statement.isEmpty()) reader.SQL = QStringList{selected_.Statement(statement)};
    }
    selected_.Bind(reader);
    reader.Open();
}

void TExportCore::WriteFileFromReader(const TExportRequest& request, const QString& path, int component,
                                      TExportResult& result) {
    TFDQuery& reader = Reader();
    if (&reader == &measurements_ && !selected_.ChoosesColumns()) {
        WriteFile(request, path, component, reader.RecordCount(), result);
        return;
    }
    const int announced = reader.RecordCount();
    const TExporterOn exporterOnReader(*writer_, reader, reader, selected_);
    WriteFile(request, path, component, announced, result);
}

TExportResult TExportCore::Run(const TExportRequest& request) {
    stopped_ = false;
    cancelledStatement_ = false;
    givingBack_ = false;
    sheetRecords_ = 0;
    partsAnnounced_ = -1;
    selected_ = {};
    normalStatement_ = measurements_.SQL;
    ChooseWriter(request);
    TExportResult result;
    TFDConnection& connection = ConnectionOf(measurements_);
    const struct TWaitScope {
        TFDConnection& connection;
        ~TWaitScope() { connection.SetWaitHandler({}); }
    } waitScope{connection};
    if (request.profile.idleWhileEngineWorks)
        connection.SetWaitHandler([this] { return WaitingForEngine(); });
    try {
        // One moment of the database for every statement of this export.
        TSnapshotScope snapshot(connection);
        if (request.readSnapshotMoment) {
            result.snapshot = ReadSnapshotMoment(connection);
            progress_.SnapshotRead(result.snapshot);
        }
        if (request.readInSnapshot) request.readInSnapshot(connection);
        selected_ = TSelectedExport(connection, request);
        // The export's own reader goes first, with its fetch thread if it has one.
        const struct TReaderScope {
            std::unique_ptr<TFDQuery>& reader;
            ~TReaderScope() { reader.reset(); }
        } readerScope{reader_};
        if (request.perComponent)
            ExportPerComponent(request, result);
        else
            ExportSingleFile(request, result);
        reader_.reset();
        snapshot.End();
    } catch (const EDatabaseError& error) {
        // A statement that a stop cancelled ends the export as stopped. No file was under way (a file being
        // written ends at its next record instead), except a workbook whose sheets were begun: it went
        // unpacked.
        if (!cancelledStatement_ || !error.HasErrorCode(kFbCancelled)) {
            GiveQueryBackAfterFailure(request);
            throw;
        }
        result.fileDiscarded = sheetRecords_ > 0;
    } catch (...) {
        GiveQueryBackAfterFailure(request);
        throw;
    }
    GiveQueryBack(request);
    result.stopped = stopped_ || stop_;
    return result;
}

TComponentCounts TExportCore::CountPerComponent(const QString& statement, TExportResult& result) {
    TComponentCounts counts{};
    TFDQuery& query = Reader();
    // The grid shows the count's columns only where the count runs on its own query.
    const bool shown = &query == &measurements_;
    query.DisableControls();
    try {
        if (shown && exporter_.Grid) exporter_.Grid->Columns().Clear();
        query.Close();
        query.SQL = QStringList{selected_.Statement(statement)};
        selected_.Bind(query);
        if (shown) progress_.QueryOpening(true);
        query.Open();
        // The database may take seconds over the groups: the front end answers between them, and after a
        // stop the counts are of no use.
        while (!query.Eof() && GoOn()) {
            // A component number beyond an int (a BIGINT column) gets no file: read as text, never cut.
            bool number = false;
            const qlonglong component =
                query.FieldByName(QStringLiteral("Bauteilnr")).AsString().toLongLong(&number);
            const int records = query.FieldByName(QStringLiteral("CC")).AsInteger();
            if (number && component >= kFirstComponent && component <= kLastComponent &&
                InComponentSet(int(component)))
                counts[component - 1] = records;
            else
                result.uncounted += records;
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

TComponentCounts TExportCore::CountChosen(const QString& statement, TExportResult& result) {
    const TComponentCounts counts = CountPerComponent(statement, result);
    result.chosenWithoutFile = selected_.ChosenWithoutFile(counts);
    return counts;
}

void TExportCore::ExportPerComponent(const TExportRequest& request, TExportResult& result) {
    if (format_->perComponent == TComponentOutput::Parts) {
        ExportPartsPerComponent(request, result);
        return;
    }
    if (request.profile.onePass) {
        ExportOnePass(request, CountChosen(OnePassCountStatement(request.order), result), result);
        return;
    }
    const TComponentCounts counts = CountChosen(CountStatement(request.order), result);
    for (int component = kFirstComponent; component <= kLastComponent && GoOn(); ++component)
        if (InComponentSet(component) && counts[component - 1] > 0)
            ExportComponent(request, component, result);
}

// One component's file by its own statement.
void TExportCore::ExportComponent(const TExportRequest& request, int component, TExportResult& result) {
    OpenReader(ComponentStatement(request.order, component));
    if (!progress_.Idle()) stopped_ = true;
    WriteFileFromReader(request, ComponentFilePath(request.target, component), component, result);
    Reader().Close();
    if (!progress_.Idle()) stopped_ = true;
}

void TExportCore::ExportOnePass(const TExportRequest& request, const TComponentCounts& counts,
                                TExportResult& result) {
    if (!GoOn()) return;
    OpenReader(OnePassStatement(request.order));
    if (!progress_.Idle()) stopped_ = true;

    TFDQuery& reader = Reader();
    std::vector<int> later; // components whose own statements write their files after the pass
    {
        TRecordRun run(reader);
        run.Open();
        const TExporterOn exporterOnRun(*writer_, run, reader, selected_);
        for (int component = kFirstComponent; component <= kLastComponent && GoOn(); ++component) {
            if (!InComponentSet(component)) continue;
            const int announced = counts[component - 1];
            // A component without a count gets no file, unless its records are there all the same: the
            // count check then refuses its file.
            if (announced <= 0 && run.NextComponent() != component) continue;
            run.Begin(component, announced);
            WriteFile(request, ComponentFilePath(request.target, component), component, announced, result,
                      &run);
            if (run.TieFound()) {
                run.SkipRest();
                later.push_back(component);
            }
            if (!progress_.Idle()) stopped_ = true;
        }
        if (GoOn() && run.NextComponent() != 0)
            throw EExportInputError(
                TTexts::tr("Die Datensätze von Bauteil %1 wurden nicht geschrieben: ihre Anzahl war nicht "
                           "angekündigt")
                    .arg(ComponentLabel(run.NextComponent())));
    }
    reader.Close();
    for (const int component : later)
        if (GoOn()) ExportComponent(request, component, result);
    // In the order of the components, as the statements per component write them.
    std::stable_sort(
        result.files.begin(), result.files.end(),
        [](const TExportedFile& a, const TExportedFile& b) { return a.component < b.component; });
}

void TExportCore::ExportSingleFile(const TExportRequest& request, TExportResult& result) {
    if (selected_.Active()) {
        // The grid's statement with the selection, read forward only inside the snapshot.
        OpenReader(normalStatement_.join(u'\n'));
    } else if (&Reader() == &measurements_) {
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
    WriteFileFromReader(request, request.target, 0, result);
}

// One workbook, one sheet per component in component order, each read by its own statement.
void TExportCore::ExportPartsPerComponent(const TExportRequest& request, TExportResult& result) {
    TCustomDBGridTypedExport& workbook = *typed_;
    const TComponentCounts counts = CountChosen(CountStatement(request.order), result);
    if (!GoOn()) return;
    workbook.FileName = request.target;
    workbook.BeginParts();
    // Ended on every way out: a workbook that was not packed is discarded.
    struct TDiscard {
        TCustomDBGridTypedExport& workbook;
        ~TDiscard() { workbook.DiscardParts(); }
    } discard{workbook};
    sheetRecords_ = 0;
    partsAnnounced_ = 0;
    for (int component = kFirstComponent; component <= kLastComponent; ++component)
        if (InComponentSet(component)) partsAnnounced_ += std::max(counts[component - 1], 0);
    bool anySheet = false;
    for (int component = kFirstComponent; component <= kLastComponent && GoOn(); ++component) {
        if (!InComponentSet(component) || counts[component - 1] <= 0) continue;
        workbook.BeginPart(QStringLiteral("Bauteil ") + ComponentLabel(component));
        ExportComponent(request, component, result);
        anySheet = true;
    }
    // As per component in the other formats: no records, no file.
    if (!anySheet || !workbook.PartsOpen()) return;
    if (!GoOn()) {
        result.fileDiscarded = true; // the sheets written so far go with the workbook
        return;
    }
    const TOwnedHandlers owned(workbook);
    bool stopAsked = false;
    workbook.OnProgress = ProgressHandler(stopAsked);
    const bool saved = workbook.EndParts();
    if (stopAsked) stopped_ = true;
    if (!saved) {
        result.fileDiscarded = stopAsked;
        return;
    }
    FileDone({request.target, request.order, 0, sheetRecords_, workbook.BytesWritten(), workbook.PartCount(),
              workbook.TextsCut(), workbook.Sha256(), format_},
             result);
}

TExportProgressEvent TExportCore::ProgressHandler(bool& stopAsked) {
    return [this, &stopAsked](TCustomDBGridExport& sender, uint32_t, uint32_t max, uint32_t position,
                              const QString& text, bool& aContinue) {
        // The workbook's packing reports steps of its own, not records.
        const bool packing = sender.Phase() == TExportPhase::Packing;
        aContinue =
            (packing ? progress_.Packing(position, max, text) : progress_.Progress(position)) && !stop_;
        if (!aContinue) stopAsked = true;
    };
}

void TExportCore::WriteFile(const TExportRequest& request, const QString& path, int component, int announced,
                            TExportResult& result, const TRecordRun* run) {
    // A sheet of an open workbook: the workbook is the file, named and saved by its end.
    const bool sheet = typed_ && typed_->PartsOpen();
    if (!MemoryEnough(sheet ? typed_->FileName : path,
                      sheet ? std::exchange(partsAnnounced_, -1) : announced)) {
        stopped_ = true;
        return;
    }
    progress_.FileBegun(sheet ? typed_->FileName : path, component, announced);
    if (!progress_.Idle()) stopped_ = true;
    TCustomDBGridExport& writer = *writer_;
    if (typed_)
        typed_->ColumnStyles = selected_.ChoosesColumns() ? ColumnStylesByName(writer.Grid->Columns())
                                                          : ColumnStyles(writer.Grid->Columns());
    else
        exporter_.SetExportSeparator(esSemiColon);
    if (!sheet) writer.FileName = path;
    const TOwnedHandlers owned(writer);
    bool stopAsked = false;
    writer.OnProgress = ProgressHandler(stopAsked);
    // Only a file that holds what its count announced is kept, or a classic file that a stop ended, as the
    // front end says.
    const bool keepStopped = format_->stopKeeps == TStopKeeps::LinesSoFar && request.profile.keepStoppedFile;
    writer.BeforeSave = [&](TCustomDBGridExport& exporter) {
        if (run && run->TieFound()) throw TDroppedFile{};
        if (exporter.RecordsWritten() == static_cast<uint32_t>(std::max(announced, 0))) return;
        if (stopAsked) {
            if (!keepStopped || progress_.DiscardStoppedFile()) throw TStoppedFile{};
            return;
        }
        throw EExportInputError(
            TTexts::tr("Die Datei %1 wurde nicht geschrieben: %2 Datensätze angekündigt, %3 gelesen")
                .arg(path, QString::number(announced), QString::number(exporter.RecordsWritten())));
    };
    bool saved = false;
    try {
        writingFile_ = true;
        const struct TWriting {
            bool& writing;
            ~TWriting() { writing = false; }
        } writing{writingFile_};
        saved = writer.ExportGrid();
    } catch (const TStoppedFile&) {
        stopped_ = true;
        result.fileDiscarded = true;
        return; // discarded: the previous file of that name stays
    } catch (const TDroppedFile&) {
        if (stopAsked) stopped_ = true;
        return; // likewise
    }
    if (stopAsked) stopped_ = true;
    if (!saved) {
        // The typed writers discard what a stop ended (a workbook with all its sheets).
        result.fileDiscarded = stopAsked;
        return;
    }
    if (sheet) {
        sheetRecords_ += writer.RecordsWritten();
        return;
    }
    FileDone({path, request.order, component, writer.RecordsWritten(), writer.BytesWritten(),
              typed_ ? typed_->PartCount() : 0, typed_ ? typed_->TextsCut() : 0, writer.Sha256(), format_},
             result);
}

bool TExportCore::MemoryEnough(const QString& path, int64_t records) {
    if (records <= 0 || !dynamic_cast<TDBGridMatExport*>(typed_.get())) return true;
    const TMatMemory memory{
        MatMemoryEstimate(static_cast<uint64_t>(records), MatColumnCosts(writer_->Grid->Columns())),
        AvailableMemory()};
    return !memory.TooLarge() || progress_.LargeMatFile(path, memory);
}

void TExportCore::FileDone(const TExportedFile& file, TExportResult& result) {
    result.files.push_back(file);
    progress_.FileWritten(file);
}

bool TExportCore::WaitingForEngine() {
    if (!progress_.Idle()) stopped_ = true;
    // A file being written ends at its next record as the stop says (the classic file keeps what it has);
    // the measurement query's statement given back is no part of the export: a stop cancels neither.
    if (GoOn() || writingFile_ || givingBack_) return true;
    cancelledStatement_ = true;
    return false;
}

// The export's failure is the one reported; the query is given back all the same.
void TExportCore::GiveQueryBackAfterFailure(const TExportRequest& request) {
    try {
        GiveQueryBack(request);
    } catch (...) {
    }
}

void TExportCore::GiveQueryBack(const TExportRequest& request) {
    givingBack_ = true;
    // A selection may have read through the measurement query: its own statement comes back.
    if (selected_.Active()) measurements_.SQL = normalStatement_;
    if (!request.perComponent && request.profile.giveQueryBack) {
        // Out of the snapshot: the rows the grid shows are read as they are now. Until the statement has run
        // again the query holds none of them, and the front end's events may run meanwhile
        // (idleWhileEngineWorks): its controls hear of the query only once the rows are back.
        measurements_.DisableControls();
        try {
            measurements_.Refresh();
            measurements_.First();
        } catch (...) {
            measurements_.EnableControls();
            throw;
        }
        measurements_.EnableControls();
        return;
    }
    measurements_.Close();
    if (request.perComponent) measurements_.SQL = QStringList{RestoredStatement()};
    if (!request.profile.giveQueryBack) return;
    progress_.QueryOpening(false);
    measurements_.Open();
}

} // namespace qrt
