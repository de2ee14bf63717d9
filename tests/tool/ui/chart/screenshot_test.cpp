// A chart with a logarithmic X axis and two series, as the Bode plot shows a
// measured and a simulated magnitude, saved as a PNG under the build folder
// (screenshots/) so that a reviewer can look at it.

#include <QImage>
#include <QWidget>
#include <cmath>
#include <filesystem>

#include "tests/support/screenshot.h"
#include "tests/tool/ui/chart/chart_fixture.h"

namespace tev::ui::chart {
namespace {

constexpr int kShotPoints = 400;
const Rgb kMeasured{255, 0, 0};
const Rgb kSimulated{0, 0, 255};

// The magnitude in dB of a resonance at `resonance` Hz behind a low pass.
double magnitude(double hz, double resonance, double damping) {
  const double r = hz / resonance;
  const double denominator = std::sqrt((1 - r * r) * (1 - r * r) + (2 * damping * r) * (2 * damping * r));
  return 20.0 * std::log10(1.0 / denominator) - 20.0 * std::log10(std::sqrt(1 + hz * hz / 4e6));
}

class ChartScreenshot : public ChartTest {};

TEST_F(ChartScreenshot, LogXAxisWithTwoSeries) {
  QWidget window;
  window.resize(420, 270);
  auto* chart = new ChartView(&window);
  chart->setGeometry(10, 10, 400, 250);
  chart->setXAxis({1.0, 10000.0, AxisType::Log});
  chart->setYAxis({-80.0, 80.0, AxisType::Linear});
  chart->setDivisions(4, 8);
  ChartData& data = chart->data();
  data.beginBatch();
  data.reset(2, kShotPoints);
  for (int point = 0; point < kShotPoints; ++point) {
    const double hz = std::pow(10.0, 4.0 * point / (kShotPoints - 1));
    data.setX(0, point, hz);
    data.setY(0, point, magnitude(hz, 300.0, 0.05));
    data.setY(1, point, magnitude(hz, 300.0, 0.3) - 3.0);
  }
  data.setColor(0, kMeasured);
  data.setColor(1, kSimulated);
  data.setLineWidth(1, 2.0);
  data.endBatch();
  chart->addOverlay({.place = LinePlace::Value, .position = 100.0, .color = QColor(255, 0, 255)});
  window.show();
  QCoreApplication::processEvents();

  const QSize requested(800, 500);
  const QImage image = chart->toImage(requested);
  ASSERT_EQ(image.size(), requested);
  ASSERT_NO_FATAL_FAILURE(tev::testing::saveScreenshot(image, "chart-log-two-series.png"));
  const std::filesystem::path file = tev::testing::screenshotPath("chart-log-two-series.png");
  EXPECT_GT(std::filesystem::file_size(file), 0u);

  const QImage saved(QString::fromStdString(file.string()));
  EXPECT_EQ(saved.size(), requested);
  EXPECT_GT(countColor(saved, colorOf(kMeasured), saved.rect()), 100);
  EXPECT_GT(countColor(saved, colorOf(kSimulated), saved.rect()), 100);
}

}  // namespace
}  // namespace tev::ui::chart
