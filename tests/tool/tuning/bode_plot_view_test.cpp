// The Bode plot's widget on the offscreen platform: the range texts and
// buttons, the cursor driven by the mouse over a chart, the View switches,
// and screenshots of both forms (the full one with three series and the
// cursor shown) under the build folder (screenshots/).
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <cmath>
#include <complex>
#include <filesystem>
#include <numbers>

#include "tests/support/screenshot.h"
#include "tests/tool/services/text_tables_fixture.h"
#include "tool/services/config/app_settings.h"
#include "tool/services/lang/language.h"
#include "tool/services/text/app_paths.h"
#include "tool/tuning/bode_plot_view.h"
#include "tool/ui/chart/chart_view.h"

namespace tev::tuning {
namespace {

using ui::chart::ChartView;

// Pixels of exactly `color` in `area` of `image`.
int countColor(const QImage& image, QRgb color, QRect area) {
  // Clipped to the image so that pixel() is not asked for coordinates outside it. QRect's bottom()
  // and right() are the last row and column inside, hence the <= in the loops; an empty
  // intersection counts 0.
  const QRect inside = area & image.rect();
  int count = 0;
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    // The alpha byte is forced to opaque on both sides, so only red, green and blue are compared.
    // Blended pixels at the edge of a smoothed line do not count.
    for (int x = inside.left(); x <= inside.right(); ++x) count += (image.pixel(x, y) | 0xff000000u) == (color | 0xff000000u);
  }
  return count;
}
QRgb rgbOf(ui::chart::Rgb c) { return qRgb(c.red, c.green, c.blue); }

class BodePlotViewTest : public services::TextTablesTest {
 protected:
  // The sample data set's texts, in English.
  void SetUp() override {
    TextTablesTest::SetUp();
    // The language and the program folder are set before the load, which is handed only the table
    // to fill.
    settings.wLanguage = services::kLanguageEnglish;
    services::setProgramFolder(TEV_SAMPLE_DATA_DIR);
    services::wLoadLangCsv(texts.lang);
  }

  static void SetUpTestSuite() {
    // Qt allows one application object per process, so an existing one is reused. QApplication
    // keeps referring to argc and argv, which is why they are static; the object itself is left
    // alive until the process ends.
    if (!QApplication::instance()) {
      static int argc = 1;
      static char name[] = "tuning_tests";
      static char* argv[] = {name, nullptr};
      new QApplication(argc, argv);
    }
  }

