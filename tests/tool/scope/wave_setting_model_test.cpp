// The WAVE SETTING dialog without widgets: the refresh rules, the enable
// states, the immediate UNIT/DIV and OFFSET commits, the type-ahead of the
// source lists, ASSIGN with the digital channel dialog, and OK, with the
// settings files in a temporary program folder.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <memory>
#include <string>
#include <vector>

#include "tests/tool/scope/scope_fixture.h"
#include "tests/tool/scope/wave_fakes.h"
#include "tool/scope/wave_setting_model.h"
#include "tool/services/model/drive_model.h"

namespace tev::scope::testing {
namespace {

// The source lists of these tests: parameters 3 and 34, monitors 340 and 342.
const std::vector<model::ListRow> kSources = {
    {"#3  Gain", 3}, {"#34  Limit", 34}, {"#340  Speed", 340}, {"#342  Torque", 342}};

// Fixture for the dialog's model: `scope` holds the live records, `model` edits a working copy of
// them, and recording fakes stand in for the plot and the panel. A test usually sets the live
// records first, calls load(), drives the model as the controls would, and then compares the
// working copy, the live records, the recorded calls and the saved file.
class WaveModelTest : public ScopeFiles {
 protected:
  void SetUp() override {
    ScopeFiles::SetUp();
    // Known defaults come first, so a test states just the channels and trigger values it depends
    // on.
    scope->vDefaultScopeChannels();
    scope->vDefaultScopeTrigger();
    model = std::make_unique<WaveSettingModel>(*scope, digital, env());
  }

  // The callbacks capture `this` and read the fixture's members when the model calls them, not
  // when the model is built. A test can therefore change `connection`, `sources` or `onDigital`
  // after SetUp and the model sees the new value.
  WaveSettingModel::Env env() {
    WaveSettingModel::Env e;
    e.connection = [this] { return connection; };
    e.family = [] { return kFamily; };
    e.sources = [this] { return sources; };
    e.panel = [this]() -> ScopeAcqPanel* { return &panel; };
    e.plot = [this]() -> ScopePlotForm* { return &plot; };
    // Plays the modal digital channel dialog: the opening is counted, then `onDigital` acts as the
    // user. Whatever it writes to the scope's digital bit arrays and to `digital.boRet` is what
    // the model finds when the dialog returns.
    e.showDigital = [this] {
      ++digitalShown;
      if (onDigital) onDigital();
    };
    return e;
  }

  // The scope's own record, as opposed to model->working()[i]. Many tests turn on the difference
  // between the two.
  ScopeChannelSetting& live(std::size_t i) { return scope->udScopeChannels[i]; }
  // Switches a channel on as ANALOG. The default of 1000 per division lies on a UNIT/DIV step
  // (index 18), so load() does not replace it by the first step.
  void analog(std::size_t i, double unitDiv = 1000.0, double offset = 0.0) {
    ScopeChannelSetting& c = live(i);
    c.boOn = c.boDisplay = kFlagOn;
    c.boDigital = kFlagOff;
    c.dUnitDiv = unitDiv;
    c.dOffset = offset;
  }
  void digitalChannel(std::size_t i) {
    ScopeChannelSetting& c = live(i);
    c.boOn = c.boDisplay = kFlagOn;
    c.boDigital = kFlagOn;
  }
  // The records as saved on disk, or null when no WAVESET.DAT was written.
  std::unique_ptr<Oscillo> saved() const {
    // Reads the file into a separate Oscillo, so a comparison sees what was written and not the
    // live state. The load uses EXPECT because gtest's ASSERT macros need a function that returns
    // void.
    if (!std::filesystem::exists(waveSetPath())) return nullptr;
    auto copy = std::make_unique<Oscillo>();
    EXPECT_EQ(copy->wLoadWaveSet(kFamily), 0);
    return copy;
  }

