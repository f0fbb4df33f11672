/*
 * Carries column settings from the settings store to the grid and the typed writers.
 * ReadColumnFormats fills the global ColumnFormats by position; PutColumnFormats and ColumnStyles
 * only take from that array, so it must be filled first, from columns in the same order.
 * ColumnStylesByName bypasses the array and reads the settings afresh by field name.
 */
#include "ColumnFormats.h"

#include "settings/MyLib_Ini.h"

#include <algorithm>

namespace qrt {

std::array<TFFormat, kColumnFormatCount> ColumnFormats;

QString ColumnSection(const QString& fieldName) {
    return QStringLiteral("\\Gridmessungen\\Columns\\Gridmessungen") + fieldName;
}

namespace {

// The unit as a literal of the number pattern: runs without '"' in double quotes, each '"' in single ones.
QString QuotedLiteral(const QString& unit) {
    // A unit a"b becomes "a"'"'"b": two quoted runs with the quote character between them in
    // single quotes.
    QString quoted;
    qsizetype runStart = 0;
    auto closeRun = [&](qsizetype end) {
        if (end > runStart) quoted += u'"' + unit.mid(runStart, end - runStart) + u'"';
    };
    for (qsizetype i = 0; i < unit.size(); ++i) {
        if (unit[i] != u'"') continue;
        closeRun(i);
        quoted += QStringLiteral("'\"'");
        runStart = i + 1;
    }
    // The run after the last quote character, or the whole unit if it has none; an empty unit adds
    // nothing.
    closeRun(unit.size());
    return quoted;
}

} // namespace

QString DisplayPattern(int places, const QString& unit) {
    const QString number =
        places >= 1 && places <= 5 ? QStringLiteral("0.") + QString(places, u'0') : QStringLiteral("0");
    return number + u' ' + QuotedLiteral(unit);
}

TColumnSettings ReadColumnSettings(const QString& fieldName) {
    const QString section = ColumnSection(fieldName);
    // The keys are read in this order, so missing ones are written back in it.
    const int places = IniReadInteger(section, QStringLiteral("decimalplaces"), 2);
    const QString unit = IniReadString(section, QStringLiteral("einheit"), QString());
    const QString caption = IniReadString(section, QStringLiteral("caption"), fieldName);
    // An out-of-range count becomes 0 and is not clamped to the nearest limit: 7 gives 0, not 5.
    return TColumnSettings{section, places >= 1 && places <= 5 ? places : 0, unit, caption};
}

TFFormat ReadColumnFormat(const QString& fieldName) {
    const TColumnSettings settings = ReadColumnSettings(fieldName);
    return TFFormat{settings.section, DisplayPattern(settings.places, settings.unit), settings.caption,
                    settings.places, settings.unit};
}

void ReadColumnFormats(const TDBGridColumns& columns) {
    // Bounds the index to the array; with fewer columns, the entries behind them keep their
    // earlier values.
    const int count = std::min(columns.Count(), kColumnFormatCount);
    for (int i = 0; i < count; ++i)
        ColumnFormats[i] = ReadColumnFormat(columns[i].FieldName);
}

void PutColumnFormats(TDBGridColumns& columns, TFormatUse use) {
    const int count = std::min(columns.Count(), kColumnFormatCount);
    for (int i = 0; i < count; ++i) {
        TColumn& column = columns[i];
        // A column may have no field, and its caption is still set below.
        if (use == TFormatUse::CaptionsAndDisplay && column.Field && column.Field->IsFloatField())
            column.Field->DisplayFormat = ColumnFormats[i].fs;
        column.Title.Caption = ColumnFormats[i].cp;
    }
}

namespace {

TColumnStyle StyleOf(const TFFormat& format, const TField* field) {
    TColumnStyle style;
    style.Unit = format.unit;
    // The section name is empty only in an entry that was never read, which thus keeps the style's
    // default places.
    if (field && field->IsFloatField() && !format.Fn.isEmpty())
        style.DecimalPlaces = format.places >= 1 && format.places <= 5 ? format.places : 0;
    return style;
}

} // namespace

std::vector<TColumnStyle> ColumnStyles(const TDBGridColumns& columns) {
    const int count = std::min(columns.Count(), kColumnFormatCount);
    std::vector<TColumnStyle> styles;
    for (int i = 0; i < count; ++i)
        styles.push_back(StyleOf(ColumnFormats[i], columns[i].Field));
    return styles;
}

std::vector<TColumnStyle> ColumnStylesByName(const TDBGridColumns& columns) {
    std::vector<TColumnStyle> styles;
    for (int i = 0; i < columns.Count(); ++i) {
        const TColumn& column = columns[i];
        // A hidden column still gets a default style, so that styles and columns share the same
        // index, and its settings are not read.
        styles.push_back(column.Visible ? StyleOf(ReadColumnFormat(column.FieldName), column.Field)
                                        : TColumnStyle{});
    }
    return styles;
}

} // namespace qrt
