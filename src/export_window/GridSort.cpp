/*
 * Sorts a grid by rewriting the statement behind it, so the database does the ordering. A title
 * click keeps the unsorted statement in own_, steps field_ and direction_ on, and reruns the query
 * through rerun with the new key put in front of the statement's own order. A rerun that is
 * cancelled or fails drops the sort. Around an export, PutBack must come before the export's
 * statements and ApplyAgain after them.
 */
#include "GridSort.h"

#include "GridWait.h"
#include "export_core/Statements.h"
#include "platform/data/firebird/FireDAC.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/PackDBGrid.h"

#include <QHeaderView>
#include <QRegularExpression>
#include <optional>

namespace qrt {

namespace {

struct TOrderClause {
    qsizetype start = 0; // of "order by"
    qsizetype list = 0;  // of what follows it
};

// The last ORDER BY outside literals, quoted names and parentheses.
std::optional<TOrderClause> TopLevelOrderBy(const QString& text) {
    static const QRegularExpression orderBy(QStringLiteral("\\Gorder\\s+by\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    std::optional<TOrderClause> last;
    QChar quote;
    int depth = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A doubled quote, as in 'it''s', closes the literal and opens it again at once, so the
        // scan stays right without a case for it.
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            --depth;
        } else if (depth == 0 && (i == 0 || !(text[i - 1].isLetterOrNumber() || text[i - 1] == u'_'))) {
            // \G ties the match to position i. A plain search would run ahead from here and could
            // find an "order by" inside a later subquery's parentheses.
            const QRegularExpressionMatch match = orderBy.match(text, i);
            if (match.hasMatch()) last = TOrderClause{i, match.capturedEnd()};
        }
    }
    return last;
}

} // namespace

// The statement's own order stays behind the new key and decides between rows with equal values.
// With "select A from T order by B", field A and Descending, start is 16 and list is 24, and the
// result ends in "order by", the quoted A, "desc, B".
QStringList SortedStatement(const QStringList& statement, const QString& field, TSortDirection direction) {
    if (direction == TSortDirection::None) return statement;
    const QString key =
        QuotedIdentifier(field) +
        (direction == TSortDirection::Ascending ? QStringLiteral(" asc") : QStringLiteral(" desc"));
    const QString text = statement.join(u'\n');
    const std::optional<TOrderClause> clause = TopLevelOrderBy(text);
    if (!clause) return QString(text + QStringLiteral(" order by ") + key).split(u'\n');
    const QString own = text.mid(clause->list).trimmed();
    const QString sorted =
        text.left(clause->start) + QStringLiteral("order by ") + key + QStringLiteral(", ") + own;
    return sorted.split(u'\n');
}

TGridSort::TGridSort(TPackDBGrid& grid, TFDQuery& query, TGridWait& wait)
    : QObject(&grid), grid_(grid), query_(query), wait_(wait) {
    rerun = [this](bool cancellable) { return RefreshSorted(cancellable); };
    connect(&grid_, &TPackDBGrid::TitleClick, this,
            [this](int column) { CallReported([&] { TitleClicked(column); }); });
    // The titles are built anew with every new set of rows.
    connect(&grid_.Model(), &TDBGridModel::ColumnsRebuilt, this, [this] { ShowIndicator(); });
    ShowIndicator();
}

// TitleClicked relies on this check before it uses FindField's result without testing it for null.
bool TGridSort::Sortable(int column) const {
    if (column < 0 || column >= grid_.Columns().Count()) return false;
    const TField* field = query_.FindField(grid_.Columns()[column].FieldName);
    if (!field) return false;
    switch (field->DataType()) {
    case TFieldType::ftBlob:
    case TFieldType::ftMemo:
    case TFieldType::ftGraphic:
    case TFieldType::ftFmtMemo:
    case TFieldType::ftWideMemo:
        return false;
    default:
        return true;
    }
}

void TGridSort::TitleClicked(int column) {
    // A destructor does this so that the early return and a throwing rerun are covered as well.
    const struct TShown {
        TGridSort& sort;
        ~TShown() { sort.ShowIndicator(); } // also over the arrow the title drew at the click
    } shown{*this};
    if (wait_.Running() || !query_.Active() || !Sortable(column)) return;
    const QString field = query_.FindField(grid_.Columns()[column].FieldName)->FieldName();
    // While a sort is active the query's statement already carries the key, so it must not be
    // taken as the unsorted one.
    if (!Active()) own_ = query_.SQL;
    // Repeated clicks on one title give ascending, descending, unsorted; a click on another title
    // starts at ascending.
    if (field != field_ || direction_ == TSortDirection::None) {
        field_ = field;
        direction_ = TSortDirection::Ascending;
    } else {
        direction_ =
            direction_ == TSortDirection::Ascending ? TSortDirection::Descending : TSortDirection::None;
    }
    RunOrUnsort(true);
}

// Returns false when the user cancelled; the rows have then been read again unsorted, this time
// without a way to cancel. A failure restores own_ and is passed on without another read.
bool TGridSort::RunOrUnsort(bool cancellable) {
    bool done = false;
    try {
        done = rerun(cancellable);
    } catch (...) {
        Reset();
        query_.SQL = own_;
        throw;
    }
    if (done) return true;
    Reset();
    rerun(false);
    return false;
}

QStringList TGridSort::Sorted(const QStringList& own) const {
    return SortedStatement(own, field_, direction_);
}

bool TGridSort::RefreshSorted(bool cancellable) {
    // Built from own_ each time, so keys of earlier clicks don't pile up.
    query_.SQL = Sorted(own_);
    // The grid shows the rows it read last until the new ones are there.
    query_.DisableControls();
    bool done = false;
    try {
        done = wait_.Run(
            [this] {
                query_.Refresh();
                query_.First();
            },
            cancellable);
    } catch (...) {
        // Each DisableControls needs its EnableControls on the failure path too, or the grid would
        // stay frozen.
        query_.EnableControls();
        throw;
    }
    query_.EnableControls();
    return done;
}

// Leaves field_ and direction_ alone, so ApplyAgain can bring the same sort back.
void TGridSort::PutBack() {
    if (Active()) query_.SQL = own_;
}

void TGridSort::ApplyAgain() {
    if (!Active() || !query_.Active()) return;
    // Expects a statement without the sort key, hence PutBack first.
    own_ = query_.SQL;
    RunOrUnsort(true);
    ShowIndicator();
}

void TGridSort::Reset() {
    field_.clear();
    direction_ = TSortDirection::None;
    ShowIndicator();
}

void TGridSort::ShowIndicator() {
    QHeaderView* titles = grid_.horizontalHeader();
    // Stays -1, which means no arrow, when no sort is active or the grid has no column for the
    // sorted field.
    int section = -1;
    for (int i = 0; Active() && i < grid_.Columns().Count(); ++i)
        if (grid_.Columns()[i].FieldName.compare(field_, Qt::CaseInsensitive) == 0) section = i;
    // Shown only while sorted: the arrow's room would widen every title.
    titles->setSortIndicatorShown(section >= 0);
    titles->setSortIndicator(section, direction_ == TSortDirection::Descending ? Qt::DescendingOrder
                                                                               : Qt::AscendingOrder);
}

} // namespace qrt
