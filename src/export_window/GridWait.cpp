/*
 * Runs one statement while an event filter over the whole application swallows keys, clicks and
 * wheel turns, and the connection's wait handler pumps the other events. Cancel only sets a flag:
 * the wait handler and Beat read it at their next call, and Run turns the engine's cancel error
 * into false.
 */
#include "GridWait.h"

#include "platform/data/firebird/FireDAC.h"
#include "platform/os/Application.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>
#include <utility>

namespace qrt {

TGridWait::TGridWait(TFDConnection& connection, QObject* parent) : QObject(parent), connection_(connection) {}

TGridWait::~TGridWait() = default;

void TGridWait::LetThrough(QWidget* widget) {
    letThrough_.emplace_back(widget);
}

bool TGridWait::LetsThrough(QObject* receiver) const {
    // A widget deleted since leaves a null pointer here, which matches no receiver.
    for (const QPointer<QWidget>& widget : letThrough_)
        for (QObject* o = receiver; o; o = o->parent())
            if (o == widget.data()) return true;
    return false;
}

bool TGridWait::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
        // Escape in a widget let through is passed on, so that widget's own handling decides
        // whether to call Cancel.
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && !LetsThrough(watched)) {
            Cancel();
            return true;
        }
        [[fallthrough]];
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        return !LetsThrough(watched);
    default:
        return false;
    }
}

bool TGridWait::Run(const std::function<void()>& statement, bool cancellable) {
    running_ = true;
    cancellable_ = cancellable;
    cancelled_ = false;
    QCoreApplication::instance()->installEventFilter(this);
    connection_.SetWaitHandler([this] {
        ProcessMessages();
        return !(cancellable_ && cancelled_);
    });
    // A destructor, so the handler, the filter and running_ are undone on a throw too.
    const struct TEnd {
        TGridWait& wait;
        ~TEnd() {
            wait.connection_.SetWaitHandler({});
            QCoreApplication::instance()->removeEventFilter(&wait);
            wait.running_ = false;
        }
    } end{*this};
    try {
        statement();
    } catch (const EDatabaseError& error) {
        // Both are needed: a cancel asked for, and the engine's code for it. Any other error is
        // raised even after a cancel.
        if (cancellable_ && cancelled_ && error.HasErrorCode(kFbCancelled)) return false;
        throw;
    }
    return true; // a cancel that came after the statement's end changes nothing
}

bool TGridWait::Beat() {
    ProcessMessages();
    return !(cancellable_ && cancelled_);
}

void TGridWait::Cancel() {
    if (running_) cancelled_ = true;
}

} // namespace qrt
