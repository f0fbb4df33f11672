// The axes' ticks: round values on 1-2-5 steps with German labels, round times on the ladder of seconds,
// minutes, hours and days, the date where the range passes midnight, and never more ticks than room.
#include "chart/AxisTicks.h"

#include <QDateTime>
#include <QStringList>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace qrt {
namespace {

// Joins the labels in the order the ticks come, so one string comparison covers their text, number
// and order at once; no ticks give an empty string. The positions are left out, which is why both
// tests check them separately.
QString Joined(const std::vector<TAxisTick>& ticks) {
    QStringList labels;
    for (const TAxisTick& tick : ticks)
        labels << tick.label;
    return labels.join(u" | ");
}

// A stored time stamp in the points' time: the time as it stands, read as UTC.
double Stored(const char* iso) {
    QDateTime time = QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODateWithMs);
    // The text has no offset and is parsed as local time. Setting the zone keeps the clock reading
    // and changes only what it means, so 08:00 stays 08:00 whatever zone the machine runs in.
    time.setTimeZone(QTimeZone::utc());
    return double(time.toMSecsSinceEpoch());
}

TEST(AxisTicks, RoundValues) {
    const struct {
        double low, high;
        // places fixes the decimals of plain labels and the finest step; maxTicks is a limit, not
        // a target. From 10.37 to 12.55 with room for 8, a step of 0.2 would need 11 ticks, so 0.5
        // is taken with 5; with no decimals 0.5 can't be written and the step becomes 1.
        int places, maxTicks;
        // The row of ±9e307 is there because its width, 1.8e308, is more than a double holds: high
        // - low gives infinity.
        const char* labels;
    } cases[] = {
        {10.37, 12.55, 2, 8, "10,50 | 11,00 | 11,50 | 12,00 | 12,50"},
        {10.37, 12.55, 0, 8, "11 | 12"}, // never finer than the last place
        {-23.5, 53.5, 2, 8, "-20,00 | -10,00 | 0,00 | 10,00 | 20,00 | 30,00 | 40,00 | 50,00"},
        {-23.5, 53.5, 1, 4, "-20,0 | 0,0 | 20,0 | 40,0"},
        {0, 1, 3, 6, "0,000 | 0,200 | 0,400 | 0,600 | 0,800 | 1,000"},
        {-0.3, 0.3, 2, 3, "-0,20 | 0,00 | 0,20"}, // no "-0,00"
        {1200, 5300, 0, 5, "2.000 | 3.000 | 4.000 | 5.000"},
        {0.4995, 0.5005, 5, 6, "0,49960 | 0,49980 | 0,50000 | 0,50020 | 0,50040"},
        {-9e307, 9e307, 2, 5, "-5E+307 | 0E+00 | 5E+307"},
        {1e20, 1.3e20, 2, 4, "1,0E+20 | 1,1E+20 | 1,2E+20 | 1,3E+20"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.low << " .. " << c.high << " places " << c.places);
        const std::vector<TAxisTick> ticks = ValueTicks(c.low, c.high, c.places, c.maxTicks);
        EXPECT_EQ(Joined(ticks).toStdString(), c.labels);
        EXPECT_LE(int(ticks.size()), c.maxTicks);
        for (const TAxisTick& tick : ticks) {
            // Both ends count as inside: 0 to 1 has ticks on 0 and 1. A tick pushed just past the
            // end by rounding would still read "1,000", so only the position shows it.
            EXPECT_GE(tick.at, c.low);
            EXPECT_LE(tick.at, c.high);
        }
    }
}

