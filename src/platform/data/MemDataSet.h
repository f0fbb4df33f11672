#pragma once
// An in-memory dataset over typed columns, for tests and benchmarks.
#include "DataSet.h"

#include <vector>

namespace qrt {

class TMemDataSet : public TDataSet {
public:
    struct FieldDef {
        QString name;
        TFieldType type;
        int size = 0;
    };

    // Field definitions are fixed while the dataset is open.
    void AddFieldDef(const QString& name, TFieldType type, int size = 0);
    const std::vector<FieldDef>& FieldDefs() const { return defs_; }
    void Reserve(size_t records);
    // One value per field definition; std::monostate for NULL.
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
    void InternalInsertRow(const std::vector<TVariant>& values) override;
    void InternalUpdateRow(int64_t row, const std::vector<TVariant>& values) override;
    void InternalDeleteRow(int64_t row) override;
    void InternalRefresh() override;

private:
    std::vector<FieldDef> defs_;
    std::vector<std::vector<TVariant>> rows_;
};

} // namespace qrt
