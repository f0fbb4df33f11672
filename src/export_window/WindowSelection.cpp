/*
 * Turns the typed selection texts into a parsed selection and keeps the two in step. Choose is the
 * one place that parses; TakeTimeRange goes through it with a changed copy of the held texts, so
 * both refuse bad input alike.
 */
#include "WindowSelection.h"

#include "export_core/ExportRules.h"

#include <QCoreApplication>

namespace qrt {

namespace {

// The selection's texts: written in German, given in the chosen language by the translation catalogue.
struct TTexts {
    Q_DECLARE_TR_FUNCTIONS(WindowSelection)
};

} // namespace

void TWindowSelection::Choose(const TSelectionTexts& texts, const QString& profileName,
                              const std::vector<TColumnInfo>& columns) {
    try {
        // A throwing parse leaves selection_ unassigned, so the handler can still describe the
        // previous choice.
        selection_ = ParseSelection(texts, columns);
    } catch (const EExportInputError& refused) {
        throw EExportInputError(
            TTexts::tr("Die Auswahl wurde nicht übernommen: %1\n\nEs bleibt bei der bisherigen (%2).")
                .arg(QString::fromUtf8(refused.what()), SelectionStatusText(selection_)));
    }
    // Reached only after a successful parse, so texts, name and selection change together.
    texts_ = texts;
    profileName_ = selection_.ChoosesNothing() ? QString() : profileName;
}

void TWindowSelection::TakeTimeRange(const QString& from, const QString& to,
                                     const std::vector<TColumnInfo>& columns) {
    // Edited as a copy: texts_ must survive a refusal and serves below to detect an unchanged
    // range.
    TSelectionTexts texts = texts_;
    texts.from = from;
    texts.to = to;
    // Another range is no longer the profile's choice.
    Choose(texts, texts == texts_ ? profileName_ : QString(), columns);
}

void TWindowSelection::Clear() {
    *this = TWindowSelection();
}

QString TWindowSelection::StatusText() const {
    return Active() ? SelectionStatusText(selection_) : QString();
}

int TWindowSelection::ProgressCount(int shownCount, int announced) const {
    return selection_.ChoosesRecords() ? announced : shownCount;
}

QString WithoutFileText(const std::vector<TComponentRange>& components) {
    // A single range 7 to 7 takes the singular; 7 to 8, or two ranges, the plural.
    const bool one = components.size() == 1 && components[0].first == components[0].last;
    return (one ? TTexts::tr("ohne Datei: Bauteil %1") : TTexts::tr("ohne Datei: Bauteile %1"))
        .arg(ComponentsText(components));
}

} // namespace qrt
