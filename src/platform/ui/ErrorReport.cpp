#include "ErrorReport.h"

#include "platform/os/MessageBox.h"

namespace qrt {

QString ExceptionMessage(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unbekannter Fehler");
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
        return false;
    }
}

} // namespace qrt
