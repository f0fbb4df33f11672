// Qt's own texts in the program's boxes and the save dialog are German whatever the locale says.
#include "platform/os/Application.h"
#include "platform/os/Translations.h"
#include "platform/ui/QtMessageBox.h"
#include "platform/ui/SaveDialog.h"
#include "support/UiTestSupport.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

namespace qrt::test {
namespace {

// Hidden buttons and those without text are left out. Sorting makes the result independent of
// layout order; "&" sorts before letters, so "&Nein" comes ahead of "Abbrechen".
QStringList ButtonTexts(const QWidget& window) {
    QStringList texts;
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>())
        if (button->isVisible() && !button->text().isEmpty()) texts << button->text();
    texts.sort();
    return texts;
}

QString LabelText(const QWidget& window, const char* name) {
    const auto* label = window.findChild<QLabel*>(QLatin1String(name));
    return label ? label->text() : QStringLiteral("<none>");
}

class GermanTextsTest : public ::testing::Test {
protected:
    // Runs once for the whole suite, so a test that switches the language has to switch back to
    // German itself.
    static void SetUpTestSuite() {
        App<TApplication>();
        ASSERT_EQ(InstallTranslations(TLanguage::German), QStringList());
    }
};

struct TShownBox {
    QString title;
    QStringList buttons;
};

// MessageDlg blocks until its box closes, so the box is read and closed from a timer that fires
// inside the box's own event loop. The handler set before is put back at the end.
TShownBox ShowBox() {
    const TMessageBoxHandler previous = SetMessageBoxHandler({});
    InstallQtMessageBoxes();
    TShownBox shown;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        // Must come before reject(): a closed box has no visible buttons, and ButtonTexts would
        // return an empty list.
        shown = {box->windowTitle(), ButtonTexts(*box)};
        box->reject();
    });
    MessageDlg(QStringLiteral("Export beendet"), TMsgDlgType::mtConfirmation,
               {TMsgDlgBtn::mbOK, TMsgDlgBtn::mbCancel, TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo});
    SetMessageBoxHandler(previous);
    return shown;
}

TEST_F(GermanTextsTest, BoxesHaveGermanButtonsAndTheProgramsTitle) {
    const TShownBox shown = ShowBox();
    EXPECT_EQ(shown.title, kProgramTitle);
    EXPECT_EQ(shown.buttons, QStringList({"&Ja", "&Nein", "Abbrechen", "OK"}));
}

// With English chosen Qt's own texts are its English ones, and German again after German is chosen.
TEST_F(GermanTextsTest, QtsOwnTextsFollowTheChosenLanguage) {
    InstallTranslations(TLanguage::English); // this test's folder has no catalogue of the program's own
    EXPECT_EQ(ShowBox().buttons, QStringList({"&No", "&Yes", "Cancel", "OK"}));
    // Also leaves German installed for the tests that run after this one.
    ASSERT_EQ(InstallTranslations(TLanguage::German), QStringList());
    EXPECT_EQ(ShowBox().buttons, QStringList({"&Ja", "&Nein", "Abbrechen", "OK"}));
}

TEST_F(GermanTextsTest, SaveDialogSpeaksGerman) {
    QStringList seen;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // The title and three labels always fill the first four places; the buttons follow in
        // varying number. The filter keeps texts without a space, such as "S&peichern".
        seen << dialog->windowTitle() << LabelText(*dialog, "lookInLabel")
             << LabelText(*dialog, "fileNameLabel") << LabelText(*dialog, "fileTypeLabel")
             << ButtonTexts(*dialog).filter(QRegularExpression(QStringLiteral("^[^ ]+$")));
        // Ends the modal dialog without a choice, which is why Execute() answers false below.
        dialog->reject();
    });
    QTemporaryDir folder;
    TSaveDialog dialog;
    dialog.InitialDir = folder.path();
    EXPECT_FALSE(dialog.Execute());
    // Fails if the timer's function stopped before it collected anything.
    ASSERT_GE(seen.size(), 4);
    EXPECT_EQ(seen.mid(0, 4),
              QStringList({"Speichern unter", "Suchen in:", "Datei&name:", "Dateien des Typs:"}));
    EXPECT_TRUE(seen.contains("S&peichern") && seen.contains("Abbrechen")) << seen.join(" | ").toStdString();
}

} // namespace
} // namespace qrt::test
