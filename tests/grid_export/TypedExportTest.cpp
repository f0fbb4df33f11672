// The typed writers (CSV UTF-8 and xlsx; MAT files in MatExportTest.cpp) on real in-memory datasets and
// real files in a temporary folder, their files read back by the readers users have: pandas and openpyxl
// (Debian's python3).
#include "TypedExportFixture.h"
#include "grid_export/DBGridCsvUtf8Export.h"
#include "grid_export/DBGridXlsxExport.h"
#include "grid_export/WorkbookPacking.h"
#include "platform/rtl/FileError.h"
#include "support/MemDataSet.h"
#include "support/ProgramFormats.h"
#include "support/ProgramProcess.h"
#include "support/PythonReaders.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstring>
#include <limits>
#include <sys/resource.h>
#include <thread>

using namespace qrt;
using qrt::test::Get;
using qrt::test::Put;
using qrt::test::RunReader;
using qrt::test::TypedExport;

namespace {

// One column per case, one record: the cell each writer makes of an awkward value.
struct AwkwardCase {
    const char* name;
    TFieldType type;
    TVariant value;
    std::string csv;      // the field's text in the CSV line
    const char* xlsxType; // openpyxl's data type: n, s, b, d; empty: no cell
    QString xlsxValue;    // as read_xlsx.py prints it
};

std::vector<AwkwardCase> AwkwardCases() {
    const double inf = std::numeric_limits<double>::infinity();
    const QString longAscii(40000, u'a');
    const QString longOmega(40000, QChar(0x03A9));
    const QChar nul(u'\0');
    const QString replaced(QChar(0xFFFD)); // XML holds no NUL
    using F = TFieldType;
    return {
        {"NULL", F::ftInteger, TVariant{}, "", "n", QString()},
        {"NaN", F::ftFloat, std::numeric_limits<double>::quiet_NaN(), "NaN", "s", "NAN"},
        {"Inf", F::ftFloat, inf, "inf", "s", "INF"},
        {"-Inf", F::ftFloat, -inf, "-inf", "s", "-INF"},
        {"1e-300", F::ftFloat, 1e-300, "1e-300", "n", "1e-300"},
        // Beyond Excel's largest number (9.99999999999999E+307); its 16 digits would read back as infinity.
        {"largest double", F::ftFloat, std::numeric_limits<double>::max(), "1.7976931348623157e+308", "s",
         "1,79769313486232E308"},
        {"-1e308", F::ftFloat, -1e308, "-1e+308", "s", "-1E308"},
        {"Excel's largest", F::ftFloat, 9.99999999999999e307, "9.99999999999999e+307", "n",
         "9.99999999999999e+307"},
        {"0.1", F::ftFloat, 0.1, "0.1", "n", "0.1"},
        // The library writes 16 significant digits: the workbook's number is the nearest such decimal.
        {"17 digits", F::ftFloat, 0.1 + 0.2, "0.30000000000000004", "n", "0.3"},
        {"whole double", F::ftFloat, 1000.0, "1000.0", "n",
         "1000"}, // a point keeps the column floating point
        {"-0.5", F::ftFloat, -0.5, "-0.5", "n", "-0.5"},
        {"15 digits", F::ftLargeint, int64_t{123456789012345}, "123456789012345", "n", "123456789012345"},
        {"19 digits", F::ftLargeint, int64_t{1234567890123456789}, "1234567890123456789", "s",
         "1234567890123456789"},
        {"min int64", F::ftLargeint, std::numeric_limits<int64_t>::min(), "-9223372036854775808", "s",
         "-9223372036854775808"},
        {"single", F::ftSingle, 0.1f, "0.1", "n", "0.1"},
        {"numeric", F::ftBCD, TBcd{123456700, 4}, "12345.67", "n", "12345.67"},
        {"numeric 18 digits", F::ftBCD, TBcd{123456789012345678, 2}, "1234567890123456.78", "s",
         "1234567890123456,78"},
        {"quotes", F::ftString, QStringLiteral("Sensor \"T2\""), "\"Sensor \"\"T2\"\"\"", "s",
         "Sensor \"T2\""},
        {"line break", F::ftString, QStringLiteral("Zeile 1\nZeile 2"), "\"Zeile 1\nZeile 2\"", "s",
         "Zeile 1\nZeile 2"},
        {"separators", F::ftString, QStringLiteral("a;b,c"), "\"a;b,c\"", "s", "a;b,c"},
        {"formula", F::ftString, QStringLiteral("=1+1"), "=1+1", "s", "=1+1"},
        {"leading zeros", F::ftString, QStringLiteral("0012"), "0012", "s", "0012"},
        {"NUL", F::ftString, "Mess" + QString(nul) + "Ende", std::string("Mess\0Ende", 9), "s",
         "Mess" + replaced + "Ende"},
        {"NUL before ü", F::ftString, "Mess" + QString(nul) + "Eünde", std::string("Mess\0Eünde", 11), "s",
         "Mess" + replaced + "Eünde"},
        {"octets from NUL", F::ftBytes, QByteArray("\0ab", 3), std::string("\0ab", 3), "s", replaced + "ab"},
        // openpyxl shows the XML's text; Calc and Excel read it as "a_x000D_b" (see CalcDecodesTexts).
        {"escape-like", F::ftString, QStringLiteral("a_x000D_b"), "a_x000D_b", "s",
         QStringLiteral("a_x005F_x000D_b")},
        {"omega", F::ftString, QStringLiteral("Widerstand 5 Ω"), "Widerstand 5 Ω", "s", "Widerstand 5 Ω"},
        {"40000 ASCII", F::ftMemo, longAscii, longAscii.toStdString(), "s", longAscii.left(32767)},
        {"40000 Omega", F::ftMemo, longOmega, longOmega.toStdString(), "s", longOmega.left(32767)},
        {"date year 1", F::ftDate, TSqlDate{1, 1, 1}, "0001-01-01", "s", "01.01.0001"},
        {"date 9999", F::ftDate, TSqlDate{9999, 12, 31}, "9999-12-31", "d", "9999-12-31T00:00:00.000"},
        {"stamp year 1", F::ftTimeStamp, TSqlTimeStamp{{1, 1, 1}, {0, 0, 0, 0}}, "0001-01-01T00:00:00.000",
         "s", "01.01.0001"},
        {"stamp 1899", F::ftTimeStamp, TSqlTimeStamp{{1899, 12, 31}, {23, 59, 59, 0}},
         "1899-12-31T23:59:59.000", "s", "31.12.1899 23:59:59"},
        {"stamp 9999", F::ftTimeStamp, TSqlTimeStamp{{9999, 12, 31}, {23, 59, 59, 9990}},
         "9999-12-31T23:59:59.999", "d", "9999-12-31T23:59:59.999"},
        {"stamp ms", F::ftTimeStamp, TSqlTimeStamp{{2024, 3, 1}, {8, 0, 0, 2505}}, "2024-03-01T08:00:00.250",
         "d", "2024-03-01T08:00:00.250"},
        {"time", F::ftTime, TSqlTime{8, 0, 0, 2500}, "08:00:00.250", "d", "08:00:00.250000"},
        {"boolean", F::ftBoolean, true, "true", "b", "true"},
    };
}

TEST_F(TypedExport, AwkwardValuesThroughEachWriter) {
    const std::vector<AwkwardCase> cases = AwkwardCases();
    std::vector<TVariant> record;
    for (size_t i = 0; i < cases.size(); ++i) {
        ds.AddFieldDef(QStringLiteral("C%1").arg(i), cases[i].type);
        record.push_back(cases[i].value);
    }
    ds.AppendRecord(record);
    Open();
    const QString longCaption(40000, u'k');
    grid.Columns()[0].Title.Caption = longCaption;

    ASSERT_TRUE(csv.ExportGrid());
    std::string line;
    for (size_t i = 0; i < cases.size(); ++i)
        line += (i ? "," : "") + cases[i].csv;
    const std::string file = Get(csv.FileName).toStdString();
    const size_t headerEnd = file.find("\r\n");
    ASSERT_NE(headerEnd, std::string::npos);
    EXPECT_EQ(file.substr(headerEnd + 2), line + "\r\n");

    ASSERT_TRUE(xlsx.ExportGrid());
    EXPECT_EQ(xlsx.TextsCut(), 6u); // the caption, two long texts, three with a NUL
    EXPECT_EQ(xlsx.ValuesAsText(), 11u);
    const QJsonArray sheets = ReadXlsx();
    ASSERT_EQ(sheets.size(), 1);
    const QJsonArray rows = sheets[0].toObject()[QStringLiteral("rows")].toArray();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].toArray()[0].toArray()[1].toString(), longCaption.left(32767));
    const QJsonArray cells = rows[1].toArray();
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const QJsonArray c = cells[static_cast<qsizetype>(i)].toArray();
        EXPECT_EQ(c[0].toString(), QString::fromLatin1(cases[i].xlsxType));
        const QJsonValue v = c[1];
        const QString got =
            v.isBool() ? (v.toBool() ? QStringLiteral("true") : QStringLiteral("false")) : v.toString();
        EXPECT_EQ(got, cases[i].xlsxValue);
    }
}