  // A measured loop: a velocity loop crossing near 40 Hz with a resonance at
  // 600 Hz, 200 points from 10 Hz to 2 kHz; the simulation with the resonance
  // notched, the raw curve 6 dB above.
  void fillResponse(BodePlot& plot) {
    for (int i = 0; i < 200; ++i) {
      // The frequencies are spaced evenly on a logarithmic axis: i = 0 gives 10 Hz and i = 199
      // gives 10 * 200 = 2000 Hz.
      const double hz = 10 * std::pow(200.0, i / 199.0);
      const double w = hz / 600;
      // At 600 Hz w is 1 and the real part vanishes, leaving 1 / 0.06, a peak of about 24 dB.
      const std::complex<double> resonance = 1.0 / std::complex<double>(1 - w * w, 0.06 * w);
      // An integrator with gain 1 at 40 Hz, times the resonance, times a delay of 0.25 ms, which
      // turns the phase by -90 degrees at 1 kHz.
      const std::complex<double> loop = std::complex<double>(0, -40 / hz) * resonance *
                                        std::polar(1.0, -2 * std::numbers::pi * hz * 0.00025);
      ASSERT_TRUE(data.storePoint(static_cast<std::int32_t>(hz * 65536), 65536, 0, 65536, 0));
      FraRecord& r = data[data.wFraCount - 1];
      r.dMag = 20 * std::log10(std::abs(loop));
      // The negated conjugate turns an angle a into 180 - a, wrapped to the range of arg: -135
      // degrees becomes 315, which reads as -45.
      r.dPhase = std::arg(-std::conj(loop)) * 180 / std::numbers::pi;
      // Dividing the resonance out again leaves the magnitude 40 / hz: 0 dB at 40 Hz and -20 dB at
      // 400 Hz.
      const double notched = 20 * std::log10(std::abs(loop / resonance));
      plot.udSimPoints[static_cast<std::size_t>(i)] = {static_cast<float>(hz), static_cast<float>(notched),
                                                       static_cast<float>(r.dPhase + 20)};
      plot.udRawPoints[static_cast<std::size_t>(i)] = {static_cast<float>(hz), static_cast<float>(r.dMag + 6),
                                                       static_cast<float>(r.dPhase - 20)};
    }
    // The index of the last of the 200 points. It must be set before the two computed series are
    // drawn, as both depend on it.
    plot.wBodeLastIndex = 199;
    plot.vDrawMeasuredWave(kMagChart, false);
    plot.vDrawMeasuredWave(kPhaseChart, false);
    plot.vDrawSimWave();
    plot.vDrawRawWave();
  }
  static QString text(const BodePlotView& view, const char* name, int index) {
    return view.controls().get<QLineEdit>(name, index)->text();
  }
  static void show(QWidget& widget) {
    widget.show();
    // A failed ASSERT returns from this helper only, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
  }
  // Presses the left button over chart `chart` at X (from the chart's left edge).
  static void pressAt(BodePlotView& view, int chart, int x) {
    ChartView* c = view.chartView(chart);
    // The events go to the window and not to the chart, so the point is mapped to the view's
    // coordinates and Qt finds the chart below it. The view must have been shown before, since
    // windowHandle() is null until the native window exists.
    const QPoint at = c->mapTo(&view, QPoint(x, c->height() / 2));
    QTest::mousePress(view.windowHandle(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(view.windowHandle(), Qt::LeftButton, {}, at);
  }
  static void save(QWidget& widget, const char* file) { tev::testing::saveScreenshot(widget, file); }

  FraData data;
};

TEST_F(BodePlotViewTest, TheRangeTextsAndButtons) {
  BodePlot plot(BodeForm::Full, data);
  plot.vDispAxisText();
  BodePlotView view(plot);
  ASSERT_NO_FATAL_FAILURE(show(view));
  EXPECT_EQ(text(view, "txtX1", 1), "1");
  EXPECT_EQ(text(view, "txtX2", 1), "10k");
  EXPECT_EQ(text(view, "txtY1", 0), "-80");
  EXPECT_EQ(text(view, "txtY2", 0), "80");
  EXPECT_EQ(text(view, "txtY1", 1), "-180");
  EXPECT_EQ(text(view, "txtY2", 1), "180");
  // Three ranges with two ends each and two directions per end make twelve buttons.
  EXPECT_EQ(view.controls().array("cmdX1").size() + view.controls().array("cmdX2").size() +
                view.controls().array("cmdY1").size() + view.controls().array("cmdY2").size(),
            12u);

  // Raises the lower frequency limit from 1 to 10 Hz. Both charts have to follow, whereas the
  // magnitude button below is checked on its own chart only.
  QTest::mouseClick(view.controls().get<QPushButton>("cmdX1", 3), Qt::LeftButton);
  EXPECT_EQ(text(view, "txtX1", 1), "10");
  EXPECT_EQ(view.chartView(kMagChart)->xAxis().min, 10);
  EXPECT_EQ(view.chartView(kPhaseChart)->xAxis().min, 10);
  QTest::mouseClick(view.controls().get<QPushButton>("cmdY2", 1), Qt::LeftButton);
  EXPECT_EQ(text(view, "txtY2", 0), "60");
  EXPECT_EQ(view.chartView(kMagChart)->yAxis().max, 60);
  QTest::mouseClick(view.controls().get<QPushButton>("cmdX2", 3), Qt::LeftButton);
  EXPECT_EQ(text(view, "txtX2", 1), "10k") << "a refused step leaves the text";

  view.setAxisButtonsEnabled(false);
  EXPECT_FALSE(view.controls().get<QPushButton>("cmdY1", 3)->isEnabled());
}

TEST_F(BodePlotViewTest, TheCursorFollowsTheMouseOverEitherChart) {
  BodePlot plot(BodeForm::Full, data);
  ASSERT_NO_FATAL_FAILURE(fillResponse(plot));
  BodePlotView view(plot);
  ASSERT_NO_FATAL_FAILURE(show(view));
  auto* readout = view.controls().get<QPlainTextEdit>("txtCursolView");
  EXPECT_FALSE(readout->isVisible());
  const int width = view.chartView(kMagChart)->width();
  // An even width makes width / 2 the exact middle. On the logarithmic axis from 1 Hz to 10 kHz
  // that is about 100 Hz, which the readout below gives as 101Hz.
  ASSERT_EQ(width % 2, 0);

  pressAt(view, kMagChart, width / 2);
  EXPECT_EQ(readout->toPlainText(), "") << "the cursor is off";
  EXPECT_FALSE(view.chartView(kMagChart)->overlay(view.cursorOverlay(kMagChart)).shown);

  QTest::mouseClick(view.controls().get<QCheckBox>("chkCursor"), Qt::LeftButton);
  EXPECT_TRUE(readout->isVisible());
  pressAt(view, kPhaseChart, width / 2);
  // The model ends its lines with \r\n, but toPlainText() returns them with \n alone.
  EXPECT_TRUE(readout->toPlainText().startsWith("101Hz\nAmp=")) << readout->toPlainText().toStdString();
  for (int chart : {kMagChart, kPhaseChart}) {
    const ui::chart::OverlayLine& bar = view.chartView(chart)->overlay(view.cursorOverlay(chart));
    EXPECT_TRUE(bar.shown);
    // The bar's position counts from the left edge of the plot area and the press from the left
    // edge of the chart, so the plot area's offset is added before comparing.
    EXPECT_EQ(bar.position + view.chartView(chart)->plotArea().left(), width / 2);
  }

  // Position 0 counts as outside. The press is made over the magnitude chart and the bar checked
  // on the phase chart, to show that both bars go together.
  pressAt(view, kMagChart, 0);
  EXPECT_EQ(readout->toPlainText(), "");
  EXPECT_FALSE(view.chartView(kPhaseChart)->overlay(view.cursorOverlay(kPhaseChart)).shown);
}

TEST_F(BodePlotViewTest, TheViewSwitchesShowAndHideTheSeries) {
  BodePlot plot(BodeForm::Full, data);
  ASSERT_NO_FATAL_FAILURE(fillResponse(plot));
  BodePlotView view(plot);
  ASSERT_NO_FATAL_FAILURE(show(view));
  auto* simulation = view.controls().get<QCheckBox>("cbWaveEnable", 1);
  EXPECT_TRUE(simulation->isChecked());
  QTest::mouseClick(simulation, Qt::LeftButton);
  EXPECT_FALSE(plot.chart(kMagChart).shown(kSimSeries));
  const QImage hidden = view.grab().toImage();
  const ChartView* mag = view.chartView(kMagChart);
  // plotArea() is in the chart's coordinates and the picture in the view's, so the area is moved
  // by the chart's place in the view. Counting pixels this way relies on a device pixel ratio of
  // 1.
  const QRect area = mag->plotArea().translated(mag->mapTo(&view, QPoint(0, 0)));
  // An exact 0 also requires that nothing else in the plot area uses the simulation's colour.
  EXPECT_EQ(countColor(hidden, rgbOf(kSimColor), area), 0);
  plot.vDrawSimWave();
  EXPECT_GT(countColor(view.grab().toImage(), rgbOf(kSimColor), area), 50);
  EXPECT_FALSE(simulation->isChecked());
}

TEST_F(BodePlotViewTest, ScreenshotsOfBothForms) {
  BodePlot plot(BodeForm::Full, data);
  ASSERT_NO_FATAL_FAILURE(fillResponse(plot));
  plot.vDispAxisText();
  BodePlotView view(plot);
  ASSERT_NO_FATAL_FAILURE(show(view));
  QTest::mouseClick(view.controls().get<QCheckBox>("chkCursor"), Qt::LeftButton);
  // Seven tenths of the width is near 10^2.8, about 630 Hz: close to the resonance and inside the
  // measured range, so the readout has values to show.
  pressAt(view, kMagChart, view.chartView(kMagChart)->width() * 7 / 10);
  EXPECT_EQ(view.controls().get<QLabel>("Label1")->text(), QString::fromStdString(services::csGetLangText(5501)));
  EXPECT_FALSE(view.controls().get<QLabel>("Label1")->text().isEmpty()) << "the title from the texts";
  const QImage picture = view.grab().toImage();
  for (int chart : {kMagChart, kPhaseChart}) {
    const ChartView* c = view.chartView(chart);
    const QRect area = c->plotArea().translated(c->mapTo(&view, QPoint(0, 0)));
    EXPECT_GT(countColor(picture, rgbOf(kMeasuredColor), area), 200) << chart;
    EXPECT_GT(countColor(picture, rgbOf(kSimColor), area), 50) << chart;
    EXPECT_GT(countColor(picture, rgbOf(kRawColor), area), 50) << chart;
    // The bar is one vertical line, so its pixels are measured against the height of the area;
    // half is enough, since other drawing may cover parts of it.
    EXPECT_GT(countColor(picture, kCursorColor, area), area.height() / 2) << "the cursor bar over chart " << chart;
  }
  ASSERT_NO_FATAL_FAILURE(save(view, "bode_plot_full.png"));

  // Shares the measured data with the full plot but gets no computed points of its own.
  BodePlot plain(BodeForm::Plain, data);
  plain.vDrawMeasuredWave(kMagChart, false);
  plain.vDrawMeasuredWave(kPhaseChart, false);
  plain.vDispAxisText();
  BodePlotView plainView(plain);
  ASSERT_NO_FATAL_FAILURE(show(plainView));
  EXPECT_EQ(plainView.controls().find("chkCursor"), nullptr);
  EXPECT_LT(plainView.width(), view.width());
  ASSERT_NO_FATAL_FAILURE(save(plainView, "bode_plot_plain.png"));
}

}  // namespace
}  // namespace tev::tuning
