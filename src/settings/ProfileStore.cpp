/*
 * Keeps each export profile as a section of the shared settings object. Names given by the user
 * pass CheckedProfileName before they become part of a section name; SectionOf builds that name
 * and NameOfSection takes it apart again. Reading, renaming and deleting find the section through
 * ExistingProfile, which scans the file's own spellings. Changes are made in memory and then
 * written by Save, which turns a failure into ESettingsError without undoing them.
 */
#include "ProfileStore.h"

#include "settings/MyLIB_LocConst.h"
#include "settings/MyLib_Ini.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <optional>

namespace qrt {

namespace {

constexpr qsizetype kMaxNameLength = 64;
// Has to stay upper-case, since NameOfSection compares it with an upper-cased section name.
const QString kSectionPrefix = QStringLiteral("PROFIL ");

const QString kName = QStringLiteral("Name");
const QString kColumns = QStringLiteral("Spalten");
const QString kFrom = QStringLiteral("Von");
const QString kTo = QStringLiteral("Bis");
const QString kComponents = QStringLiteral("Bauteile");
const QString kFormat = QStringLiteral("Format");
const QString kPerComponent = QStringLiteral("ProBauteil");

// The set leaves out brackets, commas and "%", so a name cannot end its section header, blur the
// comma-separated list in SProfilFehltGespeichert or act as a marker in a message.
bool IsNameCharacter(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u' ' ||
           u == u'-' || u == u'_' || QStringView(u"äöüÄÖÜß").contains(c);
}

// The first character a name may not hold, or nothing.
std::optional<QChar> ForeignCharacter(const QString& name) {
    for (const QChar c : name)
        if (!IsNameCharacter(c)) return c;
    return std::nullopt;
}

// Always throws, so code after a call runs only when nothing was refused. The message travels as
// UTF-8.
void Refuse(const QString& message) {
    throw ESettingsError(message.toStdString());
}

// toUpper also turns "ß" into "SS": "Maß" is stored under "PROFIL MASS", and only the Name key
// keeps the typed form.
QString SectionOf(const QString& name) {
    return kSectionPrefix + name.toUpper();
}

// The name part of a section that is a profile's, or nothing.
std::optional<QString> NameOfSection(const QString& section) {
    if (!section.toUpper().startsWith(kSectionPrefix)) return std::nullopt;
    const QString name = section.mid(kSectionPrefix.size());
    // "PROFIL  X" with two blanks leaves " X", which is not its own trimmed form, so the section
    // is not taken for a profile.
    if (name.isEmpty() || name != name.trimmed() || name.size() > kMaxNameLength || ForeignCharacter(name))
        return std::nullopt;
    return name;
}

// The name as typed, from the profile's Name key where that is the section's name, else the section's.
QString TypedName(const TMemIniFile& ini, const QString& section, const QString& sectionName) {
    // Section "PROFIL MASS" with Name "Maß" gives "Maß"; with a missing Name or one of another
    // profile it gives "MASS". Reads the object directly, so listing profiles writes nothing back.
    const QString typed = ini.ReadString(section, kName, QString()).trimmed();
    return SameProfileName(typed, sectionName) ? typed : sectionName;
}

struct TFoundProfile {
    QString section; // spelt as in the file
    QString name;    // as typed
};

// The section of an existing profile; throws naming the profile when there is none.
TFoundProfile ExistingProfile(const QString& name) {
    const QString checked = CheckedProfileName(name);
    const TMemIniFile& ini = OpenSettings();
    // Scans instead of asking for SectionOf(name), because callers need the section as the file
    // spells it, such as "Profil Test". The first match wins.
    for (const QString& section : ini.SectionNames()) {
        const std::optional<QString> sectionName = NameOfSection(section);
        if (sectionName && SameProfileName(*sectionName, checked))
            return {section, TypedName(ini, section, *sectionName)};
    }
    const QStringList saved = ProfileNames();
    Refuse(saved.isEmpty() ? LocText(SProfilFehlt).arg(checked)
                           : LocText(SProfilFehltGespeichert).arg(checked, saved.join(QStringLiteral(", "))));
    // Not reached, as Refuse throws; it only gives this path a return value.
    return {};
}

// Sets these seven keys only; other keys in an existing section are not touched.
void WriteEntry(TMemIniFile& ini, const QString& section, const TProfileEntry& profile) {
    ini.WriteString(section, kName, profile.name);
    ini.WriteString(section, kColumns, profile.columns);
    ini.WriteString(section, kFrom, profile.from);
    ini.WriteString(section, kTo, profile.to);
    ini.WriteString(section, kComponents, profile.components);
    ini.WriteString(section, kFormat, profile.format);
    ini.WriteString(section, kPerComponent, profile.perComponent ? QStringLiteral("1") : QStringLiteral("0"));
}

void Save(TMemIniFile& ini, const QString& name) {
    try {
        ini.UpdateFile();
    } catch (const std::exception& failure) {
        // Decoded as UTF-8, the encoding Refuse uses for its own messages.
        Refuse(LocText(SProfilNichtGespeichert).arg(name, QString::fromUtf8(failure.what())));
    }
}

} // namespace

QString CheckedProfileName(const QString& typed) {
    const QString name = typed.trimmed();
    if (name.isEmpty()) Refuse(LocText(SProfilOhneNamen));
    if (const std::optional<QChar> foreign = ForeignCharacter(name))
        Refuse(LocText(SProfilnameZeichen).arg(name, *foreign));
    // Comes after the character check, so the name holds no "%" and the two chained arg calls
    // cannot mix up their markers.
    if (name.size() > kMaxNameLength) Refuse(LocText(SProfilnameLang).arg(name).arg(kMaxNameLength));
    return name;
}

// Does not trim; callers pass names already trimmed.
bool SameProfileName(const QString& a, const QString& b) {
    return a.toUpper() == b.toUpper();
}

QStringList ProfileNames() {
    const TMemIniFile& ini = OpenSettings();
    QStringList names;
    for (const QString& section : ini.SectionNames())
        if (const std::optional<QString> name = NameOfSection(section))
            names << TypedName(ini, section, *name);
    QCollator collator{QLocale(QLocale::German, QLocale::Germany)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Comparing code units would put "Ä" after "Z". The stable sort keeps file order for names the
    // collator holds equal.
    std::stable_sort(names.begin(), names.end(),
                     [&collator](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    return names;
}

bool ProfileExists(const QString& name) {
    // A name that is not allowed throws here instead of answering false.
    return OpenSettings().SectionExists(SectionOf(CheckedProfileName(name)));
}

TProfileEntry ReadProfile(const QString& name) {
    const TFoundProfile found = ExistingProfile(name);
    const QString& section = found.section;
    TProfileEntry profile;
    profile.name = found.name;
    // Called for its write-back only; the result is dropped because TypedName has already settled
    // the name.
    IniReadString(section, kName, profile.name); // a missing Name is written back as any missing key
    // With an empty default a missing key reads as empty and is not added, as IniReadString skips
    // empty values. Format and ProBauteil have defaults and are added.
    profile.columns = IniReadString(section, kColumns, QString());
    profile.from = IniReadString(section, kFrom, QString());
    profile.to = IniReadString(section, kTo, QString());
    profile.components = IniReadString(section, kComponents, QString());
    // The default is the "csv" that TProfileEntry starts with, so it is kept in one place.
    profile.format = IniReadString(section, kFormat, profile.format);
    profile.perComponent = IniReadBool(section, kPerComponent, false);
    return profile;
}

void SaveProfile(const TProfileEntry& profile) {
    // Works on a copy so that the Name key receives the trimmed name.
    TProfileEntry saved = profile;
    saved.name = CheckedProfileName(profile.name);
    TMemIniFile& ini = OpenSettings();
    WriteEntry(ini, SectionOf(saved.name), saved);
    Save(ini, saved.name);
}

void RenameProfile(const QString& oldName, const QString& newName) {
    const QString oldSection = ExistingProfile(oldName).section;
    // The whole profile is read before anything is erased, since the new section is written from
    // this copy.
    TProfileEntry profile = ReadProfile(oldName);
    profile.name = CheckedProfileName(newName);
    TMemIniFile& ini = OpenSettings();
    // "test" to "Test", or "Maß" to "MASS", means the same section. Without this branch the check
    // below would find the profile itself and refuse the rename.
    if (SameProfileName(oldName.trimmed(), profile.name)) {
        ini.WriteString(oldSection, kName, profile.name);
    } else {
        // Checked before the erase, so a refused rename leaves both profiles as they were.
        if (ini.SectionExists(SectionOf(profile.name))) Refuse(LocText(SProfilGibtEsSchon).arg(profile.name));
        // Keys that WriteEntry does not know go with the old section and are not carried over.
        ini.EraseSection(oldSection);
        WriteEntry(ini, SectionOf(profile.name), profile);
    }
    Save(ini, profile.name);
}

void DeleteProfile(const QString& name) {
    // Throws for a missing profile before anything is changed.
    const QString section = ExistingProfile(name).section;
    TMemIniFile& ini = OpenSettings();
    ini.EraseSection(section);
    // The name serves only the failure message; ExistingProfile trimmed its own copy.
    Save(ini, name.trimmed());
}

} // namespace qrt
