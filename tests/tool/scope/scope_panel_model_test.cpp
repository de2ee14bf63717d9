// The settings panel without widgets: its fill, enable rules, scales, lock and
// handlers, with the settings files in a temporary program folder.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/atomicfile/atomic_file.h"
#include "tests/tool/scope/panel_fakes.h"
#include "tests/tool/scope/scope_fixture.h"
#include "tool/scope/scope_panel_model.h"

namespace tev::scope::testing {
namespace {

// Drives ScopePanelModel against a real Oscillo, real settings files and a plot that records its
// calls. A test usually edits the live records, passes them through the disk with saveAndLoad,
// then calls a handler. The outcome is read in up to four places: the live records,
// model->controls() for what the panel shows, savedCopy() for what reached the files, and
// plot.count() for the drawing requested. Scope, plot and connection are shared by the steps of a
// test, so table loops reset the defaults and clear the recorded calls where a count matters.
class PanelModelTest : public ScopeFiles {
 protected:
  // The base SetUp must come first, because it points the program folder at the temporary
  // directory. The DAT folder is created empty, so a test that loads without saving meets missing
  // files.
  void SetUp() override {
    ScopeFiles::SetUp();
    makeDatFolder();
    // The connection callback reads the fixture's member at each call, so a test can assign a new
    // connection without rebuilding the model. The family must match the one saveAndLoad writes
    // for, or the model would look for other files.
    model = std::make_unique<ScopePanelModel>(
        *scope, ScopePanelModel::Env{.connection = [this] { return connection; }, .family = [] { return kFamily; }});
    model->setPlot(&plot);
  }

  // Channel i on and shown, analog, with that UNIT/DIV.
  void showAnalog(std::size_t i, double unitDiv = 1000.0) {
    ScopeChannelSetting& c = scope->udScopeChannels[i];
    c.boOn = kFlagOn;
    c.boDisplay = kFlagOn;
    c.boDigital = kFlagOff;
    c.dUnitDiv = unitDiv;
  }
  // Channel i on and shown, digital, with lines `lines` on; line j shows bit 10 + j.
  void showDigital(std::size_t i, std::vector<std::size_t> lines) {
    ScopeChannelSetting& c = scope->udScopeChannels[i];
    c.boOn = kFlagOn;
    c.boDisplay = kFlagOn;
    c.boDigital = kFlagOn;
    c.boBitOn.fill(0);
    for (std::size_t j = 0; j < kBitSlots; ++j) c.wBitNo[j] = static_cast<std::int32_t>(10 + j);
    for (std::size_t j : lines) c.boBitOn[j] = kFlagOn;
  }
  // Saves the live records as the files the panel loads, then loads it.
  void saveAndLoad() {
    // A failed ASSERT leaves only this helper, not the calling test, which would then go on
    // without a loaded model.
    ASSERT_EQ(scope->wSaveWaveSet(kFamily), 0);
    ASSERT_EQ(scope->wSaveTriggerSet(kFamily), 0);
    model->load();
  }
  // The records as saved on disk.
  std::unique_ptr<Oscillo> savedCopy() const {
    // Reads into a second Oscillo so that the live records stay untouched and a value found here
    // can only come from the files. EXPECT is used because ASSERT cannot return from a function
    // that yields a value.
    auto copy = std::make_unique<Oscillo>();
    EXPECT_EQ(copy->wLoadWaveSet(kFamily), 0);
    EXPECT_EQ(copy->wLoadTriggerSet(kFamily), 0);
    return copy;
  }

