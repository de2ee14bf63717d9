// frmOscilloB on the offscreen platform with a small test panel: its size and
// first activation, the traces of a synthetic frame, the cursor lines and tags
// where the cursors stand, the mouse moving them, the toggles, the marker
// drag, the cursor settings kept through TRIGGER.DAT and a condition file's
// {Cursor} line, and screenshots under the build folder (screenshots/).

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QWindow>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "tests/support/screenshot.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tool_tips.h"
#include "tests/tool/scope/plot_settings.h"
#include "tests/tool/scope/plot_window_fixture.h"
#include "tool/scope/cond_file.h"
#include "tool/scope/math_channel.h"
#include "tool/scope/plot_window.h"
#include "tool/scope/settings_files.h"
#include "tool/services/lang/language.h"
#include "tool/services/model/definition_files.h"
#include "tool/services/text/app_paths.h"
#include "tool/ui/chart/chart_view.h"
#include "tool/ui/window_list.h"

namespace tev::scope::testing {
namespace {

// Runs a real plot window over a live Oscillo setting and checks what shows: pixels of a grab, box
// texts, marker and tag places, and the files left after closing. A test fills scope with
// channels, trigger and samples, calls open(), then reads the result through control(), box(),
// plotInWindow() and countColor(). The window works on the same scope as the test, so a click can
// be checked there directly. The expected numbers rest on a plot of 300 by 300 pixels in ten
// divisions of 30. closeWindow() has to run before a second open(), because the fixture keeps
// track of one window only.
class PlotWindowTest : public ::testing::Test {
 protected:
  // Widgets need a QApplication, so one is made unless the process already has it. QApplication
  // keeps references to argc and argv, which therefore have to be static. It is not deleted here
  // and lasts as long as the process.
  static void SetUpTestSuite() {
    if (!QApplication::instance()) {
      static int argc = 1;
      static char name[] = "scope_plot_window_tests";
      static char* argv[] = {name, nullptr};
      new QApplication(argc, argv);
    }
  }
  void SetUp() override {
    // A fatal assertion inside startPlotContext() ends only that call. The wrapper ends SetUp()
    // too, and GoogleTest then skips the test body.
    ASSERT_NO_FATAL_FAILURE(startPlotContext(context, folder.path(), TEV_SAMPLE_DATA_DIR));
    clearScope(scope);
  }
  void TearDown() override {
    // Closing the window saves settings to disk, so it comes before the program folder is reset.
    // It also ends the window's use of context, scope and dialogs before those members are
    // destroyed.
    closeWindow();
    services::setProgramFolder({});
  }

  // Returns once the first activation is over, so that a test can click and grab at once. If the
  // wait times out, the failure is recorded but the window is still returned.
  OscilloPlotWindow& open() {
    window = new OscilloPlotWindow(context, scope, dialogs);
    window->show();
    EXPECT_TRUE(QTest::qWaitFor([this] { return window->firstActivationDone(); }));
    QCoreApplication::processEvents();
    return *window;
  }
  // Does nothing when the window is already gone, so TearDown() may follow a test that closed it.
  // The pending deletion is sent by hand, since processEvents() does not deliver DeferredDelete
  // events posted at the same loop level. After it the QPointer is null.
  void closeWindow() {
    if (!window) return;
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  }

