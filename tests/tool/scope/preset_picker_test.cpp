// The EASY SETTING dialog's model: the list built at the first activation
// from preset files with gaps in their numbering, the selection that reads a
// preset only when its number is not the previewed one, a failed read, the
// preview rows, the memo by language, OK and Cancel, and no preset at all.

#include "tool/scope/preset_picker.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/tool/scope/preset_fixture.h"
#include "tool/services/model/monitor_list.h"

namespace tev::scope {
namespace {

using testing::writePresetSet;

// Tests the picker without a dialog: presets are written to a temporary folder, the picker lists
// and previews them, and the live settings in scope are compared before and after ok(). The calls
// go in the order Load(), Activate(), select(), ok(), where Activate() builds the list and
// previews its first entry. select() takes a row of the list, while previewed() gives the number
// of the preset file; with 00, 03 and 07 on disk, row 1 is preset 3 and row 2 is preset 7. ok()
// changes the live settings only while loaded() is true.
class PresetPickerTest : public ::testing::Test {
 protected:
  PresetPickerTest() { scope.vDefaultScopeChannels(); scope.vDefaultScopeTrigger(); }

  CondFileContext condContext() const { return CondFileContext{.monitors = monitors}; }
  // The callbacks capture the fixture, so a picker must not outlive it. The label callback returns
  // a fixed pattern, which lets the preview tests run with an empty monitor list.
  PresetPicker::Env env(std::int32_t language = 1) const {
    return PresetPicker::Env{.condContext = [this] { return condContext(); },
                             .datFolder = folder.path(),
                             .wLanguage = language,
                             .label = [](std::int32_t source) { return "Label " + std::to_string(source); }};
  }
  void writeSet() { writePresetSet(folder.path(), condContext()); }
  std::vector<std::string> labels(const PresetPicker& p) const {
    std::vector<std::string> out;
    for (const auto& row : p.list().rows) out.push_back(row.label + "=" + std::to_string(row.number));
    return out;
  }
  // A new memo for preset `number` on the disk, the rest as before.
  void rewriteMemo(std::int32_t number, const std::string& memo) {
    // The whole file is written anew: the titles become x and the settings go back to the
    // defaults. A picker that read it again would show more than a changed memo.
    testing::writePreset(folder.path(), number, condContext(), {"x", "x", "x", "x"}, {memo, memo, memo, memo},
                         [](Oscillo&) {});
  }

