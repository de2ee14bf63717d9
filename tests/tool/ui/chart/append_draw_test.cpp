// Points appended after the drawn ones are drawn alone over the traces
// already drawn (the Bode plot's live drawing), not with every trace drawn
// anew: the cost of one append does not grow with the points drawn, and the
// picture is the one a full drawing gives.

#include <QWidget>
#include <cmath>

#include "tests/tool/ui/chart/chart_fixture.h"

namespace tev::ui::chart {
namespace {

constexpr int kPoints = 1000;
const Rgb kColor{0, 0, 200};

class AppendDraw : public ChartTest {
 protected:
  void SetUp() override {
    window.resize(321, 321);
    chart = new ChartView(&window);
    chart->setGeometry(10, 10, 301, 301);
    chart->setPlotAreaSize(QSize(300, 300));
    chart->setXAxis({1.0, 10000.0, AxisType::Log});
    chart->setYAxis({-80.0, 80.0, AxisType::Linear});
    window.show();
    QCoreApplication::processEvents();
    ChartData& data = chart->data();
    data.beginBatch();
    data.reset(3, kPoints);
    for (int s = 0; s < 3; ++s) data.setRange(s, 0, -1);
    data.setColor(0, kColor);
    data.setLineWidth(0, 2.0);
    data.endBatch();
  }
  // Point i of a sweep of 1000 points from 10 Hz to 2 kHz.
  static double hz(int i) { return 10 * std::pow(200.0, i / 999.0); }
  static double gain(int i) { return 40 * std::sin(i / 60.0) - 10; }
  void write(int from, int to) {
    ChartData& data = chart->data();
    data.beginBatch();
    for (int i = from; i < to; ++i) data.setPoint(0, i, hz(i), gain(i));
    data.drawNewPoints(0);
    data.endBatch();
  }
  QImage grab() { return window.grab(chart->geometry()).toImage(); }

  QWidget window;
  ChartView* chart = nullptr;
};

TEST_F(AppendDraw, AppendedPointsAreDrawnAloneAndLookAsAFullDrawing) {
  write(0, 600);
  QCoreApplication::processEvents();
  const auto replots = chart->replotCount();
  const auto alone = chart->appendDrawCount();
  for (int i = 600; i < 640; ++i) write(i, i + 1);
  QCoreApplication::processEvents();
  EXPECT_EQ(chart->appendDrawCount(), alone + 40);
  EXPECT_EQ(chart->replotCount(), replots) << "the earlier traces are not drawn again";
  const QImage appended = grab();
  EXPECT_GT(countColor(appended, QColor(kColor.red, kColor.green, kColor.blue), appended.rect()), 300);

  chart->setYAxis({-80.0, 80.1, AxisType::Linear});
  chart->setYAxis({-80.0, 80.0, AxisType::Linear});  // everything drawn anew
  QCoreApplication::processEvents();
  EXPECT_GT(chart->replotCount(), replots);
  const QImage full = grab();
  int differing = 0;
  for (int y = 0; y < full.height(); ++y) {
    for (int x = 0; x < full.width(); ++x) differing += full.pixel(x, y) != appended.pixel(x, y);
  }
  EXPECT_LE(differing, 2 * 40) << "at most the joints of the 40 appended pieces of the 2-pixel line differ";
}

TEST_F(AppendDraw, PointsOutOfKeyOrderDrawTheTracesAnew) {
  write(0, 100);
  QCoreApplication::processEvents();
  const auto replots = chart->replotCount();
  const auto alone = chart->appendDrawCount();
  ChartData& data = chart->data();
  data.beginBatch();
  data.setPoint(0, 100, hz(50), 0.0);  // below the last key drawn
  data.drawNewPoints(0);
  data.endBatch();
  EXPECT_EQ(chart->appendDrawCount(), alone);
  EXPECT_EQ(chart->replotCount(), replots + 1);
}

}  // namespace
}  // namespace tev::ui::chart
