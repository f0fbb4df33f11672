// The selection dialog on the real widgets: columns, order, times and components as the batch command's
// texts, "Alles", and the profiles it saves, chooses, renames and deletes in the settings file.
#include "SelectionDialogAnswers.h"
#include "platform/os/Application.h"
#include "settings/SettingsFixture.h"
#include "support/UiTestSupport.h"

namespace qrt::test {
namespace {

// The field name, then the caption. The last caption contains a comma, so it has to be quoted in a
// list of columns, while its field name TEMP does not.
const std::vector<TSelectionColumn> kColumns{{"BAUTEILNR", "Bauteil"},
                                             {"ZEITPUNKT", "Zeitpunkt"},
                                             {"SPANNUNG", "Spannung"},
                                             {"STROM", "Strom"},
                                             {"TEMP", "Temperatur, innen"}};

class SelectionDialogTest : public SettingsTest {
protected:
    // Qt needs the application object before the first widget is constructed.
    static void SetUpTestSuite() { App<TApplication>(); }

    // The dialog is shown with show() and not run modally, so the test goes on and works the
    // controls itself. The caller owns it.
    std::unique_ptr<TSelectionDialog> Open(const TNamedProfile& current = {}) {
        auto dialog = std::make_unique<TSelectionDialog>(kColumns, current);
        dialog->show();
        return dialog;
    }
};

TEST_F(SelectionDialogTest, ColumnsChosenAndOrderedGiveTheBatchCommandsTexts) {
    struct Case {
        const char* name;
        QStringList unchecked;
        std::vector<std::pair<QString, int>> moves; // column, rows up (< 0) or down (> 0)
        QString columns;
    };
    // An empty text stands for all columns in their own order. BAUTEILNR, moved 9 down, stops at
    // the last of the five rows, and 9 up bring it back to the top, so that case gives the empty
    // text again. TEMP needs four clicks from the fifth row to the first.
    const Case cases[] = {
        {"nothing changed", {}, {}, ""},
        {"two columns", {"BAUTEILNR", "ZEITPUNKT", "TEMP"}, {}, "SPANNUNG,STROM"},
        {"two swapped", {"BAUTEILNR", "ZEITPUNKT", "TEMP"}, {{"STROM", -1}}, "STROM,SPANNUNG"},
        {"all, one moved to the top", {}, {{"TEMP", -4}}, "TEMP,BAUTEILNR,ZEITPUNKT,SPANNUNG,STROM"},
        {"all, moved past the end and back", {}, {{"BAUTEILNR", 9}, {"BAUTEILNR", -9}}, ""},
        {"the caption with a comma", {"BAUTEILNR", "ZEITPUNKT", "SPANNUNG", "STROM"}, {}, "TEMP"},
    };
    for (const Case& c : cases) {
        const auto dialog = Open();
        for (const QString& column : c.unchecked)
            Item(*dialog, column)->setCheckState(Qt::Unchecked);
        for (const auto& [column, rows] : c.moves) {
            // The buttons move the current row, so the column is made current first. It has to
            // stay current as it moves, or the second click would move another one.
            Child<QListWidget>(*dialog, "columnList")->setCurrentItem(Item(*dialog, column));
            for (int i = 0; i < std::abs(rows); ++i)
                Click(*dialog, rows < 0 ? "upButton" : "downButton");
        }
        // The same in each case: times and components come back as typed, whatever the columns
        // are.
        Type(*dialog, "fromEdit", "2024-03-01T08:10:00");
        Type(*dialog, "toEdit", "+00:20:00.250");
        Type(*dialog, "componentsEdit", "3-5,11");
        EXPECT_EQ(dialog->Choice().selection,
                  (TSelectionTexts{c.columns, "2024-03-01T08:10:00", "+00:20:00.250", "3-5,11"}))
            << c.name;
    }
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_FALSE(QFile::exists(IniFileName)); // listing the profiles wrote no settings file
}

TEST_F(SelectionDialogTest, ShowsTheCurrentSelectionByFieldNameOrCaption) {
    // Names and captions are found in any case, the caption with the comma in quotes, and blanks
    // around a text are dropped. The columns found come first, in the order given; the others
    // follow unchecked in the order of kColumns.
    const auto dialog = Open({"", {"strom, \"temperatur, innen\",Leistung, SPANNUNG", " 08:10", "", "3-5"}});
    EXPECT_EQ(Rows(*dialog),
              QStringList({"[x] Strom (STROM)", "[x] Temperatur, innen (TEMP)", "[x] Spannung (SPANNUNG)",
                           "[ ] Bauteil (BAUTEILNR)", "[ ] Zeitpunkt (ZEITPUNKT)"}));
    EXPECT_EQ(dialog->Choice().selection, (TSelectionTexts{"STROM,TEMP,SPANNUNG", "08:10", "", "3-5"}));
    // The unknown column is reported and left out; the other three stay chosen.
    EXPECT_EQ(boxes, QStringList({"Diese Spalten gibt es nicht, sie sind nicht ausgewählt: Leistung"}));
}

TEST_F(SelectionDialogTest, AllesChoosesNothingAndOkNeedsAColumn) {
    const auto dialog = Open({"", {"STROM", "+00:10:00", "+00:20:00", "3"}});
    // "Alles" clears the times and components too, not only the choice of columns.
    Click(*dialog, "allButton");
    EXPECT_TRUE(dialog->Choice().selection.choosesNothing());
    EXPECT_EQ(dialog->Choice().selection, TSelectionTexts{});
    // filter() with a plain string looks for that text within each row, so the brackets are not
    // read as a pattern.
    EXPECT_EQ(Rows(*dialog).filter("[x]").size(), int(kColumns.size()));

    for (const TSelectionColumn& column : kColumns)
        Item(*dialog, column.fieldName)->setCheckState(Qt::Unchecked);
    // Without a checked column accept() shows the message and leaves the dialog open; one checked
    // column is enough for the next try.
    dialog->accept();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(boxes, QStringList({"Wählen Sie mindestens eine Spalte."}));
    Item(*dialog, "STROM")->setCheckState(Qt::Checked);
    dialog->accept();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

TEST_F(SelectionDialogTest, ProfilesAreSavedChosenRenamedAndDeletedInTheSettingsFile) {
    // The line ends and the blank line at the end count: once the profile is deleted, the file is
    // compared with exactly these bytes.
    const QByteArray before = "[PROGRAMM]\r\nExportformat=csv\r\n\r\n";
    Put(IniFileName, before);
    AnsweredBoxes answers(TModalResult::mrYes);
    {
        // The empty text for the columns means all five, so unchecking TEMP leaves four, which the
        // profile then lists by name.
        const auto dialog = Open({"", {"", "+00:10:00", "", "3-5"}, FormatByName("xlsx"), true});
        Item(*dialog, "TEMP")->setCheckState(Qt::Unchecked);
        // The prompt is modal and the click returns only after it has closed, so its answer has to
        // be set up before the click.
        AnswerPrompt("Früh");
        Click(*dialog, "saveProfileButton");
        // The section's header has the name in upper case, while Name keeps the spelling typed.
        // The empty end time still gets its line.
        EXPECT_EQ(IniText(), QString(before) +
                                 "[PROFIL FRÜH]\r\nName=Früh\r\n"
                                 "Spalten=BAUTEILNR,ZEITPUNKT,SPANNUNG,STROM\r\nVon=+00:10:00\r\n"
                                 "Bis=\r\nBauteile=3-5\r\nFormat=xlsx\r\nProBauteil=1\r\n\r\n");
        EXPECT_EQ(dialog->Choice().name, "Früh");

        AnswerPrompt("Tag;Nacht"); // refused: the file stays
        Click(*dialog, "saveProfileButton");
        // ASSERT and not EXPECT, as the next line reads the first box.
        ASSERT_EQ(answers.boxes.size(), 1u);
        EXPECT_TRUE(answers.boxes[0].text.startsWith("Der Profilname \"Tag;Nacht\" enthält \";\""));
        EXPECT_EQ(IniText().count("[PROFIL"), 1);
    }
    const QString saved = IniText();

    // Chosen in another dialog: its selection, format and per component.
    const auto dialog = Open({"", {}, FormatByName("csv"), false});
    // The profile's format and per component replace the csv and false this dialog was opened
    // with.
    Pick(*dialog, "Früh");
    EXPECT_EQ(dialog->Choice(), (TNamedProfile{"Früh",
                                               {"BAUTEILNR,ZEITPUNKT,SPANNUNG,STROM", "+00:10:00", "", "3-5"},
                                               FormatByName("xlsx"),
                                               true}));
    Type(*dialog, "toEdit", "+00:20:00"); // changed: no longer the profile, still its format
    EXPECT_EQ(dialog->Choice().name, "");
    EXPECT_EQ(dialog->Choice().format, FormatByName("xlsx"));

    answers.Answer(TModalResult::mrNo); // saving under a taken name asks first
    // "FRÜH" differs from the saved "Früh" only in case and still counts as taken; both would have
    // the same section header.
    AnswerPrompt("FRÜH");
    Click(*dialog, "saveProfileButton");
    EXPECT_EQ(answers.boxes.back().text, "Das Profil \"FRÜH\" gibt es schon. Ersetzen?");
    EXPECT_EQ(IniText(), saved);

    // The changed time had left the profile, so it is chosen again before it is renamed.
    Pick(*dialog, "Früh");
    QString proposed;
    AnswerPrompt("Spät", &proposed);
    Click(*dialog, "renameProfileButton");
    EXPECT_EQ(proposed, "Früh");
    // Renaming changes the header and the Name line in place; the rest of the file stays as it
    // was.
    EXPECT_EQ(IniText(), QString(saved).replace("[PROFIL FRÜH]\r\nName=Früh", "[PROFIL SPÄT]\r\nName=Spät"));
    EXPECT_EQ(Child<QComboBox>(*dialog, "profileCombo")->currentText(), "Spät");

    Click(*dialog, "deleteProfileButton"); // answered "Nein"
    EXPECT_EQ(answers.boxes.back().text, "Das Profil \"Spät\" löschen?");
    EXPECT_TRUE(IniText().contains("[PROFIL SPÄT]"));
    answers.Answer(TModalResult::mrYes);
    Click(*dialog, "deleteProfileButton");
    EXPECT_EQ(Get(IniFileName), before);
    // The one entry left is that for no profile, so the choice has no name.
    EXPECT_EQ(Child<QComboBox>(*dialog, "profileCombo")->count(), 1);
    EXPECT_EQ(dialog->Choice().name, "");
}

} // namespace
} // namespace qrt::test