  // A synthetic frame: four analog sines of different periods and CH1 + CH2.
  void syntheticFrame() {
    showAnalog(scope, 0, 1000, 2);
    showAnalog(scope, 1, 1000, 4);
    showAnalog(scope, 2, 2000, 6);
    showAnalog(scope, 3, 500, 8);
    showMath(scope, 0, kMathAdd, 1, 2000, 5);
    scope.udScopeTrigger.wTrigMode = 1;
    scope.udScopeTrigger.wTrigCh = 0;
    scope.udScopeTrigger.dTrigLevel = 0;
    scope.udScopeTrigger.wTrigPosi = 3;
    // One screen spans t from 0 to 2 pi, so CH1 shows two periods, CH2 three and CH3 one. CH1
    // peaks at 1500 with 1000 per division, which is 1.5 divisions or 45 pixels from its zero
    // line. Samples are put for channels 0 to 3 only; none is put for MATH.
    for (std::size_t s = 0; s < kScreenSlots; ++s) {
      const double t = static_cast<double>(s) / kScreenSlots * 2.0 * M_PI;
      putSample(scope, 0, s, static_cast<std::int32_t>(std::lround(1500 * std::sin(2 * t))));
      putSample(scope, 1, s, static_cast<std::int32_t>(std::lround(800 * std::cos(3 * t))));
      putSample(scope, 2, s, static_cast<std::int32_t>(std::lround(3000 * std::sin(t))));
      // CH4 is a sawtooth of 25 slots that climbs from -350 to 24 * 30 - 350 = 370. The cast comes
      // before the subtraction, because in the unsigned type of s the negative values would wrap
      // around.
      putSample(scope, 3, s, static_cast<std::int32_t>(s % 25) * 30 - 350);
    }
  }

  // The index picks one member of a control array; the default of -1 is for a control that has no
  // index.
  template <class T>
  T* control(const char* name, int index = -1) const {
    return window->controls().get<T>(name, index);
  }
  std::string box(const char* name, int index = -1) const {
    return control<QLineEdit>(name, index)->text().toStdString();
  }
  // Moves the plot area from the chart's coordinates to the window's, so the result can be used on
  // a grab of the whole window and for mouse events sent to its handle.
  QRect plotInWindow() const {
    const ui::chart::ChartView* view = window->chart();
    return view->plotArea().translated(view->mapTo(window.data(), QPoint(0, 0)));
  }
  // The wrapper ends only save() on a failed write; the calling test goes on. The size limit
  // catches a file that was created but holds next to nothing.
  void save(const QImage& image, const char* name) const {
    ASSERT_NO_FATAL_FAILURE(tev::testing::saveScreenshot(image, name));
    EXPECT_GT(std::filesystem::file_size(tev::testing::screenshotPath(name)), 1000u);
  }
  // Pixels of about `color` in `area` of `image`.
  static int countColor(const QImage& image, QColor color, QRect area) {
    // Clipping keeps pixelColor() inside the image. An area wholly outside gives an empty
    // rectangle, whose bottom lies above its top, so the loops do not run and the count is 0.
    const QRect inside = area & image.rect();
    int count = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
      for (int x = inside.left(); x <= inside.right(); ++x) {
        const QColor c = image.pixelColor(x, y);
        // Each component may differ by up to 39, which takes in antialiased edges. For black, (39,
        // 39, 39) still counts and (40, 0, 0) does not. The condition adds 1 or 0.
        count += std::abs(c.red() - color.red()) < 40 && std::abs(c.green() - color.green()) < 40 &&
                 std::abs(c.blue() - color.blue()) < 40;
      }
    }
    return count;
  }

