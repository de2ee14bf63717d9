// Page 5 of frmSetParam, the monitor outputs, on the offscreen platform over a
// stand-in link control (which reads every number n as n + 1000): the
// summary and detail of the five outputs, the digital source and bit packed
// into #36 and #37, the sliders and value boxes online and offline, the
// scale labels by mode and source kind, the digital source lists limited to
// the field's nine bits, and a screenshot of each output.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabBar>

#include "tests/support/screenshot.h"
#include "tests/support/window_events.h"
#include "tests/tool/params/window_fixture.h"
#include "tool/params/monitor_page.h"
#include "tool/services/model/analog_scale.h"
#include "tool/services/model/definition_files.h"
#include "tool/services/qt/window_state.h"

namespace tev::params {
namespace {

namespace amp = shell::amp;

class MonitorPageTest : public testing::EditorWindowTest {
 protected:
  // The definitions are loaded and merged first, and the entries adjusted afterwards, because
  // definition() searches the loaded parameter list.
  void SetUp() override {
    EditorWindowTest::SetUp();
    model::DriveModel& m = context.driveModel();
    const model::DefinitionSource source = model::definitionSource(0, services::kLanguageEnglish);
    ASSERT_EQ(model::wLoadParamCsv(m, source), 0);
    ASSERT_EQ(model::wLoadMonitorCsv(m, source), 0);
    m.params.vMergeParamList();
    m.monitors.vMergeMonitorList();
    // The scale exponents' range, and sources of the four scale kinds.
    for (int no : {31, 33, 35}) {
      model::ParamDef* def = definition(no);
      ASSERT_NE(def, nullptr);
      def->wMin = 8;
      def->wMax = 24;
      def->boRange = model::kFlagOn;
    }
    // The graph text of a source decides its scale kind. These four give 3, 5, 7 and 9 in this
    // order, which ScaleLabelsFollowTheSourceKind relies on.
    definition(20)->csGraph = "電流指令";
    definition(21)->csGraph = "トルク・推力指令";
    definition(22)->csGraph = "速度";
    definition(23)->csGraph = "電流二乗デューティ";
  }

  // Gives a pointer into the model's own list, so writing through it changes the definition that
  // the page uses. The result is null when the number is not in the list.
  model::ParamDef* definition(int no) {
    model::ParamList& params = context.driveModel().params;
    for (std::int32_t i = 0; i < params.wParamCount; ++i) {
      if (params.udParams[static_cast<std::size_t>(i)].wNo == no) return &params.udParams[static_cast<std::size_t>(i)];
    }
    return nullptr;
  }

  // The editor with the monitor page, shown on page 5.
  void openPage(bool online) {
    PageMakers makers;
    makers[kPageMonitor] = [this](SetParamWindow& w, QWidget* frame) {
      auto made = std::make_unique<MonitorPage>(w, frame);
      page = made.get();
      return std::unique_ptr<EditorPage>(std::move(made));
    };
    ASSERT_NO_FATAL_FAILURE(openWith(online, std::move(makers)));
    // Offline the test itself puts the window into the state after loading a set: marked as
    // loaded, activated, controls enabled. This is done before the tab is changed.
    if (!online) {
      window->markSetLoaded(true);
      tev::testing::sendActivate(window.get());
      services::vEnableFormCtrls(window.get(), true);
    }
    window->tabStrip()->setCurrentIndex(4);
    ASSERT_EQ(state().wPageNo, 5);
  }
  // Sets the stored and the edited value alike and clears the change flag, so a flag found later
  // comes from the action under test. The controls are not touched.
  void setEdited(int no, std::int32_t v) {
    value(no).wEditValue = v;
    value(no).wValue = v;
    value(no).boChanged = 0;
  }
  QString text(int id) const { return QString::fromStdString(services::csGetLangText(id)); }
  std::string scaleText(int kind, int shift, int ratio) const { return model::csGetAnalogScaleText(kind, shift, ratio); }

