/*
 * Checks how export profiles are kept as [PROFIL ...] sections of the settings file. The tests put
 * raw bytes at IniFileName, call the profile functions, and compare both the returned entries and
 * the file's bytes, so a change to neighbouring sections shows up too. IniFile is state shared by
 * the fixture and the profile functions; resetting it makes the next call load the file again.
 * Refusals arrive as ESettingsError with a German message, and the recorded message boxes are
 * expected to stay empty.
 */
#include "SettingsFixture.h"

#include "settings/ProfileStore.h"

using namespace qrt;
using namespace qrt::test;

namespace {

// Settings as a start leaves them, with two profiles between other sections (Windows-1252).
const QByteArray kWithProfiles = "[PATH]\r\nDB_QRTAK=/daten/DB_QRTAK.FDB\r\n\r\n"
                                 "[PROFIL TAG]\r\nName=Tag\r\nSpalten=SPANNUNG,STROM\r\nVon=\r\nBis=\r\n"
                                 "Bauteile=3-5\r\nFormat=xlsx\r\nProBauteil=1\r\n\r\n"
                                 "[PROGRAMM]\r\nExportformat=csv\r\n\r\n"
                                 "[PROFIL NACHT]\r\nName=Nacht\r\nSpalten=\r\nVon=2024-03-01T22:00:00\r\n"
                                 "Bis=\r\nBauteile=\r\nFormat=csv\r\nProBauteil=0\r\n\r\n"
                                 "[SPANNUNG]\r\ncaption=U\r\n\r\n";

// Takes text by value, so the shared constant stays whole. The check matters because replace does
// nothing when part is missing, and the expected text would then silently still hold the section.
QByteArray Without(QByteArray text, const QByteArray& part) {
    EXPECT_TRUE(text.contains(part));
    return text.replace(part, "");
}

// Must match the section in kWithProfiles byte for byte, including the blank line that ends it, or
// Without cannot cut it out.
const QByteArray kTagSection = "[PROFIL TAG]\r\nName=Tag\r\nSpalten=SPANNUNG,STROM\r\nVon=\r\nBis=\r\n"
                               "Bauteile=3-5\r\nFormat=xlsx\r\nProBauteil=1\r\n\r\n";

// The message an action throws; empty when it throws none.
template <class Action> QString Refusal(Action action) {
    try {
        action();
    } catch (const ESettingsError& refused) {
        // Only ESettingsError counts as a refusal; another exception type passes through and fails
        // the test.
        return QString::fromUtf8(refused.what());
    }
    return QString();
}

class ProfileStoreTest : public SettingsTest {};

} // namespace

namespace qrt {
// Stands in qrt, not in the unnamed namespace, because GoogleTest finds PrintTo by
// argument-dependent lookup in the namespace of TProfileEntry.
void PrintTo(const TProfileEntry& p, std::ostream* os) {
    *os << '{'
        << QStringList({p.name, p.columns, p.from, p.to, p.components, p.format}).join('|').toStdString()
        << '|' << p.perComponent << '}';
}
} // namespace qrt

