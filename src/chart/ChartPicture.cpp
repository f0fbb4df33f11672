/*
 * Draws pictures in memory and writes them out as PNG or SVG. RenderChartPicture reads a column's
 * points into a TOffscreenChart, whose Write lays the chart out and hands its Paint to
 * WritePicture. That function renders the whole picture to bytes before it opens the output, and
 * commits only after the last stop check. The layout must come before painting, because no view
 * triggers it.
 */
#include "ChartPicture.h"

#include <QApplication>
#include <QBuffer>
#include <QChart>
#include <QFileInfo>
#include <QGraphicsLayout>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

namespace qrt {

namespace {

const QString kPictureTitle = QStringLiteral("QRT Daten Export - Diagramm");

QByteArray PngBytes(QSize size, const TPaint& paint) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        // The inner scope ends the painter before the image is saved.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        paint(painter, QRectF(QPointF(0, 0), size));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray SvgBytes(QSize size, const TPaint& paint) {
    QByteArray bytes;
    // Not opened here: the generator opens its device when painting begins.
    QBuffer buffer(&bytes);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(size);
    generator.setViewBox(QRect(QPoint(0, 0), size));
    generator.setTitle(kPictureTitle);
    {
        // The painter must end before the bytes are returned, as the generator writes the document
        // out only then.
        QPainter painter(&generator);
        painter.setRenderHint(QPainter::Antialiasing);
        paint(painter, QRectF(QPointF(0, 0), size));
    }
    return bytes;
}

} // namespace

TPictureFormat PictureFormatOf(const QString& path) {
    // Only the part after the last dot counts: "a.b.PNG" gives "png", while "a.svg.bak" gives
    // "bak" and raises.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"png") return TPictureFormat::Png;
    if (suffix == u"svg") return TPictureFormat::Svg;
    throw EPictureNameError(
        QStringLiteral("Der Dateiname „%1“ muss auf .png oder .svg enden: so wird das Bildformat gewählt.")
            .arg(path)
            .toStdString());
}

int64_t WritePicture(const QString& path, QSize size, const TPaint& paint, const TOutputRules& rules,
                     const TChartStop& stopAsked) {
    const auto stopWhenAsked = [&stopAsked] {
        // An empty stopAsked means that the picture cannot be stopped.
        if (stopAsked && stopAsked()) throw EChartStopped(kChartStoppedText);
    };
    const QByteArray bytes =
        PictureFormatOf(path) == TPictureFormat::Png ? PngBytes(size, paint) : SvgBytes(size, paint);
    // Asked before the output is opened, so a stop during drawing leaves the target untouched.
    stopWhenAsked();
    TOutputFile file(path, rules);
    stopWhenAsked(); // a FIFO has waited for its reader meanwhile
    file.Write(bytes.constData(), size_t(bytes.size()));
    // The last chance to stop: after Commit the new picture stands under its name.
    stopWhenAsked();
    file.Commit();
    return file.BytesWritten();
}

namespace {
// Qt Charts draws through the graphics view's widgets, which need the widget application object.
QSize WithWidgetApplication(QSize size) {
    // Run from the first member's initializer, so a missing QApplication raises before the scene
    // or the chart is made.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        throw std::logic_error("a chart picture needs a QApplication");
    return size;
}
} // namespace

TOffscreenChart::TOffscreenChart(QSize size)
    : size_(WithWidgetApplication(size)), chart_(new QChart), order_(chart_) {
    // The scene takes ownership of the chart. Members are destroyed in reverse order, so order_
    // goes while the chart it was given still exists.
    scene_.addItem(chart_);
    chart_->setGeometry(QRectF(QPointF(0, 0), size_));
}

void TOffscreenChart::LayOut() {
    // Without a view nothing delivers the chart's layout requests: lay it out now, then reduce for the
    // plot area it has.
    chart_->layout()->activate();
    // Setting the same range again makes the reduction use the new plot area.
    order_.ShowRange(order_.VisibleRange());
}

void TOffscreenChart::Paint(QPainter& painter, const QRectF& target) {
    // Maps the chart's full area onto the target, which may differ in size.
    scene_.render(&painter, target, QRectF(QPointF(0, 0), size_));
}

int64_t TOffscreenChart::Write(const QString& path, const TOutputRules& rules, const TChartStop& stopAsked) {
    LayOut();
    return WritePicture(
        path, size_, [this](QPainter& painter, const QRectF& target) { Paint(painter, target); }, rules,
        stopAsked);
}

TChartPictureResult RenderChartPicture(TFDConnection& connection, const TChartPictureRequest& request) {
    PictureFormatOf(request.path); // a wrong name fails before the records are read
    const std::vector<TChartColumn> columns = ChartColumns(connection);
    const TChartColumn& column = FindChartColumn(columns, request.column);
    TOffscreenChart picture(request.size);
    picture.Order().SetPerComponent(request.perComponent);
    picture.Order().SetData(ReadChartData(connection, request.orderKey, column.fieldName, request.stopAsked),
                            column, request.heading);
    // Counted from the data held by the chart, so it is the number of points read, not of those
    // left after reduction.
    const int64_t points = picture.Order().Data().PointCount();
    return TChartPictureResult{column, points, picture.Write(request.path, request.rules, request.stopAsked)};
}

} // namespace qrt
