// qrtexport-batch --chart: an order's chart as a picture in --output, drawn as the window's chart shows it.
#include "BatchCommand.h"

#include "BatchParts.h"
#include "SummaryJson.h"
#include "TerminalText.h"
#include "chart/ChartPicture.h"
#include "export_core/ExportRules.h"

#include <QCoreApplication>
#include <QJsonObject>

namespace qrt {

namespace {

// The file's texts: written in German, given in the chosen language by the translation catalogue.
struct TTexts {
    Q_DECLARE_TR_FUNCTIONS(BatchChart)
};

// Only marked here; the lookup happens where tr is called, so the context must stay the one TTexts
// declares. Both ways a stop can surface below use this text.
const char* const kStoppedChart = QT_TRANSLATE_NOOP(
    "BatchChart",
    "Abgebrochen: das Diagramm wurde nicht gespeichert; eine ältere Datei dieses Namens bleibt.");

// The picture's line of the summary.
QJsonObject PictureJson(const TListedOrder& order, const TChartPictureRequest& request,
                        const TChartPictureResult& result) {
    // Width and height are those asked for, while column, points and bytes come from the finished
    // drawing.
    return QJsonObject{
        {QStringLiteral("path"), request.path},
        {QStringLiteral("orderKey"), OrderKeyJson(TOrderKey(request.orderKey))},
        {QStringLiteral("testNumber"), order.testNumber},
        {QStringLiteral("column"), result.column.fieldName},
        {QStringLiteral("format"), PictureFormatOf(request.path) == TPictureFormat::Png ? "png" : "svg"},
        {QStringLiteral("width"), request.size.width()},
        {QStringLiteral("height"), request.size.height()},
        {QStringLiteral("points"), qint64(result.points)},
        {QStringLiteral("bytes"), qint64(result.bytes)}};
}

} // namespace

int TBatchCommand::Chart(const TOrder& order) {
    const TChartPictureRequest request = ChartRequest(order);
    // Both targets are checked before the folder is made and the picture drawn, so a refused name
    // costs no work and leaves no new folder. Standard output counts only with the JSON summary.
    CheckedAsInput([&] {
        ClassifyOutputTarget(request.path, request.rules); // one picture, also with a line per component
        if (options_.json) ClassifyOutputTarget(QStringLiteral("-"), request.rules);
    });
    MakeFolder(request.path);
    TChartPictureResult result;
    try {
        result = RenderChartPicture(parts_->connection, request);
    } catch (const EChartColumnError& error) {
        // Raised again as bad input, so RunSteps answers kExitUsage; left as it is, it would end
        // in the general handler with kExitFailure.
        throw EBadInput(QString::fromUtf8(error.what()));
    } catch (const EChartStopped&) {
        Print(stderr, TTexts::tr(kStoppedChart));
        return kExitStopped;
    } catch (const std::exception& error) {
        // Without a stop this is a real failure, and RunSteps reports it.
        if (!parts_->core.StopRequested()) throw;
        // The database ended the statement under way for the stop.
        Print(stderr, StoppedFailure(TTexts::tr(kStoppedChart), error));
        return kExitStopped;
    }
    if (!options_.quiet)
        Print(stderr, TTexts::tr("%1: Diagramm %2 aus %3 Messwerten")
                          .arg(TerminalText(request.path), TerminalText(result.column.AxisTitle()),
                               QString::number(result.points)));
    if (!options_.json) return kExitOk;
    // The picture is complete by now, so a summary that cannot be written changes the exit code
    // but does not take the picture back.
    return WriteSummary(SummaryText(QJsonArray{PictureJson(order, request, result)}), request.rules)
               ? kExitOk
               : kExitFailure;
}

TChartPictureRequest TBatchCommand::ChartRequest(const TOrder& order) const {
    // Must come before the key is dereferenced as a number below. The refusal names both the test
    // number and the key, with EBadInput leading to kExitUsage.
    if (!OrderKeyFitsStatements(order.key))
        throw EBadInput(TTexts::tr("Das Diagramm von Auftrag %1 kann nicht gezeichnet werden: sein "
                                   "Auftragsschlüssel %2 ist keine ganze Zahl")
                            .arg(TerminalText(order.testNumber), TerminalText(order.key)));
    TChartPictureRequest request;
    request.orderKey = *OrderKeyNumber(order.key);
    request.heading = TTexts::tr("Versuch %1").arg(order.testNumber.trimmed());
    request.column = options_.chart;
    request.perComponent = options_.perComponent;
    request.size = options_.chartSize;
    request.path = AbsoluteOutput();
    // Connect has already put the database file into these rules, so the request must be built
    // after it.
    request.rules = parts_->exporter.OutputRules;
    // Lets the drawing notice a RequestStop from another thread. It captures this, so the request
    // must not outlive the command.
    request.stopAsked = [this] { return parts_->core.StopRequested(); };
    return request;
}

} // namespace qrt
