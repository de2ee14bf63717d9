// The filter panel's widget and the auto-filter settings dialog on the
// offscreen platform: the boxes and check boxes follow the model and hand
// the user's edits back, "Auto" shows the rigidity, the dialog's OK, Cancel,
// close and a box that is not a number; screenshots of both under the build
// folder (screenshots/).
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstring>
#include <filesystem>

#include "tests/support/screenshot.h"
#include "tests/tool/tuning/filter_fakes.h"
#include "tool/services/text/app_paths.h"
#include "tool/shell/context/program_context.h"
#include "tests/autofilter/synthetic_bode.h"
#include "tool/services/qt/message_box.h"
#include "tool/tuning/autofilter_binding.h"
#include "tool/tuning/bode_plot_view.h"
#include "tool/tuning/filter_panel_view.h"
#include "tool/tuning/filter_tools_view.h"
#include "tool/tuning/servo_config_dialog.h"

namespace tev::tuning {
namespace {

void saveShot(QWidget& widget, const char* file) { tev::testing::saveScreenshot(widget, file); }

// Compares the raw bytes, so every field counts without being listed here, and so would any
// padding; floats are equal only bit for bit.
bool same(const AutoFilterSettings& a, const AutoFilterSettings& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The tests drive one FilterPanel from both ends: setValue followed by vParamTableToText sends
// table values out to the boxes, while clicks and key strokes on the widget must come back into
// the panel's own state.
class FilterPanelViewTest : public ::testing::Test {
 protected:
  // Qt allows one application object per process, so it is made once and left in place for later
  // suites. QApplication keeps using argc and argv after its constructor returns, which is why
  // they are static and not locals.
  static void SetUpTestSuite() {
    if (!QApplication::instance()) {
      static int argc = 1;
      static char name[] = "tuning_filter_view_tests";
      static char* argv[] = {name, nullptr};
      new QApplication(argc, argv);
    }
  }
  void SetUp() override {
    services::setProgramFolder(TEV_SAMPLE_DATA_DIR);
    context.settings.wLanguage = services::kLanguageEnglish;
    services::wLoadLangCsv(context.texts.lang);
    services::wLoadMsgCsv(context.texts.msg);
    // udServoConfig is not a member of the fixture, so an OK in one test would carry its edited
    // values into the next without this reset.
    udServoConfig = defaultAutoFilterSettings();
  }
  void TearDown() override { services::setProgramFolder({}); }

  shell::ProgramContext context;
  model::ValueTables values;
  testing::FakeFilterLink link;
  testing::RecordingBusy busy;
  // Must stay below the three members it is built from: members are constructed in the order of
  // their declaration and destroyed in reverse.
  FilterPanel panel{values, link, busy};
};

TEST_F(FilterPanelViewTest, ThePanelShowsTheTableAndHandsEditsBack) {
  // The pairs are parameter number and value. 0x00270000 in #98 sets bits 16, 17, 18 and 21, which
  // makes every filter check box come up checked.
  for (auto [no, v] : {std::pair{20, 600}, {21, 150}, {22, 1200}, {23, 80}, {24, 100}, {25, 1000}, {27, 900},
                       {2, 45}, {98, 0x00270000}, {1, 6}}) {
    panel.setValue(no, v);
  }
  FilterPanelView view(panel);
  // The view already exists when the boxes are filled, so the checks below also cover the way a
  // change in the model reaches a living widget.
  panel.vParamTableToText();
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  const ui::ControlMap& c = view.controls();
  for (int k = 0; k < kFilterCount; ++k) EXPECT_TRUE(c.get<QCheckBox>("cbFilter", k)->isChecked()) << k;
  EXPECT_EQ(c.get<QCheckBox>("cbFilter", 0)->text(), QString::fromStdString(services::csGetLangText(4705)));
  EXPECT_EQ(c.get<QLineEdit>("txtPrm", 0)->text(), "600");
  EXPECT_EQ(c.get<QLineEdit>("txtPrm", 7)->text(), "45");
  EXPECT_FALSE(c.get<QLineEdit>("txtPrm", 8)->isVisible()) << "#98 is hidden";
  EXPECT_FALSE(c.get<QLineEdit>("txtServoRigid")->isVisible());
  EXPECT_EQ(c.get<QPushButton>("cmdUpdate")->text(), QString::fromStdString(services::csGetLangText(kTextUpdate)));

  QTest::mouseClick(c.get<QCheckBox>("cbFilter", 1), Qt::LeftButton);
  // The click unticks the second filter; its two boxes, 2 and 3, must be disabled along with it.
  EXPECT_FALSE(panel.cbFilter(1));
  EXPECT_FALSE(c.get<QLineEdit>("txtPrm", 2)->isEnabled());
  EXPECT_FALSE(c.get<QLineEdit>("txtPrm", 3)->isEnabled());

  QLineEdit* notch = c.get<QLineEdit>("txtPrm", 0);
  // Without the selection the typed digits would be added to the 600 already in the box instead of
  // replacing it.
  notch->selectAll();
  QTest::keyClicks(notch, "2000");
  // There is no Enter and no change of focus before this check, so the model has to follow each
  // key stroke.
  EXPECT_EQ(panel.txtPrm[0], "2000");
  // Reading the boxes clamps them: the typed 2000 comes back as 1500, first in the model and from
  // there in the widget.
  panel.vGetBoxFilterSet();
  EXPECT_EQ(notch->text(), "1500") << "the clamped value is shown";

  QTest::mouseClick(c.get<QCheckBox>("cbServoRigidAuto"), Qt::LeftButton);
  EXPECT_TRUE(panel.cbServoRigidAuto());
  EXPECT_TRUE(c.get<QLabel>("lbServoRigid")->isVisible());
  EXPECT_TRUE(c.get<QLineEdit>("txtServoRigid")->isVisible());
  // The 6 is the value given to #1 at the start of the test.
  EXPECT_EQ(c.get<QLineEdit>("txtServoRigid")->text(), "6");

  int updates = 0;
  view.onUpdate = [&] { ++updates; };
  QTest::mouseClick(c.get<QPushButton>("cmdUpdate"), Qt::LeftButton);
  EXPECT_EQ(updates, 1);
  saveShot(view, "filter_panel.png");

  panel.setValue(98, 0);
  panel.vParamTableToText();
  for (int k = 0; k < kFilterCount; ++k) EXPECT_FALSE(c.get<QCheckBox>("cbFilter", k)->isChecked()) << k;
  // Box 7, the one filled from #2, is left out because the loop covers only the boxes that go with
  // the filter bits of #98.
  for (int box = 0; box <= 6; ++box) EXPECT_FALSE(c.get<QLineEdit>("txtPrm", box)->isEnabled()) << box;
  saveShot(view, "filter_panel_all_off.png");
}

class ServoConfigDialogTest : public FilterPanelViewTest {
 protected:
  QLineEdit* box(ServoConfigDialog& d, int i) { return d.controls().get<QLineEdit>("TextBox1", i); }
  void type(ServoConfigDialog& d, int i, const char* text) {
    box(d, i)->selectAll();
    QTest::keyClicks(box(d, i), text);
  }
};

TEST_F(ServoConfigDialogTest, OkTakesTheBoxesRoundedAndTheFlags) {
  ServoConfigDialog dialog(nullptr, 0);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  EXPECT_EQ(dialog.windowTitle(), "ServoConfig");
  EXPECT_EQ(box(dialog, 0)->text(), "15");
  EXPECT_EQ(box(dialog, 4)->text(), "1000");
  saveShot(dialog, "servo_config.png");
  // Values ending in .5 tell the kinds of rounding apart. Half to even gives 16 for 15.5 and 14
  // for 14.5; half up would give 16 and 15, and truncation 15 and 14.
  type(dialog, 0, "15.5");
  type(dialog, 1, "14.5");
  // 12.25 has an exact binary form, so the float can be compared with EXPECT_EQ, and its fraction
  // shows that this field is not rounded to a whole number.
  type(dialog, 6, "12.25");
  QTest::mouseClick(dialog.controls().get<QCheckBox>("CheckBox1", 0), Qt::LeftButton);
  QTest::mouseClick(dialog.controls().get<QPushButton>("CommandButton1"), Qt::LeftButton);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.model().wModalResult, kModalOk);
  EXPECT_EQ(udServoConfig.wMA_Factor, 16);
  EXPECT_EQ(udServoConfig.wMA_Factor_atFindNotch, 14);
  EXPECT_EQ(udServoConfig.fTargetGainMargin, 12.25f);
  EXPECT_EQ(udServoConfig.boIsEnableLagComp, 0);
  // A set flag is held as -1, not 1, so comparing it with 1 would miss it.
  EXPECT_EQ(udServoConfig.boIsEnableOptimizeVelFreq, -1);
}

TEST_F(ServoConfigDialogTest, ABoxThatIsNotANumberKeepsTheDialogOpenWithItsTextSelected) {
  ServoConfigDialog dialog(nullptr, 0);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  dialog.activateWindow();
  // Box 0 gets a valid number first. If OK copied box by box, the 3 would already be in
  // udServoConfig when box 3 fails; the check below demands all or nothing.
  type(dialog, 0, "3");
  type(dialog, 3, "abc");
  QTest::mouseClick(dialog.controls().get<QPushButton>("CommandButton1"), Qt::LeftButton);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_TRUE(same(udServoConfig, defaultAutoFilterSettings())) << "nothing copied";
  EXPECT_EQ(box(dialog, 3)->selectedText(), "abc");
  EXPECT_TRUE(box(dialog, 3)->hasFocus() || QApplication::focusWidget() == box(dialog, 3));
  saveShot(dialog, "servo_config_not_a_number.png");
  QTest::mouseClick(dialog.controls().get<QPushButton>("CommandButton2"), Qt::LeftButton);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.model().wModalResult, kModalCancel);
  EXPECT_TRUE(same(udServoConfig, defaultAutoFilterSettings()));
}

TEST_F(ServoConfigDialogTest, TheWindowsEditThroughTheModalDialog) {
  struct Row {
    const char* name;
    const char* button;  // null: the dialog is closed
    std::int32_t wMA_Factor;
  };
  const Row rows[] = {{"OK", "CommandButton1", 4}, {"Cancel", "CommandButton2", 9}, {"closed", nullptr, 9}};
  for (const Row& row : rows) {
    AutoFilterSettings window = defaultAutoFilterSettings();
    // 9 differs from the default 15, so box 0 can show it only if the dialog was given this
    // window's settings.
    window.wMA_Factor = 9;
    // The call below blocks until the dialog is closed, so the user's part is queued first. The
    // timer fires inside the modal event loop, when the dialog is the active modal widget.
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<ServoConfigDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      EXPECT_EQ(box(*dialog, 0)->text(), "9") << row.name;
      type(*dialog, 0, "4");
      if (row.button) {
        QTest::mouseClick(dialog->controls().get<QPushButton>(row.button), Qt::LeftButton);
      } else {
        dialog->close();
      }
    });
    // The callback passes no settings to the dialog, so both the 9 shown in box 0 and the 4 that
    // comes back with OK depend on vEditAutoFilterSettings carrying them in and out around the
    // call.
    vEditAutoFilterSettings(window, [] { return showServoConfig(nullptr, 0); });
    EXPECT_EQ(window.wMA_Factor, row.wMA_Factor) << row.name;
  }
}