TEST(AxisTicks, RoundTimes) {
    const struct {
        const char* from;
        const char* to;
        // The limit picks the rung: 08:00:00 to 00:39:59 has 17 whole hours, too many for 10, so
        // the ticks come every two hours and number 9. Likewise 1990 to 2024 would hold 6 ticks at
        // five years, one more than its 5, and gets decades.
        int maxTicks;
        // Long steps have their own anchors: the weekly ticks fall on Mondays, and two-day steps
        // run on over the new year, from 31.12. to 02.01., where the year is written again.
        const char* labels;
    } cases[] = {
        // The whole of the demo's order: 16 h 40 min from 08:00:00, past midnight.
        {"2024-03-01T08:00:00", "2024-03-02T00:39:59", 10,
         "01.03. 08:00 | 10:00 | 12:00 | 14:00 | 16:00 | 18:00 | 20:00 | 22:00 | 02.03. 00:00"},
        {"2024-03-01T08:00:22.437", "2024-03-01T08:01:39", 8,
         "08:00:30 | 08:00:40 | 08:00:50 | 08:01:00 | 08:01:10 | 08:01:20 | 08:01:30"},
        {"2024-03-01T08:00:00", "2024-03-01T08:01:39", 12,
         "08:00:00 | 08:00:10 | 08:00:20 | 08:00:30 | 08:00:40 | 08:00:50 | 08:01:00 | 08:01:10 | 08:01:20 | "
         "08:01:30"},
        {"2024-03-01T08:00:22.437", "2024-03-01T08:00:23.100", 4,
         "08:00:22.600 | 08:00:22.800 | 08:00:23.000"},
        {"2024-03-01T08:00:22.4371", "2024-03-01T08:00:22.4452", 5,
         "08:00:22.438 | 08:00:22.440 | 08:00:22.442 | 08:00:22.444"},
        {"2024-03-01T07:55:00", "2024-03-01T12:05:00", 6, "08:00 | 09:00 | 10:00 | 11:00 | 12:00"},
        {"2024-03-01T09:13:00", "2024-03-01T09:58:00", 6, "09:20 | 09:30 | 09:40 | 09:50"},
        {"2024-03-01T23:58:00", "2024-03-02T00:03:00", 6,
         "01.03. 23:58 | 23:59 | 02.03. 00:00 | 00:01 | 00:02 | 00:03"},
        // Several days at hour steps: "06:00" would read twice, so every tick carries its day.
        {"2024-03-01T04:00:00", "2024-03-03T20:00:00", 12,
         "01.03. 06:00 | 01.03. 12:00 | 01.03. 18:00 | 02.03. 00:00 | 02.03. 06:00 | 02.03. 12:00 | "
         "02.03. 18:00 | 03.03. 00:00 | 03.03. 06:00 | 03.03. 12:00 | 03.03. 18:00"},
        {"2024-03-01T04:00:00", "2024-03-09T20:00:00", 5, "02.03. | 04.03. | 06.03. | 08.03."},
        {"2024-02-20T00:00:00", "2024-04-29T00:00:00", 12,
         "26.02. | 04.03. | 11.03. | 18.03. | 25.03. | 01.04. | 08.04. | 15.04. | 22.04. | 29.04."},
        {"2023-12-20T00:00:00", "2024-02-20T00:00:00", 3, "01.2024 | 02.2024"},
        {"2023-12-29T00:00:00", "2024-01-03T00:00:00", 4, "29.12.2023 | 31.12. | 02.01.2024"},
        {"1990-06-01T00:00:00", "2024-06-01T00:00:00", 5, "2000 | 2010 | 2020"},
        {"0001-01-01T00:00:00", "9999-12-31T23:59:59.999", 6, "2000 | 4000 | 6000 | 8000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " .. " << c.to);
        const TTimeRange range{Stored(c.from), Stored(c.to)};
        const std::vector<TAxisTick> ticks = TimeTicks(range, c.maxTicks);
        EXPECT_EQ(Joined(ticks).toStdString(), c.labels);
        EXPECT_LE(int(ticks.size()), c.maxTicks);
        for (const TAxisTick& tick : ticks) {
            // The bounds are milliseconds since 1970 like the ticks, and a tick may lie on either:
            // 08:00:00 opens one row and 29.04. closes another.
            EXPECT_GE(tick.at, range.from);
            EXPECT_LE(tick.at, range.to);
        }
    }
}

} // namespace
} // namespace qrt
