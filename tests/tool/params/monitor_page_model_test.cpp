// The monitor-output page's model without widgets: the digital source and bit
// packed into #36 and #37, storing online and offline, the source lists of
// the analog and digital outputs, and the scale labels of a source without a
// scale kind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tool/params/null_editor_view.h"
#include "tests/tool/shell/link_fixture.h"
#include "tool/params/monitor_page_model.h"

namespace tev::params {
namespace {

// Keeps the calls that the tests look at: the summaries, the digital source list, the chosen bit
// and the labels of the second output. The remaining calls of the interface do nothing.
class RecordingMonitorView : public MonitorPageView {
 public:
  std::array<std::string, 5> summaries;
  std::vector<std::string> labels2;
  model::ListRows digitalRows;
  std::int32_t bit = -1;
  void setSummary(std::int32_t box, const std::string& text, bool) override {
    summaries[static_cast<std::size_t>(box)] = text;
  }
  void setScaleSummary(std::int32_t, const std::string&) override {}
  void showDetailFrame(std::int32_t, const std::string&) override {}
  void selectAnalog1Source(std::int32_t) override {}
  void fillSources(std::int32_t combo, const model::ListRows& rows) override {
    // Combo 3 is the digital source list; rows for the other combos are dropped.
    if (combo == 3) digitalRows = rows;
  }
  void selectBit(std::int32_t b) override { bit = b; }
  void setScaleBox(std::int32_t, const std::string&, const std::string&) override {}
  void setScaleBoxText(std::int32_t, const std::string&) override {}
  void setSlider(std::int32_t, std::int32_t) override {}
  void setScaleLabels(std::int32_t which, const std::vector<std::string>& labels) override {
    if (which == 2) labels2 = labels;
  }
};

// Builds the editor and the page model over a recording view, with no widgets. make may be called
// more than once in a test; the parameter values live in the context and keep their contents
// across the calls.
class MonitorPageModelTest : public shell::testing::LinkTest {
 protected:
  // The editor comes first, since the page model is built on it. `online` decides whether a store
  // waits for a write or changes the value at once.
  void make(bool online) {
    editor = std::make_unique<ParamEditor>(sources(), editorView, online, editorView.progress);
    editor->state().wPageNo = kPageMonitor;
    page = std::make_unique<MonitorPageModel>(*editor, sources(), context.drive, view);
  }
  EditorSources sources() {
    return EditorSources{context.wrappers, context.cAmp(), context.registers, context.settings, context.driveModel()};
  }
  model::ParamValue& value(int no) { return context.driveModel().values.udParamValues[static_cast<std::size_t>(no)]; }
  // Appends at the current count and raises it, so the monitors stand in the order of the calls.
  void addMonitor(int no) {
    model::MonitorList& m = context.driveModel().monitors;
    model::ParamDef def;
    def.wNo = no;
    def.csName = "Monitor " + std::to_string(no);
    m.udMonitors[static_cast<std::size_t>(m.wMonitorCount++)] = def;
  }

