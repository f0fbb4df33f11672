// MAT files on real in-memory datasets and real files in a temporary folder, read back by the readers
// engineers use: Octave's load (read_mat.m), scipy's loadmat and h5py (read_mat.py).
#include "TypedExportFixture.h"
#include "grid_export/MatMemory.h"
#include "grid_export/MatNames.h"
#include "platform/os/SystemMemory.h"
#include "platform/rtl/Decimal.h"
#include "platform/rtl/FileError.h"
#include "support/ProgramProcess.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <QFile>

#include <array>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstring>
#include <limits>
#include <random>
#include <sys/resource.h>
#include <thread>

using namespace qrt;
using qrt::test::Get;
using qrt::test::Put;
using qrt::test::RunOctave;
using qrt::test::RunReader;
using qrt::test::TypedExport;

namespace {

// Seventeen significant digits identify a double uniquely, so comparing these texts is an exact
// comparison of values: a file value off by one bit in the last place fails the test.
QString Num(double value) {
    return QString::asprintf("%.17g", value);
}

// The date number of a day from the year 0 with milliseconds, as MATLAB's datenum counts: 1970-01-01 is
// 719529 (datenum(1970,1,1)).
double Datenum(int64_t days, int64_t ms) {
    // Days and milliseconds are summed as integers first, and even the year 9999 stays far below
    // 2^53 milliseconds, so the conversion to double is exact and the division is the one rounding
    // step. With ms = 0 the result is the whole day number.
    return static_cast<double>(days * 86400000 + ms) / 86400000.0;
}

// Takes text elements: a JSON number would turn into an empty text, so values have to arrive as
// strings. Something that is not an array gives an empty list, which then shows up as a failed
// comparison instead of a crash.
QStringList Texts(const QJsonValue& array) {
    QStringList texts;
    for (const QJsonValue& v : array.toArray())
        texts << v.toString();
    return texts;
}

// Follows variable, "fields" and field name through the reader's JSON. A missing key on the way
// yields an empty object, so a lookup that finds nothing fails in the caller's comparison.
QJsonObject Field(const QJsonObject& file, const char* variable, const QString& field) {
    return file[QLatin1String(variable)].toObject()[QStringLiteral("fields")].toObject()[field].toObject();
}

// One column per case, three records: what each reader finds of it.
struct ColumnCase {
    // The name in the dataset; it differs from name below where the text is no valid or no unique
    // field name.
    QString field;
    TFieldType type;
    // One value per record; an empty variant is a NULL, which reads back as NaN in a double column
    // and as an empty text in a cell column.
    std::array<TVariant, 3> values;
    QString name;    // the struct's field
    QString kind;    // its class
    QStringList got; // values as %.17g, or texts
};

// A wide decimal as a Firebird 4 server gives it.
TDecimal Wide(const char* text) {
    TDecimal value;
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns one. A text that does not parse is reported and the test runs on.
    EXPECT_TRUE(ParseDecimal(text, value)) << text;
    return value;
}

// The order of the cases matters: it is the column order of the file, it decides which of two
// equal names gets the suffix, and ReadersFindEveryColumn addresses SPANNUNG by its position.
std::vector<ColumnCase> ColumnCases() {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // 9007199254740993, the smallest positive integer that a double cannot represent. EXACT below
    // stops at 2^53 itself and therefore stays a double column.
    const int64_t big = (int64_t{1} << 53) + 1;
    const QString dbl = QStringLiteral("double");
    const QString cell = QStringLiteral("cell");
    using F = TFieldType;
    // Time fractions count 1/10000 s and are cut to milliseconds: 08:00:00 with 2505 is 28800000 +
    // 250 = 28800250 ms, the last 5 being dropped. Names end at 63 characters including a suffix:
    // 70 times L is cut to 63, and the next column, cut to the same text, gives up two more
    // letters to make room for "_2", so 61 + 2 = 63.
    return {
        {"ID", F::ftInteger, {int64_t{1}, {}, int64_t{-7}}, "ID", dbl, {"1", "NaN", "-7"}},
        // A double cannot hold 2^53 + 1: the column's values become exact texts, never rounded.
        {"BIG",
         F::ftLargeint,
         {big, {}, std::numeric_limits<int64_t>::min()},
         "BIG",
         cell,
         {"9007199254740993", "", "-9223372036854775808"}},
        {"EXACT",
         F::ftLargeint,
         {int64_t{1} << 53, -(int64_t{1} << 53), int64_t{0}},
         "EXACT",
         dbl,
         {"9007199254740992", "-9007199254740992", "0"}},
        {"SPANNUNG", F::ftFloat, {0.1, 1.0 / 3, nan}, "SPANNUNG", dbl, {Num(0.1), Num(1.0 / 3), "NaN"}},
        {"STROM", F::ftFloat, {inf, -inf, {}}, "STROM", dbl, {"Inf", "-Inf", "NaN"}},
        {"KLEIN",
         F::ftFloat,
         {1e-300, std::numeric_limits<double>::max(), -0.5},
         "KLEIN",
         dbl,
         {Num(1e-300), Num(std::numeric_limits<double>::max()), "-0.5"}},
        {"EINZEL", F::ftSingle, {0.1f, {}, 2.5f}, "EINZEL", dbl, {Num(0.1), "NaN", "2.5"}},
        {"NUM",
         F::ftBCD,
         {TBcd{1234567, 2}, TBcd{-5, 2}, {}},
         "NUM",
         dbl,
         {Num(12345.67), Num(-0.05), "NaN"}},
        // Wide decimals (INT128, NUMERIC(38,x), DECFLOAT): doubles where each value is one exactly, else
        // the column as texts with every digit; DECFLOAT's specials are a double's.
        {"WEIT", F::ftFMTBcd, {Wide("12.5"), Wide("-3"), {}}, "WEIT", dbl, {"12.5", "-3", "NaN"}},
        {"WEIT38",
         F::ftFMTBcd,
         {Wide("12345678901234567890123456789.12345678"), Wide("-1"), {}},
         "WEIT38",
         cell,
         {"12345678901234567890123456789.12345678", "-1", ""}},
        {"DECFLOAT",
         F::ftFMTBcd,
         {Wide("NaN"), Wide("Inf"), Wide("-Infinity")},
         "DECFLOAT",
         dbl,
         {"NaN", "Inf", "-Inf"}},
        {"ZEITPUNKT",
         F::ftTimeStamp,
         {TSqlTimeStamp{{2024, 3, 1}, {8, 0, 0, 2505}}, TSqlTimeStamp{{1970, 1, 1}, {0, 0, 0, 0}},
          TSqlTimeStamp{{9999, 12, 31}, {23, 59, 59, 9990}}},
         "ZEITPUNKT",
         dbl,
         {Num(Datenum(739312, 28800250)), "719529", Num(Datenum(3652425, 86399999))}},
        {"DATUM",
         F::ftDate,
         {TSqlDate{1970, 1, 1}, {}, TSqlDate{2000, 2, 29}},
         "DATUM",
         dbl,
         {"719529", "NaN", "730545"}},
        {"UHRZEIT",
         F::ftTime,
         {TSqlTime{8, 0, 0, 2500}, TSqlTime{0, 0, 0, 0}, {}},
         "UHRZEIT",
         dbl,
         {Num(28800250 / 86400000.0), "0", "NaN"}},
        {"OK", F::ftBoolean, {true, false, {}}, "OK", dbl, {"1", "0", "NaN"}},
        {"KOMMENTAR",
         F::ftString,
         {QStringLiteral("a;b \"q\" 'x'"), QStringLiteral("Zeile 1\r\nZeile 2"), {}},
         "KOMMENTAR",
         cell,
         {"a;b \"q\" 'x'", "Zeile 1\r\nZeile 2", ""}},
        {"EINHEIT",
         F::ftString,
         {QStringLiteral("5 Ω"), QStringLiteral("中文 ü"), QString()},
         "EINHEIT",
         cell,
         {"5 Ω", "中文 ü", ""}},
        // Names made valid and unique, in column order.
        {"end", F::ftInteger, {int64_t{1}, int64_t{2}, int64_t{3}}, "xEnd", dbl, {"1", "2", "3"}},
        {"A B", F::ftInteger, {int64_t{1}, int64_t{2}, int64_t{3}}, "A_B", dbl, {"1", "2", "3"}},
        {"A_B", F::ftInteger, {int64_t{4}, int64_t{5}, int64_t{6}}, "A_B_2", dbl, {"4", "5", "6"}},
        {"1X", F::ftInteger, {int64_t{1}, int64_t{2}, int64_t{3}}, "x1X", dbl, {"1", "2", "3"}},
        {QString(70, u'L'),
         F::ftInteger,
         {int64_t{1}, int64_t{2}, int64_t{3}},
         QString(63, u'L'),
         dbl,
         {"1", "2", "3"}},
        {QString(70, u'L') + u'2',
         F::ftInteger,
         {int64_t{1}, int64_t{2}, int64_t{3}},
         QString(61, u'L') + QStringLiteral("_2"),
         dbl,
         {"1", "2", "3"}},
    };
}

// Adds filling and reading back to the typed export fixture. Both readers take the file that
// mat.FileName names at the moment of the call, so a test that writes elsewhere has to set the
// name before it reads.
class MatExport : public TypedExport {
protected:
    // Each case a column, its values the records.
    void OpenCases(const std::vector<ColumnCase>& cases) {
        // The fields have to be complete before the first record, since AppendRecord takes one
        // value per field in the order of definition.
        for (const ColumnCase& c : cases)
            ds.AddFieldDef(c.field, c.type);
        // Turns the cases round: each holds a column, while the dataset wants rows, so record r
        // collects value r of every case. The 3 is the array size in ColumnCase.
        for (size_t r = 0; r < 3; ++r) {
            std::vector<TVariant> record;
            for (const ColumnCase& c : cases)
                record.push_back(c.values[r]);
            ds.AppendRecord(record);
        }
        Open();
    }
    // The extra arguments go to the script after the file name; ReadersFindEveryColumn passes a
    // variable and a field there to get that field's dates as text too.
    QJsonObject ReadOctave(const QStringList& more = {}) const {
        return RunOctave(QStringLiteral("read_mat.m"), QStringList{mat.FileName} + more).object();
    }
    // The reader has to suit the file's version: scipy's loadmat reads the older format up to v7,
    // while a v7.3 file is HDF5 and needs h5py.
    QJsonObject ReadPython(const char* reader) const {
        return RunReader(QStringLiteral("read_mat.py"), {mat.FileName, QString::fromLatin1(reader)}).object();
    }
};

// Octave's load and scipy's loadmat find every column with its values: doubles exact, date numbers to the
// millisecond, texts as written; and Info with the order and each column's caption, unit and places.
TEST_F(MatExport, ReadersFindEveryColumn) {
    const std::vector<ColumnCase> cases = ColumnCases();
    OpenCases(cases);
    // Column 3 is SPANNUNG, after ID, BIG and EXACT. Its caption now differs from the field name,
    // so the checks on Info can tell the two apart.
    grid.Columns()[3].Title.Caption = QStringLiteral("Spannung");
    // Styles are matched to columns by position. The list ends at SPANNUNG, so the columns after
    // it have no entry at all, while the first three have an empty one.
    mat.ColumnStyles = {{}, {}, {}, {QStringLiteral("V"), 3}};
    mat.TestNumber = QStringLiteral("V1030 Ω");
    mat.OrderKey = 4711;
    ASSERT_TRUE(mat.ExportGrid());
    EXPECT_EQ(mat.RecordsWritten(), 3u);
    EXPECT_EQ(mat.BytesWritten(), QFileInfo(mat.FileName).size());
    // Besides the values, the folder is checked: a temporary file left next to the target would
    // appear in this list.
    EXPECT_EQ(Files(), QStringList{QStringLiteral("Daten.mat")});

    // The two names ask Octave to format Daten.ZEITPUNKT with its own datestr; the result is
    // compared after the loop, as scipy has no counterpart.
    const QJsonObject octave = ReadOctave({QStringLiteral("Daten"), QStringLiteral("ZEITPUNKT")});
    for (const QJsonObject& file : {octave, ReadPython("scipy")}) {
        QStringList names;
        for (const ColumnCase& c : cases)
            names << c.name;
        // The order is checked on a separate array because QJsonObject keeps its keys sorted and
        // so loses the order of the fields in the file.
        EXPECT_EQ(Texts(file["Daten"].toObject()["names"]), names);
        for (const ColumnCase& c : cases) {
            SCOPED_TRACE(c.name.toStdString());
            const QJsonObject field = Field(file, "Daten", c.name);
            EXPECT_EQ(field["class"].toString(), c.kind);
            EXPECT_EQ(Texts(field["values"]), c.got) << Texts(field["values"]).join(u' ').toStdString();
            // Three rows and one column, for cells as for doubles: a row vector would hold the
            // same values and pass the check above.
            EXPECT_EQ(field["size"].toArray(), QJsonArray({3, 1}));
        }
        const QJsonObject info = file["Info"].toObject();
        EXPECT_EQ(Texts(info["names"]), QStringList({"Pruefnummer", "Auftragskey", "Version", "Feldname",
                                                     "Beschriftung", "Einheit", "Nachkommastellen", "Zeit"}));
        EXPECT_EQ(Field(file, "Info", "Pruefnummer")["text"].toString(), QStringLiteral("V1030 Ω"));
        EXPECT_EQ(Texts(Field(file, "Info", "Auftragskey")["values"]), QStringList{"4711"});
        EXPECT_EQ(Field(file, "Info", "Version")["text"].toString(), QStringLiteral(QRT_VERSION));
        // These entries of Info are structs themselves, with one field per column under the name
        // used in the file, as in Info.Einheit.SPANNUNG. Hence the lookups below use "xEnd" and
        // "A_B_2", not the dataset's names.
        const auto perColumn = [&](const char* field, const QString& column) {
            return Field(file, "Info", QString::fromLatin1(field))["fields"].toObject()[column].toObject();
        };
        EXPECT_EQ(perColumn("Beschriftung", "SPANNUNG")["text"].toString(), QStringLiteral("Spannung"));
        EXPECT_EQ(perColumn("Einheit", "SPANNUNG")["text"].toString(), QStringLiteral("V"));
        EXPECT_EQ(Texts(perColumn("Nachkommastellen", "SPANNUNG")["values"]), QStringList{"3"});
        // A column without a style has an empty unit, and its places are an empty array rather
        // than 0, which would mean a real setting of no decimals.
        EXPECT_EQ(perColumn("Einheit", "ID")["text"].toString(), QString());
        EXPECT_EQ(Texts(perColumn("Nachkommastellen", "ID")["values"]), QStringList());
        // Feldname keeps the database's own name where the struct's field had to be changed, so
        // "xEnd" can be traced back to "end".
        EXPECT_EQ(perColumn("Feldname", "xEnd")["text"].toString(), QStringLiteral("end"));
        // No caption was set here, so the caption is the field name "A_B", without the suffix that
        // the file's name needed.
        EXPECT_EQ(perColumn("Beschriftung", "A_B_2")["text"].toString(), QStringLiteral("A_B"));
        // Zeit holds the commands that turn date numbers into dates, written with the real
        // variable and field name so that they can be pasted as they are.
        const QString time = Field(file, "Info", "Zeit")["text"].toString();
        EXPECT_TRUE(time.contains(QStringLiteral("datetime(Daten.ZEITPUNKT, 'ConvertFrom', 'datenum')")))
            << time.toStdString();
        EXPECT_TRUE(time.contains(QStringLiteral("datestr(Daten.ZEITPUNKT, 'yyyy-mm-dd HH:MM:SS.FFF')")));
    }
    // Proves the date numbers against Octave's own calendar, independently of Datenum above; the
    // fraction 2505 appears as .250.
    EXPECT_EQ(Texts(octave["datestr"]),
              QStringList({"2024-03-01 08:00:00.250", "1970-01-01 00:00:00.000", "9999-12-31 23:59:59.999"}));
}

// The same records give the same bytes: nothing in the file tells the moment of writing.
TEST_F(MatExport, SameRecordsSameBytes) {
    OpenCases(ColumnCases());
    ASSERT_TRUE(mat.ExportGrid());
    const QByteArray first = Get(mat.FileName);
    // Longer than a second, so that a time stamp written with a resolution of seconds would differ
    // between the two files.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    ASSERT_TRUE(mat.ExportGrid());
    EXPECT_EQ(Get(mat.FileName), first);
    // The text field of a MAT header is 116 bytes long: 115 of them are HeaderText, and a zero
    // byte ends it.
    EXPECT_EQ(first.left(116), TDBGridMatExport::HeaderText(TMatVersion::V7) + '\0')
        << first.left(128).toHex().toStdString();
    // Blanks follow the version directly, where such headers usually go on with the platform and
    // the creation date.
    EXPECT_TRUE(first.startsWith("MATLAB 5.0 MAT-file, written by QRTExport " QRT_VERSION "  "));
}

// An empty order, one record, and one file with a variable per part in the order of the parts.
TEST_F(MatExport, RecordCountsAndParts) {
    ds.AddFieldDef(QStringLiteral("ID"), TFieldType::ftInteger);
    ds.AddFieldDef(QStringLiteral("KOMMENTAR"), TFieldType::ftString);
    Open();
    ASSERT_TRUE(mat.ExportGrid());
    for (const QJsonObject& file : {ReadOctave(), ReadPython("scipy")}) {
        // An empty column is 0 by 1, not 0 by 0, so it remains a column vector and code that works
        // along the rows still fits.
        EXPECT_EQ(Field(file, "Daten", "ID")["size"].toArray(), QJsonArray({0, 1}));
        EXPECT_EQ(Field(file, "Daten", "KOMMENTAR")["size"].toArray(), QJsonArray({0, 1}));
    }
    ds.AppendRecord({int64_t{5}, QStringLiteral("eins")});
    ASSERT_TRUE(mat.ExportGrid());
    for (const QJsonObject& file : {ReadOctave(), ReadPython("scipy")}) {
        EXPECT_EQ(Texts(Field(file, "Daten", "ID")["values"]), QStringList{"5"});
        EXPECT_EQ(Texts(Field(file, "Daten", "KOMMENTAR")["values"]), QStringList{"eins"});
    }

    // Known content in the target makes it visible when the file is replaced: it must survive all
    // thirty exports and change with EndParts.
    Put(mat.FileName, "old");
    // The order of calls for a file of parts: BeginParts once, then BeginPart and ExportGrid for
    // each part, then EndParts, which puts the finished file in place.
    mat.BeginParts();
    for (int part = 1; part <= 30; ++part) {
        // Padded to two digits, "Bauteil 01" to "Bauteil 30"; the blank becomes an underscore in
        // the variable's name, as looked up below.
        mat.BeginPart(QStringLiteral("Bauteil %1").arg(part, 2, 10, QChar(u'0')));
        ASSERT_TRUE(mat.ExportGrid());
    }
    EXPECT_EQ(Get(mat.FileName), "old"); // nothing is saved before the end
    ASSERT_TRUE(mat.EndParts());
    EXPECT_EQ(mat.PartCount(), 30);
    for (const QJsonObject& file : {ReadOctave(), ReadPython("scipy")}) {
        // Thirty parts and one Info shared by them all; a reader that also reports the file's
        // header adds one more key.
        EXPECT_EQ(file.size(), 31 + (file.contains("header") ? 1 : 0));
        EXPECT_TRUE(file.contains("Info"));
        for (int part = 1; part <= 30; ++part) {
            const QByteArray name = QStringLiteral("Bauteil_%1").arg(part, 2, 10, QChar(u'0')).toLatin1();
            EXPECT_EQ(Texts(Field(file, name.constData(), "KOMMENTAR")["values"]), QStringList{"eins"})
                << name.constData();
        }
    }
    EXPECT_EQ(Files(), QStringList{QStringLiteral("Daten.mat")});

    // A stop in one part discards the whole file; later parts hold nothing.
    mat.BeginParts();
    mat.BeginPart(QStringLiteral("Bauteil 01"));
    // Returning true stops the export, here at position 1. A stop is reported by the result false,
    // not by an exception as write errors are.
    stop = [](uint32_t, uint32_t position, const QString&) { return position == 1; };
    EXPECT_FALSE(mat.ExportGrid());
    // The condition for stopping is gone, yet the next export still returns false: the stop has
    // ended the whole run of parts, not just the one it hit.
    stop = nullptr;
    EXPECT_FALSE(mat.ExportGrid());
    EXPECT_FALSE(mat.EndParts());
    EXPECT_EQ(Files(), QStringList{QStringLiteral("Daten.mat")});
    // Still the 31 variables of the run before, so the stopped run has left the finished file
    // untouched.
    EXPECT_EQ(ReadOctave().size(), 31);
}

// MAT v7.3 (HDF5) as h5py reads it: the header, each object's MATLAB_class, the values. It holds numbers
// only: a text column is refused as its walk begins, an integer column beyond doubles before the file is
// written; both name the column and keep the older file.
TEST_F(MatExport, Version73AsH5pyReadsIt) {
    ds.AddFieldDef(QStringLiteral("ZEITPUNKT"), TFieldType::ftTimeStamp);
    ds.AddFieldDef(QStringLiteral("SPANNUNG"), TFieldType::ftFloat);
    ds.AddFieldDef(QStringLiteral("ID"), TFieldType::ftLargeint);
    ds.AppendRecord({TSqlTimeStamp{{2024, 3, 1}, {8, 0, 0, 2505}}, 0.1, int64_t{7}});
    // Covers a NULL and the largest integer up to which doubles hold every whole number; one more
    // is refused in the table below.
    ds.AppendRecord({TSqlTimeStamp{{2024, 3, 1}, {8, 0, 1, 0}}, TVariant{}, int64_t{1} << 53});
    Open();
    mat.Version = TMatVersion::V73;
    mat.TestNumber = QStringLiteral("V1");
    ASSERT_TRUE(mat.ExportGrid());
    EXPECT_EQ(Files(), QStringList{QStringLiteral("Daten.mat")});
    const QJsonObject file = ReadPython("h5py");
    EXPECT_TRUE(
        file["header"].toString().startsWith(QStringLiteral("MATLAB 7.3 MAT-file, written by QRTExport")));
    EXPECT_EQ(file["Daten"].toObject()["class"].toString(), QStringLiteral("struct"));
    EXPECT_EQ(Field(file, "Daten", "SPANNUNG")["class"].toString(), QStringLiteral("double"));
    EXPECT_EQ(Texts(Field(file, "Daten", "SPANNUNG")["values"]), QStringList({Num(0.1), "NaN"}));
    EXPECT_EQ(Texts(Field(file, "Daten", "ID")["values"]), QStringList({"7", "9007199254740992"}));
    // The second record is one second after eight, 28800000 + 1000 = 28801000 ms.
    EXPECT_EQ(Texts(Field(file, "Daten", "ZEITPUNKT")["values"]),
              QStringList({Num(Datenum(739312, 28800250)), Num(Datenum(739312, 28801000))}));
    EXPECT_EQ(Field(file, "Info", "Pruefnummer")["text"].toString(), QStringLiteral("V1"));

    const struct {
        const char* name;
        TFieldType type;
        TVariant value;
        QString message;
    } refused[] = {
        {"a text", TFieldType::ftString, QStringLiteral("x"),
         QStringLiteral("die Spalte \"NOTIZ\" hält Texte")},
        {"an integer beyond doubles", TFieldType::ftLargeint, (int64_t{1} << 53) + 1,
         QStringLiteral("die Spalte \"NOTIZ\" hält ganze Zahlen über 2^53")},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        // Each case has its own dataset and source, local to the loop. The grid points to them
        // until it is set back at the end of the round, which has to happen before they are
        // destroyed.
        TMemDataSet other;
        TDataSource otherSource{&other};
        // An acceptable column comes first, so the message has to name the column at fault and not
        // simply the first one.
        other.AddFieldDef(QStringLiteral("SPANNUNG"), TFieldType::ftFloat);
        other.AddFieldDef(QStringLiteral("NOTIZ"), c.type);
        other.AppendRecord({0.5, c.value});
        other.Open();
        grid.SetDataSource(&otherSource);
        Put(mat.FileName, "old");
        try {
            // A refusal must arrive as EWriteError; an export that merely returns would reach the
            // next line and fail the test.
            mat.ExportGrid();
            ADD_FAILURE() << "the export must be refused";
        } catch (const EWriteError& error) {
            EXPECT_TRUE(QString::fromUtf8(error.what()).contains(c.message)) << error.what();
        }
        EXPECT_EQ(Get(mat.FileName), "old");
        EXPECT_EQ(Files(), QStringList{QStringLiteral("Daten.mat")});
        grid.SetDataSource(&source);
    }
}

// A variable beyond what MAT v7 holds fails at the record that passes the limit, naming the size and the
// format without it; a full disk while the variables are written names the system's reason. The older
// file stays, nothing else is left.
TEST_F(MatExport, LimitsKeepTheOlderFile) {
    ds.AddFieldDef(QStringLiteral("W"), TFieldType::ftFloat);
    // The fixed seed gives the same values in each run. ldexp by -64 scales the 64-bit integers
    // into the range 0 to 1 and keeps their random digits.
    std::mt19937_64 random(7); // values that do not pack: the file outgrows the size limit below
    for (int i = 0; i < 100000; ++i)
        ds.AppendRecord({std::ldexp(static_cast<double>(random()), -64)});
    Open();
    Put(mat.FileName, "old");
    // The size counts more than the numbers: 977 records are 7816 bytes of doubles, and the 8008
    // reported leave 192 for the rest. With 976 records it is exactly 8000, which is still
    // allowed, so record 977 is the one that fails.
    mat.VariableByteLimit = 8000;
    try {
        mat.ExportGrid();
        ADD_FAILURE() << "the export must fail";
    } catch (const EWriteError& error) {
        const QString message = QString::fromUtf8(error.what());
        EXPECT_TRUE(message.contains(
            QStringLiteral("Die Variable \"Daten\" wird nach 977 Datensätzen schon 8.008 Bytes groß")))
            << error.what();
        // The message also has to offer a way out, the text format that has no such limit.
        EXPECT_TRUE(message.contains(QStringLiteral("csv-utf8"))) << error.what();
    }
    EXPECT_EQ(Get(mat.FileName), "old");
    EXPECT_EQ(Files().size(), 1) << Files().join(u' ').toStdString();

    // Back to the real limit, so that the second failure comes from writing the file and not from
    // the size of the variable.
    mat.VariableByteLimit = TDBGridMatExport::kMaxVariableBytes;
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // A write beyond the file size limit raises SIGXFSZ, which ends the process by default.
    // Ignored, it lets the write fail with an error code, much as on a full disk.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    // Lowers the soft limit alone; the hard limit stays, so the process may raise it again
    // afterwards. 256 KiB is well below the 800000 bytes of the 100000 doubles.
    limited.rlim_cur = 256 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    try {
        mat.ExportGrid();
        ADD_FAILURE() << "the write must fail";
    } catch (const EWriteError& error) {
        EXPECT_TRUE(
            QString::fromUtf8(error.what())
                .startsWith(
                    QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden.").arg(mat.FileName)))
            << error.what();
    }
    // The limit holds for the whole process and is inherited by programs it starts, so it is
    // lifted before anything else is done.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_EQ(Get(mat.FileName), "old");
    EXPECT_EQ(Files().size(), 1) << Files().join(u' ').toStdString();
}

// Standard output, a device or a FIFO get the file built in the temporary folder, copied through.
TEST_F(MatExport, AFifoGetsTheFileCopiedThrough) {
    ds.AddFieldDef(QStringLiteral("W"), TFieldType::ftFloat);
    ds.AppendRecord({2.5});
    Open();
    for (const TMatVersion version : {TMatVersion::V7, TMatVersion::V73}) {
        const QString fifo = Path(QStringLiteral("fifo"));
        ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QByteArray copied;
        // Opening a FIFO blocks until the other end is opened too, so the reading side needs its
        // own thread or the export would wait forever. readAll ends when the writer closes.
        std::thread reader([&] {
            QFile f(fifo);
            if (f.open(QIODevice::ReadOnly)) copied = f.readAll();
        });
        mat.Version = version;
        mat.FileName = fifo;
        const bool written = mat.ExportGrid();
        // Joined before the result is asserted: ASSERT returns from the test, and destroying a
        // thread that is still joinable terminates the program. After the join, copied can also be
        // read without a lock.
        reader.join();
        ASSERT_TRUE(written);
        QFile::remove(fifo);
        EXPECT_TRUE(Files().isEmpty()) << Files().join(u' ').toStdString();
        // The readers need a regular file they can seek in, so the bytes received are stored first
        // and mat.FileName is pointed to them.
        Put(Path(QStringLiteral("copy.mat")), copied);
        mat.FileName = Path(QStringLiteral("copy.mat"));
        const QJsonObject file = version == TMatVersion::V7 ? ReadOctave() : ReadPython("h5py");
        EXPECT_EQ(Texts(Field(file, "Daten", "W")["values"]), QStringList{"2.5"});
        // Leaves the folder empty for the second version, whose check expects no files at all.
        QFile::remove(mat.FileName);
    }
}

// The memory a MAT export holds, estimated before its first record: 8 bytes per number, per text 100 bytes
// and 2 per declared character; too large above half of what the process can take, never when that is
// unknown.
TEST(MatMemory, EstimateAgainstTheAvailableMemory) {
    const TMatColumnCost number{};
    const TMatColumnCost text40{true, 40};
    const TMatColumnCost memo{true, 0}; // no declared length
    // Fourteen numbers make 112 bytes a record. For 20 million records that is 2240000000 bytes,
    // more than half of 4 GiB (2147483648) but less than half of 8 GiB.
    const std::vector<TMatColumnCost> bench(14, number);
    std::vector<TMatColumnCost> benchWithText = bench;
    benchWithText.push_back(text40);
    constexpr uint64_t kMiB = 1024 * 1024;
    // The limit itself is allowed: 8 bytes fit into half of 16 but not into half of 15. An
    // available size of 0 stands for unknown and gives no warning, however large the estimate.
    const struct {
        const char* name;
        uint64_t records;
        std::vector<TMatColumnCost> columns;
        uint64_t available, estimate;
        bool tooLarge;
    } cases[] = {
        {"no records", 0, bench, 1, 0, false},
        {"no columns", 1000, {}, 1, 0, false},
        {"one number", 1, {number}, 16, 8, false},
        {"one number, half of 15", 1, {number}, 15, 8, true},
        {"a memo", 10, {memo}, 4000, 1000, false},
        {"1M of 14 numbers and a text", 1000000, benchWithText, 1024 * kMiB, 372000000, false},
        {"the same, 700 MiB available", 1000000, benchWithText, 700 * kMiB, 372000000, true},
        {"20M of 14 numbers, 4 GiB", 20000000, bench, 4096 * kMiB, 2240000000, true},
        {"20M of 14 numbers, 8 GiB", 20000000, bench, 8192 * kMiB, 2240000000, false},
        {"unknown memory", 20000000, bench, 0, 2240000000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TMatMemory memory{MatMemoryEstimate(c.records, c.columns), c.available};
        EXPECT_EQ(memory.estimate, c.estimate);
        EXPECT_EQ(memory.TooLarge(), c.tooLarge);
    }
    // The notice counts in units of 1024 * 1024 bytes and rounds the estimate up: 292000000 bytes
    // are 278.5 of them, shown as 279.
    EXPECT_EQ(MatMemoryNotice("/x/Daten.mat", {292000000, 500 * kMiB}),
              QStringLiteral("Die MATLAB-Datei \"/x/Daten.mat\" hält beim Schreiben etwa 279 MB im "
                             "Arbeitsspeicher; verfügbar sind 500 MB."));

    // The value comes from the MemAvailable line, not from the similar ones around it, and is
    // converted from kB to bytes.
    EXPECT_EQ(MemAvailableOf("MemTotal:       24678064 kB\nMemFree:         1000 kB\n"
                             "MemAvailable:   23972168 kB\nBuffers: 1 kB\n"),
              uint64_t{23972168} * 1024);
    // Without that line the result is 0, which TooLarge takes as unknown.
    EXPECT_EQ(MemAvailableOf("MemTotal:       24678064 kB\n"), 0u); // an old kernel's
    EXPECT_GT(AvailableMemory(), 0u);
}

// The file's columns of a grid: the visible ones with an exportable field, texts with their declared length.
TEST_F(MatExport, TheColumnsOfTheEstimate) {
    ds.AddFieldDef(QStringLiteral("W"), TFieldType::ftFloat);
    ds.AddFieldDef(QStringLiteral("NAME"), TFieldType::ftString, 20);
    ds.AddFieldDef(QStringLiteral("HIDDEN"), TFieldType::ftString, 500);
    ds.AddFieldDef(QStringLiteral("BILD"), TFieldType::ftBlob);
    ds.AddFieldDef(QStringLiteral("ZEIT"), TFieldType::ftTimeStamp);
    Open();
    // The grid itself has all five columns, the blob included, so it is MatColumnCosts that leaves
    // out two of them below.
    ASSERT_EQ(grid.Columns().Count(), 5);
    grid.Columns()[2].Visible = false;
    const std::vector<TMatColumnCost> costs = MatColumnCosts(grid.Columns());
    // ASSERT, because the lines below index the vector and would read past its end if it were
    // shorter.
    ASSERT_EQ(costs.size(), 3u);
    EXPECT_FALSE(costs[0].text);
    EXPECT_TRUE(costs[1].text);
    EXPECT_EQ(costs[1].characters, 20);
    // The third cost belongs to ZEIT: a time stamp is stored as a date number and so counts as a
    // number, not as a text.
    EXPECT_FALSE(costs[2].text);
}

TEST(MatNames, ValidUniqueNames) {
    // A character that is not allowed becomes one underscore, also when it takes two UTF-16 units
    // as the emoji does. An x goes in front when the result does not begin with a letter, or is a
    // keyword, whose first letter is then raised; "END" is no keyword and stays.
    const struct {
        QString text, name;
    } cases[] = {
        {"ZEITPUNKT", "ZEITPUNKT"},
        {"Spannung U1", "Spannung_U1"},
        {"1A", "x1A"},
        {"_A", "x_A"},
        {"end", "xEnd"},
        {"END", "END"},
        {"until", "xUntil"},
        {"Ω", "x_"},
        {"", "x"},
        {"😀a", "x_a"},
        {"Bauteil 01", "Bauteil_01"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatName(c.text), c.name.toLatin1()) << c.text.toStdString();
    // One object keeps the names given out so far, so the order of the calls below decides the
    // results.
    TMatNames names;
    EXPECT_EQ(names.Unique("A B"), "A_B");
    EXPECT_EQ(names.Unique("A_B"), "A_B_2");
    // The name asked for is already taken by the suffix made in the line before, so it gets a
    // suffix of its own.
    EXPECT_EQ(names.Unique("A_B_2"), "A_B_2_2");
    // "A-B" also becomes "A_B"; that and "A_B_2" are taken, so counting goes on to 3.
    EXPECT_EQ(names.Unique("A-B"), "A_B_3");
    EXPECT_EQ(names.Unique("a_b"), "a_b"); // letter case tells names apart, as in MATLAB
}

} // namespace
