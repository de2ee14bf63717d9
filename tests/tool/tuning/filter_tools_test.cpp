// The filter tools without widgets, over the real filter library (found
// beside the test program) and a synthetic velocity loop: the log blocks,
// the raw curve, the simulation, the proposal, the key chords, the rigidity
// table and the registration's writes over a recording link.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/autofilter/synthetic_bode.h"
#include "tests/support/sample_texts.h"
#include "tests/tool/tuning/filter_fakes.h"
#include "tool/services/lang/language.h"
#include "tool/services/lang/text_fill.h"
#include "tool/shell/common/work_report.h"
#include "tool/tuning/autofilter_binding.h"
#include "tool/tuning/filter_log.h"
#include "tool/tuning/filter_tools.h"

namespace tev::tuning {
namespace {

using autofilter::testing::Resonance;
using autofilter::testing::VelocityLoopModel;
using autofilter::testing::velocityLoopBode;
using testing::FakeFilterLink;
using testing::RecordingBusy;
using testing::RecordingToolsView;
using testing::ScriptedKeys;
using testing::SwitchableLibrary;
using windows::Key;

TEST(FilterLog, BlocksWithTheLocalesDecimalSeparator) {
  // The set holds Fb before Vel, but the block prints Vel first: here -1 is Fb and 37.25 is Vel. A
  // frequency of -1 marks a filter that is off, and its line is printed all the same.
  const FilterSet set{600, 1.5f, -1, 1, 250, 1000, -1, 37.25f};
  EXPECT_EQ(filterLogBlock(kLogRecommend, set, "."),
            "--[Recommend]--\r\nNot1=600[Hz]\r\nQ  1=1.5\r\nNot2=-1[Hz]\r\nQ  2=1\r\nLow=250[Hz]\r\n"
            "High=1000[Hz]\r\nVel=37.25[Hz]\r\nFb=-1[Hz]\r\n");
  // The separator changes only the decimals, as in 0,07. The Q of notch 1 is printed even though
  // its frequency is -1.
  EXPECT_EQ(filterLogBlock(kLogNowFilter, FilterSet{-1, 0.07f, -1, 1, -1, -1, 900, 10}, ","),
            "--[Now filter]--\r\nNot1=-1[Hz]\r\nQ  1=0,07\r\nNot2=-1[Hz]\r\nQ  2=1\r\nLow=-1[Hz]\r\n"
            "High=-1[Hz]\r\nVel=10[Hz]\r\nFb=900[Hz]\r\n");
}

TEST(ServoRigidity, LevelFromTheVelocityLoopFrequency) {
  struct Row {
    std::int32_t hz;
    std::int32_t level;
  };
  // Both ends are held: 5 and 10 Hz give -3, and 145, 150 and 400 Hz give 13. In between, 139
  // gives 11 and 140 gives 12, so a level starts at its own frequency and not halfway to it.
  const Row rows[] = {{35, 1}, {140, 12}, {145, 13}, {5, -3}, {10, -3}, {150, 13}, {400, 13}, {12, -2}, {13, -2},
                      {20, 0}, {139, 11}};
  for (const Row& row : rows) EXPECT_EQ(servoRigidLevel(row.hz), row.level) << row.hz << " Hz";
}

VelocityLoopModel loopWith(std::vector<Resonance> resonances) {
  VelocityLoopModel model;
  model.resonances = std::move(resonances);
  return model;
}

// Wires the real panel, plot and filter tools to a fake link, scripted keys and a recording view.
// A test usually sets parameters or boxes, calls measure, runs one tool and then looks at the
// boxes, the curves, the log and the messages.
class FilterToolsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The starting state is offline with a parameter file loaded, in which the tools work from the
    // table alone. With #98 at 0 no filter is on, and vParamTableToText brings the boxes in line
    // with the table.
    link.open = false;
    panel.boParamFileLoaded = true;
    panel.setValue(2, 50);
    panel.setValue(98, 0);
    panel.vParamTableToText();
  }
  // The records go in before the drawing because the plot draws from data. Both charts are drawn,
  // as they would be for a complete measurement.
  void measure(const std::vector<BodePoint>& curve) {
    testing::fillRecords(data, curve);
    plot.vDrawMeasuredWave(kMagChart, false);
    plot.vDrawMeasuredWave(kPhaseChart, false);
  }
  // Index of the last point drawn in the simulated series: -1 when there is none, 199 for a curve
  // of 200 points.
  int simDrawn() const { return plot.chart(kMagChart).lastWrittenPoint(kSimSeries); }

