// Applying the loaded copy: a round trip through a file without data, the
// samples with and without data, the reserved flag, the settings files left
// alone, and the windows' calls while the applying flag is set.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "tests/support/temp_dir.h"
#include "tests/tool/scope/channel_checks.h"
#include "tests/tool/scope/cond_fixture.h"
#include "tool/scope/settings_files.h"
#include "tool/services/text/app_paths.h"

namespace tev::scope::testing {
namespace {

using tev::testing::readFile;
using tev::testing::writeFixture;

// Live settings that share nothing with the golden setting.
void setOtherLiveSettings(Oscillo& s) {
  // Each record is replaced by a fresh one first, so a field that the defaults below do not set
  // cannot keep its golden value.
  for (ScopeChannelSetting& c : s.udScopeChannels) c = ScopeChannelSetting{};
  s.vDefaultScopeChannels();
  s.vDefaultScopeTrigger();
}

// The path is write, overwrite the live settings, read into the loaded copy, apply. Without the
// overwriting step the checks would pass even if applying did nothing.
TEST_F(CondFiles, RoundTripWithoutDataKeepsTheSettings) {
  setGoldenSetting();
  // Multiplier and level that six and three decimals hold exactly.
  scope->udScopeChannels[2].udConvert.dMultiplier = 0.025;
  scope->udScopeChannels[0].dUnitDiv = 0.0125;     // 0.013 in the file
  scope->udScopeChannels[0].dOffset = -1234.5678;  // -1234.568
  scope->udScopeChannels[4].dOffset = 0.0004;      // 0.0
  // Copies taken before the write, since the live records are overwritten and then refilled
  // further down.
  const ScopeChannels written = scope->udScopeChannels;
  const ScopeTriggerSetting writtenTrigger = scope->udScopeTrigger;
  ASSERT_EQ(write("trip.cnd", "trip", "memo", false), 0);

  setOtherLiveSettings(*scope);
  ASSERT_EQ(read("trip.cnd", false, false), 0);
  vApplyLoadedScopeData(*scope, context, false);

  for (std::size_t i = 0; i < kScopeChannels; ++i) {
    SCOPED_TRACE(i);
    const ScopeChannelSetting& got = scope->udScopeChannels[i];
    const ScopeChannelSetting& want = written[i];
    EXPECT_EQ(got.boOn, want.boOn);
    // For a channel that was off only the flag itself has to come back; its other fields are not
    // compared.
    if (want.boOn == 0) continue;
    EXPECT_EQ(got.wSource, want.wSource);
    EXPECT_EQ(got.boDigital, want.boDigital);
    EXPECT_EQ(got.boBitOn, want.boBitOn);
    for (std::size_t k = 0; k < kBitSlots; ++k) {
      // The bit number counts only where the slot is on, so an off slot may come back with another
      // number.
      if (want.boBitOn[k] != 0) {
        EXPECT_EQ(got.wBitNo[k], want.wBitNo[k]) << "slot " << k;
      }
    }
    EXPECT_EQ(got.wPosition, want.wPosition);
    EXPECT_EQ(got.boDisplay, want.boDisplay);
    EXPECT_EQ(got.boMath, want.boMath);
    EXPECT_EQ(got.wParam2, want.wParam2);
    EXPECT_EQ(got.wOperator, want.wOperator);
    EXPECT_EQ(got.boConverted, want.boConverted);
    // In the file a digital row has its bit slots where an analog row has unit and offset, so
    // these two are compared for analog channels only. The tolerance is half of the third decimal:
    // -1234.5678 comes back as -1234.568, which is 0.0002 away.
    if (want.boDigital == 0) {
      EXPECT_NEAR(got.dUnitDiv, want.dUnitDiv, 0.0005);
      EXPECT_NEAR(got.dOffset, want.dOffset, 0.0005);
    }
  }
  // The exact rounded values prove that the settings went through the file's three decimals and
  // were not left over from before.
  EXPECT_EQ(scope->udScopeChannels[0].dUnitDiv, 0.013);
  EXPECT_EQ(scope->udScopeChannels[0].dOffset, -1234.568);
  // The full number is the list number plus 1000: 302 becomes 1302, and wSubNo keeps the 302.
  const model::ExtMonitorDef& x = scope->udScopeChannels[2].udConvert;
  EXPECT_EQ(x.wNo, 1302);
  EXPECT_EQ(x.wSubNo, 302);
  EXPECT_EQ(x.csName, "Torque command");
  EXPECT_EQ(x.dMultiplier, 0.025);

  const ScopeTriggerSetting& t = scope->udScopeTrigger;
  EXPECT_EQ(t.wTimeDiv, writtenTrigger.wTimeDiv);
  EXPECT_EQ(t.wTrigMode, writtenTrigger.wTrigMode);
  EXPECT_EQ(t.wTrigEdge, writtenTrigger.wTrigEdge);
  EXPECT_EQ(t.wTrigCh, writtenTrigger.wTrigCh);
  // The level is stored in raw units, so it is divided by the multiplier and multiplied again:
  // 12.5 / 0.025 = 500, and 500 x 0.025 = 12.5. The comparison therefore allows a few units in the
  // last place.
  EXPECT_DOUBLE_EQ(t.dTrigLevel, 12.5);
  EXPECT_EQ(t.wTrigPosi, writtenTrigger.wTrigPosi);
  EXPECT_EQ(t.boCursor, writtenTrigger.boCursor);
  EXPECT_EQ(t.wCursorMode, writtenTrigger.wCursorMode);
  EXPECT_EQ(t.wCursorCh, writtenTrigger.wCursorCh);
  EXPECT_EQ(t.wCursor1, writtenTrigger.wCursor1);
  EXPECT_EQ(t.wCursor2, writtenTrigger.wCursor2);
}

TEST_F(CondFiles, RoundTripOfTimeCursorsAndAutoTrigger) {
  setGoldenSetting();
  // Mode 0 is written as an AUTO trigger, and reading such a line leaves edge, channel, level and
  // position at their defaults. That is why this test does not compare them.
  scope->udScopeTrigger.wTrigMode = 0;
  scope->udScopeTrigger.wTimeDiv = 2000;
  scope->udScopeTrigger.wCursorMode = 0;
  ASSERT_EQ(write("trip.cnd", "", "", false), 0);
  setOtherLiveSettings(*scope);
  ASSERT_EQ(read("trip.cnd", false, false), 0);
  vApplyLoadedScopeData(*scope, context, false);
  EXPECT_EQ(scope->udScopeTrigger.wTrigMode, 0);
  EXPECT_EQ(scope->udScopeTrigger.wTimeDiv, 2000);
  EXPECT_EQ(scope->udScopeTrigger.boCursor, kFlagOn);
  EXPECT_EQ(scope->udScopeTrigger.wCursorMode, 0);
  // The test sets no cursor positions itself; 75 and 210 come from the golden setting.
  EXPECT_EQ(scope->udScopeTrigger.wCursor1, 75);
  EXPECT_EQ(scope->udScopeTrigger.wCursor2, 210);
}

TEST_F(CondFiles, SamplesReachTheShownFrameWithDataOnly) {
  setGoldenSetting();
  setGoldenSamples();
  ASSERT_EQ(write("data.cnd", "", "", true), 0);
  // The save buffer is what the file was written from. This copy is the reference, because both
  // buffers are cleared next.
  const ScopeDisplayBuffer saved = scope->udScopeSaveBuf;
  scope->udScopeSaveBuf.clear();
  scope->udScopeShownBuf.clear();
  // A marker sample in an otherwise empty frame: applying without data must leave it in place,
  // which a comparison with a cleared frame could not show.
  scope->udScopeShownBuf.channels[3].raw[50] = 99;
  scope->udScopeShownBuf.channels[3].empty[50] = kFlagOff;
  const ScopeDisplayBuffer before = scope->udScopeShownBuf;

  ASSERT_EQ(read("data.cnd", false, true), 0);
  EXPECT_EQ(scope->wLoadedRows, 100);
  vApplyLoadedScopeData(*scope, context, false);
  EXPECT_EQ(scope->udScopeShownBuf, before);

  // The same loaded copy is applied a second time, now with its samples, so the flag alone makes
  // the difference.
  vApplyLoadedScopeData(*scope, context, true);
  for (std::size_t ch = 0; ch < kScopeChannels; ++ch) {
    for (std::size_t slot = 0; slot < kScreenSlots; ++slot) {
      SCOPED_TRACE(std::to_string(ch) + " slot " + std::to_string(slot));
      // The frame shown is the frame a save stores.
      for (const ScopeDisplayBuffer* frame : {&scope->udScopeShownBuf, &scope->udScopeSaveBuf}) {
        EXPECT_EQ(frame->channels[ch].empty[slot], saved.channels[ch].empty[slot]);
        // The raw value of an empty slot has no meaning and is left out of the comparison.
        if (saved.channels[ch].empty[slot] == 0) {
          EXPECT_EQ(frame->channels[ch].raw[slot], saved.channels[ch].raw[slot]);
        }
      }
    }
  }
  // A fixed value from the golden samples, so that the loop above cannot pass merely because all
  // slots were empty.
  EXPECT_EQ(scope->udScopeShownBuf.channels[0].raw[1], -250);
}

TEST_F(CondFiles, ReservedFlagIsNotCopied) {
  setGoldenSetting();
  ASSERT_EQ(write("a.cnd", "", "", false), 0);
  ASSERT_EQ(read("a.cnd", false, false), 0);
  // Both directions are tried: channel 0 has a live value that the file cannot have supplied, and
  // channel 1 has a loaded flag that differs from the live one.
  scope->udScopeChannels[0].boAssigned = 77;
  scope->udScopeChannels[1].boAssigned = 0;
  scope->udLoadedChannels[1].boAssigned = kFlagOn;
  vApplyLoadedScopeData(*scope, context, false);
  EXPECT_EQ(scope->udScopeChannels[0].boAssigned, 77);
  EXPECT_EQ(scope->udScopeChannels[1].boAssigned, 0);
  EXPECT_EQ(scope->udScopeChannels[1].boOn, kFlagOn);
}

TEST_F(CondFiles, ApplyKeepsTheTriggerFieldsItDoesNotName) {
  setGoldenSetting();
  ASSERT_EQ(write("a.cnd", "", "", false), 0);
  // A reference to the live trigger, so it shows the applied values later on. The fields below are
  // changed after the file was written, so the file cannot hold these values.
  ScopeTriggerSetting& t = scope->udScopeTrigger;
  t.boCapture = kFlagOn;
  t.wCapChMode = 1;
  t.wCapTrigMode = 0;
  t.wCapTrigPos = 33;
  t.wTrigStyle = 0;
  t.wCapCount = 55;
  t.wCapInterval = 77;
  t.wCursorType = 3;
  t.wRefresh = 5;
  t.wTrigBit = 6;
  const ScopeTriggerSetting before = t;
  ASSERT_EQ(read("a.cnd", false, false), 0);
  vApplyLoadedScopeData(*scope, context, false);
  ScopeTriggerSetting expected = before;
  // Taking the level from the result leaves it out of this comparison, as scaling to raw units and
  // back may round it.
  expected.dTrigLevel = t.dTrigLevel;  // 12.5 again, through the raw units
  EXPECT_EQ(t, expected);
}

// Every file under a folder with its bytes.
std::map<std::string, std::string> treeOf(const std::filesystem::path& root) {
  // Keys are paths relative to the root, so comparing two of these maps finds added, removed and
  // changed files alike.
  std::map<std::string, std::string> tree;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
    if (entry.is_regular_file())
      tree[std::filesystem::relative(entry.path(), root).string()] = readFile(entry.path());
  return tree;
}

TEST_F(CondFiles, ApplySavesNoSettingsFile) {
  // WAVESET.DAT and TRIGGER.DAT in every family's data folder: applying must
  // leave all of them as they are, whichever family is current.
  tev::testing::TempDir program;
  // The program folder is a setting outside the fixture. It points at the temporary folder while
  // the test works and is emptied again before that folder goes away.
  services::setProgramFolder(program.path());
  for (const char* family : {"J6", "L6", "N6"}) {
    std::filesystem::create_directories(program / family / "DAT");
    writeFixture(program / family / "DAT" / kWaveSetFileName, std::string("wave set of ") + family);
    writeFixture(program / family / "DAT" / kTriggerSetFileName, std::string("trigger of ") + family);
  }
  // Taken before the write as well, so the condition file itself must not land in the program
  // folder either.
  const auto before = treeOf(program.path());
  setGoldenSetting();
  ASSERT_EQ(write("a.cnd", "", "", true), 0);
  setOtherLiveSettings(*scope);
  ASSERT_EQ(read("a.cnd", false, true), 0);
  vApplyLoadedScopeData(*scope, context, true);
  services::setProgramFolder({});
  // Shows that the settings really were applied; otherwise an unchanged tree would prove nothing.
  EXPECT_EQ(scope->udScopeChannels[0].wSource, 300);
  EXPECT_EQ(treeOf(program.path()), before);
}

// The rows of the table below fill these members by position, so a new member or another order
// changes the meaning of each row.
struct ApplyCase {
  const char* name;
  friend void PrintTo(const ApplyCase& c, std::ostream* os) { *os << c.name; }
  bool withData;
  bool plotLoaded;
  bool plotVisible;
  bool panelLoaded;
  bool panelVisible;
  // The expected calls in their exact order; the flag beside a name is true for a call made while
  // the applying flag is set.
  WindowCalls calls;
};

class CondApplyWindows : public CondFiles, public ::testing::WithParamInterface<ApplyCase> {};

TEST_P(CondApplyWindows, CallsWhileApplying) {
  const ApplyCase& c = GetParam();
  setGoldenSetting();
  // The file has samples in each case and they are always read, so c.withData decides only what
  // the apply step does with them.
  ASSERT_EQ(write("a.cnd", "", "", true), 0);
  ASSERT_EQ(read("a.cnd", false, true), 0);
  plot.visible = c.plotVisible;
  panel.visible = c.panelVisible;
  // A null pointer stands for a window that is not loaded, which differs from one that is loaded
  // but hidden.
  context.plot = c.plotLoaded ? &plot : nullptr;
  context.panel = c.panelLoaded ? &panel : nullptr;
  vApplyLoadedScopeData(*scope, context, c.withData);
  EXPECT_EQ(calls, c.calls);
  // The flag must be down again afterwards, also when there was no window to call.
  EXPECT_EQ(scope->boScopeApplying, 0);
}

const WindowCalls kPanelCalls = {
    {"panel.WaveSet", true}, {"panel.ChangeEnable", true}, {"panel.SetParam", true}, {"panel.SetUnit", true}};

// The first list is taken by value, so appending to it leaves kPanelCalls unchanged for the other
// cases.
WindowCalls join(WindowCalls a, const WindowCalls& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// With data the visible plot is redrawn, without data only its information is rewritten. Hidden
// windows get neither the panel calls nor a redraw, yet vDisCursor is still called on a loaded
// plot.
INSTANTIATE_TEST_SUITE_P(
    Cases, CondApplyWindows,
    ::testing::Values(
        ApplyCase{"WithDataRedraws", true, true, true, true, true,
                  join(kPanelCalls, {{"plot.RedrawGraph", true}, {"plot.vDisCursor", true}})},
        ApplyCase{"WithoutDataRewritesTheInformation", false, true, true, true, true,
                  join(kPanelCalls, {{"plot.DispInfo", true}, {"plot.vDisCursor", true}})},
        ApplyCase{"HiddenWindowsOnlySetTheCursorControls", true, true, false, true, false,
                  {{"plot.vDisCursor", true}}},
        ApplyCase{"PanelAlone", true, false, false, true, true, kPanelCalls},
        ApplyCase{"NoWindowLoaded", true, false, false, false, false, {}}),
    [](const ::testing::TestParamInfo<ApplyCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tev::scope::testing
