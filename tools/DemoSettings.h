#pragma once
// The demo's part of the settings file Config/MORVANEK.INI under a working folder: the database key and the
// display formats of the demo's measurement columns, so that the first window shows captions, decimal
// places and units. Written through the settings file's own document, which keeps its encoding rules.
#include <QString>

namespace qrt::demo {

// Completes the settings file of workingFolder (created when missing): DB_QRTAK in section PATH names
// database unless the key is set, and each demo column whose section is missing gets caption,
// decimalplaces and einheit. Settings a user wrote stay untouched. Throws EFileError when the file
// cannot be read or saved.
void CompleteDemoSettings(const QString& workingFolder, const QString& database);

} // namespace qrt::demo
