/*
 * Swaps the application's translators when the language changes. InstallTranslations sets the text
 * language, drops the translators of the previous call, then loads each catalogue that
 * CataloguesOf names and keeps the successful ones in Installed(). That list and installedLanguage
 * are shared state without a lock and change together.
 */
#include "Translations.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QList>
#include <QPointer>
#include <QTranslator>
#include <cstdio>
#include <optional>
#include <vector>

namespace qrt {

namespace {

struct Catalogue {
    const char* name;
    QString folder;
};

std::vector<Catalogue> CataloguesOf(TLanguage language) {
    if (language == TLanguage::English) return {{"qrtexport_en", ProgramTranslationsFolder()}};
    return {
        {"qtbase_de", QLibraryInfo::path(QLibraryInfo::TranslationsPath)},
        // QtKeychain installs its catalogues beside its own data, not into Qt's folder.
        {"qtkeychain_de", QStringLiteral("/usr/share/qt6keychain/translations")},
    };
}

// The catalogues installed last, owned by the application (translators must live as long as it does), and
// their language.
QList<QPointer<QTranslator>>& Installed() {
    static QList<QPointer<QTranslator>> installed;
    return installed;
}
std::optional<TLanguage> installedLanguage;

void RemoveInstalled() {
    for (const QPointer<QTranslator>& translator : std::as_const(Installed())) {
        // The application deletes its child translators when it goes, which turns these QPointers
        // null; such entries need no removal.
        if (!translator) continue;
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
    Installed().clear();
    installedLanguage.reset();
}

void SayMissing(TLanguage language, const QString& file) {
    const char* lead =
        language == TLanguage::English ? "English texts not found" : "Deutsche Texte nicht gefunden";
    std::fprintf(stderr, "%s: %s\n", lead, qPrintable(file));
}

} // namespace

QString ProgramTranslationsFolder() {
    const QString programFolder = QCoreApplication::applicationDirPath();
    const QString buildFolder = programFolder + QStringLiteral("/translations");
    if (QFileInfo(buildFolder).isDir()) return buildFolder;
    // Existence is not checked here: a missing folder shows when loading a catalogue from it
    // fails.
    return QFileInfo(programFolder + QStringLiteral("/../share/qrtexport/translations")).absoluteFilePath();
}

QStringList InstallTranslations(TLanguage language) {
    SetTextLanguage(language);
    // The text language is already set by now, so it changes even when this returns early. With
    // nothing installed yet, the empty optional equals no language and the first call goes on.
    if (!QCoreApplication::instance() || installedLanguage == language) return {};
    RemoveInstalled();
    // Recorded before loading, so a language counts as installed even if its catalogues fail:
    // another call for it returns an empty list and does not retry.
    installedLanguage = language;
    QStringList missing;
    for (const Catalogue& catalogue : CataloguesOf(language)) {
        auto* translator = new QTranslator(QCoreApplication::instance());
        if (translator->load(QLatin1String(catalogue.name), catalogue.folder) &&
            QCoreApplication::installTranslator(translator)) {
            Installed() << translator;
            continue;
        }
        missing << catalogue.folder + u'/' + QLatin1String(catalogue.name) + QStringLiteral(".qm");
        SayMissing(language, missing.constLast());
        // It never entered Installed(), so RemoveInstalled would not free it and it would stay
        // until the application ends.
        delete translator;
    }
    return missing;
}

} // namespace qrt