  // Clearing the first flag is how these tests go offline; the second stays true throughout.
  WaveConnection connection{true, true};
  std::vector<model::ListRow> sources = kSources;
  // Must stay declared before `plot` and `panel`: members are initialised in declaration order and
  // both fakes log into this one list, which is what makes the order of calls across the two
  // windows comparable.
  std::vector<std::string> calls;
  RecordingForm plot{calls};
  RecordingAcqPanel panel{calls};
  // This initialiser runs before SetUp, so the base class must already have created `scope` during
  // its construction.
  DigitalChannelModel digital{*scope};
  // Counts the openings, so a test can tell that ASSIGN really reached the dialog.
  int digitalShown = 0;
  std::function<void()> onDigital;
  // Declared last and therefore destroyed first, while the scope, the digital model and the fakes
  // it works with still exist.
  std::unique_ptr<WaveSettingModel> model;
};

// --- refresh ----------------------------------------------------------------

struct RefreshCase {
  // Also becomes the suffix of the test name, so it must be unique and hold nothing but letters,
  // digits and underscores.
  const char* name;
  // Changes the live records before load() copies them.
  std::function<void(Oscillo&)> prepare;
  std::function<void(WaveSettingModel&)> act;  // after load
  // Gets the model and the live scope, so a case can show that a correction was made in the
  // working copy while the live record stayed as it was.
  std::function<void(const WaveSettingModel&, const Oscillo&)> check;
};
// gtest finds this by argument-dependent lookup and prints the case's name; without it a failure
// would dump the bytes of the struct.
void PrintTo(const RefreshCase& c, std::ostream* os) { *os << c.name; }

class WaveRefreshTest : public WaveModelTest, public ::testing::WithParamInterface<RefreshCase> {};

// Runs one case in the order prepare, load, act, check. The muted state has to be over by the time
// load() or a click returns, whichever rule the case exercises.
TEST_P(WaveRefreshTest, FillsTheControlsFromTheWorkingCopy) {
  const RefreshCase& c = GetParam();
  c.prepare(*scope);
  model->load();
  // Cases without a user action pass nullptr, and calling an empty std::function would throw.
  if (c.act) c.act(*model);
  EXPECT_FALSE(model->muted());
  c.check(*model, *scope);
}

// Free counterpart of the fixture's helpers, for the case lambdas, which are built outside a
// fixture object. It leaves the unit, offset and source alone, so a case can set these before or
// after it.
void on(Oscillo& s, std::size_t i, bool digital = false) {
  ScopeChannelSetting& c = s.udScopeChannels[i];
  c.boOn = c.boDisplay = kFlagOn;
  c.boDigital = digital ? kFlagOn : kFlagOff;
}

INSTANTIATE_TEST_SUITE_P(
    Rules, WaveRefreshTest,
    ::testing::Values(
        RefreshCase{"MathOnWithOneChannelIsSwitchedOffAtLoad",
                    [](Oscillo& s) {
                      // MATH needs two channels that are on. Here CH1 alone is on, so load() has
                      // to clear both MATH flags in the working copy.
                      on(s, 0);
                      s.udScopeChannels[kMathChannel].boOn = s.udScopeChannels[kMathChannel].boDisplay = kFlagOn;
                    },
                    nullptr,
                    [](const WaveSettingModel& m, const Oscillo& s) {
                      EXPECT_EQ(m.working()[kMathChannel].boOn, kFlagOff);
                      EXPECT_EQ(m.working()[kMathChannel].boDisplay, kFlagOff);
                      EXPECT_FALSE(m.controls().rows[kMathChannel].chPictureOn);
                      EXPECT_FALSE(m.controls().mathListsEnabled);
                      EXPECT_EQ(s.udScopeChannels[kMathChannel].boOn, kFlagOn) << "the live record waits for OK";
                    }},
        RefreshCase{"MathButtonWithOneChannelSwitchesBackOff",
                    [](Oscillo& s) { on(s, 0); },
                    [](WaveSettingModel& m) { m.cmdChClick(kMathChannel); },
                    [](const WaveSettingModel& m, const Oscillo&) {
                      // The button asks for MATH to go on, but with a single channel on it ends up
                      // off again, in the record and in the button's picture.
                      EXPECT_EQ(m.working()[kMathChannel].boOn, kFlagOff);
                      EXPECT_FALSE(m.controls().rows[kMathChannel].chPictureOn);
                    }},
        RefreshCase{"MathButtonWithTwoChannelsSwitchesOn",
                    [](Oscillo& s) { on(s, 0); on(s, 2); },
                    [](WaveSettingModel& m) { m.cmdChClick(kMathChannel); },
                    [](const WaveSettingModel& m, const Oscillo&) {
                      EXPECT_EQ(m.working()[kMathChannel].boOn, kFlagOn);
                      EXPECT_EQ(m.working()[kMathChannel].boAssigned, kFlagOn);
                      EXPECT_TRUE(m.controls().rows[kMathChannel].chPictureOn);
                      // The operand lists hold zero-based indexes of the channels that are on, so
                      // CH1 and CH3 give {0, 2}; a list position is not a channel number.
                      EXPECT_EQ(m.controls().prmItems, (std::vector<std::int32_t>{0, 2}));
                      // Rows 0 to 3 are CH1 to CH4, so 4 is the MATH row, whose button was just
                      // clicked.
                      EXPECT_EQ(m.controls().focusRequest, 4);
                    }},
        RefreshCase{"SourceNotListedTakesTheFirstEntry",
                    [](Oscillo& s) { on(s, 1); s.udScopeChannels[1].wSource = 999; },
                    nullptr,
                    [](const WaveSettingModel& m, const Oscillo&) {
                      EXPECT_EQ(m.controls().rows[1].sourceIndex, 0);
                      EXPECT_EQ(m.working()[1].wSource, 3);
                      EXPECT_EQ(m.controls().rows[1].sourceTip, "#3  Gain");
                    }},
        RefreshCase{"ListedSourceIsSelected",
                    [](Oscillo& s) { on(s, 1); s.udScopeChannels[1].wSource = 342; },
                    nullptr,
                    [](const WaveSettingModel& m, const Oscillo&) {
                      EXPECT_EQ(m.controls().rows[1].sourceIndex, 3);
                      EXPECT_EQ(m.working()[1].wSource, 342);
                    }},
        RefreshCase{"AnalogUnitOffTheStepsTakesTheFirstStep",
                    [](Oscillo& s) { on(s, 0); s.udScopeChannels[0].dUnitDiv = 3.0; },
                    nullptr,
                    [](const WaveSettingModel& m, const Oscillo&) {
                      // The steps run 1, 2, 5 within each decade, so 3.0 is not one of them. For
                      // an ANALOG channel the list falls to index 0 and the record follows with
                      // 0.001.
                      EXPECT_EQ(m.controls().rows[0].unitIndex, 0);
                      EXPECT_EQ(m.working()[0].dUnitDiv, 0.001);
                    }},
        RefreshCase{"DigitalUnitOffTheStepsIsKept",
                    [](Oscillo& s) { on(s, 0, true); s.udScopeChannels[0].dUnitDiv = 3.0; },
                    nullptr,
                    [](const WaveSettingModel& m, const Oscillo&) {
                      // A DIGITAL channel is treated differently from an ANALOG one: nothing is
                      // selected (-1) and the odd value survives in the record.
                      EXPECT_EQ(m.controls().rows[0].unitIndex, -1);
                      EXPECT_EQ(m.working()[0].dUnitDiv, 3.0);
                    }},
        RefreshCase{"UnitOnAStepIsSelected",
                    [](Oscillo& s) { on(s, 0); s.udScopeChannels[0].dUnitDiv = 2000.0; },
                    nullptr,
                    [](const WaveSettingModel& m, const Oscillo&) {
                      // Three steps make a decade, starting at 0.001. Index 19 is six decades and
                      // one step up: 0.001 to 1000 at index 18, then 2000.
                      EXPECT_EQ(m.controls().rows[0].unitIndex, 19);
                      EXPECT_EQ(m.controls().rows[0].offsetText, "0.0");
                    }},
        RefreshCase{"DigitalSetsOffsetZero",
                    [](Oscillo& s) { on(s, 0); s.udScopeChannels[0].dOffset = 12.5; },
                    [](WaveSettingModel& m) {
                      // Confirms that 12.5 was really shown before the switch; otherwise the later
                      // "0.0" would prove nothing.
                      EXPECT_EQ(m.controls().rows[0].offsetText, "12.5");
                      m.optDigitalClick(0);
                    },
                    [](const WaveSettingModel& m, const Oscillo& s) {
                      EXPECT_EQ(m.working()[0].boDigital, kFlagOn);
                      EXPECT_EQ(m.working()[0].dOffset, 0.0);
                      EXPECT_EQ(m.controls().rows[0].offsetText, "0.0");
                      EXPECT_TRUE(m.controls().rows[0].digital);
                      EXPECT_FALSE(m.controls().rows[0].analog);
                      EXPECT_EQ(s.udScopeChannels[0].dOffset, 12.5) << "applied only by OK";
                    }},
        RefreshCase{"MathOperandOnAChannelThatIsOffShowsTheFirstEntry",
                    [](Oscillo& s) {
                      on(s, 0);
                      on(s, 1);
                      ScopeChannelSetting& m = s.udScopeChannels[kMathChannel];
                      m.boOn = m.boDisplay = kFlagOn;
                      // With CH1 and CH2 on, the operand list is {0, 1}. Index 3 is missing from
                      // it, so the first entry is shown, while operand 2 is found at position 1.
                      // Unlike a channel's unlisted source, the stored operand is not overwritten
                      // by what is shown.
                      m.wSource = 3;  // CH4, off
                      m.wParam2 = 1;
                      m.wOperator = 2;
                    },
                    nullptr,
                    [](const WaveSettingModel& m, const Oscillo&) {
                      EXPECT_EQ(m.controls().prm1Index, 0);
                      EXPECT_EQ(m.controls().prm2Index, 1);
                      EXPECT_EQ(m.controls().opeIndex, 2);
                      EXPECT_EQ(m.working()[kMathChannel].wSource, 3) << "the stored operand stays";
                    }}),
    [](const ::testing::TestParamInfo<RefreshCase>& info) { return std::string(info.param.name); });

// With no list there is no first entry to fall back to, so the stored 345 must survive and no row
// is selected. `csSource` is preset to "before" to show that ASSIGN overwrites it with an empty
// text and does not merely leave it.
TEST_F(WaveModelTest, EmptySourceListKeepsTheStoredSourceAndAssignPassesNoText) {
  sources.clear();
  on(*scope, 0, true);
  live(0).wSource = 345;
  model->load();
  EXPECT_EQ(model->controls().rows[0].sourceIndex, -1);
  EXPECT_EQ(model->working()[0].wSource, 345);
  digital.csSource = "before";
  model->cmdAssignClick(0);
  EXPECT_EQ(digitalShown, 1);
  EXPECT_EQ(digital.csSource, "");
}

// The counts tell how many array entries are used, so they are set along with the numbers. The
// rows come out as parameters, then monitors, then extended monitors.
TEST_F(WaveModelTest, SourceListsListParametersMonitorsAndExtendedMonitors) {
  auto drive = std::make_unique<model::DriveModel>();
  drive->params.udParams[0].wNo = 3;
  drive->params.udParams[1].wNo = 34;
  drive->params.wParamCount = 2;
  drive->monitors.udMonitors[0].wNo = 340;
  drive->monitors.wMonitorCount = 1;
  drive->monitors.udExtMonitors[0].wNo = 1003;
  drive->monitors.wExtMonitorCount = 1;
  std::vector<std::int32_t> numbers;
  for (const model::ListRow& row : waveSourceRows(*drive, 0)) numbers.push_back(row.number);
  EXPECT_EQ(numbers, (std::vector<std::int32_t>{3, 34, 340, 1003}));
}

// Pins the step table by position: index 8 is two decades and two steps above 0.001, so 0.5, and
// index 35 is the last, 500000000. Whole numbers keep one decimal, and offsets are rounded to six,
// so -0.0000015 reads -0.000002.
TEST_F(WaveModelTest, UnitAndOffsetTexts) {
  EXPECT_EQ(unitDivText(0), "0.001");
  EXPECT_EQ(unitDivText(3), "0.01");
  EXPECT_EQ(unitDivText(8), "0.5");
  EXPECT_EQ(unitDivText(9), "1.0");
  EXPECT_EQ(unitDivText(35), "500000000.0");
  EXPECT_EQ(offsetText(0.0), "0.0");
  EXPECT_EQ(offsetText(-0.0000015), "-0.000002");
}

// --- enables ----------------------------------------------------------------

enum class ScopeState { Editing, Running, Offline };

struct EnableCase {
  const char* name;
  // Turned into the run flag and the connection by the test body after load().
  ScopeState state;
  // CH1 analog, CH2 digital, CH3 off, MATH on (CH1 and CH2).
  bool analogSource, analogUnit, digitalAssign, digitalUnit, chButtons, mathLists, mathUnit, ok;
};
void PrintTo(const EnableCase& c, std::ostream* os) { *os << c.name; }

class WaveEnableTest : public WaveModelTest, public ::testing::WithParamInterface<EnableCase> {};

// The model is loaded while stopped and online, and the state changes afterwards. The expected
// enables therefore come from ChangeEnable() alone, without a second load().
TEST_P(WaveEnableTest, EnablesFollowTheScopeState) {
  const EnableCase& c = GetParam();
  analog(0);
  digitalChannel(1);
  ScopeChannelSetting& math = live(kMathChannel);
  math.boOn = math.boDisplay = kFlagOn;
  model->load();
  scope->boScopeRun = c.state == ScopeState::Running ? kFlagOn : kFlagOff;
  connection = c.state == ScopeState::Offline ? WaveConnection{false, true} : WaveConnection{true, true};
  model->ChangeEnable();
  const WaveControls& k = model->controls();
  const WaveRowControls& a = k.rows[0];
  const WaveRowControls& d = k.rows[1];
  const WaveRowControls& off = k.rows[2];
  EXPECT_EQ(a.sourceEnabled, c.analogSource);
  EXPECT_EQ(a.styleEnabled, c.analogSource);
  // An ANALOG row has no bits to assign, so this holds in all three states and needs no column in
  // the table.
  EXPECT_FALSE(a.assignEnabled);
  EXPECT_EQ(a.unitEnabled, c.analogUnit);
  EXPECT_EQ(a.offsetEnabled, c.analogUnit);
  EXPECT_EQ(d.sourceEnabled, c.analogSource);
  EXPECT_EQ(d.assignEnabled, c.digitalAssign);
  EXPECT_EQ(d.unitEnabled, c.digitalUnit);
  EXPECT_EQ(d.offsetEnabled, c.digitalUnit);
  // CH3 is off, which disables its controls whatever the state. Its channel button is covered by
  // the loop below, since that button is what switches the row on.
  EXPECT_FALSE(off.sourceEnabled || off.styleEnabled || off.assignEnabled || off.unitEnabled || off.offsetEnabled);
  for (const WaveRowControls& r : k.rows) EXPECT_EQ(r.chEnabled, c.chButtons);
  EXPECT_EQ(k.mathListsEnabled, c.mathLists);
  EXPECT_EQ(k.rows[kMathChannel].unitEnabled, c.mathUnit);
  EXPECT_EQ(k.rows[kMathChannel].offsetEnabled, c.mathUnit);
  EXPECT_EQ(k.okEnabled, c.ok);
  EXPECT_FALSE(model->muted());
}

// Running and Offline both lock the sources, the channel buttons and OK but leave the analog and
// MATH units editable, because these commit at once. They differ in ASSIGN: offline it stays
// available.
INSTANTIATE_TEST_SUITE_P(
    States, WaveEnableTest,
    ::testing::Values(
        //          name       state                 aSrc   aUnit  dAsgn  dUnit  chBtn  mLists mUnit  ok
        EnableCase{"Editing", ScopeState::Editing, true, true, true, false, true, true, true, true},
        EnableCase{"Running", ScopeState::Running, false, true, false, false, false, false, true, false},
        EnableCase{"Offline", ScopeState::Offline, false, true, true, false, false, false, true, false}),
    [](const ::testing::TestParamInfo<EnableCase>& info) { return std::string(info.param.name); });

// The same model is loaded twice, so the second load() must also undo what the first one did to OK
// and Cancel.
TEST_F(WaveModelTest, LoadWhileRunningHidesOkAndCancelReadsClose) {
  analog(0);
  scope->boScopeRun = kFlagOn;
  model->load();
  EXPECT_FALSE(model->controls().okVisible);
  EXPECT_EQ(model->controls().cancelTextId, kWaveCloseText);
  scope->boScopeRun = kFlagOff;
  model->load();
  EXPECT_TRUE(model->controls().okVisible);
  EXPECT_EQ(model->controls().cancelTextId, kWaveCancelText);
}

TEST_F(WaveModelTest, UnitCommitWhileRunningRedrawsNoPlot) {
  analog(0);
  model->load();
  // Set after load(), as when a recording starts while the dialog is open.
  scope->boScopeRun = kFlagOn;
  model->ChangeEnable();
  // UNIT/DIV stays editable while running; the plot is not redrawn then.
  model->cmbUnitClick(0, 20, "0.0");
  // Index 20 is 5000: index 18 is 1000, followed by 2000 and 5000.
  EXPECT_EQ(live(0).dUnitDiv, 5000.0);
  EXPECT_EQ(countOf(calls, "panel.SetUnit"), 1);
  EXPECT_EQ(countOf(calls, "plot.RedrawGraph"), 0);
}

// --- immediate edits ----------------------------------------------------------

TEST_F(WaveModelTest, UnitChangeWithOffsetBeyondTenDivisionsResetsOffsetAndAppliesNothing) {
  // At 1000 per division an offset of 5000 is five divisions, well inside the limit of ten. The
  // two unit changes below shrink the range to exactly the offset and then below it.
  analog(0, 1000.0, 5000.0);
  model->load();
  model->cmbSourceClick(0, 1);  // working copy only
  model->cmbUnitClick(0, 17, "5000.0");  // 500: ten divisions are 5000, which passes
  // The passing change above has logged calls and written the file. Both are cleared so that
  // anything found below could come only from the failing change.
  calls.clear();
  std::filesystem::remove(waveSetPath());
  model->cmbUnitClick(0, 16, "5000.0");  // 200: beyond 2000
  // The reset writes a plain "0" into the box, not the "0.0" that offsetText() gives for zero.
  EXPECT_EQ(model->controls().rows[0].offsetText, "0");
  EXPECT_EQ(model->working()[0].dOffset, 0.0);
  // After the failure the two copies differ: the working copy holds 200 with offset 0, the live
  // record still 500 with 5000.
  EXPECT_EQ(model->working()[0].dUnitDiv, 200.0);
  EXPECT_EQ(live(0).dUnitDiv, 500.0) << "the check failed: nothing applied";
  EXPECT_EQ(live(0).dOffset, 5000.0);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(saved(), nullptr);
}

struct UnitEdgeCase {
  const char* name;
  // The text standing in the OFFSET box while UNIT/DIV changes. It is used for the range test and
  // is not stored.
  const char* offset;
};
void PrintTo(const UnitEdgeCase& c, std::ostream* os) { *os << c.name; }

class WaveUnitEdgeTest : public WaveModelTest, public ::testing::WithParamInterface<UnitEdgeCase> {};

// Ten divisions of 1000 make a limit of 10000, and both signs reach it exactly, so the limit
// itself must pass. The change made to CH3 beforehand shows that the commit writes the whole
// working copy, to the live records and to the file.
TEST_P(WaveUnitEdgeTest, ExactlyTenDivisionsPassesAndAppliesAllFiveRecords) {
  analog(0);
  analog(2);
  model->load();
  model->cmbSourceClick(2, 1);  // a change of another row, carried by the commit
  model->cmbUnitClick(0, 18, GetParam().offset);  // 1000
  EXPECT_EQ(live(0).dUnitDiv, 1000.0);
  EXPECT_EQ(live(2).wSource, 34);
  EXPECT_EQ(live(0).dOffset, 0.0) << "the typed text is not taken by a UNIT/DIV change";
  EXPECT_EQ(calls, (std::vector<std::string>{"panel.SetUnit", "plot.DispInfo", "plot.DrawCursor", "plot.RedrawGraph"}));
  auto file = saved();
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->udScopeChannels[2].wSource, 34);
}

INSTANTIATE_TEST_SUITE_P(Edges, WaveUnitEdgeTest,
                         ::testing::Values(UnitEdgeCase{"Plus", "10000"}, UnitEdgeCase{"Minus", "-10000.0"}),
                         [](const ::testing::TestParamInfo<UnitEdgeCase>& info) { return std::string(info.param.name); });

// At 100 per division ten divisions are 1000, yet 99999.5 is accepted: the range test belongs to
// UNIT/DIV changes, not to OFFSET. The number is read from the start of the text, and the box
// keeps the text as typed.
TEST_F(WaveModelTest, OffsetBeyondTenDivisionsIsAppliedAsTyped) {
  analog(1, 100.0);
  model->load();
  model->txtOffsetCommit(1, "99999.5abc");
  EXPECT_EQ(live(1).dOffset, 99999.5);
  EXPECT_EQ(model->controls().rows[1].offsetText, "99999.5abc");
  EXPECT_EQ(calls, (std::vector<std::string>{"panel.SetUnit", "plot.RedrawGraph"}));
  auto file = saved();
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->udScopeChannels[1].dOffset, 99999.5);
  model->txtOffsetCommit(1, "x");
  EXPECT_EQ(live(1).dOffset, 0.0) << "a text without a number reads 0";
}

