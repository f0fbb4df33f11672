/*
 * Builds the manifest's JSON and writes it, at the run's end or from a record kept while the run
 * goes on. The run fills TManifestRecord through Update and names the file with SetTarget.
 * WriteSoFar and WriteAtStop write copies marked incomplete, and WriteFinal closes the record to
 * both until BeginRound opens it again. One mutex guards the whole record and is held through the
 * file writes, so the run's thread and the stop's never write at the same time.
 */
#include "RunManifest.h"

#include "SummaryJson.h"
#include "export_core/ExportRules.h"
#include "platform/files/FileUtils.h"
#include "platform/files/OutputTarget.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

namespace qrt {

namespace {

// The file's texts: written in German, given in the chosen language by the translation catalogue.
struct TTexts {
    Q_DECLARE_TR_FUNCTIONS(RunManifest)
};

QJsonArray Files(const TManifestOrder& order) {
    QJsonArray files;
    for (const TExportedFile& file : order.files) {
        // "-" stands for standard output and must stay; made absolute, it would name a file in the
        // working folder.
        const QString path =
            file.path == QStringLiteral("-") ? file.path : QFileInfo(file.path).absoluteFilePath();
        files.append(QJsonObject{{QStringLiteral("path"), path},
                                 {QStringLiteral("component"), ComponentJson(file.component)},
                                 {QStringLiteral("records"), qint64(file.records)},
                                 {QStringLiteral("bytes"), qint64(file.bytes)},
                                 {QStringLiteral("sha256"), TextOrNull(QString::fromLatin1(file.sha256))}});
    }
    return files;
}

// The fields of one order, into the object given.
void PutOrder(QJsonObject& object, const TManifestOrder& order) {
    object.insert(QStringLiteral("orderKey"), OrderKeyJson(order.orderKey));
    object.insert(QStringLiteral("testNumber"), TextOrNull(order.testNumber));
    object.insert(QStringLiteral("snapshot"), TextOrNull(order.snapshot));
    object.insert(QStringLiteral("files"), Files(order));
}

} // namespace

QByteArray ManifestJson(const TRunManifest& manifest) {
    QJsonObject object{{QStringLiteral("version"), manifest.version},
                       {QStringLiteral("database"), manifest.database},
                       {QStringLiteral("format"), manifest.format->Name()},
                       {QStringLiteral("complete"), manifest.complete}};
    if (*manifest.format == *FormatByName(QStringLiteral("mat")))
        object.insert(QStringLiteral("matVersion"),
                      manifest.matVersion == TMatVersion::V73 ? QStringLiteral("7.3") : QStringLiteral("7"));
    if (!manifest.selection.isEmpty()) object.insert(QStringLiteral("selection"), manifest.selection);
    // The flag decides the shape, not the number of orders: with several orders asked for and none
    // recorded, "orders" is an empty array.
    if (manifest.severalOrders) {
        QJsonArray orders;
        for (const TManifestOrder& order : manifest.orders) {
            QJsonObject entry;
            PutOrder(entry, order);
            orders.append(entry);
        }
        object.insert(QStringLiteral("orders"), orders);
    } else {
        // A run that failed before its order was known still says what it wrote: nothing.
        PutOrder(object, manifest.orders.empty() ? TManifestOrder{} : manifest.orders.front());
    }
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

void WriteManifest(const QString& path, const TRunManifest& manifest, const TOutputRules& rules) {
    const QByteArray text = ManifestJson(manifest);
    MakeFolderPath(QFileInfo(path).absolutePath()); // as the folders of the files are made
    // The text is complete before the file is opened, and Commit comes last, so a failed Write
    // never reaches it.
    TOutputFile out(path, rules);
    out.Write(text.constData(), static_cast<size_t>(text.size()));
    out.Commit();
}

void TManifestRecord::Update(const std::function<void(TRunManifest&)>& change) {
    // The mutex is not recursive: change must not call a method of this record, and while it runs
    // a stop has to wait.
    const std::lock_guard lock(mutex_);
    change(manifest_);
}

void TManifestRecord::SetTarget(const QString& path, const TOutputRules& rules) {
    const std::lock_guard lock(mutex_);
    // Made absolute now, so a later change of the working folder does not move the manifest.
    path_ = QFileInfo(path).absoluteFilePath();
    rules_ = rules;
}

void TManifestRecord::WriteAtStop() {
    const std::lock_guard lock(mutex_);
    // A stop that waited for the lock during WriteFinal finds final_ set here and leaves the run's
    // own manifest alone.
    if (final_ || path_.isEmpty()) return;
    // The copy takes the false flag, so the record itself stays as the run left it.
    TRunManifest stopped = manifest_;
    stopped.complete = false;
    try {
        WriteManifest(path_, stopped, rules_);
    } catch (const EFileError& error) {
        const QString message =
            TTexts::tr("Das Manifest wurde nicht geschrieben. %1").arg(QString::fromUtf8(error.what()));
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    }
}

void TManifestRecord::WriteSoFar() {
    const std::lock_guard lock(mutex_);
    if (final_ || path_.isEmpty()) return;
    TRunManifest sofar = manifest_;
    sofar.complete = false;
    // Unlike at a stop, a failure goes to the caller, who can then hold back what was to follow.
    WriteManifest(path_, sofar, rules_);
}

void TManifestRecord::WriteFinal(bool complete) {
    const std::lock_guard lock(mutex_);
    // Set under the same lock as the write, so no stop can get in between. There is no check for
    // an empty path: SetTarget must come first.
    final_ = true;
    manifest_.complete = complete;
    WriteManifest(path_, manifest_, rules_);
}

void TManifestRecord::BeginRound() {
    const std::lock_guard lock(mutex_);
    // Lets WriteSoFar and WriteAtStop write again. The target, version, database and format carry
    // over; only the orders and the complete flag start afresh.
    final_ = false;
    manifest_.complete = false;
    manifest_.orders.clear();
}

} // namespace qrt
