// Chart pictures drawn offscreen: a known curve's extreme points land on the pixels the plot maps them to,
// though far more points than pixels are behind it; SVG holds the axis titles, the German number labels
// and the curve's path; the order's chart by field name or caption, per component, and the refusals.
#include "chart/ChartPicture.h"
#include "ChartTestSupport.h"
#include "platform/os/Translations.h"

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QLocale>
#include <QPen>
#include <QRegularExpression>
#include <QSet>
#include <QValueAxis>
#include <cfloat>
#include <cmath>
#include <ctime>

namespace qrt::test {
namespace {

constexpr QRgb kRed = qRgb(255, 0, 0);

double SecondsSinceEpoch(const QDateTime& time) {
    return double(time.toMSecsSinceEpoch());
}

TEST(ChartPicture, ExtremePointsAtTheirPixels) {
    App<TApplication>();
    // 200,000 points 10 ms apart, a gentle wave of 0..1 with one spike up and one down, each a single
    // point: min/max reduction must keep both for their pixel columns.
    TChartSeries series{1, {}};
    for (int i = 0; i < 200000; ++i)
        series.points.push_back({1.7e12 + i * 10.0, 0.5 + 0.5 * std::sin(i / 3000.0)});
    series.points[70000].value = 100;
    series.points[150000].value = -40;
    const TChartPoint spike = series.points[70000], dip = series.points[150000];
    TChartData data;
    data.series.push_back(series);

    TOffscreenChart picture(QSize(800, 500));
    picture.Order().SetData(std::move(data), TChartColumn{"X", "Messwert", "mV", 1}, "Prüfung");
    picture.LayOut();
    QChart& chart = *picture.Order().Chart();
    QLineSeries* line = Lines(chart).at(0);
    line->setPen(QPen(QColor(kRed), 3));
    EXPECT_LE(picture.Order().DrawnPoints(), 4 * int(chart.plotArea().width()) + 2);

    QTemporaryDir dir;
    picture.Write(dir.filePath("curve.png"));
    if (qEnvironmentVariableIsSet("QRT_KEEP_CHART"))
        QFile::copy(dir.filePath("curve.png"), qEnvironmentVariable("QRT_KEEP_CHART"));
    const QImage image(dir.filePath("curve.png"));
    ASSERT_EQ(image.size(), QSize(800, 500));
    // The plot area and a few pixels around it for the pen's width; the legend's marker is red too.
    const QRect plot = chart.plotArea().toAlignedRect().adjusted(-4, -4, 4, 4);
    const std::optional<QRect> red = PixelsOf(image, kRed, plot);
    ASSERT_TRUE(red);

    const QPointF top = chart.mapToPosition(QPointF(TOrderChart::AxisTime(spike.time), spike.value), line);
    const QPointF bottom = chart.mapToPosition(QPointF(TOrderChart::AxisTime(dip.time), dip.value), line);
    EXPECT_NEAR(red->top(), top.y(), 3);
    EXPECT_NEAR(red->bottom(), bottom.y(), 3);
    // The topmost and bottommost red pixels lie in the spikes' pixel columns.
    auto columnsOfRow = [&](int y) {
        QList<int> xs;
        for (int x = plot.left(); x <= plot.right(); ++x)
            if ((image.pixel(x, y) & 0xffffff) == (kRed & 0xffffff)) xs << x;
        return xs;
    };
    for (const int x : columnsOfRow(red->top()))
        EXPECT_NEAR(x, top.x(), 3);
    for (const int x : columnsOfRow(red->bottom()))
        EXPECT_NEAR(x, bottom.x(), 3);
    // The curve spans the plot from its first to its last point.
    EXPECT_NEAR(red->left(), chart.plotArea().left(), 3);
    EXPECT_NEAR(red->right(), chart.plotArea().right(), 3);
}

// A range between two records holds none of them, but the line between them crosses it: the value axis
// shows the line there (it used to fall back to 0 to 1, an empty plot), and the line is fitted to it.
TEST(ChartPicture, ARangeBetweenTwoRecordsShowsTheLineThrough) {
    App<TApplication>();
    const double start = 1.7e12;
    TChartData data;
    data.series.push_back({1, {{start, 10}, {start + 1000, 20}, {start + 2000, 0}}});
    TOffscreenChart picture(QSize(800, 500));
    picture.Order().SetData(std::move(data), TChartColumn{"X", "Messwert", "V", 2}, "");
    picture.LayOut();
    for (const bool perComponent : {false, true}) {
        SCOPED_TRACE(perComponent);
        picture.Order().SetPerComponent(perComponent);
        // 400 to 600 ms: the line runs from 14 to 16 there.
        picture.Order().ShowRange({start + 400, start + 600});
        const auto* axis = qobject_cast<QValueAxis*>(picture.Order().Chart()->axes(Qt::Vertical).at(0));
        EXPECT_GT(axis->min(), 13);
        EXPECT_LE(axis->min(), 14);
        EXPECT_GE(axis->max(), 16);
        EXPECT_LT(axis->max(), 17);
    }
    // A zoom whose edges cut through steeper lines than the points inside it: the line stays on the plot.
    picture.Order().ShowRange({start + 500, start + 1500});
    const auto* axis = qobject_cast<QValueAxis*>(picture.Order().Chart()->axes(Qt::Vertical).at(0));
    EXPECT_LE(axis->min(), 10);
    EXPECT_GE(axis->max(), 20);
}

// SVG clips no lines: a zoomed chart's lines to the records before and after the range used to run across
// the axes, the legend and out of the picture. Every point drawn lies on the picture.
TEST(ChartPicture, AZoomedSvgDrawsNoLineBeyondThePicture) {
    App<TApplication>();
    const double start = 1.7e12;
    TChartData data;
    data.series.push_back({1, {{start, 10}, {start + 1000, 20}, {start + 1100, 15}, {start + 3000, 0}}});
    const QSize size(800, 500);
    TOffscreenChart picture(size);
    picture.Order().SetData(std::move(data), TChartColumn{"X", "Messwert", "V", 2}, "");
    for (const TTimeRange zoom :
         {TTimeRange{start + 400, start + 600}, TTimeRange{start + 900, start + 1200}}) {
        picture.Order().ShowRange(zoom);
        QTemporaryDir dir;
        picture.Write(dir.filePath("zoom.svg"));
        const QString svg = QString::fromUtf8(Get(dir.filePath("zoom.svg")));
        static const QRegularExpression pairs(QStringLiteral("(-?[\\d.]+),(-?[\\d.]+)"));
        static const QRegularExpression polylines(QStringLiteral("points=\"([^\"]*)\""));
        int checked = 0;
        for (const auto& line : polylines.globalMatch(svg))
            for (const auto& pair : pairs.globalMatch(line.captured(1))) {
                const QPointF p(pair.captured(1).toDouble(), pair.captured(2).toDouble());
                EXPECT_TRUE(QRectF(QPointF(0, 0), size).contains(p)) << p.x() << ", " << p.y();
                ++checked;
            }
        EXPECT_GT(checked, 0);
    }
}

QStringList gQtMessages;
void KeepQtMessage(QtMsgType, const QMessageLogContext&, const QString& message) {
    gQtMessages << message;
}

// Values whose distance no double holds, values that are no numbers, and the last moment a time stamp can
// hold: every point drawn lies on the plot, the time labels stay in the year 9999, and Qt Charts is handed
// nothing it would warn about (its English warnings reached a batch run's standard error). The first used
// to give an empty axis of 0 to 1 and the last a label of "01.01.10000".
TEST(ChartPicture, ExtremeValuesAndTimes) {
    App<TApplication>();
    const double start = 1.7e12;
    const double last =
        double(QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999), QTimeZone::utc()).toMSecsSinceEpoch()) +
        0.9;
    const struct {
        const char* name;
        std::vector<TChartPoint> points;
        int drawn; // points on the line
    } cases[] = {
        {"beyond the widest span", {{start, -1.7e308}, {start + 1000, 0}, {start + 2000, 1.7e308}}, 3},
        {"the largest values", {{start, -DBL_MAX}, {start + 1000, DBL_MAX}}, 2},
        {"no numbers among them",
         {{start, NAN},
          {start + 1000, 5},
          {start + 2000, INFINITY},
          {start + 3000, 7},
          {start + 4000, -INFINITY}},
         2},
        {"the last moment", {{last - 20 * kMsPerDay, 1}, {last, 2}}, 2},
        {"the last moment alone", {{last, 2}}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        gQtMessages.clear();
        const QtMessageHandler before = qInstallMessageHandler(KeepQtMessage);
        TChartData data;
        data.series.push_back({1, c.points});
        TOffscreenChart picture(QSize(800, 500));
        picture.Order().SetData(std::move(data), TChartColumn{"X", "Messwert", "V", 2}, "");
        QTemporaryDir dir;
        picture.Write(dir.filePath("extreme.svg"));
        qInstallMessageHandler(before);
        EXPECT_TRUE(gQtMessages.isEmpty()) << gQtMessages.join('\n').toStdString();

        QChart& chart = *picture.Order().Chart();
        QLineSeries* line = Lines(chart).at(0);
        ASSERT_EQ(line->count(), c.drawn);
        const QRectF plot = chart.plotArea().adjusted(-1, -1, 1, 1);
        QList<double> heights;
        for (const QPointF& p : line->points()) {
            const QPointF at = chart.mapToPosition(p, line);
            EXPECT_TRUE(plot.contains(at)) << at.x() << ", " << at.y() << " off " << p.y();
            heights << at.y();
        }
        // The smallest value at the bottom and the largest at the top, not all in one place.
        if (c.drawn > 1) {
            EXPECT_GT(*std::max_element(heights.begin(), heights.end()) -
                          *std::min_element(heights.begin(), heights.end()),
                      plot.height() / 2);
        }
        const auto* timeAxis = qobject_cast<QValueAxis*>(chart.axes(Qt::Horizontal).at(0));
        EXPECT_LE(QDateTime::fromMSecsSinceEpoch(qint64(timeAxis->max())).date().year(), 9999);
        const QString svg = QString::fromUtf8(Get(dir.filePath("extreme.svg")));
        EXPECT_FALSE(svg.contains("10000")) << c.name;
        // Every value label is a number of a readable length: no "inf" of an overflowed tick, no hundreds
        // of digits of a fixed-point label.
        static const QRegularExpression overflowed(QStringLiteral(">[^<]*inf[^<]*<|>[-0-9.,]{25,}"));
        EXPECT_FALSE(svg.contains(overflowed)) << svg.toStdString();
    }
}

// Values closer together than the column's last decimal place: the value axis is never so narrow that its
// labels (with those places) repeat a number.
TEST(ChartPicture, ValueLabelsNeverRepeat) {
    App<TApplication>();
    const double start = 1.7e12;
    for (const int places : {0, 2, 5}) {
        SCOPED_TRACE(places);
        TChartData data;
        data.series.push_back({1, {{start, 12.871}, {start + 1000, 12.8712}, {start + 2000, 12.8789}}});
        TOffscreenChart picture(QSize(800, 500));
        picture.Order().SetData(std::move(data), TChartColumn{"X", "Messwert", "V", places}, "");
        picture.LayOut();
        const auto* axis = qobject_cast<QValueAxis*>(picture.Order().Chart()->axes(Qt::Vertical).at(0));
        QStringList labels;
        for (int i = 0; i < axis->tickCount(); ++i)
            labels << QString::number(axis->min() + i * (axis->max() - axis->min()) / (axis->tickCount() - 1),
                                      'f', places);
        EXPECT_EQ(labels.removeDuplicates(), 0) << labels.join(' ').toStdString();
        EXPECT_LE(axis->min(), 12.871);
        EXPECT_GE(axis->max(), 12.8789);
    }
}

// The time axis shows local time; the stored times are read as they stand. Around the changes to and from
// summer time, each stored time maps to the axis and back unchanged, and later times never come earlier.
// Every second of both days, with a fraction of a millisecond, from the stored time stamp to the axis and
// back to the time stamp, as "Zeitbereich übernehmen" maps a zoom back.
TEST(ChartPicture, StoredTimesOnTheLocalTimeAxis) {
    const LocalZone berlin("Europe/Berlin");
    const double spring = SecondsSinceEpoch(QDateTime(QDate(2024, 3, 31), QTime(1, 0), QTimeZone::utc()));
    const double autumn = SecondsSinceEpoch(QDateTime(QDate(2024, 10, 27), QTime(1, 0), QTimeZone::utc()));
    for (const double start : {spring, autumn}) {
        double previous = -INFINITY;
        for (int minute = 0; minute < 240; minute += 5) {
            const double stored = start + minute * 60000.0 + 0.25;
            const double onAxis = TOrderChart::AxisTime(stored);
            EXPECT_GE(onAxis, previous) << minute;
            previous = onAxis;
            // 02:00 to 03:00 on the spring day names no local time; everything else comes back.
            if (start != spring || minute < 60 || minute >= 120) {
                EXPECT_EQ(TOrderChart::PointTime(onAxis), stored) << minute;
            }
        }
    }
    EXPECT_EQ(TOrderChart::AxisTime(spring + 11 * 3600000.0),
              SecondsSinceEpoch(QDateTime(QDate(2024, 3, 31), QTime(10, 0), QTimeZone::utc())));

    for (const TSqlDate day : {TSqlDate{2024, 3, 31}, TSqlDate{2024, 10, 27}}) {
        SCOPED_TRACE(day.month);
        double previous = -INFINITY;
        for (int second = 0; second < 86400; ++second) {
            const TSqlTimeStamp stored{day, {second / 3600, second / 60 % 60, second % 60, 2505}};
            const double onAxis = TOrderChart::AxisTime(PointTimeOf(stored));
            ASSERT_GE(onAxis, previous) << second;
            previous = onAxis;
            const bool inTheGap = day.month == 3 && stored.time.hour == 2;
            if (!inTheGap) {
                ASSERT_EQ(TimeStampOf(TOrderChart::PointTime(onAxis)), stored) << second;
            }
        }
    }
}

class OrderPicture : public ChartDatabase {
protected:
    TChartPictureRequest Request(const QString& column, const QString& name, bool perComponent = false) {
        TChartPictureRequest request;
        request.orderKey = 1;
        request.heading = QStringLiteral("Versuch V1");
        request.column = column;
        request.perComponent = perComponent;
        request.path = work.filePath(name);
        return request;
    }
};

TEST_F(OrderPicture, SvgHoldsAxisTitlesLabelsAndThePath) {
    RenderChartPicture(Connection(), Request(QStringLiteral("SPANNUNG"), QStringLiteral("spannung.svg")));
    const QString svg = QString::fromUtf8(Get(work.filePath("spannung.svg")));
    EXPECT_TRUE(svg.contains(QStringLiteral("<svg")));
    EXPECT_TRUE(svg.contains(QStringLiteral("QRT Daten Export - Diagramm")));
    EXPECT_TRUE(svg.contains(QStringLiteral("Versuch V1: Spannung")));
    EXPECT_TRUE(svg.contains(QStringLiteral("Spannung [V]")));
    EXPECT_TRUE(svg.contains(QStringLiteral("Zeitpunkt")));
    EXPECT_TRUE(svg.contains(QStringLiteral("Alle Bauteile")));
    EXPECT_TRUE(svg.contains(QStringLiteral("<path")));
    // Two decimal places with a decimal comma on the value axis; times of day on the time axis.
    EXPECT_TRUE(svg.contains(QRegularExpression(QStringLiteral(">-?\\d+,\\d\\d<")))) << svg.toStdString();
    EXPECT_TRUE(svg.contains(QRegularExpression(QStringLiteral(">\\d\\d:\\d\\d<"))));
    EXPECT_FALSE(svg.contains(QRegularExpression(QStringLiteral(">-?\\d+\\.\\d\\d<"))));
}

// The texts of the picture's labels that match pattern, in the order drawn.
QStringList LabelsLike(const QString& svg, const QString& pattern) {
    QStringList labels;
    for (const QRegularExpressionMatch& label :
         QRegularExpression(QStringLiteral(">(%1)<").arg(pattern)).globalMatch(svg))
        labels << label.captured(1);
    return labels;
}

// Order 1 runs from 08:00:00 to 00:39:59 the next day, its values from -20 to 50: the time axis counts whole
// hours and shows the date at its first tick and at midnight, the value axis steps by 1, 2 or 5 times a
// power of ten (it used to show 08:00:22.437 and 12,55).
TEST_F(OrderPicture, RoundTicksOnBothAxes) {
    for (const QSize size : {QSize(1600, 900), QSize(640, 360)}) {
        SCOPED_TRACE(size.width());
        TChartPictureRequest request = Request(QStringLiteral("SPANNUNG"), QStringLiteral("rund.svg"));
        request.size = size;
        RenderChartPicture(Connection(), request);
        const QString svg = QString::fromUtf8(Get(work.filePath("rund.svg")));
        const QStringList times =
            LabelsLike(svg, QStringLiteral("(\\d\\d\\.\\d\\d\\. )?\\d\\d:\\d\\d[:.\\d]*"));
        ASSERT_GE(times.size(), 3) << svg.toStdString();
        EXPECT_TRUE(times.first().startsWith(QStringLiteral("01.03. "))) << times.first().toStdString();
        EXPECT_TRUE(times.contains(QStringLiteral("02.03. 00:00"))) << times.join(' ').toStdString();
        for (const QString& time : times)
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^(\\d\\d\\.\\d\\d\\. )?\\d\\d:00$"))
                            .match(time)
                            .hasMatch())
                << time.toStdString();

        QList<double> values;
        for (const QString& label : LabelsLike(svg, QStringLiteral("-?\\d+,\\d\\d")))
            values << QLocale(QLocale::German).toDouble(label);
        ASSERT_GE(values.size(), 3);
        const double step = values[1] - values[0];
        const double mantissa = step / std::pow(10.0, std::floor(std::log10(step)));
        EXPECT_TRUE(std::abs(mantissa - 1) < 1e-9 || std::abs(mantissa - 2) < 1e-9 ||
                    std::abs(mantissa - 5) < 1e-9)
            << step;
        for (qsizetype i = 1; i < values.size(); ++i) {
            EXPECT_NEAR(values[i] - values[i - 1], step, 1e-9);
            EXPECT_NEAR(std::remainder(values[i], step), 0, 1e-9) << values[i];
        }
    }
}

