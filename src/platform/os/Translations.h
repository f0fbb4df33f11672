#pragma once
// The user interface is German whatever the machine's locale: Qt's own texts (dialog captions, standard
// buttons) and the credential store's messages come from their German translation catalogues.
#include <QStringList>

namespace qrt {

// Installs the German catalogues on the running application (a QCoreApplication must exist). A catalogue
// that cannot be loaded is named on stderr, its texts stay English and the program goes on; answers those.
QStringList InstallGermanTranslations();

} // namespace qrt
