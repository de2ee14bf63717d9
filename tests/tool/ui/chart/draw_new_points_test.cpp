// Drawing new points as a measurement brings them (the Bode plot's live
// drawing): the points after the drawn ones are shown without a reset and
// without drawing the earlier ones again; a reset empties every series.

#include <QWidget>

#include "tests/tool/ui/chart/chart_fixture.h"

namespace tev::ui::chart {
namespace {

constexpr int kDrawSeries = 3;
constexpr int kDrawPoints = 1000;
const Rgb kColors[kDrawSeries] = {{255, 0, 0}, {0, 0, 255}, {0, 160, 0}};

class DrawNewPoints : public ChartTest {};

TEST_F(DrawNewPoints, TenPointsAfter990AreShownAndTheEarlierOnesKept) {
  QWidget window;
  window.resize(321, 321);
  auto* chart = new ChartView(&window);
  chart->setGeometry(10, 10, 301, 301);
  chart->setPlotAreaSize(QSize(300, 300));
  chart->setXAxis({0.0, 1000.0, AxisType::Linear});
  chart->setYAxis({0.0, 10.0, AxisType::Linear});
  window.show();
  QCoreApplication::processEvents();

  // As the Bode plot's full drawing: a reset showing point 0 only, 990 points
  // written in a batch, then drawn as new points. Each series has its row.
  ChartData& data = chart->data();
  data.beginBatch();
  data.reset(kDrawSeries, kDrawPoints);
  for (int series = 0; series < kDrawSeries; ++series) {
    data.setRange(series, 0, 0);
    data.setColor(series, kColors[series]);
    for (int point = 0; point < 990; ++point) data.setPoint(series, point, point, 2.0 + 2.0 * series);
    data.drawNewPoints(series);
  }
  data.endBatch();
  const auto grab = [&] { return window.grab(chart->geometry()).toImage(); };
  const QImage before = grab();
  for (int series = 0; series < kDrawSeries; ++series) {
    EXPECT_EQ(data.lastPoint(series), 989);
    EXPECT_NEAR(rowOf(before, colorOf(kColors[series]), 100), chart->yToPixel(2.0 + 2.0 * series), 1.0);
    EXPECT_EQ(rowOf(before, colorOf(kColors[series]), 299), -1.0) << "point 990 and after not drawn yet";
  }

  // Live drawing: ten more points, one higher, then drawn as new points.
  const auto replots = chart->replotCount();
  const auto builds = chart->seriesBuildCount();
  const auto appends = chart->appendCount();
  for (int series = 0; series < kDrawSeries; ++series) {
    for (int point = 990; point < kDrawPoints; ++point) data.setPoint(series, point, point, 3.0 + 2.0 * series);
  }
  EXPECT_EQ(chart->replotCount(), replots) << "points after the shown ones change nothing on the screen";
  for (int series = 0; series < kDrawSeries; ++series) data.drawNewPoints(series);

  EXPECT_EQ(chart->seriesBuildCount(), builds) << "the earlier points are not drawn again";
  EXPECT_EQ(chart->appendCount(), appends + kDrawSeries);
  const QImage after = grab();
  for (int series = 0; series < kDrawSeries; ++series) {
    SCOPED_TRACE(series);
    EXPECT_EQ(data.lastPoint(series), 999);
    EXPECT_NEAR(rowOf(after, colorOf(kColors[series]), 100), chart->yToPixel(2.0 + 2.0 * series), 1.0) << "kept";
    EXPECT_NEAR(rowOf(after, colorOf(kColors[series]), 299), chart->yToPixel(3.0 + 2.0 * series), 1.0) << "new";
  }

  // A reset empties every series (drawn in the same colours, nothing shows).
  data.beginBatch();
  data.reset(kDrawSeries, kDrawPoints);
  for (int series = 0; series < kDrawSeries; ++series) data.setColor(series, kColors[series]);
  data.endBatch();
  const QImage empty = grab();
  for (int series = 0; series < kDrawSeries; ++series) {
    SCOPED_TRACE(series);
    EXPECT_EQ(countColor(empty, colorOf(kColors[series]), empty.rect()), 0);
    EXPECT_EQ(data.lastWrittenPoint(series), -1);
    for (int point = 0; point < kDrawPoints; ++point) {
      ASSERT_FALSE(data.y(series, point).has_value()) << point;
      ASSERT_FALSE(data.x(series, point).has_value()) << point;
    }
  }
}

}  // namespace
}  // namespace tev::ui::chart
