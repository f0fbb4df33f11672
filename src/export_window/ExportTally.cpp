/*
 * Sums the results of an export's orders and turns the sums into one status line. Add runs once
 * per order's result and touches only what a result tells; the number of orders, the announced
 * records, the stopped order and the failed ones are set by the caller before TallyText reads
 * them.
 */
#include "ExportTally.h"

#include "WindowSelection.h"
#include "export_core/Statements.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>

namespace qrt {

namespace {

// The tally's texts: written in German, given in the chosen language by the translation catalogue.
struct TTexts {
    Q_DECLARE_TR_FUNCTIONS(ExportTally)
};

// German digit grouping whatever the program's number settings: "12.345".
QString Count(int64_t n) {
    return QLocale(QLocale::German, QLocale::Germany).toString(qlonglong(n));
}

// "1 Datei", "3 Dateien": the singular for exactly one.
QString Counted(int64_t n, const QString& one, const QString& many) {
    // Fills only the lowest marker, so a text may keep %2 and %3 for a later arg call.
    return (n == 1 ? one : many).arg(Count(n));
}

QString StoppedText(const TExportTally& tally) {
    // The noun follows the announced number, not the written one: "0 von 1 Datensatz".
    QString text = (tally.announced == 1 ? TTexts::tr("Abgebrochen nach %1 von %2 Datensatz")
                                         : TTexts::tr("Abgebrochen nach %1 von %2 Datensätzen"))
                       .arg(Count(tally.records), Count(tally.announced));
    if (tally.orders > 1)
        text += TTexts::tr(" (Auftrag %1 von %2)").arg(tally.stoppedOrder).arg(tally.orders);
    return text;
}

QString WrittenText(const TExportTally& tally) {
    QString text;
    if (tally.orders > 1) text = TTexts::tr("%1 Aufträge: ").arg(Count(tally.orders));
    text += Counted(tally.files, TTexts::tr("%1 Datei"), TTexts::tr("%1 Dateien")) + QStringLiteral(", ") +
            Counted(tally.records, TTexts::tr("%1 Datensatz"), TTexts::tr("%1 Datensätze"));
    // Counted fills %1 with the number; the arg call after it fills %2 and %3.
    if (tally.withoutFile > 0)
        text += Counted(tally.withoutFile, TTexts::tr(", %1 Datensatz ohne %2 (Bauteile %3)"),
                        TTexts::tr(", %1 Datensätze ohne %2 (Bauteile %3)"))
                    .arg(OwnPartText(*tally.format), ComponentsWithoutFileText());
    return text;
}

} // namespace

// Files of 200 and 160 records add 2 to files and 360 to records.
void TExportTally::Add(const TExportResult& result) {
    for (const TExportedFile& file : result.files) {
        ++files;
        records += file.records;
        if (file.parts > 0)
            details << QStringLiteral("%1: %2").arg(QFileInfo(file.path).fileName(),
                                                    PartsText(*file.format, file.parts));
    }
    // A stopped order adds nothing here, while its files and records above still count.
    if (!result.stopped) withoutFile += result.uncounted;
    if (!result.chosenWithoutFile.empty()) details << WithoutFileText(result.chosenWithoutFile);
    // Once set it stays set, whatever later results say.
    stopped = stopped || result.stopped;
}

QString TallyText(const TExportTally& tally) {
    // A stop replaces the whole file and record count; details and failed orders follow in either
    // case.
    QStringList said{tally.stopped ? StoppedText(tally) : WrittenText(tally)};
    said << tally.details;
    if (!tally.failed.isEmpty())
        said << TTexts::tr("nicht exportiert: %1").arg(tally.failed.join(QStringLiteral(", ")));
    return said.join(QStringLiteral("; "));
}

} // namespace qrt