// Texts that look like the workbook's escapes of characters ("_x000D_" is a CR to its readers) read back as
// written in Calc, as in Excel; so do the captions.
TEST_F(TypedExport, CalcDecodesTexts) {
    const QStringList texts{"a_x000D_b",        "_x005F_",   "_x0041_", "_xabcd_ _X000D_",
                            "x_x0001__x0009_y", "__x000D__", "_x12",    "_x00GG_"};
    ds.AddFieldDef(QStringLiteral("T"), TFieldType::ftString);
    for (const QString& text : texts)
        ds.AppendRecord({text});
    Open();
    grid.Columns()[0].Title.Caption = QStringLiteral("Wert_x000A_");
    ASSERT_TRUE(xlsx.ExportGrid());
    EXPECT_EQ(xlsx.TextsCut(), 0u);
    EXPECT_EQ(qrt::test::ReadWithCalc(xlsx.FileName),
              QString((QStringList{"Wert_x000A_"} + texts).join(u'\n') + u'\n'));
}

TEST_F(TypedExport, CsvUtf8AsPandasReadsIt) {
    ds.AddFieldDef(QStringLiteral("ID"), TFieldType::ftInteger);
    ds.AddFieldDef(QStringLiteral("Zeitpunkt"), TFieldType::ftTimeStamp);
    ds.AddFieldDef(QStringLiteral("Spannung"), TFieldType::ftFloat);
    ds.AddFieldDef(QStringLiteral("Kommentar"), TFieldType::ftString);
    for (int i = 0; i < 8; ++i) {
        std::vector<TVariant> r(4);
        r[0] = int64_t{i + 1};
        // Quarter seconds: i = 5 gets second 1 and 2500 ten-thousandths, which is 08:00:01.250.
        r[1] = TSqlTimeStamp{{2024, 3, 1}, {8, 0, i / 4, (i % 4) * 2500}};
        if (i != 3) r[2] = 0.1 * i;
        if (i == 2) r[3] = QStringLiteral("Ω; \"x\", y");
        ds.AppendRecord(r);
    }
    Open();
    grid.Columns()[2].Title.Caption = QStringLiteral("U");
    // Styles go by column position; the unit V is added to the caption in brackets, giving U [V].
    csv.ColumnStyles = {{}, {}, {QStringLiteral("V"), 3}};
    ASSERT_TRUE(csv.ExportGrid());
    const std::string file = Get(csv.FileName).toStdString();
    EXPECT_EQ(file.substr(0, 36), "ID,Zeitpunkt,U [V],Kommentar\r\n1,2024");
    // 0xEF begins the UTF-8 mark. The whole file may be searched for it because the one non-ASCII
    // character in the data, the omega, is encoded as CE A9.
    EXPECT_EQ(file.find('\xEF'), std::string::npos); // no byte-order mark
    const QJsonObject read = ReadCsv(QStringLiteral("Zeitpunkt"));
    EXPECT_EQ(read[QStringLiteral("columns")].toArray(),
              QJsonArray({"ID", "Zeitpunkt", "U [V]", "Kommentar"}));
    // int64 shows that no ID was missing or read as text, float64 that the empty voltage of record
    // 3 did not turn the column into text.
    EXPECT_EQ(read[QStringLiteral("dtypes")].toArray(),
              QJsonArray({"int64", "datetime64[ns]", "float64", "object"}));
    const QJsonArray values = read[QStringLiteral("values")].toArray();
    ASSERT_EQ(values.size(), 8);
    for (int i = 0; i < 8; ++i) {
        const QJsonArray row = values[i].toArray();
        EXPECT_EQ(row[0].toString(), QString::number(i + 1));
        EXPECT_EQ(
            row[1].toString(),
            QStringLiteral("2024-03-01T08:00:0%1.%2").arg(i / 4).arg((i % 4) * 250, 3, 10, QChar(u'0')));
    }
    EXPECT_EQ(values[1].toArray()[2].toString(), QStringLiteral("0.1"));
    EXPECT_EQ(values[3].toArray()[2].toString(), QStringLiteral("nan"));
    EXPECT_EQ(values[2].toArray()[3].toString(), QStringLiteral("Ω; \"x\", y"));
}

