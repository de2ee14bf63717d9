// frmSetParamGraph on the offscreen platform: both charts drawn for every
// response, the caption in every language, the first activation alone
// computing, the axis buttons, the window's shape as a modal dialog, and a
// screenshot of it under the build folder (screenshots/).

#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <string>

#include "tests/support/screenshot.h"
#include "tests/tool/params/filter_inputs_fixture.h"
#include "tests/tool/services/qt/qt_fixture.h"
#include "tests/tool/shell/windows/window_probe.h"
#include "tool/params/filter_graph_window.h"
#include "tool/services/lang/language.h"
#include "tool/services/text/app_paths.h"
#include "tool/ui/chart/chart_view.h"
#include "tool/ui/twips.h"

namespace tev::params {
namespace {

using ui::chart::AxisScale;
using ui::chart::AxisType;
using ui::chart::ChartView;

// A QColor built from three components is fully opaque, which is what the pixel count below relies
// on when it compares whole values.
QColor colorOf(ui::chart::Rgb rgb) { return QColor(rgb.red, rgb.green, rgb.blue); }

// Pixels of exactly `color` in `area` of `image`.
int countColor(const QImage& image, QColor color, QRect area) {
  // Clipping to the image keeps every pixel read inside it. If the two rectangles do not meet, the
  // result is empty, the loops do not run and the count is 0.
  const QRect inside = area & image.rect();
  int count = 0;
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    // The alpha byte is forced to opaque so that the image's format does not affect the match. The
    // remaining comparison is exact, so pixels blended at the edge of a line are not counted.
    for (int x = inside.left(); x <= inside.right(); ++x) count += (image.pixel(x, y) | 0xff000000u) == color.rgb();
  }
  return count;
}

class FilterGraphWindowTest : public services::QtServices {
 protected:
  // The language is set after the base class has prepared its services, so nothing done there can
  // replace it. Tests that need another language change it before they create their window.
  void SetUp() override {
    QtServices::SetUp();
    settings.wLanguage = services::kLanguageEnglish;
  }
  void TearDown() override {
    // Windows local to a test body are destroyed before this runs. Hiding those that are still
    // visible keeps them from reaching the next test.
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (window->isVisible()) window->hide();
    }
    QtServices::TearDown();
  }

  // Shows the window and waits for its first activation to have plotted.
  static void open(FilterGraphWindow& window) {
    window.show();
    // Activation arrives through the event loop, so the wait has to process events until the graph
    // is no longer pending. The call after it handles what the plot itself has queued, such as
    // repaints.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.graph().boGraphPending(); }));
    QCoreApplication::processEvents();
  }
  // The plot area of chart `chart` in the window's picture.
  static QRect plotIn(const FilterGraphWindow& window, int chart) {
    const ChartView* view = window.chartView(chart);
    // The view gives its plot area in its own coordinates. Adding the view's position within the
    // window makes the rectangle usable on a picture of the whole window.
    return view->plotArea().translated(view->mapTo(&window, QPoint(0, 0)));
  }
  static QString boxText(const FilterGraphWindow& window, const char* name, int index) {
    return window.controls().get<QLineEdit>(name, index)->text();
  }
};