// An OFFSET commit on CH1 also carries the pending source of CH2 (list entry 2, number 340) and
// the switched-on CH4 into the live records, with no OK.
TEST_F(WaveModelTest, CommitsCarryEveryWorkingChangeAndCancelKeepsThem) {
  analog(0);
  analog(1);
  model->load();
  model->cmbSourceClick(1, 2);
  model->cmdChClick(3);
  model->txtOffsetCommit(0, "25");
  // Cancel discards only what the working copy alone holds: here nothing.
  EXPECT_EQ(live(1).wSource, 340);
  EXPECT_EQ(live(3).boOn, kFlagOn);
  EXPECT_EQ(live(0).dOffset, 25.0);
}

// Visibility governs just the drawing and panel calls; the live record must still take the new
// offset.
TEST_F(WaveModelTest, CommitsDoNotRedrawAHiddenPlotOrPanel) {
  analog(0);
  plot.visible = false;
  panel.visible = false;
  model->load();
  model->cmbUnitClick(0, 18, "0");
  model->txtOffsetCommit(0, "1");
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(live(0).dOffset, 1.0);
}

// --- type-ahead ---------------------------------------------------------------

TEST_F(WaveModelTest, TypeAheadSelectsByTheNumbersBeginning) {
  // Starts on 342, so the first key has to move the selection away from it.
  analog(0);
  live(0).wSource = 342;
  model->load();
  struct Step {
    char key;
    std::int32_t source;
    const char* text;
  };
  // The keys build up one text, and the first listed number beginning with it is selected: "3"
  // gives 3, "34" gives 34, "340" gives 340. No number begins with "3409", so the selection stays
  // on 340 while the text still grows.
  const Step steps[] = {{'3', 3, "3"}, {'4', 34, "34"}, {'0', 340, "340"}, {'9', 340, "3409"}};
  for (const Step& s : steps) {
    // True means the key was consumed, which includes the '9' that finds no match.
    EXPECT_TRUE(model->cmbSourceKeyPress(0, s.key)) << s.key;
    EXPECT_EQ(model->working()[0].wSource, s.source) << s.key;
    EXPECT_EQ(model->controls().rows[0].sourceIndex,
              s.source == 3 ? 0 : s.source == 34 ? 1 : 2) << s.key;
    EXPECT_EQ(model->typeAhead()[0], s.text);
  }
  EXPECT_FALSE(model->cmbSourceKeyPress(0, 'a')) << "other keys are left to the list";
  EXPECT_EQ(model->typeAhead()[0], "3409");
  // Getting the focus restarts the text. Without that the next '3' would make "34093" and find
  // nothing.
  model->cmbSourceGotFocus(0);
  EXPECT_EQ(model->typeAhead()[0], "");
  EXPECT_TRUE(model->cmbSourceKeyPress(0, '3'));
  EXPECT_EQ(model->working()[0].wSource, 3);
  EXPECT_EQ(live(0).wSource, 342) << "a source waits for OK";
}