TEST_F(TypedExport, XlsxAsOpenpyxlReadsIt) {
    ds.AddFieldDef(QStringLiteral("ID"), TFieldType::ftInteger);
    ds.AddFieldDef(QStringLiteral("Zeitpunkt"), TFieldType::ftTimeStamp);
    ds.AddFieldDef(QStringLiteral("Spannung"), TFieldType::ftFloat);
    ds.AddFieldDef(QStringLiteral("Kommentar"), TFieldType::ftString);
    for (int i = 0; i < 7; ++i)
        ds.AppendRecord({int64_t{i + 1}, TSqlTimeStamp{{2024, 3, 1}, {8, 0, i / 4, i % 4 * 2500}}, 1.5 * i,
                         QStringLiteral("Probe %1").arg(i)});
    Open();
    grid.Columns()[2].Title.Caption = QStringLiteral("Spannung Ω");
    xlsx.ColumnStyles = {{}, {}, {QStringLiteral("V"), 2}};
    xlsx.SheetRecordLimit = 3; // 7 records: three sheets
    ASSERT_TRUE(xlsx.ExportGrid());
    EXPECT_EQ(xlsx.PartCount(), 3);
    EXPECT_EQ(xlsx.RecordsWritten(), 7u);
    EXPECT_EQ(xlsx.BytesWritten(), QFileInfo(xlsx.FileName).size());
    EXPECT_EQ(Files(), QStringList{QStringLiteral("Daten.xlsx")});
    const QJsonArray sheets = ReadXlsx();
    ASSERT_EQ(sheets.size(), 3);
    int record = 0;
    for (int s = 0; s < 3; ++s) {
        const QJsonObject sheet = sheets[s].toObject();
        EXPECT_EQ(sheet[QStringLiteral("name")].toString(),
                  s == 0 ? QStringLiteral("Daten") : QStringLiteral("Daten (%1)").arg(s + 1));
        EXPECT_EQ(sheet[QStringLiteral("freeze")].toString(), QStringLiteral("A2"));
        const QJsonArray rows = sheet[QStringLiteral("rows")].toArray();
        EXPECT_EQ(rows[0].toArray()[2].toArray()[1].toString(), QStringLiteral("Spannung Ω [V]"));
        for (int r = 1; r < rows.size(); ++r, ++record) {
            const QJsonArray cells = rows[r].toArray();
            EXPECT_EQ(cells[0].toArray()[1].toString(), QString::number(record + 1));
            EXPECT_EQ(cells[1].toArray()[0].toString(), QStringLiteral("d"));
            EXPECT_EQ(cells[1].toArray()[1].toString(), QStringLiteral("2024-03-01T08:00:0%1.%2")
                                                            .arg(record / 4)
                                                            .arg(record % 4 * 250, 3, 10, QChar(u'0')));
            EXPECT_EQ(cells[1].toArray()[2].toString(), QStringLiteral("DD.MM.YYYY hh:mm:ss.000"));
            EXPECT_EQ(cells[2].toArray()[0].toString(), QStringLiteral("n"));
            EXPECT_EQ(cells[2].toArray()[1].toString().toDouble(), 1.5 * record);
            EXPECT_EQ(cells[2].toArray()[2].toString(), QStringLiteral("0.00"));
            EXPECT_EQ(cells[3].toArray()[1].toString(), QStringLiteral("Probe %1").arg(record));
        }
        // Widths from the captions and values: the time stamp's column is wider than the ID's.
        const QJsonObject widths = sheet[QStringLiteral("widths")].toObject();
        EXPECT_GT(widths[QStringLiteral("B")].toDouble(), widths[QStringLiteral("A")].toDouble());
    }
    EXPECT_EQ(record, 7);
}

