#include "OrderFiles.h"

#include "ExportRules.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>

namespace qrt {

namespace {

// The messages: written in German, given in the chosen language by the translation catalogue.
struct TTexts {
    Q_DECLARE_TR_FUNCTIONS(OrderFiles)
};

std::vector<TOrderKey> CheckedKeys(const std::vector<TNamedOrder>& orders, const TOrderFilesRule& rule) {
    // An order whose key is no number cannot be read by its key: refused before any of them is exported.
    std::vector<TOrderKey> keys;
    for (const TNamedOrder& order : orders) {
        if (!OrderKeyFitsStatements(order.key))
            throw EExportInputError(TTexts::tr("Der Auftrag %1 kann nicht exportiert werden: sein "
                                               "Auftragsschlüssel %2 ist keine ganze Zahl")
                                        .arg(rule.shown(order.testNumber), rule.shown(order.key)));
        keys.push_back(TOrderKey::FromText(order.key));
    }
    return keys;
}

// Each would replace the one before without a word.
void RefuseSharedFiles(const std::vector<TNamedOrder>& orders, std::vector<TOrderFile>& files,
                       const TOrderFilesRule& rule) {
    for (size_t i = 0; i < files.size(); ++i) {
        if (!files[i].leftOut.isEmpty()) continue; // told with the first of its group
        QStringList keys{rule.shown(orders[i].key)};
        std::vector<size_t> group{i};
        for (size_t j = i + 1; j < files.size(); ++j)
            if (files[j].file == files[i].file) {
                keys << rule.shown(orders[j].key);
                group.push_back(j);
            }
        if (keys.size() == 1) continue;
        const QString last = keys.takeLast();
        const QString message =
            TTexts::tr("Die Aufträge mit den Auftragsschlüsseln %1 und %2 würden in dieselbe Datei %3 "
                       "geschrieben; %4")
                .arg(keys.join(QStringLiteral(", ")), last, rule.shown(files[i].file), rule.sameFileAdvice);
        if (!rule.leaveOutShared) throw EExportInputError(message);
        for (const size_t member : group)
            files[member].leftOut = message;
    }
}

} // namespace

std::vector<TOrderFile> PlanOrderFiles(const std::vector<TNamedOrder>& orders, const TOrderFilesRule& rule) {
    const std::vector<TOrderKey> keys = CheckedKeys(orders, rule);
    std::vector<TOrderFile> files;
    for (size_t i = 0; i < orders.size(); ++i) {
        const QString& testNumber = orders[i].testNumber;
        const QString folder = rule.outputFolder.isEmpty()
                                   ? ExportFolder(rule.workingFolder, testNumber)
                                   : QDir::cleanPath(rule.outputFolder + u'/' + SafeFolderName(testNumber));
        files.push_back({keys[i], folder + u'/' + rule.fileName, folder});
    }
    RefuseSharedFiles(orders, files, rule);
    return files;
}

} // namespace qrt
