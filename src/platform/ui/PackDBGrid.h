#pragma once
// The visual data grid: a table view of a TDBGrid's columns over its dataset. The grid's current row is
// the dataset's current record, both ways: moving the record moves the row, and clicking a row (or moving
// with the keys) moves the record, so a master grid drives its detail.
//
// Rows and titles are 17 pixels high, there is no record-indicator column and cells are never edited.
#include "DBGridModel.h"

#include <QFlags>
#include <QTableView>
#include <vector>

namespace qrt {

enum class TDBGridOption {
    dgTitles = 0x1,               // column titles
    dgColumnResize = 0x2,         // columns can be resized by dragging the title edges
    dgColLines = 0x4,             // lines between columns
    dgRowLines = 0x8,             // lines between rows
    dgTabs = 0x10,                // Tab moves between cells
    dgRowSelect = 0x20,           // whole-row selection
    dgAlwaysShowSelection = 0x40, // the selection stays visible when the grid has no focus
    dgConfirmDelete = 0x80,       // Ctrl+Delete asks before deleting
    dgCancelOnExit = 0x100,       // leaving the grid cancels an insert nothing was entered into
    dgTitleClick = 0x200,         // titles can be clicked (TitleClick)
    dgTitleHotTrack = 0x400,      // the title under the mouse is highlighted
    dgMultiSelect = 0x800, // several rows can be selected (Ctrl-click, Shift-click, Ctrl+A); the current
                           // row stays the dataset's current record
};
Q_DECLARE_FLAGS(TDBGridOptions, TDBGridOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TDBGridOptions)

class TPackDBGrid : public QTableView {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 17;
    static constexpr int kWidthSampleRows = 50; // rows whose texts size a new column
    static constexpr int kCellMargin = 10;      // room beside a cell's text

    explicit TPackDBGrid(QWidget* parent = nullptr);
    ~TPackDBGrid() override;

    // The non-visual grid: data source and column list (what the exporter reads).
    TDBGrid& Grid() { return grid_; }
    TDBGridColumns& Columns() { return grid_.Columns(); }
    void SetDataSource(TDataSource* source) { grid_.SetDataSource(source); }
    TDataSource* DataSource() const { return grid_.DataSource(); }
    TDBGridModel& Model() { return model_; }

    TDBGridOptions Options() const { return options_; }
    void SetOptions(TDBGridOptions options);

    // The selected rows (0-based, ascending): with dgMultiSelect those the user selected, else the current
    // row's.
    std::vector<int> SelectedRows() const;

    // Deletes the current record after the delete confirmation (when dgConfirmDelete is set): Ctrl+Delete.
    void DeleteRecord();

Q_SIGNALS:
    void TitleClick(int column);

protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void ApplyColumns(bool structural);
    void FollowRecord(int row);
    bool SeveralRowsSelected() const;
    int DefaultWidth(int column) const;

    TDBGrid grid_;
    TDBGridModel model_;
    TDBGridOptions options_;
    bool following_ = false; // the view is being moved to the record, not the other way round
};

} // namespace qrt
