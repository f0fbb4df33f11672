#pragma once
// A statement of the grids (a search, a sort) run under the connection's wait handler, so the window answers
// while the engine works: its events run every few tens of milliseconds. Meanwhile input reaches only the
// widgets let through (the search field), since a click elsewhere could start another statement on the
// connection (an export, a move to another order); Escape anywhere, or Cancel, cancels the statement.
//
// GUI thread only; not re-entrant (Running tells the events that run meanwhile).
#include <QObject>
#include <QPointer>
#include <functional>
#include <vector>

class QWidget;

namespace qrt {

class TFDConnection;

class TGridWait : public QObject {
public:
    explicit TGridWait(TFDConnection& connection, QObject* parent = nullptr);
    ~TGridWait() override;

    // Input to this widget and its children goes on while a statement runs.
    void LetThrough(QWidget* widget);

    // Runs statement with the wait handler set. Answers false when it was cancelled (the engine then ends
    // the statement with its cancel); another failure is raised. Not cancellable: Cancel and Escape wait for
    // its end instead.
    bool Run(const std::function<void()>& statement, bool cancellable = true);
    // For work of the statement on this thread (reading its rows): lets the window's events run, and answers
    // false once the statement is cancelled.
    bool Beat();
    // Cancels the statement under way; nothing when none runs.
    void Cancel();
    bool Running() const { return running_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool LetsThrough(QObject* receiver) const;

    TFDConnection& connection_;
    std::vector<QPointer<QWidget>> letThrough_;
    bool running_ = false;
    bool cancellable_ = true;
    bool cancelled_ = false;
};

} // namespace qrt
