// What a repaint costs: a batch of writes repaints once at its end, and moving
// an overlay repaints the overlays without drawing the traces again.

#include <QWidget>

#include "tests/tool/ui/chart/chart_fixture.h"

namespace tev::ui::chart {
namespace {

constexpr int kBatchSeries = 34;
constexpr int kBatchPoints = 300;

// A chart in a window that is already on screen. The chart is a child of the window, which deletes
// it, so the raw pointer is valid as long as this struct lives. Events are processed before the
// constructor returns, so that the first painting is over before a test reads its counters.
struct ShownChart {
  QWidget window;
  ChartView* chart = nullptr;
  ShownChart() {
    window.resize(321, 321);
    chart = new ChartView(&window);
    chart->setGeometry(10, 10, 301, 301);
    chart->setPlotAreaSize(QSize(300, 300));
    chart->setXAxis({1.0, 300.0, AxisType::Linear});
    // The highest sample written by writeFrame is 34 * 1e8 + 6 * 1e7 = 3.46e9, so the traces, and
    // the 4e9 and 2e9 written later, stay inside this range.
    chart->setYAxis({0.0, 5e9, AxisType::Linear});
    window.show();
    QCoreApplication::processEvents();
  }
};

// The scope's frame: 34 series of 300 points sharing X 1..300, with holes.
void writeFrame(ChartData& data) {
  data.reset(kBatchSeries, kBatchPoints);
  data.setHoleValue(-1.0);
  for (int point = 0; point < kBatchPoints; ++point) {
    // X is written through series 0 alone; the other series get only Y values and rely on sharing
    // it.
    data.setX(0, point, point + 1);
    for (int series = 0; series < kBatchSeries; ++series) {
      // Points 0, 50, 100, 150, 200 and 250 get the hole value, which breaks each trace in six
      // places. The series term keeps the traces 1e8 apart, and the ripple of at most 6e7 is too
      // small to make neighbours cross.
      data.setY(series, point, point % 50 == 0 ? -1.0 : 1e8 * (series + 1) + 1e7 * (point % 7));
    }
  }
  for (int series = 0; series < kBatchSeries; ++series) data.setColor(series, Rgb{204, 0, 0});
}

class Batch : public ChartTest {};

TEST_F(Batch, ThirtyFourSeriesOf300PointsInOneBatchRepaintOnce) {
  ShownChart shown;
  ChartView& chart = *shown.chart;
  // The counters already include the painting done while the chart was shown, so the checks
  // compare differences and not totals.
  const auto replots = chart.replotCount();
  const auto builds = chart.seriesBuildCount();

  chart.data().beginBatch();
  writeFrame(chart.data());
  chart.setYAxis({0.0, 5e9, AxisType::Linear});  // the view waits for the batch too
  EXPECT_EQ(chart.replotCount(), replots) << "nothing is drawn inside the batch";
  chart.data().endBatch();

  EXPECT_EQ(chart.replotCount(), replots + 1);
  EXPECT_EQ(chart.seriesBuildCount(), builds + kBatchSeries) << "each series drawn once";
  EXPECT_GT(countColor(shown.window.grab(chart.geometry()).toImage(), QColor(204, 0, 0), chart.plotArea()), 0);

  // Writes outside a batch repaint at each write.
  const auto unbatched = chart.replotCount();
  // The same series is written 20 times without a batch, so 20 repaints are expected: separate
  // writes are not merged.
  for (int point = 0; point < 20; ++point) chart.data().setY(0, point, 2e9);
  EXPECT_EQ(chart.replotCount(), unbatched + 20);
}

TEST_F(Batch, MovingAnOverlayRepaintsItAloneWithoutDrawingTheTraces) {
  ShownChart shown;
  ChartView& chart = *shown.chart;
  chart.data().beginBatch();
  writeFrame(chart.data());
  chart.data().endBatch();
  const QColor cursor(255, 0, 255);
  const int id = chart.addOverlay({.position = 100.0, .color = cursor});
  // Lets the painting caused by adding the overlay finish, so that the counts taken next change
  // only through the move.
  QCoreApplication::processEvents();
  const auto replots = chart.replotCount();
  const auto builds = chart.seriesBuildCount();
  const auto overlayRepaints = chart.overlayRepaintCount();

  chart.moveOverlay(id, 200.0);

  EXPECT_EQ(chart.replotCount(), replots) << "no whole replot";
  EXPECT_EQ(chart.seriesBuildCount(), builds) << "no trace drawn anew";
  EXPECT_EQ(chart.overlayRepaintCount(), overlayRepaints + 1);
  const QImage image = shown.window.grab(chart.geometry()).toImage();
  // The mean also reveals a cursor left behind at the old place: with lines at both 100 and 200 it
  // would be near 150.
  EXPECT_NEAR(meanColumn(image, cursor), 200.0, 0.5);
  EXPECT_GT(countColor(image, QColor(204, 0, 0), chart.plotArea()), 0) << "the traces are still shown";
}

TEST_F(Batch, AnOverlayMovedInsideABatchOfWritesShowsAtItsNewPlaceAfterTheBatch) {
  ShownChart shown;
  ChartView& chart = *shown.chart;
  chart.data().beginBatch();
  writeFrame(chart.data());
  chart.data().endBatch();
  const QColor cursor(255, 0, 255);
  const int id = chart.addOverlay({.position = 100.0, .color = cursor});
  QCoreApplication::processEvents();

  // A sweep step: new samples and the cursor moved in one batch.
  chart.data().beginBatch();
  // Every point of series 0 is overwritten, its holes included, so the traces have to be drawn
  // anew in the same batch that moves the overlay.
  for (int point = 0; point < kBatchPoints; ++point) chart.data().setY(0, point, 4e9);
  chart.moveOverlay(id, 200.0);
  chart.data().endBatch();
  QCoreApplication::processEvents();

  const QImage image = shown.window.grab(chart.geometry()).toImage();
  EXPECT_NEAR(meanColumn(image, cursor), 200.0, 0.5) << "the overlay stands at its new place, and only there";
  EXPECT_GT(countColor(image, QColor(204, 0, 0), chart.plotArea()), 0) << "the traces are still shown";
}

}  // namespace
}  // namespace tev::ui::chart
