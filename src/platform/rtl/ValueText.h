#pragma once
#include "FormatSettings.h"
#include "Variant.h"

namespace qrt {

// The standard conversion of a value to text under the given format settings: what exports write and
// what TField::AsString answers. NULL gives the empty text.
QString VarToStr(const TVariant& value, const TFormatSettings& fs = FormatSettings());

// A double in the number-pattern language of the grid's display formats ("0.00 mV", "#,##0.0;-0.0;zero").
QString FormatFloat(const QString& pattern, double value, const TFormatSettings& fs = FormatSettings());

} // namespace qrt
