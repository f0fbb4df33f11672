#pragma once
#include <QChar>
#include <QString>

namespace qrt {

// The process's one set of number and date formats. Every conversion of a number or date to text uses
// FormatSettings(); never the C or Qt locale. Date/time patterns use the tokens d dd m mm yy yyyy
// (any letter case) and h hh n nn s ss z zzz, where "mm"/"m" right after an hour token means minutes.
struct TFormatSettings {
    QChar ThousandSeparator{u','};
    QChar DecimalSeparator{u'.'};
    QChar DateSeparator{u'/'};
    QChar TimeSeparator{u':'};
    QChar ListSeparator{u';'};
    QString ShortDateFormat{QStringLiteral("M/d/yyyy")};
    QString ShortTimeFormat{QStringLiteral("HH:mm:ss")};
    QString LongTimeFormat{QStringLiteral("HH:mm:ss")};
};

// The program-wide instance, fixed at start-up.
TFormatSettings& FormatSettings();

} // namespace qrt
