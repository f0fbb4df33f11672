#include "platform/ini/MemIniFile.h"
#include "platform/files/FileUtils.h"
#include "support/KillAtSyscall.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace qrt;
using qrt::test::Get;
using qrt::test::Put;

namespace {
class MemIniFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString name = dir.path() + "/MORVANEK.INI";

    // Loads bytes and answers the saved bytes.
    QByteArray RoundTrip(const QByteArray& bytes) {
        Put(name, bytes);
        TMemIniFile(name).UpdateFile();
        return Get(name);
    }
};
} // namespace

TEST_F(MemIniFileTest, SaveLayoutDropsCommentsAndNormalisesLines) {
    const QByteArray in = "lost=before any section\r\n"
                          "; comment\n"
                          "\t[ Path ]  \r"
                          "  Key  =  Value  \n"
                          "\n"
                          "bare key\n"
                          "[Other]\r\n"
                          "a=1\r\n"
                          "[PATH]\r\n"
                          "second=2\x01\r\n"
                          "=no key\r\n"
                          "[open";
    EXPECT_EQ(QString::fromLatin1(RoundTrip(in)),
              QString("[Path]\r\nKey=Value\r\nbare key\r\nsecond=2\r\n=no key\r\n[open\r\n\r\n"
                      "[Other]\r\na=1\r\n\r\n"));
}

TEST_F(MemIniFileTest, LookupIgnoresCaseWithFullUpperCaseMapping) {
    Put(name, "\xEF\xBB\xBF[Prüfung]\nStraße=Weg 1\nKey=first\nKEY=second\nbare\n[x]\nbare=set\nbare\n");
    TMemIniFile ini(name);
    EXPECT_EQ(ini.ReadString("PRÜFUNG", "STRASSE", "-"), "Weg 1");
    EXPECT_EQ(ini.ReadString("prüfung", "key", "-"), "second"); // the later duplicate wins
    EXPECT_EQ(ini.ReadString("Prüfung", "bare", "-"), "-");     // a key without "=" reads as absent
    EXPECT_EQ(ini.ReadString("x", "bare", "-"), "-");
    EXPECT_EQ(ini.ReadString("missing", "key", "-"), "-");

    ini.WriteString("PRÜFUNG", "key", "changed"); // changes the later entry, keeps its spelling
    ini.WriteString("prüfung", "BARE", "now");    // a bare key becomes an entry
    ini.WriteString("Prüfung", "new", "n");       // appended at the end of its section
    ini.WriteString("Neu", "k", "v");             // a new section goes to the end of the file
    EXPECT_EQ(ini.Text(), "[Prüfung]\r\nStraße=Weg 1\r\nKey=first\r\nKEY=changed\r\nbare=now\r\nnew=n\r\n\r\n"
                          "[x]\r\nbare=set\r\nbare\r\n\r\n[Neu]\r\nk=v\r\n\r\n");
}

TEST_F(MemIniFileTest, DeleteKeyAndEraseSection) {
    Put(name, "[A]\nk=1\nk=2\n[B]\nk=3\n[C]\nk=4\n");
    TMemIniFile ini(name);
    ini.DeleteKey("a", "K"); // the entry that reads see
    ini.DeleteKey("none", "k");
    ini.EraseSection("b");
    ini.EraseSection("none");
    EXPECT_EQ(ini.ReadString("A", "k", "-"), "1");
    EXPECT_FALSE(ini.SectionExists("B"));
    EXPECT_EQ(ini.SectionNames(), QStringList({"A", "C"}));
    ini.WriteString("C", "k", "5"); // later sections are still found after an erase
    ini.WriteString("b", "k", "6");
    EXPECT_EQ(ini.Text(), "[A]\r\nk=1\r\n\r\n[C]\r\nk=5\r\n\r\n[b]\r\nk=6\r\n\r\n");
    EXPECT_EQ(ini.SectionNames(), QStringList({"A", "C", "b"}));
}