// --- ASSIGN -------------------------------------------------------------------

TEST_F(WaveModelTest, SecondAssignOpensWithTheAppliedBits) {
  digitalChannel(1);
  live(1).boBitOn[0] = kFlagOn;
  live(1).wBitNo[0] = 5;
  model->load();
  // Keeps the bits each opening started with, copied before the callback overwrites them.
  std::vector<std::array<std::int32_t, kBitSlots>> opened;
  onDigital = [&] {
    opened.push_back(scope->wDigitalBitNo);
    EXPECT_EQ(digital.hCh, 1);
    EXPECT_EQ(digital.csSource, "#342  Torque");
    scope->wDigitalBitNo[0] = 17;
    scope->boDigitalBitOn[3] = kFlagOn;
    // Without this flag the model would take the return as a cancel and leave the working copy
    // alone.
    digital.boRet = kFlagOn;
  };
  model->cmdAssignClick(1);
  EXPECT_EQ(model->working()[1].wBitNo[0], 17);
  EXPECT_EQ(model->working()[1].boBitOn[3], kFlagOn);
  EXPECT_EQ(live(1).wBitNo[0], 5) << "online the bits wait for OK";
  model->cmdAssignClick(1);
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0][0], 5);
  // The dialog is filled from the live record, which still holds 5, although the working copy has
  // held 17 since the first ASSIGN.
  EXPECT_EQ(opened[1][0], 5) << "the applied bits, not the first ASSIGN's";
  EXPECT_TRUE(calls.empty());
}