TEST_F(OrderPicture, PngPerComponentByCaptionAtTheDefaultSize) {
    RenderChartPicture(Connection(), Request(QStringLiteral("strom"), QStringLiteral("strom.PNG"), true));
    const QImage image(work.filePath("strom.PNG"));
    EXPECT_EQ(image.size(), QSize(1600, 900));

    RenderChartPicture(Connection(), Request(QStringLiteral("Spannung"), QStringLiteral("teile.svg"), true));
    const QByteArray svg = Get(work.filePath("teile.svg"));
    for (const char* legend : {"Bauteil 01", "Bauteil 02", "Bauteil 03"})
        EXPECT_TRUE(svg.contains(legend)) << legend;
    EXPECT_FALSE(svg.contains("Alle Bauteile"));
}

// Order 2 spans 99 s, so its axis shows milliseconds from the start: one line per component used to lose
// the whole time axis there (labels, title and grid).
TEST_F(OrderPicture, ShortOrderKeepsItsTimeAxisInEitherKind) {
    for (const bool perComponent : {false, true}) {
        TChartPictureRequest request =
            Request(QStringLiteral("SPANNUNG"), QStringLiteral("kurz.svg"), perComponent);
        request.orderKey = 2;
        RenderChartPicture(Connection(), request);
        const QString svg = QString::fromUtf8(Get(work.filePath("kurz.svg")));
        EXPECT_TRUE(svg.contains(QStringLiteral("Zeitpunkt"))) << perComponent;
        EXPECT_TRUE(svg.contains(QRegularExpression(QStringLiteral(">08:01:30<")))) << perComponent;
    }
}

