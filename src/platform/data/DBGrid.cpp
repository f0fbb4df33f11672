/*
 * Keeps a grid's columns in step with its data set and passes changes on to observers. Attaching a
 * source or a change of the active state rebuilds the columns from the fields, discarding columns
 * added by hand.
 */
#include "DBGrid.h"

#include <algorithm>

namespace qrt {

TColumn& TDBGridColumns::Add() {
    columns_.push_back(std::make_unique<TColumn>());
    if (changed_) changed_();
    return *columns_.back();
}

void TDBGridColumns::Clear() {
    columns_.clear();
    if (changed_) changed_();
}

TDBGrid::~TDBGrid() {
    // The callback captures this grid, so it is cut before the members go.
    columns_.changed_ = nullptr;
}

void TDBGrid::SetDataSource(TDataSource* source) {
    columns_.changed_ = [this] { NotifyColumns(); };
    TDataLink::SetDataSource(source);
    BuildColumns();
}

void TDBGrid::AddObserver(TDBGridObserver* observer) {
    observers_.push_back(observer);
}

void TDBGrid::RemoveObserver(TDBGridObserver* observer) {
    observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

void TDBGrid::NotifyColumns() {
    // Iterates over a copy, so an observer may add or remove observers while being called; one
    // removed meanwhile is still called in this round.
    const auto observers = observers_;
    for (auto* o : observers)
        o->ColumnsChanged();
}

void TDBGrid::BuildColumns() {
    // Works on the inner list directly, bypassing the change callback, so observers hear once per
    // rebuild and not once per column.
    columns_.columns_.clear();
    TDataSet* ds = DataSet();
    if (ds && ds->Active()) {
        for (int i = 0; i < ds->FieldCount(); ++i) {
            auto column = std::make_unique<TColumn>();
            column->Field = &ds->Fields(i);
            column->FieldName = column->Field->FieldName();
            column->Title.Caption = column->FieldName;
            columns_.columns_.push_back(std::move(column));
        }
    }
    NotifyColumns();
}

void TDBGrid::DataEvent(TDataEvent event) {
    switch (event) {
    case TDataEvent::FieldsClearing:
        // The columns stay with their names and captions, but must not keep pointers to fields
        // about to go.
        for (auto& c : columns_.columns_)
            c->Field = nullptr;
        break;
    case TDataEvent::ActiveChanged:
        BuildColumns();
        break;
    default:
        break;
    }
    const auto observers = observers_;
    for (auto* o : observers)
        o->DataChanged(event);
}

} // namespace qrt
