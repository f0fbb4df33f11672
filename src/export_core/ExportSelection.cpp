/*
 * Turns the typed texts for columns, times and components into one checked TExportSelection, and
 * writes such a selection back as text for messages, the status line and JSON. ParseSelection runs
 * the three parsers in turn; the first fault ends the work with an EExportInputError. It compares
 * the two time ends only when both are of the same kind, because an absolute end and an offset
 * have no common measure yet. ResolveTimeRange closes that gap once the first record's time is
 * known. Time stamps are compared and shifted as counts of 1/10000 s, never field by field.
 */
#include "ExportSelection.h"

#include "ExportRules.h"

#include <QCoreApplication>
#include <QDate>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTime>
#include <algorithm>

namespace qrt {

namespace {

// The messages: written in German, given in the chosen language by the translation catalogue.
struct TTexts {
    // Gives TTexts a static tr() with the context "ExportSelection". The catalogue finds the
    // messages under that name, so a renamed context leaves them in German.
    Q_DECLARE_TR_FUNCTIONS(ExportSelection)
};

constexpr qint64 kTicksPerMs = 10; // the engine's 1/10000 s
// 86,400,000 ms; times kTicksPerMs a day has 864,000,000 ticks.
constexpr qint64 kMsPerDay = 24LL * 60 * 60 * 1000;

QString Quoted(const QString& text) {
    return TTexts::tr("„%1“").arg(text);
}

// ---------------------------------------------------------------- columns

QString ColumnListText(const std::vector<TColumnInfo>& columns) {
    // The caption is added only where it says something new: field "T1" with caption "Ofen" gives
    // "T1 (Ofen)", with an empty or equal caption just "T1".
    QStringList shown;
    for (const TColumnInfo& column : columns)
        shown << (column.caption.isEmpty() || column.caption == column.fieldName
                      ? column.fieldName
                      : QStringLiteral("%1 (%2)").arg(column.fieldName, column.caption));
    return shown.join(QStringLiteral(", "));
}

// The columns whose field name (captions: caption) is name, without regard to case.
std::vector<const TColumnInfo*> Matches(const std::vector<TColumnInfo>& columns, const QString& name,
                                        bool captions) {
    // The pointers lead into columns, so they hold only as long as that vector lives unchanged;
    // FieldOf copies the name out.
    std::vector<const TColumnInfo*> found;
    for (const TColumnInfo& column : columns)
        if (QString::compare(captions ? column.caption : column.fieldName, name, Qt::CaseInsensitive) == 0)
            found.push_back(&column);
    return found;
}

// Tries field names first and looks at captions only when no field name matched. Two hits within
// one pass raise at once. The answer is spelled as in columns, not as typed, which lets
// ParseColumns find duplicates by plain comparison.
QString FieldOf(const std::vector<TColumnInfo>& columns, const QString& name) {
    for (const bool captions : {false, true}) {
        const std::vector<const TColumnInfo*> found = Matches(columns, name, captions);
        if (found.size() == 1) return found.front()->fieldName;
        if (found.size() > 1)
            throw EExportInputError(
                TTexts::tr("Die Spalte %1 ist nicht eindeutig: sie passt zu %2 und %3")
                    .arg(Quoted(name), Quoted(found[0]->fieldName), Quoted(found[1]->fieldName)));
    }
    // Both values go into one arg call: chained calls would take a "%2" inside the typed name for
    // a place marker.
    throw EExportInputError(TTexts::tr("Unbekannte Spalte %1. Die Messdaten haben die Spalten: %2")
                                .arg(Quoted(name), ColumnListText(columns)));
}

// ---------------------------------------------------------------- times

qint64 MsOfFraction(const QString& digits) {
    // The digits stand after the decimal point, so they are padded on the right and cut to three:
    // "5" becomes 500, "25" becomes 250.
    return digits.isEmpty() ? 0 : QString(digits + QStringLiteral("00")).left(3).toLongLong();
}

// Groups that did not take part in the match are empty and convert to 0, so a date alone means
// 00:00:00.000. The pattern checks only the number of digits; QDate and QTime refuse values such
// as 2024-02-30 or 24:00.
TSelectionTime AbsoluteTime(const QRegularExpressionMatch& m, const QString& text, const QString& what) {
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(),
                     int(MsOfFraction(m.captured(7))));
    if (!date.isValid() || !time.isValid())
        throw EExportInputError(TTexts::tr("%1: %2 ist kein gültiger Zeitpunkt").arg(what, Quoted(text)));
    TSelectionTime result;
    result.kind = TSelectionTime::TKind::Absolute;
    result.absolute =
        TSqlTimeStamp{{date.year(), date.month(), date.day()},
                      {time.hour(), time.minute(), time.second(), time.msec() * int(kTicksPerMs)}};
    return result;
}

// Julian days run on without gaps over the ends of months and years, so they can be added to and
// compared as plain numbers.
qint64 DayNumber(const TSqlDate& date) {
    return QDate(date.year, date.month, date.day).toJulianDay();
}

// 60LL makes the whole sum 64-bit. 08:10:00 with fraction 2500 gives 29,400 * 10,000 + 2,500 =
// 294,002,500.
qint64 TicksOfDay(const TSqlTime& time) {
    return ((time.hour * 60LL + time.minute) * 60 + time.second) * 10000 + time.fraction;
}

// Days and ticks as one number, for comparing.
qint64 Ticks(const TSqlTimeStamp& moment) {
    // A present-day Julian day of about 2.46 million times 864,000,000 is about 2.1e15, far inside
    // 64 bits.
    return DayNumber(moment.date) * kMsPerDay * kTicksPerMs + TicksOfDay(moment.time);
}

// Without full, seconds are left out when they and the milliseconds are zero: 08:10:00 gives
// "08:10". Milliseconds force the seconds in, as in "08:10:00.250", since "08:10.250" would be
// misread.
QString TimeOfDayText(const TSqlTime& time, bool full) {
    // Ticks below a millisecond are cut, not rounded: a fraction of 2507 shows as 250.
    const int ms = time.fraction / int(kTicksPerMs);
    QString text =
        QStringLiteral("%1:%2").arg(time.hour, 2, 10, QChar(u'0')).arg(time.minute, 2, 10, QChar(u'0'));
    if (full || time.second != 0 || ms != 0)
        text += QStringLiteral(":%1").arg(time.second, 2, 10, QChar(u'0'));
    if (ms != 0) text += QStringLiteral(".%1").arg(ms, 3, 10, QChar(u'0'));
    return text;
}

QString DateText(const TSqlDate& date) {
    return QStringLiteral("%1-%2-%3")
        .arg(date.year, 4, 10, QChar(u'0'))
        .arg(date.month, 2, 10, QChar(u'0'))
        .arg(date.day, 2, 10, QChar(u'0'));
}

// Hours are not carried into days: 90,061,250 ms gives "+25:01:01.250". ParseSelectionTime reads
// this form back.
QString OffsetText(qint64 offsetMs) {
    const qint64 seconds = offsetMs / 1000;
    QString text = QStringLiteral("+%1:%2:%3")
                       .arg(seconds / 3600, 2, 10, QChar(u'0'))
                       .arg(seconds / 60 % 60, 2, 10, QChar(u'0'))
                       .arg(seconds % 60, 2, 10, QChar(u'0'));
    if (offsetMs % 1000 != 0) text += QStringLiteral(".%1").arg(offsetMs % 1000, 3, 10, QChar(u'0'));
    return text;
}

// The caller compares, because absolute and relative ends need different measures; this only words
// the error. Equal ends must come in as not before: to is exclusive, so such a range would hold no
// record.
void CheckOrder(const TSelectionTime& from, const TSelectionTime& to, bool before) {
    if (!before)
        throw EExportInputError(TTexts::tr("Der Beginn der Auswahl (%1) liegt nicht vor ihrem Ende (%2)")
                                    .arg(SelectionTimeText(from), SelectionTimeText(to)));
}

// ---------------------------------------------------------------- components

int ComponentNumber(const QString& digits, const QString& item) {
    // The pattern in ParseComponents lets only digits through, so toInt can fail only on overflow,
    // from 2147483648 on.
    bool ok = false;
    const int number = digits.toInt(&ok);
    if (!ok) throw EExportInputError(TTexts::tr("Die Bauteilnummer in %1 ist zu groß").arg(Quoted(item)));
    return number;
}

// With "-" and "," the result can be read back by ParseComponents; the en dash of the status line
// is for display only and would be refused there.
QString ShownRanges(const std::vector<TComponentRange>& components, const QString& dash, const QString& gap) {
    QStringList items;
    for (const TComponentRange& range : components)
        items << (range.first == range.last
                      ? QString::number(range.first)
                      : QString::number(range.first) + dash + QString::number(range.last));
    return items.join(gap);
}

} // namespace