TEST_F(TypedExport, OneWorkbookWithASheetPerPart) {
    ds.AddFieldDef(QStringLiteral("ID"), TFieldType::ftInteger);
    for (int i = 1; i <= 3; ++i)
        ds.AppendRecord({int64_t{i}});
    Open();
    Put(xlsx.FileName, "old");
    xlsx.SheetRecordLimit = 2;
    xlsx.BeginParts();
    xlsx.BeginPart(QStringLiteral("Bauteil 01"));
    ASSERT_TRUE(xlsx.ExportGrid());
    xlsx.BeginPart(QStringLiteral("Bauteil 02"));
    ASSERT_TRUE(xlsx.ExportGrid());
    EXPECT_EQ(Get(xlsx.FileName), "old"); // nothing is saved before the end
    ASSERT_TRUE(xlsx.EndParts());
    EXPECT_EQ(xlsx.PartCount(), 4);
    QStringList names;
    for (const QJsonValue& sheet : ReadXlsx())
        names.append(sheet.toObject()[QStringLiteral("name")].toString());
    EXPECT_EQ(names, QStringList({"Bauteil 01", "Bauteil 01 (2)", "Bauteil 02", "Bauteil 02 (2)"}));
    EXPECT_EQ(Files(), QStringList{QStringLiteral("Daten.xlsx")});

    // A stop in one part discards the whole workbook; later parts write nothing.
    xlsx.BeginParts();
    xlsx.BeginPart(QStringLiteral("Bauteil 01"));
    stop = [](uint32_t, uint32_t position, const QString&) { return position == 2; };
    EXPECT_FALSE(xlsx.ExportGrid());
    stop = nullptr;
    EXPECT_FALSE(xlsx.ExportGrid());
    EXPECT_FALSE(xlsx.EndParts());
    EXPECT_EQ(Files(), QStringList{QStringLiteral("Daten.xlsx")});
    EXPECT_EQ(ReadXlsx().size(), 4);
}

