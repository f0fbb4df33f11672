/*
 * Turns order keys, component numbers and texts into JSON values in which null stands for "none",
 * and finished arrays into bytes. Both serialisers end their bytes with exactly one line break,
 * and WriteSummary sends such bytes to standard output, so building the text stays separate from
 * the writing that can fail.
 */
#include "SummaryJson.h"

#include "TerminalText.h"
#include "export_core/ExportRules.h"
#include "platform/rtl/FileError.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

namespace qrt {

namespace {

// The file's texts: written in German, given in the chosen language by the translation catalogue.
struct TTexts {
    Q_DECLARE_TR_FUNCTIONS(SummaryJson)
};

} // namespace

QJsonValue OrderKeyJson(std::optional<TOrderKey> key) {
    // A default-constructed QJsonValue is JSON null; the helpers below rely on this too.
    return key ? QJsonValue(key->Value()) : QJsonValue();
}

QJsonValue OrderKeyJson(const QString& key) {
    const std::optional<qint64> number = OrderKeyNumber(key);
    return number ? QJsonValue(*number) : QJsonValue(key);
}

QJsonValue ComponentJson(int component) {
    return component == 0 ? QJsonValue() : QJsonValue(component);
}

QJsonValue TextOrNull(const QString& text) {
    return text.isEmpty() ? QJsonValue() : QJsonValue(text);
}

QByteArray SummaryText(const QJsonArray& summary) {
    // Indented toJson already ends in a line break: trimming first keeps it from becoming two.
    return QJsonDocument(summary).toJson(QJsonDocument::Indented).trimmed() + '\n';
}

QByteArray RoundSummaryLine(int round, const QJsonArray& files) {
    return QJsonDocument(QJsonObject{{QStringLiteral("round"), round}, {QStringLiteral("files"), files}})
               .toJson(QJsonDocument::Compact) +
           '\n';
}

bool WriteSummary(const QByteArray& text, const TOutputRules& rules) {
    try {
        TOutputFile out(QStringLiteral("-"), rules);
        out.Write(text.constData(), static_cast<size_t>(text.size()));
        return true;
    } catch (const EReaderGone&) {
        // Passed on, so that the caller can tell a reader that left from a failed write, which
        // ends here as a message and false.
        throw;
    } catch (const EFileError& error) {
        Print(stderr, TTexts::tr("Die Zusammenfassung wurde nicht vollständig geschrieben. %1")
                          .arg(QString::fromUtf8(error.what())));
        return false;
    }
}

} // namespace qrt