TEST_F(MemIniFileTest, SaveKeepsTheEncodingItWasReadIn) {
    struct Case {
        const char* label;
        QByteArray file;
        TTextEncoding encoding;
    };
    const QString section = "[S]\r\nv=äß€\r\n";
    const Case cases[] = {
        {"UTF-8 with mark", "\xEF\xBB\xBF" + section.toUtf8(), TTextEncoding::Utf8},
        {"UTF-16 LE", EncodeText(section, TTextEncoding::Utf16LE), TTextEncoding::Utf16LE},
        {"UTF-16 BE", EncodeText(section, TTextEncoding::Utf16BE), TTextEncoding::Utf16BE},
        {"no mark", QByteArray("[S]\r\nv=\xE4\xDF\x80\r\n"), TTextEncoding::Ansi},
        {"UTF-8 from an editor, no mark", section.toUtf8(), TTextEncoding::Utf8NoMark},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Put(name, c.file);
        TMemIniFile ini(name);
        EXPECT_EQ(ini.Encoding(), c.encoding);
        EXPECT_EQ(ini.ReadString("S", "v", ""), "äß€");
        ini.WriteString("S", "w", "Ö");
        ini.UpdateFile();
        EXPECT_EQ(Get(name), EncodeText(section + "w=Ö\r\n\r\n", c.encoding));
    }
    EXPECT_TRUE(EncodeText("x", TTextEncoding::Utf16BE).startsWith("\xFE\xFF"));

    // A file missing at creation is written in Windows-1252 without a mark, as long as the code page holds
    // every character; from the first one it lacks, the file is UTF-8 with a mark.
    QFile::remove(name);
    TMemIniFile fresh(name);
    fresh.WriteString("S", "v", "ä€");
    fresh.UpdateFile();
    EXPECT_EQ(Get(name), "[S]\r\nv=\xE4\x80\r\n\r\n");
    fresh.WriteString("S", "w", "Łódź Ω");
    fresh.UpdateFile();
    EXPECT_EQ(Get(name), "\xEF\xBB\xBF[S]\r\nv=ä€\r\nw=Łódź Ω\r\n\r\n");
    EXPECT_EQ(TMemIniFile(name).ReadString("S", "w", ""), "Łódź Ω");
    EXPECT_EQ(fresh.Encoding(), TTextEncoding::Utf8);

    // Windows-1252 text whose bytes, once a save has dropped the rest, would read back as UTF-8 ("Ã¤" is
    // C3 A4, the UTF-8 "ä"): it is saved as UTF-8 with a mark, so it reads back as it was.
    Put(name, "junk before any section \xA2\r\n[S]\r\nk=\xC3\xA4\r\n");
    TMemIniFile mojibake(name);
    EXPECT_EQ(mojibake.Encoding(), TTextEncoding::Ansi);
    mojibake.UpdateFile();
    EXPECT_EQ(TMemIniFile(name).ReadString("S", "k", ""), "Ã¤");

    // A Windows-1252 file that needs nothing else stays byte for byte.
    const QByteArray windows = "[Einheiten]\r\nTemperatur=\xB0"
                               "C\r\nPreis=\x80 \xE4\r\n\r\n";
    EXPECT_EQ(RoundTrip(windows), windows);
}

// Without a mark: valid UTF-8 with a multi-byte sequence is UTF-8, anything else Windows-1252.
TEST_F(MemIniFileTest, FilesWithoutAMarkAreUtf8OnlyWhenTheyAreValidMultiByteUtf8) {
    const struct {
        QByteArray bytes;
        bool utf8;
    } cases[] = {
        {"plain ASCII", false},
        {"\xC2\xB0"
         "C",
         true},                     // °C
        {"\xE2\x82\xAC", true},     // €
        {"\xF0\x9F\x98\x80", true}, // U+1F600
        {"\xB0"
         "C",
         false},                     // Windows-1252 °C
        {"\xC3\xA4\xE4", false},     // UTF-8 ä, then a lone Windows-1252 ä
        {"\xC0\x80", false},         // overlong
        {"\xE0\x80\xAF", false},     // overlong
        {"\xED\xA0\x80", false},     // surrogate
        {"\xF4\x90\x80\x80", false}, // above U+10FFFF
        {"\xE2\x82", false},         // cut short
        {"\xC2"
         "A",
         false}, // continuation missing
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsMultiByteUtf8(c.bytes), c.utf8) << c.bytes.toHex().toStdString();

    Put(name, "[\\GRIDMESSUNGEN\\COLUMNS\\GRIDMESSUNGENTEMP]\neinheit=\xC2\xB0"
              "C\nR=\xCE\xA9\n");
    TMemIniFile ini(name);
    EXPECT_EQ(ini.ReadString("\\GRIDMESSUNGEN\\COLUMNS\\GRIDMESSUNGENTEMP", "einheit", ""), "°C");
    EXPECT_EQ(ini.ReadString("\\GRIDMESSUNGEN\\COLUMNS\\GRIDMESSUNGENTEMP", "R", ""), "Ω");
}

