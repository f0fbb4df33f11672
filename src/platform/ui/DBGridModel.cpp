/*
 * Presents a TDBGrid's columns and its data set's records to Qt views as a read-only table whose
 * rows are announced in batches. The model observes the grid: data events and column changes
 * either rebuild it through Reload or refresh the texts concerned. Cell texts are read from the
 * data set when a view asks and kept in shown_, which answers while the data set is inactive or
 * its controls are disabled. rows_ counts the rows announced so far, not those the data set holds,
 * so the current record has to be brought in by EnsureRow before CurrentRow can report it.
 */
#include "DBGridModel.h"

#include "ErrorReport.h"

#include <QTimer>
#include <algorithm>
#include <climits>

namespace qrt {

namespace {
// Bound of the kept texts; beyond it they are dropped and read again when needed.
constexpr size_t kShownRowsKept = 4096;
} // namespace

// The grid is held by reference and has to outlive the model, whose destructor unregisters from
// it. Signals from this first Reload reach nobody, since nothing can be connected yet; users read
// the initial state themselves.
TDBGridModel::TDBGridModel(TDBGrid& grid, QObject* parent) : QAbstractTableModel(parent), grid_(grid) {
    grid_.AddObserver(this);
    Reload();
}

TDBGridModel::~TDBGridModel() {
    grid_.RemoveObserver(this);
}

int TDBGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int TDBGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columns_;
}

// Null unless cells can be read right now; data() then falls back on the kept texts.
TDataSet* TDBGridModel::LiveDataSet() const {
    TDataSet* ds = grid_.DataSet();
    return ds && ds->Active() && !ds->ControlsDisabled() ? ds : nullptr;
}

Qt::ItemFlags TDBGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren; // never editable
}

QString TDBGridModel::ReadCell(TDataSet& dataSet, int row, int column) const {
    TField* field = grid_.Columns()[column].Field;
    if (!field) return {};
    try {
        // The scope selects the row for this read and has to live until DisplayText has returned.
        TDataSet::TRowScope scope(dataSet, row);
        return field->DisplayText();
    } catch (...) {
        // A value that cannot be shown would fail at every repaint: report it once per loading of the rows,
        // after the paint that met it.
        if (!readFailureReported_) {
            readFailureReported_ = true;
            // Runs from the event loop and holds only the exception, not the model, so it stays
            // valid even if the model is destroyed first.
            QTimer::singleShot(0, [failure = std::current_exception()] { ShowException(failure); });
        }
        return {};
    }
}

QVariant TDBGridModel::data(const QModelIndex& index, int role) const {
    if (role == Qt::TextAlignmentRole) return Alignment(index);
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rows_ || index.column() >= columns_)
        return {};
    const int row = index.row();
    const int column = index.column();
    TDataSet* ds = LiveDataSet();
    if (!ds) {
        auto it = shown_.find(row);
        if (it == shown_.end() || column >= static_cast<int>(it->second.size())) return {};
        return it->second[column];
    }
    QString text = ReadCell(*ds, row, column);
    // Only a row not yet kept can trigger the clearing, so reading further cells of a kept row
    // does not discard the rest.
    if (shown_.size() >= kShownRowsKept && !shown_.count(row)) shown_.clear();
    auto& texts = shown_[row];
    // Columns not read yet stay empty strings, and that is what they show if the data set stops
    // being live before they are read.
    texts.resize(columns_);
    texts[column] = text;
    return text;
}

// Numbers to the right, as a column of figures is read; everything else as the view aligns text.
QVariant TDBGridModel::Alignment(const QModelIndex& index) const {
    // The grid's column count can already differ from columns_ until ColumnsChanged has run, so
    // both limits are checked.
    if (!index.isValid() || index.column() >= columns_ || index.column() >= grid_.Columns().Count())
        return {};
    const TField* field = grid_.Columns()[index.column()].Field;
    if (!field || !IsNumberFieldType(field->DataType())) return {};
    return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
}

QVariant TDBGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= columns_)
        return {};
    return grid_.Columns()[section].Title.Caption;
}

bool TDBGridModel::canFetchMore(const QModelIndex& parent) const {
    TDataSet* ds = FetchableDataSet();
    // Rows are numbered from 0, so rows_ is the first one not announced. The comparison with
    // shownDataSet_ keeps rows of another data set from being added to those on show.
    return !parent.isValid() && ds && ds == shownDataSet_ && rows_ < INT_MAX && ds->RowAvailable(rows_);
}

void TDBGridModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent)) return;
    TDataSet* ds = FetchableDataSet();
    // Find the last existing row of the next batch (rows exist without gaps).
    int64_t known = rows_;                                               // exists
    int64_t limit = std::min<int64_t>(rows_ + kFetchBatch, INT_MAX) - 1; // last row of the batch
    if (ds->RowAvailable(limit)) known = limit;
    while (known < limit) {
        // Rounds up so that middle lies above known and each step narrows the range. With 10 rows
        // shown, limit 17 and row 12 the last, it tries 14, 12 and 13, then inserts rows 10 to 12.
        const int64_t middle = known + (limit - known + 1) / 2;
        if (ds->RowAvailable(middle))
            known = middle;
        else
            limit = middle - 1;
    }
    beginInsertRows({}, rows_, static_cast<int>(known));
    rows_ = static_cast<int>(known) + 1;
    endInsertRows();
}

int TDBGridModel::CurrentRow() const {
    TDataSet* ds = grid_.DataSet();
    if (!ds || !ds->Active() || ds->ControlsDisabled()) return -1;
    const int64_t row = ds->RecNo() - 1;
    // RecNo counts from 1. A record beyond the announced rows gives -1, just as no record does.
    return row >= 0 && row < rows_ ? static_cast<int>(row) : -1;
}

void TDBGridModel::SetFetchPaused(bool paused) {
    if (fetchPaused_ == paused) return;
    fetchPaused_ = paused;
    TDataSet* ds = FetchableDataSet();
    if (!ds) return;
    if (rows_ == 0) fetchMore(); // reloaded while paused
    // The record may have moved on during the pause, so its row is announced before CurrentRow is
    // asked.
    EnsureRow(ds->RecNo() - 1);
    Q_EMIT CurrentRowChanged(CurrentRow());
}

void TDBGridModel::EnsureRow(int64_t row) {
    TDataSet* ds = FetchableDataSet();
    // Relies on rows existing without gaps: if this one exists, all before it do and can be
    // inserted in one step. A negative row ends here too, as rows_ is at least 0.
    if (!ds || row < rows_ || row >= INT_MAX || !ds->RowAvailable(row)) return;
    beginInsertRows({}, rows_, static_cast<int>(row));
    rows_ = static_cast<int>(row) + 1;
    endInsertRows();
}

void TDBGridModel::ForgetRow(int row) {
    shown_.erase(row);
    if (row >= 0 && row < rows_ && columns_ > 0) Q_EMIT dataChanged(index(row, 0), index(row, columns_ - 1));
}

void TDBGridModel::Reload() {
    beginResetModel();
    shown_.clear();
    readFailureReported_ = false;
    columns_ = grid_.Columns().Count();
    rows_ = 0;
    TDataSet* ds = LiveDataSet();
    // Set before fetchMore, which adds nothing unless the data set matches. Fetching waits for
    // endResetModel because rows must not be inserted during a reset.
    shownDataSet_ = ds;
    endResetModel();
    if (ds) {
        fetchMore();
        EnsureRow(ds->RecNo() - 1);
    }
    Q_EMIT ColumnsRebuilt(true);
    Q_EMIT CurrentRowChanged(CurrentRow());
}

void TDBGridModel::ColumnsChanged() {
    if (grid_.Columns().Count() != columns_ || grid_.DataSet() != shownDataSet_) {
        Reload();
        return;
    }
    // Retitled, hidden or given other display formats: same rows, new texts.
    shown_.clear();
    if (columns_ > 0) {
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, columns_ - 1);
        // Makes views ask data() again, which refills the emptied texts.
        if (rows_ > 0) Q_EMIT dataChanged(index(0, 0), index(rows_ - 1, columns_ - 1));
    }
    Q_EMIT ColumnsRebuilt(false);
}

void TDBGridModel::DataChanged(TDataEvent event) {
    switch (event) {
    case TDataEvent::FieldsClearing:
        // The grid has emptied its columns' field pointers; the texts read last stay on show.
        break;
    case TDataEvent::ActiveChanged:
    case TDataEvent::DataSetChanged:
        Reload();
        break;
    case TDataEvent::StateChanged:
        // Entering or leaving an edit can change what the current row shows, so its texts are read
        // again; a row of -1 changes nothing.
        ForgetRow(CurrentRow());
        break;
    case TDataEvent::RecordChanged: {
        TDataSet* ds = LiveDataSet();
        if (!ds) break;
        if (ds->State() != TDataSetState::dsBrowse) ForgetRow(CurrentRow()); // a field of the edit buffer
        // Announces the row before the signal, which would otherwise carry -1 for a record beyond
        // the rows loaded so far.
        EnsureRow(ds->RecNo() - 1);
        Q_EMIT CurrentRowChanged(CurrentRow());
        break;
    }
    }
}

} // namespace qrt
