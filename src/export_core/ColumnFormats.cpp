#include "ColumnFormats.h"

#include "settings/MyLib_Ini.h"

namespace qrt {

std::array<TFFormat, kColumnFormatCount> ColumnFormats;

QString ColumnSection(const QString& fieldName) {
    return QStringLiteral("\\Gridmessungen\\Columns\\Gridmessungen") + fieldName;
}

QString DisplayPattern(int places, const QString& unit) {
    const QString number =
        places >= 1 && places <= 5 ? QStringLiteral("0.") + QString(places, u'0') : QStringLiteral("0");
    return number + u' ' + unit;
}

TFFormat ReadColumnFormat(const QString& fieldName) {
    const QString section = ColumnSection(fieldName);
    const int places = IniReadInteger(section, QStringLiteral("decimalplaces"), 2);
    const QString unit = IniReadString(section, QStringLiteral("einheit"), QString());
    const QString caption = IniReadString(section, QStringLiteral("caption"), fieldName);
    return TFFormat{section, DisplayPattern(places, unit), caption};
}

} // namespace qrt
