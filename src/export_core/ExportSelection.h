#pragma once
// What to export of an order, parsed and checked: the columns in the chosen order, a time range on Zeitpunkt
// and the components. Made from the texts a user typed (SelectionTexts.h) in one place, so the window, the
// batch command and profiles refuse the same texts with the same German messages (EExportInputError).
#include "SelectionTexts.h"
#include "platform/rtl/Variant.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace qrt {

// A column of the measurement table: its field name as the metadata spells it and its caption from the
// settings (ReadColumnSettings).
struct TColumnInfo {
    QString fieldName;
    QString caption;
};

// One end of the time range: open, a local time stamp as the records store it, or an offset after the
// order's first record (kept as such until SelectionParameters resolves it).
struct TSelectionTime {
    enum class TKind { Open, Absolute, Relative };
    TKind kind = TKind::Open;
    TSqlTimeStamp absolute; // Absolute: to the millisecond (fraction in 1/10000 s, a multiple of 10)
    qint64 offsetMs = 0;    // Relative: milliseconds after the first record

    bool IsOpen() const { return kind == TKind::Open; }
    friend bool operator==(const TSelectionTime&, const TSelectionTime&) = default;
};

// Component numbers first..last, both included.
struct TComponentRange {
    int first = 0;
    int last = 0;
    friend bool operator==(const TComponentRange&, const TComponentRange&) = default;
};

struct TExportSelection {
    QStringList columns;                     // field names in the chosen order; empty: every column
    TSelectionTime from;                     // inclusive
    TSelectionTime to;                       // exclusive
    std::vector<TComponentRange> components; // sorted, disjoint, not adjacent; empty: every component

    bool ChoosesNothing() const {
        return columns.isEmpty() && from.IsOpen() && to.IsOpen() && components.empty();
    }
    bool ChoosesRecords() const { return !from.IsOpen() || !to.IsOpen() || !components.empty(); }
    // Whether the component's records are chosen (every component when no list is given).
    bool ChoosesComponent(int component) const;
    friend bool operator==(const TExportSelection&, const TExportSelection&) = default;
};

// The texts parsed and checked against the measurement table's columns. Empty texts choose nothing. Raises
// EExportInputError naming what is wrong: an unknown column (with the list of columns), a caption that two
// columns carry (naming both), a column named twice, a time that does not parse or carries a zone, a from
// not before to (when both are absolute or both relative), a bad component list.
TExportSelection ParseSelection(const TSelectionTexts& texts, const std::vector<TColumnInfo>& columns);

// The column list: names separated by ","; a name that begins with a double quote ends at the next lone one
// and may hold "," ("" for a quote in it); elsewhere a quote is part of the name. A field name wins over a
// caption, both compared without regard to case. Answers field names.
QStringList ParseColumns(const QString& text, const std::vector<TColumnInfo>& columns);
// The names of such a list as typed, before they are looked up; raises EExportInputError for an empty name
// or an unclosed quote.
QStringList SplitColumnNames(const QString& text);
// A name as the list writes it, so that SplitColumnNames reads it back: in double quotes where it holds ","
// or begins with a quote (a quote in it doubled), else as it is.
QString ColumnListName(const QString& name);
// "2024-03-01T08:10:00", "2024-03-01 08:10:00.250", "2024-03-01 08:10", "2024-03-01" (00:00) or
// "+00:10:00[.250]" after the first record; blank: open. what names the end in messages ("Von", "Bis").
TSelectionTime ParseSelectionTime(const QString& text, const QString& what);
// "3-5,11,21-29": sorted and merged. An empty list (an explicitly given empty text too), a range "5-3" and
// negative numbers are refused.
std::vector<TComponentRange> ParseComponents(const QString& text);

// The first record's time plus the offset, to the 1/10000 s the engine stores.
TSqlTimeStamp AddMilliseconds(const TSqlTimeStamp& moment, qint64 ms);
// The range's ends as time stamps: absolute ones as they are, relative ones after firstRecord (an order
// without a timed record: none, so a relative end chooses no record). Raises EExportInputError when from is
// not before to.
struct TResolvedRange {
    std::optional<TSqlTimeStamp> from;
    std::optional<TSqlTimeStamp> to;
    bool unresolvable = false; // a relative end on an order without a timed record
};
TResolvedRange ResolveTimeRange(const TExportSelection& selection,
                                const std::optional<TSqlTimeStamp>& firstRecord);

// The tool row's one line: "Auswahl: 3 Spalten, 08:10–08:20, Bauteile 3–5"; "Auswahl: alles" for nothing
// chosen.
QString SelectionStatusText(const TExportSelection& selection);
// For the manifest and the JSON summary: {"columns": [field names], "from": text or null, "to": text or
// null, "components": "3-5,11" or null}; times as ISO 8601 ("2024-03-01T08:10:00.250") or "+00:10:00".
QJsonObject SelectionJson(const TExportSelection& selection);
// A time as SelectionJson writes it; empty for an open end.
QString SelectionTimeText(const TSelectionTime& time);
// The list as "3-5,11,21-29".
QString ComponentsText(const std::vector<TComponentRange>& components);

} // namespace qrt
