/*
 * Checks that an exception escaping from an event handler or from a wrapped call ends as one error
 * box, with the program carrying on. The first test lets AnsweredBoxes record the box while the
 * event loop delivers two events. The second installs the Qt boxes and inspects the live modal
 * window from a timer.
 */
#include "platform/ui/QtMessageBox.h"
#include "support/UiTestSupport.h"

#include <QMessageBox>
#include <QTimer>

namespace qrt::test {
namespace {

class Thrower : public QObject {
public:
    int handled = 0;
    bool event(QEvent* e) override {
        if (e->type() != QEvent::User) return QObject::event(e);
        ++handled;
        // Throws on the first delivery only, so a count of 2 with one recorded box proves that the
        // loop went on to the second event.
        if (handled == 1) throw EDatabaseError(QStringLiteral("Verbindung zur Datenbank verloren: Ü"));
        return true;
    }
};

TEST(ErrorReportTest, EscapedFailureIsReportedAndTheLoopGoesOn) {
    App<TApplication>();
    AnsweredBoxes boxes;
    Thrower target;
    QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
    QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
    QCoreApplication::processEvents();
    EXPECT_EQ(target.handled, 2);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, QString("Verbindung zur Datenbank verloren: Ü"));
    EXPECT_EQ(boxes.boxes[0].type, TMsgDlgType::mtError);
    EXPECT_EQ(boxes.boxes[0].buttons, TMsgDlgButtons{TMsgDlgBtn::mbOK});
}

// With the Qt boxes installed the report is a critical QMessageBox holding the message.
TEST(ErrorReportTest, ReportIsACriticalMessageBox) {
    App<TApplication>();
    const TMessageBoxHandler previous = SetMessageBoxHandler({});
    InstallQtMessageBoxes();
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // Queued before the call below, because the modal box blocks there; the timer fires inside the
    // box's own event loop and has to close it.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        text = box->text();
        icon = box->icon();
        box->accept();
    });
    CallReported([] { throw std::runtime_error("Datei kann nicht erstellt werden"); });
    SetMessageBoxHandler(previous);
    EXPECT_EQ(text, QString("Datei kann nicht erstellt werden"));
    EXPECT_EQ(icon, QMessageBox::Critical);
}

} // namespace
} // namespace qrt::test
