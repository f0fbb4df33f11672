/*
 * Lets the user choose columns, their order, a time range and components for an export, and keeps
 * such choices as named profiles. ShowSelection writes a selection into the widgets, and Choice
 * reads the widgets back. The flag showing_ is set while the code itself changes widgets, so their
 * signals are not taken for the user's edits. The selection last loaded or saved stays in
 * profileSelection_, and an edit that differs from it sets the profile list back to its first
 * entry. OK passes the choice to check_, if one is set, before the dialog closes.
 */
#include "SelectionDialog.h"

#include "export_core/ExportRules.h"
#include "export_core/ExportSelection.h"
#include "platform/os/MessageBox.h"
#include "settings/MyLib_Ini.h"
#include "settings/ProfileStore.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

namespace qrt {

namespace {

// The dialog's texts: written in German, given in the chosen language by the translation catalogue.
struct TTexts {
    // The context must be the one the marked texts below name, since the catalogue looks texts up
    // by context and source.
    Q_DECLARE_TR_FUNCTIONS(SelectionDialog)
};

// QT_TRANSLATE_NOOP only marks a text for the catalogue. Translated looks it up at each use,
// because these constants are set before a translator can be installed.
const char* const kTitle = QT_TRANSLATE_NOOP("SelectionDialog", "Auswahl für den Export");
const char* const kNoProfile = QT_TRANSLATE_NOOP("SelectionDialog", "(kein Profil)");
const char* const kTimeHint = QT_TRANSLATE_NOOP(
    "SelectionDialog", "Zeit wie 2024-03-01T08:10:00 oder 2024-03-01 08:10:00.250, oder ab dem "
                       "ersten Datensatz wie +00:10:00; Von einschließlich, Bis ausschließlich; "
                       "leer: offen");
const char* const kComponentsHint =
    QT_TRANSLATE_NOOP("SelectionDialog", "Bauteile wie 3-5,11,21-29; leer: alle");
const char* const kNoColumn = QT_TRANSLATE_NOOP("SelectionDialog", "Wählen Sie mindestens eine Spalte.");
const char* const kRefused = QT_TRANSLATE_NOOP(
    "SelectionDialog", "Die Auswahl kann so nicht übernommen werden: %1\n\nÄndern Sie die Angabe, "
                       "oder wählen Sie „Abbrechen“.");
const char* const kUnknownColumns =
    QT_TRANSLATE_NOOP("SelectionDialog", "Diese Spalten gibt es nicht, sie sind nicht ausgewählt: %1");
const char* const kReplaceProfile =
    QT_TRANSLATE_NOOP("SelectionDialog", "Das Profil \"%1\" gibt es schon. Ersetzen?");
const char* const kDeleteProfile = QT_TRANSLATE_NOOP("SelectionDialog", "Das Profil \"%1\" löschen?");

// One of the texts above in the chosen language.
QString Translated(const char* text) {
    return QCoreApplication::translate("SelectionDialog", text);
}

// The row shows a caption, so the field name is kept beside it for ColumnsText to read.
constexpr int kFieldNameRole = Qt::UserRole;

// The names of a columns text as the export reads them; a text it refuses shows no column chosen (the
// export says what is wrong).
QStringList ColumnNames(const QString& text) {
    try {
        return SplitColumnNames(text);
    } catch (const EExportInputError&) {
        return {};
    }
}

// The column a name stands for: a field name before a caption, letter case aside; -1 for none.
int ColumnOf(const std::vector<TSelectionColumn>& columns, const QString& name) {
    // Two passes, so a field name further down the list still wins over an equal caption nearer
    // its top.
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].fieldName.compare(name, Qt::CaseInsensitive) == 0) return int(i);
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].caption.compare(name, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

// Caption "Zeit" of field "ZEIT" gives "Zeit (ZEIT)", as the comparison minds letter case. An
// empty or identical caption gives the field name alone.
QString ColumnText(const TSelectionColumn& column) {
    if (column.caption.isEmpty() || column.caption == column.fieldName) return column.fieldName;
    return column.caption + QStringLiteral(" (") + column.fieldName + u')';
}

void ShowRefusal(const std::exception& refused) {
    MessageDlg(QString::fromUtf8(refused.what()), TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK});
}

