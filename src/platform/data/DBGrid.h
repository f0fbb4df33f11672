#pragma once
// The non-visual side of a data grid: its data source and its column list. The visual grid (platform/ui)
// shows this list; the exporter snapshots it.
//
// Columns are built by the grid itself, one per field in field order and titled with the field's name,
// whenever its dataset opens; they go when it closes. Titles and visibility set on them stay until then.
#include "DataSet.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace qrt {

class TColumn {
public:
    QString FieldName;
    TField* Field = nullptr; // may be none
    bool Visible = true;
    struct {
        QString Caption;
    } Title;
};

class TDBGridColumns {
public:
    int Count() const { return static_cast<int>(columns_.size()); }
    TColumn& operator[](int index) const { return *columns_.at(index); }
    TColumn& Add();
    void Clear();

private:
    friend class TDBGrid;
    std::vector<std::unique_ptr<TColumn>> columns_;
    std::function<void()> changed_;
};

// What a visual grid (or anything else) hears from the grid.
class TDBGridObserver {
public:
    virtual ~TDBGridObserver() = default;
    virtual void ColumnsChanged() {}                  // columns built, cleared or retitled
    virtual void DataChanged(TDataEvent /*event*/) {} // a notice of the dataset, after the columns followed
};

class TDBGrid : private TDataLink {
public:
    TDBGrid() = default;
    ~TDBGrid() override;

    TDataSource* DataSource() const { return TDataLink::DataSource(); }
    void SetDataSource(TDataSource* source);
    using TDataLink::DataSet;

    TDBGridColumns& Columns() { return columns_; }
    const TDBGridColumns& Columns() const { return columns_; }
    // Call after changing titles or visibility, so views repaint.
    void ColumnsEdited() { NotifyColumns(); }

    void AddObserver(TDBGridObserver* observer);
    void RemoveObserver(TDBGridObserver* observer);

private:
    void DataEvent(TDataEvent event) override;
    void BuildColumns();
    void NotifyColumns();

    TDBGridColumns columns_;
    std::vector<TDBGridObserver*> observers_;
};

} // namespace qrt