// Thirty components, in small pictures too: every legend entry is drawn (in columns where the height asks:
// each line's colour shows beside the plot, on its entry's swatch), and every line has a colour of its own
// (the theme's five would repeat). The chart's own legend cut off the entries after 10 at 480 x 270 and
// after 18 at 800 x 400, though the SVG still held their names.
TEST_F(OrderPicture, ManyComponentsKeepEveryLegendEntryAndTheirOwnColours) {
    const TChartData data = ReadChartData(Connection(), 3, QStringLiteral("SPANNUNG"));
    for (const QSize size : {QSize(1200, 600), QSize(800, 400), QSize(480, 270)}) {
        SCOPED_TRACE(size.width());
        TOffscreenChart picture(size);
        picture.Order().SetPerComponent(true);
        picture.Order().SetData(data, TChartColumn{"SPANNUNG", "Spannung", "V", 2}, "Versuch V3");
        picture.Write(work.filePath("viele.png"));
        const QImage image(work.filePath("viele.png"));
        QChart& chart = *picture.Order().Chart();
        const QRect beside(int(chart.plotArea().right()) + 6, 0, size.width(), size.height());
        const QList<QLineSeries*> lines = Lines(chart);
        ASSERT_EQ(lines.size(), kManyComponents);
        for (QLineSeries* line : lines)
            EXPECT_TRUE(PixelsOf(image, line->pen().color().rgb(), beside)) << line->name().toStdString();
    }
    TChartPictureRequest request = Request(QStringLiteral("SPANNUNG"), QStringLiteral("viele.svg"), true);
    request.orderKey = 3;
    request.size = QSize(1200, 700);
    RenderChartPicture(Connection(), request);
    const QString svg = QString::fromUtf8(Get(work.filePath("viele.svg")));
    for (int component = 1; component <= kManyComponents; ++component)
        EXPECT_EQ(LabelsLike(svg, ComponentLegend(component)).size(), 1) << component;
    // The frame, grid and texts add a few colours; the theme's five line colours alone stay far below 30.
    QSet<QString> colours;
    for (const QRegularExpressionMatch& stroke :
         QRegularExpression(QStringLiteral("stroke=\"(#[0-9a-f]{6})\"")).globalMatch(svg))
        colours.insert(stroke.captured(1));
    EXPECT_GE(colours.size(), kManyComponents);
}

