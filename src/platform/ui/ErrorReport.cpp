/*
 * Turns a caught exception into a message box, both for handlers wrapped in CallReported and,
 * through TApplication::notify, for whatever else escapes an event handler.
 */
#include "ErrorReport.h"

#include "platform/os/MessageBox.h"

#include <QCoreApplication>

namespace qrt {

namespace {

// The report's texts: written in German, given in the chosen language by the translation catalogue.
struct TTexts {
    Q_DECLARE_TR_FUNCTIONS(ErrorReport)
};

} // namespace

// The pointer must not be null, as rethrowing a null one is undefined; ShowException checks this
// first.
QString ExceptionMessage(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return TTexts::tr("Unbekannter Fehler");
    }
}

void ShowException(std::exception_ptr failure) {
    if (!failure) return;
    MessageDlg(ExceptionMessage(failure), TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
}

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ShowException(std::current_exception());
        // The receiver counts as not having handled the event.
        return false;
    }
}

} // namespace qrt