// Answers OK at once and keeps the text, so no real message box opens and waits for a user.
class RecordedMessages : public services::MessageBoxPresenter {
 public:
  std::vector<QString> messages;
  std::int32_t present(const services::MessageBoxRequest& request) override {
    messages.push_back(request.message);
    return services::kIdOk;
  }
};

TEST_F(FilterPanelViewTest, TheWindowsSideOfTheToolsLogsAsksAndOpensTheDialog) {
  QPlainTextEdit log;
  WindowFilterToolsView side(nullptr, &log, 0);
  side.appendLog("--[Now filter]--\r\nNot1=-1[Hz]\r\n");
  // The second block must follow directly on the first one's line break: appending adds no line of
  // its own, and each CR LF pair counts as one break.
  side.appendLog("Q  1=1\r\n");
  EXPECT_EQ(log.toPlainText(), "--[Now filter]--\nNot1=-1[Hz]\nQ  1=1\n");

  // The test shares ownership, so the recorded messages can still be read after the presenter has
  // been taken out again.
  auto messages = std::make_shared<RecordedMessages>();
  services::setMessageBoxPresenter(messages);
  EXPECT_EQ(side.showMessage("message 28", 0, "FFT"), services::kIdOk);
  services::setMessageBoxPresenter(nullptr);
  EXPECT_EQ(messages->messages, (std::vector<QString>{"message 28"}));

  QTimer::singleShot(0, [] {
    auto* dialog = qobject_cast<ServoConfigDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(dialog->controls().get<QPushButton>("CommandButton1"), Qt::LeftButton);
  });
  EXPECT_EQ(side.showServoConfig(), kModalOk);

  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_EQ(userDecimalSeparator(), ",");
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  EXPECT_EQ(userDecimalSeparator(), ".");
  // The default locale belongs to the whole process; left at English it would reach the tests that
  // run later.
  QLocale::setDefault(QLocale::system());
}

