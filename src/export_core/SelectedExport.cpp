#include "SelectedExport.h"

#include "ColumnFormats.h"
#include "MeasurementColumns.h"

#include <algorithm>

namespace qrt {

namespace {

bool SelectionHasRelativeEnd(const TExportSelection& selection) {
    return selection.from.kind == TSelectionTime::TKind::Relative ||
           selection.to.kind == TSelectionTime::TKind::Relative;
}

// Adds the number to the ranges, joining it to the last one where it follows on.
void AddComponent(std::vector<TComponentRange>& ranges, int component) {
    if (!ranges.empty() && ranges.back().last + 1 == component)
        ranges.back().last = component;
    else
        ranges.push_back({component, component});
}

} // namespace

TSelectedExport::TSelectedExport(TFDConnection& connection, const TExportRequest& request)
    : active_(!request.selection.ChoosesNothing()), components_(request.selection.components) {
    if (!active_) return;
    const TExportSelection& selection = request.selection;
    // The table's fields are read only to check chosen columns against them.
    const QStringList fields =
        selection.columns.isEmpty() ? QStringList{} : ReadMeasurementFields(connection);
    sql_ = MakeSelectionSql(selection, fields,
                            request.perComponent ? TSelectionUse::PerComponent : TSelectionUse::OneFile);
    const std::optional<TSqlTimeStamp> firstRecord =
        SelectionHasRelativeEnd(selection) ? ReadFirstRecordTime(connection, request.order) : std::nullopt;
    parameters_ = SelectionParameters(selection, firstRecord);
    for (const QString& field : selection.columns)
        captions_[field] = ReadColumnSettings(field).caption;
}

QString TSelectedExport::Caption(const QString& fieldName) const {
    const auto found = captions_.find(fieldName);
    return found != captions_.end() ? found->second : fieldName;
}

std::vector<TComponentRange> TSelectedExport::ChosenWithoutFile(const TComponentCounts& counts) const {
    std::vector<TComponentRange> without;
    for (const TComponentRange& range : components_) {
        // Numbers beyond the component set never get a file: the rest of the range is named as it is.
        const int lastOfSet = std::min(range.last, kLastComponent);
        for (int component = range.first; component <= lastOfSet; ++component)
            if (!InComponentSet(component) || counts[size_t(component - 1)] <= 0)
                AddComponent(without, component);
        if (range.last > kLastComponent) {
            const int first = std::max(range.first, kLastComponent + 1);
            if (!without.empty() && without.back().last + 1 == first)
                without.back().last = range.last;
            else
                without.push_back({first, range.last});
        }
    }
    return without;
}

} // namespace qrt
