// The plot window's model with a small test panel and dialogs: the
// cycle-time lock, the enable rules, Calibration, the marker drag, loading a
// condition file, the wizard's preset, the close button and the unload.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/random_bytes.h"
#include "tests/support/temp_dir.h"
#include "tests/tool/scope/plot_settings.h"
#include "tests/tool/scope/plot_window_fixture.h"
#include "tool/scope/cond_file.h"
#include "tool/scope/math_channel.h"
#include "tool/scope/plot_window_model.h"
#include "tool/scope/scope_presets.h"
#include "tool/scope/settings_files.h"
#include "tool/services/lang/language.h"
#include "tool/services/text/app_paths.h"
#include "tool/services/text/text_file.h"
#include "tool/shell/context/program_context.h"

namespace tev::scope::testing {
namespace {

// Runs PlotWindowModel without a real window, between a recording view and the fixture's
// TestDialogs. Both append to one shared Calls list, so a test can compare the order of calls
// across the view, the panel and the dialogs. A test usually fills the scope's settings and shown
// frame first, then open() builds, loads and activates a model over them, and the test calls a
// handler and checks enables, chart, texts or calls. The model, the test panel and the test body
// work on the same Oscillo, so a change made by one is seen by the others at once. Closing goes
// from the model to the view and back into the model's Unload.
class RecordingView : public PlotWindowView {
 public:
  explicit RecordingView(Calls& calls) : calls_(calls) {}
  // Not owned. open() points it at the new model, and while it is null unloadForm just records the
  // call.
  PlotWindowModel* model = nullptr;
  bool visible = true;
  struct Message {
    std::string text;
    std::string title;
  };
  std::vector<Message> messages;

  void showState() override {}
  bool formVisible() const override { return visible; }
  // Text and title are kept apart from the call list so that they can be compared exactly. The
  // middle argument is dropped and the answer is fixed at 1, so no test waits for a user.
  std::int32_t showMessage(const std::string& text, std::int32_t, const std::string& title) override {
    calls_.push_back("message");
    messages.push_back({text, title});
    return 1;
  }
  // The name is recorded before the model unloads, so "unloadForm" stands ahead of the dialog and
  // panel unloads it sets off. The close test compares that order.
  void unloadForm() override {
    calls_.push_back("unloadForm");
    if (model) model->Unload();
  }

 private:
  Calls& calls_;
};

class PlotWindowModelTest : public ::testing::Test {
 protected:
  // An ASSERT inside startPlotContext leaves just that helper, so the wrapper is needed to stop
  // SetUp here when the text tables fail to load.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(startPlotContext(context, folder.path(), TEV_SAMPLE_DATA_DIR));
    clearScope(scope);
  }
  // The model goes first, while the scope, dialogs and view it was given still exist. The program
  // folder is not part of the fixture's context, so it is put back for the tests that follow.
  void TearDown() override {
    model.reset();
    services::setProgramFolder({});
  }

  // The window loaded and activated once.
  PlotWindowModel& open() {
    // A further call replaces the model but keeps scope, context, dialogs and the call list, so
    // tests that loop over rows clear what they compare. The new model is built before the old one
    // is destroyed.
    model = std::make_unique<PlotWindowModel>(
        scope, PlotWindowContext{context.connection, context.menuSlots, context.settings, context.drive,
                                 context.driveModel()},
        dialogs, view);
    view.model = model.get();
    // A fixed time, so that the date label can be compared with a constant.
    model->setClock([] { return std::string("2026/12/14 17:30"); });
    // Load brings up the panel through the dialogs. The first Activate is the step that reads the
    // wizard's preset, so flags it depends on must be set before open().
    model->Load();
    model->Activate();
    return *model;
  }
  void connectedAt(std::int32_t cycle) {
    context.connection.boPortOpen = true;
    context.connection.boChActive = true;
    context.settings.wCommT0 = cycle;
  }
  // Tells whether a call was made at least once, not when or how often. Tests that care about
  // order compare the whole list.
  bool called(const std::string& name) const {
    return std::find(calls.begin(), calls.end(), name) != calls.end();
  }
  // 0 is the drive family that startPlotContext puts in the context, so this is the folder the
  // model's Unload writes to.
  std::filesystem::path datFolder() const { return scopeSettingsFolder(0); }
  CondFileContext fileContext() { return CondFileContext{.monitors = context.driveModel().monitors}; }