// The panel beside the Bode plot after a proposal on a loop with a
// resonance at 600 Hz: the measured curve, the raw curve and the proposal.
TEST_F(FilterPanelViewTest, AProposalBesideTheBodePlot) {
  panel.boParamFileLoaded = true;
  // With the link closed, the loaded parameter file is what keeps the tools enabled.
  link.open = false;
  panel.setValue(2, 50);
  panel.vParamTableToText();
  FraData data;
  autofilter::testing::VelocityLoopModel loop;
  loop.resonances = {{600, 30, 0.02}};
  testing::fillRecords(data, autofilter::testing::velocityLoopBode(loop, 300, 10, 3000));
  BodePlot plot(BodeForm::Full, data);
  QWidget window;
  auto* layout = new QHBoxLayout(&window);
  // Adding the views to the layout makes them children of window, which deletes them. The plot is
  // declared before window and therefore outlives its view.
  auto* plotView = new BodePlotView(plot);
  auto* panelView = new FilterPanelView(panel);
  layout->addWidget(plotView);
  layout->addWidget(panelView, 0, Qt::AlignTop);
  plot.vDrawMeasuredWave(kMagChart, false);
  plot.vDrawMeasuredWave(kPhaseChart, false);
  BoundFilterLibrary library(AutofilterBinding::program());
  // With no key held, the proposal click runs the proposal instead of opening the settings dialog.
  windows::NoKeys keys;
  testing::RecordingToolsView side;
  FilterTools tools(panel, data, plot, library, keys, side);
  panelView->onUpdate = [&] { tools.cmdUpdateClick(); };
  tools.vCalcRawWave();
  tools.cmdAutoFilterClick();
  ASSERT_TRUE(side.messages.empty());
  EXPECT_TRUE(panel.cbFilter(0));
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  EXPECT_TRUE(panelView->controls().get<QCheckBox>("cbFilter", 0)->isChecked());
  // The series is counted from 0, so a curve of 300 points ends at 299.
  EXPECT_EQ(plot.chart(kMagChart).lastWrittenPoint(kSimSeries), 299);
  saveShot(window, "filter_proposal.png");
}

}  // namespace
}  // namespace tev::tuning
