// The system's reasons in the chosen language, and the language's names.
#include "platform/rtl/SystemError.h"
#include "platform/rtl/Language.h"

#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

namespace qrt {
namespace {

// The text language is state shared by the whole process, so it is set back to German after each
// test, even one that stops halfway; otherwise a later test could start in English.
class SystemErrorTest : public ::testing::Test {
protected:
    void TearDown() override { SetTextLanguage(TLanguage::German); }
};

// Tells the two kinds of text apart by their ending: a value the program has no words for ends in
// its number, as 4242 does with "(errno 4242)", in either language.
bool HasOwnText(int error) {
    return !SystemErrorText(error).endsWith(QStringLiteral("(errno %1)").arg(error));
}

TEST_F(SystemErrorTest, TheReasonsTheProgramsMeetAreGermanByDefaultAndEnglishOnRequest) {
    const struct {
        int error;
        const char* german;
        const char* english;
    } cases[] = {
        {ENOSPC, "Kein Speicherplatz mehr auf dem Gerät", "No space left on device"},
        {EACCES, "Keine Berechtigung", "Permission denied"},
        {EROFS, "Das Dateisystem ist nur lesbar", "Read-only file system"},
        {ENOENT, "Datei oder Ordner nicht gefunden", "No such file or directory"},
        {EISDIR, "Ist ein Ordner", "Is a directory"},
        {EBUSY, "Gerät oder Ressource belegt", "Device or resource busy"},
        {EDQUOT, "Speicherkontingent (Quota) überschritten", "Disk quota exceeded"},
        {EIO, "Ein-/Ausgabefehler", "Input/output error"},
    };
    // Each row reads German before it switches and leaves German behind for the next, so the first
    // row runs without this test having set a language.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.english);
        EXPECT_EQ(SystemErrorText(c.error), QString::fromUtf8(c.german));
        SetTextLanguage(TLanguage::English);
        EXPECT_EQ(SystemErrorText(c.error), QString::fromUtf8(c.english));
        SetTextLanguage(TLanguage::German);
    }
}

// English is the C library's own words (this process runs in the C locale), German differs from it; a
// value without a text of the program keeps the library's text and its number in both languages.
TEST_F(SystemErrorTest, EnglishIsTheLibrarysTextAndAnUnknownValueKeepsItsNumber) {
    int own = 0;
    for (int error = 1; error < 200; ++error) {
        SCOPED_TRACE(error);
        // Copied into a QString at once, since strerror may reuse its buffer at the next call.
        const QString library = QString::fromLocal8Bit(std::strerror(error));
        const QString german = SystemErrorText(error);
        SetTextLanguage(TLanguage::English);
        const QString english = SystemErrorText(error);
        SetTextLanguage(TLanguage::German);
        if (!HasOwnText(error)) {
            EXPECT_EQ(german, QStringLiteral("%1 (errno %2)").arg(library).arg(error));
            EXPECT_EQ(english, german);
            continue;
        }
        ++own;
        EXPECT_EQ(english, library);
        EXPECT_NE(german, english);
    }
    // Without this lower bound the loop would also pass if every value took the branch above and
    // no text of the program were ever compared.
    EXPECT_GE(own, 40);
    EXPECT_EQ(SystemErrorText(4242), QStringLiteral("Unknown error 4242 (errno 4242)"));
}

TEST_F(SystemErrorTest, TheSettingNamesALanguageOrItIsGerman) {
    const struct {
        const char* value;
        TLanguage language;
    } cases[] = {{"de", TLanguage::German},     {"en", TLanguage::English}, {" EN\t", TLanguage::English},
                 {"De", TLanguage::German},     {"", TLanguage::German},    {"fr", TLanguage::German},
                 {"english", TLanguage::German}};
    for (const auto& c : cases)
        EXPECT_EQ(LanguageOfSetting(QString::fromUtf8(c.value)), c.language) << c.value;
    // The answer depends on the machine, so it is compared with SystemLanguage() and not with a
    // fixed language.
    EXPECT_EQ(LanguageOfSetting(QStringLiteral("auto")), SystemLanguage());
    // A code gets no fallback: where LanguageOfSetting turns fr into German, this answers nothing,
    // and auto is a setting but no code.
    EXPECT_EQ(LanguageOfCode(QStringLiteral("fr")), std::nullopt);
    EXPECT_EQ(LanguageOfCode(QStringLiteral("auto")), std::nullopt);
}

} // namespace
} // namespace qrt
