// Text by Firebird character set: each set the engine knows, decoded from the column's own bytes. The
// connection asks for no character set, so the engine hands every column over as stored; decoding here keeps
// NONE and OCTETS byte for byte (as Windows-1252) where a transliterating connection would refuse or alter
// them.
#include "FbClient.h"

#include "platform/rtl/CodePage.h"
#include "platform/rtl/CodePageText.h"

#include <array>
#include <mutex>
#include <span>

namespace qrt::fb {

namespace {

enum class Decoding : unsigned char {
    Windows1252, // NONE, OCTETS and WIN1252
    Latin1,      // ASCII and ISO8859_1: each byte is the character of its number
    Utf8,
    ByteTable, // a single-byte set: iconv's table of codePage, with the engine's own choices in runs
    CodePage   // a multi-byte set, through iconv
};

// Bytes first..last stand for the characters code, code + 1, ...
struct ByteRun {
    unsigned char first, last;
    char16_t code;
};

// Bytes that iconv reads as one character and the engine as another.
struct CharSwap {
    char16_t iconvReads, engineReads;
};

struct CharSet {
    unsigned id;
    Decoding decoding;
    const char* codePage; // iconv's name
    int bytesPerChar;     // as RDB$CHARACTER_SETS declares it: a column's length is its characters times this
    bool asciiAsIs;       // a text of bytes below 0x80 is those ASCII characters
    std::span<const ByteRun> runs = {};
    std::span<const CharSwap> swaps = {};
};

// The engine's tables where they differ from the C library's, found by transliterating every byte through
// the engine to UTF8.
constexpr ByteRun kIso8859_7[] = {{0xA1, 0xA1, 0x02BD}, {0xA2, 0xA2, 0x02BC}};
constexpr ByteRun kIso8859_8[] = {{0xAF, 0xAF, 0x203E}};
constexpr ByteRun kKoi8U[] = {{0xAE, 0xAE, 0x045E}, {0xBE, 0xBE, 0x040E}};
// Thai: the C1 controls pass through, and the engine puts its own marks into the private use area.
constexpr ByteRun kTis620[] = {{0x81, 0x84, 0x0081},
                               {0x86, 0x90, 0x0086},
                               {0x98, 0x9F, 0x0098},
                               {0xDB, 0xDE, 0xF8C1},
                               {0xFC, 0xFF, 0xF8C5}};
// NeXTSTEP, which the C library lacks: the upper half on top of ASCII.
constexpr ByteRun kNext[] = {
    {0x80, 0x80, 0x00A0}, {0x81, 0x86, 0x00C0}, {0x87, 0x96, 0x00C7}, {0x97, 0x9C, 0x00D9},
    {0x9D, 0x9D, 0x00B5}, {0x9E, 0x9E, 0x00D7}, {0x9F, 0x9F, 0x00F7}, {0xA0, 0xA0, 0x00A9},
    {0xA1, 0xA3, 0x00A1}, {0xA4, 0xA4, 0x2044}, {0xA5, 0xA5, 0x00A5}, {0xA6, 0xA6, 0x0192},
    {0xA7, 0xA7, 0x00A7}, {0xA8, 0xA8, 0x00A4}, {0xA9, 0xA9, 0x2019}, {0xAA, 0xAA, 0x201C},
    {0xAB, 0xAB, 0x00AB}, {0xAC, 0xAD, 0x2039}, {0xAE, 0xAF, 0xFB01}, {0xB0, 0xB0, 0x00AE},
    {0xB1, 0xB1, 0x2013}, {0xB2, 0xB3, 0x2020}, {0xB4, 0xB4, 0x00B7}, {0xB5, 0xB5, 0x00A6},
    {0xB6, 0xB6, 0x00B6}, {0xB7, 0xB7, 0x2022}, {0xB8, 0xB8, 0x201A}, {0xB9, 0xB9, 0x201E},
    {0xBA, 0xBA, 0x201D}, {0xBB, 0xBB, 0x00BB}, {0xBC, 0xBC, 0x2026}, {0xBD, 0xBD, 0x2030},
    {0xBE, 0xBE, 0x00AC}, {0xBF, 0xBF, 0x00BF}, {0xC0, 0xC0, 0x00B9}, {0xC1, 0xC1, 0x02CB},
    {0xC2, 0xC2, 0x00B4}, {0xC3, 0xC3, 0x02C6}, {0xC4, 0xC4, 0x02DC}, {0xC5, 0xC5, 0x00AF},
    {0xC6, 0xC7, 0x02D8}, {0xC8, 0xC8, 0x00A8}, {0xC9, 0xC9, 0x00B2}, {0xCA, 0xCA, 0x02DA},
    {0xCB, 0xCB, 0x00B8}, {0xCC, 0xCC, 0x00B3}, {0xCD, 0xCD, 0x02DD}, {0xCE, 0xCE, 0x02DB},
    {0xCF, 0xCF, 0x02C7}, {0xD0, 0xD0, 0x2014}, {0xD1, 0xD1, 0x00B1}, {0xD2, 0xD4, 0x00BC},
    {0xD5, 0xDA, 0x00E0}, {0xDB, 0xE0, 0x00E7}, {0xE1, 0xE1, 0x00C6}, {0xE2, 0xE2, 0x00ED},
    {0xE3, 0xE3, 0x00AA}, {0xE4, 0xE7, 0x00EE}, {0xE8, 0xE8, 0x0141}, {0xE9, 0xE9, 0x00D8},
    {0xEA, 0xEA, 0x0152}, {0xEB, 0xEB, 0x00BA}, {0xEC, 0xF0, 0x00F2}, {0xF1, 0xF1, 0x00E6},
    {0xF2, 0xF4, 0x00F9}, {0xF5, 0xF5, 0x0131}, {0xF6, 0xF7, 0x00FC}, {0xF8, 0xF8, 0x0142},
    {0xF9, 0xF9, 0x00F8}, {0xFA, 0xFA, 0x0153}, {0xFB, 0xFB, 0x00DF}, {0xFC, 0xFD, 0x00FE},
};
// JIS X 0208's reverse solidus (and Big5's forms of a few symbols) are the plain characters to the engine.
constexpr CharSwap kJis0208[] = {{0xFF3C, 0x005C}};
constexpr CharSwap kBig5[] = {{0x2027, 0x2022}, {0xFE51, 0xFF64}, {0x00AF, 0x203E}, {0xFF5E, 0x223C},
                              {0x2295, 0x2641}, {0x2299, 0x2609}, {0x2215, 0xFF0F}, {0xFE68, 0xFF3C},
                              {0xFFE5, 0x00A5}, {0xFFE0, 0x00A2}, {0xFFE1, 0x00A3}};

using D = Decoding;
// Every character set of a Firebird 3 database (RDB$CHARACTER_SETS).
constexpr CharSet kCharSets[] = {
    {0, D::Windows1252, nullptr, 1, true},                 // NONE
    {1, D::Windows1252, nullptr, 1, true},                 // OCTETS
    {2, D::Latin1, nullptr, 1, true},                      // ASCII
    {3, D::Utf8, nullptr, 3, true},                        // UNICODE_FSS
    {4, D::Utf8, nullptr, 4, true},                        // UTF8
    {5, D::CodePage, "SHIFT_JIS", 2, false, {}, kJis0208}, // SJIS_0208: 0x5C is the yen sign
    {6, D::CodePage, "EUC-JP", 2, true, {}, kJis0208},     // EUCJ_0208
    {9, D::ByteTable, "CP737", 1, true},                   // DOS737
    {10, D::ByteTable, "CP437", 1, true},                  // DOS437
    {11, D::ByteTable, "CP850", 1, true},                  // DOS850
    {12, D::ByteTable, "CP865", 1, true},                  // DOS865
    {13, D::ByteTable, "CP860", 1, true},                  // DOS860
    {14, D::ByteTable, "CP863", 1, true},                  // DOS863
    {15, D::ByteTable, "CP775", 1, true},                  // DOS775
    {16, D::ByteTable, "CP858", 1, true},                  // DOS858
    {17, D::ByteTable, "CP862", 1, true},                  // DOS862
    {18, D::ByteTable, "CP864", 1, false},                 // DOS864: 0x25 is the Arabic percent sign
    {19, D::ByteTable, "ASCII", 1, true, kNext},           // NEXT
    {21, D::Latin1, nullptr, 1, true},                     // ISO8859_1
    {22, D::ByteTable, "ISO-8859-2", 1, true},             // ISO8859_2
    {23, D::ByteTable, "ISO-8859-3", 1, true},             // ISO8859_3
    {34, D::ByteTable, "ISO-8859-4", 1, true},             // ISO8859_4
    {35, D::ByteTable, "ISO-8859-5", 1, true},             // ISO8859_5
    {36, D::ByteTable, "ISO-8859-6", 1, true},             // ISO8859_6
    {37, D::ByteTable, "ISO-8859-7", 1, true, kIso8859_7}, // ISO8859_7
    {38, D::ByteTable, "ISO-8859-8", 1, true, kIso8859_8}, // ISO8859_8
    {39, D::ByteTable, "ISO-8859-9", 1, true},             // ISO8859_9
    {40, D::ByteTable, "ISO-8859-13", 1, true},            // ISO8859_13
    {44, D::CodePage, "CP949", 2, true},                   // KSC_5601
    {45, D::ByteTable, "CP852", 1, true},                  // DOS852
    {46, D::ByteTable, "CP857", 1, true},                  // DOS857
    {47, D::ByteTable, "CP861", 1, true},                  // DOS861
    {48, D::ByteTable, "CP866", 1, true},                  // DOS866
    {49, D::ByteTable, "CP869", 1, true},                  // DOS869
    {50, D::ByteTable, "CP1251", 1, true},                 // CYRL
    {51, D::ByteTable, "CP1250", 1, true},                 // WIN1250
    {52, D::ByteTable, "CP1251", 1, true},                 // WIN1251
    {53, D::Windows1252, nullptr, 1, true},                // WIN1252
    {54, D::ByteTable, "CP1253", 1, true},                 // WIN1253
    {55, D::ByteTable, "CP1254", 1, true},                 // WIN1254
    {56, D::CodePage, "BIG5", 2, true, {}, kBig5},         // BIG_5
    {57, D::CodePage, "GB2312", 2, true},                  // GB_2312
    {58, D::ByteTable, "CP1255", 1, true},                 // WIN1255
    {59, D::ByteTable, "CP1256", 1, true},                 // WIN1256
    {60, D::ByteTable, "CP1257", 1, true},                 // WIN1257
    {63, D::ByteTable, "KOI8-R", 1, true},                 // KOI8R
    {64, D::ByteTable, "KOI8-U", 1, true, kKoi8U},         // KOI8U
    {65, D::ByteTable, "CP1258", 1, true},                 // WIN1258
    {66, D::ByteTable, "CP874", 1, true, kTis620},         // TIS620
    {67, D::CodePage, "GBK", 2, true},                     // GBK
    {68, D::CodePage, "CP932", 2, true},                   // CP943C
    {69, D::CodePage, "GB18030", 4, true},                 // GB18030
};

// A set the engine does not name (an id from a newer server): its bytes as Windows-1252, as NONE.
constexpr CharSet kUnknown = {0xFF, D::Windows1252, nullptr, 1, true};

const CharSet& CharSetOf(unsigned charSet) {
    static const std::array<const CharSet*, 256> byId = [] {
        std::array<const CharSet*, 256> index;
        index.fill(&kUnknown);
        for (const CharSet& cs : kCharSets)
            index[cs.id] = &cs;
        return index;
    }();
    return *byId[charSet & 0xFF];
}

const TByteTable& ByteTable(const CharSet& cs) {
    static std::array<std::once_flag, std::size(kCharSets)> built;
    static std::array<TByteTable, std::size(kCharSets)> tables;
    const size_t i = size_t(&cs - kCharSets);
    std::call_once(built[i], [&] {
        tables[i] = ByteTableOf(cs.codePage);
        for (const ByteRun& run : cs.runs)
            for (unsigned b = run.first; b <= run.last; ++b)
                tables[i][b] = char16_t(run.code + (b - run.first));
    });
    return tables[i];
}

QString Swapped(QString text, std::span<const CharSwap> swaps) {
    for (const CharSwap& swap : swaps)
        text.replace(QChar(swap.iconvReads), QChar(swap.engineReads));
    return text;
}

} // namespace

bool IsAsciiCompatible(unsigned charSet) {
    return CharSetOf(charSet).asciiAsIs;
}

bool IsAscii(const char* data, size_t size) {
    unsigned char any = 0;
    for (size_t i = 0; i < size; ++i)
        any |= static_cast<unsigned char>(data[i]);
    return any < 0x80;
}

QString DecodeText(const char* data, size_t size, unsigned charSet) {
    const CharSet& cs = CharSetOf(charSet);
    // Latin-1 widening is the cheapest decoder, and right for ASCII text in every set that keeps ASCII.
    if (cs.asciiAsIs && IsAscii(data, size)) return QString::fromLatin1(data, qsizetype(size));
    switch (cs.decoding) {
    case D::Windows1252:
        return DecodeWindows1252(data, size);
    case D::Latin1:
        return QString::fromLatin1(data, qsizetype(size));
    case D::Utf8:
        return QString::fromUtf8(data, qsizetype(size));
    case D::ByteTable:
        return DecodeByTable(ByteTable(cs), data, size);
    case D::CodePage:
        return Swapped(DecodeCodePage(cs.codePage, data, size), cs.swaps);
    }
    return DecodeWindows1252(data, size);
}

int BytesPerChar(unsigned charSet) {
    return CharSetOf(charSet).bytesPerChar;
}

} // namespace qrt::fb