  model::ValueTables values;
  FakeFilterLink link;
  RecordingBusy busy;
  FilterPanel panel{values, link, busy};
  FraData data;
  BodePlot plot{BodeForm::Full, data};
  AutofilterBinding binding{AutofilterBinding::besideProgram()};
  BoundFilterLibrary real{binding};
  // Stands between the tools and the real library. The calculations are real, but it records the
  // count and the input it is given, and setting fail makes the calls fail on demand.
  SwitchableLibrary library{real};
  ScriptedKeys keys;
  RecordingToolsView view;
  FilterTools tools{panel, data, plot, library, keys, view};
};

TEST_F(FilterToolsTest, OfflineWithoutAParameterFileTheRawCurveStepDisablesTheTools) {
  panel.boParamFileLoaded = false;
  measure(velocityLoopBode(loopWith({{600, 30, 0.02}}), 200));
  // Both start as true, so the false expected below can only come from vCalcRawWave.
  tools.cmdAutoFilterEnabled = tools.cmdUpdateEnabled = true;
  tools.vCalcRawWave();
  EXPECT_FALSE(tools.cmdAutoFilterEnabled);
  EXPECT_FALSE(tools.cmdUpdateEnabled);
  EXPECT_EQ(library.lastCount, -1) << "no raw curve is computed";
}

TEST_F(FilterToolsTest, TheRawCurveTakesTheDrivesFiltersOutAndIsDrawn) {
  VelocityLoopModel model = loopWith({{600, 30, 0.02}});
  model.notch1Freq = 600;
  // The measured curve contains this notch. The table entries below describe the same one, so the
  // raw curve should have it taken out.
  model.notch1Q = 1.5;
  measure(velocityLoopBode(model, 200));
  panel.setValue(20, 600);
  // #21 holds Q times 100: 150 here is the model's 1.5 and appears as 1.5 in the log. Bit 0x10000
  // of #98 turns notch 1 on.
  panel.setValue(21, 150);
  panel.setValue(98, 0x10000);
  tools.vCalcRawWave();
  EXPECT_TRUE(tools.cmdAutoFilterEnabled);
  EXPECT_TRUE(tools.cmdUpdateEnabled);
  EXPECT_EQ(library.lastCount, 200);
  EXPECT_EQ(plot.wBodeLastIndex, 199);
  // The reference is the same loop without the notch; the raw curve has to match it at the
  // resonance, where the notch acted most strongly.
  const std::vector<BodePoint> plant = velocityLoopBode(loopWith({{600, 30, 0.02}}), 200);
  const std::size_t at600 = autofilter::testing::nearestIndex(plant, 600);
  EXPECT_NEAR(plot.udRawPoints[at600].fMag, plant[at600].fMag, 0.5) << "the notch is taken out again";
  EXPECT_EQ(plot.chart(kMagChart).lastWrittenPoint(kRawSeries), 199);
  EXPECT_NE(view.log.find("--[Now Parameter]--\r\nNot1=600[Hz]\r\nQ  1=1.5\r\n"), std::string::npos) << view.log;
}

TEST_F(FilterToolsTest, WithEveryFilterOffTheRawCurveIsTheMeasuredCurve) {
  const std::vector<BodePoint> curve = velocityLoopBode(loopWith({{600, 30, 0.02}}), 150);
  for (BodePoint& p : plot.udRawPoints) p = {1, 2, 3};  // an earlier file's curve
  measure(curve);
  tools.vCalcRawWave();
  for (std::size_t i = 0; i < curve.size(); ++i) {
    EXPECT_EQ(plot.udRawPoints[i].fFreq, curve[i].fFreq) << i;
    // Frequency and magnitude must pass through unchanged to the last bit; only the phase is given
    // a tolerance.
    EXPECT_EQ(plot.udRawPoints[i].fMag, curve[i].fMag) << i;
    EXPECT_NEAR(plot.udRawPoints[i].fPhase, curve[i].fPhase, 1e-4) << i;
  }
  EXPECT_EQ(plot.chart(kMagChart).lastWrittenPoint(kRawSeries), 149);
}