// The dialog has already written to the scope's bit array when it is cancelled, so the model must
// copy that array into the working copy only when `boRet` is set.
TEST_F(WaveModelTest, AssignCancelledChangesNothing) {
  digitalChannel(0);
  model->load();
  onDigital = [&] { scope->wDigitalBitNo[2] = 9; };  // boRet stays 0
  model->cmdAssignClick(0);
  EXPECT_EQ(model->working()[0].wBitNo[2], 0);
}

// Offline, OK is disabled, so ASSIGN itself has to bring the bits into the live record and redraw
// that channel. No settings file is written.
TEST_F(WaveModelTest, OfflineAssignAppliesTheBitsAtOnceWithoutSaving) {
  connection = {false, true};
  digitalChannel(2);
  model->load();
  onDigital = [&] {
    scope->boDigitalBitOn = {kFlagOn, kFlagOn, 0, 0, 0, 0, 0, 0};
    // Two slots may name the same bit, and slot 7 carries its number 31 although it is switched
    // off; the numbers are copied regardless of the on flags.
    scope->wDigitalBitNo = {4, 4, 0, 0, 0, 0, 0, 31};
    digital.boRet = kFlagOn;
  };
  model->cmdAssignClick(2);
  EXPECT_EQ(live(2).boBitOn[1], kFlagOn);
  EXPECT_EQ(live(2).wBitNo[7], 31);
  EXPECT_EQ(model->working()[2].wBitNo[0], 4);
  EXPECT_EQ(calls, (std::vector<std::string>{"plot.DispGraph 2", "plot.DispInfo", "plot.RedrawGraph"}));
  EXPECT_EQ(saved(), nullptr);
}

