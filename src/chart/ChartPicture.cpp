#include "ChartPicture.h"

#include "platform/rtl/FileError.h"

#include <QApplication>
#include <QBuffer>
#include <QChart>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGraphicsLayout>
#include <QImage>
#include <QLegend>
#include <QPainter>
#include <QSvgGenerator>
#include <algorithm>
#include <cstring>

namespace qrt {

namespace {

// The pictures' messages: written in German, given in the chosen language by the translation catalogue.
struct TTexts {
    Q_DECLARE_TR_FUNCTIONS(ChartPicture)
};

const QString kPictureTitle = QStringLiteral("QRT Daten Export - Diagramm");

// The rows of a picture drawn at a time: a picture of thousands of rows takes seconds to draw and to
// encode, and a stop is looked for between its bands.
constexpr int kBandRows = 512;

void ThrowWhenStopped(const TChartStop& stopAsked) {
    if (stopAsked && stopAsked()) throw EChartStopped();
}

// A buffer that takes no more bytes once a stop is asked for: the PNG writer gives up at its next write,
// so a stop ends the encoding of a large picture too.
class TStoppableBuffer : public QBuffer {
public:
    TStoppableBuffer(QByteArray* bytes, const TChartStop& stopAsked)
        : QBuffer(bytes), stopAsked_(stopAsked) {}

protected:
    qint64 writeData(const char* data, qint64 length) override {
        if (stopAsked_ && stopAsked_()) return -1;
        return QBuffer::writeData(data, length);
    }

private:
    const TChartStop& stopAsked_;
};

QByteArray PngBytes(QSize size, const TPaint& paint, const TChartStop& stopAsked) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        throw EWriteError(TTexts::tr("Für ein Bild von %1 × %2 Pixeln reicht der Speicher nicht.")
                              .arg(size.width())
                              .arg(size.height()));
    // Each band on an image of its own: the raster engine passes over what lies outside its image, so a
    // band costs its share of the drawing (a clip on the whole image would not spare the lines outside).
    for (int top = 0; top < size.height(); top += kBandRows) {
        ThrowWhenStopped(stopAsked);
        QImage band(size.width(), std::min(kBandRows, size.height() - top), image.format());
        band.fill(Qt::white);
        {
            QPainter painter(&band);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.translate(0, -top);
            paint(painter, QRectF(QPointF(0, 0), size));
        }
        std::memcpy(image.scanLine(top), band.constBits(), size_t(band.sizeInBytes()));
    }
    QByteArray bytes;
    TStoppableBuffer buffer(&bytes, stopAsked);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) {
        ThrowWhenStopped(stopAsked);
        throw EWriteError(TTexts::tr("Das Bild ließ sich nicht als PNG kodieren."));
    }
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
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"png") return TPictureFormat::Png;
    if (suffix == u"svg") return TPictureFormat::Svg;
    throw EPictureNameError(
        TTexts::tr("Der Dateiname „%1“ muss auf .png oder .svg enden: so wird das Bildformat gewählt.")
            .arg(path)
            .toStdString());
}

int64_t WritePicture(const QString& path, QSize size, const TPaint& paint, const TOutputRules& rules,
                     const TChartStop& stopAsked) {
    const QByteArray bytes = PictureFormatOf(path) == TPictureFormat::Png ? PngBytes(size, paint, stopAsked)
                                                                          : SvgBytes(size, paint);
    ThrowWhenStopped(stopAsked);
    TOutputFile file(path, rules);
    ThrowWhenStopped(stopAsked); // a FIFO has waited for its reader meanwhile
    file.Write(bytes.constData(), size_t(bytes.size()));
    ThrowWhenStopped(stopAsked);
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
    legend_ = PictureLegendFor(order_, size_);
    chart_->setGeometry(QRectF(0, 0, size_.width() - legend_.width, size_.height()));
    // Without a view nothing delivers the chart's layout requests: lay it out now, then reduce for the
    // plot area it has; the new ticks' labels may take other room, so once more.
    for (int pass = 0; pass < 2; ++pass) {
        chart_->layout()->activate();
        order_.ShowRange(order_.VisibleRange());
    }
    chart_->layout()->activate();
}

void TOffscreenChart::Paint(QPainter& painter, const QRectF& target) {
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(target.width() / size_.width(), target.height() / size_.height());
    const QRectF chart(QPointF(0, 0), chart_->size());
    scene_.render(&painter, chart, chart);
    PaintLegend(painter, legend_, chart.topRight());
    painter.restore();
}

int64_t TOffscreenChart::Write(const QString& path, const TOutputRules& rules, const TChartStop& stopAsked) {
    LayOut();
    return WritePicture(
        path, size_, [this](QPainter& painter, const QRectF& target) { Paint(painter, target); }, rules,
        stopAsked);
}

TPictureLegend PictureLegendFor(const TOrderChart& chart, QSizeF size) {
    constexpr double kLegendShare = 0.35;
    return LayOutLegend(chart.LegendEntries(), size.height(), size.width() * kLegendShare,
                        chart.Chart()->legend()->font());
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