TEST_F(FilterToolsTest, ALibraryFailureShowsErrRawAndChangesNoCurve) {
  measure(velocityLoopBode(loopWith({{600, 30, 0.02}}), 150));
  // The marker values show whether anything was written: after the failure every raw point must
  // still be 1, 2, 3.
  for (BodePoint& p : plot.udRawPoints) p = {1, 2, 3};
  library.fail = true;
  tools.vCalcRawWave();
  EXPECT_EQ(view.plain, (std::vector<std::string>{"Err! Raw"}));
  EXPECT_TRUE(std::all_of(plot.udRawPoints.begin(), plot.udRawPoints.end(),
                          [](const BodePoint& p) { return p.fFreq == 1 && p.fMag == 2 && p.fPhase == 3; }));
  EXPECT_EQ(plot.chart(kMagChart).lastWrittenPoint(kRawSeries), -1);
  EXPECT_EQ(view.log.find("--[Now Parameter]--"), std::string::npos);
}

TEST_F(FilterToolsTest, TheSimulationShowsClampedBoxesAndSeriesTwoEvenUnticked) {
  measure(velocityLoopBode(loopWith({{600, 30, 0.02}}), 200));
  // The series is unticked first, so its being shown later must be the work of the simulation.
  plot.cbWaveEnableClick(kSimSeries, false);
  panel.cbFilterClick(0, true);
  // Both values lie outside their limits: the frequency comes down from 2000 to 1500 and the Q box
  // goes up from 5 to 10, which the log prints as 0.1.
  panel.txtPrm[0] = "2000";
  panel.txtPrm[1] = "5";
  panel.txtPrm[7] = "60";
  tools.vSimulateFilter();
  EXPECT_EQ(panel.txtPrm[0], "1500");
  EXPECT_EQ(panel.txtPrm[1], "10");
  EXPECT_TRUE(view.plain.empty());
  EXPECT_EQ(simDrawn(), 199);
  EXPECT_TRUE(plot.chart(kMagChart).shown(kSimSeries)) << "shown while Simulation is unticked";
  EXPECT_TRUE(tools.cmdFilterRegistEnabled);
  // Two blocks are logged. This one comes from the parameter table, where #98 is 0 and notch 1
  // therefore reads -1; the next one comes from the clamped boxes.
  EXPECT_NE(view.log.find("--[Now filter]--\r\nNot1=-1[Hz]"), std::string::npos);
  EXPECT_NE(view.log.find("--[Filter setting]--\r\nNot1=1500[Hz]\r\nQ  1=0.1\r\n"), std::string::npos) << view.log;
  // The notch at 1500 Hz is put into the predicted curve.
  const std::size_t at1500 = autofilter::testing::nearestIndex(tools.input(), 1500);
  // The drop at 1500 Hz is measured against the curve that went into the simulation, so it comes
  // from the simulated filter and not from the loop.
  EXPECT_LT(plot.udSimPoints[at1500].fMag, tools.input()[at1500].fMag - 3);
}

TEST_F(FilterToolsTest, AVelocityBoxThatIsNotANumberGivesErrAppliedAndDrawsNothing) {
  measure(velocityLoopBode(loopWith({{600, 30, 0.02}}), 200));
  // Clears the series so that a curve left from before cannot be taken for the result of this
  // call.
  plot.vClearSimWave();
  panel.txtPrm[7] = "abc";
  tools.vSimulateFilter();
  EXPECT_EQ(view.plain, (std::vector<std::string>{"Err! Applied"}));
  EXPECT_EQ(simDrawn(), -1);
  EXPECT_FALSE(plot.chart(kMagChart).shown(kSimSeries));
  EXPECT_FALSE(tools.cmdFilterRegistEnabled);
  // Text that cannot be read becomes -1. The block is logged although the simulation fails.
  EXPECT_NE(view.log.find("Vel=-1[Hz]"), std::string::npos);
}

TEST_F(FilterToolsTest, AProposalGetsTheWholeCurveOfAThousandPoints) {
  const std::vector<BodePoint> curve = velocityLoopBode(loopWith({{600, 30, 0.02}}), 1000);
  measure(curve);
  tools.vRunAutoFilter();
  ASSERT_TRUE(view.messages.empty());
  EXPECT_EQ(library.lastCount, 1000);
  ASSERT_EQ(library.lastInput.size(), 1000u);
  EXPECT_EQ(library.lastInput[999].fFreq, curve[999].fFreq);
  // Points at the start, in the middle and at the end are checked, so a curve cut short would show
  // up as a frequency of 0.
  for (int i : {0, 500, 999}) EXPECT_NE(plot.udSimPoints[static_cast<std::size_t>(i)].fFreq, 0.0f) << i;
  EXPECT_EQ(plot.wBodeLastIndex, 999);
}