TEST_F(FilterGraphWindowTest, BothChartsAreDrawnForEveryResponse) {
  for (std::int32_t hMode = 0; hMode <= 6; ++hMode) {
    // Each mode needs its own window, because only the first activation computes. The inputs must
    // be in place before the window is shown.
    FilterGraphWindow window(nullptr);
    window.inputs() = allFilters(hMode);
    open(window);
    const QImage picture = window.grab().toImage();
    const QRect gain = plotIn(window, kGainChart);
    const QRect phase = plotIn(window, kPhaseChart);
    // The threshold is a loose lower limit for a visible curve, so small differences in drawing do
    // not matter. The zero counts that follow are strict: neither curve's colour may appear in the
    // other chart.
    EXPECT_GT(countColor(picture, colorOf(kGainColor), gain), 300) << "hMode " << hMode;
    EXPECT_GT(countColor(picture, colorOf(kPhaseColor), phase), 300) << "hMode " << hMode;
    EXPECT_EQ(countColor(picture, colorOf(kGainColor), phase), 0) << "hMode " << hMode;
    EXPECT_EQ(countColor(picture, colorOf(kPhaseColor), gain), 0) << "hMode " << hMode;
    // Comparing addresses shows that the view draws the graph's own data set and not a copy that
    // could fall behind it.
    EXPECT_EQ(&window.chartView(kGainChart)->data(), &window.graph().chart(kGainChart));
    EXPECT_EQ(window.chartView(kGainChart)->xAxis(), (AxisScale{1.0, 10000.0, AxisType::Log}));
    EXPECT_EQ(window.chartView(kGainChart)->yAxis(), (AxisScale{-60.0, 20.0, AxisType::Linear}));
    EXPECT_EQ(window.chartView(kPhaseChart)->yAxis(), (AxisScale{-180.0, 90.0, AxisType::Linear}));
  }
}

TEST_F(FilterGraphWindowTest, CaptionInEveryLanguage) {
  for (std::int32_t id = 4705; id <= 4711; ++id) {
    // Every text contains its language and its id, so a caption taken from the wrong column or the
    // wrong row is recognisable. Id 4708 in English reads "en4708".
    const std::string n = std::to_string(id);
    loadTexts(n + ",ja" + n + ",en" + n + ",zh" + n + ",tw" + n + "\r\n");
  }
  const char* expected[] = {"ja", "en", "en", "tw"};  // simplified Chinese shows English
  for (std::int32_t language = 0; language <= 3; ++language) {
    settings.wLanguage = language;
    for (std::int32_t hMode = 0; hMode <= 6; ++hMode) {
      FilterGraphWindow window(nullptr);
      EXPECT_EQ(window.windowTitle(), "") << "no caption before the first activation";
      window.inputs() = allFilters(hMode);
      open(window);
      // For example, language 2 with mode 3 expects "en" followed by 4705 + 3, which is "en4708".
      EXPECT_EQ(window.windowTitle(), QString::fromStdString(expected[language] + std::to_string(4705 + hMode)))
          << "language " << language << " hMode " << hMode;
    }
  }
}

TEST_F(FilterGraphWindowTest, LaterActivationsChangeNothing) {
  FilterGraphWindow window(nullptr);
  window.inputs() = allFilters(kNotch1Column);
  open(window);
  const QString caption = window.windowTitle();
  // The table is copied before the inputs change, so the comparison at the end is between old and
  // current numbers.
  const FilterResponseTable table = window.graph().response().table();

  window.inputs() = allFilters(kLowHighColumn);
  window.inputs().wFm1 = 900;
  // Two routes to a later activation are tried: an activation event delivered directly, and hiding
  // and showing the window again.
  QEvent activate(QEvent::WindowActivate);
  QApplication::sendEvent(&window, &activate);
  window.hide();
  window.show();
  QCoreApplication::processEvents();
  EXPECT_EQ(window.windowTitle(), caption);
  EXPECT_EQ(window.graph().response().table(), table);
  // Slot 65 lies beside the notch centre. It would hold another value if the low/high response or
  // a notch at 900 Hz had been plotted instead.
  EXPECT_EQ(window.chartView(kGainChart)->data().y(0, 65), table[kNotch1Column][65].dGain);
  EXPECT_EQ(window.chartView(kGainChart)->data().drawable(0, 65), true);
}

