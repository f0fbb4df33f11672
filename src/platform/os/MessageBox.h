#pragma once
// Modal message boxes behind one small interface: the program installs the Qt implementation
// (platform/ui), tests install a handler that records the boxes and answers them.
#include <QString>
#include <functional>
#include <vector>

namespace qrt {

enum class TMsgDlgType { mtConfirmation, mtPlain, mtCustom, mtInformation, mtWarning, mtError };
// mbContinue: "Weiter", going on with the rest of a task after one part of it failed.
enum class TMsgDlgBtn { mbOK, mbCancel, mbAbort, mbIgnore, mbYes, mbNo, mbContinue };
enum class TModalResult { mrNone, mrOk, mrCancel, mrAbort, mrIgnore, mrYes, mrNo, mrContinue };
using TMsgDlgButtons = std::vector<TMsgDlgBtn>;

using TMessageBoxHandler =
    std::function<TModalResult(const QString& text, TMsgDlgType type, const TMsgDlgButtons& buttons)>;

// Shows a modal box and answers the button chosen, mrNone when it was closed without choosing one. After a
// stop signal (StopRequested) it shows nothing and answers mrNone at once. Return stands on Cancel where
// the box has one, else on No where it comes first.
TModalResult MessageDlg(const QString& text, TMsgDlgType type, const TMsgDlgButtons& buttons);

// Replaces the handler; answers the previous one. Without a handler a box is written to stderr and
// answered with its first button.
TMessageBoxHandler SetMessageBoxHandler(TMessageBoxHandler handler);

} // namespace qrt
