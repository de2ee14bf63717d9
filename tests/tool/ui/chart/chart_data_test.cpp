// The chart's data side without Qt, as the windows' models use it in their
// own tests: what a listener hears and when, holes, and the layout's bounds.

#include "tool/ui/chart/chart_data.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace tev::ui::chart {
namespace {

// Keeps a copy of every change it is told of, in order, so that tests can check both the number of
// notifications and their content. In the tests the listener is declared after the data and is
// therefore destroyed first, so each test removes it before returning; otherwise the data would be
// left with a dangling pointer.
struct Recorder : ChartDataListener {
  std::vector<ChartChanges> heard;
  void chartDataChanged(const ChartData&, const ChartChanges& changes) override { heard.push_back(changes); }
  void chartDataDestroyed(const ChartData&) override {}
};

TEST(ChartData, ABatchIsHeardOnceAtItsOutermostEnd) {
  ChartData data;
  Recorder listener;
  data.addListener(&listener);
  data.beginBatch();
  data.reset(34, 300);
  data.beginBatch();
  for (int series = 0; series < 34; ++series) {
    for (int point = 0; point < 300; ++point) data.setPoint(series, point, point + 1, 1e8);
  }
  // This closes only the inner batch. The outer one is still open, so nothing may be heard yet.
  data.endBatch();
  EXPECT_TRUE(listener.heard.empty());
  data.endBatch();
  ASSERT_EQ(listener.heard.size(), 1u);
  // The reset inside the batch is reported as a layout change, even though thousands of point
  // writes followed it.
  EXPECT_TRUE(listener.heard[0].layout);

  // Outside a batch each write is heard at once, for its own series.
  data.setY(3, 10, 2e8);
  ASSERT_EQ(listener.heard.size(), 2u);
  EXPECT_FALSE(listener.heard[1].layout);
  EXPECT_TRUE(listener.heard[1].series[3].points);
  EXPECT_FALSE(listener.heard[1].series[2].points);
  data.removeListener(&listener);
}

TEST(ChartData, PointsAfterTheShownOnesWaitForDrawNewPoints) {
  ChartData data(1, 10);
  Recorder listener;
  data.addListener(&listener);
  data.setRange(0, 0, 4);
  // Drops whatever setting the range reported, so that the list holds only what the writes below
  // cause.
  listener.heard.clear();
  data.setPoint(0, 5, 5.0, 1.0);
  data.setPoint(0, 6, 6.0, 1.0);
  EXPECT_TRUE(listener.heard.empty()) << "nothing shown changed";
  EXPECT_EQ(data.lastWrittenPoint(0), 6);

  data.drawNewPoints(0);
  ASSERT_EQ(listener.heard.size(), 1u);
  EXPECT_FALSE(listener.heard[0].series[0].points) << "the shown points stay as drawn";
  // Points 0 to 4 were shown, so the appended part starts at 5 and the shown range then ends at 6,
  // the last point written.
  EXPECT_EQ(listener.heard[0].series[0].appendFrom, 5);
  EXPECT_EQ(data.lastPoint(0), 6);
  data.removeListener(&listener);
}

TEST(ChartData, TheHoleValueBelongsToTheDataSet) {
  ChartData scope(1, 3);
  scope.setHoleValue(-1.0);
  ChartData bode(1, 3);
  // Both data sets get identical writes, so a different answer for point 1 can come only from the
  // hole value set on one of them.
  for (ChartData* data : {&scope, &bode}) {
    data->setPoint(0, 0, 1.0, 5.0);
    data->setPoint(0, 1, 2.0, -1.0);
  }
  EXPECT_TRUE(scope.drawable(0, 0));
  EXPECT_FALSE(scope.drawable(0, 1)) << "a hole";
  EXPECT_TRUE(bode.drawable(0, 1)) << "-1.0 dB is a value";
  EXPECT_FALSE(bode.drawable(0, 2)) << "never written";
  // With one series of three points the valid indexes are series 0 and points 0 to 2; each call
  // goes one past the end in one of the two.
  EXPECT_THROW(bode.setY(1, 0, 1.0), std::out_of_range);
  EXPECT_THROW(bode.setY(0, 3, 1.0), std::out_of_range);
}

}  // namespace
}  // namespace tev::ui::chart
