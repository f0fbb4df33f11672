#pragma once
// Text from the database on its way to a terminal or a line-based log: its control characters (C0, DEL
// and C1, tab and line breaks included) become "\xNN", so a test number can neither move the cursor nor
// split a record of a list into two lines.
#include <QString>

namespace qrt {

QString TerminalText(QStringView text);

// "1 Datensatz", "5 Datensätze": a count of records as the command's lines say it.
QString RecordsText(qint64 records);

} // namespace qrt
