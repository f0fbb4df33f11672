#pragma once
// Text from the database on its way to a terminal or a line-based log: its control characters (C0, DEL
// and C1, tab and line breaks included) become "\xNN", so a test number can neither move the cursor nor
// split a record of a list into two lines.
#include <QString>
#include <cstdio>

namespace qrt {

QString TerminalText(QStringView text);

// "1 Datensatz", "5 Datensätze": a count of records as the command's lines say it.
QString RecordsText(qint64 records);
// The text and a line break, in the locale's encoding, flushed at once (standard error is read as it comes).
void Print(std::FILE* out, const QString& text);

} // namespace qrt
