/*
 * Runs the save dialog's Execute and answers it from inside, since Execute does not return while
 * the dialog is open. AnswerDialog queues a callback before Execute is called. The dialog's own
 * event loop runs it, and the callback fills a Seen for the test to check afterwards. The second
 * test installs a handler instead, so no dialog needs an answer there.
 */
#include "platform/ui/SaveDialog.h"
#include "support/UiTestSupport.h"

#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace qrt::test {
namespace {

// Both flags start as true and the tests expect false, so a callback that never ran cannot pass
// for a correct dialog.
struct Seen {
    QString directory;
    QString proposed;
    bool confirmsOverwrite = true;
    bool native = true;
};

// Answers the real dialog once it shows: notes what it offers, types `typed` (when not empty) and accepts,
// or rejects when `typed` is null.
void AnswerDialog(Seen& seen, const QString& typed) {
    // A zero timer fires only once an event loop runs, here the one inside Execute. `seen` is
    // captured by reference and must outlive that call; `typed` is copied.
    QTimer::singleShot(0, [&seen, typed] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        seen.directory = dialog->directory().absolutePath();
        seen.proposed = name->text();
        seen.confirmsOverwrite = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
        seen.native = !dialog->testOption(QFileDialog::DontUseNativeDialog);
        // A null QString also counts as empty, so null has to be tested first; "" goes on to
        // accept the proposal.
        if (typed.isNull()) {
            dialog->reject();
            return;
        }
        if (!typed.isEmpty()) {
            // Typed by a user: the name field has the focus, so typing replaces the list's selection.
            dialog->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
            name->setFocus();
            name->selectAll();
            QTest::keyClicks(name, typed);
        }
        // accept is protected in QFileDialog but public in QDialog; the call is virtual, so the
        // cast still reaches the override.
        static_cast<QDialog*>(dialog)->accept(); // QFileDialog::accept, as the Save button does
    });
}

TEST(SaveDialogTest, StartsWhereToldAndAddsTheDefaultExtension) {
    App<TApplication>();
    QTemporaryDir dir;
    const QString folder = dir.path() + "/Export/V 17";
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile existing(folder + "/Daten.csv");
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();

    struct Case {
        QString typed; // empty: accept the proposal
        QString expected;
    };
    // DefaultExt is added only to a name without an extension: "Messung" becomes Messung.csv,
    // while "Daten.txt" keeps .txt.
    const Case cases[] = {
        {"", folder + "/Daten.csv"}, // exists: taken without a question
        {"Messung", folder + "/Messung.csv"},
        {"Daten.txt", folder + "/Daten.txt"},
    };
    for (const Case& c : cases) {
        TSaveDialog dialog;
        dialog.DefaultExt = "csv";
        dialog.InitialDir = folder;
        dialog.FileName = folder + "/Daten.csv";
        Seen seen;
        AnswerDialog(seen, c.typed);
        ASSERT_TRUE(dialog.Execute()) << c.typed.toStdString();
        EXPECT_EQ(dialog.FileName, c.expected);
        EXPECT_EQ(seen.directory, folder);
        EXPECT_EQ(seen.proposed, QString("Daten.csv"));
        EXPECT_FALSE(seen.confirmsOverwrite);
        EXPECT_FALSE(seen.native);
    }

    TSaveDialog cancelled;
    cancelled.InitialDir = folder;
    cancelled.FileName = folder + "/Daten.csv";
    Seen seen;
    // A null answer rejects the dialog: Execute returns false and FileName keeps the value set
    // before.
    AnswerDialog(seen, QString());
    EXPECT_FALSE(cancelled.Execute());
    EXPECT_EQ(cancelled.FileName, folder + "/Daten.csv");
}

TEST(SaveDialogTest, HandlerAnswersInPlaceOfTheDialog) {
    App<TApplication>();
    // The handler outlives this test's dialog, so the previous one is kept and put back at the
    // end; otherwise later tests would get this answer.
    const TSaveDialogHandler previous = SetSaveDialogHandler([](TSaveDialog& d) {
        d.FileName = d.InitialDir + "/gewählt.csv";
        return true;
    });
    TSaveDialog dialog;
    dialog.InitialDir = "/tmp/x";
    EXPECT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FileName, QString("/tmp/x/gewählt.csv"));
    SetSaveDialogHandler(previous);
}

} // namespace
} // namespace qrt::test
