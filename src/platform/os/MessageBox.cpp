/*
 * Passes a message box to the one handler kept for the whole process, unless a stop is requested.
 * Without a handler the text goes to stderr and the first listed button counts as the answer.
 * Installing a handler hands back the previous one, so a caller can restore it.
 */
#include "MessageBox.h"

#include "StopSignals.h"

#include <cstdio>

namespace qrt {

namespace {
TMessageBoxHandler& Handler() {
    static TMessageBoxHandler handler;
    return handler;
}

TModalResult ResultOf(TMsgDlgBtn button) {
    switch (button) {
    case TMsgDlgBtn::mbOK:
        return TModalResult::mrOk;
    case TMsgDlgBtn::mbCancel:
        return TModalResult::mrCancel;
    case TMsgDlgBtn::mbAbort:
        return TModalResult::mrAbort;
    case TMsgDlgBtn::mbIgnore:
        return TModalResult::mrIgnore;
    case TMsgDlgBtn::mbYes:
        return TModalResult::mrYes;
    case TMsgDlgBtn::mbNo:
        return TModalResult::mrNo;
    case TMsgDlgBtn::mbContinue:
        return TModalResult::mrContinue;
    }
    return TModalResult::mrNone;
}
} // namespace

TModalResult MessageDlg(const QString& text, TMsgDlgType type, const TMsgDlgButtons& buttons) {
    // The program is closing on a stop signal: nobody is there to answer.
    if (StopRequested()) return TModalResult::mrNone;
    if (Handler()) return Handler()(text, type, buttons);
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    // The order of buttons matters here: with mbNo before mbYes the answer is mrNo, without anyone
    // being asked.
    return buttons.empty() ? TModalResult::mrNone : ResultOf(buttons.front());
}

TMessageBoxHandler SetMessageBoxHandler(TMessageBoxHandler handler) {
    TMessageBoxHandler previous = std::move(Handler());
    Handler() = std::move(handler);
    return previous;
}

} // namespace qrt
