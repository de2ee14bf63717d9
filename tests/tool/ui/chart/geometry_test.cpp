// Plot-area geometry and the value-to-pixel mappings, built into two test
// programs: one at a device pixel ratio of 1 and one at 2. Whatever the
// ratio, a window sees the same pixels.

#include <QWidget>
#include <cmath>

#include "tests/tool/ui/chart/chart_fixture.h"
#include "tool/ui/twips.h"

namespace tev::ui::chart {
namespace {

struct AxisCase {
  const char* name;
  AxisScale axis;
};

const AxisCase kAxes[] = {
    {"the scope's Y axis 0..5e9", {0.0, 5e9, AxisType::Linear}},
    {"the phase axis -180..90", {-180.0, 90.0, AxisType::Linear}},
    {"the frequency axis 1..10000, log", {1.0, 10000.0, AxisType::Log}},
    {"one decade 100..1000, log", {100.0, 1000.0, AxisType::Log}},
};

const double kPixels[] = {0.0, 0.5, 1.0, 30.0, 75.0, 149.5, 150.0, 299.0, 300.0};

// The scope's chart: 4515 by 4515 twips with its plot area fixed to 300 by
// 300 pixels, in a window.
struct ScopeChart {
  QWidget window;
  ChartView* chart = nullptr;
  ScopeChart() {
    window.resize(twipsSize(6000, 6000));
    chart = new ChartView(&window);
    chart->setGeometry(twipsRect(360, 420, 4515, 4515));
    chart->setPlotAreaSize(QSize(300, 300));
    window.show();
    QCoreApplication::processEvents();
  }
};

class Geometry : public ChartTest {};

TEST_F(Geometry, TheFixedPlotAreaStays300By300AtThisDevicePixelRatio) {
  ScopeChart scope;
  ASSERT_EQ(scope.chart->devicePixelRatio(), kDevicePixelRatio) << "the program runs at the ratio under test";
  EXPECT_EQ(scope.chart->size(), QSize(301, 301));
  EXPECT_EQ(scope.chart->plotArea(), QRect(0, 0, 300, 300));
  // Ten divisions of 450 twips: the scope's "300 pixels for ten divisions".
  EXPECT_EQ(pixelsToTwips(scope.chart->plotArea().width()) / 10, 450);
  EXPECT_EQ(scope.chart->grab().toImage().size(), QSize(301, 301) * kDevicePixelRatio);

  // A wider chart centres the fixed plot area and keeps its size.
  scope.chart->resize(341, 321);
  EXPECT_EQ(scope.chart->plotArea(), QRect(20, 10, 300, 300));
}

TEST_F(Geometry, ValuesAndPixelsRoundTripOnBothAxes) {
  ScopeChart scope;
  ChartView& chart = *scope.chart;
  for (const AxisCase& c : kAxes) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(chart.setXAxis(c.axis));
    ASSERT_TRUE(chart.setYAxis(c.axis));
    // The ends: X from the left edge to the right edge line, Y from the bottom
    // edge line up to the top edge.
    EXPECT_NEAR(chart.xToPixel(c.axis.min), 0.0, 1e-9);
    EXPECT_NEAR(chart.xToPixel(c.axis.max), 300.0, 1e-9);
    EXPECT_NEAR(chart.yToPixel(c.axis.min), 300.0, 1e-9);
    EXPECT_NEAR(chart.yToPixel(c.axis.max), 0.0, 1e-9);
    for (double pixel : kPixels) {
      EXPECT_NEAR(chart.xToPixel(chart.pixelToX(pixel)), pixel, 1e-9) << pixel;
      EXPECT_NEAR(chart.yToPixel(chart.pixelToY(pixel)), pixel, 1e-9) << pixel;
      const double x = chart.pixelToX(pixel);
      EXPECT_NEAR(chart.pixelToX(chart.xToPixel(x)), x, std::abs(x) * 1e-12 + 1e-9) << pixel;
    }
    EXPECT_EQ(chart.plotArea().size(), QSize(300, 300));
  }
  // The middle of the log axis 1..10000 is 100, a quarter of it 10.
  ASSERT_TRUE(chart.setXAxis({1.0, 10000.0, AxisType::Log}));
  EXPECT_NEAR(chart.pixelToX(150.0), 100.0, 1e-9);
  EXPECT_NEAR(chart.pixelToX(75.0), 10.0, 1e-9);
}

TEST_F(Geometry, TracesAndOverlaysAreDrawnWhereTheMappingSays) {
  ScopeChart scope;
  ChartView& chart = *scope.chart;
  chart.setXAxis({1.0, 10000.0, AxisType::Log});
  chart.setYAxis({0.0, 5e9, AxisType::Linear});
  ChartData& data = chart.data();
  data.reset(1, 2);
  const double y = chart.pixelToY(100.0);
  data.setPoint(0, 0, 1.0, y);
  data.setPoint(0, 1, 10000.0, y);
  data.setColor(0, Rgb{0, 0, 255});
  chart.addOverlay({.place = LinePlace::Value, .position = chart.pixelToX(210.0), .color = QColor(255, 0, 0)});
  QCoreApplication::processEvents();

  const QImage image = scope.window.grab(chart.geometry()).toImage();
  ASSERT_EQ(image.devicePixelRatio(), kDevicePixelRatio);
  EXPECT_NEAR(rowOf(image, QColor(0, 0, 255), 50), 100.0, 1.0);
  EXPECT_NEAR(meanColumn(image, QColor(255, 0, 0)), 210.0, 1.0);
}

}  // namespace
}  // namespace tev::ui::chart
