/*
 * Converts between the settings store's profile entries, which hold the format as text, and the
 * front ends' profiles, which point at a row of the format table. Reading looks the text up and
 * throws if no row has that name; saving writes the row's own name back.
 */
#include "ExportProfile.h"

#include "settings/MyLib_Ini.h"
#include "settings/ProfileStore.h"

#include <QCoreApplication>

namespace qrt {

namespace {

// The messages: written in German, given in the chosen language by the translation catalogue.
struct TTexts {
    Q_DECLARE_TR_FUNCTIONS(ExportProfile)
};

} // namespace

TNamedProfile ReadNamedProfile(const QString& name) {
    const TProfileEntry stored = ReadProfile(name);
    // Folded because FormatByName compares exactly; the message below still quotes the text as
    // stored.
    const TExportFormat* format = FormatByName(stored.format.trimmed().toLower());
    if (!format)
        throw ESettingsError(TTexts::tr("Das Profil \"%1\" nennt das Format \"%2\", das es nicht gibt")
                                 .arg(stored.name, stored.format)
                                 .toStdString());
    return {stored.name,
            {stored.columns, stored.from, stored.to, stored.components},
            format,
            stored.perComponent};
}

void SaveNamedProfile(const TNamedProfile& profile) {
    const TSelectionTexts& chosen = profile.selection;
    SaveProfile({profile.name, chosen.columns, chosen.from, chosen.to, chosen.components,
                 profile.format->Name(), profile.perComponent});
}

} // namespace qrt
