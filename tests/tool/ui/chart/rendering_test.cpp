// Small data sets drawn by the chart and probed pixel by pixel, each twice: as
// the chart renders itself into an image, and as QWidget::grab pictures the
// window that holds it (the way the windows save pictures of themselves).

#include <QWidget>
#include <functional>
#include <string>

#include "tests/tool/ui/chart/chart_fixture.h"

namespace tev::ui::chart {
namespace {

// The checks find a drawn item by its colour alone, so within a case each series or overlay has a
// colour of its own, and none uses the black of the frame.
const Rgb kRed{255, 0, 0};
const Rgb kBlue{0, 0, 255};
const Rgb kLightGrey{222, 222, 222};
const QColor kOverlayGreen(0, 160, 0);
const QColor kOverlayMagenta(255, 0, 255);

// A chart of 301 by 301 pixels with its plot area fixed to 300 by 300, in a
// window; linear axes 0..10 unless a case says otherwise.
struct Scene {
  QWidget window;
  // Owned by the window as its Qt parent, so the scene never deletes it.
  ChartView* chart = nullptr;
  Scene() {
    window.resize(321, 321);
    chart = new ChartView(&window);
    chart->setGeometry(10, 10, 301, 301);
    // The chart is one pixel larger each way than this area because the frame's right and bottom
    // edge lines stand at offset 300, just past the area's last pixel, 299.
    chart->setPlotAreaSize(QSize(300, 300));
    chart->setXAxis({0.0, 10.0, AxisType::Linear});
    chart->setYAxis({0.0, 10.0, AxisType::Linear});
  }
};

// A series of `points` points at X 0, 1, 2, ... all with Y `y`.
void flatSeries(ChartData& data, int series, int points, double y, Rgb color) {
  // X is the point's index, so on the 0..10 axis 11 points span the whole width, 30 pixels apart.
  // Callers reset the data to that many points first.
  for (int i = 0; i < points; ++i) data.setPoint(series, i, i, y);
  data.setColor(series, color);
}

// Columns of the plot area (relative to it) from `from` to `to`, with the
// plot area's height and its bottom edge line.
QRect columns(const ChartView& chart, double from, double to) {
  const QRect area = chart.plotArea();
  // A QRect built from two corners includes both, so equal `from` and `to` give a strip one pixel
  // wide. QRect::bottom() is the last row inside the area, 299 for a top of 0, hence the 1 added
  // to reach the edge line.
  return QRect(QPoint(area.left() + int(from), area.top()), QPoint(area.left() + int(to), area.bottom() + 1));
}

// `build` runs once, before the window is shown; `check` then runs on two images of the same
// chart, so it must hold for both and finds its places through the chart's plot area.
struct RenderCase {
  std::string name;
  std::function<void(ChartView&)> build;
  std::function<void(const QImage&, const ChartView&)> check;
};

const RenderCase kRenderCases[] = {
    {"a -1.0 point is a hole where the data set's hole value is -1.0",
     [](ChartView& chart) {
       ChartData& data = chart.data();
       data.reset(1, 11);
       data.setHoleValue(-1.0);
       flatSeries(data, 0, 11, 5.0, kRed);
       // Must follow flatSeries, which writes the Y of every point. Point 5 stands at pixel 150,
       // so the hole takes away both the line from point 4 and the line to point 6.
       data.setY(0, 5, -1.0);
     },
     [](const QImage& image, const ChartView& chart) {
       // Points 4 and 6 stand at pixels 120 and 180; nothing is drawn between them.
       EXPECT_EQ(countColor(image, colorOf(kRed), columns(chart, 122, 178)), 0);
       EXPECT_GT(countColor(image, colorOf(kRed), columns(chart, 2, 118)), 0);
       EXPECT_GT(countColor(image, colorOf(kRed), columns(chart, 182, 298)), 0);
     }},
    {"the same -1.0 is an ordinary value where the data set has no hole value",
     [](ChartView& chart) {
       ChartData& data = chart.data();
       data.reset(1, 11);
       flatSeries(data, 0, 11, 5.0, kRed);
       // On the 0..10 axis -1.0 maps to row 330, below the plot area. The line from point 4 at
       // (120, 150) drops six rows a pixel and leaves at the bottom edge near column 145, coming
       // back near 155; those slanted parts are the red the check finds.
       data.setY(0, 5, -1.0);
     },
     [](const QImage& image, const ChartView& chart) {
       EXPECT_GT(countColor(image, colorOf(kRed), columns(chart, 122, 178)), 0);
     }},
    {"a hidden series leaves no pixel of its colour",
     [](ChartView& chart) {
       ChartData& data = chart.data();
       data.reset(2, 11);
       flatSeries(data, 0, 11, 3.0, kBlue);
       flatSeries(data, 1, 11, 7.0, kRed);
       data.setShown(1, false);
     },
     [](const QImage& image, const ChartView&) {
       EXPECT_EQ(countColor(image, colorOf(kRed), image.rect()), 0);
       // Shows that the chart did draw, so that the missing red is not just an empty picture.
       EXPECT_GT(countColor(image, colorOf(kBlue), image.rect()), 0);
     }},
    {"Y 2.5e9 on a 0..5e9 axis falls on row 150 of the 300-pixel plot area",
     [](ChartView& chart) {
       chart.setYAxis({0.0, 5e9, AxisType::Linear});
       ChartData& data = chart.data();
       data.reset(1, 11);
       flatSeries(data, 0, 11, 2.5e9, kBlue);
     },
     [](const QImage& image, const ChartView& chart) {
       const QRect area = chart.plotArea();
       EXPECT_NEAR(rowOf(image, colorOf(kBlue), area.left() + 50) - area.top(), 150.0, 1.0);
       EXPECT_DOUBLE_EQ(chart.yToPixel(2.5e9), 150.0);
     }},
    {"on a log axis 1..10000, X 100 falls at the middle and X 10 at a quarter",
     [](ChartView& chart) {
       chart.setXAxis({1.0, 10000.0, AxisType::Log});
       ChartData& data = chart.data();
       // The two series need different X values at the same point index, 100 and 10.
       data.reset(2, 2, XValues::PerSeries);
       for (int point = 0; point < 2; ++point) {
         // Y 0 and Y 10 make each series a vertical line over the full height, so its mean column
         // is its X position: log10(100) is 2 of 4 decades, pixel 150, and log10(10) is 1 of 4,
         // pixel 75.
         data.setPoint(0, point, 100.0, point * 10.0);
         data.setPoint(1, point, 10.0, point * 10.0);
       }
       data.setColor(0, kRed);
       data.setColor(1, kBlue);
     },
     [](const QImage& image, const ChartView& chart) {
       const int left = chart.plotArea().left();
       EXPECT_NEAR(meanColumn(image, colorOf(kRed)) - left, 150.0, 1.0);
       EXPECT_NEAR(meanColumn(image, colorOf(kBlue)) - left, 75.0, 1.0);
     }},
    {"a value far outside the Y range draws nothing outside the plot area",
     [](ChartView& chart) {
       ChartData& data = chart.data();
       data.reset(1, 5);
       // The points stand at pixels 0, 75, 150, 225 and 300; the lines to and from the two
       // extremes are almost vertical where they cross the visible range.
       const double ys[] = {5.0, 1e12, 5.0, -1e12, 5.0};
       for (int i = 0; i < 5; ++i) data.setPoint(0, i, i * 2.5, ys[i]);
       data.setColor(0, kRed);
     },
     [](const QImage& image, const ChartView& chart) {
       // Widened by one pixel to the right and below, since a trace may lie on the edge lines at
       // 300.
       EXPECT_EQ(countColorOutside(image, colorOf(kRed), chart.plotArea().adjusted(0, 0, 1, 1)), 0);
       EXPECT_GT(countColor(image, colorOf(kRed), chart.plotArea()), 0) << "the steep lines cross the plot area";
     }},
    {"a light-grey series beside a red one",
     [](ChartView& chart) {
       ChartData& data = chart.data();
       data.reset(2, 11);
       flatSeries(data, 0, 11, 3.0, kLightGrey);
       flatSeries(data, 1, 11, 7.0, kRed);
     },
     [](const QImage& image, const ChartView& chart) {
       const QRect area = chart.plotArea();
       EXPECT_NEAR(rowOf(image, colorOf(kLightGrey), area.left() + 50) - area.top(), chart.yToPixel(3.0), 1.0);
       EXPECT_NEAR(rowOf(image, colorOf(kRed), area.left() + 50) - area.top(), chart.yToPixel(7.0), 1.0);
     }},
    {"a dashed vertical overlay at pixel 100 lies over the traces",
     [](ChartView& chart) {
       ChartData& data = chart.data();
       data.reset(1, 11);
       flatSeries(data, 0, 11, 5.0, kRed);
       // The position is a pixel of the plot area, not an X value: 100.0 would be far off the
       // 0..10 axis.
       chart.addOverlay({.orientation = LineOrientation::Vertical, .place = LinePlace::Pixel, .position = 100.0,
                         .color = kOverlayGreen, .style = LineStyle::Dashed});
     },
     [](const QImage& image, const ChartView& chart) {
       const QRect area = chart.plotArea();
       const QRect column = columns(chart, 100, 100);
       const int drawn = countColor(image, kOverlayGreen, column);
       EXPECT_GT(drawn, column.height() / 2) << "dashes";
       EXPECT_LT(drawn, column.height()) << "gaps";
       EXPECT_EQ(countColorOutside(image, kOverlayGreen, column), 0) << "one pixel wide";
       // Row 150 is where the trace at Y 5 runs, so green here means the overlay was painted
       // later; the probe also relies on a dash, not a gap, covering that row. pixelColor takes
       // device pixels, hence the scaling by the image's ratio.
       EXPECT_EQ(image.pixelColor(QPoint(area.left() + 100, area.top() + 150) * image.devicePixelRatio()),
                 kOverlayGreen)
           << "over the red trace at row 150";
     }},
    {"a horizontal overlay stands at its value; a hidden one leaves no pixel",
     [](ChartView& chart) {
       // If drawn, it would stand at row 150, clear of the magenta line at row 225, so neither
       // could cover the other.
       chart.addOverlay({.orientation = LineOrientation::Horizontal, .place = LinePlace::Value, .position = 5.0,
                         .color = kOverlayGreen, .shown = false});
       chart.addOverlay({.orientation = LineOrientation::Horizontal, .place = LinePlace::Value, .position = 2.5,
                         .color = kOverlayMagenta});
     },
     [](const QImage& image, const ChartView& chart) {
       const QRect area = chart.plotArea();
       EXPECT_EQ(countColor(image, kOverlayGreen, image.rect()), 0);
       // Rows count down from the top: 300 - 2.5 * 30 = 225.
       EXPECT_NEAR(rowOf(image, kOverlayMagenta, area.left() + 10) - area.top(), 225.0, 0.5);
       EXPECT_EQ(countColor(image, kOverlayMagenta, QRect(area.left(), area.top() + 225, area.width() + 1, 1)),
                 area.width() + 1)
           << "across the whole plot area";
     }},
    {"the frame's four edge lines show whole, the bottom one too",
     [](ChartView&) {},
     [](const QImage& image, const ChartView& chart) {
       const QRect area = chart.plotArea();
       const QColor frame(0, 0, 0);
       // 300 pixels of the area plus the closing edge line make 301. The case builds no series or
       // overlay, as either could cover part of the frame and lower the count.
       EXPECT_EQ(countColor(image, frame, QRect(area.left(), area.top(), 301, 1)), 301) << "top";
       EXPECT_EQ(countColor(image, frame, QRect(area.left(), area.top() + 300, 301, 1)), 301) << "bottom";
       EXPECT_EQ(countColor(image, frame, QRect(area.left(), area.top(), 1, 301)), 301) << "left";
       EXPECT_EQ(countColor(image, frame, QRect(area.left() + 300, area.top(), 1, 301)), 301) << "right";
     }},
    {"a trace at the Y minimum lies along the bottom edge line",
     [](ChartView& chart) {
       ChartData& data = chart.data();
       data.reset(1, 11);
       // Y 0 maps to row 300, one past the area's last row, so a trace clipped to the bare 300 by
       // 300 area would be lost.
       flatSeries(data, 0, 11, 0.0, kRed);
     },
     [](const QImage& image, const ChartView& chart) {
       const QRect area = chart.plotArea();
       // Columns 1 and 299 probe close to both ends while staying off the left and right edge
       // lines.
       for (int column : {1, 150, 299}) {
         EXPECT_NEAR(rowOf(image, colorOf(kRed), area.left() + column) - area.top(), 300.0, 0.5) << column;
       }
     }},
};

class Rendering : public ChartTest {};

TEST_F(Rendering, CasesProbedInTheRenderedImageAndInTheWindowsGrab) {
  for (const RenderCase& c : kRenderCases) {
    SCOPED_TRACE(c.name);
    // A new scene for each case keeps the axes, data and overlays of one case out of the next.
    Scene scene;
    c.build(*scene.chart);
    scene.window.show();
    QCoreApplication::processEvents();
    // The cases count on this origin and size for their pixel numbers. A failed ASSERT here leaves
    // the whole test, so later cases do not run, while a failed EXPECT inside a check lets them go
    // on.
    ASSERT_EQ(scene.chart->plotArea(), QRect(0, 0, 300, 300));
    {
      SCOPED_TRACE("rendered image");
      // The size is given in logical pixels and the image comes out scaled by the ratio: 301
      // becomes 602 at a ratio of 2.
      const QImage image = scene.chart->toImage(scene.chart->size(), kDevicePixelRatio);
      ASSERT_EQ(image.size(), scene.chart->size() * kDevicePixelRatio);
      c.check(image, *scene.chart);
    }
    {
      SCOPED_TRACE("grab of the window");
      // geometry() is the chart's rectangle in the window's coordinates, so the grab leaves out
      // the 10-pixel margin and starts at the chart's corner, which lets the same check read both
      // images.
      const QImage image = scene.window.grab(scene.chart->geometry()).toImage();
      ASSERT_EQ(image.size(), scene.chart->size() * kDevicePixelRatio);
      c.check(image, *scene.chart);
    }
  }
}

}  // namespace
}  // namespace tev::ui::chart
