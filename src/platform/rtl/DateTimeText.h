#pragma once
// Internal to the value text: dates and times by a pattern (see FormatDateTime), for both output targets.
#include "FormatSettings.h"
#include "TextOut.h"
#include "Variant.h"

namespace qrt::detail {

template <class Out>
void PutDateTime(Out& out, const QString& pattern, const TSqlDate& date, const TSqlTime& time,
                 const TFormatSettings& fs);
// A time stamp as VarToStr writes it: ShortDateFormat, then " " and LongTimeFormat unless it is midnight.
template <class Out> void PutTimeStamp(Out& out, const TSqlTimeStamp& ts, const TFormatSettings& fs);

extern template void PutDateTime(AsciiOut&, const QString&, const TSqlDate&, const TSqlTime&,
                                 const TFormatSettings&);
extern template void PutDateTime(WideOut&, const QString&, const TSqlDate&, const TSqlTime&,
                                 const TFormatSettings&);
extern template void PutTimeStamp(AsciiOut&, const TSqlTimeStamp&, const TFormatSettings&);
extern template void PutTimeStamp(WideOut&, const TSqlTimeStamp&, const TFormatSettings&);

} // namespace qrt::detail
