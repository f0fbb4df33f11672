/*
 * Connects one in-memory dataset through a source and a grid to three writers, each with its own
 * target file in a temporary folder. A test fills the dataset, calls Open and then exports.
 * Progress reports are collected on the way, and the written files can be read back as JSON from
 * Python scripts.
 */
#pragma once
// The typed writers (CSV UTF-8, xlsx, MAT) on a real in-memory dataset, their files in a temporary folder.
#include "grid_export/DBGridCsvUtf8Export.h"
#include "grid_export/DBGridMatExport.h"
#include "grid_export/DBGridXlsxExport.h"
#include "support/MemDataSet.h"
#include "support/ProgramFormats.h"
#include "support/PythonReaders.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <functional>
#include <vector>

namespace qrt::test {

class TypedExport : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        savedTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", dir.path().toUtf8()); // where a workbook for a device is built
        grid.SetDataSource(&source);
        // The casts give the braced list one element type; three different pointer types would not
        // deduce.
        for (TCustomDBGridExport* e :
             {static_cast<TCustomDBGridExport*>(&csv), static_cast<TCustomDBGridExport*>(&xlsx),
              static_cast<TCustomDBGridExport*>(&mat)}) {
            e->Grid = &grid;
            e->Silent = false;
            e->OnProgress = [this](TCustomDBGridExport& sender, uint32_t, uint32_t max, uint32_t position,
                                   const QString& text, bool& aContinue) {
                reports.push_back({max, position, text, sender.Phase()});
                // The report is stored before stop is asked, so the one that ends an export is
                // also in reports. With stop empty the export runs on.
                if (stop && stop(max, position, text)) aContinue = false;
            };
        }
        csv.FileName = Path("Daten.csv");
        xlsx.FileName = Path("Daten.xlsx");
        mat.FileName = Path("Daten.mat");
    }
    void TearDown() override { qputenv("TMPDIR", savedTmp); }

    QString Path(const QString& name) const { return dir.filePath(name); }
    // Hidden files count too, so a leftover temporary file shows up whatever its name; subfolders
    // are not listed.
    QStringList Files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }
    QJsonArray ReadXlsx() const {
        return qrt::test::RunReader(QStringLiteral("read_xlsx.py"), {xlsx.FileName}).array();
    }
    QJsonObject ReadCsv(const QString& timeColumn) const {
        return qrt::test::RunReader(QStringLiteral("read_csv.py"), {csv.FileName, timeColumn}).object();
    }
    void Open() { ds.Open(); }

    struct Report {
        uint32_t max, position;
        QString text;
        TExportPhase phase;
    };

    qrt::test::ProgramFormats formats;
    QTemporaryDir dir;
    QByteArray savedTmp;
    TMemDataSet ds;
    // Declared after ds and before grid and the writers: members are destroyed in reverse, so each
    // user goes before what it points to.
    TDataSource source{&ds};
    TDBGrid grid;
    TDBGridCsvUtf8Export csv;
    TDBGridXlsxExport xlsx;
    TDBGridMatExport mat;
    std::vector<Report> reports;
    std::function<bool(uint32_t max, uint32_t position, const QString& text)> stop;
};

} // namespace qrt::test
