/*
 * Builds a row of ten tool buttons and keeps their enabled state in step with the dataset behind
 * the data link. A click goes through BtnClick to Act, which makes one dataset call, and any
 * exception ends in the error box. Data events, a new source and finished clicks all lead to
 * UpdateButtons, which works out every button afresh from the dataset, so no state of its own can
 * go stale.
 */
#include "DBNavigator.h"

#include "ErrorReport.h"
#include "platform/os/MessageBox.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace qrt {

namespace {

// The table is indexed by the button's enum value, so a new or moved TNavigateBtn entry needs the
// same change here and in kButtonCount.
struct ButtonLook {
    const char* name;
    const char* glyph;
    const char* hint; // translated where it is shown
};

// In the order of TNavigateBtn.
const ButtonLook kLooks[TDBNavigator::kButtonCount] = {
    {"First", "|◀", QT_TRANSLATE_NOOP("qrt::TDBNavigator", "Erster Datensatz")},
    {"Prior", "◀", QT_TRANSLATE_NOOP("qrt::TDBNavigator", "Voriger Datensatz")},
    {"Next", "▶", QT_TRANSLATE_NOOP("qrt::TDBNavigator", "Nächster Datensatz")},
    {"Last", "▶|", QT_TRANSLATE_NOOP("qrt::TDBNavigator", "Letzter Datensatz")},
    {"Insert", "+", QT_TRANSLATE_NOOP("qrt::TDBNavigator", "Datensatz einfügen")},
    {"Delete", "−", QT_TRANSLATE_NOOP("qrt::TDBNavigator", "Datensatz löschen")},
    {"Edit", "▲", QT_TRANSLATE_NOOP("qrt::TDBNavigator", "Datensatz bearbeiten")},
    {"Post", "✓", QT_TRANSLATE_NOOP("qrt::TDBNavigator", "Bearbeitung speichern")},
    {"Cancel", "✗", QT_TRANSLATE_NOOP("qrt::TDBNavigator", "Bearbeitung abbrechen")},
    {"Refresh", "↻", QT_TRANSLATE_NOOP("qrt::TDBNavigator", "Daten aktualisieren")},
};

} // namespace

TDBNavigator::TDBNavigator(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (int i = 0; i < kButtonCount; ++i) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(kLooks[i].name));
        b->setText(QString::fromUtf8(kLooks[i].glyph));
        b->setToolTip(tr(kLooks[i].hint));
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // Focus comes by Tab only: a click leaves it where it was, so a grid in use gets no
        // focusOutEvent, which may cancel an empty insert.
        b->setFocusPolicy(Qt::TabFocus);
        connect(b, &QToolButton::clicked, this, [this, i] { BtnClick(static_cast<TNavigateBtn>(i)); });
        row->addWidget(b);
        buttons_[static_cast<size_t>(i)] = b;
    }
    setFocusProxy(buttons_[0]);
    // Has to come after the loop, since UpdateButtons dereferences every entry of buttons_.
    UpdateButtons();
}

TDBNavigator::~TDBNavigator() = default;

void TDBNavigator::SetDataSource(TDataSource* source) {
    TDataLink::SetDataSource(source);
    UpdateButtons();
}

// The kind of event does not matter, as everything is recomputed.
void TDBNavigator::DataEvent(TDataEvent) {
    UpdateButtons();
}

// Enabled as the record actions make sense: moves towards an end not yet reached, edits on a record,
// post and cancel while editing.
void TDBNavigator::UpdateButtons() {
    TDataSet* ds = DataSet();
    // With no dataset or a closed one this is false, which disables all ten buttons and keeps the
    // tests below from touching ds.
    const bool active = ds && ds->Active();
    const bool editing =
        active && (ds->State() == TDataSetState::dsEdit || ds->State() == TDataSetState::dsInsert);
    // At both ends at once means there is no record: Insert stays enabled, Delete does not.
    const bool empty = !active || (ds->Bof() && ds->Eof());
    auto enable = [this](TNavigateBtn b, bool on) { Button(b)->setEnabled(on); };
    enable(TNavigateBtn::nbFirst, active && !ds->Bof());
    enable(TNavigateBtn::nbPrior, active && !ds->Bof());
    enable(TNavigateBtn::nbNext, active && !ds->Eof());
    enable(TNavigateBtn::nbLast, active && !ds->Eof());
    enable(TNavigateBtn::nbInsert, active);
    enable(TNavigateBtn::nbDelete, active && !empty);
    enable(TNavigateBtn::nbEdit, active && !editing);
    enable(TNavigateBtn::nbPost, editing);
    enable(TNavigateBtn::nbCancel, editing);
    enable(TNavigateBtn::nbRefresh, active);
}

void TDBNavigator::BtnClick(TNavigateBtn button) {
    TDataSet* ds = DataSet();
    if (!ds) return;
    CallReported([&] { Act(button, *ds); });
    // Also reached after a failed action, because CallReported swallows the exception; the buttons
    // then show the state the dataset was left in.
    UpdateButtons();
}

void TDBNavigator::Act(TNavigateBtn button, TDataSet& ds) {
    switch (button) {
    case TNavigateBtn::nbFirst:
        ds.First();
        break;
    case TNavigateBtn::nbPrior:
        ds.Prior();
        break;
    case TNavigateBtn::nbNext:
        ds.Next();
        break;
    case TNavigateBtn::nbLast:
        ds.Last();
        break;
    case TNavigateBtn::nbInsert:
        ds.Insert();
        break;
    case TNavigateBtn::nbDelete:
        // With ConfirmDelete off the box is never shown. Otherwise only mrOk deletes; a box closed
        // without a click answers mrNone and the record stays.
        if (!ConfirmDelete || MessageDlg(tr("Datensatz löschen?"), TMsgDlgType::mtConfirmation,
                                         {TMsgDlgBtn::mbOK, TMsgDlgBtn::mbCancel}) == TModalResult::mrOk)
            ds.Delete();
        break;
    case TNavigateBtn::nbEdit:
        ds.Edit();
        break;
    case TNavigateBtn::nbPost:
        ds.Post();
        break;
    case TNavigateBtn::nbCancel:
        ds.Cancel();
        break;
    case TNavigateBtn::nbRefresh:
        ds.Refresh();
        break;
    }
}

} // namespace qrt