// --- OK -----------------------------------------------------------------------

TEST_F(WaveModelTest, OkSwitchingOffTheTriggerChannelRepicksIt) {
  // The trigger sits on CH1, which is then switched off. The trigger moves to the channel still
  // on, CH3 (index 2), and position and level go back to 0, since they belonged to the old
  // channel.
  analog(0);
  analog(2);
  scope->udScopeTrigger.wTrigCh = 0;
  scope->udScopeTrigger.wTrigPosi = 6;
  scope->udScopeTrigger.dTrigLevel = 300.0;
  model->load();
  model->cmdChClick(0);
  model->cmdOKClick();
  EXPECT_EQ(scope->udScopeTrigger.wTrigCh, 2);
  EXPECT_EQ(scope->udScopeTrigger.wTrigPosi, 0);
  EXPECT_EQ(scope->udScopeTrigger.dTrigLevel, 0.0);
  EXPECT_EQ(live(0).boOn, kFlagOff);
  EXPECT_EQ(live(0).boDisplay, kFlagOff);
  Oscillo file;
  ASSERT_EQ(file.wLoadTriggerSet(kFamily), 0);
  EXPECT_EQ(file.udScopeTrigger.wTrigCh, 2);
}

// Counterpart of the test above: a change to CH2, which is not the trigger channel, must not reset
// the position 6.
TEST_F(WaveModelTest, OkLeavesTheTriggerWhenItsChannelIsUnchanged) {
  analog(0);
  analog(1);
  scope->udScopeTrigger.wTrigCh = 0;
  scope->udScopeTrigger.wTrigPosi = 6;
  model->load();
  model->cmbSourceClick(1, 0);
  model->cmdOKClick();
  EXPECT_EQ(scope->udScopeTrigger.wTrigCh, 0);
  EXPECT_EQ(scope->udScopeTrigger.wTrigPosi, 6);
}