// The names of the list, split at "," outside double quotes; a quoted name keeps its blanks, "" is a quote.
QStringList SplitColumnNames(const QString& text) {
    QStringList names;
    QString name;
    bool quoted = false; // inside double quotes
    // Stays true after the closing quote until the comma, so that finish keeps the name's own
    // blanks and the loop accepts only blanks in between. For example "a,b" in quotes, a blank, a
    // comma and c give the two names a,b and c.
    bool wasQuoted = false;
    // Ends the current name and resets the state for the next one. A doubled or trailing comma and
    // a quoted name with nothing in it all end here as an empty name.
    auto finish = [&] {
        const QString item = wasQuoted ? name : name.trimmed();
        if (item.isEmpty())
            throw EExportInputError(
                TTexts::tr("Die Spaltenliste %1 enthält einen leeren Namen").arg(Quoted(text)));
        names << item;
        name.clear();
        wasQuoted = false;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c != u'"') {
                name += c;
            } else if (i + 1 < text.size() && text[i + 1] == u'"') {
                name += c;
                // Skips the second quote of the pair, which would otherwise be read as the closing
                // one.
                ++i;
            } else {
                quoted = false;
            }
        } else if (c == u'"' && name.trimmed().isEmpty() && !wasQuoted) {
            // Only a name that begins with a quote is quoted; elsewhere a quote is part of the name.
            name.clear();
            quoted = wasQuoted = true;
        } else if (c == u',') {
            finish();
        } else if (wasQuoted && !c.isSpace()) {
            throw EExportInputError(
                TTexts::tr("In der Spaltenliste %1 folgt einem Namen in Anführungszeichen kein Komma")
                    .arg(Quoted(text)));
        } else if (!wasQuoted) {
            name += c;
        }
    }
    // Must come before the last finish, which would otherwise accept the unclosed name as
    // complete.
    if (quoted)
        throw EExportInputError(
            TTexts::tr("In der Spaltenliste %1 fehlt ein schließendes Anführungszeichen").arg(Quoted(text)));
    // No comma follows the last name, so it is finished here. An empty text raises here too, which
    // is why ParseColumns returns early for one.
    finish();
    return names;
}

