#pragma once
// The columns of a MAT file's variables while the records are walked, and the variables libmatio writes of
// them (see DBGridMatExport.h for what a file holds).
//
// A column is held whole until it is written, as compactly as its kind allows: numbers as one double each;
// integers and NUMERIC values as their exact unscaled value (8 bytes) and a bit for NULL, until the column
// is known to fit doubles exactly; texts as UTF-16 one after the other with one end offset each. The cell
// array of a text column (a small variable per text) exists only while its variable is being written.
#include "DBGridTypedExport.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct matvar_t;

namespace qrt {

// What a column becomes.
enum class TMatColumnKind {
    Number, // N×1 double, NULL NaN: floating point, dates and times (date numbers), booleans
    Exact,  // integers and NUMERIC: N×1 double when every value is a double exactly (|unscaled| <= 2^53),
            // else N×1 cell of their decimal texts ("-9223372036854775808", "12.50"; NULL empty)
    Text    // N×1 cell of char (UTF-16 in the file), NULL an empty char
};

struct TMatColumn {
    TField* field = nullptr; // during the walk
    QByteArray name;         // the struct's field
    QString fieldName, caption, unit;
    int decimalPlaces = -1;
    TCellKind cell = TCellKind::Empty;
    TMatColumnKind kind = TMatColumnKind::Number;

    std::vector<double> numbers; // Number
    std::vector<int64_t> exact;  // Exact: unscaled values
    std::vector<bool> nulls;     // Exact
    int scale = 0;               // Exact: decimal places of the unscaled values
    bool beyondDouble = false;   // Exact: a value has no double of its own: the column is texts
    bool wide = false;           // Exact: a wide decimal came: each record is kept as a double and a text
    std::u16string text;         // Text
    std::vector<uint64_t> ends;  // Text: where each record's text ends in text

    // Whether the file holds this column as texts.
    bool WrittenAsText() const { return kind == TMatColumnKind::Text || beyondDouble; }
    // The record's value of field; answers the bytes it adds to its variable in the file, unpacked.
    uint64_t Append();

private:
    uint64_t AppendValue(const TVariant& value);
    // A column of wide decimals (and whatever else its field gives) keeps each value both ways until the
    // walk has told which the file takes.
    void BeginWide();
    uint64_t AppendWideValue(const TVariant& value);
    void AppendWide(bool null, double number, bool exactDouble, const std::string& digits);
};

// One struct variable: "Daten" or "Bauteil_01".
struct TMatPart {
    QByteArray name;
    std::vector<TMatColumn> columns;
    uint64_t bytes = 0; // unpacked, as the file's format counts them
};

// What Info tells beside the records.
struct TMatInfo {
    QString testNumber;
    int64_t orderKey = 0;
    QString version;
};

// The columns of the visible, exportable grid columns, named for MATLAB.
std::vector<TMatColumn> MatColumns(const std::vector<TTypedColumn>& typed);
struct TMatCells;

// The struct of a part, its fields pointing into the part's buffers (which stay until it is freed); an
// exact column is turned into doubles or texts here. A text column's cells are lent to it for its life.
class TPartVariable {
public:
    explicit TPartVariable(TMatPart& part);
    ~TPartVariable();
    TPartVariable(const TPartVariable&) = delete;
    TPartVariable& operator=(const TPartVariable&) = delete;

    matvar_t* Variable() const { return variable_; }

    struct TLent {
        matvar_t* cellArray = nullptr;
        std::unique_ptr<TMatCells> cells;
    };

private:
    matvar_t* variable_ = nullptr;
    std::vector<TLent> lent_;
};
// "Info" of a file whose parts have these columns.
matvar_t* InfoVariable(const TMatInfo& info, const std::vector<TMatColumn>& columns);
// The bytes a struct of these columns holds besides its records, unpacked.
uint64_t StructBytes(const std::vector<TMatColumn>& columns);

} // namespace qrt
