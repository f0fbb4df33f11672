/*
 * Holds the process-wide text language, German until SetTextLanguage is called, and maps codes,
 * settings and the system's preference to a language. The mapping functions only return their
 * answer; it takes effect once passed to SetTextLanguage.
 */
#include "Language.h"

#include <QLocale>
#include <atomic>

namespace qrt {

namespace {
std::atomic<TLanguage> chosen{TLanguage::German};
} // namespace

TLanguage TextLanguage() {
    // Relaxed order is enough: no other data is published through this value.
    return chosen.load(std::memory_order_relaxed);
}

void SetTextLanguage(TLanguage language) {
    chosen.store(language, std::memory_order_relaxed);
}

std::optional<TLanguage> LanguageOfCode(const QString& code) {
    const QString name = code.trimmed().toLower();
    if (name == u"de") return TLanguage::German;
    if (name == u"en") return TLanguage::English;
    return std::nullopt;
}

TLanguage SystemLanguage() {
    const QStringList languages = QLocale::system().uiLanguages();
    if (languages.isEmpty()) return TLanguage::English;
    const QString first = languages.front().toLower();
    // The separator is part of the test, so "de-at" matches but a longer code such as "den" does
    // not.
    return first == u"de" || first.startsWith(u"de-") || first.startsWith(u"de_") ? TLanguage::German
                                                                                  : TLanguage::English;
}

TLanguage LanguageOfSetting(const QString& value) {
    if (value.trimmed().compare(u"auto", Qt::CaseInsensitive) == 0) return SystemLanguage();
    // Unknown codes give German here, whereas SystemLanguage falls back to English.
    return LanguageOfCode(value).value_or(TLanguage::German);
}

} // namespace qrt
