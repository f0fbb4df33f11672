#include "PackDBGrid.h"

#include "ErrorReport.h"
#include "platform/os/MessageBox.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <algorithm>

namespace qrt {

namespace {

// Draws the cell lines that the options ask for: vertical between columns, horizontal between rows.
class TGridLineDelegate : public QStyledItemDelegate {
public:
    TGridLineDelegate(const TPackDBGrid& grid)
        : QStyledItemDelegate(const_cast<TPackDBGrid*>(&grid)), grid_(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        const TDBGridOptions options = grid_.Options();
        if (!(options & (TDBGridOption::dgColLines | TDBGridOption::dgRowLines))) return;
        painter->save();
        painter->setPen(option.palette.color(QPalette::Mid));
        const QRect r = option.rect;
        if (options & TDBGridOption::dgColLines) painter->drawLine(r.topRight(), r.bottomRight());
        if (options & TDBGridOption::dgRowLines) painter->drawLine(r.bottomLeft(), r.bottomRight());
        painter->restore();
    }

private:
    const TPackDBGrid& grid_;
};

// How many characters a field's values typically need: at most kMostDisplayChars.
constexpr int kMostDisplayChars = 30;
int DisplayChars(const TField& field) {
    switch (field.DataType()) {
    case TFieldType::ftString:
    case TFieldType::ftFixedChar:
    case TFieldType::ftWideString:
    case TFieldType::ftFixedWideChar:
        return std::clamp(field.Size(), 4, kMostDisplayChars);
    case TFieldType::ftDate:
        return 10;
    case TFieldType::ftTime:
        return 8;
    case TFieldType::ftDateTime:
    case TFieldType::ftTimeStamp:
        return 19;
    case TFieldType::ftBoolean:
        return 5;
    default:
        return 12;
    }
}

} // namespace

TPackDBGrid::TPackDBGrid(QWidget* parent) : QTableView(parent), model_(grid_) {
    setModel(&model_);
    setItemDelegate(new TGridLineDelegate(*this));
    setShowGrid(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setFixedHeight(kRowHeight);
    horizontalHeader()->setHighlightSections(false);
    connect(&model_, &TDBGridModel::ColumnsRebuilt, this, &TPackDBGrid::ApplyColumns);
    connect(&model_, &TDBGridModel::CurrentRowChanged, this, &TPackDBGrid::FollowRecord);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (options_ & TDBGridOption::dgTitleClick) Q_EMIT TitleClick(column);
    });
    SetOptions(TDBGridOption::dgTitles | TDBGridOption::dgColumnResize | TDBGridOption::dgColLines |
               TDBGridOption::dgRowLines | TDBGridOption::dgTabs | TDBGridOption::dgRowSelect |
               TDBGridOption::dgConfirmDelete | TDBGridOption::dgCancelOnExit);
}

TPackDBGrid::~TPackDBGrid() {
    // The model goes before the grid it observes; detach the view from it first.
    setModel(nullptr);
}

void TPackDBGrid::SetOptions(TDBGridOptions options) {
    options_ = options;
    QHeaderView* titles = horizontalHeader();
    titles->setVisible(options & TDBGridOption::dgTitles);
    titles->setSectionResizeMode((options & TDBGridOption::dgColumnResize) ? QHeaderView::Interactive
                                                                           : QHeaderView::Fixed);
    titles->setSectionsClickable(options & TDBGridOption::dgTitleClick);
    const bool hot = options.testFlag(TDBGridOption::dgTitleHotTrack);
    titles->setAttribute(Qt::WA_Hover, hot);
    titles->setMouseTracking(hot);
    setTabKeyNavigation(options & TDBGridOption::dgTabs);
    setSelectionMode((options & TDBGridOption::dgMultiSelect) ? QAbstractItemView::ExtendedSelection
                                                              : QAbstractItemView::SingleSelection);
    setSelectionBehavior((options & TDBGridOption::dgRowSelect) ? QAbstractItemView::SelectRows
                                                                : QAbstractItemView::SelectItems);
    // Without focus the selection shows in the focused colours, or not at all.
    QPalette p = palette();
    const bool keep = options.testFlag(TDBGridOption::dgAlwaysShowSelection);
    p.setColor(QPalette::Inactive, QPalette::Highlight,
               keep ? p.color(QPalette::Active, QPalette::Highlight)
                    : p.color(QPalette::Active, QPalette::Base));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText,
               keep ? p.color(QPalette::Active, QPalette::HighlightedText)
                    : p.color(QPalette::Active, QPalette::Text));
    setPalette(p);
    viewport()->update();
}

int TPackDBGrid::DefaultWidth(int column) const {
    const TColumn& c = grid_.Columns()[column];
    const QFontMetrics metrics(font());
    // Digits are wider than the font's average character; size by them so numbers and dates fit.
    int values = c.Field ? metrics.horizontalAdvance(QString(DisplayChars(*c.Field), u'0')) : 64;
    // The texts of the first rows as shown, units and all; a few rows tell, and reading more would fetch.
    const int sampled = std::min(model_.rowCount(), kWidthSampleRows);
    for (int row = 0; row < sampled; ++row)
        values = std::max(values, metrics.horizontalAdvance(model_.index(row, column).data().toString()));
    // A value of thousands of characters would widen its column past the screen: half the grid at most,
    // and never less than the widest usual text, so columns of such texts keep their width.
    const int usual = metrics.horizontalAdvance(QString(kMostDisplayChars, u'0'));
    values = std::min(values, std::max(viewport()->width() / 2 - kCellMargin, usual));
    // The title with the header's own margins, so a long caption is never cut.
    return std::max(horizontalHeader()->sectionSizeHint(column), values + kCellMargin);
}

