// A chart declared in a window's control table like any other control: built
// by the window builder, placed by twips in its container, localised with the
// window and found by name.

#include <QGroupBox>
#include <QLabel>
#include <QWidget>

#include "tests/tool/services/qt/qt_fixture.h"
#include "tests/tool/ui/chart/chart_fixture.h"
#include "tool/services/qt/controls.h"
#include "tool/ui/twips.h"
#include "tool/ui/window_builder.h"

namespace tev::ui::chart {
namespace {

constexpr ControlRow kControls[] = {
    {.name = "Label1", .kind = ControlKind::Label, .left = 120, .top = 60, .width = 1500, .height = 255,
     .textId = 4712},
    {.name = "picGraph", .kind = ControlKind::Frame, .left = 0, .top = 300, .width = 5400, .height = 5100},
    {.name = "Chart", .kind = ControlKind::Chart, .left = 360, .top = 420, .width = 4515, .height = 4515,
     .container = "picGraph"},
    {.name = "cGraph", .kind = ControlKind::Chart, .left = 5520, .top = 300, .width = 3000, .height = 1500,
     .index = 0},
    {.name = "cGraph", .kind = ControlKind::Chart, .left = 5520, .top = 1920, .width = 3000, .height = 1500,
     .index = 1},
};

constexpr WindowLayout kWindow = {
    .name = "frmCharts", .width = 8640, .height = 5520, .controls = kControls, .title = "Charts"};

class ChartInControlTable : public services::QtServices {
 protected:
  void SetUp() override {
    QtServices::SetUp();
    loadTexts("4712,ゲイン,Gain,,\r\n");
    settings.wLanguage = services::kLanguageEnglish;
  }
  ChartData model_;  // a window model's data set, outliving the window's widgets
};

TEST_F(ChartInControlTable, IsBuiltPlacedByTwipsAndFoundByName) {
  QWidget window;
  const ControlMap map = buildWindow(window, kWindow);

  auto* chart = map.get<ChartView>("Chart");
  EXPECT_EQ(chart->parentWidget(), map.get<QGroupBox>("picGraph"));
  EXPECT_EQ(chart->geometry(), twipsRect(360, 420, 4515, 4515));
  EXPECT_EQ(chart->geometry(), QRect(24, 28, 301, 301));
  EXPECT_EQ(services::controlKind(chart), "Chart");
  const auto graphs = map.array("cGraph");
  ASSERT_EQ(graphs.size(), 2u);
  EXPECT_NE(qobject_cast<ChartView*>(graphs[1]), nullptr);
  EXPECT_EQ(graphs[1]->geometry(), twipsRect(5520, 1920, 3000, 1500));
  EXPECT_EQ(map.get<QLabel>("Label1")->text(), "Gain") << "the window is localised around its charts";
  EXPECT_EQ(services::windowControls(&window).size(), map.size()) << "the chart's inner widgets are not controls";

  // The built chart draws a model's data set: its plot area fixed as the
  // scope fixes it, a trace across it shows in a picture of the window.
  chart->setPlotAreaSize(QSize(300, 300));
  chart->setYAxis({0.0, 10.0, AxisType::Linear});
  chart->attach(model_);
  ChartData& data = model_;
  data.beginBatch();
  data.reset(1, 2);
  data.setPoint(0, 0, 0.0, 5.0);
  data.setPoint(0, 1, 1.0, 5.0);
  data.setColor(0, Rgb{204, 0, 0});
  data.endBatch();
  window.show();
  QCoreApplication::processEvents();
  const QImage picture = window.grab().toImage();
  const QRect plot = chart->plotArea().translated(chart->mapTo(&window, QPoint(0, 0)));
  EXPECT_GT(countColor(picture, QColor(204, 0, 0), plot), 250);
  EXPECT_EQ(countColorOutside(picture, QColor(204, 0, 0), plot.adjusted(0, 0, 1, 1)), 0);
}

}  // namespace
}  // namespace tev::ui::chart