// A stop answer through the progress event: the older file stays and no temporary file remains, also
// when the stop comes while the workbook is packed.
TEST_F(TypedExport, AStopDiscardsTheFile) {
    ds.AddFieldDef(QStringLiteral("ID"), TFieldType::ftInteger);
    for (int k = 0; k < 12; ++k)
        ds.AddFieldDef(QStringLiteral("W%1").arg(k), TFieldType::ftFloat);
    for (int i = 0; i < 60000; ++i) {
        std::vector<TVariant> r{int64_t{i}};
        for (int k = 0; k < 12; ++k)
            r.push_back(i * 0.37 + k);
        ds.AppendRecord(r);
    }
    Open();
    struct Case {
        const char* name;
        TCustomDBGridExport* writer;
        std::function<bool(uint32_t, uint32_t, const QString&)> stopAt;
    };
    const Case cases[] = {
        {"csv-utf8 in the walk", &csv, [](uint32_t, uint32_t p, const QString&) { return p == 30000; }},
        {"xlsx in the walk", &xlsx, [](uint32_t, uint32_t p, const QString&) { return p == 30000; }},
        {"xlsx while packing", &xlsx,
         [this](uint32_t, uint32_t, const QString& text) { return text == xlsx.PackingCaption; }},
        {"mat in the walk", &mat, [](uint32_t, uint32_t p, const QString&) { return p == 30000; }},
        {"mat while writing", &mat,
         [this](uint32_t, uint32_t, const QString& text) { return text == mat.WritingCaption; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Put(c.writer->FileName, "old");
        reports.clear();
        stop = c.stopAt;
        EXPECT_FALSE(c.writer->ExportGrid());
        EXPECT_TRUE(c.writer->Stopped());
        EXPECT_EQ(c.writer->Phase(), TExportPhase::Records); // also after a packing given up
        EXPECT_EQ(Get(c.writer->FileName), "old");
        // A packing given up goes on for a while: the library's scratch files each have a name only for the
        // moment between their creation and their removal.
        EXPECT_TRUE(qrt::test::WaitFor([&] { return Files().size() == 1; }, 5000))
            << Files().join(u' ').toStdString();
        QFile::remove(c.writer->FileName);
    }
    // The given-up packing goes on without a name and leaves nothing behind.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_TRUE(Files().isEmpty()) << Files().join(u' ').toStdString();
    // Packing reports: 0..1000 under their own caption, in their own phase; the records' reports before.
    stop = nullptr;
    reports.clear();
    ASSERT_TRUE(xlsx.ExportGrid());
    ASSERT_EQ(reports.front().phase, TExportPhase::Records);
    for (const Report& report : reports)
        EXPECT_EQ(report.phase == TExportPhase::Packing, report.text == xlsx.PackingCaption)
            << report.position;
    EXPECT_EQ(xlsx.Phase(), TExportPhase::Records);
    EXPECT_EQ(reports.back().text, xlsx.PackingCaption);
    EXPECT_EQ(reports.back().max, TDBGridXlsxExport::kPackingSteps);
    EXPECT_EQ(reports.back().position, TDBGridXlsxExport::kPackingSteps);
}

// A sheet past the 4 GB that a part of a zip file without ZIP64 holds (very long texts only get there) is
// refused before packing, naming the limit; so is the library's report of it, whatever errno says then.
TEST(WorkbookLimits, TheZipLimitIsNamed) {
    const QString limit =
        QStringLiteral("Eine Arbeitsmappe fasst je Blatt ungepackt höchstens 4 GB (4.294.967.295 "
                       "Bytes, die Grenze des Zip-Formats ohne ZIP64). Das Format CSV UTF-8 hat "
                       "diese Grenze nicht.");
    const struct {
        const char* name;
        QString reason, expected;
    } cases[] = {
        {"a sheet of 4 GB", SheetTooLarge(QStringLiteral("Bauteil 01"), kMaxPartBytes),
         QStringLiteral("Das Blatt \"Bauteil 01\" wäre ungepackt 4294967295 Bytes groß. ") + limit},
        {"a sheet of 4 GB less 64 KiB", SheetTooLarge(QStringLiteral("Daten"), kMaxPartBytes - 65536),
         QString()},
        {"the library's zip error", PackingFailure(LXW_ERROR_ZIP_BAD_ZIP_FILE, ENOENT), limit},
        {"a full disk", PackingFailure(LXW_ERROR_ZIP_FILE_OPERATION, ENOSPC),
         QStringLiteral("Kein Speicherplatz mehr auf dem Gerät")},
        {"another error", PackingFailure(LXW_ERROR_MEMORY_MALLOC_FAILED, 0),
         QString::fromUtf8(lxw_strerror(LXW_ERROR_MEMORY_MALLOC_FAILED))},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.reason, c.expected) << c.name;
}

// A device that is always full: the write fails with the system's reason, no temporary file remains.
TEST_F(TypedExport, FullDeviceFailsWithoutLeavingFiles) {
    ds.AddFieldDef(QStringLiteral("ID"), TFieldType::ftInteger);
    for (int i = 0; i < 1000; ++i)
        ds.AppendRecord({int64_t{i}});
    Open();
    for (TCustomDBGridExport* writer :
         {static_cast<TCustomDBGridExport*>(&csv), static_cast<TCustomDBGridExport*>(&xlsx),
          static_cast<TCustomDBGridExport*>(&mat)}) {
        writer->FileName = QStringLiteral("/dev/full");
        try {
            writer->ExportGrid();
            ADD_FAILURE() << "the write must fail";
        } catch (const EWriteError& error) {
            EXPECT_EQ(QString::fromUtf8(error.what()),
                      QStringLiteral("Die Datei \"/dev/full\" kann nicht geschrieben werden. %1")
                          .arg(QStringLiteral("Kein Speicherplatz mehr auf dem Gerät")));
        }
        EXPECT_TRUE(Files().isEmpty()) << Files().join(u' ').toStdString();
    }
}

// A full disk (here a file size limit) while the rows are written, for a workbook also in the library's
// own temporary files: the failure names the system's reason, the older file stays, nothing is left.
TEST_F(TypedExport, FullDiskKeepsTheOlderFile) {
    ds.AddFieldDef(QStringLiteral("T"), TFieldType::ftString);
    for (int i = 0; i < 40000; ++i)
        ds.AppendRecord({QString(60, u'x')});
    Open();
    for (TCustomDBGridExport* writer :
         {static_cast<TCustomDBGridExport*>(&csv), static_cast<TCustomDBGridExport*>(&xlsx)}) {
        SCOPED_TRACE(writer->FileName.toStdString());
        Put(writer->FileName, "old");
        rlimit saved{};
        getrlimit(RLIMIT_FSIZE, &saved);
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = saved;
        limited.rlim_cur = 256 * 1024;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
        try {
            writer->ExportGrid();
            ADD_FAILURE() << "the write must fail";
        } catch (const EWriteError& error) {
            EXPECT_TRUE(
                QString::fromUtf8(error.what()).endsWith(QStringLiteral("Datei zu groß")))
                << error.what();
        }
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previousHandler);
        EXPECT_EQ(Get(writer->FileName), "old");
        EXPECT_EQ(Files().size(), 1) << Files().join(u' ').toStdString();
        QFile::remove(writer->FileName);
    }
}

} // namespace

