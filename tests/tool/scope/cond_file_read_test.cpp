// The condition file's reader: the section rules as a table of small files,
// the encodings, data rows, out-of-range channels, and files that cannot be
// read.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "tests/support/temp_dir.h"
#include "tests/tool/scope/channel_checks.h"
#include "tests/tool/scope/cond_fixture.h"
#include "tool/services/common/system_message.h"

namespace tev::scope::testing {
namespace {

using tev::testing::writeFixture;

// A preset in the four languages with a converted channel and a converted
// trigger channel.
constexpr std::string_view kPreset =
    "{Title}\n"
    "トルク波形\n"
    "!Torque waveform\n"
    "?Torque simplified\n"
    "$Torque traditional\n"
    "!Second English title\n"
    "\n"
    "#Motor[J6-STD1-0100](A03)\n"
    "\n"
    "{Memo}\n"
    "日本語のメモ\n"
    "#a comment\n"
    "{!Memo}\n"
    "English memo\n"
    "second line\n"
    "{?Memo}\n"
    "Simplified memo\n"
    "{$Memo}\n"
    "Traditional memo\n"
    "\n"
    "{Wave Set}\n"
    "# CH  | No  | A/D | POSI | GRAPH | CONDITION\n"
    "#-----+-----+-----+------+-------+-----------------------------------------\n"
    " CH1  | 300 | A   | 2    | T     | 1000.0     -12.5     \n"
    " CH2  | 313 | D   | 6    | F     | T000 T105 F200 T312 F400 F500 F600 F700\n"
    " CH3  | 1302| A   | 8    | T     | 0.5        0.003     \n"
    " MATH | 32  |     | 5    | T     | 2000.0     1.5        /\n"
    "\n"
    "{Trigger}\n"
    "# TIME | MODE   | EDGE | CH   | LEVEL      | POSI\n"
    " 50    | SINGLE | FALL | CH3  | 500.0      | 3\n"
    "\n"
    "{Cursor}\n"
    " ON      | DV   | CH2  | 75      | 210    \n"
    "\n"
    "{Expand}\n"
    " CH1  | --- |----------------------------|----------------------------|--------------\n"
    " CH2  | --- |----------------------------|----------------------------|--------------\n"
    " CH3  | 302 |100/4096                    |100/4096                    |0.025\n"
    " CH4  | --- |----------------------------|----------------------------|--------------\n"
    "\n";

struct ReadCase {
  const char* name;
  friend void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }
  std::string text;
  bool titleOnly;
  bool withData;
  std::function<void(const Oscillo&)> check;
  std::function<void(Oscillo&)> before = [](Oscillo&) {};
};

class CondRead : public CondFiles, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(CondRead, Reads) {
  const ReadCase& c = GetParam();
  c.before(*scope);
  writeUtf16("case.cnd", c.text);
  ASSERT_EQ(read("case.cnd", c.titleOnly, c.withData), 0);
  c.check(*scope);
}

// The loaded copy as an empty read leaves it.
std::unique_ptr<Oscillo> clearedScope() {
  auto cleared = std::make_unique<Oscillo>();
  vClearLoadedScopeData(*cleared);
  return cleared;
}

void expectEmptyLoadedSettings(const Oscillo& s) {
  const auto cleared = clearedScope();
  for (std::size_t i = 0; i < kScopeChannels; ++i) {
    SCOPED_TRACE(i);
    expectSameChannel(s.udLoadedChannels[i], cleared->udLoadedChannels[i]);
  }
  EXPECT_EQ(s.udLoadedTrigger, cleared->udLoadedTrigger);
}

std::string rows(int count) {
  std::string text = "{Data}\n";
  for (int i = 0; i < count; ++i) {
    const std::string r = std::to_string(i);
    text += "  " + r + ",  " + r + ",  " + r + ",  " + r + "\n";
  }
  return text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CondRead,
    ::testing::Values(
        ReadCase{"ExpandValueRowsAreNotRead",
                 "{Data}\n 1, 2, 3, 4\n 5, S, 7, 8\n\n{ExpandValue}\n 9, 9, 9, 9\n"
                 " CH2  | 306 |1/8192                      |1/8192                      |9.0\n",
                 false, true,
                 [](const Oscillo& s) {
                   EXPECT_EQ(s.wLoadedRows, 2);
                   EXPECT_EQ(s.udLoadedBuf.channels[0].raw[1], 5);
                   EXPECT_EQ(s.udLoadedBuf.channels[1].empty[1], kFlagOn);
                   EXPECT_EQ(s.udLoadedBuf.channels[0].empty[2], kFlagOn);
                   EXPECT_EQ(s.udLoadedChannels[1].udConvert.wNo, 0);
                   EXPECT_EQ(s.udLoadedChannels[1].udConvert.dMultiplier, 0.0);
                 }},
        ReadCase{"AutoLineLeavesTheRestAtItsDefaults",
                 "{Trigger}\n 200   | AUTO   | FALL | CH3  | 55.0       | 7\n", false, false,
                 [](const Oscillo& s) {
                   const ScopeTriggerSetting& t = s.udLoadedTrigger;
                   EXPECT_EQ(t.wTimeDiv, 200);
                   EXPECT_EQ(t.wTrigMode, 0);
                   EXPECT_EQ(t.wTrigEdge, 1);
                   EXPECT_EQ(t.wTrigCh, 0);
                   EXPECT_EQ(t.dTrigLevel, 0.0);
                   EXPECT_EQ(t.wTrigPosi, 0);
                 }},
        ReadCase{"UnknownModeLetterReadsAsAuto", "{Trigger}\n 20    | X      | FALL | CH3  | 55.0       | 7\n", false,
                 false,
                 [](const Oscillo& s) {
                   EXPECT_EQ(s.udLoadedTrigger.wTimeDiv, 20);
                   EXPECT_EQ(s.udLoadedTrigger.wTrigMode, 0);
                   EXPECT_EQ(s.udLoadedTrigger.wTrigCh, 0);
                 }},
        ReadCase{"TriggerChannelOtherThanChIsRecordFour",
                 "{Trigger}\n 10    | NORMAL | RIZE | MATH | -3.5       | 2\n", false, false,
                 [](const Oscillo& s) {
                   EXPECT_EQ(s.udLoadedTrigger.wTrigMode, 1);
                   EXPECT_EQ(s.udLoadedTrigger.wTrigEdge, 1);
                   EXPECT_EQ(s.udLoadedTrigger.wTrigCh, 4);
                   EXPECT_EQ(s.udLoadedTrigger.dTrigLevel, -3.5);
                   EXPECT_EQ(s.udLoadedTrigger.wTrigPosi, 2);
                 }},
        ReadCase{"NoCursorSectionLeavesCursorsOff", std::string(kPreset.substr(0, kPreset.find("{Cursor}"))), false,
                 false, [](const Oscillo& s) { EXPECT_EQ(s.udLoadedTrigger.boCursor, 0); }},
        ReadCase{"CursorOffLineLeavesCursorsOff", "{Cursor}\n OFF     | DV   | CH2  | 75      | 210    \n", false,
                 false,
                 [](const Oscillo& s) {
                   EXPECT_EQ(s.udLoadedTrigger.boCursor, 0);
                   EXPECT_EQ(s.udLoadedTrigger.wCursorMode, 0);
                   EXPECT_EQ(s.udLoadedTrigger.wCursor1, 0);
                 }},
        ReadCase{"TimeCursors", "{Cursor}\n ON      | DT   |      | 12      | 288    \n", false, false,
                 [](const Oscillo& s) {
                   EXPECT_EQ(s.udLoadedTrigger.boCursor, kFlagOn);
                   EXPECT_EQ(s.udLoadedTrigger.wCursorMode, 0);
                   EXPECT_EQ(s.udLoadedTrigger.wCursorCh, 0);
                   EXPECT_EQ(s.udLoadedTrigger.wCursor1, 12);
                   EXPECT_EQ(s.udLoadedTrigger.wCursor2, 288);
                 }},
        ReadCase{"MemoLineStartingWithHashIsDropped", "{Memo}\nfirst\n#dropped\n second\n", false, false,
                 [](const Oscillo& s) { EXPECT_EQ(s.csLoadedMemo[0], "first\r\n second\r\n"); }},
        ReadCase{"TitleOnlyFillsTitlesAndConversionFields", std::string(kPreset) + rows(3), true, true,
                 [](const Oscillo& s) {
                   EXPECT_EQ(s.csLoadedTitle[0], "トルク波形");
                   EXPECT_EQ(s.csLoadedTitle[1], "Torque waveform");
                   const model::ExtMonitorDef& x = s.udLoadedChannels[2].udConvert;
                   EXPECT_EQ(x.wNo, 1302);
                   EXPECT_EQ(x.wSubNo, 302);
                   EXPECT_EQ(x.csName, "Torque command");
                   EXPECT_EQ(x.dMultiplier, 0.025);
                   for (const std::string& memo : s.csLoadedMemo) EXPECT_EQ(memo, "");
                   EXPECT_EQ(s.udLoadedChannels[2].boConverted, 0);
                   for (const ScopeChannelSetting& c : s.udLoadedChannels) EXPECT_EQ(c.boOn, 0);
                   EXPECT_EQ(s.udLoadedTrigger.wTimeDiv, 100);
                   EXPECT_EQ(s.udLoadedTrigger.wTrigMode, 0);
                   EXPECT_EQ(s.udLoadedTrigger.boCursor, 0);
                   EXPECT_EQ(s.wLoadedRows, 0);
                 }},
        ReadCase{"TitlePrefixesAndMemoHeaders", std::string(kPreset), false, false,
                 [](const Oscillo& s) {
                   EXPECT_EQ(s.csLoadedTitle[0], "トルク波形");
                   EXPECT_EQ(s.csLoadedTitle[1], "Torque waveform");
                   EXPECT_EQ(s.csLoadedTitle[2], "Torque simplified");
                   EXPECT_EQ(s.csLoadedTitle[3], "Torque traditional");
                   EXPECT_EQ(s.csLoadedMemo[0], "日本語のメモ\r\n");
                   EXPECT_EQ(s.csLoadedMemo[1], "English memo\r\nsecond line\r\n");
                   EXPECT_EQ(s.csLoadedMemo[2], "Simplified memo\r\n");
                   EXPECT_EQ(s.csLoadedMemo[3], "Traditional memo\r\n");
                 }},
        ReadCase{"WaveSetColumns", std::string(kPreset), false, false,
                 [](const Oscillo& s) {
                   const ScopeChannelSetting& ch1 = s.udLoadedChannels[0];
                   EXPECT_EQ(ch1.boOn, kFlagOn);
                   EXPECT_EQ(ch1.wSource, 300);
                   EXPECT_EQ(ch1.wPosition, 2);
                   EXPECT_EQ(ch1.boDisplay, kFlagOn);
                   EXPECT_EQ(ch1.dUnitDiv, 1000.0);
                   EXPECT_EQ(ch1.dOffset, -12.5);
                   EXPECT_EQ(ch1.boConverted, 0);
                   const ScopeChannelSetting& ch2 = s.udLoadedChannels[1];
                   EXPECT_EQ(ch2.boDigital, kFlagOn);
                   EXPECT_EQ(ch2.boDisplay, 0);
                   EXPECT_EQ(ch2.boBitOn, (std::array<std::uint8_t, 8>{255, 255, 0, 255, 0, 0, 0, 0}));
                   EXPECT_EQ(ch2.wBitNo, (std::array<std::int32_t, 8>{0, 5, 0, 12, 0, 0, 0, 0}));
                   EXPECT_EQ(s.udLoadedChannels[2].boConverted, kFlagOn);
                   EXPECT_EQ(s.udLoadedChannels[3].boOn, 0);
                   const ScopeChannelSetting& math = s.udLoadedChannels[4];
                   EXPECT_EQ(math.boOn, kFlagOn);
                   EXPECT_EQ(math.boMath, kFlagOn);
                   EXPECT_EQ(math.wSource, 3);
                   EXPECT_EQ(math.wParam2, 2);
                   EXPECT_EQ(math.wOperator, 3);
                   EXPECT_EQ(math.dOffset, 1.5);
                   // The level was written in raw units: 500 x 0.025.
                   EXPECT_EQ(s.udLoadedTrigger.wTrigMode, 2);
                   EXPECT_EQ(s.udLoadedTrigger.wTrigEdge, 0);
                   EXPECT_EQ(s.udLoadedTrigger.wTrigCh, 2);
                   EXPECT_EQ(s.udLoadedTrigger.dTrigLevel, 12.5);
                   EXPECT_EQ(s.udLoadedTrigger.wCursorCh, 1);
                 }},
        ReadCase{"OutOfRangeChannelsChangeNothing",
                 "{Wave Set}\n"
                 " CH5  | 300 | A   | 2    | T     | 1000.0     -12.5     \n"
                 " CH0  | 300 | D   | 2    | T     | T000 T105 F200 T312 F400 F500 F600 F700\n"
                 " MATH | 99  |     | 5    | T     | 2000.0     1.5        /\n"
                 " MATH | 14  |     | 5    | T     | 2000.0     1.5        /\n"
                 " MATH | -1  |     | 5    | T     | 2000.0     1.5        /\n"
                 "{Trigger}\n 50    | NORMAL | FALL | CH6  | 500.0      | 3\n"
                 "{Cursor}\n ON      | DV   | CH0  | 75      | 210    \n"
                 "{Expand}\n"
                 " CH5  | 302 |100/4096                    |100/4096                    |0.025\n"
                 " CH9  | 302 |100/4096                    |100/4096                    |0.025\n",
                 false, false, expectEmptyLoadedSettings},
        ReadCase{"HundredFiftyDataRowsKeepHundred", rows(150), false, true,
                 [](const Oscillo& s) {
                   EXPECT_EQ(s.wLoadedRows, 100);
                   EXPECT_EQ(s.udLoadedBuf.channels[3].raw[99], 99);
                   EXPECT_EQ(s.udLoadedBuf.channels[3].empty[99], 0);
                   EXPECT_EQ(s.udLoadedBuf.channels[3].raw[100], 0);
                   EXPECT_EQ(s.udLoadedBuf.channels[4].empty[0], kFlagOn);
                 }},
        ReadCase{"DataRowsWithoutDataFlagAreSkipped", rows(5), false, false,
                 [](const Oscillo& s) {
                   EXPECT_EQ(s.wLoadedRows, 0);
                   EXPECT_EQ(s.udLoadedBuf.channels[0].empty[0], kFlagOn);
                 }},
        ReadCase{"DataFields", "{Data}\n   12.6,        S,  -7\n  3\n", false, true,
                 [](const Oscillo& s) {
                   EXPECT_EQ(s.wLoadedRows, 2);
                   EXPECT_EQ(s.udLoadedBuf.channels[0].raw[0], 13);
                   EXPECT_EQ(s.udLoadedBuf.channels[1].empty[0], kFlagOn);
                   EXPECT_EQ(s.udLoadedBuf.channels[2].raw[0], -7);
                   EXPECT_EQ(s.udLoadedBuf.channels[2].empty[0], 0);
                   EXPECT_EQ(s.udLoadedBuf.channels[3].empty[0], kFlagOn);
                   EXPECT_EQ(s.udLoadedBuf.channels[0].raw[1], 3);
                   EXPECT_EQ(s.udLoadedBuf.channels[1].empty[1], kFlagOn);
                 }},
        ReadCase{"ExpandNumberNotInTheListTakesTheLinesFormulaTextAndMultiplier",
                 "{Expand}\n CH1  | 999 |9/9                         |18/2                        |2.5\n", false, false,
                 [](const Oscillo& s) {
                   const model::ExtMonitorDef& x = s.udLoadedChannels[0].udConvert;
                   EXPECT_EQ(x.wNo, 1999);
                   EXPECT_EQ(x.wSubNo, 999);
                   EXPECT_EQ(x.csName, "") << "not the name of an earlier load's monitor";
                   EXPECT_EQ(x.csFormula, "9/9");
                   EXPECT_EQ(x.csFormula2, "9/9");
                   EXPECT_EQ(x.csEvalData, "18/2");
                   EXPECT_EQ(x.dMultiplier, 2.5);
                 },
                 [](Oscillo& s) {
                   model::ExtMonitorDef& x = s.udLoadedChannels[0].udConvert;
                   x.csName = "old";
                   x.csFormula = "old formula";
                   x.dMultiplier = 3.0;
                 }},
        ReadCase{"ExpandTakesTheListsTextsNotTheUnits",
                 "{Expand}\n"
                 " CH4  | 302 |1/1                         |1/1                         |  0.024414  \n",
                 false, false,
                 [](const Oscillo& s) {
                   const model::ExtMonitorDef& x = s.udLoadedChannels[3].udConvert;
                   EXPECT_EQ(x.wNo, 1302);
                   EXPECT_EQ(x.csName, "Torque command");
                   EXPECT_EQ(x.csFormula, "100/4096");
                   EXPECT_EQ(x.csFormula2, "100/4096");
                   EXPECT_EQ(x.csMemo, "torque in percent");
                   EXPECT_EQ(x.csUnit, "unit before");
                   EXPECT_EQ(x.csEvalData, "");
                   EXPECT_EQ(x.dMultiplier, 0.024414);
                 },
                 [](Oscillo& s) { s.udLoadedChannels[3].udConvert.csUnit = "unit before"; }}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

// The loaded copy's texts and settings, to compare reads of one file in
// several encodings.
struct LoadedImage {
  std::array<std::string, kScopeLanguages> titles;
  std::array<std::string, kScopeLanguages> memos;
  ScopeTriggerSetting trigger;
  std::vector<std::int32_t> fields;
  bool operator==(const LoadedImage&) const = default;
};

LoadedImage imageOf(const Oscillo& s) {
  LoadedImage image{s.csLoadedTitle, s.csLoadedMemo, s.udLoadedTrigger, {}};
  for (const ScopeChannelSetting& c : s.udLoadedChannels) {
    image.fields.insert(image.fields.end(), {c.boOn, c.wSource, c.boDigital, c.wPosition, c.boDisplay,
                                             static_cast<std::int32_t>(c.dUnitDiv * 1000),
                                             static_cast<std::int32_t>(c.dOffset * 1000), c.wParam2, c.wOperator,
                                             c.boConverted, c.udConvert.wNo});
  }
  return image;
}

TEST_F(CondFiles, SamePresetReadsAlikeInUtf16ShiftJisAndUtf8) {
  const std::string text = crlf(kPreset);
  writeFixture(file("utf16.csv"), utf16File(text));
  writeFixture(file("sjis.csv"), codePageFile(codepage::CodePage::ShiftJis, text));
  writeFixture(file("utf8.csv"), "\xEF\xBB\xBF" + text);
  writeFixture(file("utf8-plain.csv"), text);
  ASSERT_EQ(read("utf16.csv", false, false), 0);
  const LoadedImage fromUtf16 = imageOf(*scope);
  EXPECT_EQ(fromUtf16.titles[0], "トルク波形");
  for (const char* name : {"sjis.csv", "utf8.csv", "utf8-plain.csv"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(read(name, false, false), 0);
    EXPECT_EQ(imageOf(*scope), fromUtf16);
  }
}

TEST_F(CondFiles, EachReadStartsFromAnEmptyCopy) {
  writeUtf16("full.cnd", std::string(kPreset) + rows(4));
  ASSERT_EQ(read("full.cnd", false, true), 0);
  writeUtf16("small.cnd", "{Title}\n!Small\n");
  ASSERT_EQ(read("small.cnd", false, true), 0);
  EXPECT_EQ(scope->csLoadedTitle[0], "");
  EXPECT_EQ(scope->csLoadedTitle[1], "Small");
  EXPECT_EQ(scope->csLoadedMemo[1], "");
  EXPECT_EQ(scope->wLoadedRows, 0);
  EXPECT_EQ(scope->udLoadedBuf.channels[0].empty[0], kFlagOn);
  EXPECT_EQ(scope->udLoadedChannels[0].boOn, 0);
  EXPECT_EQ(scope->udLoadedTrigger.wTrigMode, 0);
  // The conversion fields stay from the read before.
  EXPECT_EQ(scope->udLoadedChannels[2].boConverted, kFlagOn);
  EXPECT_EQ(scope->udLoadedChannels[2].udConvert.wNo, 1302);
}

TEST_F(CondFiles, VisiblePlotIsResetBeforeEachRead) {
  context.plot = &plot;
  writeUtf16("a.cnd", kPreset);
  ASSERT_EQ(read("a.cnd", true, false), 0);
  EXPECT_EQ(calls, (WindowCalls{{"plot.ResetGraph", false}}));
  calls.clear();
  plot.visible = false;
  ASSERT_EQ(read("a.cnd", true, false), 0);
  EXPECT_TRUE(calls.empty());
}

// A file that cannot be read: -1 after the visible plot's reset; nothing is
// applied, so the live settings and the shown frame stay.
struct UnreadableCase {
  const char* name;
  friend void PrintTo(const UnreadableCase& c, std::ostream* os) { *os << c.name; }
  std::function<void(const std::filesystem::path&)> make;
  int messages;  // refusals the text reader shows
};

class CondUnreadable : public CondFiles, public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(CondUnreadable, FailsAndKeepsTheLiveState) {
  const UnreadableCase& c = GetParam();
  int shown = 0;
  services::setSystemMessageHandler([&](std::string_view, std::string_view message) {
    EXPECT_EQ(message, services::kEucRefusedMessage);
    ++shown;
  });
  setGoldenSetting();
  setGoldenSamples();
  scope->udScopeShownBuf = scope->udScopeSaveBuf;
  const ScopeChannels channels = scope->udScopeChannels;
  const ScopeTriggerSetting trigger = scope->udScopeTrigger;
  const ScopeDisplayBuffer shown_before = scope->udScopeShownBuf;
  context.plot = &plot;
  c.make(file("bad.cnd"));

  EXPECT_EQ(read("bad.cnd", false, true), -1);
  services::setSystemMessageHandler({});
  EXPECT_EQ(calls, (WindowCalls{{"plot.ResetGraph", false}}));
  EXPECT_EQ(shown, c.messages);
  for (std::size_t i = 0; i < kScopeChannels; ++i) expectSameChannel(scope->udScopeChannels[i], channels[i]);
  EXPECT_EQ(scope->udScopeTrigger, trigger);
  EXPECT_EQ(scope->udScopeShownBuf, shown_before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CondUnreadable,
    ::testing::Values(UnreadableCase{"Missing", [](const std::filesystem::path&) {}, 0},
                      UnreadableCase{"Empty", [](const std::filesystem::path& p) { writeFixture(p, ""); }, 0},
                      UnreadableCase{"Folder",
                                     [](const std::filesystem::path& p) { std::filesystem::create_directory(p); }, 0},
                      UnreadableCase{"EucCoded",
                                     [](const std::filesystem::path& p) {
                                       writeFixture(p, codePageFile(codepage::CodePage::EucJp, crlf(kPreset)));
                                     },
                                     1}),
    [](const ::testing::TestParamInfo<UnreadableCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tev::scope::testing
