// Rules of the export command that need no window: names, folder safety, statements, patterns.
#include "export_core/ExportRules.h"
#include "export_core/ColumnFormats.h"
#include "export_core/OrderFiles.h"
#include "export_core/Statements.h"
#include "platform/rtl/ValueText.h"

#include <QList>
#include <gtest/gtest.h>

namespace qrt {
namespace {

// Each test runs a table of inputs through one free function or a few related ones and compares
// the result with text written out in full, so a changed blank or letter case fails. The checks
// are of the EXPECT kind: a failing row is reported with its input and the rows after it still
// run. The tests share no state and can run in any order. The statement builders check the order
// key themselves, so their tests cover refusal as well as the SQL text.
TEST(ExportRules, BaseNameCutsTheFirstCsvWithTheCharacterBeforeIt) {
    const struct {
        const char* name;
        const char* base;
    } cases[] = {
        {"Daten.csv", "Daten"},
        {"Daten.txt", "Daten.txt"},
        {"DATEN.CSV", "DATEN.CSV"},
        {"mycsvfile.csv", "mfile.csv"},
        {"csvdaten.csv", "csvdaten.csv"},
        {"acsv", ""},
        {"Daten", "Daten"},
    };
    // In "mycsvfile.csv" the first match is at index 2, so the four characters from index 1 go and
    // "m" + "file.csv" remains; the real ending stays. "csvdaten.csv" matches at index 0 with no
    // character before it, and the later match is not tried. Case counts.
    for (const auto& c : cases)
        EXPECT_EQ(BaseName(QString::fromUtf8(c.name), QStringLiteral("csv")), QString::fromUtf8(c.base))
            << c.name;
}

// Several orders: a folder per test number below Export or below the chosen folder, and no two orders in one
// file; the refusal names both keys.
TEST(ExportRules, SeveralOrdersGetAFolderEach) {
    const TOrderFilesRule belowExport{.workingFolder = QStringLiteral("/w"),
                                      .fileName = QStringLiteral("D.csv")};
    TOrderFilesRule belowChosen = belowExport;
    belowChosen.outputFolder = QStringLiteral("/out/");
    belowChosen.sameFileAdvice = QStringLiteral("einzeln");
    const std::vector<TOrderFile> exported = PlanOrderFiles(
        {{QStringLiteral("7"), QStringLiteral(" V1 ")}, {QStringLiteral("8"), QStringLiteral("a/b")}},
        belowExport);
    ASSERT_EQ(exported.size(), 2u);
    EXPECT_EQ(exported[0].key, TOrderKey(7));
    EXPECT_EQ(exported[0].file, QStringLiteral("/w/Export/V1/D.csv"));
    EXPECT_EQ(exported[0].orderFolder, QStringLiteral("/w/Export/V1"));
    EXPECT_EQ(exported[1].file, QStringLiteral("/w/Export/a_b/D.csv"));
    const std::vector<TOrderFile> chosen =
        PlanOrderFiles({{QStringLiteral("9"), QStringLiteral("V9")}}, belowChosen);
    EXPECT_EQ(chosen.at(0).file, QStringLiteral("/out/V9/D.csv"));

    const struct {
        std::vector<TNamedOrder> orders;
        const char* refusal;
    } refused[] = {
        {{{"1", "a/b"}, {"2", "V"}, {"3", "a_b"}},
         "Auftragsschlüsseln 1 und 3 würden in dieselbe Datei /out/a_b/D.csv"},
        {{{"4", ""}, {"5", "  "}},
         "Auftragsschlüsseln 4 und 5 würden in dieselbe Datei /out/D.csv geschrieben; einzeln"},
        {{{"6", "X"}, {"07", "Y"}}, "Der Auftrag Y kann nicht exportiert werden: sein Auftragsschlüssel 07"},
    };
    for (const auto& c : refused) {
        try {
            PlanOrderFiles(c.orders, belowChosen);
            ADD_FAILURE() << c.refusal;
        } catch (const EExportInputError& error) {
            EXPECT_NE(QString::fromUtf8(error.what()).indexOf(QString::fromUtf8(c.refusal)), -1)
                << error.what();
        }
    }
}

TEST(ExportRules, TestNumberStaysOneFolderInsideExport) {
    const struct {
        QString number;
        QString folder;
    } cases[] = {
        {QStringLiteral("  V1001 \t"), QStringLiteral("V1001")},
        {QStringLiteral("../etc"), QStringLiteral(".._etc")},
        {QStringLiteral("a\\b/c"), QStringLiteral("a_b_c")},
        {QStringLiteral("a\x01"
                        "b\x7f"
                        "c"),
         QStringLiteral("a_b_c")},
        {QStringLiteral(" .. "), QStringLiteral("_")},
        {QStringLiteral("."), QStringLiteral("_")},
        {QStringLiteral("..."), QStringLiteral("...")},
        {QStringLiteral("Prüfung 7"), QStringLiteral("Prüfung 7")},
        {QStringLiteral("  "), QString()},
    };
    // Blanks at the ends go first, so " .. " is judged as "..". Each separator or control
    // character becomes one underscore, while dots are replaced only when the whole name is "." or
    // "..". A blank number gives an empty name, not an underscore.
    for (const auto& c : cases)
        EXPECT_EQ(SafeFolderName(c.number), c.folder) << c.number.toStdString();
}

TEST(ExportRules, OnlyIntegerOrderKeysEnterStatements) {
    for (const char* key : {"0", "17", "-3", "2147483647", "-9223372036854775808"})
        EXPECT_EQ(TOrderKey::FromText(QString::fromLatin1(key)).Text(), QString::fromLatin1(key)) << key;
    // "07" and "-0" read as numbers, yet as texts they name other orders than "7" and "0": a statement that
    // compares the key column with the number would take both.
    for (const char* key : {"", "-", "1 or 1=1", " 1", "1.0", "+1", "0x1", "1;drop table auftraege", "07",
                            "00", "-0", "-07", "9223372036854775808"}) {
        try {
            TOrderKey::FromText(QString::fromLatin1(key));
            ADD_FAILURE() << "accepted: " << key;
        } catch (const EExportInputError& e) {
            EXPECT_NE(std::string(e.what()).find("keine ganze Zahl"), std::string::npos);
        }
    }
}

TEST(ExportRules, StatementsAndComponentNames) {
    EXPECT_EQ(CountStatement(TOrderKey(12)),
              "SELECT bauteilnr, count(*) as CC FROM MESSDATEN where Auftragkey = '12' Group by Bauteilnr");
    EXPECT_EQ(
        ComponentStatement(TOrderKey(12), 7),
        "SELECT * FROM MESSDATEN where Auftragkey = '12' and BAUTEILNR = 7 order by auftragkey, Zeitpunkt");
    QList<int> set;
    for (int i = -1; i <= 31; ++i)
        if (InComponentSet(i)) set << i;
    EXPECT_EQ(set.size(), 27);
    EXPECT_FALSE(set.contains(10) || set.contains(20) || set.contains(0) || set.contains(30));
    EXPECT_EQ(ComponentLabel(7), "07");
    EXPECT_EQ(ComponentLabel(12), "12");
    EXPECT_EQ(ComponentFileName(QStringLiteral(" /x/"), QStringLiteral("Daten "), 3), "/x/Daten _03.csv");
}

// The one-pass statement writes the component set as a condition: it names the same components as
// InComponentSet. Its count counts every component number, so the records no file takes are known.
TEST(ExportRules, OnePassStatementsSelectTheComponentSet) {
    const QString key =
        QStringLiteral("(select cast('12' as type of column MESSDATEN.AUFTRAGKEY) from rdb$database)");
    EXPECT_EQ(OnePassCountStatement(TOrderKey(12)),
              "SELECT coalesce(bauteilnr, bauteilnr) as Bauteilnr, count(*) as CC FROM MESSDATEN where "
              "Auftragkey = " +
                  key + " Group by 1");
    EXPECT_EQ(OnePassStatement(TOrderKey(12)),
              "SELECT * FROM MESSDATEN where Auftragkey = " + key +
                  " and (BAUTEILNR between 1 and 9 or BAUTEILNR between 11 and 19 or BAUTEILNR between 21 "
                  "and 29) order by BAUTEILNR, Zeitpunkt");
}

TEST(ExportRules, Client64DefaultReplacesTheFirstExactClientDll) {
    const struct {
        const char* dll;
        const char* dll64;
    } cases[] = {
        {"c:\\USERDATA\\firebird\\bin\\fbclient.dll", "c:\\USERDATA\\firebird\\bin\\fbclient64.dll"},
        {"d:\\fb\\FBCLIENT.DLL", "d:\\fb\\FBCLIENT.DLL"},
        {"/opt/client.dll/fbclient.dll", "/opt/client64.dll/fbclient.dll"},
        {"libfbclient.so.2", "libfbclient.so.2"},
    };
    // The first match may lie in a folder name: "/opt/client.dll/fbclient.dll" changes there and
    // keeps its file name.
    for (const auto& c : cases)
        EXPECT_EQ(Client64Default(QString::fromLatin1(c.dll)), QString::fromLatin1(c.dll64)) << c.dll;
}

TEST(ColumnFormatsRule, PatternByDecimalPlaces) {
    const struct {
        int places;
        const char* pattern;
    } cases[] = {{1, "0.0 \"mV\""},     {2, "0.00 \"mV\""}, {3, "0.000 \"mV\""}, {4, "0.0000 \"mV\""},
                 {5, "0.00000 \"mV\""}, {0, "0 \"mV\""},    {6, "0 \"mV\""},     {-1, "0 \"mV\""}};
    // Places outside 1 to 5 fall back to the whole number pattern.
    for (const auto& c : cases)
        EXPECT_EQ(DisplayPattern(c.places, QStringLiteral("mV")), QString::fromLatin1(c.pattern)) << c.places;
    // Without a unit the quotes go but the blank stays.
    EXPECT_EQ(DisplayPattern(2, QString()), "0.00 ");
    EXPECT_EQ(ColumnSection(QStringLiteral("MESSWERT1")), "\\Gridmessungen\\Columns\\GridmessungenMESSWERT1");
    EXPECT_EQ(ColumnFormats.size(), 101u);
}

// Units show exactly as written after the blank, whatever pattern characters they hold; the places and
// the rounding stay those of the column.
TEST(ColumnFormatsRule, UnitsShowAsWritten) {
    TFormatSettings comma = FormatSettings();
    // Set on a local copy, so the expected texts do not depend on the machine's locale.
    comma.DecimalSeparator = u',';
    const struct {
        int places;
        const char* unit;
        double value;
        const char* shown;
    } cases[] = {
        {2, "N,m", 1.5, "1,50 N,m"},
        {2, "10^3 V", 1.23456, "1,23 10^3 V"},
        {1, "'C", 21.04, "21,0 'C"},
        {1, "\"C", -3.25, "-3,3 \"C"},
        {3, "E+3 #.0;x", 0.0005, "0,001 E+3 #.0;x"},
        {0, "a\"b'c\"", 2.5, "3 a\"b'c\""},
        {2, "°C", 0.004, "0,00 °C"},
        {2, "", 7, "7,00 "},
    };
    for (const auto& c : cases) {
        const QString pattern = DisplayPattern(c.places, QString::fromUtf8(c.unit));
        // Halves round away from zero: -3.25 shows as -3,3 and 2.5 as 3, where rounding to even
        // would give -3,2 and 2.
        EXPECT_EQ(FormatFloat(pattern, c.value, comma), QString::fromUtf8(c.shown)) << c.unit;
    }
}

} // namespace
} // namespace qrt
