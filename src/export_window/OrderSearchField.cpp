#include "OrderSearchField.h"

#include "GridSort.h"
#include "GridWait.h"
#include "export_core/Statements.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/PackDBGrid.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QToolButton>
#include <utility>

namespace qrt {

namespace {
// The field's texts: written in German, given in the chosen language by the translation catalogue.
struct TTexts {
    Q_DECLARE_TR_FUNCTIONS(OrderSearchField)
};

const QString kKeyField = QStringLiteral("AUFTRAGKEY");
constexpr int kEditWidth = 160;
// The rows walked for the current order's place and the count; beyond them a count statement counts. A
// search that finds few orders thus reads them once. A current order past them counts as not shown.
constexpr int64_t kWalkedRows = 20000;
constexpr int64_t kRowsPerBeat = 256;
} // namespace

TOrderSearchField::TOrderSearchField(TPackDBGrid& grid, TFDQuery& orders, TFDConnection& connection,
                                     TGridWait& wait)
    : QFrame(&grid), grid_(grid), orders_(orders), connection_(connection), wait_(wait) {
    setObjectName(QStringLiteral("OrderSearch"));
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(true);
    const int height = TPackDBGrid::kRowHeight;

    count_ = new QLabel(this);
    count_->setObjectName(QStringLiteral("OrderCount"));
    count_->setContentsMargins(4, 0, 4, 0);
    edit_ = new QLineEdit(this);
    edit_->setObjectName(QStringLiteral("SearchText"));
    edit_->setPlaceholderText(TTexts::tr("Suche"));
    edit_->setToolTip(TTexts::tr("Prüfnummer oder Text eines Auftrags (Esc: alle Aufträge)"));
    edit_->setFixedSize(kEditWidth, height);
    edit_->installEventFilter(this);
    opener_ = new QToolButton(this);
    opener_->setObjectName(QStringLiteral("BtnSuche"));
    opener_->setText(TTexts::tr("Suche"));
    opener_->setToolTip(TTexts::tr("Aufträge suchen (Strg+F)"));
    opener_->setFixedHeight(height);
    opener_->setAutoRaise(true);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(count_);
    row->addWidget(edit_);
    row->addWidget(opener_);
    count_->hide();
    edit_->hide();

    pause_.setSingleShot(true);
    pause_.setInterval(kPauseMs);
    connect(&pause_, &QTimer::timeout, this, [this] { PauseEnded(); });
    connect(edit_, &QLineEdit::textChanged, this, [this] { TextChanged(); });
    connect(opener_, &QToolButton::clicked, this, [this] { Open(); });
    auto* find = new QShortcut(QKeySequence::Find, &grid_);
    find->setContext(Qt::WindowShortcut);
    connect(find, &QShortcut::activated, this, [this] {
        if (isEnabled()) Open();
    });
    wait_.LetThrough(edit_);
    grid_.installEventFilter(this);
    grid_.viewport()->installEventFilter(this); // narrower when the scroll bar comes
    Place();
}

bool TOrderSearchField::IsOpen() const {
    return !edit_->isHidden();
}

void TOrderSearchField::Open() {
    opener_->hide();
    edit_->show();
    count_->setVisible(!count_->text().isEmpty());
    Place();
    raise();
    edit_->setFocus(Qt::ShortcutFocusReason);
    edit_->selectAll();
}

void TOrderSearchField::Close() {
    wait_.Cancel();
    Fold();
    grid_.setFocus(Qt::OtherFocusReason);
    // Shows every order at once, when a search narrowed them or is due.
    if (narrowed_ || held_ || std::exchange(pending_, false) || pause_.isActive()) {
        pause_.stop();
        CallReported([this] { Run(); });
    }
}

void TOrderSearchField::TextChanged() {
    if (closing_) return;
    wait_.Cancel(); // the text searched for until now is no longer wanted
    pause_.start();
    if (changed) changed();
}

void TOrderSearchField::PauseEnded() {
    CallReported([this] { Run(); });
}

bool TOrderSearchField::Run(bool cancellable) {
    if (wait_.Running() || !isEnabled()) {
        pending_ = true; // the statement under way (or the export) first
        return false;
    }
    if (!orders_.Active()) return false;
    if (!columnsRead_) {
        columns_ = ReadSearchColumns(connection_);
        columnsRead_ = true;
    }
    const QString text = edit_->text();
    TOrderQuery query = OrderSearchQuery(columns_, text);
    if (sort_) query.statement = sort_->Sorted(query.statement);
    if (!held_) {
        keptKey_ = CurrentKey();
        orders_.DisableControls(); // the grid shows the rows it read last meanwhile
        held_ = true;
    }
    const bool narrowing = !text.trimmed().isEmpty();
    TFound found;
    bool done = false;
    try {
        done = wait_.Run(
            [&] {
                orders_.SQL = query.statement;
                for (const auto& [name, value] : query.parameters)
                    orders_.SetParam(name, value);
                orders_.Refresh();
                found = ReadFound(keptKey_);
                if (!found.read) return;
                if (found.shown < 0) found.shown = orders_.RecordCount();
                found.all = narrowing ? CountOrders(connection_, columns_, {}) : found.shown;
            },
            cancellable);
    } catch (...) {
        Release();
        throw;
    }
    done = done && found.read;
    if (done) {
        orders_.SetRecNo(found.keptRow + 1);
        Release();
        narrowed_ = narrowing;
        count_->setText(OrderCountText(found.shown, found.all));
        count_->setVisible(IsOpen());
        Place();
    } // else the next search follows: the rows read last stay on show until it has ended
    if (std::exchange(pending_, false)) pause_.start(0);
    return done;
}

QString TOrderSearchField::CurrentKey() {
    if (!orders_.Active() || orders_.IsEmpty()) return {};
    return orders_.FieldByName(kKeyField).AsString();
}

// One walk over the first rows found, with the window's events between them: the kept order's place, and
// the number of the rows when they are no more (else left to a count). Its rows are read on this thread.
TOrderSearchField::TFound TOrderSearchField::ReadFound(const QString& key) {
    TFound found;
    const TField& field = orders_.FieldByName(kKeyField);
    int64_t row = 0;
    for (; row < kWalkedRows && orders_.RowAvailable(row); ++row) {
        if (row % kRowsPerBeat == 0 && !wait_.Beat()) return found;
        if (found.keptRow == 0 && !key.isEmpty()) {
            const TDataSet::TRowScope at(orders_, row);
            if (field.AsString() == key) found.keptRow = row;
        }
    }
    found.read = true;
    found.shown = row < kWalkedRows ? row : -1;
    return found;
}

void TOrderSearchField::Release() {
    if (!std::exchange(held_, false)) return;
    orders_.EnableControls(); // the grid's new rows, and the current order's detail
    if (changed) changed();
}

void TOrderSearchField::Reset() {
    pause_.stop();
    pending_ = false;
    narrowed_ = false;
    columns_.clear();
    columnsRead_ = false;
    if (held_) Release();
    Fold();
    orders_.SQL = QStringList{OrdersStatement()};
}

// Back to the button alone: the text emptied without starting a search.
void TOrderSearchField::Fold() {
    closing_ = true;
    edit_->clear();
    closing_ = false;
    edit_->hide();
    count_->hide();
    count_->clear();
    opener_->show();
    Place();
}

// At the right end of the grid's title row, over it.
void TOrderSearchField::Place() {
    adjustSize();
    // Left of the vertical scroll bar where one shows: the viewport's right edge, which the title row shares.
    const int right = grid_.viewport()->geometry().right() + 1;
    setGeometry(right - width(), grid_.frameWidth(), width(), TPackDBGrid::kRowHeight);
}

bool TOrderSearchField::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == &grid_ || watched == grid_.viewport()) && event->type() == QEvent::Resize) Place();
    if (watched == edit_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        Close();
        return true;
    }
    if (watched == edit_ && event->type() == QEvent::FocusOut && edit_->text().isEmpty() && !narrowed_ &&
        isEnabled())
        QTimer::singleShot(0, this, [this] {
            if (!edit_->hasFocus() && edit_->text().isEmpty() && IsOpen()) Close();
        });
    return QFrame::eventFilter(watched, event);
}

void TOrderSearchField::changeEvent(QEvent* event) {
    QFrame::changeEvent(event);
    // A search that was due while an export ran comes once the field takes keys again.
    if (event->type() == QEvent::EnabledChange && isEnabled() && std::exchange(pending_, false))
        pause_.start(0);
}

} // namespace qrt