TEST_F(FilterToolsTest, AResonanceAt600HzGetsNotchOne) {
  measure(velocityLoopBode(loopWith({{600, 30, 0.02}}), 300));
  tools.vRunAutoFilter();
  ASSERT_TRUE(view.messages.empty());
  EXPECT_TRUE(panel.cbFilter(0));
  // The notch only has to land near the resonance, between 570 and 630 Hz; the exact figure is the
  // library's choice.
  EXPECT_NEAR(std::stod(panel.txtPrm[0]), 600, 30);
  EXPECT_EQ(simDrawn(), 299);
  EXPECT_TRUE(tools.cmdFilterRegistEnabled);
  // Set because the boxes now hold the proposal and not the drive's values; online, the next
  // proposal reads the parameters again because of it.
  EXPECT_EQ(panel.boReadFilterParam, 1);
  EXPECT_NE(view.log.find("--[Recommend]--\r\nNot1="), std::string::npos);
}

TEST_F(FilterToolsTest, NoResonanceUnchecksBothNotches) {
  // Both notches are ticked beforehand, so the proposal has to untick them and cannot pass by
  // leaving them alone.
  panel.cbFilterClick(0, true);
  panel.cbFilterClick(1, true);
  measure(velocityLoopBode(loopWith({}), 300));
  tools.vRunAutoFilter();
  ASSERT_TRUE(view.messages.empty());
  EXPECT_FALSE(panel.cbFilter(0));
  EXPECT_FALSE(panel.cbFilter(1));
  EXPECT_NE(view.log.find("--[Recommend]--\r\nNot1=-1[Hz]\r\nQ  1=1\r\nNot2=-1[Hz]\r\nQ  2=1\r\n"),
            std::string::npos)
      << view.log;
}

TEST_F(FilterToolsTest, ALibraryFailureGivesMessage28AndLeavesTheBoxes) {
  measure(velocityLoopBode(loopWith({{600, 30, 0.02}}), 300));
  // A value that neither the table nor a proposal for 600 Hz would give, so any write to the box
  // would be noticed.
  panel.txtPrm[0] = "777";
  library.fail = true;
  tools.vRunAutoFilter();
  ASSERT_EQ(view.messages.size(), 1u);
  EXPECT_EQ(panel.txtPrm[0], "777");
  EXPECT_EQ(simDrawn(), -1);
  EXPECT_FALSE(tools.cmdFilterRegistEnabled);
}

TEST_F(FilterToolsTest, OnlineASecondProposalReadsTheParametersAgainFirst) {
  link.open = true;
  // With the link open and no file loaded, the values have to come from the drive.
  panel.boParamFileLoaded = false;
  link.drive = {{20, 900}, {21, 120}, {22, 1200}, {23, 100}, {24, 100}, {25, 1000}, {27, 1000}, {2, 50},
                {98, 0}, {1, 3}};
  measure(velocityLoopBode(loopWith({{600, 30, 0.02}}), 300));
  tools.vRunAutoFilter();
  ASSERT_TRUE(view.messages.empty());
  // One read for each of the ten parameters listed above; the second proposal repeats them all,
  // which makes 20.
  EXPECT_EQ(link.requests.size(), 10u);
  EXPECT_NE(panel.txtPrm[0], "900") << "the proposal is in the boxes";
  library.fail = true;  // the second proposal shows no boxes of its own
  tools.vRunAutoFilter();
  EXPECT_EQ(link.requests.size(), 20u) << "read again";
  EXPECT_EQ(panel.txtPrm[0], "900") << "the boxes show the drive's values again";
  EXPECT_FALSE(panel.cbFilter(0));
}

