#pragma once
// The display formats of the measurement grid's columns: one settings section per column with its number
// of decimal places, unit and caption, kept by column position for re-applying after the query re-opens.
#include "grid_export/DBGridTypedExport.h"
#include "platform/data/DBGrid.h"

#include <QString>
#include <array>
#include <vector>

namespace qrt {

// One column's format: its settings section, display pattern and caption.
struct TFFormat {
    QString Fn;      // settings section
    QString fs;      // display pattern of float columns, e.g. 0.00 "mV"
    QString cp;      // caption
    int places = -1; // decimal places as the settings give them
    QString unit;    // empty: none
};

// Column positions 0..100. Columns further right have no entry and keep their own display and title.
inline constexpr int kColumnFormatCount = 101;
extern std::array<TFFormat, kColumnFormatCount> ColumnFormats;

// "\Gridmessungen\Columns\Gridmessungen" + fieldName: kept in the Windows spelling, since existing
// settings files are keyed by it.
QString ColumnSection(const QString& fieldName);

// The number pattern for places (1..5 decimal places; any other count: a whole number), a blank and the
// unit. The unit is quoted, so it shows exactly as written, pattern characters ("N,m", "10^3 V", "'C") too.
QString DisplayPattern(int places, const QString& unit);

// A column's settings as they are shown: decimalplaces 1..5 (any other count shows a whole number: 0),
// einheit (empty: none) and caption.
struct TColumnSettings {
    QString section;
    int places = 2;
    QString unit;
    QString caption;
};

// Reads decimalplaces (default 2), einheit (default empty) and caption (default fieldName) of the column's
// section through the settings store, which writes missing keys back.
TColumnSettings ReadColumnSettings(const QString& fieldName);

// ReadColumnSettings as the grid shows them: the places and the unit as a display pattern.
TFFormat ReadColumnFormat(const QString& fieldName);

// ReadColumnFormat for each of the columns, by position, into ColumnFormats (the first kColumnFormatCount).
void ReadColumnFormats(const TDBGridColumns& columns);

enum class TFormatUse {
    CaptionsOnly,      // the export's captions (the batch command: no grid shows the values)
    CaptionsAndDisplay // also the float columns' display patterns (the window's grid)
};
// Puts ColumnFormats on the columns by position, as the query's columns are after every opening.
void PutColumnFormats(TDBGridColumns& columns, TFormatUse use);

// The units and decimal places of ColumnFormats for the typed writers, by position: the places as the grid
// shows them (float columns only; 1..5, any other count a whole number), the unit for every column.
std::vector<TColumnStyle> ColumnStyles(const TDBGridColumns& columns);
// The same, read by each column's field name (ReadColumnSettings): for chosen columns, whose positions are
// not the grid's.
std::vector<TColumnStyle> ColumnStylesByName(const TDBGridColumns& columns);

} // namespace qrt