// A disk that fills while the workbook is packed: the library copies each sheet's rows into a file of its
// own in the target's folder and ignores the copy's failed writes, so the packed sheet would lose rows
// without a word. The short sheet is found: the export fails, the older file stays, nothing is left.
TEST_F(TypedExport, DiskFullWhilePackingKeepsTheOlderFile) {
    const QString full = Path("full");
    ASSERT_TRUE(QDir().mkdir(full));
    // About 4 MB of rows fit; their copy for packing does not.
    if (QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=6m", "tmpfs", full}) != 0)
        GTEST_SKIP() << "a small file system needs root to mount";
    // Unmounts on leaving the test by a failed assertion as well as at its end, and before the
    // fixture removes the temporary folder, because the test's locals are destroyed before the
    // fixture.
    struct Unmount {
        QString folder;
        ~Unmount() { QProcess::execute("umount", {folder}); }
    } unmount{full};
    ds.AddFieldDef(QStringLiteral("T"), TFieldType::ftString);
    for (int i = 0; i < 30000; ++i)
        ds.AppendRecord({QString(60, u'x') + QString::number(i)});
    Open();
    // The temporary files for packing lie beside the target, so moving the target here makes the
    // rows and their copy compete for the same 6 MB.
    xlsx.FileName = full + QStringLiteral("/Daten.xlsx");
    Put(xlsx.FileName, "old");
    try {
        xlsx.ExportGrid();
        ADD_FAILURE() << "the export must fail";
    } catch (const EWriteError& error) {
        EXPECT_TRUE(
            QString::fromUtf8(error.what())
                .startsWith(
                    QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden.").arg(xlsx.FileName)))
            << error.what();
    }
    EXPECT_EQ(Get(xlsx.FileName), "old");
    // Lists the mounted folder directly, since Files() looks into its parent and leaves out
    // subfolders.
    EXPECT_EQ(QDir(full).entryList(QDir::Files | QDir::Hidden), QStringList{"Daten.xlsx"});
}
