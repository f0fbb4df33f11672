#pragma once
// Export profiles in the settings file: a choice of columns, time range, components, format and per
// component, saved under a name that the window and the batch command share. One section per profile,
// "[PROFIL <NAME>]" with the name upper-cased, keys Name (as typed), Spalten, Von, Bis, Bauteile, Format
// and ProBauteil (0/1). Nothing here writes a profile section before the user saves one, so the settings
// file of a start without profiles stays as it was. The texts are kept as typed; what they mean is checked
// above this layer. Everything here runs on the GUI thread only and throws ESettingsError with a message
// for the user.
#include <QString>
#include <QStringList>

namespace qrt {

struct TProfileEntry {
    QString name;                           // as typed
    QString columns;                        // Spalten
    QString from;                           // Von
    QString to;                             // Bis
    QString components;                     // Bauteile
    QString format = QStringLiteral("csv"); // Format: the export format's name
    bool perComponent = false;              // ProBauteil

    friend bool operator==(const TProfileEntry&, const TProfileEntry&) = default;
};

// A profile's name: letters (a-z, A-Z, äöüÄÖÜß), digits, blanks, "-" and "_", at most 64 characters, the
// blanks around it dropped. Names are the same when their upper-case forms are ("Maß" is "MASS"), as the
// settings file compares section names. Throws for an empty name or another character, naming it.
QString CheckedProfileName(const QString& typed);
bool SameProfileName(const QString& a, const QString& b);

// The saved profiles' names as typed, in German alphabetical order regardless of letter case. A section
// "[PROFIL ...]" whose rest is no profile name (an update script's typo) is no profile.
QStringList ProfileNames();
bool ProfileExists(const QString& name);
// The profile of that name; keys it lacks read as their defaults (Format "csv", ProBauteil 0) and are
// written back as every section's are. Throws naming it when there is none.
TProfileEntry ReadProfile(const QString& name);

// The changes below are saved at once; a save that fails throws, and the change then reaches the file with
// the next save that succeeds.
// Saves the profile under its name, replacing the keys of a profile of the same name in its place.
void SaveProfile(const TProfileEntry& profile);
// Gives the profile another name: its section moves to the end of the file under the new name and the old
// one goes. A new name that is the same as the old one but for letter case changes only Name. Throws when
// the profile is missing or another one has the new name.
void RenameProfile(const QString& oldName, const QString& newName);
// Removes the profile's section. Throws when there is none.
void DeleteProfile(const QString& name);

} // namespace qrt