TEST_F(MemIniFileTest, DamagedFilesLoadWhatCanBeRead) {
    struct Case {
        const char* label;
        QByteArray file;
    };
    QByteArray garbage(256 * 1024, '\0');
    QRandomGenerator random(42);
    for (char& b : garbage)
        b = char(random.bounded(256));
    const QByteArray utf16 = EncodeText("[S]\r\nk=v\r\nlast=cut", TTextEncoding::Utf16LE);
    const Case cases[] = {
        {"binary garbage", "[S]\nk=v\n" + garbage},
        {"truncated UTF-16", utf16.left(utf16.size() - 1)},
        {"invalid UTF-8 after a mark", "\xEF\xBB\xBF[S]\nk=v\nbad=\xC3\x28\xFF\n"},
        {"NUL bytes", QByteArray("[S]\0\nk=v\n", 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Put(name, c.file);
        TMemIniFile ini(name);
        EXPECT_EQ(ini.ReadString("S", "k", "-"), "v");
        ini.UpdateFile(); // saving what was read succeeds
        EXPECT_EQ(TMemIniFile(name).ReadString("S", "k", "-"), "v");
    }
}

TEST_F(MemIniFileTest, MegabyteLinesSurvive) {
    const QByteArray value(3 * 1024 * 1024, 'x');
    Put(name, "[S]\nlong=" + value + "\n" + value + "\n");
    TMemIniFile ini(name);
    EXPECT_EQ(ini.ReadString("S", "long", "").size(), value.size());
    ini.UpdateFile();
    EXPECT_EQ(Get(name), "[S]\r\nlong=" + value + "\r\n" + value + "\r\n\r\n");
}

TEST_F(MemIniFileTest, FailedSaveLeavesTheFileWhole) {
    Put(name, "[S]\nk=v\n");
    TMemIniFile ini(name);
    ini.WriteString("S", "k", "changed");
    QFile::setPermissions(name, QFileDevice::ReadOwner);
    try {
        ini.UpdateFile();
        FAIL() << "saving a read-only file must fail";
    } catch (const EFileError& error) {
        EXPECT_TRUE(QString::fromUtf8(error.what()).contains(name)) << error.what();
    }
    EXPECT_EQ(Get(name), "[S]\nk=v\n");
    EXPECT_EQ(ini.ReadString("S", "k", ""), "changed");
}

// Windows writes UTF-16 files without a mark too: NUL in every other byte. Read as Windows-1252 they would
// be saved as a mixture that no reader takes back.
TEST_F(MemIniFileTest, Utf16WithoutAMarkIsReadAsUtf16AndSavedWithAMark) {
    const QString text = "[Prüfung]\r\nEinheit=°C\r\nOrt=Łódź\r\n";
    for (const TTextEncoding encoding : {TTextEncoding::Utf16LE, TTextEncoding::Utf16BE}) {
        SCOPED_TRACE(encoding == TTextEncoding::Utf16LE ? "LE" : "BE");
        const QByteArray withMark = EncodeText(text, encoding);
        Put(name, withMark.sliced(2));
        TMemIniFile ini(name);
        EXPECT_EQ(ini.Encoding(), encoding);
        EXPECT_EQ(ini.ReadString("PRÜFUNG", "Einheit", ""), "°C");
        EXPECT_EQ(ini.ReadString("Prüfung", "Ort", ""), "Łódź");
        ini.WriteString("Prüfung", "Neu", "Ω");
        ini.UpdateFile();
        EXPECT_EQ(Get(name), EncodeText(text + "Neu=Ω\r\n\r\n", encoding));
        EXPECT_EQ(DecodeText(withMark.sliced(2)).lines, DecodeText(withMark).lines); // the update script too
    }
}

// A save that would write the bytes this object last read or wrote, to a file nobody wrote since, leaves
// the file alone (the start-up writes keys back many times); anything that changed the text or the file
// is saved.
TEST_F(MemIniFileTest, SaveIsSkippedOnlyWhileTextAndFileAreUnchanged) {
    const QByteArray saved = "[S]\r\nk=v\r\n\r\n";
    struct Case {
        const char* label;
        QByteArray file;
        std::function<void(TMemIniFile&)> between;
        bool written;
        QByteArray after;
    };
    const auto nothing = [](TMemIniFile&) {};
    const Case cases[] = {
        {"as read, in the saved layout", saved, nothing, false, saved},
        {"a value written back as it is", saved, [](TMemIniFile& ini) { ini.WriteString("s", "K", "v"); },
         false, saved},
        {"a key deleted and set again as it was", saved,
         [](TMemIniFile& ini) {
             ini.DeleteKey("S", "k");
             ini.WriteString("S", "k", "v");
         },
         false, saved},
        {"after its own save", saved,
         [](TMemIniFile& ini) {
             ini.WriteString("S", "k", "w");
             ini.UpdateFile();
         },
         false, "[S]\r\nk=w\r\n\r\n"},
        {"a changed value", saved, [](TMemIniFile& ini) { ini.WriteString("S", "k", "w"); }, true,
         "[S]\r\nk=w\r\n\r\n"},
        {"a comment that the save drops", "; note\r\n" + saved, nothing, true, saved},
        {"rewritten by another hand, same size", saved,
         [this](TMemIniFile&) {
             QThread::msleep(20); // past the clock tick of the read, also where time stamps are coarse
             Put(name, "[S]\r\nk=x\r\n\r\n");
         },
         true, saved},
        {"touched by another hand", saved,
         [this](TMemIniFile&) {
             const struct timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
             ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(name).constData(), times, 0), 0);
         },
         true, saved},
        {"removed by another hand", saved, [this](TMemIniFile&) { QFile::remove(name); }, true, saved},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Put(name, c.file);
        TMemIniFile ini(name);
        c.between(ini);
        const std::optional<TFileStamp> before = FileStampOf(name);
        ini.UpdateFile();
        EXPECT_EQ(FileStampOf(name) != before, c.written);
        EXPECT_EQ(Get(name), c.after);
    }
}