  // Members are destroyed in reverse order, so the page goes first, then the editor, then the
  // views that both were given. Keep this order.
  testing::NullEditorView editorView;
  RecordingMonitorView view;
  std::unique_ptr<ParamEditor> editor;
  std::unique_ptr<MonitorPageModel> page;
};

// Bits 0 to 4 hold the bit number and bits 8 to 16 the source; a change to one field must leave
// all other bits alone. Source 5 into 0xF0014A05: clearing 0x1FF00 leaves 0xF0000005, and adding 5
// << 8 gives 0xF0000505.
TEST_F(MonitorPageModelTest, DigitalFieldsArePackedWithTheOtherBitsKept) {
  struct Case {
    const char* name;
    std::int32_t output;
    std::int32_t before;
    bool source;  // the source chosen, else the bit
    std::int32_t chosen;
    std::int32_t after;
  };
  // 600 needs ten bits: 600 & 0x1FF is 88, so 88 is what lands in the field. For bit 31 into
  // 0x12345678, the low byte 0x78 loses its five lowest bits, giving 0x60, and becomes 0x7F.
  const std::vector<Case> cases = {
      {"source 330 into #36", 3, 0, true, 330, 330 << 8},
      {"source 5 keeps bit and high bits", 3, static_cast<std::int32_t>(0xF0014A05), true, 5,
       static_cast<std::int32_t>(0xF0000505)},
      {"bit 31 into #37", 4, 0x12345678, false, 31, 0x1234567F},
      {"bit 0 clears only the bit field", 4, -1, false, 0, static_cast<std::int32_t>(0xFFFFFFE0)},
      {"a number beyond the field keeps its lowest nine bits", 3, 0, true, 600, 88 << 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    make(true);
    // Outputs 3 and 4 are the digital ones and map to #36 and #37.
    const int no = 36 + (c.output - 3);
    // The value is reset as a whole, because a change flag left by the previous case would make
    // the boChanged check pass by itself.
    value(no) = model::ParamValue{};
    value(no).wValue = c.before;
    value(no).wEditValue = c.before;
    page->chooseOutput(c.output);
    if (c.source) {
      page->digitalSourceChosen(c.chosen);
    } else {
      page->digitalBitChosen(c.chosen);
    }
    EXPECT_EQ(value(no).wEditValue, c.after);
    EXPECT_EQ(value(no).wValue, c.before) << "online the value waits for the write";
    EXPECT_NE(value(no).boChanged, 0);
    EXPECT_TRUE(editor->state().edited(kPageMonitor));
  }
}

TEST_F(MonitorPageModelTest, OfflineAStoreChangesTheValue) {
  make(false);
  value(31).wValue = 10;
  value(31).wEditValue = 10;
  page->chooseOutput(0);
  // Slider 1 belongs to #31, the exponent of the first analog output.
  page->sliderMoved(1, 16);
  EXPECT_EQ(value(31).wValue, 16);
  EXPECT_EQ(value(31).wEditValue, 16);
  EXPECT_EQ(value(31).boChanged, 0);
  // 40 lies past the upper end and is stored as the end value instead of being refused.
  page->sliderMoved(1, 40);
  EXPECT_EQ(value(31).wEditValue, kScaleMax) << "a slider stores 8 to 24 only";
}

TEST_F(MonitorPageModelTest, HandlersAreSilentWhileTheWindowFillsItsControls) {
  make(true);
  page->chooseOutput(3);
  // The flag is raised after chooseOutput, so the test covers the handler alone. Without this
  // guard, filling the controls would mark parameters as changed by the user.
  editor->state().boUpdating = model::kFlagOn;
  page->digitalBitChosen(7);
  EXPECT_EQ(value(36).boChanged, 0);
  EXPECT_FALSE(editor->state().edited(kPageMonitor));
}

TEST_F(MonitorPageModelTest, DigitalSourceListsEndAt511) {
  // 511 is the largest number that nine bits hold and 512 the first that does not fit, so the two
  // stand on either side of the limit.
  for (int no : {300, 330, 511, 512, 600}) addMonitor(no);
  context.driveModel().values.udParamValues[36].wEditValue = 330 << 8;
  make(true);
  const model::ListRows analog = page->sourceRows(600, false);
  ASSERT_GE(analog.selected, 0);
  EXPECT_EQ(analog.rows[static_cast<std::size_t>(analog.selected)].number, 600);
  const model::ListRows digital = page->sourceRows(330, true);
  std::vector<std::int32_t> numbers;
  for (const auto& row : digital.rows) numbers.push_back(row.number);
  EXPECT_EQ(numbers, (std::vector<std::int32_t>{300, 330, 511}));
  ASSERT_GE(digital.selected, 0);
  EXPECT_EQ(digital.rows[static_cast<std::size_t>(digital.selected)].number, 330);
  // #36 holds 330 << 8, so the detail shows source 330 and bit 0. The view starts with bit -1,
  // which means a 0 can only come from a selectBit call.
  page->chooseOutput(3);
  EXPECT_EQ(view.digitalRows.rows.size(), 3u);
  EXPECT_EQ(view.bit, 0);
}

TEST_F(MonitorPageModelTest, ASourceWithoutAScaleKindEmptiesTheLowerLabels) {
  make(false);
  // #32 is the source of the second analog output and #33 its exponent; 5 serves as a source
  // without a scale kind.
  value(32).wEditValue = 5;
  value(33).wEditValue = 10;
  page->chooseOutput(1);
  // Labels 0 to 2 are the upper group and 3 to 5 the lower one, which depends on the source. An
  // emptied label is still passed on as an empty string, so the count stays 6.
  ASSERT_EQ(view.labels2.size(), 6u);
  EXPECT_FALSE(view.labels2[0].empty());
  for (std::size_t j = 3; j < 6; ++j) EXPECT_TRUE(view.labels2[j].empty()) << j;
}

TEST_F(MonitorPageModelTest, SummaryShowsTheDigitalOutputsInHex) {
  make(true);
  value(36).wEditValue = 0x14A05;
  // All bits set is -1 in the signed field, and the summary must show it as eight hexadecimal
  // digits without a sign.
  value(37).wEditValue = -1;
  page->vShowMonitorSummary();
  EXPECT_EQ(view.summaries[3], "#036:00014A05");
  EXPECT_EQ(view.summaries[4], "#037:FFFFFFFF");
}

}  // namespace
}  // namespace tev::params
