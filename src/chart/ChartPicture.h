#pragma once
// Chart pictures as files: PNG (QImage) or SVG (QSvgGenerator), chosen by the file name's suffix, and the
// chart of an order drawn offscreen, without a window or a display (QT_QPA_PLATFORM=offscreen will do).
// Needs a QApplication: Qt Charts draws through the graphics view's widgets.
#include "OrderChart.h"
#include "PictureLegend.h"
#include "platform/files/OutputTarget.h"

#include <QGraphicsScene>
#include <QSize>
#include <functional>
#include <stdexcept>

class QPainter;

namespace qrt {

enum class TPictureFormat { Png, Svg };

// A picture's file name without ".png" or ".svg" (in any letter case).
class EPictureNameError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The format the name's suffix names; raises EPictureNameError otherwise.
TPictureFormat PictureFormatOf(const QString& path);

// What paint draws into the rectangle (0, 0, size) written to path as PNG or SVG, through the output rules
// (a file is replaced in one step, never half written); answers the bytes written. Raises
// EPictureNameError, what TOutputFile raises, and EChartStopped when stopAsked answers true before the
// picture is committed (the older file under its name stays; nothing goes through to a FIFO).
using TPaint = std::function<void(QPainter&, const QRectF&)>;
int64_t WritePicture(const QString& path, QSize size, const TPaint& paint, const TOutputRules& rules = {},
                     const TChartStop& stopAsked = {});

inline constexpr QSize kDefaultPictureSize{1600, 900};

// The legend for a picture of a chart size big, the legend within its share of the width.
TPictureLegend PictureLegendFor(const TOrderChart& chart, QSizeF size);

// A chart drawn on a scene of its own at a fixed size, with no view, its legend beside it (PictureLegend.h).
class TOffscreenChart {
public:
    explicit TOffscreenChart(QSize size = kDefaultPictureSize);
    TOffscreenChart(const TOffscreenChart&) = delete;
    TOffscreenChart& operator=(const TOffscreenChart&) = delete;

    // The chart and its points; after changing them, call LayOut before drawing.
    TOrderChart& Order() { return order_; }
    // Lays the chart out at its size and reduces the visible range for the plot area it then has.
    void LayOut();
    void Paint(QPainter& painter, const QRectF& target);
    int64_t Write(const QString& path, const TOutputRules& rules = {}, const TChartStop& stopAsked = {});
    QSize Size() const { return size_; }
    // The legend as the last LayOut placed it.
    const TPictureLegend& Legend() const { return legend_; }

private:
    QSize size_;
    TPictureLegend legend_;
    QGraphicsScene scene_;
    QChart* chart_; // owned by the scene
    TOrderChart order_;
};

// What `qrtexport-batch ORDER --chart COLUMN` draws.
struct TChartPictureRequest {
    int64_t orderKey = 0;
    QString heading; // the order's name in the title, such as "Versuch V7"; may be empty
    QString column;  // a double-precision column of Messdaten, by field name or caption
    bool perComponent = false;
    QSize size = kDefaultPictureSize;
    QString path; // ".png" or ".svg"
    TOutputRules rules;
    TChartStop stopAsked; // asked while the points are read and the picture is written
};

// What a chart picture shows and took.
struct TChartPictureResult {
    TChartColumn column; // the column the request named
    int64_t points = 0;  // the points read (the order's records with a time and a value)
    int64_t bytes = 0;   // the picture's bytes
};

// Reads the column's points of the order and writes their chart. Raises EPictureNameError (before any
// reading), EChartColumnError naming the columns, EDatabaseError, what TOutputFile raises, and
// EChartStopped (nothing written) once the request's stopAsked answers true.
TChartPictureResult RenderChartPicture(TFDConnection& connection, const TChartPictureRequest& request);

} // namespace qrt
