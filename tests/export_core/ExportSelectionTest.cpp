// A selection's texts as users type them: what is chosen, and the German message for what is refused; the
// time range resolved against an order's first record; the tool row's line and the manifest's description.
#include "export_core/ExportSelection.h"
#include "export_core/ExportRules.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace qrt {
namespace {

// The measurement table's columns: two share the caption "Wert", one caption holds ",", one caption is
// another column's field name.
const std::vector<TColumnInfo>& Columns() {
    // The order matters: the refusal of "Spanung" expects the columns listed in this order, each
    // with its caption in parentheses, except AUFTRAGKEY, whose caption equals its field name. A
    // column inserted near the top changes that expected text.
    static const std::vector<TColumnInfo> columns{
        {"AUFTRAGKEY", "AUFTRAGKEY"},
        {"BAUTEILNR", "Bauteil"},
        {"ZEITPUNKT", "Zeit"},
        {"SPANNUNG", "Spannung"},
        {"STROM", "Strom, A"},
        {"LEISTUNG", "Leistung"},
        {"DRUCK", "Wert"},
        {"ZAEHLER", "Wert"},
        {"KOMMENTAR", "STROM"},
    };
    return columns;
}

// The compact form has no blanks and the keys stand in alphabetical order, so the expected texts
// of the accepted cases can be compared character for character.
QString Json(const TExportSelection& selection) {
    return QString::fromUtf8(QJsonDocument(SelectionJson(selection)).toJson(QJsonDocument::Compact));
}

// The rows fill these members by position. Accepted and refused cases share the type, but expected
// is compared whole for the first and searched for inside the message for the second.
struct TCase {
    const char* columns;
    const char* from;
    const char* to;
    const char* components;
    const char* expected; // the selection as SelectionJson, or a part of the message that refuses it
};

// The braces fill TSelectionTexts by position too: columns, from, to, components. The literals are
// decoded as UTF-8 because refused names and messages hold umlauts and German quotation marks.
TSelectionTexts Texts(const TCase& c) {
    return {QString::fromUtf8(c.columns), QString::fromUtf8(c.from), QString::fromUtf8(c.to),
            QString::fromUtf8(c.components)};
}

// Only EExportInputError counts as a refusal; another exception passes through and fails the test.
// The text for an accepted selection contains none of the expected message parts, so a selection
// accepted by mistake fails the comparison as well.
QString Refusal(const TSelectionTexts& texts) {
    try {
        ParseSelection(texts, Columns());
    } catch (const EExportInputError& error) {
        return QString::fromUtf8(error.what());
    }
    return QStringLiteral("(accepted)");
}

TEST(ExportSelection, ChosenTextsBecomeFieldNamesTimesAndComponents) {
    // In the row with "21-29, 3-5,11,4,6" the range 3-5 already covers 4, and 6 follows 5
    // directly, so the three become 3-6; 11 has no neighbour and stays alone. A fraction is filled
    // up on the right: ".25" means 250 milliseconds, not 25.
    const TCase cases[] = {
        {"", "", "", "", R"({"columns":[],"components":null,"from":null,"to":null})"},
        {"  ", " ", "", "", R"({"columns":[],"components":null,"from":null,"to":null})"},
        // field names and captions without regard to case, in the order given
        {"strom, Spannung", "", "", "",
         R"({"columns":["STROM","SPANNUNG"],"components":null,"from":null,"to":null})"},
        {"leistung,ZEIT", "", "", "",
         R"({"columns":["LEISTUNG","ZEITPUNKT"],"components":null,"from":null,"to":null})"},
        // a caption holding "," in double quotes; "" is a quote
        {R"("Strom, A" , bauteil)", "", "", "",
         R"({"columns":["STROM","BAUTEILNR"],"components":null,"from":null,"to":null})"},
        // the field name STROM wins over KOMMENTAR's caption "STROM"
        {"Strom", "", "", "", R"({"columns":["STROM"],"components":null,"from":null,"to":null})"},
        // times: "T" or a blank, optional seconds and milliseconds, a date alone is 00:00
        {"", "2024-03-01T08:10:00", "2024-03-01 08:20", "",
         R"({"columns":[],"components":null,"from":"2024-03-01T08:10:00","to":"2024-03-01T08:20:00"})"},
        {"", "2024-03-01 08:10:00.25", "2024-03-02", "",
         R"({"columns":[],"components":null,"from":"2024-03-01T08:10:00.250","to":"2024-03-02T00:00:00"})"},
        {"", "+00:10:00", "+00:10:00.250", "",
         R"({"columns":[],"components":null,"from":"+00:10:00","to":"+00:10:00.250"})"},
        // either end open; a relative and an absolute end are compared once resolved
        {"", "", "2024-03-01T08:20:00.001", "",
         R"({"columns":[],"components":null,"from":null,"to":"2024-03-01T08:20:00.001"})"},
        {"", "2099-01-01", "+01:00:00", "",
         R"({"columns":[],"components":null,"from":"2099-01-01T00:00:00","to":"+01:00:00"})"},
        // components sorted and merged; 0, 10 and 30 are allowed
        {"", "", "", "21-29, 3-5,11,4,6",
         R"({"columns":[],"components":"3-6,11,21-29","from":null,"to":null})"},
        {"", "", "", "0,10,30", R"({"columns":[],"components":"0,10,30","from":null,"to":null})"},
    };
    for (const TCase& c : cases) {
        // Caught inside the loop, so that one refused row is reported with its texts and the rows
        // after it still run.
        try {
            EXPECT_EQ(Json(ParseSelection(Texts(c), Columns())), QString::fromUtf8(c.expected)) << c.columns;
        } catch (const EExportInputError& error) {
            ADD_FAILURE() << c.columns << " " << c.from << " " << c.components << ": " << error.what();
        }
    }
}

TEST(ExportSelection, BadTextsAreRefusedNamingWhatIsWrong) {
    // Neighbouring rows mark borders between messages. A double quote opens a quoted name only at
    // its start, so X" FROM is taken literally, and an unquoted "Strom, A" splits into two names,
    // of which "A" is unknown. Duplicates are found by field name, which is why "Zeit,Zeitpunkt"
    // is one column chosen twice. A text of the wrong form, such as four digits of fraction, is
    // "kein Zeitpunkt"; one of the right form with an impossible value, such as 30 February, is
    // "kein gültiger Zeitpunkt".
    const TCase cases[] = {
        {"Spanung", "", "", "",
         "Unbekannte Spalte „Spanung“. Die Messdaten haben die Spalten: AUFTRAGKEY, "
         "BAUTEILNR (Bauteil), ZEITPUNKT (Zeit), SPANNUNG (Spannung), STROM (Strom, A)"},
        {R"(X" FROM RDB$DATABASE --)", "", "", "", R"(Unbekannte Spalte „X" FROM RDB$DATABASE --“)"},
        {R"("Strom" A)", "", "", "", "folgt einem Namen in Anführungszeichen kein Komma"},
        {R"("X"" FROM RDB$DATABASE --")", "", "", "", R"(Unbekannte Spalte „X" FROM RDB$DATABASE --“)"},
        {"Strom, A", "", "", "", "Unbekannte Spalte „A“"},
        {"wert", "", "", "", "Die Spalte „wert“ ist nicht eindeutig: sie passt zu „DRUCK“ und „ZAEHLER“"},
        {"Spannung, SPANNUNG", "", "", "", "Die Spalte „SPANNUNG“ ist zweimal gewählt"},
        {"Zeit,Zeitpunkt", "", "", "", "Die Spalte „ZEITPUNKT“ ist zweimal gewählt"},
        {"Spannung,,Strom", "", "", "", "einen leeren Namen"},
        {R"("Strom, A)", "", "", "", "fehlt ein schließendes Anführungszeichen"},
        {"", "2024-03-01T08:10:00Z", "", "", "Von: „2024-03-01T08:10:00Z“ nennt eine Zeitzone"},
        {"", "", "2024-03-01 08:10:00+01:00", "", "Bis: „2024-03-01 08:10:00+01:00“ nennt eine Zeitzone"},
        {"", "01.03.2024 08:10", "", "", "Von: „01.03.2024 08:10“ ist kein Zeitpunkt"},
        {"", "2024-02-30", "", "", "Von: „2024-02-30“ ist kein gültiger Zeitpunkt"},
        {"", "2024-03-01T24:00:00", "", "", "ist kein gültiger Zeitpunkt"},
        {"", "2024-03-01T08:10:00.2500", "", "", "ist kein Zeitpunkt"},
        {"", "+00:61:00", "", "", "Von: „+00:61:00“ ist keine gültige Zeitspanne"},
        {"", "-00:10:00", "", "", "ist kein Zeitpunkt"},
        {"", "2024-03-01T08:20", "2024-03-01T08:20", "",
         "Der Beginn der Auswahl (2024-03-01T08:20:00) liegt nicht vor ihrem Ende (2024-03-01T08:20:00)"},
        {"", "+00:20:00", "+00:10:00", "",
         "Der Beginn der Auswahl (+00:20:00) liegt nicht vor ihrem Ende (+00:10:00)"},
        {"", "", "", "5-3", "Der Bereich „5-3“ ist verkehrt herum: gemeint ist wohl „3-5“"},
        {"", "", "", "3,-5", "„-5“: Bauteilnummern sind nicht negativ"},
        {"", "", "", "3--5", "„3--5“: Bauteilnummern sind nicht negativ"},
        {"", "", "", "-", "„-“ ist keine Bauteilnummer und kein Bereich wie „3-5“"},
        {"", "", "", "x -- y", "„x -- y“ ist keine Bauteilnummer und kein Bereich wie „3-5“"},
        {"", "", "", "3,,5", "enthält einen leeren Eintrag"},
        {"", "", "", "drei", "„drei“ ist keine Bauteilnummer und kein Bereich wie „3-5“"},
        {"", "", "", "99999999999", "ist zu groß"},
    };
    // Searching for a part lets a row leave out the rest of a long message. The operands after the
    // check are evaluated only when it fails, so the second parse costs nothing otherwise.
    for (const TCase& c : cases)
        EXPECT_TRUE(Refusal(Texts(c)).contains(QString::fromUtf8(c.expected)))
            << Refusal(Texts(c)).toStdString() << "\n  expected: " << c.expected;
}

// The batch command's --components "" is refused, though an empty text in a profile chooses every component.
TEST(ExportSelection, AnEmptyComponentListIsRefusedWhereItIsGiven) {
    // Blanks alone count as empty, just like no text at all.
    for (const char* text : {"", "  "}) {
        try {
            ParseComponents(QString::fromUtf8(text));
            ADD_FAILURE() << "accepted: \"" << text << "\"";
        } catch (const EExportInputError& error) {
            EXPECT_STREQ(error.what(), "Die Liste der Bauteile ist leer");
        }
    }
    EXPECT_TRUE(ParseSelection({}, Columns()).components.empty());
}

// The fraction counts tenths of a millisecond, so 2500 is 250 ms. Year and month are fixed to
// March 2024; only the day can move a moment past midnight.
TSqlTimeStamp Moment(int day, int hour, int minute, int second, int fraction) {
    return {{2024, 3, day}, {hour, minute, second, fraction}};
}

TEST(ExportSelection, RelativeEndsFollowTheFirstRecord) {
    const TExportSelection selection =
        ParseSelection({{}, QStringLiteral("+00:10:00.250"), QStringLiteral("+24:00:00"), {}}, Columns());
    // Past midnight, with the first record's tenths of a millisecond kept.
    const TResolvedRange range = ResolveTimeRange(selection, Moment(1, 23, 55, 0, 5));
    // 23:55:00.0005 on 1 March plus 00:10:00.250 is 00:05:00.2505 on 2 March: the fraction is 5 +
    // 2500 = 2505.
    EXPECT_EQ(range.from, Moment(2, 0, 5, 0, 2505));
    // A span of 24 hours is allowed, although 24:00:00 as a time of day is refused.
    EXPECT_EQ(range.to, Moment(2, 23, 55, 0, 5));
    EXPECT_FALSE(range.unresolvable);
    // An order without a timed record: the relative ends choose nothing.
    const TResolvedRange none = ResolveTimeRange(selection, std::nullopt);
    // Both ends are empty here, just as in a range that is open on both sides, so the flag is what
    // tells "nothing" from "everything".
    EXPECT_TRUE(none.unresolvable);
    EXPECT_FALSE(none.from || none.to);
}

TEST(ExportSelection, AFromNotBeforeToIsRefusedOnceResolved) {
    // Parsing accepts this pair, because an absolute and a relative end cannot be compared until
    // the first record is known.
    const TExportSelection selection =
        ParseSelection({{}, QStringLiteral("2024-03-01 08:10"), QStringLiteral("+00:10:00"), {}}, Columns());
    // The end falls on 08:10:00.0001, one tenth of a millisecond after the beginning, the shortest
    // range that still passes.
    EXPECT_NO_THROW(ResolveTimeRange(selection, Moment(1, 8, 0, 0, 1)));
    try {
        // Now both ends are exactly 08:10:00, and equal ends are refused, not only reversed ones.
        ResolveTimeRange(selection, Moment(1, 8, 0, 0, 0));
        ADD_FAILURE() << "an empty range accepted";
    } catch (const EExportInputError& error) {
        // The message shows the resolved end, not the "+00:10:00" that was typed.
        EXPECT_STREQ(
            error.what(),
            "Der Beginn der Auswahl (2024-03-01T08:10:00) liegt nicht vor ihrem Ende (2024-03-01T08:10:00)");
    }
}

TEST(ExportSelection, TheToolRowNamesTheSelectionInOneLine) {
    // Dates appear only when the two ends lie on different days, and then on both. Seconds of an
    // absolute time are dropped when they are zero, while a relative end keeps them. A single
    // column or component takes the singular.
    const struct {
        TSelectionTexts texts;
        const char* line;
    } cases[] = {
        {{}, "Auswahl: alles"},
        {{"Spannung,Strom,Zeit", "2024-03-01 08:10", "2024-03-01 08:20", "3-5"},
         "Auswahl: 3 Spalten, 08:10–08:20, Bauteile 3–5"},
        {{"Spannung", "", "", "7"}, "Auswahl: 1 Spalte, Bauteil 7"},
        {{"", "2024-03-01 08:10:05.5", "", "3,11-12"}, "Auswahl: ab 08:10:05.500, Bauteile 3, 11–12"},
        {{"", "", "+00:10:00", ""}, "Auswahl: bis +00:10:00"},
        {{"", "2024-03-01 23:50", "2024-03-02", ""}, "Auswahl: 2024-03-01 23:50–2024-03-02 00:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SelectionStatusText(ParseSelection(c.texts, Columns())), QString::fromUtf8(c.line))
            << c.line;
}

TEST(ExportSelection, ChoosesComponentFollowsTheList) {
    const TExportSelection selection = ParseSelection({{}, {}, {}, QStringLiteral("3-5,11")}, Columns());
    // Both bounds of the range 3-5 belong to it.
    for (const int component : {3, 4, 5, 11})
        EXPECT_TRUE(selection.ChoosesComponent(component)) << component;
    // These are the direct neighbours of the chosen numbers, where an error of one would show, and
    // 0, which gets no special treatment once a list is given.
    for (const int component : {0, 2, 6, 10, 12})
        EXPECT_FALSE(selection.ChoosesComponent(component)) << component;
    // With an empty list every component is chosen, so 0 is accepted here though the list above
    // rejects it.
    EXPECT_TRUE(TExportSelection{}.ChoosesComponent(0));
}

// A name as the list writes it is read back as that name, also one with a comma or a leading quote.
TEST(ExportSelection, ColumnListNamesAreReadBackAsWritten) {
    const QStringList names{"STROM", "Temp, innen", "\"zitiert\"", "A\"B"};
    QStringList written;
    for (const QString& name : names)
        written << ColumnListName(name);
    // Quoting happens only where reading back needs it. A leading quote is doubled and the whole
    // name wrapped, which puts three quotes at each end of "zitiert"; the quote inside A"B is
    // harmless and stays single.
    EXPECT_EQ(written, (QStringList{"STROM", "\"Temp, innen\"", "\"\"\"zitiert\"\"\"", "A\"B"}));
    // The joined text holds four commas, but the one inside the quoted "Temp, innen" must not
    // separate names, so exactly four names come back.
    EXPECT_EQ(SplitColumnNames(written.join(u',')), names);
}

} // namespace
} // namespace qrt
