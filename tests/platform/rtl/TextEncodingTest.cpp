/*
 * Pins the exact bytes that the ANSI, UTF-8 and little-endian UTF-16 encodings append, their byte
 * order marks, and what replaces characters they can't represent.
 */
#include "platform/rtl/TextEncoding.h"

#include <gtest/gtest.h>

using namespace qrt;

TEST(TextEncoding, BytesAndMarks) {
    // a, u-umlaut, euro sign, a CJK character, a character outside the BMP, NUL
    const QString text =
        QString(QStringLiteral("a\u00FC\u20AC\u4E2D") + QString::fromUcs4(U"\U0001F600") + QChar(0));
    struct Case {
        const TEncoding& encoding;
        std::string preamble;
        std::string bytes;
    };
    // Explicit lengths keep the trailing NUL and the zero bytes of UTF-16. The surrogate pair
    // costs ANSI one question mark, not two: 6 bytes for 7 UTF-16 units.
    const Case cases[] = {
        {TEncoding::ANSI(), "", std::string("a\xFC\x80??\0", 6)},
        {TEncoding::UTF8(), "\xEF\xBB\xBF",
         std::string("a\xC3\xBC\xE2\x82\xAC\xE4\xB8\xAD\xF0\x9F\x98\x80\0", 14)},
        {TEncoding::Unicode(), "\xFF\xFE", std::string("a\0\xFC\0\xAC\x20\x2D\x4E\x3D\xD8\x00\xDE\0\0", 14)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.encoding.EncodingName().toStdString());
        EXPECT_EQ(std::string(c.encoding.GetPreamble()), c.preamble);
        std::string out;
        // Append must not write the preamble itself; the expected bytes hold none.
        c.encoding.Append(text, out);
        EXPECT_EQ(out, c.bytes);
        std::string ascii;
        c.encoding.AppendAscii("a", ascii);
        // A two-byte preamble marks UTF-16, where "a" takes two bytes; otherwise it takes one.
        EXPECT_EQ(ascii, c.bytes.substr(0, c.encoding.GetPreamble().size() == 2 ? 2 : 1));
    }
}

TEST(TextEncoding, C1ControlsAreNotWindows1252Letters) {
    // U+0080 is no euro sign; U+0081 sits in an undefined slot and round-trips.
    std::string out;
    TEncoding::ANSI().Append(QString(QString(QChar(0x80)) + QChar(0x81)), out);
    EXPECT_EQ(out, "?\x81");
}

TEST(TextEncoding, LoneSurrogateBecomesReplacementCharacterInUtf8) {
    std::string out;
    // Only the unpaired surrogate is replaced; the x after it must survive.
    TEncoding::UTF8().Append(QString(QString(QChar(0xD800)) + u'x'), out);
    EXPECT_EQ(out, "\xEF\xBF\xBDx");
}
