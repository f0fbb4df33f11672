#pragma once
// The language of the user interface. The program's texts are written in German; English comes from the
// program's own catalogue qrtexport_en.qm. Qt's own texts (dialog captions, standard buttons) and the
// credential store's messages are English unless their German catalogues are installed.
#include "platform/rtl/Language.h"

#include <QStringList>

namespace qrt {

// Makes language the process's language (TextLanguage) and installs its catalogues on the running
// application in place of those installed before: for German Qt's and QtKeychain's German ones, for English
// the program's own. A catalogue that cannot be loaded is named on stderr, its texts stay in the language
// they are written in and the program goes on; answers those. The language installed already stays as it
// is (nothing to answer); without an application only the language is set.
QStringList InstallTranslations(TLanguage language);

// The folder of the program's own catalogues: "translations" beside the executable (the build folder),
// else share/qrtexport/translations beside its bin folder (the installed package).
QString ProgramTranslationsFolder();

} // namespace qrt
