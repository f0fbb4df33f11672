#include "ChangedOrders.h"

#include "TerminalText.h"
#include "export_core/ColumnFormats.h"
#include "export_core/ExportRules.h"
#include "export_core/Statements.h"
#include "platform/data/firebird/FireDAC.h"
#include "platform/files/FileUtils.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonDocument>
#include <algorithm>
#include <set>

namespace qrt {

namespace {

// The file's texts: written in German, given in the chosen language by the translation catalogue.
struct TTexts {
    Q_DECLARE_TR_FUNCTIONS(ChangedOrders)
};

QString Text(TFDQuery& query, const char* field) {
    return query.FieldByName(QLatin1String(field)).AsString().trimmed();
}

TFingerprint FingerprintOfRow(TFDQuery& query) {
    return {query.FieldByName(QStringLiteral("VERSUCHSNR")).AsString(),
            Text(query, "AV"),
            Text(query, "CC"),
            Text(query, "MZ"),
            Text(query, "MV"),
            Text(query, "SV"),
            Text(query, "HV")};
}

// The database's moment as the engine gives it ("2024-03-01 08:00:00.1230").
QString DatabaseClock(TFDConnection& connection) {
    TFDQuery moment(&connection);
    moment.SQL = QStringList{SnapshotMomentStatement()};
    moment.Open();
    return Text(moment, "MOMENT");
}

QDateTime MomentOf(const QString& text) {
    return QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// Per order: the options of the run and the file its export is asked for.
QByteArray OrderOptions(const QByteArray& optionsHash, const TChangedCandidate& candidate) {
    return QCryptographicHash::hash(QByteArray(optionsHash + '\n' + candidate.target.toUtf8()),
                                    QCryptographicHash::Sha256)
        .toHex();
}

} // namespace

QByteArray OptionsHash(TFDConnection& connection, const TExportFormat& format, TMatVersion matVersion,
                       bool perComponent, const TExportSelection& selection, const QString& programVersion) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const auto add = [&](const QString& part) { hash.addData((part + u'\n').toUtf8()); };
    add(programVersion);
    add(format.Name());
    if (matVersion == TMatVersion::V73)
        add(QStringLiteral("MAT v7.3")); // v7 hashes as before it was a choice
    add(perComponent ? QStringLiteral("per component") : QStringLiteral("one file"));
    add(QString::fromUtf8(QJsonDocument(SelectionJson(selection)).toJson(QJsonDocument::Compact)));
    TFDQuery columns(&connection);
    columns.SQL = QStringList{MeasurementColumnTypesStatement()};
    columns.Open();
    for (; !columns.Eof(); columns.Next()) {
        QStringList parts;
        for (int i = 0; i < columns.FieldCount(); ++i)
            parts << columns.Fields(i).AsString();
        const TColumnSettings settings = ReadColumnSettings(Text(columns, "NAME"));
        parts << QString::number(settings.places) << settings.unit << settings.caption;
        add(parts.join(u'\x1f'));
    }
    return hash.result().toHex();
}

TChangedOrders::TChangedOrders(QString statePath, bool rebuild, int settleSeconds)
    : path_(std::move(statePath)), lock_(std::make_unique<TStateLock>(path_)), rebuild_(rebuild),
      settleSeconds_(settleSeconds) {
    if (!rebuild_) {
        state_ = ReadExportState(path_);
        return;
    }
    try {
        state_ = ReadExportState(path_); // what it knows of orders the database no longer has
    } catch (const EStateError&) {
        // The usual reason to rebuild it: nothing of it can be kept.
    }
}

void TChangedOrders::KeepLock() {
    if (lock_->AtItsPath()) return;
    lock_ = std::make_unique<TStateLock>(path_);
    // Another run may have written it meanwhile; without one, the files the state lists are looked at anew.
    if (QFileInfo::exists(path_)) state_ = ReadExportState(path_);
}

std::vector<size_t> TChangedOrders::Plan(TFDConnection& connection,
                                         const std::vector<TChangedCandidate>& candidates,
                                         const QByteArray& optionsHash, bool allOrders) {
    optionsHash_ = optionsHash;
    unchanged_ = settling_ = 0;
    newlyGone_.clear();
    inSnapshot_.clear();
    if (rebuild_) Rebuild(candidates);
    rebuild_ = false;
    // One statement in a short transaction: no long snapshot on a database that is being written.
    QElapsedTimer timer;
    timer.start();
    std::map<qint64, TFingerprint> found;
    {
        TSnapshotScope snapshot(connection);
        TFDQuery fingerprints(&connection);
        fingerprints.SQL = QStringList{FingerprintStatement()};
        fingerprints.Unidirectional = true;
        fingerprints.Open();
        for (; !fingerprints.Eof(); fingerprints.Next())
            if (const std::optional<qint64> key = OrderKeyNumber(Text(fingerprints, "AUFTRAGKEY")))
                found[*key] = FingerprintOfRow(fingerprints);
        fingerprints.Close();
        clock_ = DatabaseClock(connection);
        snapshot.End();
    }
    statementMs_ = timer.elapsed();
    if (allOrders) {
        for (auto& [key, order] : state_.orders) {
            if (found.count(key) || order.gone) continue;
            order.gone = true;
            newlyGone_
                << TTexts::tr("%1 (Schlüssel %2)").arg(TerminalText(order.testNumber.trimmed())).arg(key);
        }
    }
    std::vector<size_t> chosen;
    for (size_t i = 0; i < candidates.size(); ++i) {
        const TChangedCandidate& candidate = candidates[i];
        const auto now = found.find(candidate.key.Value());
        if (now == found.end()) continue; // deleted since the orders were read: the next round says so
        TOrderState& order = state_.orders[candidate.key.Value()];
        order.orderKey = candidate.key.Value();
        order.gone = false;
        if (order.testNumber.isEmpty()) order.testNumber = candidate.testNumber;
        if (!order.seen || *order.seen != now->second) {
            order.seen = now->second;
            order.seenSince = clock_;
        }
        if (UpToDate(order, now->second, OrderOptions(optionsHash_, candidate)))
            ++unchanged_;
        else if (Settling(order))
            ++settling_;
        else
            chosen.push_back(i);
    }
    gone_ = size_t(std::count_if(state_.orders.begin(), state_.orders.end(),
                                 [](const auto& entry) { return entry.second.gone; }));
    WriteExportState(path_, state_); // what was seen, for --settle; no order's files are named otherwise
    return chosen;
}

bool TChangedOrders::UpToDate(const TOrderState& order, const TFingerprint& found,
                              const QByteArray& options) const {
    if (!order.fingerprint || *order.fingerprint != found || order.options != options) return false;
    return std::all_of(order.files.begin(), order.files.end(), FileUnchanged);
}

bool TChangedOrders::Settling(const TOrderState& order) const {
    if (settleSeconds_ <= 0) return false;
    const QDateTime since = MomentOf(order.seenSince);
    const QDateTime now = MomentOf(clock_);
    return !since.isValid() || !now.isValid() || since.secsTo(now) < settleSeconds_;
}

// What is on disk now for each candidate, without a fingerprint: every order is exported once more, and a
// file whose bytes come out the same is left as it is.
// An order the old state names beyond the candidates (one the database no longer has: its kept files)
// stays, with those of its files that are still on disk.
void TChangedOrders::Rebuild(const std::vector<TChangedCandidate>& candidates) {
    TExportState rebuilt;
    for (const TChangedCandidate& candidate : candidates) {
        TOrderState order;
        order.orderKey = candidate.key.Value();
        order.testNumber = candidate.testNumber;
        for (const QString& file : candidate.possibleFiles)
            if (const std::optional<TStateFile> onDisk = FileOnDisk(file)) order.files.push_back(*onDisk);
        rebuilt.orders[order.orderKey] = order;
    }
    for (const auto& [key, old] : state_.orders) {
        if (rebuilt.orders.count(key)) continue;
        TOrderState order = old;
        order.fingerprint.reset();
        order.files.clear();
        for (const TStateFile& file : old.files)
            if (const std::optional<TStateFile> onDisk = FileOnDisk(file.path))
                order.files.push_back(*onDisk);
        rebuilt.orders[key] = order;
    }
    state_ = std::move(rebuilt);
}

std::function<void(TFDConnection&)> TChangedOrders::FingerprintReader(const TChangedCandidate& candidate) {
    const qint64 key = candidate.key.Value();
    inSnapshot_.erase(key);
    return [this, key, orderKey = candidate.key](TFDConnection& connection) {
        TFDQuery fingerprint(&connection);
        fingerprint.SQL = QStringList{FingerprintStatement(orderKey)};
        fingerprint.Open();
        inSnapshot_[key] = fingerprint.Eof() ? std::nullopt : std::optional(FingerprintOfRow(fingerprint));
    };
}

void TChangedOrders::Published(const TChangedCandidate& candidate, const std::vector<TExportedFile>& files) {
    TOrderState& order = state_.orders[candidate.key.Value()];
    std::vector<TStateFile> written;
    std::set<QString> paths;
    for (const TExportedFile& file : files) {
        const std::optional<TFileStamp> stamp = FileStampOf(file.path);
        if (!stamp) continue; // no regular file (never with --changed)
        written.push_back({file.path, file.sha256, stamp->size, stamp->modifiedNs});
        paths.insert(file.path);
    }
    // A component that lost its records: its older file is no longer this order's export.
    for (const TStateFile& old : order.files)
        if (!paths.count(old.path) && FileUnchanged(old)) DeleteFile(old.path);
    const auto snapshot = inSnapshot_.find(candidate.key.Value());
    order.fingerprint = snapshot == inSnapshot_.end() ? std::nullopt : snapshot->second;
    order.testNumber = candidate.testNumber;
    order.options = OrderOptions(optionsHash_, candidate);
    order.files = std::move(written);
    WriteExportState(path_, state_);
}

QString TChangedOrders::Summary(size_t exported) const {
    // The counts as a list: "--changed: 3 exportiert, 5 unverändert, …; Fingerabdrücke in 0.02 s".
    QStringList counts{TTexts::tr("%1 exportiert").arg(exported),
                       TTexts::tr("%1 unverändert").arg(unchanged_)};
    if (settleSeconds_ > 0) counts << TTexts::tr("%1 noch nicht ruhig (--settle)").arg(settling_);
    if (gone_ > 0) counts << TTexts::tr("%1 nicht mehr in der Datenbank").arg(gone_);
    QString line = QStringLiteral("--changed: ") + counts.join(QStringLiteral(", ")) + QStringLiteral("; ") +
                   TTexts::tr("Fingerabdrücke in %1 s").arg(double(statementMs_) / 1000.0, 0, 'f', 2);
    if (!newlyGone_.isEmpty())
        line += u'\n' + TTexts::tr("Nicht mehr in der Datenbank (ihre Dateien bleiben): %1")
                            .arg(newlyGone_.join(QStringLiteral(", ")));
    return line;
}

} // namespace qrt
