#include "ValueText.h"

// First cut: replaced by the exact conversion rules.
namespace qrt {

QString VarToStr(const TVariant& value, const TFormatSettings& fs)
{
    struct Visitor {
        const TFormatSettings& fs;
        QString operator()(std::monostate) const { return {}; }
        QString operator()(bool b) const { return b ? QStringLiteral("True") : QStringLiteral("False"); }
        QString operator()(int64_t i) const { return QString::number(i); }
        QString operator()(double d) const { return QString::number(d, 'g', 15).replace(u'.', fs.DecimalSeparator); }
        QString operator()(float f) const { return QString::number(f, 'g', 7).replace(u'.', fs.DecimalSeparator); }
        QString operator()(const QString& s) const { return s; }
        QString operator()(const TBcd& b) const { return QString::number(b.unscaled); }
        QString operator()(const TSqlDate& d) const { return QString::asprintf("%02d.%02d.%04d", d.day, d.month, d.year); }
        QString operator()(const TSqlTime& t) const { return QString::asprintf("%02d:%02d:%02d", t.hour, t.minute, t.second); }
        QString operator()(const TSqlTimeStamp& ts) const { return (*this)(ts.date) + u' ' + (*this)(ts.time); }
        QString operator()(const QByteArray& b) const { return QString::fromLatin1(b); }
    };
    return std::visit(Visitor{fs}, value);
}

QString FormatFloat(const QString& pattern, double value, const TFormatSettings& fs)
{
    Q_UNUSED(pattern);
    return VarToStr(TVariant{value}, fs);
}

} // namespace qrt
