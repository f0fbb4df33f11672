#include "DBGridMatExport.h"

#include "MatWriting.h"
#include "WorkbookFile.h"
#include "platform/files/OutputTarget.h"
#include "platform/rtl/FileError.h"

#include <matio.h>

#include <QCoreApplication>
#include <QLocale>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <numeric>

namespace qrt {

namespace {

// The messages: written in German, given in the chosen language by the translation catalogue.
struct TTexts {
    Q_DECLARE_TR_FUNCTIONS(DBGridMatExport)
};

constexpr auto kPollInterval = std::chrono::milliseconds(20);
// The file against the variables unpacked: measurement columns pack to about half.
constexpr double kPackedShare = 0.5;
constexpr int kHeaderTextLength = 115;

// HDF5 locks a file it opens, by a lock of its own that the temporary file's lock (TemporaryFile.h) would
// refuse; the temporary file's lock already keeps others off. Set before any thread runs, unless the user
// set it.
const bool kHdf5LocksNot = [] { return ::setenv("HDF5_USE_FILE_LOCKING", "FALSE", 0) == 0; }();

QString Bytes(uint64_t bytes) {
    return QLocale(QLocale::German).toString(static_cast<qulonglong>(bytes));
}

} // namespace

TDBGridMatExport::TDBGridMatExport() {
    (void)kHdf5LocksNot;
    Caption = TTexts::tr("Export nach MATLAB...");
    WritingCaption = TTexts::tr("MAT-Datei wird geschrieben...");
}

TDBGridMatExport::~TDBGridMatExport() = default;

QByteArray TDBGridMatExport::HeaderText(TMatVersion version) {
    QByteArray text = QByteArrayLiteral("MATLAB ") + (version == TMatVersion::V73 ? "7.3" : "5.0") +
                      " MAT-file, written by QRTExport " QRT_VERSION;
    text = text.left(kHeaderTextLength);
    return text + QByteArray(kHeaderTextLength - text.size(), ' ');
}

void TDBGridMatExport::OpenFile() {
    file_ = std::make_unique<TWorkbookFile>(FileName, OutputRules);
    parts_.clear();
    variableNames_ = TMatNames{};
    variableNames_.Unique(QStringLiteral("Info"));
    partCount_ = 0;
    FBytesWritten = 0;
    FSha256.clear();
}

void TDBGridMatExport::DropFile() {
    // Within BeginParts's span the span goes on: later walks hold nothing until EndParts.
    file_.reset();
    parts_.clear();
}

void TDBGridMatExport::BeginParts() {
    if (file_) throw EExportDBGridException(QStringLiteral("A MAT file is already open"));
    OpenFile();
    session_ = true;
}

void TDBGridMatExport::DiscardParts() {
    DropFile();
    session_ = false;
}

bool TDBGridMatExport::EndParts() {
    if (!file_) return false;
    FStopped = false;
    bool saved = false;
    try {
        saved = WriteAndSave();
    } catch (...) {
        DiscardParts();
        throw;
    }
    DiscardParts();
    return saved;
}

bool TDBGridMatExport::WriteRecords() {
    partSaved_ = false;
    // The output opens first: a refused target is a file error before anything is read.
    if (!session_) {
        file_.reset();
        OpenFile();
    }
    if (!file_) return false; // an earlier walk discarded the file
    ReadTypedColumns();
    const bool result = WalkRecords();
    return result && !FStopped;
}

void TDBGridMatExport::WriteHeader() {
    TMatPart part;
    part.name = variableNames_.Unique(VariableName);
    part.columns = MatColumns(FTypedColumns);
    if (Version == TMatVersion::V73)
        for (const TMatColumn& column : part.columns)
            if (column.kind == TMatColumnKind::Text)
                file_->WriteFailed(TTexts::tr("MAT v7.3 nimmt nur Zahlen auf, die Spalte \"%1\" hält Texte. "
                                              "MAT v7 (--mat-version 7) nimmt sie auf.")
                                       .arg(column.fieldName));
    part.bytes = StructBytes(part.columns);
    parts_.push_back(std::move(part));
}

void TDBGridMatExport::WriteRecord(bool&) {
    TMatPart& part = parts_.back();
    for (TMatColumn& column : part.columns)
        part.bytes += column.Append();
    if (Version == TMatVersion::V7 && part.bytes > VariableByteLimit) TooLarge(part);
}

void TDBGridMatExport::TooLarge(const TMatPart& part) const {
    file_->WriteFailed(
        TTexts::tr("Die Variable \"%1\" wird nach %2 Datensätzen schon %3 Bytes groß; MAT v7 fasst je "
                   "Variable höchstens 2 GiB (2.147.483.647 Bytes). Das Format csv-utf8 hat diese Grenze "
                   "nicht.")
            .arg(QString::fromLatin1(part.name), Bytes(FRecordsWritten + 1), Bytes(part.bytes)));
}

bool TDBGridMatExport::SaveOutput() {
    if (session_) {
        partSaved_ = true;
        return true;
    }
    const bool saved = WriteAndSave();
    DropFile();
    return saved;
}

void TDBGridMatExport::CloseOutput() {
    // A walk whose variable was not kept (a stop, a failure, a refusal) ends the file it belongs to.
    if (!partSaved_) DropFile();
}

void TDBGridMatExport::DiscardOutput() {
    DropFile();
}

bool TDBGridMatExport::WriteAndSave() {
    // Every report from here on is of the writing, on every way out back to the records' phase.
    const struct TWritingPhase {
        TExportPhase& phase;
        ~TWritingPhase() { phase = TExportPhase::Records; }
    } writingPhase{FPhase = TExportPhase::Packing};
    TWorkbookFile& file = *file_;
    if (Version == TMatVersion::V73)
        for (const TMatPart& part : parts_)
            for (const TMatColumn& column : part.columns)
                if (column.WrittenAsText())
                    file.WriteFailed(TTexts::tr("MAT v7.3 nimmt nur Zahlen auf, die Spalte \"%1\" hält ganze "
                                                "Zahlen über 2^53, die nur als Text genau bleiben. MAT v7 "
                                                "(--mat-version 7) nimmt sie auf.")
                                         .arg(column.fieldName));
    const uint64_t bytes =
        std::accumulate(parts_.begin(), parts_.end(), uint64_t{0},
                        [](uint64_t sum, const TMatPart& part) { return sum + part.bytes; });
    const double estimate = std::max(1.0, static_cast<double>(bytes) * kPackedShare);

    QuietMatio();
    const bool v73 = Version == TMatVersion::V73;
    // libmatio opens the file by a path: the temporary file through its descriptor, which leads to it
    // whatever became of its name; HDF5 resolves a path, so a v7.3 file is built under its temporary name.
    const QByteArray path = v73 ? file.NamedPath() : "/proc/self/fd/" + QByteArray::number(file.Descriptor());
    mat_t* mat =
        Mat_CreateVer(path.constData(), HeaderText(Version).constData(), v73 ? MAT_FT_MAT73 : MAT_FT_MAT5);
    if (!mat) {
        const QString message = TakeMatioMessage();
        file.WriteFailed(message.isEmpty() ? TTexts::tr("Die MAT-Datei kann nicht angelegt werden.")
                                           : message);
    }
    partCount_ = static_cast<int>(parts_.size());
    const TMatInfo info{TestNumber, OrderKey, QStringLiteral(QRT_VERSION)};
    const auto writing = std::make_unique<TMatWriting>(mat, std::move(parts_), info, true);
    parts_.clear();
    const auto giveUp = [&] {
        // The worker goes on into a file without a name; the writing object lets it go.
        FStopped = true;
        file.Discard();
        return false;
    };
    if (!ReportProgress(0, kWritingSteps, 0, WritingCaption)) return giveUp();
    while (!writing->WaitFor(kPollInterval)) {
        const double share = static_cast<double>(file.Size()) / estimate;
        const auto position = static_cast<uint32_t>(std::min(share, 0.999) * kWritingSteps);
        if (!ReportProgress(0, kWritingSteps, position, WritingCaption)) return giveUp();
    }
    if (const QString error = writing->Error(); !error.isEmpty()) {
        file.Discard();
        if (writing->SystemError() != 0) file.WriteFailed(writing->SystemError());
        file.WriteFailed(error);
    }
    // libmatio does not check its writes of a v7 file (a full disk, a size limit): each variable it wrote
    // must be in the file whole.
    if (!v73 && !MatElementsWhole(file.Descriptor(), size_t(partCount_) + 1)) {
        file.Discard();
        if (writing->LastSystemError() != 0) file.WriteFailed(writing->LastSystemError());
        file.WriteFailed(TTexts::tr("Die MAT-Datei ist unvollständig: ist der Datenträger voll?"));
    }
    // Written; a copy through to a stream asks again between its blocks.
    const auto goOn = [&] { return ReportProgress(0, kWritingSteps, kWritingSteps, WritingCaption); };
    if (!goOn() || !file.Commit(goOn)) return giveUp();
    FBytesWritten = file.BytesWritten();
    FSha256 = file.Sha256();
    return true;
}

} // namespace qrt