// The legend's layout at a small size: every line placed once, inside the picture, no two entries on one
// another, the plot keeping most of the width; a tall picture takes one column.
TEST_F(OrderPicture, TheLegendLaysOutEveryLineInColumns) {
    TChartData data = ReadChartData(Connection(), 3, QStringLiteral("SPANNUNG"));
    const struct {
        QSize size;
        int columns;
    } cases[] = {{{1600, 900}, 1}, {{800, 400}, 2}, {{480, 270}, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size.width());
        TOffscreenChart picture(c.size);
        picture.Order().SetPerComponent(true);
        picture.Order().SetData(data, TChartColumn{"SPANNUNG", "Spannung", "V", 2}, "Versuch V3");
        picture.LayOut();
        if (qEnvironmentVariableIsSet("QRT_KEEP_CHART"))
            picture.Write(qEnvironmentVariable("QRT_KEEP_CHART") + QString::number(c.size.width()) + ".png");
        const TPictureLegend& legend = picture.Legend();
        ASSERT_EQ(legend.entries.size(), size_t(kManyComponents));
        EXPECT_EQ(legend.columns, c.columns);
        EXPECT_LE(legend.width, c.size.width() * 0.35);
        const QRectF room(c.size.width() - legend.width, 0, legend.width, c.size.height());
        EXPECT_EQ(picture.Order().Chart()->size().width(), c.size.width() - legend.width);
        for (size_t i = 0; i < legend.entries.size(); ++i) {
            const TPlacedLegendEntry& placed = legend.entries[i];
            EXPECT_EQ(placed.entry.name, ComponentLegend(int64_t(i) + 1));
            EXPECT_TRUE(room.contains(placed.text.translated(room.topLeft()))) << i;
            EXPECT_GE(placed.text.width(), QFontMetricsF(legend.font).horizontalAdvance(placed.entry.name));
            for (size_t j = 0; j < i; ++j)
                EXPECT_FALSE(placed.text.intersects(legend.entries[j].text)) << i << " " << j;
        }
    }
}