TEST_F(FilterToolsTest, KeyChords) {
  struct Row {
    const char* name;
    std::vector<Key> held;
    bool onUpdate;
    bool dialog;
  };
  // The simulation needs Esc on top of Ctrl and Shift, while the proposal needs only those two. An
  // incomplete chord must let the button do its normal work.
  const Row rows[] = {
      {"Ctrl and Shift on the proposal", {Key::LeftControl, Key::Shift}, false, true},
      {"Esc, Ctrl and Shift on the simulation", {Key::Escape, Key::LeftControl, Key::Shift}, true, true},
      {"Ctrl and Shift alone on the simulation", {Key::LeftControl, Key::Shift}, true, false},
      {"Ctrl alone on the proposal", {Key::LeftControl}, false, false},
  };
  measure(velocityLoopBode(loopWith({{600, 30, 0.02}}), 200));
  for (const Row& row : rows) {
    keys.script.clear();
    for (Key key : row.held) keys.hold(key);
    view.dialogs = 0;
    view.log.clear();
    // Reset for each row: still -1 afterwards means that the library was not called, and 200 means
    // that the action ran on the whole curve.
    library.lastCount = -1;
    if (row.onUpdate) {
      tools.cmdUpdateClick();
    } else {
      tools.cmdAutoFilterClick();
    }
    EXPECT_EQ(view.dialogs, row.dialog ? 1 : 0) << row.name;
    EXPECT_EQ(library.lastCount, row.dialog ? -1 : 200) << row.name << ": the action ran instead";
  }
}

// Each script entry answers one query: first whether the key is down now, then whether it was
// pressed since the last query. The click queries a key twice and goes by the second answer, so
// {false, true} counts there and is dropped in the first place.
TEST_F(FilterToolsTest, AKeyPressedSinceTheFirstQueryCountsAndOneBeforeItDoesNot) {
  measure(velocityLoopBode(loopWith({{600, 30, 0.02}}), 200));
  // Pressed and released again during the pending messages: reported as
  // pressed since at the second query.
  keys.script[Key::LeftControl] = {{false, false}, {false, true}};
  keys.script[Key::Shift] = {{false, false}, {false, true}};
  tools.cmdAutoFilterClick();
  EXPECT_EQ(view.dialogs, 1);
  // A press before the click is cleared by the first query.
  keys.script[Key::LeftControl] = {{false, true}, {false, false}};
  keys.script[Key::Shift] = {{false, true}, {false, false}};
  tools.cmdAutoFilterClick();
  EXPECT_EQ(view.dialogs, 1) << "no dialog: the proposal ran";
  EXPECT_EQ(library.lastCount, 200);
}

TEST_F(FilterToolsTest, TheSettingsDialogsOkReachesTheProposal) {
  keys.hold(Key::LeftControl);
  keys.hold(Key::Shift);
  view.dialogResult = kModalOk;
  view.dialogEdit = defaultAutoFilterSettings();
  view.dialogEdit.wMA_Factor = 3;
  tools.cmdAutoFilterClick();
  EXPECT_EQ(tools.udAutoFilterSettings.wMA_Factor, 3);
  view.dialogResult = kModalCancel;
  // 5 differs from the accepted 3, so an edit copied in spite of Cancel would be seen.
  view.dialogEdit.wMA_Factor = 5;
  keys.hold(Key::LeftControl);
  keys.hold(Key::Shift);
  tools.cmdAutoFilterClick();
  EXPECT_EQ(tools.udAutoFilterSettings.wMA_Factor, 3) << "Cancel changes nothing";
}

// Keeps only whether it was signalled. visible is what the tools ask about before they signal it.
class FakeWizard : public FftParamWizard {
 public:
  bool visible = true;
  bool boUpdateFFT_Param = false;
  bool wizardVisible() const override { return visible; }
  void setBoUpdateFFT_Param() override { boUpdateFFT_Param = true; }
};

