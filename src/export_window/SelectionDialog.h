#pragma once
// The window's selection dialog: which columns in which order, a time range and components, and the saved
// profiles that keep such a choice with its format and per component.
//
// Contracts:
// - GUI thread only; modal (exec). The columns are the order's measurement columns in the grid's order.
// - The selection comes back as the texts the batch command's options take: the checked columns' field
//   names in the list's order, separated by ","; every column checked in the given order is "nothing
//   chosen" (empty), as "Alles" leaves it. Times and components come back as typed; they are checked
//   where the export uses them.
// - Choosing a profile shows its selection and takes its format and per component; changing the selection
//   afterwards keeps that format but leaves the profile (its name is no longer the choice's).
// - "Speichern unter…", "Umbenennen…" and "Löschen" change the settings file at once, whatever button
//   closes the dialog; a refusal (a bad name, a failed save) is shown in a box and changes nothing.
#include "export_core/ExportProfile.h"

#include <QDialog>
#include <functional>
#include <vector>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace qrt {

struct TSelectionColumn {
    QString fieldName;
    QString caption;
};

class TSelectionDialog : public QDialog {
public:
    // current: the selection shown first, with the format and per component a saved profile gets; its name
    // (empty: none) is the profile shown as chosen.
    TSelectionDialog(std::vector<TSelectionColumn> columns, const TNamedProfile& current,
                     QWidget* parent = nullptr);

    // What the dialog shows: the selection, the chosen profile's name (empty: none), and the format and per
    // component of the profile chosen last (the current ones while none was).
    TNamedProfile Choice() const;

    // Checks a choice at "OK" (raises EExportInputError naming what is wrong): a refused one is said in a
    // box and the dialog stays open with everything typed, so only the wrong entry needs mending.
    void SetCheck(std::function<void(const TNamedProfile&)> check) { check_ = std::move(check); }

    void accept() override;

private:
    void BuildLayout();
    void Connect();
    void ShowSelection(const TSelectionTexts& selection);
    QString ColumnsText() const;
    void ChooseAll();
    void MoveCurrentColumn(int step);
    void PickProfile(int index);
    void SaveProfileAs();
    void RenameChosenProfile();
    void DeleteChosenProfile();
    void FillProfiles(const QString& chosen);
    QString ChosenProfileName() const;
    void LeaveChangedProfile();

    std::vector<TSelectionColumn> columns_;
    std::function<void(const TNamedProfile&)> check_;
    const TExportFormat* format_;
    bool perComponent_;
    TSelectionTexts profileSelection_; // the chosen profile's, to tell when the user changed it
    bool showing_ = false;             // set while the dialog fills its fields itself

    QComboBox* profiles_ = nullptr;
    QPushButton* saveProfile_ = nullptr;
    QPushButton* renameProfile_ = nullptr;
    QPushButton* deleteProfile_ = nullptr;
    QListWidget* columnList_ = nullptr;
    QPushButton* up_ = nullptr;
    QPushButton* down_ = nullptr;
    QLineEdit* from_ = nullptr;
    QLineEdit* to_ = nullptr;
    QLineEdit* components_ = nullptr;
    QPushButton* all_ = nullptr;
};

} // namespace qrt
