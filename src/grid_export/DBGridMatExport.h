#pragma once
// MATLAB files (.mat) through libmatio, which MATLAB, Octave (load), scipy (loadmat) and h5py read.
//
// What a file holds: one struct variable per walk, "Daten" (VariableName; a name made valid for MATLAB, as
// "Bauteil 01" becomes "Bauteil_01"), with one field per visible, exportable column in grid order, named from
// the database's field name as a valid, unique MATLAB name (MatNames.h), holding an N×1 column:
// - floating-point numbers as double, NULL NaN (NaN and infinities stay what they are); single precision by
//   its shortest digits; booleans 0 and 1;
// - integers and NUMERIC values as double, NULL NaN, when every value of the column is a double exactly
//   (at most 2^53 unscaled); else the whole column as a cell of their decimal texts ("9007199254740993",
//   NULL empty), so that no value is rounded unseen;
// - time stamps, dates and times as MATLAB date numbers: days from the year 0 (1970-01-01 is 719529) with
//   the milliseconds as the day's fraction (a time alone is that fraction);
// - texts as an N×1 cell of char (UTF-16 in the file, so Ω stays Ω), NULL an empty char.
// Beside them "Info": Pruefnummer, Auftragskey, Version (the program's), per column (a struct with the same
// fields) Feldname, Beschriftung, Einheit and Nachkommastellen ([] when none), and Zeit, how to read the
// date numbers in MATLAB and in Octave. Nothing in the file depends on the moment of writing: the header text
// is fixed ("MATLAB 5.0 MAT-file, written by QRTExport <version>"), so the same records give the same bytes
// (MAT v7; a v7.3 file carries HDF5's time stamps).
//
// Versions: MAT v7 (compressed; a variable holds at most 2 GiB unpacked, VariableByteLimit: a walk that goes
// beyond fails at that record, naming the size, and discards the file) or v7.3 (HDF5, Version), which holds
// numbers only: a text column is refused when its walk begins, an integer column beyond 2^53 before the
// file is written, naming the column.
//
// Memory: every column is held whole until its variable is written (MatVariables.h): about 8 bytes per
// number and the texts' UTF-16 with 8 bytes per text; while a variable with texts is written its cells take
// about 200 bytes more per text.
//
// Parts (DBGridTypedExport.h) as a workbook's sheets: BeginParts opens the target, per part BeginPart(name)
// and ExportGrid hold that part's variable, EndParts writes them in the order of the calls with one Info and
// replaces the target. A stop answer, a failure or a refusal by BeforeSave in any walk discards the whole
// file: later walks up to EndParts hold nothing and answer false, and EndParts answers false.
//
// Writing: after the walk, libmatio writes each variable in one blocking call; that runs on a worker
// thread (MatWriting.h) while the caller's thread reports progress every 20 ms in the phase Packing with
// WritingCaption and positions 0..kWritingSteps estimated from the temporary file's growth. A stop answer
// gives the writing up at once and leaves nothing (the worker writes on into a file without a name), as
// for a workbook (DBGridXlsxExport.h). The file is built in the temporary file of WorkbookFile.h: renamed
// over a regular file, copied through to standard output, a device or a FIFO.
//
// GUI thread only, like the framework; each export's worker is independent of the writer object.
#include "DBGridTypedExport.h"
#include "MatNames.h"
#include "MatVariables.h"
#include "MatVersion.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

namespace qrt {

class TWorkbookFile;

class TDBGridMatExport : public TCustomDBGridTypedExport {
public:
    static constexpr uint64_t kMaxVariableBytes = 0x7FFFFFFF;
    static constexpr uint32_t kWritingSteps = 1000;

    TDBGridMatExport();
    ~TDBGridMatExport() override; // discards an unwritten file

    TMatVersion Version = TMatVersion::V7;
    // The variable the next walk holds.
    QString VariableName = QStringLiteral("Daten");
    // MAT v7: the most bytes a variable may hold unpacked.
    uint64_t VariableByteLimit = kMaxVariableBytes;
    QString WritingCaption; // "MAT-Datei wird geschrieben..." in the chosen language

    void BeginParts() override;
    void BeginPart(const QString& name) override { VariableName = name; }
    bool EndParts() override;
    void DiscardParts() override;
    bool PartsOpen() const override { return file_ != nullptr; }
    // Of the last file: its record variables.
    int PartCount() const override { return partCount_; }

    // The header text, space-padded to the 115 characters that libmatio keeps before its NUL.
    static QByteArray HeaderText(TMatVersion version);

protected:
    bool WriteRecords() override;
    bool SaveOutput() override;
    void CloseOutput() override;
    void WriteHeader() override;
    void WriteRecord(bool& result) override;
    void DiscardOutput() override;

private:
    void OpenFile();
    void DropFile();
    bool WriteAndSave();
    [[noreturn]] void TooLarge(const TMatPart& part) const;

    std::unique_ptr<TWorkbookFile> file_;
    std::vector<TMatPart> parts_;
    TMatNames variableNames_;
    bool session_ = false;   // the file spans several walks (BeginParts)
    bool partSaved_ = false; // the walk's variable belongs to the file for good
    int partCount_ = 0;
};

} // namespace qrt
