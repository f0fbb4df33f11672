#include "export_core/ExportProfile.h"
#include "settings/SettingsFixture.h"

namespace qrt::test {
namespace {

class ExportProfileTest : public SettingsTest {};

TEST_F(ExportProfileTest, FormatAndPerComponentAreKeptByName) {
    struct Case {
        const TExportFormat* format;
        bool perComponent;
        const char* keys;
    };
    const Case cases[] = {
        {FormatByName("csv"), false, "Format=csv\r\nProBauteil=0\r\n"},
        {FormatByName("csv-utf8"), true, "Format=csv-utf8\r\nProBauteil=1\r\n"},
        {FormatByName("xlsx"), true, "Format=xlsx\r\nProBauteil=1\r\n"},
    };
    for (const Case& c : cases) {
        const TNamedProfile saved{
            "Schicht", {"SPANNUNG,Strom", "+00:10:00", "", "3-5"}, c.format, c.perComponent};
        SaveNamedProfile(saved);
        EXPECT_EQ(IniText(), QString("[PROFIL SCHICHT]\r\nName=Schicht\r\nSpalten=SPANNUNG,Strom\r\n"
                                     "Von=+00:10:00\r\nBis=\r\nBauteile=3-5\r\n") +
                                 c.keys + "\r\n");
        IniFile.reset();
        EXPECT_TRUE(ReadNamedProfile("schicht") == saved) << c.keys;
    }
}

TEST_F(ExportProfileTest, UnknownFormatIsRefusedNamingIt) {
    Put(IniFileName, "[PROFIL A]\r\nName=A\r\nFormat= XLSX \r\n[PROFIL B]\r\nName=B\r\nFormat=pdf\r\n");
    EXPECT_EQ(ReadNamedProfile("a").format, FormatByName("xlsx")); // as [PROGRAMM] Exportformat is read
    try {
        ReadNamedProfile("b");
        ADD_FAILURE() << "no refusal";
    } catch (const ESettingsError& refused) {
        EXPECT_EQ(QString::fromUtf8(refused.what()),
                  "Das Profil \"B\" nennt das Format \"pdf\", das es nicht gibt");
    }
}

} // namespace
} // namespace qrt::test
