#pragma once
// A grid sorted by a click on a column title, in the database: the first click sorts by that column
// ascending, the second descending, the third gives the statement's own order back; the title shows the
// direction. The statement is the query's own with that column first in its ORDER BY, its own order after
// it (rows of equal values keep it). Only a field of the query is sorted by, as a quoted identifier.
//
// The sort is the grid's only: an export reads the query's own statement (PutBack before it, ApplyAgain
// after it, also over the statement the export put back).
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

namespace qrt {

class TFDQuery;
class TGridWait;
class TPackDBGrid;

enum class TSortDirection { None, Ascending, Descending };

// statement ordered by field (quoted) in direction, then by its own top-level ORDER BY list, if any.
// TSortDirection::None: statement as it is.
QStringList SortedStatement(const QStringList& statement, const QString& field, TSortDirection direction);

class TGridSort : public QObject {
public:
    TGridSort(TPackDBGrid& grid, TFDQuery& query, TGridWait& wait);

    // Runs the query's statement again with the sort as it is now; answers false when it was cancelled.
    // The default gives the query Sorted(its own statement) and refreshes it, under the wait. The upper
    // grid's search sets its own, which narrows and sorts in one statement.
    std::function<bool(bool cancellable)> rerun;

    // The click on the title of a grid column. A cancelled sort gives the statement's own order back; a
    // failure raises EDatabaseError and leaves the own order. A column of no field, or of a blob field
    // (which the engine cannot sort), is not sorted.
    void TitleClicked(int column);
    QStringList Sorted(const QStringList& own) const;
    bool Active() const { return direction_ != TSortDirection::None; }
    QString Field() const { return field_; }
    TSortDirection Direction() const { return direction_; }

    // The query's own statement back, not run: what an export reads.
    void PutBack();
    // The statement the query holds now taken as its own, and run sorted again; a cancel or a failure leaves
    // it unsorted.
    void ApplyAgain();
    // No sort, the title without its arrow; the query's statement is left as it is (a new connection).
    void Reset();

private:
    bool Sortable(int column) const;
    bool RefreshSorted(bool cancellable);
    bool RunOrUnsort(bool cancellable);
    void ShowIndicator();

    TPackDBGrid& grid_;
    TFDQuery& query_;
    TGridWait& wait_;
    QString field_;
    TSortDirection direction_ = TSortDirection::None;
    QStringList own_; // the query's statement without the sort, while one is active
};

} // namespace qrt
