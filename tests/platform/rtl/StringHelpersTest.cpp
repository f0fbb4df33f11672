#include "platform/rtl/StringHelpers.h"

#include <gtest/gtest.h>

namespace qrt {
namespace {

// Codes up to 32 go at both ends only; DEL, non-breaking space and inner blanks stay.
TEST(StringHelpers, StripControlsDropsCodesUpTo32AtBothEnds) {
    const struct {
        QString in;
        QString out;
    } cases[] = {
        {QString(), QString()},
        {QStringLiteral(" \t\r\n"), QString()},
        {QStringLiteral("  V 1001\t"), QStringLiteral("V 1001")},
        {QString(QChar(1)) + QStringLiteral("a") + QChar(31), QStringLiteral("a")},
        {QStringLiteral("\x7f"
                        "a"
                        "\x7f"),
         QStringLiteral("\x7f"
                        "a"
                        "\x7f")},
        {QStringLiteral("\u00a0a\u00a0"), QStringLiteral("\u00a0a\u00a0")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StripControls(c.in), c.out) << c.in.toStdString();
}

} // namespace
} // namespace qrt
