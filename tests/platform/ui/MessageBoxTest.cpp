// The Qt message boxes on the offscreen platform: what each way of ending a box answers.
#include "platform/ui/QtMessageBox.h"
#include "support/UiTestSupport.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>
#include <ostream>

namespace qrt {
void PrintTo(TModalResult answer, std::ostream* out) {
    static const char* const names[] = {"mrNone", "mrOk", "mrCancel", "mrAbort", "mrIgnore", "mrYes", "mrNo"};
    *out << names[static_cast<int>(answer)];
}
} // namespace qrt

namespace qrt::test {
namespace {

using TBoxAction = std::function<void(QMessageBox&)>;

void PressEscape(QMessageBox& box) {
    // As typed: to the focused button first, which passes the key on to the box.
    QWidget* focused = box.focusWidget();
    QTest::keyClick(focused ? focused : &box, Qt::Key_Escape);
}

void PressReturn(QMessageBox& box) {
    QWidget* focused = box.focusWidget();
    QTest::keyClick(focused ? focused : &box, Qt::Key_Return);
}

TBoxAction Click(QMessageBox::StandardButton button) {
    return [button](QMessageBox& box) {
        QAbstractButton* shown = box.button(button);
        ASSERT_NE(shown, nullptr);
        QTest::mouseClick(shown, Qt::LeftButton);
    };
}

// Shows a box through MessageDlg with the Qt boxes installed and ends it by action once it is open.
// Answers what MessageDlg answered; a box that outlives the action is closed so that the test goes on.
TModalResult ShowAndEnd(const TMsgDlgButtons& buttons, const TBoxAction& action) {
    App<TApplication>();
    const TMessageBoxHandler previous = SetMessageBoxHandler({});
    InstallQtMessageBoxes();
    QTimer::singleShot(0, [&] {
        QPointer<QMessageBox> box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        action(*box);
        if (box && box->isVisible()) {
            ADD_FAILURE() << "the box stayed open";
            box->done(0);
        }
    });
    const TModalResult answer = MessageDlg(QStringLiteral("INI-File nicht gefunden. Programm wird beendet."),
                                           TMsgDlgType::mtCustom, buttons);
    SetMessageBoxHandler(previous);
    return answer;
}

const TMsgDlgButtons kAbortIgnore{TMsgDlgBtn::mbAbort, TMsgDlgBtn::mbIgnore};

// Escape, the window's close button and a dialog closed from outside (as a stop signal closes it) answer no
// button, whichever buttons the box has; only a click, or Return on the button it stands on, answers one.
TEST(QtMessageBoxTest, OnlyAClickAnswersAButton) {
    struct Case {
        const char* name;
        TMsgDlgButtons buttons;
        TBoxAction action;
        TModalResult answer;
    };
    const Case cases[] = {
        {"Escape, Abort/Ignore", kAbortIgnore, PressEscape, TModalResult::mrNone},
        {"close, Abort/Ignore", kAbortIgnore, [](QMessageBox& box) { box.close(); }, TModalResult::mrNone},
        {"reject, Abort/Ignore", kAbortIgnore, [](QMessageBox& box) { box.reject(); }, TModalResult::mrNone},
        {"Escape, OK", {TMsgDlgBtn::mbOK}, PressEscape, TModalResult::mrNone},
        {"close, OK/Cancel",
         {TMsgDlgBtn::mbOK, TMsgDlgBtn::mbCancel},
         [](QMessageBox& box) { box.close(); },
         TModalResult::mrNone},
        {"Escape, Yes/No", {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, PressEscape, TModalResult::mrNone},
        {"click Abort", kAbortIgnore, Click(QMessageBox::Abort), TModalResult::mrAbort},
        {"click Ignore", kAbortIgnore, Click(QMessageBox::Ignore), TModalResult::mrIgnore},
        {"click Cancel",
         {TMsgDlgBtn::mbOK, TMsgDlgBtn::mbCancel},
         Click(QMessageBox::Cancel),
         TModalResult::mrCancel},
        {"click OK", {TMsgDlgBtn::mbOK}, Click(QMessageBox::Ok), TModalResult::mrOk},
        // Return stands on Cancel, and on No where it comes first (a question before something costly).
        {"Return, OK/Cancel", {TMsgDlgBtn::mbOK, TMsgDlgBtn::mbCancel}, PressReturn, TModalResult::mrCancel},
        {"Return, No/Yes", {TMsgDlgBtn::mbNo, TMsgDlgBtn::mbYes}, PressReturn, TModalResult::mrNo},
        {"click Yes of No/Yes",
         {TMsgDlgBtn::mbNo, TMsgDlgBtn::mbYes},
         Click(QMessageBox::Yes),
         TModalResult::mrYes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ShowAndEnd(c.buttons, c.action), c.answer);
    }
}

} // namespace
} // namespace qrt::test