void TPackDBGrid::ApplyColumns(bool structural) {
    for (int i = 0; i < grid_.Columns().Count(); ++i) {
        setColumnHidden(i, !grid_.Columns()[i].Visible);
        // New columns get their width; retitled or reformatted ones only grow, so a width the user chose
        // stays unless its new caption or values would be cut.
        const int wanted = DefaultWidth(i);
        if (structural || columnWidth(i) < wanted) setColumnWidth(i, wanted);
    }
}

std::vector<int> TPackDBGrid::SelectedRows() const {
    std::vector<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

bool TPackDBGrid::SeveralRowsSelected() const {
    const QItemSelection selected = selectionModel()->selection();
    return selected.size() > 1 || (selected.size() == 1 && selected.first().height() > 1);
}

void TPackDBGrid::FollowRecord(int row) {
    // The record followed the row the user made current: the rows selected beside it stay selected.
    if ((options_ & TDBGridOption::dgMultiSelect) && row >= 0 && row == currentIndex().row()) return;
    following_ = true;
    // The dataset moved (the navigator, the program) while the user had selected several rows: they stay.
    if ((options_ & TDBGridOption::dgMultiSelect) && row >= 0 && SeveralRowsSelected()) {
        const QModelIndex target = model_.index(row, std::max(currentIndex().column(), 0));
        selectionModel()->setCurrentIndex(target, QItemSelectionModel::NoUpdate);
        scrollTo(target);
        following_ = false;
        return;
    }
    if (row < 0) {
        selectionModel()->clearCurrentIndex();
        clearSelection();
    } else {
        int column = currentIndex().isValid() ? currentIndex().column() : 0;
        while (column < model_.columnCount() - 1 && isColumnHidden(column))
            ++column;
        const QModelIndex target = model_.index(row, column);
        selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect |
                                                      ((options_ & TDBGridOption::dgRowSelect)
                                                           ? QItemSelectionModel::Rows
                                                           : QItemSelectionModel::NoUpdate));
        scrollTo(target);
    }
    following_ = false;
}

void TPackDBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    if (following_ || !current.isValid() || current.row() == previous.row()) return;
    TDataSet* ds = model_.LiveDataSet();
    if (!ds) return;
    CallReported([&] { ds->SetRecNo(current.row() + 1); });
    // When the move failed (or was refused) the row goes back to the record.
    if (model_.CurrentRow() != current.row()) FollowRecord(model_.CurrentRow());
}

void TPackDBGrid::DeleteRecord() {
    CallReported([this] {
        TDataSet* ds = model_.LiveDataSet();
        if (!ds || ds->IsEmpty()) return;
        if ((options_ & TDBGridOption::dgConfirmDelete) &&
            MessageDlg(tr("Datensatz löschen?"), TMsgDlgType::mtConfirmation,
                       {TMsgDlgBtn::mbOK, TMsgDlgBtn::mbCancel}) != TModalResult::mrOk)
            return;
        ds->Delete();
    });
}

void TPackDBGrid::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    // A disabled grid reads no further rows: the database may be busy with an export meanwhile.
    if (event->type() == QEvent::EnabledChange) model_.SetFetchPaused(!isEnabled());
}

void TPackDBGrid::keyPressEvent(QKeyEvent* event) {
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    TDataSet* ds = model_.LiveDataSet();
    // Every order, also those the view has not fetched yet.
    if ((options_ & TDBGridOption::dgMultiSelect) && event->matches(QKeySequence::SelectAll)) {
        while (model_.canFetchMore())
            model_.fetchMore();
        selectAll();
        return;
    }
    if (ctrl && event->key() == Qt::Key_Delete) {
        DeleteRecord();
        return;
    }
    // The rows beyond the fetched ones are the dataset's to find.
    if (ds && ctrl && event->key() == Qt::Key_End) {
        CallReported([ds] { ds->Last(); });
        return;
    }
    if (ds && ctrl && event->key() == Qt::Key_Home) {
        CallReported([ds] { ds->First(); });
        return;
    }
    if (ds && event->key() == Qt::Key_Down && currentIndex().row() == model_.rowCount() - 1) {
        CallReported([ds] { ds->Next(); });
        return;
    }
    QTableView::keyPressEvent(event);
}

void TPackDBGrid::focusOutEvent(QFocusEvent* event) {
    QTableView::focusOutEvent(event);
    TDataSet* ds = model_.LiveDataSet();
    if (!(options_ & TDBGridOption::dgCancelOnExit) || !ds || ds->State() != TDataSetState::dsInsert) return;
    for (int i = 0; i < ds->FieldCount(); ++i)
        if (!ds->Fields(i).IsNull()) return; // something was entered: keep it
    ds->Cancel();
}

} // namespace qrt
