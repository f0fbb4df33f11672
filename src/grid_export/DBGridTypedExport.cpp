/*
 * Turns the snapshot of grid columns into the list a typed writer works from, pairing each visible
 * column with a cell kind, a caption and its style. The snapshot must be filled before
 * ReadTypedColumns runs. The part calls raise here until a writer overrides them.
 */
#include "DBGridTypedExport.h"

namespace qrt {

void TCustomDBGridTypedExport::BeginParts() {
    throw EExportDBGridException(QStringLiteral("This writer writes no parts"));
}

void TCustomDBGridTypedExport::BeginPart(const QString&) {
    throw EExportDBGridException(QStringLiteral("This writer writes no parts"));
}

TCellKind TCustomDBGridTypedExport::CellKind(TFieldType type) {
    using F = TFieldType;
    switch (type) {
    case F::ftSmallint:
    case F::ftInteger:
    case F::ftWord:
    case F::ftAutoInc:
    case F::ftLargeint:
    case F::ftLongWord:
    case F::ftShortint:
    case F::ftByte:
        return TCellKind::Integer;
    case F::ftFloat:
    case F::ftCurrency:
    case F::ftExtended:
        return TCellKind::Float;
    case F::ftSingle:
        return TCellKind::Single;
    case F::ftBCD:
    case F::ftFMTBcd:
        return TCellKind::Bcd;
    case F::ftDate:
        return TCellKind::Date;
    case F::ftTime:
        return TCellKind::Time;
    case F::ftDateTime:
    case F::ftTimeStamp:
    case F::ftOraTimeStamp:
        return TCellKind::TimeStamp;
    case F::ftBoolean:
        return TCellKind::Boolean;
    default:
        // Types without a case of their own become text only if CanExportField accepts them;
        // otherwise their cells stay empty.
        return CanExportField(type) ? TCellKind::Text : TCellKind::Empty;
    }
}

QString TCustomDBGridTypedExport::CaptionWithUnit(const QString& caption, const QString& unit) {
    return unit.isEmpty() ? caption : caption + QStringLiteral(" [") + unit + u']';
}

void TCustomDBGridTypedExport::ReadTypedColumns() {
    // TWorkbook keeps a pointer to this vector during a walk, so rebuild it only between walks.
    FTypedColumns.clear();
    for (size_t i = 0; i < FRecordColumns.size(); ++i) {
        const TRecordColumn& entry = FRecordColumns[i];
        if (!entry.Visible) continue;
        // Styles go by position in the whole snapshot, hidden columns included: with column 1
        // hidden, column 2 still takes ColumnStyles[2].
        const TColumnStyle style = i < ColumnStyles.size() ? ColumnStyles[i] : TColumnStyle{};
        TTypedColumn column;
        // A column that cannot be exported keeps its place and caption with a null Field, which
        // writers must test before reading a value.
        if (entry.Exportable) {
            column.Field = entry.Field;
            column.Kind = CellKind(entry.Field->DataType());
        }
        column.Caption = CaptionWithUnit(entry.ColumnName, style.Unit);
        column.Title = entry.ColumnName;
        column.Unit = style.Unit;
        column.DecimalPlaces = style.DecimalPlaces;
        FTypedColumns.push_back(std::move(column));
    }
}

} // namespace qrt
