#include "ExportTally.h"

#include "WindowSelection.h"
#include "export_core/Statements.h"

#include <QFileInfo>
#include <QLocale>

namespace qrt {

namespace {

// German digit grouping whatever the program's number settings: "12.345".
QString Count(int64_t n) {
    return QLocale(QLocale::German, QLocale::Germany).toString(qlonglong(n));
}

QString Counted(int64_t n, const QString& one, const QString& many) {
    return QStringLiteral("%1 %2").arg(Count(n), n == 1 ? one : many);
}

} // namespace

void TExportTally::Add(const TExportResult& result) {
    for (const TExportedFile& file : result.files) {
        ++files;
        records += file.records;
        if (file.parts > 0)
            details << QStringLiteral("%1: %2").arg(QFileInfo(file.path).fileName(),
                                                    PartsText(*file.format, file.parts));
    }
    if (!result.stopped) withoutFile += result.uncounted;
    if (!result.chosenWithoutFile.empty()) details << WithoutFileText(result.chosenWithoutFile);
    stopped = stopped || result.stopped;
}

QString TallyText(const TExportTally& tally) {
    QString text;
    if (tally.stopped) {
        text = QStringLiteral("Abgebrochen nach %1 von %2")
                   .arg(Count(tally.records),
                        Counted(tally.announced, QStringLiteral("Datensatz"), QStringLiteral("Datensätzen")));
        if (tally.orders > 1)
            text += QStringLiteral(" (Auftrag %1 von %2)").arg(tally.stoppedOrder).arg(tally.orders);
    } else {
        if (tally.orders > 1) text = QStringLiteral("%1 Aufträge: ").arg(Count(tally.orders));
        text += Counted(tally.files, QStringLiteral("Datei"), QStringLiteral("Dateien")) +
                QStringLiteral(", ") +
                Counted(tally.records, QStringLiteral("Datensatz"), QStringLiteral("Datensätze"));
        if (tally.withoutFile > 0)
            text += QStringLiteral(", %1 ohne %2 (Bauteile %3)")
                        .arg(Counted(tally.withoutFile, QStringLiteral("Datensatz"),
                                     QStringLiteral("Datensätze")),
                             OwnPartText(*tally.format), ComponentsWithoutFileText());
    }
    QStringList said{text};
    said << tally.details;
    if (!tally.failed.isEmpty())
        said << QStringLiteral("nicht exportiert: %1").arg(tally.failed.join(QStringLiteral(", ")));
    return said.join(QStringLiteral("; "));
}

} // namespace qrt
