#pragma once
// The common ground of the typed writers (CSV UTF-8 for analysis tools, xlsx workbooks): each visible grid
// column becomes one field of the output whatever its values are, titled with its caption and, when the
// settings give one, its unit ("Spannung [V]"). A cell is written from the field's stored value by its type
// (number, date, time, time stamp, text), never from a text handler's text, so every value keeps its type
// and its full precision; UseFieldGetText does not apply.
#include "DBGridExport.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace qrt {

// What the settings say about a grid column beyond its caption.
struct TColumnStyle {
    QString Unit;           // empty: none
    int DecimalPlaces = -1; // places shown of its numbers; -1: none given
};

// How a column's values are written. Bcd: exact decimals, TBcd values or, for ftFMTBcd fields, TDecimal ones
// (Firebird 4's wide numbers, DECFLOAT's NaN and infinities included); a writer that keeps numbers as
// doubles asks DecimalToDouble (platform/rtl/Decimal.h) whether a double holds one exactly.
enum class TCellKind { Empty, Integer, Float, Single, Bcd, Date, Time, TimeStamp, Boolean, Text };

struct TTypedColumn {
    TField* Field = nullptr; // none for a visible column whose field cannot be exported
    TCellKind Kind = TCellKind::Empty;
    QString Caption;        // with its unit
    QString Title, Unit;    // the caption alone and the unit alone
    int DecimalPlaces = -1; // from the column's style
};

class TCustomDBGridTypedExport : public TCustomDBGridExport {
public:
    // By grid column position; columns further right have no style.
    std::vector<TColumnStyle> ColumnStyles;
    // The order the records belong to, for the formats that tell it beside them (a MAT file's Info).
    QString TestNumber;
    int64_t OrderKey = 0;

    // One file over several walks, a part per walk (a workbook's sheets), for the writers whose format
    // holds components as parts of one file (DBGridXlsxExport.h has the contract). A writer without parts
    // raises EExportDBGridException at BeginParts and BeginPart.
    virtual void BeginParts();
    virtual void BeginPart(const QString& name);
    virtual bool EndParts() { return false; }
    virtual void DiscardParts() {}
    virtual bool PartsOpen() const { return false; }
    // Of the last file: its parts, and its texts cut at a cell's limit.
    virtual int PartCount() const { return 0; }
    virtual uint64_t TextsCut() const { return 0; }

    // The kind of cell a field type gives.
    static TCellKind CellKind(TFieldType type);
    // "Caption [unit]", or the caption alone without a unit.
    static QString CaptionWithUnit(const QString& caption, const QString& unit);

protected:
    // The visible columns of the snapshot in grid order (call after ReadGridColumns).
    void ReadTypedColumns();

    std::vector<TTypedColumn> FTypedColumns;
};

} // namespace qrt