TEST_F(FilterGraphWindowTest, AxisButtonsMoveTheBoundsAndPlotAgain) {
  FilterGraphWindow window(nullptr);
  window.inputs() = allFilters(kNotch1Column);
  open(window);
  const FilterResponseTable table = window.graph().response().table();
  window.inputs().wFm1 = 900;  // would move the notch if computed again
  // Each click goes through the real button and its connection to the graph. Events are then
  // processed so that follow-up work is finished before the checks.
  const auto click = [&](const char* name, int index) {
    window.controls().get<QPushButton>(name, index)->click();
    QCoreApplication::processEvents();
  };

  EXPECT_EQ(boxText(window, "txtX1", 1), "1");
  EXPECT_EQ(boxText(window, "txtX2", 1), "10k");
  EXPECT_EQ(boxText(window, "txtY1", 0), "-60");
  EXPECT_EQ(boxText(window, "txtY2", 0), "20");
  EXPECT_EQ(boxText(window, "txtY1", 1), "-180");
  EXPECT_EQ(boxText(window, "txtY2", 1), "90");
  for (const char* name : {"txtX1", "txtX2", "txtY1", "txtY2"}) {
    // The cast is unchecked, so all four control arrays must contain line edits only.
    for (QWidget* box : window.controls().array(name)) EXPECT_TRUE(static_cast<QLineEdit*>(box)->isReadOnly());
  }

  // Two presses take the maximum from 10000 through 1000 to 100. Both charts must follow, because
  // they share one frequency range.
  click("cmdX2", 2);  // frequency maximum "-"
  click("cmdX2", 2);
  EXPECT_EQ(boxText(window, "txtX2", 1), "100");
  EXPECT_EQ(window.chartView(kGainChart)->xAxis(), (AxisScale{1.0, 100.0, AxisType::Log}));
  EXPECT_EQ(window.chartView(kPhaseChart)->xAxis(), (AxisScale{1.0, 100.0, AxisType::Log}));
  EXPECT_EQ(window.graph().plottedPoints(kGainChart), 49) << "slots 0 to 48, up to 97.02 Hz";

  click("cmdY1", 0);  // gain minimum "+"
  EXPECT_EQ(boxText(window, "txtY1", 0), "-40");
  EXPECT_EQ(window.chartView(kGainChart)->yAxis(), (AxisScale{-40.0, 20.0, AxisType::Linear}));
  click("cmdY2", 3);  // phase maximum "-"
  EXPECT_EQ(boxText(window, "txtY2", 1), "0");
  EXPECT_EQ(window.chartView(kPhaseChart)->yAxis(), (AxisScale{-180.0, 0.0, AxisType::Linear}));
  click("cmdX1", 2);  // frequency minimum "+"
  EXPECT_EQ(boxText(window, "txtX1", 1), "10");

  EXPECT_EQ(window.graph().response().table(), table) << "nothing is computed again";
  // With the minimum at 10 Hz, slots 0 to 24 drop out and the chart's point 0 becomes slot 25. The
  // value still comes from the table copied before any click.
  EXPECT_EQ(window.chartView(kGainChart)->data().y(0, 0), table[kNotch1Column][25].dGain) << "slot 25, 10.83 Hz";
}

TEST_F(FilterGraphWindowTest, UndefinedInputsDrawTheFiniteSlots) {
  struct Row {
    const char* name;
    // A plain function pointer is enough here because the lambdas in the table capture nothing.
    void (*set)(FilterInputs&);
    std::int32_t hMode;
    bool gainDrawn;
    bool phaseDrawn;
  };
  const Row rows[] = {
      {"notch Q 0", [](FilterInputs& in) { in.wQ1 = 0; }, kNotch1Column, false, false},
      {"Fb corner 0", [](FilterInputs& in) { in.wFo1 = 0; }, kFbFilterColumn, false, true},
      {"notch centre 1 Hz", [](FilterInputs& in) { in.wFm1 = 1; }, kTotalColumn, true, true},
  };
  for (const Row& row : rows) {
    FilterGraphWindow window(nullptr);
    window.inputs() = allFilters(row.hMode);
    row.set(window.inputs());
    open(window);
    const QImage picture = window.grab().toImage();
    // The comparison yields whether a curve is visible, and that must equal the row's flag. A
    // notch centre of 1 Hz loses only the first slot, so both curves of the total still appear.
    EXPECT_EQ(countColor(picture, colorOf(kGainColor), plotIn(window, kGainChart)) > 100, row.gainDrawn) << row.name;
    EXPECT_EQ(countColor(picture, colorOf(kPhaseColor), plotIn(window, kPhaseChart)) > 100, row.phaseDrawn)
        << row.name;
  }
}

