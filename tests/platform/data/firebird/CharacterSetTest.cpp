// Text columns of every character set the engine knows, read through a connection without a character set:
// the layer decodes the column's bytes itself.
#include "support/FbTestDb.h"

#include "platform/data/firebird/FbClient.h"

#include <gtest/gtest.h>

using namespace qrt;
using qrt::test::TempDatabase;

namespace {

struct CharSetCase {
    const char* type;  // the column's declaration
    const char* value; // SQL literal stored into it
    QString text;      // what the layer reads back
    int size;          // the column's size in characters
};

// _utf8 literals reach the column through the engine's own transliteration; hex literals store the bytes.
const CharSetCase kCases[] = {
    {"varchar(12) character set sjis_0208", "_utf8 'C:\\日本語ﾃｷｽﾄ'", "C:\\日本語ﾃｷｽﾄ", 12},
    {"varchar(4) character set sjis_0208", "_sjis_0208 x'5C7E'", "¥‾", 4},
    {"char(5) character set sjis_0208", "_utf8 '日本'", "日本", 5},
    {"varchar(8) character set eucj_0208", "_utf8 'x\\日本語'", "x\\日本語", 8},
    {"varchar(8) character set cp943c", "_utf8 'ｶﾀｶﾅ①～'", "ｶﾀｶﾅ①～", 8},
    {"varchar(8) character set ksc_5601", "_utf8 '한국어 텍스트'", "한국어 텍스트", 8},
    {"varchar(8) character set big_5", "_utf8 '中文繁體'", "中文繁體", 8},
    {"varchar(8) character set gb_2312", "_utf8 '简体中文'", "简体中文", 8},
    {"varchar(8) character set gbk", "_utf8 '简体丂'", "简体丂", 8},
    {"varchar(8) character set gb18030", "_utf8 '中文😀'", "中文😀", 8},
    {"varchar(12) character set dos437", "_utf8 'Größe ░▒▓'", "Größe ░▒▓", 12},
    {"varchar(12) character set dos850", "_utf8 'Ångström Æ'", "Ångström Æ", 12},
    {"varchar(12) character set dos852", "_utf8 'Łódź ČŠ'", "Łódź ČŠ", 12},
    {"varchar(12) character set dos866", "_utf8 'Привет'", "Привет", 12},
    {"varchar(12) character set dos737", "_utf8 'Ελληνικά'", "Ελληνικά", 12},
    {"varchar(12) character set dos862", "_utf8 'שלום'", "שלום", 12},
    {"varchar(12) character set dos864", "_dos864 x'2520C1E1'", "\u066A \uFE80\uFED3", 12},
    {"varchar(12) character set win1250", "_utf8 'Příliš žluť'", "Příliš žluť", 12},
    {"varchar(12) character set win1251", "_utf8 'Привет'", "Привет", 12},
    {"varchar(12) character set win1253", "_utf8 'Ελληνικά'", "Ελληνικά", 12},
    {"varchar(12) character set win1257", "_utf8 'Ąžuolas'", "Ąžuolas", 12},
    {"varchar(12) character set win1252", "_utf8 'Grüße €'", "Grüße €", 12},
    {"varchar(12) character set iso8859_2", "_utf8 'Łódź'", "Łódź", 12},
    {"varchar(12) character set iso8859_5", "_utf8 'Привет'", "Привет", 12},
    {"varchar(12) character set iso8859_7", "_iso8859_7 x'A1E1A2'", "ʽαʼ", 12},
    {"varchar(12) character set koi8r", "_utf8 'Привет'", "Привет", 12},
    {"varchar(12) character set koi8u", "_utf8 'Київ ґ ў'", "Київ ґ ў", 12},
    {"varchar(12) character set tis620", "_utf8 'ภาษาไทย'", "ภาษาไทย", 12},
    {"varchar(12) character set cyrl", "_utf8 'Привет Ђ'", "Привет Ђ", 12},
    {"varchar(12) character set next", "_utf8 'Café ﬁ'", "Café ﬁ", 12},
    {"varchar(12) character set utf8", "_utf8 'Grüße 😀'", "Grüße 😀", 12},
    {"varchar(12) character set unicode_fss", "_utf8 'Grüße'", "Grüße", 12},
    {"varchar(4) character set none", "x'80E4'", "€ä", 4},
    {"varchar(4) character set octets", "x'80E4'", "€ä", 4},
};

QString Column(size_t i) {
    return QStringLiteral("c%1").arg(i);
}

} // namespace

