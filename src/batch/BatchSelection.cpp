/*
 * Turns the batch command's selection texts into a checked TExportSelection once a connection is
 * open. TakeSelection parses the options alone and, where a profile is named, parses them a second
 * time laid over the profile's texts, writing the profile's format and per-component setting back
 * into the options. CheckTimeRangeOfEachOrder then tests that selection against single orders.
 * Faults of parsing, profile and time range leave as EBadInput.
 */
#include "BatchSelection.h"

#include "TerminalText.h"
#include "export_core/ExportProfile.h"
#include "export_core/ExportRules.h"
#include "export_core/MeasurementColumns.h"
#include "export_core/SelectionStatements.h"
#include "settings/MyLib_Ini.h"

#include <QCoreApplication>

namespace qrt {

namespace {

// The file's texts: written in German, given in the chosen language by the translation catalogue.
struct TTexts {
    Q_DECLARE_TR_FUNCTIONS(BatchSelection)
};

} // namespace

TExportSelection TakeSelection(TBatchOptions& options, TFDConnection& connection) {
    // Without any selection option the measurement table's fields are not even read, and options
    // stays untouched.
    if (!AsksForSelection(options)) return {};
    const std::vector<TColumnInfo> columns = MeasurementColumns(ReadMeasurementFields(connection));
    // The options' own texts first, so a fault in them is named as theirs.
    const auto parsed = [&](const TSelectionTexts& texts, const QString& lead) {
        try {
            return ParseSelection(texts, columns);
        } catch (const EExportInputError& error) {
            throw EBadInput(lead + QString::fromUtf8(error.what()));
        }
    };
    TExportSelection selection = parsed(SelectionTextsOver({}, options), {});
    if (options.profile.isEmpty()) return selection;
    TNamedProfile profile;
    try {
        profile = ReadNamedProfile(options.profile);
    } catch (const ESettingsError& error) {
        throw EBadInput(QString::fromUtf8(error.what()));
    }
    // The options alone have passed by now, so a fault found here needs the profile's texts; the
    // lead names the profile.
    selection = parsed(SelectionTextsOver(profile.selection, options),
                       TTexts::tr("Profil „%1“: ").arg(TerminalText(profile.name)));
    if (!options.formatGiven) options.format = profile.format;
    // Either side can turn this on; the options cannot turn off what the profile sets.
    options.perComponent = options.perComponent || profile.perComponent;
    try {
        // Format and perComponent may just have changed, so the check has to come after both
        // assignments.
        CheckStandardOutput(options);
    } catch (const EBatchUsage& error) {
        throw EBadInput(QString::fromUtf8(error.what()));
    }
    return selection;
}

void CheckTimeRangeOfEachOrder(const TExportSelection& selection, TFDConnection& connection,
                               const std::vector<std::pair<TOrderKey, QString>>& orders) {
    using TKind = TSelectionTime::TKind;
    const bool mixed = (selection.from.kind == TKind::Relative && selection.to.kind == TKind::Absolute) ||
                       (selection.from.kind == TKind::Absolute && selection.to.kind == TKind::Relative);
    if (!mixed) return;
    // Say from is 2 hours after the first record and to is 10:00: an order starting at 07:00 gives
    // 09:00 to 10:00 and passes, one starting at 08:30 would begin at 10:30 and raises. The first
    // such order ends the loop.
    for (const auto& [key, testNumber] : orders) {
        try {
            ResolveTimeRange(selection, ReadFirstRecordTime(connection, key));
        } catch (const EExportInputError& error) {
            throw EBadInput(
                TTexts::tr("Auftrag %1: %2").arg(TerminalText(testNumber), QString::fromUtf8(error.what())));
        }
    }
}

} // namespace qrt