  // monitors is built on values, so values has to be declared first.
  model::ValueTables values;
  model::MonitorList monitors{values};
  tev::testing::TempDir folder;
  Oscillo scope;
};

TEST_F(PresetPickerTest, FirstActivationListsThePresetsAndPreviewsTheFirst) {
  writeSet();
  PresetPicker p(scope, env());
  p.Load();
  EXPECT_FALSE(p.listEnabled());
  EXPECT_FALSE(p.loaded());
  // Load() alone reads no preset; the list and the preview come with Activate().
  ASSERT_TRUE(p.Activate());
  EXPECT_EQ(labels(p), (std::vector<std::string>{"#00:Speed=0", "#03:Math=3", "#07:I/O=7"}));
  EXPECT_EQ(p.list().selected, 0);
  EXPECT_TRUE(p.listEnabled());
  EXPECT_EQ(p.listTip(), "#00:Speed");
  EXPECT_EQ(p.previewed(), 0);
  EXPECT_TRUE(p.loaded());
  EXPECT_EQ(p.preview().txtTime, "50msec/DIV");
  // Only the first activation builds the list.
  EXPECT_FALSE(p.Activate());
}

TEST_F(PresetPickerTest, ThePreviewedEntryIsNotReadAgain) {
  writeSet();
  PresetPicker p(scope, env());
  p.Load();
  p.Activate();
  rewriteMemo(0, "changed on the disk");
  // Row 0 is preset 0, which is already previewed, so the file changed on disk is left alone and
  // the old memo stays.
  p.select(0);
  EXPECT_EQ(p.preview().txtMemo, "memo 0 en\r\n");
  // Another entry is read.
  p.select(1);
  EXPECT_EQ(p.previewed(), 3);
  EXPECT_EQ(p.preview().txtMemo, "memo 3 en\r\n");
}

TEST_F(PresetPickerTest, AFailedReadClearsTheLoadedFlagAndKeepsThePreview) {
  writeSet();
  PresetPicker p(scope, env());
  p.Load();
  p.Activate();
  const PresetPreview before = p.preview();
  const ScopeTriggerSetting liveBefore = scope.udScopeTrigger;
  // An empty file still exists under its number but cannot be read as a setting, so the selection
  // fails at the read.
  tev::testing::writeFixture(scopePresetPath(folder.path(), 3), "");
  p.select(1);
  EXPECT_FALSE(p.loaded());
  // After the failure previewed() still names preset 0, so selecting row 0 does not trigger a read
  // and cannot set the loaded flag again.
  EXPECT_EQ(p.previewed(), 0);
  EXPECT_EQ(p.preview(), before);
  p.ok();
  EXPECT_EQ(scope.udScopeTrigger, liveBefore);
  // Back to the previewed entry: not read again, so OK still applies nothing.
  p.select(0);
  EXPECT_FALSE(p.loaded());
  p.ok();
  EXPECT_EQ(scope.udScopeTrigger, liveBefore);
  // Another preset read successfully makes OK apply again.
  p.select(2);
  EXPECT_TRUE(p.loaded());
  p.ok();
  // 500 is the time division of preset 07, which shows that the settings applied are those of the
  // last preset read.
  EXPECT_EQ(scope.udScopeTrigger.wTimeDiv, 500);
}

TEST_F(PresetPickerTest, PreviewRows) {
  writeSet();
  PresetPicker p(scope, env());
  p.Load();
  p.Activate();
  // 00: two analog channels, MATH off, NORMAL on falling edges of CH2.
  PresetPreview v = p.preview();
  EXPECT_EQ(v.txtName[0], "Label 300");
  EXPECT_EQ(v.txtUnit[0], "1000");
  EXPECT_EQ(v.txtOffset[0], "0");
  EXPECT_EQ(v.txtName[1], "Label 301");
  EXPECT_EQ(v.txtUnit[1], "500");
  EXPECT_EQ(v.txtOffset[1], "-12.5");
  EXPECT_EQ(v.txtName[2], "---");
  EXPECT_EQ(v.txtUnit[2], "---");
  EXPECT_EQ(v.txtName[4], "---");
  // MATH takes three name boxes: 4 is the first operand, 6 the operator and 5 the second operand.
  // With MATH off the operands show dashes and the operator is blank.
  EXPECT_EQ(v.txtName[6], "");
  EXPECT_EQ(v.txtName[5], "---");
  EXPECT_EQ(v.txtUnit[4], "---");
  EXPECT_EQ(v.txtOffset[4], "---");
  EXPECT_EQ(v.txtSource, "CH2 FALL");
  EXPECT_EQ(v.txtLevel, "100");
  EXPECT_EQ(v.txtPosi, "2");

  // 03: MATH = CH1 - CH2, SINGLE on rising edges of CH1.
  p.select(1);
  v = p.preview();
  EXPECT_EQ(v.txtName[4], "CH1");
  EXPECT_EQ(v.txtName[6], "-");
  EXPECT_EQ(v.txtName[5], "CH2");
  EXPECT_EQ(v.txtUnit[4], "200");
  EXPECT_EQ(v.txtSource, "CH1 RISE");
  EXPECT_EQ(v.txtTime, "20msec/DIV");

  // 07: a DIGITAL CH1, AUTO trigger.
  p.select(2);
  v = p.preview();
  EXPECT_EQ(v.txtName[0], "Label 313");
  // A digital channel has no scale or offset, so the unit box names the kind and the offset shows
  // dashes. The AUTO trigger likewise leaves source, level and position as dashes.
  EXPECT_EQ(v.txtUnit[0], "DIGITAL");
  EXPECT_EQ(v.txtOffset[0], "---");
  EXPECT_EQ(v.txtSource, "---");
  EXPECT_EQ(v.txtLevel, "---");
  EXPECT_EQ(v.txtPosi, "---");
  EXPECT_EQ(v.txtTime, "500msec/DIV");
}

TEST_F(PresetPickerTest, MemoAndTitleFollowTheLanguage) {
  writeSet();
  const struct {
    std::int32_t language;
    const char* title;
    const char* memo;
  } rows[] = {{0, "#00:速度", "メモ0\r\n"},
              {1, "#00:Speed", "memo 0 en\r\n"},
              {2, "#00:速度zh", "memo 0 zh\r\n"},
              {3, "#00:速度tw", "memo 0 tw\r\n"},
              {7, "#00:Speed", "memo 0 en\r\n"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.language);
    // The list is built only once for each picker, so every language needs a new one.
    PresetPicker p(scope, env(row.language));
    p.Load();
    p.Activate();
    ASSERT_FALSE(p.list().rows.empty());
    EXPECT_EQ(p.list().rows[0].label, row.title);
    EXPECT_EQ(p.preview().txtMemo, row.memo);
  }
}

TEST_F(PresetPickerTest, WithoutOkTheLiveSettingsStayAndOkAppliesWithoutSamples) {
  writeSet();
  // One sample is marked as present in the shown buffer, so the comparison at the end would notice
  // if ok() cleared or replaced the samples.
  scope.udScopeShownBuf.channels[0].raw[5] = 1234;
  scope.udScopeShownBuf.channels[0].empty[5] = kFlagOff;
  const ScopeTriggerSetting liveTrigger = scope.udScopeTrigger;
  const ScopeDisplayBuffer shown = scope.udScopeShownBuf;
  {
    PresetPicker p(scope, env());
    p.Load();
    p.Activate();
    p.select(1);
    // Cancel: the dialog goes without OK.
  }
  EXPECT_EQ(scope.udScopeTrigger, liveTrigger);
  // Preset 03 switches MATH on, so a live MATH that is still off shows that selecting only
  // previews.
  EXPECT_EQ(scope.udScopeChannels[kMathChannel].boOn, kFlagOff);

  PresetPicker p(scope, env());
  p.Load();
  p.Activate();
  p.select(1);
  p.ok();
  EXPECT_EQ(scope.udScopeTrigger.wTimeDiv, 20);
  EXPECT_EQ(scope.udScopeTrigger.wTrigMode, 2);
  EXPECT_EQ(scope.udScopeTrigger.wTrigCh, 0);
  EXPECT_EQ(scope.udScopeTrigger.wTrigEdge, 1);
  EXPECT_EQ(scope.udScopeTrigger.dTrigLevel, 250.0);
  EXPECT_EQ(scope.udScopeChannels[1].wSource, 302);
  EXPECT_EQ(scope.udScopeChannels[kMathChannel].boOn, kFlagOn);
  EXPECT_EQ(scope.udScopeChannels[kMathChannel].wOperator, 1);
  EXPECT_EQ(scope.udScopeShownBuf, shown);
}

TEST_F(PresetPickerTest, NoPresetFileGivesAnEmptyDisabledList) {
  const ScopeTriggerSetting liveTrigger = scope.udScopeTrigger;
  PresetPicker p(scope, env());
  p.Load();
  // The first activation returns true even when it finds nothing to list.
  ASSERT_TRUE(p.Activate());
  EXPECT_TRUE(p.list().rows.empty());
  EXPECT_EQ(p.list().selected, -1);
  EXPECT_FALSE(p.listEnabled());
  EXPECT_FALSE(p.loaded());
  // Nothing was loaded, so ok() has nothing to apply.
  p.ok();
  EXPECT_EQ(scope.udScopeTrigger, liveTrigger);
}

// Calls vShowPreset() directly on the loaded settings, which are kept apart from the live ones.
// The level is shown in full for an ordinary channel, but once the trigger channel is converted it
// is rounded to eight decimals: 0.123456789 becomes 0.12345679. The flag has to be on channel 2
// because wTrigCh is 2.
TEST(PresetPreview, LevelOfAConvertedTriggerChannelUsesThePattern) {
  Oscillo s;
  s.udLoadedTrigger.wTrigMode = 1;
  s.udLoadedTrigger.wTrigCh = 2;
  s.udLoadedTrigger.dTrigLevel = 0.123456789;
  EXPECT_EQ(vShowPreset(s, {}, 1).txtLevel, "0.123456789");
  s.udLoadedChannels[2].boConverted = kFlagOn;
  EXPECT_EQ(vShowPreset(s, {}, 1).txtLevel, "0.12345679");
}

}  // namespace
}  // namespace tev::scope