  // The order of the members matters: scope is bound to *owned, and dialogs refers to scope and
  // calls, so each comes after what it uses and is destroyed before it.
  tev::testing::TempDir folder;
  shell::ProgramContext context;
  std::unique_ptr<Oscillo> owned = std::make_unique<Oscillo>();
  Oscillo& scope = *owned;
  Calls calls;
  TestDialogs dialogs{scope, calls};
  QPointer<OscilloPlotWindow> window;
};

TEST_F(PlotWindowTest, ASyntheticFrameOfFourTracesAndMath) {
  syntheticFrame();
  OscilloPlotWindow& w = open();
  EXPECT_EQ(w.windowTitle().toStdString(), services::windowTitleText(kPlotCaptionId));
  w.model().RedrawGraph();
  w.model().DispInfo();
  QCoreApplication::processEvents();
  const QImage image = w.grab().toImage();
  // At 15 twips a pixel, 8490 / 15 = 566 and 7890 / 15 = 526.
  EXPECT_EQ(image.size(), QSize(566, 526)) << "8490 by 7890 twips";
  const QRect plot = plotInWindow();
  EXPECT_EQ(plot.size(), QSize(300, 300));
  for (std::int32_t ch = 0; ch < 5; ++ch) {
    const ui::chart::Rgb rgb = scopeChannelColor(ch);
    // A trace runs across 300 columns, so a limit of 150 leaves room for stretches covered by
    // other traces. Channel 4 is MATH, which has to appear although the frame holds no samples of
    // its own for it.
    EXPECT_GT(countColor(image, QColor(rgb.red, rgb.green, rgb.blue), plot), 150) << "trace of channel " << ch;
  }
  EXPECT_EQ(box("txtName", 4), "CH1 + CH2");
  EXPECT_EQ(box("txtUnit", 2), "2000.0");
  EXPECT_TRUE(control<QLineEdit>("txtSource")->isVisible());
  EXPECT_EQ(box("txtSource"), "CH1 RISE");
  // The markers point at their channels' zero lines, the trigger line stands at division 3.
  for (int ch = 0; ch < 5; ++ch) {
    QLabel* marker = control<QLabel>("picHoz", ch);
    ASSERT_TRUE(marker->isVisible()) << ch;
    // The zero line lies 30 pixels lower for each step of wPosition: CH3 at position 6 stands 180
    // pixels below the top of the plot.
    const int line = plot.top() + 30 * scope.udScopeChannels[static_cast<std::size_t>(ch)].wPosition;
    EXPECT_NEAR(marker->geometry().center().y(), line, 1) << ch;
  }
  QLabel* bar = control<QLabel>("picTrigBar");
  ASSERT_TRUE(bar->isVisible());
  // Trigger position 3 gives 3 * 30 = 90 pixels from the left edge.
  EXPECT_EQ(bar->x(), plot.left() + 90);
  EXPECT_EQ(bar->width(), 1);
  save(image, "scope_plot_window.png");
}

// The legend shows each channel's label from its start, where the number
// stands ("#1302 Torque command(%)" is not cut on the left), with the whole
// label as the box's tool tip. A picture with the tip showing.
TEST_F(PlotWindowTest, LegendNamesShowFromTheirStartWithTheWholeLabelAsToolTip) {
  const model::DefinitionSource source{std::filesystem::path(TEV_SAMPLE_DATA_DIR) / "J6" / "DAT",
                                       services::kLanguageEnglish};
  // Both monitor lists have to be loaded before vMergeMonitorList() joins them, since the sources
  // below come from the standard and the extended list.
  ASSERT_EQ(model::wLoadMonitorCsv(context.driveModel(), source), 0);
  ASSERT_EQ(model::wLoadExtMonitorCsv(context.driveModel(), source), 0);
  context.driveModel().monitors.vMergeMonitorList();
  syntheticFrame();
  // Sources of the sample monitors, an extended one first.
  const std::int32_t sources[] = {1302, 300, 302, 1300};
  // Only the four analog channels get a source here. MATH keeps its operands, and its legend box
  // is checked in the loop along with the others.
  for (std::size_t c = 0; c < 4; ++c) scope.udScopeChannels[c].wSource = sources[c];
  OscilloPlotWindow& w = open();
  w.model().RedrawGraph();
  w.model().DispInfo();
  QCoreApplication::processEvents();
  EXPECT_EQ(box("txtName", 0), "#1302 Torque command(%)");
  for (int ch = 0; ch < 5; ++ch) {
    auto* name = control<QLineEdit>("txtName", ch);
    const std::string shown = name->text().toStdString();
    ASSERT_FALSE(shown.empty()) << ch;
    // A line edit scrolls to keep its cursor in view, and setText() leaves the cursor at the end.
    // A long label therefore shows its start only if the cursor is put back to 0.
    EXPECT_EQ(name->cursorPosition(), 0) << shown;
    EXPECT_EQ(tev::testing::hoverToolTip(*name), name->text()) << shown;
  }
  // The loop ended on channel 4, so the first box is hovered again to have its tip in the picture.
  ASSERT_EQ(tev::testing::hoverToolTip(*control<QLineEdit>("txtName", 0)), "#1302 Torque command(%)");
  tev::testing::saveScreenshotWithToolTip(w, "scope_plot_legend_tip.png");
  // The tool tip belongs to the whole application, so it would stay up into the next test.
  QToolTip::hideText();
}

// The plot window is captioned as the oscilloscope it is, in the name of the
// main window's oscilloscope button (text 1221), not as the test window
// frmOscEasy; in English and in Japanese, pictured with the caption above
// the window as its title bar shows it.
TEST_F(PlotWindowTest, ThePlotWindowIsCaptionedAsTheOscilloscopeInEachLanguage) {
  constexpr std::int32_t kOscilloscopeButtonText = 1221;
  struct Case {
    std::int32_t language;
    const char* file;
  };
  for (const Case c : {Case{services::kLanguageEnglish, "scope_plot_window_caption.png"},
                       Case{services::kLanguageJapanese, "scope_plot_window_caption_ja.png"}}) {
    SCOPED_TRACE(c.file);
    // The language is set before open(), because the window takes its caption while it is being
    // built or shown.
    context.settings.wLanguage = c.language;
    syntheticFrame();
    OscilloPlotWindow& w = open();
    const std::string caption = w.windowTitle().toStdString();
    EXPECT_EQ(caption, services::csGetLangText(kOscilloscopeButtonText));
    EXPECT_EQ(caption.find("Test"), std::string::npos);
    w.model().RedrawGraph();
    w.model().DispInfo();
    QCoreApplication::processEvents();
    const QImage body = w.grab().toImage();
    constexpr int kBar = 24;
    // grab() renders the widget without the title bar of the platform, so a bar of 24 pixels is
    // painted above it: 526 + 24 = 550 rows in all.
    QImage framed(body.width(), body.height() + kBar, QImage::Format_RGB32);
    framed.fill(QColor(0, 84, 147));
    {
      QPainter painter(&framed);
      painter.setPen(Qt::white);
      painter.drawText(QRect(8, 0, body.width() - 16, kBar), Qt::AlignVCenter | Qt::AlignLeft, w.windowTitle());
      painter.drawImage(0, kBar, body);
    }
    save(framed, c.file);
    // Each language needs a window of its own, and the next open() overwrites the pointer to this
    // one.
    closeWindow();
  }
}

// The whole plot area of 300 by 300 pixels shows with its frame: the bottom
// edge line too, and a trace at position 10 (the bottom line) is drawn along
// all of it.
TEST_F(PlotWindowTest, TheWholePlotAreaShowsWithItsBottomLineAndATraceAtPosition10) {
  {
    OscilloPlotWindow& w = open();
    w.model().RedrawGraph();
    QCoreApplication::processEvents();
    const QRect plot = plotInWindow();
    ASSERT_EQ(plot.size(), QSize(300, 300));
    const QImage empty = w.grab().toImage();
    const QColor frame(0, 0, 0);
    // Lines at both 0 and 300 make the frame 301 pixels long. The bottom and right lines thus lie
    // one pixel beyond plotArea(), whose last row and column are 299. A window or chart sized to
    // exactly 300 would cut them off.
    EXPECT_EQ(countColor(empty, frame, QRect(plot.left(), plot.top() + 300, 301, 1)), 301) << "the bottom edge line";
    EXPECT_EQ(countColor(empty, frame, QRect(plot.left(), plot.top(), 301, 1)), 301) << "the top edge line";
    EXPECT_EQ(countColor(empty, frame, QRect(plot.left(), plot.top(), 1, 301)), 301) << "the left edge line";
    EXPECT_EQ(countColor(empty, frame, QRect(plot.left() + 300, plot.top(), 1, 301)), 301) << "the right edge line";
    save(empty, "scope_plot_grid.png");
    closeWindow();
  }
  // Position 10 puts the zero line at 10 * 30 = 300, on the bottom frame line. With every sample
  // at 0 the trace lies flat on it, and at least 290 of the 301 pixels must carry the channel's
  // colour instead of the frame's.
  showAnalog(scope, 0, 1000, 10);
  for (std::size_t s = 0; s < kScreenSlots; ++s) putSample(scope, 0, s, 0);
  OscilloPlotWindow& w = open();
  w.model().RedrawGraph();
  QCoreApplication::processEvents();
  const QRect plot = plotInWindow();
  const QImage traced = w.grab().toImage();
  const ui::chart::Rgb rgb = scopeChannelColor(0);
  EXPECT_GE(countColor(traced, QColor(rgb.red, rgb.green, rgb.blue), QRect(plot.left(), plot.top() + 300, 301, 1)), 290)
      << "the trace along the bottom line";
  save(traced, "scope_plot_position10.png");
}

TEST_F(PlotWindowTest, CursorLinesStandAtTheCursorsAndTheMouseMovesThem) {
  showAnalog(scope, 0, 1000, 5);
  // Slot s holds the value s, so the value read at a cursor tells which slot it stands on.
  for (std::size_t s = 0; s < kScreenSlots; ++s) putSample(scope, 0, s, static_cast<std::int32_t>(s));
  scope.udScopeTrigger.wTimeDiv = 10;
  scope.udScopeTrigger.wCursor1 = 30;
  scope.udScopeTrigger.wCursor2 = 90;
  OscilloPlotWindow& w = open();
  // The mouse events further down go to the native window handle, so the window has to be exposed
  // first.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  w.model().RedrawGraph();
  ui::chart::ChartView* view = w.chart();
  // Four overlay ids: 0 and 1 are the time cursors, 2 and 3 the value cursors.
  const auto& lines = w.cursorOverlays();
  for (int id : lines) EXPECT_FALSE(view->overlay(id).shown) << "cursors off";
  EXPECT_FALSE(control<QLabel>("picT", 0)->isVisible());

  QTest::mouseClick(control<QPushButton>("cmdCurrsor"), Qt::LeftButton);
  EXPECT_EQ(scope.udScopeTrigger.boCursor, kFlagOn);
  // With 10 ms per division of 30 pixels, pixel 30 is 10 ms and pixel 90 is 30 ms. The distance is
  // 20 ms, and 1 / 0.020 s gives 50 Hz.
  EXPECT_EQ(box("txtCursor", 0), "10.0 ms");
  EXPECT_EQ(box("txtCursor", 2), "20.0 ms");
  EXPECT_EQ(box("txtHz"), "50.0Hz");
  // Three pixels go to one slot, so pixel 30 reads slot 10 and pixel 90 slot 30; the difference is
  // 10 - 30 = -20. CH2 is not shown and gets dashes.
  EXPECT_EQ(box("txtCursor1", 0), "10");
  EXPECT_EQ(box("txtCursor2", 0), "30");
  EXPECT_EQ(box("txtCursor3", 0), "-20.0");
  EXPECT_EQ(box("txtCursor1", 1), "---");
  const QRect plot = plotInWindow();
  // Checks lines, tags and drawn pixels for one cursor mode. c1 and c2 are pixels from the left
  // edge of the plot for time cursors and from its top for value cursors. The pair of the other
  // mode has to be hidden.
  const auto checkLines = [&](bool time, int c1, int c2, const char* when) {
    SCOPED_TRACE(when);
    const ui::chart::OverlayLine& t1 = view->overlay(lines[0]);
    const ui::chart::OverlayLine& v1 = view->overlay(lines[2]);
    EXPECT_EQ(t1.shown, time);
    EXPECT_EQ(view->overlay(lines[1]).shown, time);
    EXPECT_EQ(v1.shown, !time);
    EXPECT_EQ(view->overlay(lines[3]).shown, !time);
    EXPECT_EQ(t1.place, ui::chart::LinePlace::Pixel);
    const int k = time ? 0 : 2;
    EXPECT_EQ(view->overlay(lines[static_cast<std::size_t>(k)]).position, c1);
    EXPECT_EQ(view->overlay(lines[static_cast<std::size_t>(k + 1)]).position, c2);
    QLabel* tag1 = control<QLabel>(time ? "picT" : "picV", 0);
    QLabel* tag2 = control<QLabel>(time ? "picT" : "picV", 1);
    EXPECT_TRUE(tag1->isVisible());
    EXPECT_FALSE(control<QLabel>(time ? "picV" : "picT", 0)->isVisible());
    if (time) {
      EXPECT_NEAR(tag1->geometry().center().x(), plot.left() + c1, 1);
      EXPECT_NEAR(tag2->geometry().center().x(), plot.left() + c2, 1);
      // Time tags sit above the plot and value tags to the right of it, so neither covers a trace.
      EXPECT_LT(tag1->geometry().bottom(), plot.top());
    } else {
      EXPECT_NEAR(tag1->geometry().center().y(), plot.top() + c1, 1);
      EXPECT_NEAR(tag2->geometry().center().y(), plot.top() + c2, 1);
      EXPECT_GT(tag1->geometry().left(), plot.right());
    }
    // The line is drawn in the picture, one pixel wide, at the plot's edge plus the position.
    const QImage image = w.grab().toImage();
    const int dark = [&] {
      int n = 0;
      // Walks 260 pixels along the line and stays 20 clear of both ends, where the frame is dark
      // as well. More than 200 dark ones are enough, as the trace and the other lines may cross
      // it.
      for (int i = 20; i < 280; ++i) {
        const QPoint p = time ? QPoint(plot.left() + c1, plot.top() + i) : QPoint(plot.left() + i, plot.top() + c1);
        n += qGray(image.pixel(p)) < 60;
      }
      return n;
    }();
    EXPECT_GT(dark, 200) << "cursor 1's line";
  };
  checkLines(true, 30, 90, "time cursors");

  // T1 down, then the left button drags cursor 1 in the chart.
  QTest::mouseClick(control<QPushButton>("tgbCursor", 0), Qt::LeftButton);
  EXPECT_EQ(scope.udScopeTrigger.wCursorType, 1);
  // Mouse events reach the window at the plot pixel given.
  QWindow* handle = w.windowHandle();
  const QPoint origin = plotInWindow().topLeft();
  QTest::mouseMove(handle, origin + QPoint(60, 100));
  QTest::mousePress(handle, Qt::LeftButton, {}, origin + QPoint(60, 100));
  // The drag ends 150 pixels from the left edge. The change in height from 100 to 120 has no
  // effect on a time cursor. 150 / 30 * 10 ms gives 50 ms, and 150 / 3 gives slot 50.
  QTest::mouseEvent(QTest::MouseMove, handle, Qt::NoButton, {}, origin + QPoint(150, 120));
  QTest::mouseRelease(handle, Qt::LeftButton, {}, origin + QPoint(150, 120));
  EXPECT_EQ(scope.udScopeTrigger.wCursor1, 150);
  EXPECT_EQ(box("txtCursor", 0), "50.0 ms");
  EXPECT_EQ(box("txtCursor1", 0), "50");
  checkLines(true, 150, 90, "after the drag");

  // Both together keep their distance; the right button alone moves nothing.
  QTest::mouseClick(control<QPushButton>("tgbCursor", 2), Qt::LeftButton);
  EXPECT_EQ(scope.udScopeTrigger.wCursorType, 3);
  EXPECT_FALSE(control<QPushButton>("tgbCursor", 0)->isChecked());
  QTest::mousePress(handle, Qt::LeftButton, {}, origin + QPoint(120, 10));
  QTest::mouseRelease(handle, Qt::LeftButton, {}, origin + QPoint(120, 10));
  // The press puts cursor 1 at 120, which is 30 less than before, and cursor 2 follows from 90 to
  // 60.
  EXPECT_EQ(scope.udScopeTrigger.wCursor1, 120);
  EXPECT_EQ(scope.udScopeTrigger.wCursor2, 60);
  QTest::mousePress(handle, Qt::RightButton, {}, origin + QPoint(200, 10));
  QTest::mouseRelease(handle, Qt::RightButton, {}, origin + QPoint(200, 10));
  EXPECT_EQ(scope.udScopeTrigger.wCursor1, 120);
  save(w.grab().toImage(), "scope_plot_time_cursors.png");

  // Value cursors on CH1: both apart, so they stay where they are.
  QTest::mouseClick(control<QRadioButton>("optType", 1), Qt::LeftButton);
  EXPECT_EQ(scope.udScopeTrigger.wCursorMode, 1);
  EXPECT_TRUE(control<QComboBox>("cmbCh")->isVisible());
  EXPECT_FALSE(control<QLineEdit>("txtHz")->isVisible());
  EXPECT_FALSE(control<QLineEdit>("txtCursor1", 0)->isVisible());
  EXPECT_EQ(control<QPushButton>("tgbCursor", 2)->text(), "V1&&V2") << "shown as V1&V2";
  // The value cursors use the same two numbers as the time cursors, now counted downwards from the
  // top of the plot.
  checkLines(false, 120, 60, "value cursors");
  // CH1's zero line is at 5 * 30 = 150. Cursor 1 at 120 is 30 pixels above it, one division or
  // 1000; cursor 2 at 60 is 90 pixels above, or 3000.
  EXPECT_EQ(box("txtCursor", 0), "1000.0");
  EXPECT_EQ(box("txtCursor", 1), "3000.0");
  save(w.grab().toImage(), "scope_plot_value_cursors.png");
  // A click on the option already chosen changes nothing.
  QTest::mouseClick(control<QPushButton>("tgbCursor", 0), Qt::LeftButton);
  QTest::mouseClick(control<QRadioButton>("optType", 1), Qt::LeftButton);
  EXPECT_EQ(scope.udScopeTrigger.wCursorType, 1);
  EXPECT_TRUE(control<QPushButton>("tgbCursor", 0)->isChecked());

  // Off: everything hidden.
  QTest::mouseClick(control<QPushButton>("cmdCurrsor"), Qt::LeftButton);
  for (int id : lines) EXPECT_FALSE(view->overlay(id).shown);
  EXPECT_FALSE(control<QLabel>("picV", 0)->isVisible());
  EXPECT_FALSE(control<QRadioButton>("optType", 0)->isVisible());
}

TEST_F(PlotWindowTest, CursorSettingsSurviveClosingAndReopening) {
  showAnalog(scope, 0, 1000, 5);
  showAnalog(scope, 2, 1000, 3);
  // The test panel reads the trigger file when it loads, and this is how the saved settings get
  // back into scope at the second open().
  dialogs.onPanelLoad = [this] { scope.wLoadTriggerSet(0); };
  open();
  QTest::mouseClick(control<QPushButton>("cmdCurrsor"), Qt::LeftButton);
  QTest::mouseClick(control<QRadioButton>("optType", 1), Qt::LeftButton);
  // activated() is a signal, so this tells the window about entry 1 without changing the box's own
  // selection. CH1 and CH3 are the channels shown, so entry 1 stands for CH3, channel index 2.
  control<QComboBox>("cmbCh")->activated(1);
  QTest::mouseClick(control<QPushButton>("tgbCursor", 1), Qt::LeftButton);
  const ScopeTriggerSetting set = scope.udScopeTrigger;
  EXPECT_EQ(set.wCursorCh, 2);
  EXPECT_EQ(set.wCursor1, 90) << "CH3's zero line at POSITION 3";
  EXPECT_EQ(set.wCursorType, 2);
  closeWindow();
  EXPECT_FALSE(window);
  ASSERT_TRUE(std::filesystem::exists(scopeSettingsFolder(0) / kTriggerSetFileName));

  // Back to the defaults, so that the equality below can hold only if the settings were read from
  // the file.
  scope.vDefaultScopeTrigger();
  open();
  EXPECT_EQ(scope.udScopeTrigger, set);
  EXPECT_TRUE(control<QRadioButton>("optType", 1)->isChecked());
  EXPECT_TRUE(control<QPushButton>("tgbCursor", 1)->isChecked());
  EXPECT_FALSE(control<QPushButton>("tgbCursor", 0)->isChecked());
  EXPECT_EQ(control<QComboBox>("cmbCh")->currentText(), "CH3");
  EXPECT_TRUE(control<QLineEdit>("txtCursor", 0)->isVisible());
  // Cursor 1 is at pixel 90 and CH3's zero line at 3 * 30 = 90, so the value read is zero.
  EXPECT_EQ(box("txtCursor", 0), "0.0");
}

TEST_F(PlotWindowTest, AConditionFilesCursorLineRestoresTheCursors) {
  showAnalog(scope, 1, 100, 5);
  scope.udScopeTrigger.wTimeDiv = 50;
  scope.udScopeTrigger.boCursor = kFlagOn;
  scope.udScopeTrigger.wCursorMode = 0;
  scope.udScopeTrigger.wCursor1 = 60;
  scope.udScopeTrigger.wCursor2 = 240;
  const std::filesystem::path file = folder.path() / "cursor.cnd";
  ASSERT_EQ(wWriteScopeCondFile(scope, CondFileContext{.monitors = context.driveModel().monitors}, file, "t", "",
                                false),
            0);
  // The setting now exists only in the file, and the window opens with its cursors off.
  clearScope(scope);
  OscilloPlotWindow& w = open();
  EXPECT_FALSE(control<QLineEdit>("txtCursor", 0)->isVisible());
  w.form().vLoadOscWav(file);
  EXPECT_EQ(scope.udScopeTrigger.wCursor2, 240);
  EXPECT_TRUE(control<QLineEdit>("txtCursor", 0)->isVisible());
  // At 50 ms per division, pixel 60 is 60 / 30 * 50 = 100 ms and pixel 240 is 400 ms.
  EXPECT_EQ(box("txtCursor", 0), "100.0 ms");
  EXPECT_EQ(box("txtCursor", 1), "400.0 ms");
  EXPECT_TRUE(w.chart()->overlay(w.cursorOverlays()[1]).shown);
  EXPECT_EQ(w.chart()->overlay(w.cursorOverlays()[1]).position, 240);
}

TEST_F(PlotWindowTest, DraggingAMarkerSetsThePosition) {
  showAnalog(scope, 1, 1000, 4);
  OscilloPlotWindow& w = open();
  QLabel* marker = control<QLabel>("picHoz", 1);
  const QRect plot = plotInWindow();
  EXPECT_NEAR(marker->geometry().center().y(), plot.top() + 120, 1);
  const QPoint grip(5, 5);
  QTest::mousePress(marker, Qt::LeftButton, {}, grip);
  QTest::mouseMove(marker, grip + QPoint(0, 40));
  QTest::mouseMove(marker, grip + QPoint(0, 62));
  QTest::mouseRelease(marker, Qt::LeftButton, {}, grip + QPoint(0, 62));
  // 62 / 30 is a little over 2, so the position goes from 4 to 6, and the marker comes to rest on
  // the division line at 6 * 30 = 180 rather than where the mouse let go.
  EXPECT_EQ(scope.udScopeChannels[1].wPosition, 6) << "62 pixels down: two divisions";
  EXPECT_NEAR(marker->geometry().center().y(), plot.top() + 180, 1);
  EXPECT_FALSE(w.model().dragging());
}

TEST_F(PlotWindowTest, UnloadSavesTheSlotAndUnloadsThePanel) {
  open();
  EXPECT_TRUE(dialogs.panelWindow.loaded);
  EXPECT_EQ(ui::WindowList::instance().find("frmOscilloB"), window.data());
  window->move(40, 50);
  closeWindow();
  EXPECT_FALSE(dialogs.panelWindow.loaded);
  // The list finds windows by name, so a closed window has to leave it; otherwise a later lookup
  // would return a deleted window.
  EXPECT_EQ(ui::WindowList::instance().find("frmOscilloB"), nullptr);
  const auto& rect = context.settings.udWindowRects[static_cast<std::size_t>(services::WindowSlot::OscilloB)];
  EXPECT_NE(rect.width, 0) << "slot 6 saved";
  EXPECT_TRUE(std::filesystem::exists(scopeSettingsFolder(0) / kTriggerSetFileName));
}

}  // namespace
}  // namespace tev::scope::testing