  tev::testing::TempDir folder;
  shell::ProgramContext context;
  std::unique_ptr<Oscillo> owned = std::make_unique<Oscillo>();
  // Bound to the heap object declared just above, so the two must stay in this order. The dialogs
  // and view below keep references to scope and calls, and the model comes last so that it is
  // destroyed first.
  Oscillo& scope = *owned;
  Calls calls;
  TestDialogs dialogs{scope, calls};
  RecordingView view{calls};
  std::unique_ptr<PlotWindowModel> model;
};

// The lock needs three things at once: an open port, an active connection and a cycle other than
// 10 ms. The first two rows have a 20 ms cycle but miss one of the others, so they stay unlocked.
TEST_F(PlotWindowModelTest, CycleTimeLock) {
  const std::string message18 = services::csGetMsgText(kMsgCycleLock);
  // Without this check a missing text would compare equal to an empty message and the test would
  // prove nothing.
  ASSERT_FALSE(message18.empty());
  struct Row {
    const char* name;
    bool portOpen, chActive;
    std::int32_t cycle;
    bool locked;
  };
  const std::vector<Row> rows = {
      {"port closed", false, true, 20, false},
      {"not connected", true, false, 20, false},
      {"cycle 10 ms", true, true, 10, false},
      {"cycle 20 ms", true, true, 20, true},
      {"cycle 50 ms", true, true, 50, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    calls.clear();
    view.messages.clear();
    // Calibration and Measure also need a shown channel. Without one they would be disabled in the
    // unlocked rows too, and the lock could not be told apart.
    showAnalog(scope, 0, 1000, 5);
    // The connection is set before open() because the message and the lock are expected as soon as
    // it returns.
    context.connection.boPortOpen = r.portOpen;
    context.connection.boChActive = r.chActive;
    context.settings.wCommT0 = r.cycle;
    PlotWindowModel& m = open();
    EXPECT_EQ(m.boUnload(), r.locked);
    EXPECT_EQ(view.messages.size(), r.locked ? 1u : 0u);
    if (r.locked) {
      EXPECT_EQ(view.messages[0].text, message18);
      EXPECT_EQ(view.messages[0].title, "") << "the default title";
    }
    EXPECT_EQ(called("panel.LockWindow"), r.locked);
    const PlotEnables& e = m.enables();
    EXPECT_EQ(e.cbFilePrint, !r.locked);
    EXPECT_EQ(e.cbCalibration, !r.locked);
    EXPECT_EQ(e.cbMeasure, !r.locked);
    // Still locked after the acquisition stops and after the main window's
    // next check; message 18 only once.
    dialogs.panelWindow.pressAction();
    // The first press started the acquisition and this one stops it. Both make the panel call the
    // plot's ChangeEnable, which must not undo the lock.
    dialogs.panelWindow.pressAction();
    m.CheckMode();
    m.ChangeEnable();
    EXPECT_EQ(m.enables().cbFilePrint, !r.locked);
    EXPECT_EQ(m.enables().cbCalibration, !r.locked);
    EXPECT_EQ(m.enables().cbMeasure, !r.locked);
    // Easy Setups is checked in the locked rows alone, because in an unlocked row with the port
    // closed it is disabled for another reason.
    EXPECT_FALSE(r.locked && m.enables().cbEasySetting);
    EXPECT_EQ(view.messages.size(), r.locked ? 1u : 0u);
    m.Unload();
    EXPECT_FALSE(m.boUnload()) << "the unload clears the lock";
  }
}

TEST_F(PlotWindowModelTest, EnableRules) {
  struct Row {
    bool portOpen, running, shown;
    bool filePrint, calibration, measure, easy, cursor;
  };
  // The rules behind the table: a running acquisition disables all five. When stopped, File/Print
  // and the cursor controls need nothing more, Calibration and Measure need a shown channel, and
  // Easy Setups needs an open port.
  const std::vector<Row> rows = {
      {false, false, true, true, true, true, false, true},
      {true, false, true, true, true, true, true, true},
      {true, true, true, false, false, false, false, false},
      {true, false, false, true, false, false, true, true},
      {false, false, false, true, false, false, false, true},
      {false, true, false, false, false, false, false, false},
  };
  PlotWindowModel& m = open();
  for (const Row& r : rows) {
    // Clears the channel an earlier row switched on, so that "shown" depends on the current row
    // alone.
    clearScope(scope);
    if (r.shown) showAnalog(scope, 2, 10, 5);
    context.connection.boPortOpen = r.portOpen;
    scope.boScopeRun = r.running ? kFlagOn : 0;
    m.ChangeEnable();
    const PlotEnables& e = m.enables();
    const std::string row = std::to_string(r.portOpen) + std::to_string(r.running) + std::to_string(r.shown);
    EXPECT_EQ(e.cbFilePrint, r.filePrint) << row;
    EXPECT_EQ(e.cbCalibration, r.calibration) << row;
    EXPECT_EQ(e.cbMeasure, r.measure) << row;
    EXPECT_EQ(e.cbEasySetting, r.easy) << row;
    EXPECT_EQ(e.cursorControls, r.cursor) << row;
  }
  // A dialog that does not exist yet keeps its button disabled.
  dialogs.availableDialogs = {ScopeDialog::Wave};
  context.connection.boPortOpen = true;
  scope.boScopeRun = 0;
  showAnalog(scope, 2, 10, 5);
  m.ChangeEnable();
  EXPECT_FALSE(m.enables().cbFilePrint);
  EXPECT_FALSE(m.enables().cbMeasure);
  EXPECT_FALSE(m.enables().cbEasySetting);
  // Calibration opens no dialog, so it stays enabled although Wave is the one dialog left
  // available.
  EXPECT_TRUE(m.enables().cbCalibration);
}

TEST_F(PlotWindowModelTest, CalibrationScalesFromThePeaks) {
  ScopeChannelSetting& ch1 = showAnalog(scope, 0, 1, 5);
  ScopeChannelSetting& ch2 = showDigital(scope, 1, 3, {{0, 0}});
  ch2.dUnitDiv = 7;
  scope.udScopeChannels[kMathChannel].dUnitDiv = 50;  // MATH not in use
  // The ramp starts at -500 and climbs by 10 a slot. Slot 40 would hold -100 and is then
  // overwritten with -3000, so the largest swing is negative and the peak has to be taken by
  // magnitude.
  for (std::size_t s = 0; s < kScreenSlots; ++s) putSample(scope, 0, s, static_cast<std::int32_t>(s) * 10 - 500);
  putSample(scope, 0, 40, -3000);
  PlotWindowModel& m = open();
  // Marked as open so that Calibration has a wave dialog to unload. The calls made by open() are
  // then cleared, which leaves just those of the click for the comparison.
  dialogs.shown[ScopeDialog::Wave] = true;
  calls.clear();
  m.cbCalibrationClick();
  EXPECT_EQ(ch1.dUnitDiv, 2000) << "peak 3000: the first scale at or above 1500";
  EXPECT_EQ(ch2.dUnitDiv, 7) << "digital keeps its UNIT/DIV";
  // Unlike a digital channel, MATH is rescaled even while it is off: the 50 set above gives way to
  // 0.001.
  EXPECT_EQ(scope.udScopeChannels[kMathChannel].dUnitDiv, 0.001);
  EXPECT_EQ(calls, (Calls{"unload Wave", "panel.WaveSet", "panel.SetUnit"}));

  // MATH from the raw operand values: CH1 1000 + CH2 500 (OFFSET 700 left out).
  clearScope(scope);
  showAnalog(scope, 0, 1, 5);
  showAnalog(scope, 1, 1, 5, 700);
  showMath(scope, 0, kMathAdd, 1, 1, 5);
  for (std::size_t s = 0; s < kScreenSlots; ++s) {
    putSample(scope, 0, s, 1000);
    putSample(scope, 1, s, 500);
  }
  m.cbCalibrationClick();
  // The raw sum 1000 + 500 peaks at 1500, half of that is 750, and the next scale up is 1000. With
  // the OFFSET added the sum would be 2200, half of it 1100, and the scale would come out larger.
  EXPECT_EQ(scope.udScopeChannels[kMathChannel].dUnitDiv, 1000);
  EXPECT_EQ(scope.udScopeChannels[0].dUnitDiv, 500);
  // CH2's own peak is 500, half of it 250, and the next scale is 500. Adding the OFFSET of 700
  // would give 1200, whose half, 600, no longer fits 500.
  EXPECT_EQ(scope.udScopeChannels[1].dUnitDiv, 500);
  const auto peaks = m.vGetChannelPeaks();
  EXPECT_EQ(peaks[kMathChannel], 1500);
  EXPECT_EQ(peaks[2], 0.0) << "an unused channel's empty slots hold raw 0";
}

TEST_F(PlotWindowModelTest, MarkerDragSetsTheNearestDivisionWhileStopped) {
  showAnalog(scope, 1, 1000, 4);
  PlotWindowModel& m = open();
  const PlotGeometry& g = m.geometry();
  ASSERT_EQ(m.markers().hozTop[1], wPositionToTop(g, 1, 4));
  struct Row {
    const char* name;
    bool running;
    double dy;
    std::int32_t position;
  };
  // The rows build on each other, since the position one row leaves is where the next starts: 4,
  // 6, 0, 10, 10, 10. A move of 1000 for two divisions makes a division 500, so -200 is less than
  // half a division and falls back to 10, and drops beyond the ends stop at 0 or 10.
  const std::vector<Row> rows = {
      {"two divisions down", false, 1000, 6},
      {"far above", false, -9000, 0},
      {"far below", false, 9000, 10},
      {"a little up", false, -200, 10},
      {"running springs back", true, -2000, 10},
  };
  for (const Row& r : rows) {
    const std::int32_t before = scope.udScopeChannels[1].wPosition;
    scope.boScopeRun = r.running ? kFlagOn : 0;
    m.markerMouseDown(1, 3000);
    m.markerMouseMove(1, 3000 + r.dy / 2);
    // The second move is measured from where the button went down, not added to the first.
    // Otherwise the marker would end at one and a half times dy.
    m.markerMouseMove(1, 3000 + r.dy);
    ASSERT_TRUE(m.dragging());
    // During the drag the marker follows the pointer freely, even 9000 past the scale and while
    // running. Rounding and limits apply at the drop.
    EXPECT_EQ(*m.markers().hozTop[1], wPositionToTop(g, 1, static_cast<std::int16_t>(before)) + r.dy) << r.name;
    m.markerMouseUp(1);
    EXPECT_EQ(scope.udScopeChannels[1].wPosition, r.position) << r.name;
    EXPECT_EQ(m.markers().hozTop[1], wPositionToTop(g, 1, static_cast<std::int16_t>(r.position))) << r.name;
  }
  // This call comes from the last row: 10 less 2000 / 500 divisions is 6. The model asks even
  // while running; the panel refuses and leaves wPosition at 10, which is why the marker springs
  // back.
  EXPECT_EQ(calls.back(), "panel.boSetCmbPos 1 6") << "the drop asks for the division it was dropped on";
}

// What the window shows of a load: the chart's traces, the information
// panel, the memo, and the live settings and frame behind them.
struct PlotPicture {
  std::vector<std::vector<std::optional<double>>> traces;
  std::vector<bool> shown;
  PlotInfoTexts info;
  std::string memo;
  // Eight numbers a channel, flattened to double so that one vector comparison covers them.
  std::vector<double> settings;
  ScopeTriggerSetting trigger;
  ScopeDisplayBuffer frame;
  // The info texts are compared field by field, and lblDate is not among them. A field added to
  // the picture or the info texts must be added here too, or a change in it goes unnoticed.
  bool operator==(const PlotPicture& o) const {
    return traces == o.traces && shown == o.shown && info.txtTime == o.info.txtTime &&
           info.txtName == o.info.txtName && info.txtUnit == o.info.txtUnit && info.txtOffset == o.info.txtOffset &&
           info.rowVisible == o.info.rowVisible && info.txtSource == o.info.txtSource &&
           info.txtLevel == o.info.txtLevel && info.txtPosi == o.info.txtPosi && memo == o.memo &&
           settings == o.settings && trigger == o.trigger && frame == o.frame;
  }
};

PlotPicture pictureOf(PlotWindowModel& m) {
  // Filled by position, so the order must match the fields of PlotPicture. The values are copies,
  // so later loads cannot alter a picture already taken.
  PlotPicture p{{}, {}, m.info(), m.txtComment(), {}, m.scope().udScopeTrigger, m.scope().udScopeShownBuf};
  const ui::chart::ChartData& chart = m.chart();
  for (int series = 0; series < chart.seriesCount(); ++series) {
    std::vector<std::optional<double>> y;  // nothing where no point is written
    for (int point = 0; point < chart.pointCount(); ++point) y.push_back(chart.y(series, point));
    p.traces.push_back(std::move(y));
    p.shown.push_back(chart.shown(series));
  }
  for (const ScopeChannelSetting& c : m.scope().udScopeChannels) {
    p.settings.insert(p.settings.end(), {double(c.boOn), double(c.wSource), double(c.boDisplay), c.dUnitDiv,
                                         c.dOffset, double(c.wPosition), double(c.boDigital), double(c.boConverted)});
  }
  return p;
}

// A condition file the window must refuse: its bytes and the reason the
// message gives under message 6 (in English).
struct RefusedFile {
  const char* name;
  std::function<std::string(const std::string& good)> bytes;  // from the good file's text
  std::string reason;
};

// The good file's text with `from` replaced by `to` once, as UTF-8 with the mark.
std::function<std::string(const std::string&)> edited(std::string from, std::string to) {
  // The strings are captured by value because the returned function runs long after the parameters
  // are gone.
  return [from, to](const std::string& good) {
    std::string text = good;
    const std::size_t at = text.find(from);
    // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a value.
    // The test therefore goes on, and the check below keeps replace from throwing on a position
    // that was not found.
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return "\xEF\xBB\xBF" + text;
  };
}
// The good file's first `lines` lines.
std::function<std::string(const std::string&)> firstLines(int lines) {
  return [lines](const std::string& good) {
    std::size_t at = 0;
    // Steps past one line end at a time, so the last line kept still has its own. The text must
    // have at least `lines` line ends, as a missing one is not checked for.
    for (int i = 0; i < lines; ++i) at = good.find("\r\n", at) + 2;
    return "\xEF\xBB\xBF" + good.substr(0, at);
  };
}
// The good file's text up to the end of `last`.
std::function<std::string(const std::string&)> cutAfter(std::string last) {
  return [last](const std::string& good) {
    const std::size_t at = good.find(last);
    EXPECT_NE(at, std::string::npos) << last;
    // The cut falls right behind `last`, in the middle of its line and without a line end. If
    // `last` is not found, just the mark is returned and the expectation above has already failed.
    return "\xEF\xBB\xBF" + good.substr(0, at == std::string::npos ? 0 : at + last.size());
  };
}
// Ignores the good file and adds no mark, so a row can give its exact bytes, including none at
// all.
std::function<std::string(const std::string&)> fixed(std::string bytes) {
  return [bytes](const std::string&) { return bytes; };
}

// Load the wizard's preset with its samples, then each file of the table: the
// window says why it refuses the file, and its traces, texts, memo and
// settings stay as the good file left them.
TEST_F(PlotWindowModelTest, ARefusedFileSaysWhyAndLeavesTheWindowAsItWas) {
  const std::filesystem::path good = std::filesystem::path(TEV_SAMPLE_DATA_DIR) / "J6" / "DAT" / "CLIST_ADJUST.CSV";
  const services::TextFileResult goodFile = services::csReadTextFile(good);
  ASSERT_TRUE(goodFile.ok);
  const std::string goodText = goodFile.utf8();
  const std::string prm = tev::testing::readFile(std::filesystem::path(TEV_SAMPLE_DATA_DIR) / "J6" / "DAT" /
                                                 "TEMPLATE.TBL");
  // Where the reasons come from: 27 lines end before {Trigger}, and 47 + 60 lines keep what stands
  // before the samples plus 60 of the 100 sample lines. 123456789012 is a number but does not fit
  // the 32-bit raw sample, hence "out of range" and not "not a number".
  const std::vector<RefusedFile> rows = {
      {"empty", fixed(""), "The file is empty."},
      {"binary", fixed(tev::testing::pseudoRandomBytes(3000, 83)), "Line 1: the line holds characters that are not text."},
      {"two-line text CSV", fixed("F,Mag\r\n1,2\r\n"),
       "Line 1: the file does not begin with a section of an oscilloscope condition file."},
      {"truncated in the settings", firstLines(27), "The file has no {Trigger} section."},
      {"truncated in the samples", firstLines(47 + 60), "The {Data} section ends after 60 of 100 lines."},
      {"line cut short", cutAfter(" 20    | NORMAL | RIZE | CH2  | 500"), "Line 32: the line ends before POSI."},
      {"not a number", edited("| 500.0      0.0", "| five       0.0"), "Line 24: UNIT/DIV is not a number."},
      {"huge number", edited("\r\n              0,           1000,", "\r\n   123456789012,           1000,"),
       "Line 58: CH1 is out of range."},
      {"another kind of file", fixed(prm),
       "Line 1: the file does not begin with a section of an oscilloscope condition file."},
  };

  PlotWindowModel& m = open();
  m.vLoadOscWav(good);
  ASSERT_TRUE(view.messages.empty());
  // Proves there is a drawn trace to lose. With an empty chart, the comparison after each refused
  // file would say little.
  ASSERT_TRUE(m.chart().drawable(0, 30)) << "CH1 drawn";
  ASSERT_EQ(m.txtComment(), "The setting the tuning wizard opens with.\r\n");
  // Taken once, before the first bad file, so damage done by one row would also show in the rows
  // after it.
  const PlotPicture before = pictureOf(m);
  for (const RefusedFile& row : rows) {
    SCOPED_TRACE(row.name);
    view.messages.clear();
    const std::filesystem::path file = folder.path() / "bad.cnd";
    tev::testing::writeFixture(file, row.bytes(goodText));
    m.vLoadOscWav(file);
    EXPECT_EQ(view.messages.size(), 1u);
    // A loop instead of an index, so that a missing message fails the count above without reading
    // past the end.
    for (const RecordingView::Message& shown : view.messages) {
      EXPECT_EQ(shown.text, services::csGetMsgText(kMsgFileUnreadable) + "\n" + row.reason);
      EXPECT_EQ(shown.title, services::windowTitleText(kPlotCaptionId));
    }
    EXPECT_TRUE(pictureOf(m) == before) << "the window shows what it showed";
  }
}

TEST_F(PlotWindowModelTest, AFileWithDataIsAppliedWithItsMemo) {
  // The file: CH2 and MATH shown, TIME/DIV 20, samples in every slot.
  showAnalog(scope, 1, 500, 3);
  showAnalog(scope, 0, 10, 7);
  showMath(scope, 0, kMathSubtract, 1, 100, 5);
  scope.udScopeTrigger.wTimeDiv = 20;
  for (std::size_t s = 0; s < kScreenSlots; ++s) {
    putSample(scope, 0, s, 5);
    putSample(scope, 1, s, static_cast<std::int32_t>(s));
  }
  // A save stores udScopeSaveBuf, not the shown frame, so the samples are copied there before
  // writing.
  scope.udScopeSaveBuf = scope.udScopeShownBuf;
  const std::filesystem::path file = folder.path() / "wave.cnd";
  ASSERT_EQ(wWriteScopeCondFile(scope, fileContext(), file, "title", "first line\nsecond", true), 0);
  // Wipes the settings and samples just written, so that what is found after the load came from
  // the file.
  clearScope(scope);

  context.settings.wLanguage = services::kLanguageJapanese;
  PlotWindowModel& m = open();
  m.vLoadOscWav(file);
  EXPECT_TRUE(view.messages.empty());
  EXPECT_EQ(scope.udScopeTrigger.wTimeDiv, 20);
  EXPECT_EQ(scope.udScopeChannels[1].dUnitDiv, 500);
  EXPECT_EQ(scope.udScopeShownBuf.channels[1].raw[42], 42);
  // The memo was given with a bare line feed and no final line end. It comes back with a carriage
  // return and line feed after both lines.
  EXPECT_EQ(m.txtComment(), "first line\r\nsecond\r\n") << "the memo of the UI language";
  EXPECT_EQ(m.info().txtName[kMathChannel], "CH1 - CH2");
  // A channel's first series is its index times 8, so 0 is CH1, 8 is CH2, 16 is CH3 and 32 is
  // MATH. A slot covers three points, so point 30 below is slot 10.
  for (int series : {0, 8, 32}) EXPECT_TRUE(m.chart().shown(series)) << series;
  EXPECT_FALSE(m.chart().shown(16)) << "CH3 is not shown";
  EXPECT_TRUE(m.chart().drawable(8, 30)) << "CH2 drawn";
  EXPECT_TRUE(m.chart().drawable(32, 30)) << "MATH drawn";

  // In English the file's only memo (Japanese) is not the UI language's.
  context.settings.wLanguage = services::kLanguageEnglish;
  m.vLoadOscWav(file);
  // The memo from the first load must be cleared, not left standing, when the file has none for
  // the current language.
  EXPECT_EQ(m.txtComment(), "");
}

// A file with samples whose CH1 is empty in a row: the chart shows the row
// as a gap for every channel, and so do the cursor readouts, right after the
// load and after a redraw alike; the other channels' samples of the row stay
// in the frame a save stores. A channel's own gap reads "-" too, and a row
// with samples reads its values.
TEST_F(PlotWindowModelTest, TheReadoutsOfAFileWithSamplesShowTheGapsTheChartShows) {
  showAnalog(scope, 0, 1000, 3);
  showAnalog(scope, 1, 1000, 5);
  showMath(scope, 0, kMathAdd, 1, 1000, 5);
  for (std::size_t s = 0; s < kScreenSlots; ++s) {
    putSample(scope, 0, s, 5);
    putSample(scope, 1, s, 1000);
  }
  scope.udScopeShownBuf.channels[0].empty[50] = kFlagOn;  // no CH1 sample: a gap of the row
  scope.udScopeShownBuf.channels[1].empty[60] = kFlagOn;  // CH2's own gap
  scope.udScopeSaveBuf = scope.udScopeShownBuf;
  ScopeTriggerSetting& t = scope.udScopeTrigger;
  // The cursor settings travel in the file with the trigger settings. clearScope resets them
  // before the load, so the readouts depend on what the file brings back.
  t.boCursor = kFlagOn;
  t.wCursorMode = kCursorTime;
  const std::filesystem::path file = folder.path() / "gaps.cnd";
  struct Row {
    const char* name;
    std::int32_t cursor;  // three points a slot
    std::array<const char*, 3> ch1, ch2, math;  // at cursor 1, at cursor 2 (slot 10), their difference
  };
  // Cursor 150 is slot 50, 180 is slot 60 and 30 is slot 10. CH1's gap blanks the whole row, while
  // CH2's gap blanks CH2 and the MATH sum 5 + 1000 that needs it. A difference is shown just where
  // both cursors read a value.
  const Row rows[] = {
      {"a gap of the row", 150, {"-", "5", "-"}, {"-", "1000", "-"}, {"-", "1005.0", "-"}},
      {"CH2's own gap", 180, {"5", "5", "0.0"}, {"-", "1000", "-"}, {"-", "1005.0", "-"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    scope.udScopeSaveBuf = scope.udScopeShownBuf;
    t.wCursor1 = r.cursor;
    t.wCursor2 = 30;
    ASSERT_EQ(wWriteScopeCondFile(scope, fileContext(), file, "title", "", true), 0);
    const Oscillo written = scope;
    clearScope(scope);
    PlotWindowModel& m = open();
    m.vLoadOscWav(file);
    for (const bool redrawn : {false, true}) {
      SCOPED_TRACE(redrawn ? "redrawn" : "loaded");
      if (redrawn) {
        m.RedrawGraph();
        m.cursors().vDisCursor();
      }
      const CursorControls& c = m.cursorControls();
      for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(c.txtRows[k][0], r.ch1[k]) << k;
        EXPECT_EQ(c.txtRows[k][1], r.ch2[k]) << k;
        EXPECT_EQ(c.txtRows[k][kMathChannel], r.math[k]) << k;
      }
      // Point 150 is slot 50, where CH2 does have a sample. The chart hides it because of CH1's
      // gap, and the save buffer must still hold it.
      EXPECT_FALSE(m.chart().drawable(8, 150)) << "the row is a gap of CH2 on the chart";
      EXPECT_EQ(scope.udScopeSaveBuf.channels[1].raw[50], 1000) << "kept for a save";
      EXPECT_EQ(scope.udScopeSaveBuf.channels[1].empty[50], 0) << "kept for a save";
    }
    // The model is destroyed before the scope it works on is overwritten. The copy brings back the
    // frame with its two gaps, which clearScope and the load have replaced, for the next row.
    model.reset();
    scope = written;
  }
}

TEST_F(PlotWindowModelTest, TheWizardsPresetAppliesItsSettingsNotItsData) {
  showAnalog(scope, 2, 50, 6);
  scope.udScopeTrigger.wTimeDiv = 200;
  for (std::size_t s = 0; s < kScreenSlots; ++s) putSample(scope, 2, s, 77);
  scope.udScopeSaveBuf = scope.udScopeShownBuf;
  std::filesystem::create_directories(datFolder());
  // The preset is written with its samples on purpose, so the test can show that they are left out
  // when it is applied.
  ASSERT_EQ(wWriteScopeCondFile(scope, fileContext(), adjustPresetPath(datFolder()), "adjust", "", true), 0);

  for (bool wizard : {false, true}) {
    SCOPED_TRACE(wizard);
    clearScope(scope);
    context.menuSlots.boSvWezOpen = wizard;
    open();
    // 100 is the TIME/DIV default that clearScope restores, so 200 can come from the preset alone.
    EXPECT_EQ(scope.udScopeTrigger.wTimeDiv, wizard ? 200 : 100);
    EXPECT_EQ(scope.udScopeChannels[2].boDisplay, wizard ? kFlagOn : 0);
    EXPECT_EQ(scope.udScopeShownBuf.channels[2].empty[10], kFlagOn) << "no data";
    model->Activate();  // only the first activation loads it
    model->Unload();
  }
}

TEST_F(PlotWindowModelTest, CloseStopsARunningAcquisitionFirst) {
  struct Row {
    bool running;
    Calls calls;
  };
  // The two lists differ in their first entry alone: the stop comes while the panel is still
  // loaded. The dialogs are then unloaded one after another and the panel goes last.
  const std::vector<Row> rows = {
      {true,
       {"panel.cmdAction stop", "unloadForm", "unload Ch", "unload Wave", "unload Easy", "unload Mea", "unloadPanel"}},
      {false, {"unloadForm", "unload Ch", "unload Wave", "unload Easy", "unload Mea", "unloadPanel"}},
  };
  for (const Row& r : rows) {
    PlotWindowModel& m = open();
    scope.boScopeRun = r.running ? kFlagOn : 0;
    calls.clear();
    m.cbCloseClick();
    EXPECT_EQ(calls, r.calls);
    EXPECT_EQ(scope.boScopeRun, 0);
    // The click reaches Unload through the view's unloadForm, so the model is already unloaded
    // when cbCloseClick returns.
    EXPECT_FALSE(m.loaded());
  }
}

TEST_F(PlotWindowModelTest, UnloadWritesTriggerDatAndReleasesTheCarrier) {
  PlotWindowModel& m = open();
  ASSERT_NE(m.evGraph(), nullptr);
  EXPECT_TRUE(dialogs.panelWindow.loaded);
  // Changed after the load, so the 77 can be in the file only if Unload wrote it. It is read back
  // into a separate Oscillo, which shares no memory with this one.
  scope.udScopeTrigger.wCursor1 = 77;
  m.Unload();
  EXPECT_EQ(m.evGraph(), nullptr);
  EXPECT_FALSE(dialogs.panelWindow.loaded);
  ASSERT_TRUE(std::filesystem::exists(datFolder() / kTriggerSetFileName));
  Oscillo reread;
  ASSERT_EQ(reread.wLoadTriggerSet(0), 0);
  EXPECT_EQ(reread.udScopeTrigger.wCursor1, 77);
}

TEST_F(PlotWindowModelTest, SamplesThroughTheCarrierReachTheChart) {
  showAnalog(scope, 0, 100, 5);
  PlotWindowModel& m = open();
  // The test panel's START flips boScopeRun and nothing more, so the sweep state is set by hand
  // before the samples arrive.
  scope.boScopeSweep = kFlagOn;
  scope.wScopeThinning = 1;
  scope.wScopeRedrawEvery = 10;
  scope.wScopeRedrawCount = 1;
  scope.wScopeAcqPos = 0;
  scope.wScopeScreenPos = 0;
  for (std::int32_t n = 1; n <= 100; ++n) m.evGraph()->SetDataEvent(n, 200, 0, 0, 0);
  // Traced with setScopeUnits: the gain is 5e9 / (10 * 100) = 5e6 and the zero line (10 - 5) * 5e6
  // * 100 = 2.5e9, so raw 200 lands at 2.5e9 + 1e9 = 3.5e9. A point that was not written reads -9
  // and fails the comparison.
  EXPECT_DOUBLE_EQ(m.chart().y(0, 30).value_or(-9), 3.5e9) << "raw 200 two divisions above the middle";
  EXPECT_EQ(m.info().lblDate, "2026/12/14 17:30");
}

}  // namespace
}  // namespace tev::scope::testing