// Only Yes confirms; any other way of closing the message counts as no.
bool Confirmed(const QString& question) {
    return MessageDlg(question, TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) ==
           TModalResult::mrYes;
}

} // namespace

// The widgets must exist before Connect, and the selection is shown before the profiles are
// listed. The format and the per-component setting have no widget here: they are carried from the
// current profile, or from one picked later, into Choice.
TSelectionDialog::TSelectionDialog(std::vector<TSelectionColumn> columns, const TNamedProfile& current,
                                   QWidget* parent)
    : QDialog(parent), columns_(std::move(columns)), format_(current.format),
      perComponent_(current.perComponent) {
    setWindowTitle(Translated(kTitle));
    BuildLayout();
    Connect();
    ShowSelection(current.selection);
    // Read back from the widgets rather than copied from current: trimmed texts and dropped
    // unknown columns would otherwise look like a change at the first edit.
    profileSelection_ = Choice().selection;
    FillProfiles(current.name);
}

void TSelectionDialog::BuildLayout() {
    auto* layout = new QVBoxLayout(this);

    auto* profileRow = new QHBoxLayout;
    profiles_ = new QComboBox(this);
    profiles_->setObjectName(QStringLiteral("profileCombo"));
    profiles_->setMinimumContentsLength(20);
    saveProfile_ = new QPushButton(TTexts::tr("Speichern unter…"), this);
    saveProfile_->setObjectName(QStringLiteral("saveProfileButton"));
    renameProfile_ = new QPushButton(TTexts::tr("Umbenennen…"), this);
    renameProfile_->setObjectName(QStringLiteral("renameProfileButton"));
    deleteProfile_ = new QPushButton(TTexts::tr("Löschen"), this);
    deleteProfile_->setObjectName(QStringLiteral("deleteProfileButton"));
    profileRow->addWidget(new QLabel(TTexts::tr("Profil:"), this));
    profileRow->addWidget(profiles_, 1);
    profileRow->addWidget(saveProfile_);
    profileRow->addWidget(renameProfile_);
    profileRow->addWidget(deleteProfile_);
    layout->addLayout(profileRow);

    layout->addWidget(new QLabel(TTexts::tr("Spalten (angehakte in dieser Reihenfolge):"), this));
    auto* columnRow = new QHBoxLayout;
    columnList_ = new QListWidget(this);
    columnList_->setObjectName(QStringLiteral("columnList"));
    // Rows can be dragged into another order, and ColumnsText writes the columns in row order.
    columnList_->setDragDropMode(QAbstractItemView::InternalMove);
    auto* moveButtons = new QVBoxLayout;
    up_ = new QPushButton(TTexts::tr("Nach oben"), this);
    up_->setObjectName(QStringLiteral("upButton"));
    down_ = new QPushButton(TTexts::tr("Nach unten"), this);
    down_->setObjectName(QStringLiteral("downButton"));
    moveButtons->addWidget(up_);
    moveButtons->addWidget(down_);
    moveButtons->addStretch();
    columnRow->addWidget(columnList_, 1);
    columnRow->addLayout(moveButtons);
    layout->addLayout(columnRow, 1);

    auto* fields = new QGridLayout;
    from_ = new QLineEdit(this);
    from_->setObjectName(QStringLiteral("fromEdit"));
    to_ = new QLineEdit(this);
    to_->setObjectName(QStringLiteral("toEdit"));
    components_ = new QLineEdit(this);
    components_->setObjectName(QStringLiteral("componentsEdit"));
    // Empty fields choose nothing: the placeholders say so, the hints below give the forms.
    from_->setPlaceholderText(TTexts::tr("offen"));
    to_->setPlaceholderText(TTexts::tr("offen"));
    components_->setPlaceholderText(TTexts::tr("alle"));
    fields->addWidget(new QLabel(TTexts::tr("Von:"), this), 0, 0);
    fields->addWidget(from_, 0, 1);
    fields->addWidget(new QLabel(TTexts::tr("Bis:"), this), 0, 2);
    fields->addWidget(to_, 0, 3);
    auto* timeHint = new QLabel(Translated(kTimeHint), this);
    timeHint->setWordWrap(true);
    fields->addWidget(timeHint, 1, 0, 1, 4);
    fields->addWidget(new QLabel(TTexts::tr("Bauteile:"), this), 2, 0);
    fields->addWidget(components_, 2, 1, 1, 3);
    fields->addWidget(new QLabel(Translated(kComponentsHint), this), 3, 0, 1, 4);
    layout->addLayout(fields);

    auto* buttons = new QDialogButtonBox(this);
    // ResetRole triggers neither accepted nor rejected, so this button leaves the dialog open.
    // Connect ties it to ChooseAll.
    all_ = buttons->addButton(TTexts::tr("Alles"), QDialogButtonBox::ResetRole);
    all_->setObjectName(QStringLiteral("allButton"));
    all_->setToolTip(TTexts::tr("Alle Spalten, alle Datensätze, alle Bauteile"));
    buttons->addButton(TTexts::tr("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(TTexts::tr("Abbrechen"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &TSelectionDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TSelectionDialog::reject);
    layout->addWidget(buttons);
}

void TSelectionDialog::Connect() {
    connect(profiles_, &QComboBox::currentIndexChanged, this, &TSelectionDialog::PickProfile);
    connect(saveProfile_, &QPushButton::clicked, this, &TSelectionDialog::SaveProfileAs);
    connect(renameProfile_, &QPushButton::clicked, this, &TSelectionDialog::RenameChosenProfile);
    connect(deleteProfile_, &QPushButton::clicked, this, &TSelectionDialog::DeleteChosenProfile);
    connect(up_, &QPushButton::clicked, this, [this] { MoveCurrentColumn(-1); });
    connect(down_, &QPushButton::clicked, this, [this] { MoveCurrentColumn(+1); });
    connect(all_, &QPushButton::clicked, this, &TSelectionDialog::ChooseAll);
    connect(columnList_, &QListWidget::itemChanged, this, &TSelectionDialog::LeaveChangedProfile);
    // The order belongs to the selection, so a dragged row can leave the profile just as a changed
    // check mark can.
    connect(columnList_->model(), &QAbstractItemModel::rowsMoved, this,
            &TSelectionDialog::LeaveChangedProfile);
    // textEdited comes only from the user's typing, not from the setText calls in ShowSelection.
    for (QLineEdit* edit : {from_, to_, components_})
        connect(edit, &QLineEdit::textEdited, this, &TSelectionDialog::LeaveChangedProfile);
}

// Lists the named columns first, checked and in the order named, then the remaining ones in their
// given order. With columns A, B, C and the text "C,A" the rows are C and A checked, then B
// unchecked. Every column gets exactly one row, which ColumnsText relies on.
void TSelectionDialog::ShowSelection(const TSelectionTexts& selection) {
    showing_ = true;
    columnList_->clear();
    // Marks the columns that already have a row: one named twice, or by field name and again by
    // caption, is added once.
    std::vector<bool> shown(columns_.size(), false);
    QStringList unknown;
    auto add = [this, &shown](int column, bool checked) {
        auto* item = new QListWidgetItem(ColumnText(columns_[size_t(column)]), columnList_);
        item->setData(kFieldNameRole, columns_[size_t(column)].fieldName);
        // Without ItemIsDropEnabled a dragged row can only land between rows, not on another one,
        // where it would overwrite that row's content.
        item->setFlags((item->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsDropEnabled);
        item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
        shown[size_t(column)] = true;
    };
    const QStringList names = ColumnNames(selection.columns);
    for (const QString& name : names) {
        const int column = ColumnOf(columns_, name);
        if (column < 0)
            unknown << name;
        else if (!shown[size_t(column)])
            add(column, true);
    }
    // No names means all columns, so the rest are checked then. As soon as one name is given, even
    // an unknown one, the rest stay unchecked.
    for (size_t column = 0; column < columns_.size(); ++column)
        if (!shown[column]) add(int(column), names.isEmpty());
    from_->setText(selection.from.trimmed());
    to_->setText(selection.to.trimmed());
    components_->setText(selection.components.trimmed());
    showing_ = false;
    // Reported once the widgets are filled and showing_ is off again, as the message runs its own
    // event loop.
    if (!unknown.isEmpty())
        MessageDlg(Translated(kUnknownColumns).arg(unknown.join(QStringLiteral(", "))),
                   TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK});
}

// All columns in their given order give an empty text, the form for "all". With columns A, B, C:
// all checked in that order gives an empty text; A and B alone match so far but are two of three,
// so they are listed; A and C differ at the second place, where B is expected.
QString TSelectionDialog::ColumnsText() const {
    QStringList chosen;
    bool inGivenOrder = true;
    for (int row = 0; row < columnList_->count(); ++row) {
        const QListWidgetItem* item = columnList_->item(row);
        if (item->checkState() != Qt::Checked) continue;
        const QString fieldName = item->data(kFieldNameRole).toString();
        // The size of chosen is the place this column would have in the given order. It stays
        // within columns_, as the list has one row for each column.
        inGivenOrder = inGivenOrder && fieldName == columns_[size_t(chosen.size())].fieldName;
        chosen << ColumnListName(fieldName);
    }
    if (inGivenOrder && size_t(chosen.size()) == columns_.size()) return QString();
    return chosen.join(u',');
}

// The profile's name is empty once an edit has left the profile, so a changed selection does not
// carry the name of the stored one.
TNamedProfile TSelectionDialog::Choice() const {
    return {ChosenProfileName(),
            {ColumnsText(), from_->text().trimmed(), to_->text().trimmed(), components_->text().trimmed()},
            format_,
            perComponent_};
}

void TSelectionDialog::accept() {
    bool anyColumn = false;
    for (int row = 0; row < columnList_->count(); ++row)
        anyColumn = anyColumn || columnList_->item(row)->checkState() == Qt::Checked;
    // With nothing checked ColumnsText would be empty, which stands for all columns, so this must
    // be caught before Choice is passed on.
    if (!anyColumn) {
        MessageDlg(Translated(kNoColumn), TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK});
        return;
    }
    if (check_) {
        // check_ refuses by raising EExportInputError. The dialog then stays open with its
        // entries, so they can be corrected; another exception passes through.
        try {
            check_(Choice());
        } catch (const EExportInputError& refused) {
            MessageDlg(Translated(kRefused).arg(QString::fromUtf8(refused.what())), TMsgDlgType::mtWarning,
                       {TMsgDlgBtn::mbOK});
            return;
        }
    }
    QDialog::accept();
}

// Resets columns, times and components, but leaves the format and the per-component setting as
// they are.
void TSelectionDialog::ChooseAll() {
    ShowSelection({});
    // Set again because ShowSelection cleared it at its end.
    showing_ = true;
    profiles_->setCurrentIndex(0);
    showing_ = false;
    renameProfile_->setEnabled(false);
    deleteProfile_->setEnabled(false);
}

// The target is the same index before and after the row is taken out: moving row 1 down takes it
// out and inserts it at 2, behind the row that was 2. With no current row, row is -1 and a step of
// +1 would give 0, so row is tested as well.
void TSelectionDialog::MoveCurrentColumn(int step) {
    const int row = columnList_->currentRow();
    const int target = row + step;
    if (row < 0 || target < 0 || target >= columnList_->count()) return;
    showing_ = true;
    QListWidgetItem* item = columnList_->takeItem(row);
    columnList_->insertItem(target, item);
    columnList_->setCurrentRow(target);
    showing_ = false;
    // Called by hand, since taking out and inserting a row is not reported as a rowsMoved.
    LeaveChangedProfile();
}

// Entry 0 is "no profile", and an empty list has index -1; both give an empty name.
QString TSelectionDialog::ChosenProfileName() const {
    return profiles_->currentIndex() > 0 ? profiles_->currentText() : QString();
}

// Lists the stored profiles anew and selects chosen, if it is among them. When the names cannot be
// read, the refusal is shown and the first entry stays selected.
void TSelectionDialog::FillProfiles(const QString& chosen) {
    showing_ = true;
    profiles_->clear();
    profiles_->addItem(Translated(kNoProfile));
    try {
        for (const QString& name : ProfileNames()) {
            profiles_->addItem(name);
            if (!chosen.isEmpty() && SameProfileName(name, chosen))
                profiles_->setCurrentIndex(profiles_->count() - 1);
        }
    } catch (const ESettingsError& refused) {
        ShowRefusal(refused);
    }
    showing_ = false;
    renameProfile_->setEnabled(profiles_->currentIndex() > 0);
    deleteProfile_->setEnabled(profiles_->currentIndex() > 0);
}

// The buttons are set before the test of showing_, so they also follow a change of entry made by
// the code. Picking "no profile" loads nothing and keeps the selection shown.
void TSelectionDialog::PickProfile(int index) {
    renameProfile_->setEnabled(index > 0);
    deleteProfile_->setEnabled(index > 0);
    if (showing_ || index <= 0) return;
    try {
        // Read before any member or widget is changed: a profile that cannot be read leaves the
        // selection as it was, and only the list goes back to its first entry.
        const TNamedProfile profile = ReadNamedProfile(profiles_->itemText(index));
        format_ = profile.format;
        perComponent_ = profile.perComponent;
        ShowSelection(profile.selection);
        profileSelection_ = Choice().selection;
    } catch (const ESettingsError& refused) {
        ShowRefusal(refused);
        showing_ = true;
        profiles_->setCurrentIndex(0);
        showing_ = false;
    }
}

// Compares the whole selection, so checking a box and unchecking it in one go of typing is not
// assumed: each edit is judged by itself. Once the profile is left, undoing the edit does not
// select it again.
void TSelectionDialog::LeaveChangedProfile() {
    if (showing_ || profiles_->currentIndex() <= 0 || Choice().selection == profileSelection_) return;
    showing_ = true;
    profiles_->setCurrentIndex(0);
    showing_ = false;
}

void TSelectionDialog::SaveProfileAs() {
    bool ok = false;
    const QString typed =
        QInputDialog::getText(this, TTexts::tr("Profil speichern"), TTexts::tr("Name des Profils:"),
                              QLineEdit::Normal, ChosenProfileName(), &ok);
    if (!ok) return;
    try {
        const QString name = CheckedProfileName(typed);
        // Saving under the name of the profile still chosen replaces it without a question. After
        // an edit has left that profile, its name counts as any other existing one.
        if (!SameProfileName(name, ChosenProfileName()) && ProfileExists(name) &&
            !Confirmed(Translated(kReplaceProfile).arg(name)))
            return;
        TNamedProfile profile = Choice();
        // Choice carries the name of the entry selected so far, which the new name must replace
        // before saving.
        profile.name = name;
        SaveNamedProfile(profile);
        FillProfiles(name);
        // The saved selection is now what later edits are compared with.
        profileSelection_ = profile.selection;
    } catch (const ESettingsError& refused) {
        ShowRefusal(refused);
    }
}

void TSelectionDialog::RenameChosenProfile() {
    const QString oldName = ChosenProfileName();
    if (oldName.isEmpty()) return;
    bool ok = false;
    const QString typed = QInputDialog::getText(this, TTexts::tr("Profil umbenennen"),
                                                TTexts::tr("Neuer Name des Profils \"%1\":").arg(oldName),
                                                QLineEdit::Normal, oldName, &ok);
    if (!ok) return;
    try {
        RenameProfile(oldName, typed);
        // The typed name is trimmed to find the renamed entry in the new list. The selection
        // itself did not change, so profileSelection_ stays.
        FillProfiles(typed.trimmed());
    } catch (const ESettingsError& refused) {
        ShowRefusal(refused);
    }
}

void TSelectionDialog::DeleteChosenProfile() {
    const QString name = ChosenProfileName();
    if (name.isEmpty() || !Confirmed(Translated(kDeleteProfile).arg(name))) return;
    try {
        DeleteProfile(name);
        // No profile is selected afterwards, while the columns and fields keep what they show.
        FillProfiles(QString());
    } catch (const ESettingsError& refused) {
        ShowRefusal(refused);
    }
}

} // namespace qrt
