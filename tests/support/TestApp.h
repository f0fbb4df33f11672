#pragma once
// The application object of a test executable, of the kind its tests need: QCoreApplication, or the
// program's TApplication for widget tests (App<TApplication>()); one kind per executable. Made at the
// first call, named after the executable, and never destroyed: Qt's own globals may be gone by the time
// static objects are.
#include <QCoreApplication>
#include <cerrno> // program_invocation_short_name

namespace qrt::test {

template <class TApp = QCoreApplication> TApp& App() {
    static int argc = 1;
    static char* argv[] = {program_invocation_short_name, nullptr};
    static TApp* app = new TApp(argc, argv);
    return *app;
}

} // namespace qrt::test