TEST_F(ProfileStoreTest, SavedProfileReadsBackAsTypedUnderAnyLetterCase) {
    Put(IniFileName, "[PROGRAMM]\r\nExportformat=csv\r\n\r\n");
    const TProfileEntry saved{"Prüfung Maß-2",
                              "Spannung,\"Strom, gemessen\"",
                              "+00:10:00",
                              "2024-03-01T08:20:00.250",
                              "3-5,11",
                              "csv-utf8",
                              true};
    SaveProfile(saved);
    // The section title is the name in capitals, where ß becomes SS, while Name keeps the typed
    // spelling. That is why "PRÜFUNG MASS-2" finds the same profile below.
    EXPECT_EQ(IniText(), QString("[PROGRAMM]\r\nExportformat=csv\r\n\r\n"
                                 "[PROFIL PRÜFUNG MASS-2]\r\nName=Prüfung Maß-2\r\n"
                                 "Spalten=Spannung,\"Strom, gemessen\"\r\nVon=+00:10:00\r\n"
                                 "Bis=2024-03-01T08:20:00.250\r\nBauteile=3-5,11\r\nFormat=csv-utf8\r\n"
                                 "ProBauteil=1\r\n\r\n"));
    IniFile.reset(); // read from the file, not from memory
    for (const QString name : {"Prüfung Maß-2", "PRÜFUNG MASS-2", " prüfung mass-2 "}) {
        EXPECT_TRUE(ProfileExists(name)) << name.toStdString();
        EXPECT_EQ(ReadProfile(name), saved) << name.toStdString();
    }
    EXPECT_EQ(ProfileNames(), QStringList({"Prüfung Maß-2"}));

    // Saving under the same name in other letters replaces the profile in its place.
    TProfileEntry changed = saved;
    changed.name = "PRÜFUNG MASS-2";
    changed.perComponent = false;
    SaveProfile(changed);
    EXPECT_EQ(ProfileNames(), QStringList({"PRÜFUNG MASS-2"}));
    EXPECT_EQ(ReadProfile("prüfung maß-2"), changed);
    // A second section for the same name would give 2 here.
    EXPECT_EQ(IniText().count("[PROFIL"), 1);
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(ProfileStoreTest, NamesAreListedInGermanOrderWhateverTheirCase) {
    // Three sections are no profiles: [PROFIL_X] has no space after the word, [PROFIL] has no
    // name, and "A;B" holds a forbidden character. Name=Anders does not match its section BAUTEIL,
    // so the section's name is listed instead. By character code "Ärger" would come after "Zeit";
    // German order puts it between "abend" and "BAUTEIL".
    Put(IniFileName, "[PROFIL ZEIT]\r\nName=Zeit\r\n[PROFIL_X]\r\n[Profil Ärger]\r\n[PROFIL]\r\n"
                     "[PROFIL ABEND]\r\nName=abend\r\n[PROFIL A;B]\r\n[PROFIL BAUTEIL]\r\nName=Anders\r\n");
    // Name is taken as typed where it is the section's name; a section without one gives its own.
    EXPECT_EQ(ProfileNames(), QStringList({"abend", "Ärger", "BAUTEIL", "Zeit"}));
}

TEST_F(ProfileStoreTest, RenameAndDeleteChangeNothingElseOfTheFile) {
    Put(IniFileName, kWithProfiles);

    RenameProfile("tag", "Früh");
    const QByteArray early = "[PROFIL FRÜH]\r\nName=Früh\r\nSpalten=SPANNUNG,STROM\r\nVon=\r\nBis=\r\n"
                             "Bauteile=3-5\r\nFormat=xlsx\r\nProBauteil=1\r\n\r\n";
    // A rename to a different name moves the section: it leaves its old place and is expected at
    // the end of the file, with its other keys unchanged.
    EXPECT_EQ(Get(IniFileName), Without(kWithProfiles, kTagSection) + QString(early).toLatin1());
    EXPECT_EQ(ProfileNames(), QStringList({"Früh", "Nacht"}));

    RenameProfile("FRÜH", "früh"); // the same name in other letters: only Name changes
    EXPECT_EQ(Get(IniFileName), Without(kWithProfiles, kTagSection) +
                                    QString(early).replace("Name=Früh", "Name=früh").toLatin1());

    DeleteProfile("Früh");
    EXPECT_EQ(Get(IniFileName), Without(kWithProfiles, kTagSection));
    DeleteProfile("nacht");
    EXPECT_EQ(Get(IniFileName), "[PATH]\r\nDB_QRTAK=/daten/DB_QRTAK.FDB\r\n\r\n[PROGRAMM]\r\nExportformat=csv"
                                "\r\n\r\n[SPANNUNG]\r\ncaption=U\r\n\r\n");
    EXPECT_TRUE(ProfileNames().isEmpty());
}

TEST_F(ProfileStoreTest, LookingAndRefusingWriteNothing) {
    // No settings file yet: none is made by looking.
    EXPECT_TRUE(ProfileNames().isEmpty());
    EXPECT_FALSE(ProfileExists("Tag"));
    EXPECT_EQ(Refusal([] { ReadProfile("Tag"); }), "Das Profil \"Tag\" gibt es nicht");
    EXPECT_FALSE(QFile::exists(IniFileName));

    Put(IniFileName, kWithProfiles);
    // Drops the settings held in memory, so the calls below work on the file just put there.
    IniFile.reset();
    EXPECT_EQ(ProfileNames(), QStringList({"Nacht", "Tag"}));
    EXPECT_EQ(Refusal([] { ReadProfile("Mittag"); }),
              "Das Profil \"Mittag\" gibt es nicht (gespeichert sind: Nacht, Tag)");
    EXPECT_TRUE(Refusal([] { RenameProfile("Mittag", "Abend"); }).startsWith("Das Profil \"Mittag\" gibt "));
    EXPECT_TRUE(Refusal([] { DeleteProfile("Mittag"); }).startsWith("Das Profil \"Mittag\" gibt "));
    // The clash is found without regard to case, against the stored "Nacht", but the message
    // quotes the name as typed.
    EXPECT_EQ(Refusal([] { RenameProfile("Tag", "NACHT"); }), "Das Profil \"NACHT\" gibt es schon");
    EXPECT_EQ(ReadProfile("Tag").format, "xlsx");
    // Compared after the refused calls as well as the successful read, so a write by either would
    // show.
    EXPECT_EQ(Get(IniFileName), kWithProfiles);
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(ProfileStoreTest, BadNamesAreRefusedNamingWhatIsWrong) {
    Put(IniFileName, kWithProfiles);
    const QString allowed = "erlaubt sind Buchstaben, Ziffern, Leerzeichen, \"-\" und \"_\"";
    struct Case {
        QString name;
        QString message;
    };
    // The message names the first forbidden character, so "[X]" reports "[" and not "]". Letters
    // are limited too: "é" is refused although "ü" and "ß" are accepted in the tests above.
    const Case cases[] = {
        {"", "Ein Profil braucht einen Namen"},
        {"   ", "Ein Profil braucht einen Namen"},
        {"Tag;Nacht", "Der Profilname \"Tag;Nacht\" enthält \";\": " + allowed},
        {"a/b", "Der Profilname \"a/b\" enthält \"/\": " + allowed},
        {"[X]", "Der Profilname \"[X]\" enthält \"[\": " + allowed},
        {"Café", "Der Profilname \"Café\" enthält \"é\": " + allowed},
        {"Tab\tTab", "Der Profilname \"Tab\tTab\" enthält \"\t\": " + allowed},
        {QString(65, u'x'), "Der Profilname \"" + QString(65, u'x') + "\" ist länger als 64 Zeichen"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Refusal([&] {
                      SaveProfile({c.name, "SPANNUNG", "", "", "", "csv", false});
                  }),
                  c.message)
            << c.name.toStdString();
        EXPECT_EQ(Refusal([&] { RenameProfile("Tag", c.name); }), c.message) << c.name.toStdString();
        // Reading reports the bad name itself, not a missing profile, so the name is checked
        // before the lookup.
        EXPECT_EQ(Refusal([&] { ReadProfile(c.name); }), c.message) << c.name.toStdString();
    }
    EXPECT_EQ(Get(IniFileName), kWithProfiles);
    // The longest allowed name, 64 characters, against the refused 65 above. This save succeeds
    // and changes the file, so it has to follow the comparison with kWithProfiles.
    EXPECT_EQ(Refusal([] { SaveProfile({QString(64, u'x'), "", "", "", "", "csv", false}); }), "");
}

TEST_F(ProfileStoreTest, UpdateScriptCreatesAndChangesProfiles) {
    Put(IniFileName, kWithProfiles);
    Put(Config("UPDATE.INI"), "[Profil Schicht 2]\r\nSpalten=SPANNUNG\r\nBauteile=21-29\r\n"
                              "[PROFIL TAG]\r\nVon=+00:10:00\r\nFormat=csv\r\n"
                              "DEL_SECTION PROFIL NACHT\r\n");
    // This first read of the settings also applies the waiting script, which is why UPDATE.INI is
    // gone on the next line.
    EXPECT_EQ(ProfileNames(), QStringList({"Schicht 2", "Tag"}));
    EXPECT_FALSE(QFile::exists(Config("UPDATE.INI")));

    // A profile's missing keys read as their defaults and are written back as in every section.
    EXPECT_EQ(ReadProfile("SCHICHT 2"),
              (TProfileEntry{"Schicht 2", "SPANNUNG", "", "", "21-29", "csv", false}));
    // Needs the ReadProfile above, since reading is what adds the missing keys. They follow the
    // script's own keys; Von and Bis, whose defaults are empty, are not added.
    EXPECT_TRUE(IniText().endsWith("[Profil Schicht 2]\r\nSpalten=SPANNUNG\r\nBauteile=21-29\r\n"
                                   "Name=Schicht 2\r\nFormat=csv\r\nProBauteil=0\r\n\r\n"));
    // The script changes single keys, not whole sections: Von and Format are new, while the
    // columns, "3-5" and ProBauteil=1 remain from the file.
    EXPECT_EQ(ReadProfile("tag"),
              (TProfileEntry{"Tag", "SPANNUNG,STROM", "+00:10:00", "", "3-5", "csv", true}));
    EXPECT_TRUE(boxes.isEmpty());
}
