/*
 * Checks the settings reads for two results at once: the value returned and what the read leaves
 * in the file. A read loads the file into the shared IniFile object if there is none and may write
 * the value back, which saves the whole object. Tests that change the file on disk therefore drop
 * the object, by reset or IniClose, before reading again, unless the stale object is the point.
 * The recorded message boxes show which failures are reported. The NameToIdent table stands apart
 * and uses no settings.
 */
#include "SettingsFixture.h"

#include "platform/files/FileUtils.h"

using namespace qrt;
using namespace qrt::test;

namespace {
// A comment line vanishes at every save, so it shows whether a read saved the file.
constexpr const char* kMarker = "; marker\r\n";

// nullptr gives no line at all, while "" gives "Key=" with an empty value, so the tables can tell
// a missing key from an empty one.
QByteArray KeyLine(const char* stored) {
    return stored ? "Key=" + QByteArray(stored) + "\r\n" : QByteArray();
}
} // namespace

TEST_F(SettingsTest, StringReadWritesBackWhatEqualsItsDefault) {
    Put(IniFileName, QByteArray(kMarker) + "[Programm]\r\nFirst=1\r\nExt=Csv\r\n[Other]\r\nk=v\r\n");

    EXPECT_EQ(IniReadString("Programm", "Missing", ""), ""); // an empty default never writes
    EXPECT_TRUE(IniText().startsWith(kMarker));

    // Section name and value are compared without regard to letter case, so "Csv" equals the
    // default "csv" and triggers a save. The save drops the marker and puts a blank line after
    // each section.
    EXPECT_EQ(IniReadString("programm", "Ext", "csv"), "Csv"); // stored spelling returned and written back
    EXPECT_EQ(IniText(), "[Programm]\r\nFirst=1\r\nExt=Csv\r\n\r\n[Other]\r\nk=v\r\n\r\n");

    EXPECT_EQ(IniReadString("Programm", "Added", "x"), "x"); // added at the end of its section
    EXPECT_EQ(IniReadString("Neu", "Key", "y"), "y");        // a new section under the upper-case name
    EXPECT_EQ(IniText(), "[Programm]\r\nFirst=1\r\nExt=Csv\r\nAdded=x\r\n\r\n[Other]\r\nk=v\r\n\r\n"
                         "[NEU]\r\nKey=y\r\n\r\n");

    Put(IniFileName, QByteArray(kMarker) + "[X]\r\n"); // the object in memory is what a save writes
    // The file now holds only [X], but the object still has Key=y from the read above. That equals
    // the default, so the save replaces the new file with the old contents.
    EXPECT_EQ(IniReadString("Neu", "Key", "y"), "y");
    EXPECT_FALSE(IniText().contains("marker"));
    EXPECT_EQ(IniReadString("Other", "k", "other"), "v"); // differs from the default: no save
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(SettingsTest, IntegerReads) {
    struct Case {
        const char* stored; // nullptr: key missing
        int def;
        int result;
        const char* after;
        bool saved;
    };
    // The write-back compares text, not numbers: "4" equals the default 4 and is saved, whereas
    // "04", "+4" and "$4" also read as 4 but stay untouched. Text that is no number, or a number
    // out of range, yields the default and is overwritten by it. Hexadecimal may use all 32 bits,
    // so $FFFFFFFF wraps to -1, while decimal 2147483648 is already too large.
    const Case cases[] = {
        {nullptr, 4, 4, "4", true},
        {"abc", 5, 5, "5", true},
        {"", 5, 5, "5", true},
        {"0x10", 5, 16, "0x10", false},
        {"4", 4, 4, "4", true},
        {"04", 4, 4, "04", false},
        {"+4", 4, 4, "+4", false},
        {"$4", 4, 4, "$4", false},
        {"x1F", 0, 31, "x1F", false},
        {"0X1f", 0, 31, "0X1f", false},
        {"-12", 0, -12, "-12", false},
        {"-$10", 0, -16, "-$10", false},
        {"2147483647", 0, 2147483647, "2147483647", false},
        {"-2147483648", 0, INT32_MIN, "-2147483648", false},
        {"2147483648", 7, 7, "7", true},
        {"99999999999999999999", 7, 7, "7", true},
        {"$FFFFFFFF", 0, -1, "$FFFFFFFF", false},
        {"$100000000", 7, 7, "7", true},
        {"$", 7, 7, "7", true},
        {"0x", 7, 7, "7", true},
        {"-", 7, 7, "7", true},
        {"4 4", 7, 7, "7", true},
        {"1e3", 7, 7, "7", true},
        {"0x1G", 7, 7, "7", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(missing)");
        // Without this the read would answer from the previous case's object and not see the file
        // written next.
        IniFile.reset();
        Put(IniFileName, QByteArray(kMarker) + "[P]\r\n" + KeyLine(c.stored));
        EXPECT_EQ(IniReadInteger("P", "Key", c.def), c.result);
        // Asks the object directly, which writes nothing, so the stored text can be checked
        // without another write-back.
        EXPECT_EQ(IniFile->ReadString("P", "Key", "(none)"),
                  c.saved ? c.after : (c.stored ? c.stored : "(none)"));
        EXPECT_EQ(IniText().contains("marker"), !c.saved);
        if (c.saved) {
            EXPECT_TRUE(IniText().contains(QStringLiteral("Key=") + c.after));
        }
    }
}

TEST_F(SettingsTest, BooleanReadsAndTrueWords) {
    struct Case {
        const char* stored;
        bool def;
        bool result;
        bool saved;
    };
    // An empty value counts as false here and is left alone, unlike in the integer read, where it
    // gives way to the default. Only a missing key or the exact text of the default, -1 or 0,
    // leads to a save.
    const Case cases[] = {
        {nullptr, true, true, true},  {nullptr, false, false, true}, {" JA", false, true, false},
        {"nein", true, false, false}, {"0", true, false, false},     {"", true, false, false},
        {"-1", true, true, true},     {"0", false, false, true},     {"I.O.", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(missing)");
        IniFile.reset();
        Put(IniFileName, QByteArray(kMarker) + "[P]\r\n" + KeyLine(c.stored));
        EXPECT_EQ(IniReadBool("P", "Key", c.def), c.result);
        EXPECT_EQ(IniText().contains("marker"), !c.saved);
        if (c.saved) {
            EXPECT_TRUE(IniText().contains(c.def ? "Key=-1\r\n" : "Key=0\r\n"));
        }
    }

    // Surrounding white space and letter case do not matter, but the rest must match a whole word:
    // "\tYES\n" is true, "o k" and "true1" are not.
    for (const char* word :
         {" i.o. ", "Ok", "-1", "\tYES\n", "Wahr", "aktiv", "ACTIVE", "io", "on", "pass", "1"})
        EXPECT_TRUE(IsTrueWord(QString::fromLatin1(word))) << word;
    for (const char* word : {"2", "nio", "", "  ", "jaa", "o k", "true1"})
        EXPECT_FALSE(IsTrueWord(QString::fromLatin1(word))) << word;
}

TEST_F(SettingsTest, WriteBackKeepsAByteOrderMark) {
    Put(IniFileName, "\xEF\xBB\xBF[P]\r\nName=Prüfstand\r\n");
    EXPECT_EQ(IniReadString("P", "Name", "prüfstand"), "Prüfstand"); // "ü" is not an ASCII letter: no write
    // The missing key forces a save, which has to keep both the mark and the UTF-8 bytes of "ü"
    // and "ö".
    EXPECT_EQ(IniReadString("P", "Ort", "Köln"), "Köln");
    EXPECT_EQ(Get(IniFileName), "\xEF\xBB\xBF[P]\r\nName=Prüfstand\r\nOrt=Köln\r\n\r\n");
}

TEST_F(SettingsTest, InitPathFollowsTheFolderRule) {
    const QString base = dir.path();
    Put(base + "/afile", "x");
    struct Case {
        QString value;
        QString created; // empty: nothing may be created
    };
    // Only the absolute path without a double slash is created. In the other cases the value is
    // still returned as stored, and no box appears.
    const Case cases[] = {
        {base + "/A/B/C", base + "/A/B/C"},
        {base + "//share/X", QString()},
        {"relative", QString()},
        {base + "/Gemeinsame Dateien//opt/App", QString()},
        {base + "/afile/below", QString()}, // cannot be created: silent, the value stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        Put(IniFileName, ("[PATH]\r\nDatapath=" + c.value + "\r\n").toUtf8());
        IniFile.reset();
        QString path = "before";
        // The key exists in each of these cases, so the default plays no part; "before" shows that
        // the path is really replaced.
        InitPath(path, "Datapath", "unused");
        EXPECT_EQ(path, c.value);
        if (!c.created.isEmpty()) {
            EXPECT_TRUE(QDir(c.created).exists());
        }
    }
    EXPECT_FALSE(QDir(base + "/Gemeinsame Dateien").exists());
    EXPECT_FALSE(QDir("relative").exists());
    EXPECT_TRUE(boxes.isEmpty());

    QString path;
    InitPath(path, "Newpath", base + "/New"); // a missing key: default written and created
    EXPECT_EQ(path, base + "/New");
    EXPECT_TRUE(QDir(base + "/New").exists());
    EXPECT_TRUE(IniText().contains("Newpath=" + base + "/New\r\n"));

    // IniReadPath creates whatever it is given once asked to.
    EXPECT_EQ(IniReadPath("Path", "Other", base + "/P//Q", true), base + "/P//Q");
    EXPECT_TRUE(QDir(base + "/P/Q").exists());
}

TEST_F(SettingsTest, UnreadableSettingsFile) {
    MakeUnreadable(IniFileName);
    EXPECT_THROW(IniReadString("P", "k", "v"), ESettingsError);
    EXPECT_EQ(boxes, QStringList{"Fehler beim Öffnen von " + IniFileName});

    boxes.clear();
    QString path = "kept";
    // InitPath meets the same open failure, adds a second box of its own and ends with a different
    // exception. The first box comes again because the failed load left no object behind, so the
    // file is tried anew.
    EXPECT_THROW(InitPath(path, "Datapath", dir.path() + "/Data"), EEndApplication);
    EXPECT_EQ(boxes, (QStringList{"Fehler beim Öffnen von " + IniFileName,
                                  "Fehler Verzeichnis kann nicht erstellt werden"}));
    EXPECT_FALSE(QDir(dir.path() + "/Data").exists());
}

TEST_F(SettingsTest, ReadOnlyFileReadsSilentlyAndIsNeverTruncated) {
    // The blank line that a save adds after a section is absent here, so even a rewrite with equal
    // values would change the bytes.
    const QByteArray content = "[P]\r\nk=v\r\n";
    Put(IniFileName, content);
    QFile::setPermissions(IniFileName, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    // The value equals its default and would be written back; with a read-only file that fails
    // without a box.
    EXPECT_EQ(IniReadString("P", "k", "v"), "v");
    EXPECT_EQ(IniReadInteger("P", "n", 3), 3);
    EXPECT_EQ(IniFile->ReadString("P", "n", ""), "3"); // kept in memory for the next save
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(Get(IniFileName), content);

    IniClose(); // a failed save is reported and keeps the object
    EXPECT_EQ(boxes, QStringList{"Fehler beim Schliessen von " + IniFileName});
    ASSERT_TRUE(IniFile);
    EXPECT_EQ(Get(IniFileName), content);

    QFile::setPermissions(IniFileName, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The object survived the failed close, so this second try still writes n=3, and only then is
    // the object released.
    IniClose();
    EXPECT_FALSE(IniFile);
    EXPECT_EQ(Get(IniFileName), "[P]\r\nk=v\r\nn=3\r\n\r\n");
}

TEST_F(SettingsTest, IniCloseTwiceAndReadAfterwardsFromDisk) {
    Put(IniFileName, "[P]\r\nk=1\r\n");
    EXPECT_EQ(IniReadInteger("P", "k", 0), 1);
    IniClose();
    // With no object left, a second close does nothing and reports nothing.
    IniClose();
    EXPECT_FALSE(IniFile);
    Put(IniFileName, "[P]\r\nk=2\r\n");
    EXPECT_EQ(IniReadInteger("P", "k", 0), 2);
    EXPECT_TRUE(boxes.isEmpty());
}

TEST(NameToIdentTest, Table) {
    // Letters become upper case, umlauts and "ß" become two letters, digits and underscores stay,
    // and other characters vanish. A bracketed part ends at the first ">": "a<b<c>d>e" loses
    // "<b<c>", then the stray ">", leaving ADE; counting nested brackets would give AE.
    const std::pair<QString, QString> cases[] = {
        {"QRTExport", "QRTEXPORT"},
        {"Prüf-Stand 2", "PRUEFSTAND2"},
        {"Tool<Test>X", "TOOLX"},
        {"a<b<c>d>e", "ADE"},
        {"Öl_Maß", "OEL_MASS"},
        {"", ""},
        {"- . !", ""},
        {"<all>", ""},
        {"é中x", "X"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(NameToIdent(in), out) << in.toStdString();
}

// The start-up reads write keys that equal their defaults back many times: a file that already holds them
// as a save writes it is left alone, and a changed value is still saved at once.
TEST_F(SettingsTest, WriteBacksOfUnchangedValuesLeaveTheFileAlone) {
    // This is byte for byte what a save produces, including the blank line after each section; any
    // difference would make the first write-back change the file.
    Put(IniFileName, "[PATH]\r\nDatapath=/data\r\n\r\n[PROGRAMM]\r\nDebug=0\r\nStellen=4\r\n\r\n");
    const std::optional<TFileStamp> before = FileStampOf(IniFileName);
    for (int start = 0; start < 3; ++start) {
        EXPECT_EQ(IniReadString("Path", "Datapath", "/data"), "/data");
        EXPECT_FALSE(IniReadBool("Programm", "Debug", false));
        EXPECT_EQ(IniReadInteger("Programm", "Stellen", 4), 4);
    }
    // Closing saves too, so it must also leave an unchanged file alone for the stamps to match.
    IniClose();
    EXPECT_EQ(FileStampOf(IniFileName), before);
    // The missing key changes the contents, so the file is written during the read itself, without
    // waiting for a close.
    EXPECT_EQ(IniReadInteger("Programm", "Neu", 7), 7);
    EXPECT_NE(FileStampOf(IniFileName), before);
    EXPECT_TRUE(IniText().endsWith("Stellen=4\r\nNeu=7\r\n\r\n"));
}