TEST_F(OrderPicture, UnknownColumnNamesTheChoices) {
    try {
        RenderChartPicture(Connection(), Request(QStringLiteral("ZAEHLER"), QStringLiteral("z.png")));
        FAIL() << "no error";
    } catch (const EChartColumnError& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  QStringLiteral("Die Spalte „ZAEHLER“ gibt es nicht als Messgröße. Möglich sind: SPANNUNG "
                                 "(Spannung), STROM (Strom), LEISTUNG, WIDERSTAND, DRUCK"));
    }
    EXPECT_FALSE(QFile::exists(work.filePath("z.png")));
}

TEST_F(OrderPicture, OnlyPngAndSvgNames) {
    for (const char* name : {"bild.jpg", "bild", "png"}) {
        EXPECT_THROW(
            RenderChartPicture(Connection(), Request(QStringLiteral("SPANNUNG"), QString::fromLatin1(name))),
            EPictureNameError)
            << name;
        EXPECT_FALSE(QFile::exists(work.filePath(QString::fromLatin1(name))));
    }
}

// A stop asked while the records are read ends the reading within a block of records; one asked after it
// writes nothing. Either way the older picture under the name stays.
TEST_F(OrderPicture, AStopEndsTheReadingAndWritesNothing) {
    const QString path = work.filePath("stop.png");
    Put(path, "older");
    TChartPictureRequest request = Request(QStringLiteral("SPANNUNG"), QStringLiteral("stop.png"));
    int asked = 0;
    request.stopAsked = [&asked] { return ++asked > 3; };
    EXPECT_THROW(RenderChartPicture(Connection(), request), EChartStopped);
    EXPECT_EQ(asked, 4); // in the fourth block of the order's 60,000 records
    EXPECT_EQ(Get(path), "older");

    // Order 2's 100 records make no block: the stop is first asked once the picture is drawn.
    request.orderKey = 2;
    asked = 0;
    request.stopAsked = [&asked] { return ++asked > 0; };
    EXPECT_THROW(RenderChartPicture(Connection(), request), EChartStopped);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Get(path), "older");
    EXPECT_EQ(QDir(work.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"stop.png"});
}

