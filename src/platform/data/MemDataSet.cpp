/*
 * Keeps records in memory as vectors of variants and serves them to the base class's cursor by row
 * index. Field definitions become fields at open. Row changes while open end in RowsReplaced,
 * which invalidates old bookmarks and sends DataSetChanged.
 */
#include "MemDataSet.h"

namespace qrt {

void TMemDataSet::AddFieldDef(const QString& name, TFieldType type, int size)
{
    if (Active()) throw EDatabaseError(QStringLiteral("Cannot change the fields of an open dataset"));
    defs_.push_back({name, type, size});
}

void TMemDataSet::Reserve(size_t records) { rows_.reserve(records); }

void TMemDataSet::AppendRecord(std::vector<TVariant> values)
{
    // Pads a short record with NULLs and drops extra values, so each defined field has a slot:
    // with three definitions, two values gain one NULL.
    values.resize(defs_.size());
    rows_.push_back(std::move(values));
    if (Active()) RowsReplaced(CurrentRow());
}

void TMemDataSet::ClearRecords()
{
    rows_.clear();
    if (Active()) RowsReplaced();
}

int TMemDataSet::RecordCount() { return Active() ? static_cast<int>(rows_.size()) : 0; }

void TMemDataSet::InternalOpen()
{
    for (const auto& d : defs_) AddField(d.name, d.type, d.size);
}

void TMemDataSet::InternalClose() {}

bool TMemDataSet::RowExists(int64_t row) { return row >= 0 && row < static_cast<int64_t>(rows_.size()); }

int64_t TMemDataSet::FetchAllRows() { return static_cast<int64_t>(rows_.size()); }

bool TMemDataSet::RowFieldIsNull(int64_t row, int field) const { return VarIsNull(rows_[row][field]); }

TVariant TMemDataSet::RowFieldValue(int64_t row, int field) const { return rows_[row][field]; }

void TMemDataSet::InternalInsertRow(const std::vector<TVariant>& values)
{
    rows_.push_back(values);
    RowsReplaced(static_cast<int64_t>(rows_.size()) - 1);
}

void TMemDataSet::InternalUpdateRow(int64_t row, const std::vector<TVariant>& values)
{
    rows_.at(row) = values;
    RowsReplaced(row);
}

void TMemDataSet::InternalDeleteRow(int64_t row)
{
    // Later rows shift down by one, so after row 2 is erased, index 2 names the former row 3.
    rows_.erase(rows_.begin() + row);
    RowsReplaced(row);
}

void TMemDataSet::InternalRefresh() { RowsReplaced(CurrentRow()); }

} // namespace qrt