TEST_F(FilterToolsTest, RegistrationWrites) {
  struct Row {
    const char* name;
    std::array<bool, 4> checked;
    bool autoRigid;
    std::set<std::int32_t> refuse;
    bool refuseStore;
    // The expected requests in order, without the reads: "set number=value" for a write and
    // "regist" for the store.
    std::vector<std::string> writes;
    bool ok;
  };
  // 0x100 is already set in the drive's #98 and has to survive; only the filter bits are added to
  // it, 0x10000 for notch 1 and 0x200000 for Fb, which gives 2162944.
  const std::string bits = std::to_string(0x100 | 0x10000 | 0x200000);
  const std::string none = std::to_string(0x100);
  // The values of the checked filters go out before #98 enables them. Then follows #2, or with
  // Auto #1 and the store instead; box 7 holds 35 Hz, which is level 1. The first refused write
  // ends the sequence.
  const Row rows[] = {
      {"nothing checked", {}, false, {}, false, {"set 98=" + none, "set 2=35"}, true},
      {"nothing checked, Auto", {}, true, {}, false, {"set 98=" + none, "set 1=1", "regist"}, true},
      {"notch 1 and Fb",
       {true, false, false, true}, false, {}, false,
       {"set 20=5000", "set 21=150", "set 27=900", "set 98=" + bits, "set 2=35"}, true},
      {"a refused write stops the writes", {true, false, false, true}, true, {21}, false,
       {"set 20=5000", "set 21=150"}, false},
      {"a refused #1 skips the store", {}, true, {1}, false, {"set 98=" + none, "set 1=1"}, false},
      {"a refused store", {}, true, {}, true, {"set 98=" + none, "set 1=1", "regist"}, false},
  };
  for (const Row& row : rows) {
    // The link, the panel and the tools are shared by all rows, so each row starts by undoing what
    // the one before it left behind.
    link.open = true;
    link.requests.clear();
    link.refuseSet = row.refuse;
    link.refuseRegist = row.refuseStore;
    link.drive = {{98, 0x100}, {2, 35}};
    view.messages.clear();
    panel.setValue(98, 0x100);
    for (int k = 0; k < kFilterCount; ++k) panel.cbFilterClick(k, row.checked[static_cast<std::size_t>(k)]);
    panel.cbServoRigidAutoClick(row.autoRigid);
    panel.txtPrm = {"5000", "150", "700", "200", "100", "1000", "900", "35", "0"};
    FakeWizard wizard;
    tools.wizard = &wizard;
    measure(velocityLoopBode(loopWith({{600, 30, 0.02}}), 100));
    // A simulated curve waits for its registration.
    const std::int32_t n = tools.buildInput();
    // The input curve serves as the simulated one, so no filter calculation is needed. The points
    // must be in place before vDrawSimWave, and the assertion makes sure there is a curve for the
    // registration to remove.
    std::copy_n(tools.input().begin(), n, plot.udSimPoints.begin());
    plot.vDrawSimWave();
    ASSERT_TRUE(simDrawn() >= 0 && plot.chart(kMagChart).shown(kSimSeries)) << row.name;
    tools.cmdFilterRegistEnabled = true;

    EXPECT_EQ(tools.vRegistFilter(), row.ok) << row.name;
    std::vector<std::string> writes;
    for (const std::string& r : link.requests) {
      // rfind with position 0 tests only the start of the string, so this leaves out the reads.
      if (r.rfind("get", 0) != 0) writes.push_back(r);
    }
    EXPECT_EQ(writes, row.writes) << row.name;
    // The parameters are read back in each row, after a refusal too, so the table again follows
    // the drive and not the boxes.
    EXPECT_EQ(link.requests.back(), "get 1") << row.name << ": read back";
    EXPECT_TRUE(wizard.boUpdateFFT_Param) << row.name;
    EXPECT_EQ(view.messages.size(), row.ok ? 0u : 1u) << row.name;
    // The measurement goes once all parameters are written, even if the store is then refused. A
    // write refused earlier keeps all 100 points and the buttons that work on them.
    const bool discarded = row.ok || row.refuseStore;
    EXPECT_EQ(data.wFraCount, discarded ? 0 : 100) << row.name;
    EXPECT_FALSE(tools.cmdFilterRegistEnabled) << row.name << ": nothing waits to be registered";
    EXPECT_FALSE(plot.chart(kMagChart).shown(kSimSeries) || plot.chart(kPhaseChart).shown(kSimSeries))
        << row.name << ": no simulated curve";
    if (discarded) {
      EXPECT_EQ(plot.chart(kMagChart).lastWrittenPoint(kMeasuredSeries), -1) << row.name << ": no measured points";
      EXPECT_FALSE(tools.cmdAutoFilterEnabled || tools.cmdUpdateEnabled || tools.cmdFileEnabled) << row.name;
    } else {
      EXPECT_TRUE(tools.cmdAutoFilterEnabled && tools.cmdUpdateEnabled && tools.cmdFileEnabled)
          << row.name << ": the enables of the kept measurement";
    }
    // The wizard lives for one pass of the loop, so the tools must let go of its address before it
    // is destroyed.
    tools.wizard = nullptr;
  }
}

