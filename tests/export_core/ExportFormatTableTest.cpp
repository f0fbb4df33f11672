// The format table: every row reachable by its name and its file type, the classic file first and the only
// one without a writer of its own or kept after a stop, and the name-and-format rule walking the rows.
#include "export_core/ExportFormat.h"
#include "grid_export/DBGridTypedExport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace qrt {
namespace {

const TExportFormat& Row(const char* name) {
    const TExportFormat* format = FormatByName(QString::fromLatin1(name));
    if (!format) throw std::runtime_error(std::string("no format ") + name);
    return *format;
}

TEST(ExportFormats, EveryRowIsFoundByItsNameAndItsFileType) {
    const std::span<const TExportFormat> formats = ExportFormats();
    ASSERT_EQ(formats.size(), 4u);
    EXPECT_EQ(&formats.front(), &ClassicFormat());
    const QStringList types = ExportFileTypes();
    ASSERT_EQ(types.size(), qsizetype(formats.size()));
    for (size_t i = 0; i < formats.size(); ++i) {
        const TExportFormat& format = formats[i];
        SCOPED_TRACE(format.name);
        EXPECT_EQ(FormatByName(format.Name()), &format);
        EXPECT_EQ(FormatByName(format.Name().toUpper()),
                  format.Name() == format.Name().toUpper() ? &format : nullptr);
        EXPECT_EQ(types[qsizetype(i)], QString::fromUtf8(format.fileType));
        EXPECT_EQ(&FormatOfFileType(int(i) + 1), &format);
        EXPECT_EQ(FileTypeOfFormat(format), int(i) + 1);
        EXPECT_TRUE(types[qsizetype(i)].endsWith(QStringLiteral("(*.") + format.Extension() + u')'));
        // Only the classic file is the front end's own exporter, and only it keeps what a stop left.
        const bool classic = format == ClassicFormat();
        EXPECT_EQ(format.makeWriter == nullptr, classic);
        EXPECT_EQ(format.stopKeeps == TStopKeeps::LinesSoFar, classic);
        if (format.makeWriter) {
            EXPECT_FALSE(format.makeWriter()->PartsOpen());
        }
    }
    EXPECT_EQ(&FormatOfFileType(0), &ClassicFormat());
    EXPECT_EQ(&FormatOfFileType(5), &ClassicFormat());
    EXPECT_EQ(FormatByName(QStringLiteral("csv ")), nullptr);
    EXPECT_EQ(FormatNamesText(), QStringLiteral("csv, csv-utf8, xlsx und mat"));
}

// Per component the CSV formats write files, the workbook one file of sheets, built where it can seek.
TEST(ExportFormats, PerComponentFilesOrSheets) {
    const struct {
        const char* name;
        TComponentOutput perComponent;
        bool seekable;
        QString ownPart, twoParts, jsonKey;
    } cases[] = {
        {"csv", TComponentOutput::Files, false, "eigene Datei", {}, {}},
        {"csv-utf8", TComponentOutput::Files, false, "eigene Datei", {}, {}},
        {"xlsx", TComponentOutput::Parts, true, "eigenes Blatt", "2 Blätter", "sheets"},
        {"mat", TComponentOutput::Parts, true, "eigene Variable", "2 Variablen", "variables"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TExportFormat& format = Row(c.name);
        EXPECT_EQ(format.perComponent, c.perComponent);
        EXPECT_EQ(format.needsSeekableFile, c.seekable);
        EXPECT_EQ(format.FilePerComponent(true), c.perComponent == TComponentOutput::Files);
        EXPECT_FALSE(format.FilePerComponent(false));
        EXPECT_EQ(OwnPartText(format), c.ownPart);
        if (format.perComponent == TComponentOutput::Parts) {
            EXPECT_EQ(PartsText(format, 2), c.twoParts);
            EXPECT_EQ(PartsText(format, 1), QStringLiteral("1 ") + QString::fromUtf8(format.partOne));
        }
        EXPECT_EQ(QString::fromLatin1(format.partsKey), c.jsonKey);
    }
    // A writer of files has no parts to begin.
    EXPECT_THROW(Row("csv-utf8").makeWriter()->BeginParts(), EExportDBGridException);
}

TEST(ExportFormats, TheExtensionDecidesWhereItNamesAFormat) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("pipe.xlsx"));
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    const struct {
        QString name;
        const char* chosen;
        const char* format;
        QString file; // as ChooseExportFile confirms it; empty: no name the save dialog gives
    } cases[] = {
        {QStringLiteral("a.xlsx"), "csv", "xlsx", QStringLiteral("a.xlsx")},
        {QStringLiteral("a.XLSX"), "csv-utf8", "xlsx", QStringLiteral("a.XLSX")},
        {QStringLiteral("a.csv"), "xlsx", "csv", QStringLiteral("a.csv")},
        {QStringLiteral("a.Csv"), "csv-utf8", "csv-utf8", QStringLiteral("a.Csv")},
        {QStringLiteral("a.csv"), "csv", "csv", QStringLiteral("a.csv")},
        {QStringLiteral("a.txt"), "xlsx", "xlsx", QStringLiteral("a.txt")},
        {QStringLiteral("Daten"), "xlsx", "xlsx", QStringLiteral("Daten.xlsx")},
        {QStringLiteral("Daten"), "csv-utf8", "csv-utf8", QStringLiteral("Daten.csv")},
        {QStringLiteral("x.xlsx/Daten"), "csv", "csv", QStringLiteral("x.xlsx/Daten.csv")},
        {QStringLiteral("-"), "csv-utf8", "csv-utf8", QString()},
        {fifo, "csv", "csv", fifo}, // a FIFO takes what it is given
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString() + " " + c.chosen);
        EXPECT_EQ(&FormatOfName(c.name, Row(c.chosen)), &Row(c.format));
        if (c.file.isEmpty()) continue;
        const TChosenExport chosen = ChooseExportFile(c.name, Row(c.chosen));
        EXPECT_EQ(chosen.format, &Row(c.format));
        EXPECT_EQ(chosen.fileName, c.file);
    }
}

} // namespace
} // namespace qrt
