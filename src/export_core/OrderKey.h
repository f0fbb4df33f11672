#pragma once
// An order's key as the export takes it: a number whose own text is the key ("7", never "07" or "-0"), made
// once where the key's text enters the program (the upper grid, the command line, a profile). Everything
// below the front ends takes this type, so no statement, file name or summary reads the text again.
#include <QString>

namespace qrt {

class TOrderKey {
public:
    explicit constexpr TOrderKey(qint64 value) : value_(value) {}
    // Raises EExportInputError unless text fits statements (OrderKeyFitsStatements in ExportRules.h).
    static TOrderKey FromText(const QString& text);

    constexpr qint64 Value() const { return value_; }
    // The key as it stands in a statement (unquoted) and as the grid shows it.
    QString Text() const { return QString::number(value_); }
    friend constexpr bool operator==(TOrderKey, TOrderKey) = default;

private:
    qint64 value_;
};

} // namespace qrt