  PanelConnection connection{.boPortOpen = true, .boChActive = true};
  RecordingPlot plot;
  // Declared last, so it is destroyed first, while the plot and connection it refers to still
  // exist.
  std::unique_ptr<ScopePanelModel> model;
};

// The expected trigger comes from a second Oscillo given its defaults directly, so the comparison
// covers the whole record and not just the few values spelled out below.
TEST_F(PanelModelTest, LoadWithoutFilesTakesTheDefaults) {
  model->load();
  Oscillo defaults;
  defaults.vDefaultScopeChannels();
  defaults.vDefaultScopeTrigger();
  EXPECT_EQ(scope->udScopeTrigger, defaults.udScopeTrigger);
  EXPECT_EQ(scope->udScopeChannels[2].wSource, 370);
  EXPECT_EQ(plot.count("ResetGraph"), 1);
  EXPECT_GE(plot.count("DispInfo"), 1);
  EXPECT_EQ(model->controls().timeSelected, 100);
  EXPECT_EQ(model->controls().levelText, "1900.0");
}

// The replacement of 0 by 5 happens in the fill and reaches the record, not just the control. With
// gain 5e9 / (1000 * 10) = 500000, position 5 puts the base at 5 * 500000 * 1000 = 2.5e9.
TEST_F(PanelModelTest, PositionZeroIsShownAndUsedAsFive) {
  scope->vDefaultScopeChannels();
  scope->vDefaultScopeTrigger();
  showAnalog(1, 1000.0);
  scope->udScopeChannels[1].wPosition = 0;
  saveAndLoad();
  EXPECT_EQ(scope->udScopeChannels[1].wPosition, 5);
  EXPECT_EQ(model->controls().posSelected[1], 5);
  EXPECT_DOUBLE_EQ(scope->dScopeBase[1], 5.0 * scope->dScopeGain[1] * 1000.0);
  // Choosing 0 holds until the next fill.
  model->cmbPosiClick(1, 0);
  EXPECT_EQ(scope->udScopeChannels[1].wPosition, 0);
  model->WaveSet();
  EXPECT_EQ(scope->udScopeChannels[1].wPosition, 5);
}

// One row of the enable table. The first six values after the name are inputs; the last four are
// the expected state of a control or group of controls.
struct EnableCase {
  const char* name;
  bool portOpen;
  bool chActive;
  std::vector<std::size_t> shown;  // channels shown (4 = MATH)
  std::int32_t mode;
  std::int32_t trigCh;
  bool running;
  bool action;
  bool modeControls;
  bool triggerControls;  // edge, source, level, DIGITAL NO, position
  bool timeBase;         // TIME/DIV and GRAPH REFRESH
};

TEST_F(PanelModelTest, EnableRulesAsATable) {
  // Modes are 0 auto, 1 normal and 2 single. Auto leaves the trigger controls disabled, while the
  // other two need a source that is shown before the action button is enabled. The trigger
  // controls stay usable without such a source, so that one can be chosen. A closed port with an
  // active channel blocks the time base too, whereas without an active channel the settings remain
  // editable. While running, the action button alone of these groups stays enabled.
  const EnableCase cases[] = {
      {"auto online one channel", true, true, {0}, 0, 0, false, true, true, false, true},
      {"port closed", false, true, {0}, 0, 0, false, false, false, false, false},
      {"port closed, no drive, no offline", false, false, {0}, 0, 0, false, false, true, false, true},
      {"nothing shown", true, true, {}, 0, 0, false, false, false, false, true},
      {"only MATH shown", true, true, {4}, 0, 0, false, true, true, false, true},
      {"normal with a source", true, true, {1}, 1, 1, false, true, true, true, true},
      {"single with a source", true, true, {1}, 2, 1, false, true, true, true, true},
      {"normal without a source", true, true, {4}, 1, 0, false, false, true, true, true},
      {"normal, source not shown", true, true, {1}, 1, 3, false, false, true, true, true},
      {"running", true, true, {0}, 1, 0, true, true, false, false, false},
  };
  for (const EnableCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row starts from the defaults, otherwise channels shown by an earlier row would still be
    // on.
    scope->vDefaultScopeChannels();
    scope->vDefaultScopeTrigger();
    for (std::size_t i : c.shown) {
      if (i == kMathChannel) {
        scope->udScopeChannels[i].boOn = kFlagOn;
        scope->udScopeChannels[i].boDisplay = kFlagOn;
      } else {
        showAnalog(i);
      }
    }
    scope->udScopeTrigger.wTrigMode = c.mode;
    scope->udScopeTrigger.wTrigCh = c.trigCh;
    // Set before the load, because the model asks for the connection through its callback while it
    // works out the enable state.
    connection = {.boPortOpen = c.portOpen, .boChActive = c.chActive};
    saveAndLoad();
    // The run flag is set on the live state after the load, so ChangeEnable has to run again for
    // the controls to reflect it.
    scope->boScopeRun = c.running ? kFlagOn : kFlagOff;
    model->ChangeEnable();
    const PanelControls& k = model->controls();
    EXPECT_EQ(k.actionEnabled, c.action);
    EXPECT_EQ(k.modeEnabled, c.modeControls);
    for (bool e : {k.edgeEnabled, k.sourceEnabled, k.levelEnabled, k.bitEnabled, k.posiEnabled})
      EXPECT_EQ(e, c.triggerControls);
    EXPECT_EQ(k.timeEnabled, c.timeBase);
    EXPECT_EQ(k.graphEnabled, c.timeBase);
    // Channel buttons, POSITION of shown channels and WAVE SETTING stay usable.
    EXPECT_TRUE(k.waveEnabled);
    for (std::size_t i = 0; i < kScopeChannels; ++i) {
      EXPECT_TRUE(k.chEnabled[i]);
      EXPECT_EQ(k.posEnabled[i], scope->udScopeChannels[i].boDisplay != 0) << i;
    }
  }
}

// A source must be both on and shown, and MATH is excluded even when it is both. Clicking a
// channel button toggles the display flag and rebuilds the list, but a channel that is not on
// ignores the click.
TEST_F(PanelModelTest, SourceListOffersTheChannelsOnAndShownAndIsRebuiltByEveryFill) {
  scope->vDefaultScopeChannels();
  scope->vDefaultScopeTrigger();
  showAnalog(0);
  showAnalog(2);
  scope->udScopeChannels[3].boOn = kFlagOn;  // on, not shown
  scope->udScopeChannels[1].boDisplay = kFlagOn;  // shown, not on
  scope->udScopeChannels[4].boOn = kFlagOn;
  scope->udScopeChannels[4].boDisplay = kFlagOn;  // MATH is no source
  saveAndLoad();
  EXPECT_EQ(model->controls().sourceItems, (std::vector<std::int32_t>{0, 2}));
  model->cmdChClick(2);  // CH3 hidden
  EXPECT_EQ(model->controls().sourceItems, (std::vector<std::int32_t>{0}));
  EXPECT_FALSE(model->controls().chPictureOn[2]);
  model->cmdChClick(3);  // CH4 shown
  EXPECT_EQ(model->controls().sourceItems, (std::vector<std::int32_t>{0, 3}));
  model->cmdChClick(1);  // not on: nothing
  EXPECT_EQ(scope->udScopeChannels[1].boDisplay, kFlagOn);
  EXPECT_EQ(plot.count("DispGraph3"), 1);
  // CH4 was saved with its display flag off, so finding it on shows that the click wrote the file.
  EXPECT_EQ(savedCopy()->udScopeChannels[3].boDisplay, kFlagOn);
}

TEST_F(PanelModelTest, NoChangeEnableEnablesAnythingAfterTheLockUntilTheNextLoad) {
  scope->vDefaultScopeChannels();
  scope->vDefaultScopeTrigger();
  showAnalog(0);
  scope->udScopeTrigger.wTrigMode = 1;
  scope->udScopeTrigger.wTrigCh = 0;
  saveAndLoad();
  ASSERT_TRUE(model->controls().actionEnabled);
  model->LockWindow();
  // Two passes show that ChangeEnable does not use up the lock: a second call must not re-enable
  // what the first left disabled.
  for (int pass = 0; pass < 2; ++pass) {
    model->ChangeEnable();
    const PanelControls& k = model->controls();
    for (bool e : {k.actionEnabled, k.waveEnabled, k.timeEnabled, k.graphEnabled, k.modeEnabled, k.edgeEnabled,
                   k.sourceEnabled, k.levelEnabled, k.bitEnabled, k.posiEnabled})
      EXPECT_FALSE(e);
    for (std::size_t i = 0; i < kScopeChannels; ++i) {
      EXPECT_FALSE(k.chEnabled[i]);
      EXPECT_FALSE(k.posEnabled[i]);
    }
  }
  // The lock is independent of boFirst, which is off here although the controls stay disabled.
  // Only the load below lifts it.
  EXPECT_EQ(model->boFirst, kFlagOff);
  model->load();
  EXPECT_TRUE(model->controls().actionEnabled);
  EXPECT_TRUE(model->controls().chEnabled[0]);
}

// A level from the previous source has no meaning on the new channel, so 1900.0 is replaced by 0.
// Trigger style 1 goes with an analog source, 0 with a digital one.
TEST_F(PanelModelTest, SourceSwitchedToAnAnalogChannelSetsLevelZero) {
  scope->vDefaultScopeChannels();
  scope->vDefaultScopeTrigger();
  showAnalog(0);
  showAnalog(1);
  scope->udScopeTrigger.wTrigMode = 1;
  scope->udScopeTrigger.wTrigCh = 0;
  scope->udScopeTrigger.dTrigLevel = 1900.0;
  saveAndLoad();
  model->cmbTriggerSourceClick(1);
  EXPECT_EQ(scope->udScopeTrigger.wTrigCh, 1);
  EXPECT_EQ(scope->udScopeTrigger.dTrigLevel, 0.0);
  EXPECT_EQ(scope->udScopeTrigger.wTrigStyle, 1);
  // The handler leaves plain "0" in the box, while a fill formats the same level as "0.0".
  EXPECT_EQ(model->controls().levelText, "0");
  EXPECT_EQ(savedCopy()->udScopeTrigger.wTrigCh, 1);
}

TEST_F(PanelModelTest, BitTriggerOnALineNoLongerShownFallsBackToTheFirstShownLine) {
  scope->vDefaultScopeChannels();
  scope->vDefaultScopeTrigger();
  showDigital(0, {2, 5});
  scope->udScopeTrigger.wTrigMode = 1;
  scope->udScopeTrigger.wTrigCh = 0;
  scope->udScopeTrigger.wTrigBit = 3;  // line 3 is off
  scope->udScopeTrigger.dTrigLevel = 13;
  saveAndLoad();
  const PanelControls& k = model->controls();
  EXPECT_TRUE(k.bitVisible);
  EXPECT_FALSE(k.levelVisible);
  EXPECT_EQ(k.levelCaption, "DIGITAL NO");
  EXPECT_EQ(k.bitItems, (std::vector<std::int32_t>{2, 5}));
  EXPECT_EQ(k.bitIndex, 0);
  EXPECT_EQ(scope->udScopeTrigger.wTrigBit, 2);
  EXPECT_EQ(scope->udScopeTrigger.dTrigLevel, 12.0);
  // The handler takes the line number, not the list index: 5 is the second item and gives bit 15.
  model->cmbTriggerNoClick(5);
  EXPECT_EQ(scope->udScopeTrigger.dTrigLevel, 15.0);
  EXPECT_EQ(savedCopy()->udScopeTrigger.wTrigBit, 5);
}

TEST_F(PanelModelTest, LevelBoxTakesTheLeadingNumber) {
  struct Case {
    const char* text;
    double level;
  };
  // The order matters for the last entry: empty text follows -300, so a level of 0 shows that it
  // overwrites the old value instead of leaving it. The exponent is part of the leading number,
  // hence -3e2x gives -300.
  const Case cases[] = {{"abc", 0.0}, {"12.5V", 12.5}, {"-3e2x", -300.0}, {"", 0.0}};
  scope->vDefaultScopeChannels();
  scope->vDefaultScopeTrigger();
  showAnalog(0);
  saveAndLoad();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    model->txtTriggerLevelLostFocus(c.text);
    EXPECT_EQ(scope->udScopeTrigger.dTrigLevel, c.level);
    EXPECT_EQ(scope->udScopeTrigger.wTrigStyle, 1);
    EXPECT_EQ(savedCopy()->udScopeTrigger.dTrigLevel, c.level);
  }
}

TEST_F(PanelModelTest, LevelsAreShownInTheLevelPattern) {
  struct Case {
    double level;
    const char* text;
  };
  // At least one decimal is shown and further ones only as needed: 1900 becomes 1900.0, while
  // 0.125 keeps its three places.
  const Case cases[] = {{1900.0, "1900.0"}, {0.125, "0.125"}, {0.0, "0.0"}, {-2.5, "-2.5"}};
  scope->vDefaultScopeChannels();
  showAnalog(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    scope->vDefaultScopeTrigger();
    scope->udScopeTrigger.wTrigCh = 0;
    scope->udScopeTrigger.dTrigLevel = c.level;
    // The text is produced by the fill, so each level has to go through a load before the box is
    // read.
    saveAndLoad();
    EXPECT_EQ(model->controls().levelText, c.text);
  }
}

TEST_F(PanelModelTest, GraphRefreshIsEnabledFrom100MsPerDivision) {
  scope->vDefaultScopeChannels();
  scope->vDefaultScopeTrigger();
  showAnalog(0);
  saveAndLoad();
  for (std::int32_t ms : kTimeDivItems) {
    SCOPED_TRACE(ms);
    plot.calls.clear();
    // Taken before the click, because the handler overwrites wTimeDiv. Choosing the value already
    // set must not reset the graph.
    const bool changed = scope->udScopeTrigger.wTimeDiv != ms;
    model->cmbTimeClick(ms);
    EXPECT_EQ(model->controls().graphEnabled, ms >= 100);
    EXPECT_EQ(scope->udScopeTrigger.wTimeDiv, ms);
    EXPECT_EQ(plot.count("ResetGraph"), changed ? 1 : 0);
    EXPECT_EQ(savedCopy()->udScopeTrigger.wTimeDiv, ms);
  }
}

TEST_F(PanelModelTest, DigitalLevelThatIsNoBitNumberSelectsItemZero) {
  // Besides values just outside 0 to 31, the list holds ones no 32-bit integer can represent.
  // Converting those or NaN directly is undefined behaviour in C++, so the range has to be checked
  // on the double.
  const double levels[] = {40.0, -1.0, 1e12, -1e12, std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::infinity()};
  for (double level : levels) {
    SCOPED_TRACE(level);
    scope->vDefaultScopeChannels();
    scope->vDefaultScopeTrigger();
    showDigital(1, {3, 4});
    scope->udScopeTrigger.wTrigMode = 1;
    scope->udScopeTrigger.wTrigCh = 1;
    scope->udScopeTrigger.wTrigStyle = 0;
    scope->udScopeTrigger.wTrigBit = 4;
    scope->udScopeTrigger.dTrigLevel = level;  // as TRIGGER.DAT holds it
    saveAndLoad();
    // The load's fill finds an empty list; the next fill has the lines.
    model->WaveSet();
    EXPECT_EQ(model->controls().bitIndex, 0);
    EXPECT_EQ(scope->udScopeTrigger.wTrigBit, 3);
  }
  // A level that is a shown line's bit number selects that line.
  scope->udScopeTrigger.dTrigLevel = 14.0;
  model->WaveSet();
  EXPECT_EQ(model->controls().bitIndex, 1);
  EXPECT_EQ(scope->udScopeTrigger.wTrigBit, 4);
}

// The level is rounded to the nearest whole number and accepted from 0 to 31; anything else gives
// -1. So 31.4 is still bit 31, 31.6 rounds to 32 and is refused, and -0.4 rounds to 0.
TEST_F(PanelModelTest, LevelBitNumberIsRangeChecked) {
  EXPECT_EQ(levelBitNumber(0.0), 0);
  EXPECT_EQ(levelBitNumber(31.4), 31);
  EXPECT_EQ(levelBitNumber(31.6), -1);
  EXPECT_EQ(levelBitNumber(-0.4), 0);
  EXPECT_EQ(levelBitNumber(-1.0), -1);
  EXPECT_EQ(levelBitNumber(3e9), -1);
  EXPECT_EQ(levelBitNumber(std::nan("")), -1);
}

TEST_F(PanelModelTest, DigitalSourceChosenWhileTheDigitalNoListIsEmptyTakesItsFirstLineOn) {
  scope->vDefaultScopeChannels();
  scope->vDefaultScopeTrigger();
  showAnalog(0);
  showDigital(2, {6, 7});
  scope->udScopeTrigger.wTrigMode = 1;
  scope->udScopeTrigger.wTrigCh = 0;  // analog: the DIGITAL NO list is empty
  saveAndLoad();
  // The precondition of the case: with no list to select from, the handler must take the line from
  // the channel record. The first line on is 6, which shows bit 16, so the level becomes 16.0.
  ASSERT_TRUE(model->controls().bitItems.empty());
  model->cmbTriggerSourceClick(2);
  EXPECT_EQ(scope->udScopeTrigger.wTrigStyle, 0);
  EXPECT_EQ(scope->udScopeTrigger.wTrigBit, 6);
  EXPECT_EQ(scope->udScopeTrigger.dTrigLevel, 16.0);
  EXPECT_EQ(model->controls().bitItems, (std::vector<std::int32_t>{6, 7}));

  // With no line on, bit and level stay as they were.
  scope->vDefaultScopeChannels();
  scope->vDefaultScopeTrigger();
  showAnalog(0);
  showDigital(3, {});
  scope->udScopeTrigger.wTrigMode = 1;
  scope->udScopeTrigger.wTrigCh = 0;
  scope->udScopeTrigger.dTrigLevel = 7.0;
  scope->udScopeTrigger.wTrigBit = 1;
  saveAndLoad();
  ASSERT_TRUE(model->controls().bitItems.empty());
  model->cmbTriggerSourceClick(3);
  EXPECT_EQ(scope->udScopeTrigger.wTrigStyle, 0);
  EXPECT_EQ(scope->udScopeTrigger.wTrigBit, 1);
  EXPECT_EQ(scope->udScopeTrigger.dTrigLevel, 7.0);
}

TEST_F(PanelModelTest, SetUnitAsATable) {
  struct Case {
    const char* name;
    bool on;
    bool digital;
    double unitDiv;
    std::int32_t position;
    double gain;
    double base;
  };
  // Position counts divisions from the top, so the base is (10 - position) divisions of 5e8 each.
  // For an analog channel the gain is 5e9 / (UNIT/DIV * 10): 0.5 gives 1e9, and position 8 a base
  // of 2 * 1e9 * 0.5 = 1e9. A digital channel ignores UNIT/DIV, so 0 is harmless there, while an
  // analog 0 yields gain and base 0 instead of a division by zero.
  const Case cases[] = {
      {"off", false, false, 1000.0, 3, 0.0, 0.0},
      {"digital", true, true, 1000.0, 3, 466666688.0, 5e8 * 7},
      {"digital at the top", true, true, 0.0, 10, 466666688.0, 0.0},
      {"analog", true, false, 1000.0, 3, 5e9 / (1000.0 * 10), 7 * (5e9 / 10000.0) * 1000.0},
      {"analog 0.5", true, false, 0.5, 8, 5e9 / 5.0, 2 * 1e9 * 0.5},
      {"analog UNIT/DIV 0", true, false, 0.0, 3, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopeChannelSetting& ch = scope->udScopeChannels[2];
    ch.boOn = c.on ? kFlagOn : kFlagOff;
    ch.boDigital = c.digital ? kFlagOn : kFlagOff;
    ch.dUnitDiv = c.unitDiv;
    ch.wPosition = c.position;
    plot.calls.clear();
    // No load is needed, as SetUnit works on the live records.
    model->SetUnit();
    EXPECT_DOUBLE_EQ(scope->dScopeGain[2], c.gain);
    EXPECT_DOUBLE_EQ(scope->dScopeBase[2], c.base);
    EXPECT_EQ(plot.count("DispInfo"), 1);
    EXPECT_EQ(model->boFirst, kFlagOff);
  }
}

TEST_F(PanelModelTest, PositionChangeMovesValueCursorsToTheZeroLineShownOrNot) {
  // The cursors move even when hidden, so they are already on the zero line when shown later.
  for (std::uint8_t shownCursors : {kFlagOn, kFlagOff}) {
    scope->vDefaultScopeChannels();
    scope->vDefaultScopeTrigger();
    showAnalog(0, 1000.0);
    showAnalog(1, 2000.0);
    scope->udScopeTrigger.wCursorMode = 1;
    scope->udScopeTrigger.wCursorCh = 1;
    scope->udScopeTrigger.boCursor = shownCursors;
    saveAndLoad();
    // The load draws as well; clearing here limits the count to the click.
    plot.calls.clear();
    model->cmbPosiClick(1, 3);  // zero line 3 divisions from the top: 90 of 300 units
    EXPECT_EQ(scope->udScopeTrigger.wCursor1, 90);
    EXPECT_EQ(scope->udScopeTrigger.wCursor2, 90);
    EXPECT_EQ(plot.count("RedrawGraph"), 1);
    EXPECT_EQ(savedCopy()->udScopeChannels[1].wPosition, 3);
  }
  // Time cursors stay where they are.
  scope->udScopeTrigger.wCursorMode = 0;
  scope->udScopeTrigger.wCursor1 = 10;
  // The zero line moves to 6 * 30 = 180 units, but in mode 0 the cursor is a time position and
  // keeps its 10.
  model->cmbPosiClick(1, 6);
  EXPECT_EQ(scope->udScopeTrigger.wCursor1, 10);
}

// The return value tells the caller whether the move was accepted. A refused move leaves the
// record and the position control at 7 and still redraws the marker, which would otherwise stay
// where it was dragged.
TEST_F(PanelModelTest, MarkerMovesPositionOnlyWhileStopped) {
  scope->vDefaultScopeChannels();
  scope->vDefaultScopeTrigger();
  showAnalog(0);
  scope->udScopeChannels[0].wPosition = 2;
  saveAndLoad();
  EXPECT_TRUE(model->boSetCmbPos(0, 7));
  EXPECT_EQ(scope->udScopeChannels[0].wPosition, 7);
  EXPECT_EQ(model->controls().posSelected[0], 7);
  scope->boScopeRun = kFlagOn;
  plot.calls.clear();
  EXPECT_FALSE(model->boSetCmbPos(0, 3));
  EXPECT_EQ(scope->udScopeChannels[0].wPosition, 7);
  EXPECT_EQ(model->controls().posSelected[0], 7);
  EXPECT_EQ(plot.count("DispInfo"), 2);  // the marker drawn back (SetUnit and the handler)
  EXPECT_EQ(plot.count("RedrawGraph"), 0);
}

TEST_F(PanelModelTest, HandlersDoNothingWhileTheFirstFlagIsSet) {
  scope->vDefaultScopeChannels();
  scope->vDefaultScopeTrigger();
  showAnalog(0);
  saveAndLoad();
  // The whole record is compared, so a store by one of the six handlers into a field it changes
  // would show.
  const ScopeTriggerSetting before = scope->udScopeTrigger;
  model->boFirst = kFlagOn;
  model->optModeClick(0);
  model->optEdgeClick(1);
  model->cmbTimeClick(5);
  model->cmbGraphClick(10);
  model->cmbTriggerPosiClick(8);
  model->txtTriggerLevelLostFocus("5");
  EXPECT_EQ(scope->udScopeTrigger, before);
}

// The file is read back after each click, before the next one, so a later save cannot hide a
// handler that failed to write.
TEST_F(PanelModelTest, EveryTriggerHandlerSavesItsRecord) {
  scope->vDefaultScopeChannels();
  scope->vDefaultScopeTrigger();
  showAnalog(0);
  saveAndLoad();
  model->optModeClick(1);
  EXPECT_EQ(savedCopy()->udScopeTrigger.wTrigMode, 1);
  model->optEdgeClick(1);
  // Button index and stored value differ here: edge button 1 is stored as 0.
  EXPECT_EQ(savedCopy()->udScopeTrigger.wTrigEdge, 0);
  model->cmbGraphClick(5);
  EXPECT_EQ(savedCopy()->udScopeTrigger.wRefresh, 5);
  model->cmbTriggerPosiClick(7);
  EXPECT_EQ(savedCopy()->udScopeTrigger.wTrigPosi, 7);
  EXPECT_EQ(model->lastTriggerSave, 0);
}

TEST_F(PanelModelTest, AFailedSaveKeepsTheSettingsInMemory) {
  scope->vDefaultScopeChannels();
  scope->vDefaultScopeTrigger();
  showAnalog(0);
  saveAndLoad();
  {
    // The hook returns false for the Rename stage only, which makes the save fail at that point
    // with the previous file still in place. The block ends the fault before the files are read
    // back.
    atomicfile::ScopedFault fault([](atomicfile::Stage stage, const std::filesystem::path&) {
      return stage != atomicfile::Stage::Rename;
    });
    model->cmbTriggerPosiClick(6);
    model->cmbPosiClick(0, 9);
  }
  EXPECT_EQ(model->lastTriggerSave, -1);
  EXPECT_EQ(model->lastWaveSave, -1);
  // A failed save is reported through the two result fields and does not roll back the live
  // records: 6 and 9 stay in memory while the disk keeps the values from saveAndLoad.
  EXPECT_EQ(scope->udScopeTrigger.wTrigPosi, 6);
  EXPECT_EQ(scope->udScopeChannels[0].wPosition, 9);
  const auto saved = savedCopy();
  EXPECT_EQ(saved->udScopeTrigger.wTrigPosi, 4);
  EXPECT_NE(saved->udScopeChannels[0].wPosition, 9);
}

}  // namespace
}  // namespace tev::scope::testing