TEST_F(OrderPicture, AnOrderWithoutRecordsIsSaidSo) {
    TChartPictureRequest request = Request(QStringLiteral("SPANNUNG"), QStringLiteral("leer.svg"));
    request.orderKey = 99;
    RenderChartPicture(Connection(), request);
    EXPECT_TRUE(Get(work.filePath("leer.svg")).contains("Versuch V1: Spannung (keine Messwerte)"));
}

// The picture's texts and the failures of a picture in the chosen language: German unless English is chosen.
TEST_F(OrderPicture, TextsAndFailuresInTheChosenLanguage) {
    struct Case {
        TLanguage language;
        QString emptyTitle, unknownColumn, badName, stopped;
    } cases[] = {
        {TLanguage::German, "Versuch V1: Spannung (keine Messwerte)",
         "Die Spalte „ZAEHLER“ gibt es nicht als Messgröße. Möglich sind: ",
         "Der Dateiname „%1“ muss auf .png oder .svg enden: so wird das Bildformat gewählt.",
         "Das Diagramm wurde abgebrochen und nicht gespeichert."},
        {TLanguage::English, "Versuch V1: Spannung (no measured values)",
         "There is no measured quantity “ZAEHLER”. Possible are: ",
         "The file name “%1” must end in .png or .svg: that chooses the picture format.",
         "The chart was cancelled and not saved."},
    };
    struct TBack {
        ~TBack() { InstallTranslations(TLanguage::German); }
    } back;
    auto failure = [this](const TChartPictureRequest& request) {
        try {
            RenderChartPicture(Connection(), request);
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what());
        }
        return QStringLiteral("<no failure>");
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language == TLanguage::English ? "English" : "German");
        ASSERT_EQ(InstallTranslations(c.language), QStringList());
        TChartPictureRequest empty = Request(QStringLiteral("SPANNUNG"), QStringLiteral("leer.svg"));
        empty.orderKey = 99;
        RenderChartPicture(Connection(), empty);
        EXPECT_TRUE(QString::fromUtf8(Get(work.filePath("leer.svg"))).contains(c.emptyTitle));
        EXPECT_TRUE(
            failure(Request(QStringLiteral("ZAEHLER"), QStringLiteral("z.png"))).startsWith(c.unknownColumn));
        const QString badName = work.filePath("bild.jpg");
        EXPECT_EQ(failure(Request(QStringLiteral("SPANNUNG"), QStringLiteral("bild.jpg"))),
                  c.badName.arg(badName));
        TChartPictureRequest stopped = Request(QStringLiteral("SPANNUNG"), QStringLiteral("stop.png"));
        stopped.stopAsked = [] { return true; };
        EXPECT_EQ(failure(stopped), c.stopped);
    }
}

} // namespace
} // namespace qrt::test
