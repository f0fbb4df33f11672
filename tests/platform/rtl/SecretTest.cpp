#include "platform/rtl/Secret.h"

#include <gtest/gtest.h>

namespace qrt {
namespace {

// The holder that finds the buffer unshared zeroes it where it lies; a holder that shares it only lets go,
// so the other copy keeps its text until it is wiped in turn.
TEST(Secret, TheLastHolderZeroesTheBufferInPlace) {
    QString text;
    text.reserve(32);
    text += QStringLiteral("geheim");
    QString copy = text;
    const QChar* buffer = text.constData();

    WipeText(copy); // shared: the text stays where it is
    EXPECT_TRUE(copy.isEmpty());
    EXPECT_EQ(text, QStringLiteral("geheim"));

    WipeText(text); // the last holder: zeroed, still allocated and empty
    EXPECT_TRUE(text.isEmpty());
    EXPECT_EQ(text.constData(), buffer);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(buffer[i].unicode(), 0) << i;

    QByteArray bytes;
    bytes.reserve(32);
    bytes += "geheim";
    const char* raw = bytes.constData();
    WipeBytes(bytes);
    EXPECT_TRUE(bytes.isEmpty());
    EXPECT_EQ(bytes.constData(), raw);
    EXPECT_EQ(std::string(raw, 6), std::string(6, '\0'));

    QString literal = QStringLiteral("im Programm"); // read-only data is never written
    WipeText(literal);
    EXPECT_TRUE(literal.isEmpty());
}

} // namespace
} // namespace qrt
