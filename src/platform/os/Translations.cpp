#include "Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <cstdio>

namespace qrt {

namespace {

struct Catalogue {
    const char* name;
    QString folder;
};

} // namespace

QStringList InstallGermanTranslations() {
    const Catalogue catalogues[] = {
        {"qtbase_de", QLibraryInfo::path(QLibraryInfo::TranslationsPath)},
        // QtKeychain installs its catalogues beside its own data, not into Qt's folder.
        {"qtkeychain_de", QStringLiteral("/usr/share/qt6keychain/translations")},
    };
    QStringList missing;
    for (const Catalogue& catalogue : catalogues) {
        // Owned by the application: translators must live as long as it does.
        auto* translator = new QTranslator(QCoreApplication::instance());
        if (translator->load(QLatin1String(catalogue.name), catalogue.folder) &&
            QCoreApplication::installTranslator(translator))
            continue;
        missing << catalogue.folder + u'/' + QLatin1String(catalogue.name) + QStringLiteral(".qm");
        std::fprintf(stderr, "Deutsche Texte nicht gefunden: %s\n", qPrintable(missing.constLast()));
        delete translator;
    }
    return missing;
}

} // namespace qrt
