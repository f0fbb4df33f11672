#include "QtMessageBox.h"

#include "platform/os/Application.h"
#include "platform/os/MessageBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <algorithm>
#include <cstdio>

namespace qrt {

namespace {

// The boxes' own texts: written in German, given in the chosen language by the translation catalogue (the
// standard buttons come with Qt's catalogue).
struct TTexts {
    Q_DECLARE_TR_FUNCTIONS(QtMessageBox)
};

// Plain and custom boxes carry no icon. The return after the switch catches a value outside the
// enumeration.
QMessageBox::Icon IconOf(TMsgDlgType type) {
    switch (type) {
    case TMsgDlgType::mtConfirmation:
        return QMessageBox::Question;
    case TMsgDlgType::mtInformation:
        return QMessageBox::Information;
    case TMsgDlgType::mtWarning:
        return QMessageBox::Warning;
    case TMsgDlgType::mtError:
        return QMessageBox::Critical;
    case TMsgDlgType::mtPlain:
    case TMsgDlgType::mtCustom:
        return QMessageBox::NoIcon;
    }
    return QMessageBox::NoIcon;
}

struct ButtonMap {
    TMsgDlgBtn button;
    QMessageBox::StandardButton qt;
    TModalResult result;
};

constexpr ButtonMap kButtons[] = {
    {TMsgDlgBtn::mbOK, QMessageBox::Ok, TModalResult::mrOk},
    {TMsgDlgBtn::mbCancel, QMessageBox::Cancel, TModalResult::mrCancel},
    {TMsgDlgBtn::mbAbort, QMessageBox::Abort, TModalResult::mrAbort},
    {TMsgDlgBtn::mbIgnore, QMessageBox::Ignore, TModalResult::mrIgnore},
    {TMsgDlgBtn::mbYes, QMessageBox::Yes, TModalResult::mrYes},
    {TMsgDlgBtn::mbNo, QMessageBox::No, TModalResult::mrNo},
    // Qt has no button of its own for it: the one of the same role, with its own text.
    {TMsgDlgBtn::mbContinue, QMessageBox::Ignore, TModalResult::mrContinue},
};

bool Asked(const TMsgDlgButtons& buttons, TMsgDlgBtn button) {
    return std::find(buttons.begin(), buttons.end(), button) != buttons.end();
}

// A box that only a click ends with an answer. QMessageBox itself turns Escape and the window's close button
// into a click on the button it takes for the escape button (Abort, Cancel, No, or a box's only button);
// here both close the box without clicking anything.
class TClickOnlyMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        // reject() ends exec without emitting buttonClicked, so ShowBox still holds NoButton and
        // answers mrNone.
        if (event->matches(QKeySequence::Cancel)) {
            reject();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }
    // Calls QDialog's handler directly, because QMessageBox's own would pick the escape button.
    void closeEvent(QCloseEvent* event) override { QDialog::closeEvent(event); } // rejects the box
};

TModalResult ShowBox(const QString& text, TMsgDlgType type, const TMsgDlgButtons& buttons) {
    TClickOnlyMessageBox box(IconOf(type), kProgramTitle, text);
    QMessageBox::StandardButtons qtButtons;
    for (TMsgDlgBtn b : buttons)
        for (const auto& m : kButtons)
            if (m.button == b) qtButtons |= m.qt;
    box.setStandardButtons(qtButtons ? qtButtons : QMessageBox::StandardButtons(QMessageBox::Ok));
    if (Asked(buttons, TMsgDlgBtn::mbContinue))
        box.button(QMessageBox::Ignore)->setText(TTexts::tr("Weiter"));
    // A box that can be cancelled asks before something is done for good (a record deleted): Return and
    // Escape stand on "Abbrechen", so only a deliberate click or the button's Alt key goes ahead.
    if (QAbstractButton* cancel = box.button(QMessageBox::Cancel)) {
        box.setDefaultButton(QMessageBox::Cancel);
        box.setEscapeButton(cancel);
    } else if (!buttons.empty() && buttons.front() == TMsgDlgBtn::mbNo) {
        // A question whose No comes first warns before something costly: Return stands on "Nein".
        box.setDefaultButton(QMessageBox::No);
    }
    QMessageBox::StandardButton clicked = QMessageBox::NoButton;
    QObject::connect(&box, &QMessageBox::buttonClicked,
                     [&](QAbstractButton* button) { clicked = box.standardButton(button); });
    box.exec();
    for (const auto& m : kButtons)
        if (m.qt == clicked && Asked(buttons, m.button)) return m.result;
    return TModalResult::mrNone;
}

} // namespace

void InstallQtMessageBoxes(bool echoToStderr) {
    if (!echoToStderr) {
        SetMessageBoxHandler(ShowBox);
        return;
    }
    SetMessageBoxHandler([](const QString& text, TMsgDlgType type, const TMsgDlgButtons& buttons) {
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        // Flushed before ShowBox blocks, so the text is out while the box is still open.
        std::fflush(stderr);
        return ShowBox(text, type, buttons);
    });
}

} // namespace qrt
