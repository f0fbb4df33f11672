#include "QtMessageBox.h"

#include "platform/os/MessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>

namespace qrt {

namespace {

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
};

TModalResult ShowBox(const QString& text, TMsgDlgType type, const TMsgDlgButtons& buttons) {
    QMessageBox box(IconOf(type), QApplication::applicationName(), text);
    QMessageBox::StandardButtons qtButtons;
    for (TMsgDlgBtn b : buttons)
        for (const auto& m : kButtons)
            if (m.button == b) qtButtons |= m.qt;
    box.setStandardButtons(qtButtons ? qtButtons : QMessageBox::StandardButtons(QMessageBox::Ok));
    const int answer = box.exec();
    for (const auto& m : kButtons)
        if (m.qt == answer) return m.result;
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
        std::fflush(stderr);
        return ShowBox(text, type, buttons);
    });
}

} // namespace qrt
