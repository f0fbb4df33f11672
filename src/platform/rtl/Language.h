#pragma once
// The language of the program's texts: German (the language the texts are written in) or English. One
// choice per process, made at start-up ([PROGRAMM] Sprache, --lang); the files' number and date formats
// never follow it.
#include <QString>
#include <optional>

namespace qrt {

enum class TLanguage { German, English };

// The chosen language; German until SetTextLanguage says otherwise. Safe on any thread.
TLanguage TextLanguage();
void SetTextLanguage(TLanguage language);

// "de" or "en" (any letter case, blanks around them); nothing for any other text.
std::optional<TLanguage> LanguageOfCode(const QString& code);
// The user interface language of the system: German when its first choice is German, else English.
TLanguage SystemLanguage();
// The setting's value: "de", "en" or "auto" (the system's language); anything else is the default, German.
TLanguage LanguageOfSetting(const QString& value);

} // namespace qrt