// Where the folder refuses new files, the file is rewritten in place. A save killed by its id just before
// it sets the shorter length leaves blank lines after the new text, not old lines that read as entries.
TEST_F(MemIniFileTest, InPlaceSaveKilledBeforeTheLengthIsSetLeavesNoOldText) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root for chattr";
    if (!test::CanTraceChildren()) GTEST_SKIP() << "strace cannot trace children here";
    const QString before = "[S]\r\nk=a long old value\r\nlast=1\r\n\r\n";
    const QString after = "[S]\r\nk=v\r\nlast=1\r\n\r\n";
    for (const TTextEncoding encoding :
         {TTextEncoding::Ansi, TTextEncoding::Utf8, TTextEncoding::Utf16LE, TTextEncoding::Utf16BE}) {
        SCOPED_TRACE(int(encoding));
        Put(name, EncodeText(before, encoding));
        struct Closed {
            QString folder;
            bool closed = QProcess::execute("chattr", {"+i", folder}) == 0;
            ~Closed() {
                if (closed) QProcess::execute("chattr", {"-i", folder});
            }
        } closed{dir.path()};
        if (!closed.closed) GTEST_SKIP() << "chattr +i is not available here";
        ASSERT_TRUE(test::KillAtSyscall(QStringLiteral(SAVE_INI_VALUE_PATH), {name, "S", "k", "v"},
                                        QStringLiteral("ftruncate"), SYS_ftruncate));
        TMemIniFile killed(name);
        EXPECT_EQ(killed.Text(), after);
        EXPECT_EQ(killed.Encoding(), encoding);
        EXPECT_TRUE(Get(name).startsWith(EncodeText(after, encoding)));
    }
}