// A registration that does not reach its end, by a refusal in the middle,
// the main window's request to end or a lost link: the user is told, and
// what was written is named apart from what was not.
struct CutRegistration {
  const char* name;
  std::array<bool, 4> checked;  // cbFilter(0..3)
  bool autoRigid;
  std::int32_t at;              // the parameter whose write goes wrong (0: the store)
  // Refused is an answer from the drive; MainWindowStop asks the work to end while a write is
  // going out; LinkFailure is a write without an answer; ForcedClose cuts the registration off
  // during a write.
  enum class Cut { Refused, MainWindowStop, LinkFailure, ForcedClose } cut;
  std::vector<std::string> written;
  // With Cut::Refused the first entry is the refused write itself. With LinkFailure and
  // ForcedClose the write in flight is in neither list, since nobody can say whether it arrived.
  std::vector<std::string> notWritten;
};

// Each row breaks the same sequence at one point and then checks three things: the report sorts
// every step into written, refused, unknown or not written; the right place tells the user; and no
// request follows that should not.
TEST_F(FilterToolsTest, ARegistrationThatStopsInTheMiddleSaysWhatItWroteAndWhatNot) {
  const tev::testing::SampleTexts english;
  using Cut = CutRegistration::Cut;
  const std::string store = services::csGetLangText(kTextStepStore);
  const CutRegistration rows[] = {
      {"the pair's upper corner refused", {false, false, true, false}, false, 25, Cut::Refused,
       {"#24"}, {"#25", "#98", "#2"}},
      {"the enable refused after the pair", {false, false, true, false}, false, 98, Cut::Refused,
       {"#24", "#25"}, {"#98", "#2"}},
      {"the rigidity refused with Auto", {true, false, false, false}, true, 1, Cut::Refused,
       {"#20", "#21", "#98"}, {"#1", store}},
      {"the store refused", {}, true, 0, Cut::Refused, {"#98", "#1"}, {store}},
      {"Stop in the main window while #25 is written", {false, false, true, false}, false, 25, Cut::MainWindowStop,
       {"#24", "#25"}, {"#98", "#2"}},
      {"the link fails on #98", {false, false, true, false}, false, 98, Cut::LinkFailure,
       {"#24", "#25"}, {"#2"}},
      {"a forced close after a lost link while #25 is written", {false, false, true, false}, false, 25,
       Cut::ForcedClose, {"#24"}, {"#98", "#2"}},
  };
  for (const CutRegistration& row : rows) {
    SCOPED_TRACE(row.name);
    link.open = true;
    link.requests.clear();
    link.drive = {{98, 0x100}, {2, 35}};
    // All the ways to fail are switched off here, so that only the one chosen in the switch below
    // is active.
    link.refuseSet.clear();
    link.refusal = 1;
    link.refuseRegist = false;
    link.lost = false;
    view.messages.clear();
    panel.setValue(98, 0x100);
    for (int k = 0; k < kFilterCount; ++k) panel.cbFilterClick(k, row.checked[static_cast<std::size_t>(k)]);
    panel.cbServoRigidAutoClick(row.autoRigid);
    panel.txtPrm = {"600", "150", "700", "200", "100", "400", "900", "35", "0"};
    measure(velocityLoopBode(loopWith({{600, 30, 0.02}}), 100));
    switch (row.cut) {
      case Cut::Refused:
        if (row.at == 0) {
          link.refuseRegist = true;
        } else {
          link.refuseSet = {row.at};
        }
        break;
      case Cut::MainWindowStop:
        // The request arrives during the write. whenEnded returns false because the work is still
        // running; the write is completed, which is why #25 counts as written, and the next one is
        // not started.
        link.beforeSet[row.at] = [this] { EXPECT_FALSE(view.work.whenEnded([] {})); };
        break;
      case Cut::LinkFailure:
        link.refuseSet = {row.at};
        link.refusal = -4;  // the answer never came
        break;
      case Cut::ForcedClose:
        link.beforeSet[row.at] = [this] {
          // The link is marked as lost before cutOff, so the registration is already cut off when
          // the write in flight returns to it.
          link.lost = true;
          tools.cutOff();
        };
        break;
    }

    EXPECT_FALSE(tools.vRegistFilter());
    EXPECT_FALSE(view.work.running()) << "the drive work is released";
    const shell::WorkReport report = tools.registration().report();
    EXPECT_EQ(report.written, row.written);
    // A refused write is named as refused; the write in flight when the link
    // went as not known.
    std::vector<std::string> notWritten = row.notWritten;
    std::vector<std::string> refused;
    std::vector<std::string> unknown;
    if (row.cut == Cut::Refused) {
      // Moves the refused step out of the expected list. For the refused store this is the store's
      // text, as it has no parameter number.
      refused.push_back(notWritten.front());
      notWritten.erase(notWritten.begin());
    } else if (row.cut == Cut::LinkFailure || row.cut == Cut::ForcedClose) {
      unknown.push_back("#" + std::to_string(row.at));
    }
    EXPECT_EQ(report.refused, refused);
    EXPECT_EQ(report.unknown, unknown);
    EXPECT_EQ(report.notWritten, notWritten);
    const std::vector<std::string> reports = view.work.takeReports();
    std::size_t sets = 0;
    // Counts only parameter writes; the reads and the store request begin differently.
    for (const std::string& r : link.requests) sets += r.rfind("set", 0) == 0 ? 1 : 0;
    switch (row.cut) {
      case Cut::Refused:
        ASSERT_EQ(view.messages.size(), 1u) << "the refusal is told in the window";
        EXPECT_EQ(view.messages[0], shell::workReportText(shell::WorkEnd::Refused, report));
        EXPECT_NE(view.messages[0].find(services::csGetMsgTextFilled(kMsgNotAccepted, {row.notWritten.front()})),
                  std::string::npos)
            << "the refused write is named";
        EXPECT_TRUE(reports.empty());
        EXPECT_EQ(link.requests.back(), "get 1") << "read back";
        break;
      case Cut::MainWindowStop:
        EXPECT_TRUE(view.messages.empty()) << "the main window tells it";
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0], shell::workReportText(shell::WorkEnd::Interrupted, report));
        EXPECT_EQ(link.requests.back(), "set 25=400") << "no write after the request, no read-back";
        // The read-back was left out, so the flag makes up for it at the next use.
        EXPECT_EQ(panel.boReadFilterParam, 1) << "the filter values are read before their next use";
        break;
      case Cut::LinkFailure:
      case Cut::ForcedClose:
        EXPECT_TRUE(view.messages.empty()) << "a lost link is not a refusal";
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0], shell::workReportText(shell::WorkEnd::LinkLost, report));
        // The one extra is the write in flight. When the link fails on #98 that makes three: #24,
        // #25 and #98.
        EXPECT_EQ(sets, row.written.size() + 1) << "nothing more is written";
        EXPECT_EQ(link.requests.back().rfind("set", 0), 0u) << "no read-back over a lost link";
        break;
    }
    if (row.cut == Cut::LinkFailure || row.cut == Cut::ForcedClose) {
      const std::string unknownLine = services::csGetMsgTextFilled(kMsgNotKnown, {"#" + std::to_string(row.at)});
      ASSERT_FALSE(reports.empty());
      EXPECT_NE(reports[0].find(unknownLine), std::string::npos) << "the write in flight may have reached the drive";
    }
  }
}

