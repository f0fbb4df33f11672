#pragma once
// An in-memory dataset over typed columns, for tests and benchmarks.
//
// Storage is compact: one native vector per column (int16/int32/int64, double, float, packed dates and
// times, one shared character pool per text column) and a null bitmap; values become variants only when
// asked for one, and the value text of the fast path is written straight from the native value.
#include "platform/data/DataSet.h"

#include <memory>
#include <vector>

namespace qrt {

// One column's values; rows are 0-based.
class TMemColumn {
public:
    virtual ~TMemColumn() = default;
    size_t Size() const { return nulls_.size(); }
    bool IsNull(size_t row) const { return nulls_[row]; }
    virtual TVariant Value(size_t row) const = 0;
    virtual bool AppendAsciiText(size_t row, std::string& out, const TFormatSettings& fs) const = 0;
    // Values are converted to the column's type; raises EDatabaseError when they cannot be.
    void Append(const TVariant& value);
    void Set(size_t row, const TVariant& value);
    void Erase(size_t row);
    void Clear();
    virtual void Reserve(size_t rows) { nulls_.reserve(rows); }

protected:
    virtual void AppendNative(const TVariant& value) = 0; // std::monostate: a default placeholder
    virtual void SetNative(size_t row, const TVariant& value) = 0;
    virtual void EraseNative(size_t row) = 0;
    virtual void ClearNative() = 0;

private:
    std::vector<bool> nulls_;
};

class TMemDataSet : public TDataSet {
public:
    struct FieldDef {
        QString name;
        TFieldType type;
        int size = 0;
    };

    TMemDataSet();
    ~TMemDataSet() override;

    // Field definitions are fixed while the dataset is open.
    void AddFieldDef(const QString& name, TFieldType type, int size = 0);
    const std::vector<FieldDef>& FieldDefs() const { return defs_; }
    void Reserve(size_t records);
    // One value per field definition (missing ones are NULL); std::monostate for NULL. Appending to an
    // open dataset counts as a re-run: bookmarks taken before become invalid.
    void AppendRecord(std::vector<TVariant> values);
    void ClearRecords();

    int RecordCount() override;

protected:
    void InternalOpen() override;
    void InternalClose() override;
    bool RowExists(int64_t row) override;
    int64_t FetchAllRows() override;
    bool RowFieldIsNull(int64_t row, int field) const override;
    TVariant RowFieldValue(int64_t row, int field) const override;
    bool RowAppendAsciiText(int64_t row, int field, std::string& out,
                            const TFormatSettings& fs) const override;
    void InternalInsertRow(const std::vector<TVariant>& values) override;
    void InternalUpdateRow(int64_t row, const std::vector<TVariant>& values) override;
    void InternalDeleteRow(int64_t row) override;
    void InternalRefresh() override;

private:
    void AppendValues(const std::vector<TVariant>& values);
    size_t Rows() const { return columns_.empty() ? rowCountNoColumns_ : columns_.front()->Size(); }

    std::vector<FieldDef> defs_;
    std::vector<std::unique_ptr<TMemColumn>> columns_;
    size_t rowCountNoColumns_ = 0; // a dataset without fields still counts its records
};

} // namespace qrt