// Trigger and cursor are picked again independently. Switching off CH4 moves the cursor to CH2,
// hides it and centres it, while the trigger on CH2 is untouched.
TEST_F(WaveModelTest, OkSwitchingOffTheCursorChannelRepicksIt) {
  analog(1);
  analog(3);
  scope->udScopeTrigger.wTrigCh = 1;
  scope->udScopeTrigger.wCursorCh = 3;
  scope->udScopeTrigger.boCursor = kFlagOn;
  scope->udScopeTrigger.wCursor1 = 20;
  model->load();
  model->cmdChClick(3);
  model->cmdOKClick();
  EXPECT_EQ(scope->udScopeTrigger.wCursorCh, 1);
  EXPECT_EQ(scope->udScopeTrigger.boCursor, kFlagOff);
  EXPECT_EQ(scope->udScopeTrigger.wCursor1, kCursorMiddle);
  EXPECT_EQ(scope->udScopeTrigger.wTrigCh, 1) << "the trigger channel was not changed";
}

TEST_F(WaveModelTest, OkEmptiesTheSamplesOfChangedChannelsAndRedraws) {
  analog(0);
  analog(1);
  analog(2);
  // The trigger is placed on the one channel left unchanged, so picking a new trigger channel
  // plays no part in the expected calls.
  scope->udScopeTrigger.wTrigCh = 0;
  model->load();
  model->cmbSourceClick(1, 0);   // CH2 source
  model->optDigitalClick(2);     // CH3 style
  model->cmbPrm1Click(0);        // nothing: MATH is off
  calls.clear();
  model->cmdOKClick();
  // The order matters: samples of the changed channels are emptied first, then the panel is
  // refreshed, and the plot is reset and redrawn last. CH1 is absent from the clearing because
  // nothing about it changed.
  EXPECT_EQ(calls, (std::vector<std::string>{"plot.vClearPrivateSource 1", "plot.vClearPrivateSource 2",
                                             "panel.WaveSet", "panel.SetUnit", "panel.ChangeEnable",
                                             "plot.ResetGraph", "plot.RedrawGraph", "plot.MakeCursorChB",
                                             "plot.DispInfo"}));
  EXPECT_EQ(live(1).wSource, 3);
  EXPECT_EQ(live(2).boDigital, kFlagOn);
  auto file = saved();
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->udScopeChannels[1].wSource, 3);
  EXPECT_EQ(model->lastWaveSave, 0);
  EXPECT_EQ(model->lastTriggerSave, 0);
}

// The operand clicks pass list positions. With CH1, CH2 and CH4 on the list is {0, 1, 3}, so
// position 2 stores channel index 3 and position 1 stores index 1.
TEST_F(WaveModelTest, OkTakesTheMathFormula) {
  analog(0);
  analog(1);
  analog(3);
  model->load();
  model->cmdChClick(kMathChannel);
  model->cmbPrm1Click(2);  // CH4
  model->cmbPrm2Click(1);  // CH2
  model->cmbOpeClick(3);
  calls.clear();
  model->cmdOKClick();
  const ScopeChannelSetting& m = live(kMathChannel);
  EXPECT_EQ(m.boOn, kFlagOn);
  EXPECT_EQ(m.wSource, 3);
  EXPECT_EQ(m.wParam2, 1);
  EXPECT_EQ(m.wOperator, 3);
  EXPECT_EQ(countOf(calls, "plot.vClearPrivateSource 4"), 1);
}

}  // namespace
}  // namespace tev::scope::testing