TEST_F(FilterGraphWindowTest, AModalFixedDialogWithoutControlBoxCentredOnItsOwner) {
  QWidget owner;
  // Wholly on the offscreen platform's 800 x 600 screen, so that centring needs no shift.
  owner.setGeometry(20, 20, 700, 540);
  owner.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));

  // The flag is checked after the dialog has closed, so the test cannot pass without the callback
  // having met the window.
  bool seen = false;
  // The callback is registered before the dialog opens, because showing it modally blocks until it
  // is closed. All checks therefore run inside the callback, which ends by clicking the close
  // button to let the call return.
  windows::whenModal([&](QWidget* modal) {
    auto* window = qobject_cast<FilterGraphWindow*>(modal);
    ASSERT_NE(window, nullptr);
    seen = true;
    EXPECT_EQ(window->objectName(), "frmSetParamGraph");
    EXPECT_EQ(window->parentWidget(), &owner);
    EXPECT_TRUE(window->isModal());
    // The window type is a group of bits shared with the hint flags, so it has to be masked out
    // before it is compared.
    EXPECT_EQ(window->windowFlags() & Qt::WindowType_Mask, Qt::Dialog);
    EXPECT_FALSE(window->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "a fixed border";
    EXPECT_EQ(window->size(), ui::twipsSize(8340, 7320));
    // A couple of pixels are allowed for the rounding of halves when the two frames' centres are
    // computed.
    EXPECT_LE((window->frameGeometry().center() - owner.frameGeometry().center()).manhattanLength(), 2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->graph().boGraphPending(); }));
    EXPECT_EQ(window->windowTitle(), "en4711");
    // A standard QDialog closes on Esc, so the window has to hold this key back. It must still be
    // visible for the click that follows.
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_TRUE(window->isVisible()) << "Esc does not close it";
    window->controls().get<QPushButton>("cmdClose")->click();
  });
  loadTexts("4711,ja,en4711,zh,tw\r\n");
  showFilterGraph(&owner, allFilters(kTotalColumn));
  EXPECT_TRUE(seen);
}

TEST_F(FilterGraphWindowTest, Screenshot) {
  // The texts come from the sample data's language file here, so the pictures show real captions
  // in place of the short made-up ones used above.
  services::setProgramFolder(TEV_SAMPLE_DATA_DIR);
  ASSERT_EQ(services::wLoadLangCsv(texts.lang), -1);
  const std::pair<std::int32_t, const char*> shots[] = {
      {services::kLanguageEnglish, "frmSetParamGraph"},
      {services::kLanguageJapanese, "frmSetParamGraph_ja"},
  };
  for (const auto& [language, name] : shots) {
    settings.wLanguage = language;
    FilterGraphWindow window(nullptr);
    // The two languages also show different responses, so the pictures cover both the total and a
    // single notch.
    window.inputs() = allFilters(language == services::kLanguageEnglish ? kTotalColumn : kNotch1Column);
    open(window);
    const std::string shot = std::string(name) + ".png";
    // A fatal failure inside the helper would otherwise return only from the helper. The macro
    // stops this test as well, since the lines below need the file.
    ASSERT_NO_FATAL_FAILURE(tev::testing::saveScreenshot(window, shot));
    const std::filesystem::path file = tev::testing::screenshotPath(shot);
    EXPECT_GT(std::filesystem::file_size(file), 0u);
    // The picture is read back from disk, so the size and colour checks apply to what was actually
    // written.
    const QImage saved(QString::fromStdString(file.string()));
    EXPECT_EQ(saved.size(), window.size()) << "the picture has the window's size";
    EXPECT_GT(countColor(saved, colorOf(kGainColor), plotIn(window, kGainChart)), 300);
    EXPECT_GT(countColor(saved, colorOf(kPhaseColor), plotIn(window, kPhaseChart)), 300);
    EXPECT_EQ(window.windowTitle().toStdString(), services::csGetLangText(window.graph().captionTextId()));
  }
}

}  // namespace
}  // namespace tev::params