QString ColumnListName(const QString& name) {
    if (!name.contains(u',') && !name.startsWith(u'"')) return name;
    QString quoted = name;
    // Doubling comes before the outer quotes are added, so those stay single. A quote inside a
    // name without a comma needs no quoting, as SplitColumnNames takes it literally there.
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

bool TExportSelection::ChoosesComponent(int component) const {
    return components.empty() ||
           std::any_of(components.begin(), components.end(),
                       [&](const TComponentRange& r) { return component >= r.first && component <= r.last; });
}

QStringList ParseColumns(const QString& text, const std::vector<TColumnInfo>& columns) {
    QStringList fields;
    if (text.trimmed().isEmpty()) return fields;
    for (const QString& name : SplitColumnNames(text)) {
        const QString field = FieldOf(columns, name);
        // Compared after the lookup, so a field typed once by its name and once by its caption is
        // also caught.
        if (fields.contains(field))
            throw EExportInputError(TTexts::tr("Die Spalte %1 ist zweimal gewählt").arg(Quoted(field)));
        fields << field;
    }
    return fields;
}

TSelectionTime ParseSelectionTime(const QString& typed, const QString& what) {
    const QString text = typed.trimmed();
    if (text.isEmpty()) return {};
    // The optional groups are nested: seconds need minutes before them and milliseconds need
    // seconds. An hour without minutes does not match.
    static const QRegularExpression absolute(
        QStringLiteral(R"(^(\d{4})-(\d{2})-(\d{2})(?:[T ](\d{2}):(\d{2})(?::(\d{2})(?:\.(\d{1,3}))?)?)?$)"));
    static const QRegularExpression relative(
        QStringLiteral(R"(^\+(\d{1,4}):(\d{2}):(\d{2})(?:\.(\d{1,3}))?$)"));
    // Serves only to recognise a time with a zone, such as "2024-03-01T08:10Z", and give it a
    // message of its own; nothing is converted.
    static const QRegularExpression zoned(
        QStringLiteral(
            R"(^\d{4}-\d{2}-\d{2}[T ]\d{2}:\d{2}(?::\d{2}(?:\.\d+)?)?\s*(?:Z|[+-]\d{2}(?::?\d{2})?)$)"),
        QRegularExpression::CaseInsensitiveOption);
    if (const QRegularExpressionMatch m = absolute.match(text); m.hasMatch())
        return AbsoluteTime(m, text, what);
    if (const QRegularExpressionMatch m = relative.match(text); m.hasMatch()) {
        const int minutes = m.captured(2).toInt();
        const int seconds = m.captured(3).toInt();
        // Only minutes and seconds are limited; hours may go up to the pattern's four digits, so
        // "+48:00:00" is valid.
        if (minutes > 59 || seconds > 59)
            throw EExportInputError(
                TTexts::tr("%1: %2 ist keine gültige Zeitspanne (Minuten und Sekunden bis 59)")
                    .arg(what, Quoted(text)));
        TSelectionTime result;
        result.kind = TSelectionTime::TKind::Relative;
        // 64-bit from the hours on, as 9999 hours in milliseconds exceed an int. "+01:30:05.5"
        // gives 5,405 * 1000 + 500 = 5,405,500.
        result.offsetMs =
            ((m.captured(1).toLongLong() * 60 + minutes) * 60 + seconds) * 1000 + MsOfFraction(m.captured(4));
        return result;
    }
    if (zoned.match(text).hasMatch())
        throw EExportInputError(TTexts::tr("%1: %2 nennt eine Zeitzone. Zeitpunkte gelten in der Ortszeit "
                                           "der Datenbank, wie die Messdaten sie speichern; lassen Sie die "
                                           "Zeitzone weg")
                                    .arg(what, Quoted(text)));
    throw EExportInputError(
        TTexts::tr("%1: %2 ist kein Zeitpunkt. Erwartet wird JJJJ-MM-TT, JJJJ-MM-TT hh:mm[:ss"
                   "[.mmm]] (auch mit „T“ statt Leerzeichen) oder +hh:mm:ss[.mmm] nach "
                   "dem ersten Datensatz")
            .arg(what, Quoted(text)));
}

std::vector<TComponentRange> ParseComponents(const QString& text) {
    if (text.trimmed().isEmpty()) throw EExportInputError(TTexts::tr("Die Liste der Bauteile ist leer"));
    static const QRegularExpression item(QStringLiteral(R"(^(\d+)(?:\s*-\s*(\d+))?$)"));
    std::vector<TComponentRange> ranges;
    // split keeps empty parts, so "3,,5" yields an empty entry that is refused below rather than
    // skipped.
    for (const QString& raw : text.split(u',')) {
        const QString typed = raw.trimmed();
        const QRegularExpressionMatch m = item.match(typed);
        // Every path in this branch throws; the tests only choose the most fitting message.
        if (!m.hasMatch()) {
            if (typed.isEmpty())
                throw EExportInputError(
                    TTexts::tr("Die Liste der Bauteile %1 enthält einen leeren Eintrag").arg(Quoted(text)));
            // "-5", or a range up to one ("3--5"); any other text with dashes is no number at all.
            static const QRegularExpression negative(QStringLiteral(R"(^(?:\d+\s*-\s*)?-\s*\d+$)"));
            if (negative.match(typed).hasMatch())
                throw EExportInputError(
                    TTexts::tr("%1: Bauteilnummern sind nicht negativ").arg(Quoted(typed)));
            throw EExportInputError(
                TTexts::tr("%1 ist keine Bauteilnummer und kein Bereich wie „3-5“").arg(Quoted(typed)));
        }
        const int first = ComponentNumber(m.captured(1), typed);
        const int last = m.captured(2).isEmpty() ? first : ComponentNumber(m.captured(2), typed);
        // The message offers the numbers swapped: "5-3" suggests "3-5". The chained arg calls
        // cannot hit a marker in typed, which holds only digits, blanks and a dash here.
        if (last < first)
            throw EExportInputError(TTexts::tr("Der Bereich %1 ist verkehrt herum: gemeint ist wohl „%2-%3“")
                                        .arg(Quoted(typed))
                                        .arg(last)
                                        .arg(first));
        ranges.push_back({first, last});
    }
    // The merge below looks only at the last range it kept, so it depends on this order.
    std::sort(ranges.begin(), ranges.end(),
              [](const TComponentRange& a, const TComponentRange& b) { return a.first < b.first; });
    std::vector<TComponentRange> merged;
    for (const TComponentRange& range : ranges) {
        // The + 1 joins neighbours too, and is done in 64 bits because last may be the largest
        // int. "11,3-5,6,4" sorts to 3-5, 4, 6, 11 and merges to 3-6, 11; max keeps the end when a
        // range lies inside the one before.
        if (!merged.empty() && qint64(range.first) <= qint64(merged.back().last) + 1)
            merged.back().last = std::max(merged.back().last, range.last);
        else
            merged.push_back(range);
    }
    return merged;
}

TExportSelection ParseSelection(const TSelectionTexts& texts, const std::vector<TColumnInfo>& columns) {
    TExportSelection selection;
    selection.columns = ParseColumns(texts.columns, columns);
    selection.from = ParseSelectionTime(texts.from, TTexts::tr("Von"));
    selection.to = ParseSelectionTime(texts.to, TTexts::tr("Bis"));
    // Blank means every component here, whereas ParseComponents refuses a blank text, hence the
    // test before the call.
    if (!texts.components.trimmed().isEmpty()) selection.components = ParseComponents(texts.components);
    using TKind = TSelectionTime::TKind;
    const TSelectionTime& from = selection.from;
    const TSelectionTime& to = selection.to;
    // One absolute and one relative end pass unchecked; ResolveTimeRange compares them.
    if (from.kind == TKind::Absolute && to.kind == TKind::Absolute)
        CheckOrder(from, to, Ticks(from.absolute) < Ticks(to.absolute));
    if (from.kind == TKind::Relative && to.kind == TKind::Relative)
        CheckOrder(from, to, from.offsetMs < to.offsetMs);
    return selection;
}

// Expects a sum that is not negative, since / and % round toward zero. 23:50:00 plus 1,200,000 ms
// is 858,000,000 + 12,000,000 = 870,000,000 ticks: one day and 6,000,000 ticks, so 00:10:00 on the
// next day. Ticks of moment below a millisecond are kept.
TSqlTimeStamp AddMilliseconds(const TSqlTimeStamp& moment, qint64 ms) {
    const qint64 dayTicks = kMsPerDay * kTicksPerMs;
    const qint64 ticks = TicksOfDay(moment.time) + ms * kTicksPerMs;
    const qint64 days = ticks / dayTicks;
    const qint64 rest = ticks % dayTicks;
    const QDate date = QDate::fromJulianDay(DayNumber(moment.date) + days);
    const qint64 seconds = rest / 10000;
    return TSqlTimeStamp{{date.year(), date.month(), date.day()},
                         {int(seconds / 3600), int(seconds / 60 % 60), int(seconds % 60), int(rest % 10000)}};
}

TResolvedRange ResolveTimeRange(const TExportSelection& selection,
                                const std::optional<TSqlTimeStamp>& firstRecord) {
    TResolvedRange range;
    auto resolve = [&](const TSelectionTime& end) -> std::optional<TSqlTimeStamp> {
        switch (end.kind) {
        case TSelectionTime::TKind::Open:
            return std::nullopt;
        case TSelectionTime::TKind::Absolute:
            return end.absolute;
        case TSelectionTime::TKind::Relative:
            if (!firstRecord) {
                // An empty end alone would read as open, that is without a limit. The caller has
                // to look at this flag to tell the two apart.
                range.unresolvable = true;
                return std::nullopt;
            }
            return AddMilliseconds(*firstRecord, end.offsetMs);
        }
        return std::nullopt;
    };
    range.from = resolve(selection.from);
    range.to = resolve(selection.to);
    // Catches the mixed ranges: from 08:30 to +00:10:00 with a first record at 08:00 ends at 08:10
    // and is refused. Both ends are passed on as absolute, so the message shows the resolved
    // times.
    if (range.from && range.to && Ticks(*range.from) >= Ticks(*range.to)) {
        TSelectionTime from{TSelectionTime::TKind::Absolute, *range.from, 0};
        TSelectionTime to{TSelectionTime::TKind::Absolute, *range.to, 0};
        CheckOrder(from, to, false);
    }
    return range;
}

QString SelectionTimeText(const TSelectionTime& time) {
    switch (time.kind) {
    case TSelectionTime::TKind::Open:
        return {};
    case TSelectionTime::TKind::Absolute:
        // Seconds are written even when zero, unlike in the status line.
        return DateText(time.absolute.date) + u'T' + TimeOfDayText(time.absolute.time, true);
    case TSelectionTime::TKind::Relative:
        return OffsetText(time.offsetMs);
    }
    return {};
}

QString ComponentsText(const std::vector<TComponentRange>& components) {
    return ShownRanges(components, QStringLiteral("-"), QStringLiteral(","));
}

QString SelectionStatusText(const TExportSelection& selection) {
    // Returning here ensures that parts gets at least one entry below.
    if (selection.ChoosesNothing()) return TTexts::tr("Auswahl: alles");
    QStringList parts;
    if (!selection.columns.isEmpty())
        parts << (selection.columns.size() == 1 ? TTexts::tr("1 Spalte")
                                                : TTexts::tr("%1 Spalten").arg(selection.columns.size()));
    const TSelectionTime& from = selection.from;
    const TSelectionTime& to = selection.to;
    // The date only where the two ends lie on different days.
    const bool withDate = from.kind == TSelectionTime::TKind::Absolute &&
                          to.kind == TSelectionTime::TKind::Absolute &&
                          !(from.absolute.date == to.absolute.date);
    // Takes every kind but Relative for an absolute time, so it may be called only for an end that
    // is not open.
    auto shown = [withDate](const TSelectionTime& time) {
        if (time.kind == TSelectionTime::TKind::Relative) return OffsetText(time.offsetMs);
        const QString clock = TimeOfDayText(time.absolute.time, false);
        return withDate ? DateText(time.absolute.date) + u' ' + clock : clock;
    };
    if (!from.IsOpen() && !to.IsOpen())
        parts << shown(from) + QStringLiteral("–") + shown(to);
    else if (!from.IsOpen())
        parts << TTexts::tr("ab %1").arg(shown(from));
    else if (!to.IsOpen())
        parts << TTexts::tr("bis %1").arg(shown(to));
    if (!selection.components.empty()) {
        // A single range such as 3–5 is one entry but several components, so the singular also
        // needs first equal to last.
        const bool one =
            selection.components.size() == 1 && selection.components[0].first == selection.components[0].last;
        parts << (one ? TTexts::tr("Bauteil %1") : TTexts::tr("Bauteile %1"))
                     .arg(ShownRanges(selection.components, QStringLiteral("–"), QStringLiteral(", ")));
    }
    return TTexts::tr("Auswahl: %1").arg(parts.join(QStringLiteral(", ")));
}

QJsonObject SelectionJson(const TExportSelection& selection) {
    // An open end and an empty component list both arrive as empty text and become null; columns
    // stays an array, [] when none is chosen.
    auto orNull = [](const QString& text) {
        return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
    };
    return QJsonObject{{QStringLiteral("columns"), QJsonArray::fromStringList(selection.columns)},
                       {QStringLiteral("from"), orNull(SelectionTimeText(selection.from))},
                       {QStringLiteral("to"), orNull(SelectionTimeText(selection.to))},
                       {QStringLiteral("components"), orNull(ComponentsText(selection.components))}};
}

} // namespace qrt
