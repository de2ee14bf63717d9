// The chart's press, move and release reach the window with the button mask
// (1 left, 2 right, 4 middle), the modifier mask (shift 1, ctrl 2, alt 4) and
// the pointer's place in the chart and in its plot area. The events are
// synthesised at the window, which hands them to the widget under the pointer.

#include <QTest>
#include <QWidget>
#include <QWindow>
#include <vector>

#include "tests/tool/ui/chart/chart_fixture.h"

namespace tev::ui::chart {
namespace {

struct MouseCase {
  const char* name;
  Qt::MouseButton button;
  Qt::KeyboardModifiers modifiers;
  int buttonMask;
  int shiftMask;
};

const MouseCase kCases[] = {
    {"left button", Qt::LeftButton, Qt::NoModifier, kLeftButton, 0},
    {"middle button with shift", Qt::MiddleButton, Qt::ShiftModifier, kMiddleButton, kShiftKey},
    {"right button alone", Qt::RightButton, Qt::NoModifier, kRightButton, 0},
};

struct Received {
  const char* kind;
  ChartMouse mouse;
};

class Mouse : public ChartTest {};

TEST_F(Mouse, PressMoveAndReleaseCarryTheMasksAndThePlotAreaPixel) {
  QWidget window;
  window.resize(400, 400);
  auto* chart = new ChartView(&window);
  chart->setGeometry(30, 40, 341, 321);
  chart->setPlotAreaSize(QSize(300, 300));  // centred: its corner at (20, 10) in the chart
  std::vector<Received> received;
  QObject::connect(chart, &ChartView::mousePressed, [&](const ChartMouse& m) { received.push_back({"press", m}); });
  QObject::connect(chart, &ChartView::mouseMoved, [&](const ChartMouse& m) { received.push_back({"move", m}); });
  QObject::connect(chart, &ChartView::mouseReleased, [&](const ChartMouse& m) { received.push_back({"release", m}); });
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ASSERT_EQ(chart->plotArea().topLeft(), QPoint(20, 10));
  QWindow* handle = window.windowHandle();
  const QPoint chartCorner = chart->geometry().topLeft();

  for (const MouseCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const QPoint start(120, 70);  // in the chart: plot-area pixel (100, 60)
    const QPoint end(150, 90);    // plot-area pixel (130, 80)
    // The pointer comes to the start with no button held: a move of mask 0.
    received.clear();
    QTest::mouseMove(handle, chartCorner + start);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].mouse.button, 0);
    EXPECT_EQ(received[0].mouse.plot, QPointF(100, 60));

    received.clear();
    QTest::mousePress(handle, c.button, c.modifiers, chartCorner + start);
    QTest::mouseEvent(QTest::MouseMove, handle, Qt::NoButton, c.modifiers, chartCorner + end);
    QTest::mouseRelease(handle, c.button, c.modifiers, chartCorner + end);

    ASSERT_EQ(received.size(), 3u);
    const Received expected[] = {
        {"press", {c.buttonMask, c.shiftMask, QPointF(start), QPointF(100, 60)}},
        {"move", {c.buttonMask, c.shiftMask, QPointF(end), QPointF(130, 80)}},
        {"release", {c.buttonMask, c.shiftMask, QPointF(end), QPointF(130, 80)}},
    };
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(expected[i].kind);
      EXPECT_STREQ(received[i].kind, expected[i].kind);
      EXPECT_EQ(received[i].mouse.button, expected[i].mouse.button);
      EXPECT_EQ(received[i].mouse.shift, expected[i].mouse.shift);
      EXPECT_EQ(received[i].mouse.chart, expected[i].mouse.chart);
      EXPECT_EQ(received[i].mouse.plot, expected[i].mouse.plot);
    }
  }
}

}  // namespace
}  // namespace tev::ui::chart