// Each column reads back as the text stored into it, its size counts characters, the ASCII fast path of the
// exports writes no byte that is a different character, and the text bound as a parameter finds its row.
TEST(FbCharacterSets, EveryCharacterSetReadsBackItsText) {
    TempDatabase db;
    QStringList columns, values;
    for (size_t i = 0; i < std::size(kCases); ++i) {
        columns << Column(i) + u' ' + QString::fromUtf8(kCases[i].type);
        values << QString::fromUtf8(kCases[i].value);
    }
    db.Exec("create table cs (" + columns.join(", ") + ")");
    db.Exec("insert into cs values (" + values.join(", ") + ")");

    TFDQuery q(&db.conn);
    q.SQL = {QStringLiteral("select * from cs")};
    q.Open();
    TFDQuery find(&db.conn);
    for (size_t i = 0; i < std::size(kCases); ++i) {
        const CharSetCase& c = kCases[i];
        TField& f = q.Fields(int(i));
        EXPECT_EQ(f.AsString(), c.text) << c.type;
        EXPECT_EQ(f.Size(), c.size) << c.type;
        std::string ascii;
        if (f.AppendAsciiText(ascii)) {
            EXPECT_EQ(QString::fromLatin1(ascii), c.text) << c.type;
        }

        find.Close();
        find.SQL = {"select count(*) from cs where " + Column(i) + " = :p"};
        find.SetParam(QStringLiteral("p"), c.text);
        find.Open();
        EXPECT_EQ(find.Fields(0).AsInteger(), 1) << c.type;
    }
}

// Every single-byte set the database names reads each byte as the engine's own transliteration to UTF8
// does (the engine gives U+0000 for a byte its table leaves undefined; the layer shows a replacement there).
TEST(FbCharacterSets, SingleByteSetsReadEveryByteAsTheEngine) {
    TempDatabase db;
    TFDQuery sets(&db.conn);
    sets.SQL = {QStringLiteral("select trim(rdb$character_set_name) from rdb$character_sets where "
                               "rdb$bytes_per_character = 1 and rdb$character_set_name not in ('NONE', "
                               "'OCTETS', 'ASCII') order by rdb$character_set_id")};
    sets.Open();
    QByteArray bytes;
    for (int b = 1; b < 256; ++b)
        bytes.append(char(b));
    const QString literal = "x'" + QString::fromLatin1(bytes.toHex()) + "'";
    int count = 0;
    for (; !sets.Eof(); sets.Next(), ++count) {
        const QString name = sets.Fields(0).AsString();
        const QString typed =
            QStringLiteral("cast(_%1 %2 as varchar(255) character set %1)").arg(name, literal);
        TFDQuery q(&db.conn);
        q.SQL = {"select " + typed + ", cast(" + typed +
                 " as varchar(255) character set utf8) from rdb$database"};
        q.Open();
        const QString ours = q.Fields(0).AsString(), engines = q.Fields(1).AsString();
        ASSERT_EQ(ours.size(), 255) << name.toStdString();
        ASSERT_EQ(engines.size(), 255) << name.toStdString();
        for (qsizetype i = 0; i < 255; ++i) {
            if (engines[i] == QChar(0)) continue;
            EXPECT_EQ(ours[i].unicode(), engines[i].unicode()) << name.toStdString() << " byte " << i + 1;
        }
    }
    EXPECT_GE(count, 38);
}

// Bytes that form no character of the column's character set come out as U+FFFD, one per byte that starts
// none, and the text around them stays.
TEST(FbCharacterSets, UndecodableBytesBecomeAVisibleReplacement) {
    struct Case {
        QByteArray bytes;
        unsigned charSet;
        QString text;
    } cases[] = {
        {"a\x81", 5, "a\uFFFD"},              // SJIS_0208: a lead byte at the end
        {"\x81 b", 5, "\uFFFD b"},            // SJIS_0208: a lead byte before a blank
        {"\xA4\xA2\xFF", 6, "\u3042\uFFFD"},  // EUCJ_0208
        {"\xC4\xE3\x80", 57, "\u4F60\uFFFD"}, // GB_2312
        {"x\x98y", 52, "x\uFFFDy"},           // WIN1251 leaves 0x98 undefined
        {"\xFF\xFE", 19, "\uFFFD\uFFFD"},     // NEXT
        {"\xC3", 4, "\uFFFD"},                // UTF8
    };
    for (const Case& c : cases)
        EXPECT_EQ(fb::DecodeText(c.bytes.constData(), size_t(c.bytes.size()), c.charSet), c.text)
            << c.charSet << " " << c.bytes.toHex().toStdString();
}
