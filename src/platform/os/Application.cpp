/*
 * Keeps replaceable services in one process-wide state: setters store a value or callable there
 * and getters read it at each call, so a replacement takes effect at once.
 */
#include "Application.h"

#include <QFileInfo>

namespace qrt {

namespace {
struct TApplicationState {
    QString exeName;
    int hintHidePause = 2500;
    TWorkAreaProvider workArea;
    std::function<void()> processMessages;
};

// Built on the first call, so a setter run during static initialisation already finds it
// constructed.
TApplicationState& State() {
    static TApplicationState state;
    return state;
}
} // namespace

QString ExeName() {
    if (!State().exeName.isEmpty()) return State().exeName;
    // Resolving the kernel's link gives the binary's real path even when it was started through a
    // symlink.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

void SetExeName(const QString& path) {
    State().exeName = path;
}

int HintHidePause() {
    return State().hintHidePause;
}

void SetHintHidePause(int milliseconds) {
    State().hintHidePause = milliseconds;
}

QSize ScreenWorkArea() {
    return State().workArea ? State().workArea() : QSize(0, 0);
}

void SetWorkAreaProvider(TWorkAreaProvider provider) {
    State().workArea = std::move(provider);
}

void ProcessMessages() {
    if (State().processMessages) State().processMessages();
}

void SetProcessMessagesHook(std::function<void()> hook) {
    State().processMessages = std::move(hook);
}

} // namespace qrt
