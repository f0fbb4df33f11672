/*
 * Checks both directions between UTF-16 text and bytes: three encodings append text to a byte
 * string, and code pages, named as iconv names them, are decoded either as a whole or through a
 * table with one character per byte. What cannot be converted leaves a visible mark, mostly "?" in
 * ANSI bytes and U+FFFD in decoded text.
 */
#include "platform/rtl/TextEncoding.h"
#include "platform/rtl/CodePageText.h"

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
    // The lengths are given because the bytes contain NULs, at which a plain literal would end.
    // ANSI has 6 bytes for 7 UTF-16 units: the surrogate pair becomes one "?", not two. UTF-8
    // needs 1+2+3+3+4+1 = 14 bytes, UTF-16 7 * 2 = 14.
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
        c.encoding.Append(text, out);
        EXPECT_EQ(out, c.bytes);
        std::string ascii;
        c.encoding.AppendAscii("a", ascii);
        // A preamble of two bytes marks UTF-16, where the letter a takes two bytes; in the others
        // it takes one.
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
    TEncoding::UTF8().Append(QString(QString(QChar(0xD800)) + u'x'), out);
    // The x after the high surrogate must survive: only the unpaired unit is replaced, by the
    // three bytes of U+FFFD.
    EXPECT_EQ(out, "\xEF\xBF\xBDx");
}

TEST(CodePageText, DecodesByIconvNames) {
    struct Case {
        const char* codePage;
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"SHIFT_JIS", "\x93\xFA\x96\x7B", "\u65E5\u672C"},
        {"SHIFT_JIS", "\x93\xFA\x80x", "\u65E5\uFFFDx"}, // 0x80 starts no character
        {"GB18030", "\x95\x32\x82\x36", QString::fromUcs4(U"\U00020000")},
        // More UTF-16 units than bytes: the output grows.
        {"BIG5-HKSCS", "\x88\x62\x88\x62\x88\x62", "\u00CA\u0304\u00CA\u0304\u00CA\u0304"},
        {"NO-SUCH-CODE-PAGE", "ab\xE4", "ab\uFFFD"},
        {"SHIFT_JIS", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecodeCodePage(c.codePage, c.bytes.constData(), size_t(c.bytes.size())), c.text)
            << c.codePage;
}

TEST(CodePageText, ByteTablesMarkUndefinedBytes) {
    const TByteTable cp437 = ByteTableOf("CP437"), cp1253 = ByteTableOf("CP1253"),
                     none = ByteTableOf("NO-SUCH");
    EXPECT_EQ(cp437[0x41], u'A');
    EXPECT_EQ(cp437[0x80], u'\u00C7');
    EXPECT_EQ(cp1253[0xAA], kReplacementChar); // undefined in Windows-1253
    // An unknown name still gives a usable table: ASCII stays as it is and 0xE4 is marked,
    // matching what DecodeCodePage does with such a name.
    EXPECT_EQ(none[0x41], u'A');
    EXPECT_EQ(none[0xE4], kReplacementChar);
    EXPECT_EQ(DecodeByTable(cp437, "\x80\xB0", 2), "\u00C7\u2591");
}
