#pragma once
// The item model behind a visual data grid: one column per column of a TDBGrid, one row per record of its
// dataset, cell text = the column field's DisplayText.
//
// Contracts:
// - GUI thread only. Rows are fetched lazily (canFetchMore / fetchMore) in batches, never by walking the
//   dataset: a grid on a million records opens at once. Reading a row never moves the dataset's cursor.
// - The model follows the grid's notices. While the dataset's controls are disabled it reads nothing from
//   the dataset (rows and fields may be changing under it) and shows the texts it read last, or nothing.
// - Fields are reached through the grid's columns at every read, so a FieldsClearing notice (which empties
//   the columns' field pointers) leaves no stale pointer here.
#include "platform/data/DBGrid.h"

#include <QAbstractTableModel>
#include <unordered_map>
#include <vector>

namespace qrt {

class TDBGridModel : public QAbstractTableModel, private TDBGridObserver {
    Q_OBJECT
public:
    static constexpr int kFetchBatch = 256;

    explicit TDBGridModel(TDBGrid& grid, QObject* parent = nullptr);
    ~TDBGridModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool canFetchMore(const QModelIndex& parent = {}) const override;
    void fetchMore(const QModelIndex& parent = {}) override;

    // The dataset's current record as a row of this model; -1 when there is none.
    int CurrentRow() const;
    // The dataset when it can be read now: open, with controls enabled.
    TDataSet* LiveDataSet() const;
    // While paused, no further rows are fetched and the grid shows those it has: a disabled grid, while an
    // export may hold the database for seconds. Resuming fetches what the view needs again.
    void SetFetchPaused(bool paused);

Q_SIGNALS:
    // The column list was built anew or edited: titles, visibility and widths need applying.
    void ColumnsRebuilt(bool structural);
    // The dataset's current record moved (or the rows were reloaded); row as in CurrentRow().
    void CurrentRowChanged(int row);

private:
    void ColumnsChanged() override;
    void DataChanged(TDataEvent event) override;
    void Reload();
    void EnsureRow(int64_t row);
    // LiveDataSet, unless fetching is paused.
    TDataSet* FetchableDataSet() const { return fetchPaused_ ? nullptr : LiveDataSet(); }
    void ForgetRow(int row);
    QString ReadCell(TDataSet& dataSet, int row, int column) const;
    QVariant Alignment(const QModelIndex& index) const;

    TDBGrid& grid_;
    TDataSet* shownDataSet_ = nullptr; // the dataset the rows were loaded from
    int rows_ = 0;
    int columns_ = 0;
    bool fetchPaused_ = false;
    // Texts read last, per row; what the grid shows while the dataset's controls are disabled.
    mutable std::unordered_map<int, std::vector<QString>> shown_;
    mutable bool readFailureReported_ = false;
};

} // namespace qrt