// The user's words for the pair's upper corner refused, as the window shows
// them.
TEST_F(FilterToolsTest, TheRefusalNamesTheWritesInTheUsersWords) {
  const tev::testing::SampleTexts english;
  link.open = true;
  link.drive = {{98, 0x100}, {2, 35}};
  link.refuseSet = {25};
  panel.setValue(98, 0x100);
  // Filter 2 writes #24 and #25, here 100 and 400 from boxes 4 and 5. The refusal of #25 falls
  // between the two, so one of the pair is written and the other is not.
  panel.cbFilterClick(2, true);
  panel.txtPrm = {"600", "150", "700", "200", "100", "400", "900", "35", "0"};
  measure(velocityLoopBode(loopWith({{600, 30, 0.02}}), 100));
  EXPECT_FALSE(tools.vRegistFilter());
  // The whole message is compared, so a change to the wording, the order of its lines or the order
  // of the writes has to be made here as well.
  EXPECT_EQ(view.messages, std::vector<std::string>{"Registration of the filters stopped: the drive did not accept a "
                                                    "write.\nWritten: #24.\nNot accepted by the drive: #25.\n"
                                                    "Not written: #98, #2."});
}

TEST_F(FilterToolsTest, AHiddenWizardIsNotSignalled) {
  link.open = true;
  measure(velocityLoopBode(loopWith({{600, 30, 0.02}}), 100));
  FakeWizard wizard;
  wizard.visible = false;
  tools.wizard = &wizard;
  // The result does not matter here; the test is only about the signal, which a visible wizard
  // gets in every row of RegistrationWrites.
  tools.vRegistFilter();
  EXPECT_FALSE(wizard.boUpdateFFT_Param);
}

}  // namespace
}  // namespace tev::tuning
