#include "MatMemory.h"

#include "DBGridExport.h"
#include "DBGridTypedExport.h"
#include "platform/data/DBGrid.h"

#include <QCoreApplication>
#include <QLocale>

namespace qrt {

namespace {

// The messages: written in German, given in the chosen language by the translation catalogue.
struct TTexts {
    Q_DECLARE_TR_FUNCTIONS(MatMemory)
};

constexpr uint64_t kNumberBytes = 8;
constexpr uint64_t kTextBytes = 100;
// A character's 2 bytes are held twice while the variable is written: the column's and libmatio's copy.
constexpr uint64_t kCharacterBytes = 4;
constexpr uint64_t kMegabyte = 1024 * 1024;

// Whole megabytes, rounded up, with German digit grouping: "1.536".
QString Megabytes(uint64_t bytes) {
    return QLocale(QLocale::German).toString(static_cast<qulonglong>((bytes + kMegabyte - 1) / kMegabyte));
}

} // namespace

std::vector<TMatColumnCost> MatColumnCosts(const TDBGridColumns& columns) {
    std::vector<TMatColumnCost> costs;
    for (int i = 0; i < columns.Count(); ++i) {
        const TColumn& column = columns[i];
        if (!column.Visible || !column.Field || !TCustomDBGridExport::CanExportField(*column.Field)) continue;
        const TCellKind kind = TCustomDBGridTypedExport::CellKind(column.Field->DataType());
        if (kind == TCellKind::Empty) continue;
        costs.push_back({kind == TCellKind::Text, kind == TCellKind::Text ? column.Field->Size() : 0});
    }
    return costs;
}

uint64_t MatMemoryEstimate(uint64_t records, const std::vector<TMatColumnCost>& columns) {
    uint64_t perRecord = 0;
    for (const TMatColumnCost& column : columns)
        perRecord += column.text ? kTextBytes + kCharacterBytes * static_cast<uint64_t>(column.characters)
                                 : kNumberBytes;
    return records * perRecord;
}

QString MatMemoryNotice(const QString& path, const TMatMemory& memory) {
    return TTexts::tr("Die MATLAB-Datei \"%1\" hält beim Schreiben etwa %2 MB im Arbeitsspeicher; verfügbar "
                      "sind %3 MB.")
        .arg(path, Megabytes(memory.estimate), Megabytes(memory.available));
}

} // namespace qrt
