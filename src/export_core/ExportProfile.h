#pragma once
// A saved export profile as the front ends use it: the selection as typed, the format and per component,
// kept by the settings store under the profile's name (settings/ProfileStore.h). The selection texts are
// checked where an export uses them, as typed options are.
#include "export_core/ExportFormat.h"
#include "export_core/SelectionTexts.h"

#include <QString>

namespace qrt {

struct TNamedProfile {
    QString name; // as typed
    TSelectionTexts selection;
    const TExportFormat* format = &ClassicFormat(); // a row of the format table, never none
    bool perComponent = false;

    friend bool operator==(const TNamedProfile&, const TNamedProfile&) = default;
};

// The profile of that name. Throws ESettingsError naming it when there is none or when its Format names
// no format.
TNamedProfile ReadNamedProfile(const QString& name);
// Saves the profile under its name (ProfileStore.h's SaveProfile).
void SaveNamedProfile(const TNamedProfile& profile);

} // namespace qrt