  MonitorPage* page = nullptr;
};

TEST_F(MonitorPageTest, FirstShownReadsTheEightNumbers) {
  ASSERT_NO_FATAL_FAILURE(openPage(true));
  std::vector<int> read;
  // inputs[1] is the parameter number, and the size is checked before it is used. Reads outside 30
  // to 37 are left out, so the list holds the page's own numbers in the order they were read.
  for (const auto& call : amp->callsOf(amp::kGetParam)) {
    if (call.inputs.size() > 1 && call.inputs[1] >= 30 && call.inputs[1] <= 37) read.push_back(call.inputs[1]);
  }
  EXPECT_EQ(read, (std::vector<int>{30, 31, 32, 33, 34, 35, 36, 37}));
  EXPECT_EQ(value(36).wEditValue, 1036);
  EXPECT_EQ(page->summary(3)->text(), QStringLiteral("#036:0000040C"));
  EXPECT_TRUE(window->tabStrip()->isTabEnabled(4));
  EXPECT_TRUE(window->registButton(5)->isVisible()) << "online the page has its Regist button";
}

TEST_F(MonitorPageTest, TheOutputsCases) {
  ASSERT_NO_FATAL_FAILURE(openPage(true));
  // #36 = 0x14A05: the summary in hexadecimal, source 330 and bit 5.
  setEdited(36, 0x14A05);
  // setEdited changed the model alone, so the summary is out of date until the page is redrawn.
  page->redraw();
  EXPECT_EQ(page->summary(3)->text(), QStringLiteral("#036:00014A05"));
  page->option(3)->click();
  EXPECT_TRUE(page->detailFrame(2)->isVisible());
  EXPECT_FALSE(page->detailFrame(0)->isVisible());
  EXPECT_EQ(page->frameCaption(2)->text(), text(4504));
  // 0x14A05 splits into 0x14A = 330 in bits 8 to 16 and 5 in bits 0 to 4.
  EXPECT_EQ(page->digitalSource()->currentData().toInt(), 330);
  EXPECT_EQ(page->digitalBit()->currentIndex(), 5);
  EXPECT_EQ(value(36).boChanged, 0) << "showing the detail changes nothing";

  // Bit 31 for digital output 2 changes bits 0-4 of #37 alone.
  setEdited(37, 0x12345678);
  page->option(4)->click();
  page->digitalBit()->setCurrentIndex(31);
  EXPECT_EQ(value(37).wEditValue, 0x1234567F);
  EXPECT_NE(value(37).boChanged, 0);
  EXPECT_EQ(value(37).wValue, 0x12345678) << "online the value waits for the write";
  EXPECT_TRUE(state().edited(5));
  EXPECT_EQ(page->summary(4)->text(), QStringLiteral("#037:1234567F"));

  // A digital source keeps the other bits.
  page->digitalSource()->setCurrentIndex(page->digitalSource()->findData(330));
  // 0x1234567F without the source field is 0x1234007F; with 330 << 8 = 0x14A00 it becomes
  // 0x12354A7F. Bit 31, chosen just before, stays in the low five bits.
  EXPECT_EQ(value(37).wEditValue, (0x1234567F & ~0x1FF00) | (330 << 8));

  // #30 = 1 shows text 4515.
  setEdited(30, 1);
  page->redraw();
  EXPECT_EQ(page->summary(0)->text(), text(4515));

  // A source of scale kind 0 empties the three lower labels of fMon(1).
  setEdited(32, 5);
  page->option(1)->click();
  EXPECT_EQ(page->scaleLabel(2, 0)->text(), QStringLiteral("(*) ") + text(4516));
  for (int j = 3; j <= 5; ++j) EXPECT_TRUE(page->scaleLabel(2, j)->text().isEmpty()) << j;
  // The tool tip repeats the whole summary text.
  EXPECT_EQ(page->summary(1)->toolTip(), page->summary(1)->text());
}

struct SliderCase {
  const char* name;
  bool online;
};
// GoogleTest finds this overload through the namespace of SliderCase and prints the case name
// instead of the raw bytes of the struct.
void PrintTo(const SliderCase& c, std::ostream* os) { *os << c.name; }

// Joins the window fixture with the parameter interface, so the same test body runs in both modes.
class MonitorSlider : public MonitorPageTest, public ::testing::WithParamInterface<SliderCase> {};

TEST_P(MonitorSlider, StoresTheExponent) {
  ASSERT_NO_FATAL_FAILURE(openPage(GetParam().online));
  setEdited(31, 10);
  page->option(0)->click();
  // Showing the output must put the slider on the stored exponent before it is moved.
  EXPECT_EQ(page->slider(1)->value(), 10);
  page->slider(1)->setValue(12);
  EXPECT_EQ(value(31).wEditValue, 12);
  EXPECT_EQ(page->scaleBox(1)->text(), QStringLiteral("12"));
  // Online the stored value stays at 10 and the change flag marks the pending write. Offline the
  // stored value follows at once and nothing is pending.
  if (GetParam().online) {
    EXPECT_EQ(value(31).wValue, 10);
    EXPECT_NE(value(31).boChanged, 0);
  } else {
    EXPECT_EQ(value(31).wValue, 12);
    EXPECT_EQ(value(31).boChanged, 0);
  }
  EXPECT_EQ(page->scaleSummary(0)->text(), QStringLiteral("12"));
}

// The case name becomes the last part of the test name, so names must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Modes, MonitorSlider,
                         ::testing::Values(SliderCase{"Offline", false}, SliderCase{"Online", true}),
                         [](const ::testing::TestParamInfo<SliderCase>& info) { return std::string(info.param.name); });

TEST_F(MonitorPageTest, AnExponentOutsideTheSliderPutsItAtTheNearerEnd) {
  ASSERT_NO_FATAL_FAILURE(openPage(true));
  setEdited(33, 30);
  page->option(1)->click();
  // The box shows the real 30 while the slider can go no further than 24. The change flag must
  // stay 0: if the slider's forced position were stored, merely showing the output would alter
  // #33.
  EXPECT_EQ(page->scaleBox(2)->text(), QStringLiteral("30"));
  EXPECT_EQ(page->slider(2)->value(), 24);
  EXPECT_EQ(value(33).boChanged, 0);
}

TEST_F(MonitorPageTest, ARejectedTextRestoresTheNumberButEnablesRegist) {
  ASSERT_NO_FATAL_FAILURE(openPage(true));
  setEdited(33, 12);
  // The edited state is cleared and the buttons are worked out again, so Regist is known to be
  // disabled here. If it is enabled further down, the refused text did it.
  state().setEdited(5, false);
  page->option(1)->click();
  window->editor().vEnableRegistButtons();
  ASSERT_FALSE(window->registButton(5)->isEnabled());
  QLineEdit* box = page->scaleBox(2);
  box->setFocus();
  box->setText(QStringLiteral("012"));  // in range, but longer than the bounds' texts
  QTest::keyClick(box, Qt::Key_Return);
  // The text has the same numeric value as the stored 12, but the bounds 8 and 24 have at most two
  // characters, so three are refused and the box returns to the plain form.
  EXPECT_EQ(box->text(), QStringLiteral("12"));
  EXPECT_EQ(value(33).wEditValue, 12);
  EXPECT_EQ(value(33).boChanged, 0) << "the changed flag stays as it was";
  EXPECT_TRUE(window->registButton(5)->isEnabled());

  // An accepted text, for contrast: it sets the change flag and moves the slider along.
  box->setText(QStringLiteral("20"));
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_EQ(value(33).wEditValue, 20);
  EXPECT_NE(value(33).boChanged, 0);
  EXPECT_EQ(page->slider(2)->value(), 20);
}

TEST_F(MonitorPageTest, ScaleLabelsOfTheFirstOutputOffline) {
  ASSERT_NO_FATAL_FAILURE(openPage(false));
  setEdited(31, 8);
  page->option(0)->click();
  // The heading appears even without a ratio; just the two value labels below it stay empty.
  EXPECT_EQ(page->scaleLabel(1, 0)->text(), QStringLiteral("(*) ") + text(4519));
  EXPECT_TRUE(page->scaleLabel(1, 1)->text().isEmpty()) << "offline the ratio is 0";
  EXPECT_TRUE(page->scaleLabel(1, 2)->text().isEmpty());
  // Showing the page offline must not make a single call to the link.
  EXPECT_TRUE(amp->calls().empty());
  EXPECT_FALSE(window->registButton(5)->isVisible()) << "offline there is nothing to write to";
}

TEST_F(MonitorPageTest, ScaleLabelsFollowTheSourceKind) {
  ASSERT_NO_FATAL_FAILURE(openPage(true));
  struct Case {
    int source;
    int kind;
    int heading;
  };
  // The exponent stays at 10 for all four cases, so the labels differ by source alone.
  setEdited(33, 10);
  for (const Case& c : {Case{20, 3, 4517}, Case{21, 5, 4518}, Case{22, 7, 4519}, Case{23, 9, 4520}}) {
    setEdited(32, c.source);
    page->option(1)->click();
    const int ratio = c.kind == 7 ? 1303 : 0;
    EXPECT_EQ(page->scaleLabel(2, 3)->text(), QStringLiteral("(*) ") + text(c.heading)) << c.kind;
    EXPECT_EQ(page->scaleLabel(2, 4)->text().toStdString(), scaleText(c.kind, 10, ratio)) << c.kind;
    // The second value label uses the next kind, for example 3 and 4 for source 20.
    EXPECT_EQ(page->scaleLabel(2, 5)->text().toStdString(), scaleText(c.kind + 1, 10, ratio)) << c.kind;
    EXPECT_FALSE(page->scaleLabel(2, 4)->text().isEmpty()) << c.kind;
  }
  // The upper labels do not follow the source: after the last case, kind 9, label 1 still shows
  // the text of kind 1.
  EXPECT_EQ(page->scaleLabel(2, 1)->text().toStdString(), scaleText(1, 10, 0));
}

TEST_F(MonitorPageTest, DigitalSourceListsHoldTheFieldsNumbersOnly) {
  model::MonitorList& monitors = context.driveModel().monitors;
  model::ParamDef far;
  far.wNo = 600;
  far.csName = "Far monitor";
  // The monitor is added before the window opens, so it is in the model when the page fills its
  // lists.
  monitors.udMonitors[static_cast<std::size_t>(monitors.wMonitorCount++)] = far;
  ASSERT_NO_FATAL_FAILURE(openPage(true));
  setEdited(32, 600);
  page->option(1)->click();
  EXPECT_GE(page->analogSource()->findData(600), 0) << "an analog source may be any number";
  EXPECT_EQ(page->analogSource()->currentData().toInt(), 600);
  setEdited(36, 330 << 8);
  page->option(3)->click();
  QComboBox* list = page->digitalSource();
  ASSERT_GT(list->count(), 0);
  // 600 was found in the analog list above, so its absence here comes from the limit of the
  // digital field and not from a missing monitor.
  for (int i = 0; i < list->count(); ++i) EXPECT_LE(list->itemData(i).toInt(), 511) << list->itemText(i).toStdString();
  EXPECT_EQ(list->currentData().toInt(), 330) << "a stored source decodes as it stands";
}

TEST_F(MonitorPageTest, ScreenshotOfEachOutput) {
  ASSERT_NO_FATAL_FAILURE(openPage(true));
  // One value each for #30 to #37. The exponents 12, 10 and 14 lie within 8 to 24, source 22 has
  // the speed kind, and 0x13103 decodes to source 305 (0x131) and bit 3.
  const std::array<std::int32_t, 8> values = {0, 12, 22, 10, 305, 14, 0x14A05, 0x13103};
  for (int i = 0; i < 8; ++i) setEdited(30 + i, values[static_cast<std::size_t>(i)]);
  page->redraw();
  for (int i = 0; i < kMonitorOutputs; ++i) {
    page->option(i)->click();
    // The outputs count from 0 and the file names from 1, so output 0 is saved as
    // frmSetParam_monitor_1.png.
    const std::string shot = "frmSetParam_monitor_" + std::to_string(i + 1) + ".png";
    ASSERT_NO_FATAL_FAILURE(tev::testing::saveScreenshot(*window, shot));
    EXPECT_GT(std::filesystem::file_size(tev::testing::screenshotPath(shot)), 0u);
  }
}

}  // namespace
}  // namespace tev::params
