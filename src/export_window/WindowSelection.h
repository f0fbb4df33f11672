#pragma once
// What the window's next export takes of an order: the selection as the user typed it (the dialog's and a
// profile's texts) and as it was parsed at once, so a bad choice is refused when it is made, not at the
// export. No widgets here: the window shows StatusText and hands Selection on in its export request.
#include "export_core/ExportSelection.h"
#include "export_core/SelectionTexts.h"

#include <QString>
#include <vector>

namespace qrt {

class TWindowSelection {
public:
    // The texts parsed against the measurement table's columns; profileName (empty: none) is the profile
    // they came from. A bad choice raises EExportInputError naming what is wrong, and the selection held
    // before stays.
    void Choose(const TSelectionTexts& texts, const QString& profileName,
                const std::vector<TColumnInfo>& columns);
    // A time range taken from elsewhere (the chart), the columns and components kept; as Choose.
    void TakeTimeRange(const QString& from, const QString& to, const std::vector<TColumnInfo>& columns);
    // Back to the whole order.
    void Clear();

    const TSelectionTexts& Texts() const { return texts_; }
    const QString& ProfileName() const { return profileName_; }
    const TExportSelection& Selection() const { return selection_; }
    bool Active() const { return !selection_.ChoosesNothing(); }
    // The tool row's words for it ("Auswahl: 3 Spalten, 08:10–08:20"); empty while nothing is chosen.
    QString StatusText() const;
    // The records the progress bar counts for a file whose count the export announced: the selection's
    // when it chooses records, else the count the window shows (the whole order's, as without a selection).
    int ProgressCount(int shownCount, int announced) const;

private:
    TSelectionTexts texts_;
    QString profileName_;
    TExportSelection selection_;
};

// The chosen components an export per component wrote no file or sheet for: "ohne Datei: Bauteile 7,9-12".
QString WithoutFileText(const std::vector<TComponentRange>& components);

} // namespace qrt
