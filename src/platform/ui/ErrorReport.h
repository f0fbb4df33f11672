#pragma once
// The one top-level report of a failure: a critical message box with the failure's own message, after
// which the program goes on. Boxes go through MessageDlg, so tests answer them.
#include <QApplication>
#include <exception>

namespace qrt {

// The failure's own message, as its box shows it.
QString ExceptionMessage(std::exception_ptr failure);

// Shows the failure's message in an error box (mtError, OK).
void ShowException(std::exception_ptr failure);

// Runs work; a failure is reported and goes no further. For every handler that Qt calls (slots, key and
// mouse handlers), so no exception unwinds through Qt's own frames.
template <class Work> void CallReported(Work&& work) {
    try {
        work();
    } catch (...) {
        ShowException(std::current_exception());
    }
}

// The application object: an exception that escapes an event handler is reported and the event loop
// goes on.
class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace qrt
