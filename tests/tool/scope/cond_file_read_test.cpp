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
#include "tool/services/lang/language.h"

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

// `given` data rows, then rows "i, i, i, i" up to 100.
std::string dataRows(std::string_view given, int count) {
  // `count` must equal the number of rows in `given`: with 2 given rows the loop adds rows 2 to
  // 99, which makes the 100 rows a {Data} section needs to be accepted. Each added row holds its
  // own index, so slot 2 reads as 2.
  std::string text = "{Data}\n" + std::string(given);
  for (int i = count; i < 100; ++i) {
    const std::string r = std::to_string(i);
    text += "  " + r + ",  " + r + ",  " + r + ",  " + r + "\n";
  }
  return text;
}

// One small file and what the loaded copy must hold after reading it. The two flags are passed on
// to the read, and the table fills the members by position.
struct ReadCase {
  const char* name;
  friend void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }
  std::string text;
  bool titleOnly;
  bool withData;
  std::function<void(const Oscillo&)> check;
  // Runs ahead of the read, to plant leftovers that the read must replace or keep. Cases that need
  // none use this empty default.
  std::function<void(Oscillo&)> before = [](Oscillo&) {};
};

class CondRead : public CondFiles, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(CondRead, Reads) {
  const ReadCase& c = GetParam();
  // The order matters: leftovers are planted first, then the file is written and read, and the
  // check sees only the result.
  c.before(*scope);
  writeUtf16("case.cnd", c.text);
  ASSERT_EQ(read("case.cnd", c.titleOnly, c.withData), 0);
  c.check(*scope);
}

// The loaded copy as an empty read leaves it.
std::unique_ptr<Oscillo> clearedScope() {
  // The baseline goes through the same clearing function as a read, because cleared is not the
  // same as zero: a time division of 100, for example, is what a title-only read leaves.
  auto cleared = std::make_unique<Oscillo>();
  vClearLoadedScopeData(*cleared);
  return cleared;
}

// Covers the channel records and the trigger, but neither texts nor samples. As the check of the
// out-of-range case it shows that a line for CH5, CH0 or CH6 is skipped as a whole while the read
// still succeeds: the trigger line for CH6 does not even leave its time of 50 behind.
void expectEmptyLoadedSettings(const Oscillo& s) {
  const auto cleared = clearedScope();
  for (std::size_t i = 0; i < kScopeChannels; ++i) {
    SCOPED_TRACE(i);
    expectSameChannel(s.udLoadedChannels[i], cleared->udLoadedChannels[i]);
  }
  EXPECT_EQ(s.udLoadedTrigger, cleared->udLoadedTrigger);
}

// The header is exactly seven characters with its line break. The refused cases rely on this when
// they cut it off with substr(7) to put a row of their own first.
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
                 least(dataRows(" 1, 2, 3, 4\n 5, S, 7, 8\n", 2) +
                       "\n{ExpandValue}\n 9, 9, 9, 9\n"
                       " CH2  | 306 |1/8192                      |1/8192                      |9.0\n"),
                 false, true,
                 [](const Oscillo& s) {
                   // The row of nines under {ExpandValue} would be a 101st row, and it must not
                   // count as data.
                   EXPECT_EQ(s.wLoadedRows, 100);
                   // The second given row is \"5, S, 7, 8\": its first field is the sample 5, and
                   // the S marks an empty slot for the second channel.
                   EXPECT_EQ(s.udLoadedBuf.channels[0].raw[1], 5);
                   EXPECT_EQ(s.udLoadedBuf.channels[1].empty[1], kFlagOn);
                   EXPECT_EQ(s.udLoadedBuf.channels[0].raw[2], 2);
                   // The CH2 line stands under {ExpandValue} and not under {Expand}, so it sets no
                   // conversion; otherwise the number would be 1306.
                   EXPECT_EQ(s.udLoadedChannels[1].udConvert.wNo, 0);
                   EXPECT_EQ(s.udLoadedChannels[1].udConvert.dMultiplier, 0.0);
                 }},
        ReadCase{"AutoLineLeavesTheRestAtItsDefaults",
                 least("{Trigger}\n 200   | AUTO   | FALL | CH3  | 55.0       | 7\n"), false, false,
                 [](const Oscillo& s) {
                   // Only time and mode are taken from an AUTO line. The line says FALL, CH3, 55.0
                   // and 7, yet the edge stays at its default of 1, where FALL would give 0, and
                   // the other three stay at 0.
                   const ScopeTriggerSetting& t = s.udLoadedTrigger;
                   EXPECT_EQ(t.wTimeDiv, 200);
                   EXPECT_EQ(t.wTrigMode, 0);
                   EXPECT_EQ(t.wTrigEdge, 1);
                   EXPECT_EQ(t.wTrigCh, 0);
                   EXPECT_EQ(t.dTrigLevel, 0.0);
                   EXPECT_EQ(t.wTrigPosi, 0);
                 }},
        ReadCase{"UnknownModeLetterReadsAsAuto", least("{Trigger}\n 20    | X      | FALL | CH3  | 55.0       | 7\n"), false,
                 false,
                 [](const Oscillo& s) {
                   EXPECT_EQ(s.udLoadedTrigger.wTimeDiv, 20);
                   // An unknown mode is not an error. It falls back to AUTO and, as with a real
                   // AUTO line, the channel CH3 is not taken.
                   EXPECT_EQ(s.udLoadedTrigger.wTrigMode, 0);
                   EXPECT_EQ(s.udLoadedTrigger.wTrigCh, 0);
                 }},
        ReadCase{"TriggerChannelOtherThanChIsRecordFour",
                 least("{Trigger}\n 10    | NORMAL | RIZE | MATH | -3.5       | 2\n"), false, false,
                 [](const Oscillo& s) {
                   EXPECT_EQ(s.udLoadedTrigger.wTrigMode, 1);
                   EXPECT_EQ(s.udLoadedTrigger.wTrigEdge, 1);
                   // CH1 to CH4 are records 0 to 3, and MATH is the fifth record, index 4.
                   EXPECT_EQ(s.udLoadedTrigger.wTrigCh, 4);
                   // No conversion applies to this channel, so the level is taken as written and
                   // not multiplied.
                   EXPECT_EQ(s.udLoadedTrigger.dTrigLevel, -3.5);
                   EXPECT_EQ(s.udLoadedTrigger.wTrigPosi, 2);
                 }},
        ReadCase{"NoCursorSectionLeavesCursorsOff",
                 std::string(kPreset.substr(0, kPreset.find("{Cursor}"))) +
                     std::string(kPreset.substr(kPreset.find("{Expand}"))),
                 false,
                 false, [](const Oscillo& s) { EXPECT_EQ(s.udLoadedTrigger.boCursor, 0); }},
        ReadCase{"CursorOffLineLeavesCursorsOff", least("{Cursor}\n OFF     | DV   | CH2  | 75      | 210    \n"), false,
                 false,
                 [](const Oscillo& s) {
                   // OFF ends the evaluation of the line: DV, 75 and 210 are present but leave no
                   // trace in the copy.
                   EXPECT_EQ(s.udLoadedTrigger.boCursor, 0);
                   EXPECT_EQ(s.udLoadedTrigger.wCursorMode, 0);
                   EXPECT_EQ(s.udLoadedTrigger.wCursor1, 0);
                 }},
        ReadCase{"TimeCursors", least("{Cursor}\n ON      | DT   |      | 12      | 288    \n"), false, false,
                 [](const Oscillo& s) {
                   EXPECT_EQ(s.udLoadedTrigger.boCursor, kFlagOn);
                   // DT is mode 0. Its channel column is blank, which is accepted and leaves the
                   // channel at 0.
                   EXPECT_EQ(s.udLoadedTrigger.wCursorMode, 0);
                   EXPECT_EQ(s.udLoadedTrigger.wCursorCh, 0);
                   EXPECT_EQ(s.udLoadedTrigger.wCursor1, 12);
                   EXPECT_EQ(s.udLoadedTrigger.wCursor2, 288);
                 }},
        ReadCase{"MemoLineStartingWithHashIsDropped", least("{Memo}\nfirst\n#dropped\n second\n"), false, false,
                 [](const Oscillo& s) { EXPECT_EQ(s.csLoadedMemo[0], "first\r\n second\r\n"); }},
        ReadCase{"TitleOnlyFillsTitlesAndConversionFields", std::string(kPreset) + rows(3), true, true,
                 [](const Oscillo& s) {
                   // A title-only read still goes through {Expand}, but the channels stay off and
                   // unconverted, and the trigger and the cursors stay at their defaults.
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
                   // The data flag is set here too, but title-only wins. The three rows would be
                   // too few for a full read, and in this mode they do not cause a refusal.
                   EXPECT_EQ(s.wLoadedRows, 0);
                 }},
        ReadCase{"TitlePrefixesAndMemoHeaders", std::string(kPreset), false, false,
                 [](const Oscillo& s) {
                   // A line without a prefix is the Japanese title, and !, ? and $ select indexes
                   // 1, 2 and 3. The preset has two lines with !, and the first one is kept.
                   EXPECT_EQ(s.csLoadedTitle[0], "トルク波形");
                   EXPECT_EQ(s.csLoadedTitle[1], "Torque waveform");
                   EXPECT_EQ(s.csLoadedTitle[2], "Torque simplified");
                   EXPECT_EQ(s.csLoadedTitle[3], "Torque traditional");
                   // The comment line inside the memo is dropped. Each remaining line ends in a
                   // carriage return and a line feed, the last one included.
                   EXPECT_EQ(s.csLoadedMemo[0], "日本語のメモ\r\n");
                   EXPECT_EQ(s.csLoadedMemo[1], "English memo\r\nsecond line\r\n");
                   EXPECT_EQ(s.csLoadedMemo[2], "Simplified memo\r\n");
                   EXPECT_EQ(s.csLoadedMemo[3], "Traditional memo\r\n");
                 }},
        ReadCase{"WaveSetColumns", std::string(kPreset), false, false,
                 [](const Oscillo& s) {
                   // The CH1 row read column by column: source 300, analog, position 2, shown,
                   // then unit and offset.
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
                   // Each group is a letter for on or off, the slot and a two-digit bit number:
                   // T105 is slot 1 on with bit 5, and T312 is slot 3 on with bit 12. On is stored
                   // as 255.
                   EXPECT_EQ(ch2.boBitOn, (std::array<std::uint8_t, 8>{255, 255, 0, 255, 0, 0, 0, 0}));
                   EXPECT_EQ(ch2.wBitNo, (std::array<std::int32_t, 8>{0, 5, 0, 12, 0, 0, 0, 0}));
                   // Source 1302 is a converted monitor, unlike the plain 300 of CH1. The preset
                   // has no CH4 row, so that channel stays off.
                   EXPECT_EQ(s.udLoadedChannels[2].boConverted, kFlagOn);
                   EXPECT_EQ(s.udLoadedChannels[3].boOn, 0);
                   const ScopeChannelSetting& math = s.udLoadedChannels[4];
                   EXPECT_EQ(math.boOn, kFlagOn);
                   EXPECT_EQ(math.boMath, kFlagOn);
                   // The number 32 is two digits, the first operand 3 and the second operand 2.
                   // Numbers such as 14 are skipped in the out-of-range case, since 4 lies past
                   // the four channels counted from 0.
                   EXPECT_EQ(math.wSource, 3);
                   EXPECT_EQ(math.wParam2, 2);
                   EXPECT_EQ(math.wOperator, 3);
                   EXPECT_EQ(math.dOffset, 1.5);
                   // The level was written in raw units: 500 x 0.025.
                   EXPECT_EQ(s.udLoadedTrigger.wTrigMode, 2);
                   // FALL reads as edge 0, and CH3 as the zero-based channel 2.
                   EXPECT_EQ(s.udLoadedTrigger.wTrigEdge, 0);
                   EXPECT_EQ(s.udLoadedTrigger.wTrigCh, 2);
                   // The multiplier stands in {Expand}, which follows {Trigger}, so the level
                   // cannot be finished from the lines above it alone.
                   EXPECT_EQ(s.udLoadedTrigger.dTrigLevel, 12.5);
                   EXPECT_EQ(s.udLoadedTrigger.wCursorCh, 1);
                 }},
        ReadCase{"OutOfRangeChannelsChangeNothing",
                 least("{Wave Set}\n"
                 " CH5  | 300 | A   | 2    | T     | 1000.0     -12.5     \n"
                 " CH0  | 300 | D   | 2    | T     | T000 T105 F200 T312 F400 F500 F600 F700\n"
                 " MATH | 99  |     | 5    | T     | 2000.0     1.5        /\n"
                 " MATH | 14  |     | 5    | T     | 2000.0     1.5        /\n"
                 " MATH | -1  |     | 5    | T     | 2000.0     1.5        /\n"
                 "{Trigger}\n 50    | NORMAL | FALL | CH6  | 500.0      | 3\n"
                 "{Cursor}\n ON      | DV   | CH0  | 75      | 210    \n"
                 "{Expand}\n"
                 " CH5  | 302 |100/4096                    |100/4096                    |0.025\n"
                 " CH9  | 302 |100/4096                    |100/4096                    |0.025\n"),
                 false, false, expectEmptyLoadedSettings},
        ReadCase{"HundredFiftyDataRowsKeepHundred", least(rows(150)), false, true,
                 [](const Oscillo& s) {
                   // Rows past the hundredth are ignored and not refused. Row 100 would have held
                   // the value 100, so the 0 in that slot shows that it was not stored.
                   EXPECT_EQ(s.wLoadedRows, 100);
                   EXPECT_EQ(s.udLoadedBuf.channels[3].raw[99], 99);
                   EXPECT_EQ(s.udLoadedBuf.channels[3].empty[99], 0);
                   EXPECT_EQ(s.udLoadedBuf.channels[3].raw[100], 0);
                   // A data row has four columns, one for each of CH1 to CH4, so the math channel
                   // has no samples after a read.
                   EXPECT_EQ(s.udLoadedBuf.channels[4].empty[0], kFlagOn);
                 }},
        ReadCase{"DataRowsWithoutDataFlagAreSkipped", least(rows(5)), false, false,
                 [](const Oscillo& s) {
                   // Five rows would be refused as a short section if data were asked for; without
                   // the flag they are not even counted.
                   EXPECT_EQ(s.wLoadedRows, 0);
                   EXPECT_EQ(s.udLoadedBuf.channels[0].empty[0], kFlagOn);
                 }},
        ReadCase{"DataFields", least(dataRows("   12.6,        S,  -7,   S\n  3, 12.5, 13.5, xS\n", 2)), false, true,
                 [](const Oscillo& s) {
                   EXPECT_EQ(s.wLoadedRows, 100);
                   // Samples are rounded and not cut off: 12.6 gives 13.
                   EXPECT_EQ(s.udLoadedBuf.channels[0].raw[0], 13);
                   EXPECT_EQ(s.udLoadedBuf.channels[1].empty[0], kFlagOn);
                   EXPECT_EQ(s.udLoadedBuf.channels[2].raw[0], -7);
                   EXPECT_EQ(s.udLoadedBuf.channels[2].empty[0], 0);
                   EXPECT_EQ(s.udLoadedBuf.channels[3].empty[0], kFlagOn);
                   EXPECT_EQ(s.udLoadedBuf.channels[0].raw[1], 3);
                   // The two halves next to each other tell the rounding rule: 12.5 goes down to
                   // 12 and 13.5 goes up to 14.
                   EXPECT_EQ(s.udLoadedBuf.channels[1].raw[1], 12) << "halves to the even integer";
                   EXPECT_EQ(s.udLoadedBuf.channels[2].raw[1], 14);
                   EXPECT_EQ(s.udLoadedBuf.channels[3].empty[1], kFlagOn) << "a field ending in S";
                 }},
        ReadCase{"ExpandNumberNotInTheListTakesTheLinesFormulaTextAndMultiplier",
                 least("{Expand}\n CH1  | 999 |9/9                         |18/2                        |2.5\n"), false, false,
                 [](const Oscillo& s) {
                   // An unknown number keeps the pattern of 1000 plus the list number, 1999 for
                   // 999. With no list entry to draw on, the line's first text fills both formulas
                   // and its second text becomes csEvalData.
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
                   // Values as an earlier load would leave them; the check expects none of them to
                   // survive.
                   model::ExtMonitorDef& x = s.udLoadedChannels[0].udConvert;
                   x.csName = "old";
                   x.csFormula = "old formula";
                   x.dMultiplier = 3.0;
                 }},
        ReadCase{"ExpandTakesTheListsTextsNotTheUnits",
                 least("{Expand}\n"
                       " CH4  | 302 |1/1                         |1/1                         |  0.024414  \n"),
                 false, false,
                 [](const Oscillo& s) {
                   // For a number in the list the line's own texts, 1/1, are ignored and name,
                   // formulas and memo come from the list. Only the multiplier is the line's,
                   // 0.024414 with the blanks around it removed.
                   const model::ExtMonitorDef& x = s.udLoadedChannels[3].udConvert;
                   EXPECT_EQ(x.wNo, 1302);
                   EXPECT_EQ(x.csName, "Torque command");
                   EXPECT_EQ(x.csFormula, "100/4096");
                   EXPECT_EQ(x.csFormula2, "100/4096");
                   EXPECT_EQ(x.csMemo, "torque in percent");
                   // The unit is not written by the read, so the text planted beforehand must
                   // still be there.
                   EXPECT_EQ(x.csUnit, "unit before");
                   // Empty, although the line has a second text: that text is used only for
                   // numbers missing from the list.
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
  // The compared channel numbers in one flat list, eleven for each channel in channel order.
  std::vector<std::int32_t> fields;
  bool operator==(const LoadedImage&) const = default;
};

// Bit slots and conversion texts are not part of the image, so two equal images say nothing about
// them. Unit and offset are scaled by 1000 and cut to integers: -12.5 becomes -12500.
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
  // One text with its line breaks already converted is the source of the four files, so they
  // differ in their coding only.
  const std::string text = crlf(kPreset);
  writeFixture(file("utf16.csv"), utf16File(text));
  writeFixture(file("sjis.csv"), codePageFile(codepage::CodePage::ShiftJis, text));
  // This file starts with the UTF-8 byte order mark. The next one has none, so the reader has to
  // find the coding from the bytes themselves.
  writeFixture(file("utf8.csv"), "\xEF\xBB\xBF" + text);
  writeFixture(file("utf8-plain.csv"), text);
  ASSERT_EQ(read("utf16.csv", false, false), 0);
  const LoadedImage fromUtf16 = imageOf(*scope);
  // Checks the reference itself; if it were garbled, the other three could agree with it and still
  // be wrong.
  EXPECT_EQ(fromUtf16.titles[0], "トルク波形");
  for (const char* name : {"sjis.csv", "utf8.csv", "utf8-plain.csv"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(read(name, false, false), 0);
    EXPECT_EQ(imageOf(*scope), fromUtf16);
  }
}

TEST_F(CondFiles, EachReadStartsFromAnEmptyCopy) {
  // A file with all sections comes first, so that each field checked below had something to lose.
  writeUtf16("full.cnd", std::string(kPreset) + rows(100));
  ASSERT_EQ(read("full.cnd", false, true), 0);
  writeUtf16("small.cnd", least("{Title}\n!Small\n"));
  ASSERT_EQ(read("small.cnd", false, true), 0);
  EXPECT_EQ(scope->csLoadedTitle[0], "");
  EXPECT_EQ(scope->csLoadedTitle[1], "Small");
  EXPECT_EQ(scope->csLoadedMemo[1], "");
  // Data was asked for, but a file without a {Data} section is accepted and simply has no rows.
  EXPECT_EQ(scope->wLoadedRows, 0);
  EXPECT_EQ(scope->udLoadedBuf.channels[0].empty[0], kFlagOn);
  EXPECT_EQ(scope->udLoadedChannels[0].boOn, 0);
  EXPECT_EQ(scope->udLoadedTrigger.wTrigMode, 0);
  // The conversion fields stay from the read before.
  EXPECT_EQ(scope->udLoadedChannels[2].boConverted, kFlagOn);
  EXPECT_EQ(scope->udLoadedChannels[2].udConvert.wNo, 1302);
}

TEST_F(CondFiles, ReadingLeavesThePlotAlone) {
  // The plot has to be attached, or there would be nothing to record a call. Both a read that
  // succeeds and one that is refused must stay silent.
  context.plot = &plot;
  writeUtf16("a.cnd", kPreset);
  ASSERT_EQ(read("a.cnd", false, true), 0);
  writeUtf16("b.cnd", "not a condition file\n");
  ASSERT_EQ(read("b.cnd", false, true), -1);
  EXPECT_TRUE(calls.empty());
}

// A file the reader refuses: -1 with the reason; the loaded copy keeps the
// file read before, and the live settings and the shown frame stay.
struct RefusedCase {
  const char* name;
  friend void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }
  // Puts the bad file at the given path; a maker that does nothing leaves the file missing.
  std::function<void(const std::filesystem::path&)> make;
  std::string reason;  // in English
  bool titleOnly = false;
  int messages = 0;  // refusals the text reader shows
};

// The lambda holds its own copy of the text, because it runs long after this function has
// returned.
std::function<void(const std::filesystem::path&)> utf16(std::string text) {
  return [text](const std::filesystem::path& p) { writeFixture(p, utf16File(crlf(text))); };
}
// `text` with `from` replaced by `to` once.
std::string replaced(std::string text, std::string_view from, std::string_view to) {
  const std::size_t at = text.find(from);
  // A table entry whose search text no longer matches the preset fails here by name and does not
  // go on to test an unchanged file. The test below is needed as well, since replacing at npos
  // would throw.
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}
// Takes a fresh copy of the preset each time, so a case has just its own change. Keeping the
// number of lines matters too, because the reasons name line numbers.
std::string presetWith(std::string_view from, std::string_view to) { return replaced(std::string(kPreset), from, to); }

// With the sample data set's messages in English, for the reasons.
class CondRefused : public CondFiles, public ::testing::WithParamInterface<RefusedCase> {
 protected:
  void SetUp() override {
    texts.language = &language;
    // This loader reports success with -1, whereas -1 from the condition file's reader means
    // refused.
    ASSERT_EQ(services::loadTextTableFile(texts.msg, std::filesystem::path(TEV_SAMPLE_DATA_DIR) / "RES" / "MSG.CSV"),
              -1);
    // The bound tables are members of this fixture, so TearDown must put the former ones back
    // before the fixture is destroyed.
    previous = services::bindTextTables(&texts);
  }
  void TearDown() override { services::bindTextTables(previous); }

  // The text tables hold a pointer to this number, so it has to live as long as they do.
  std::int32_t language = services::kLanguageEnglish;
  services::TextTables texts;
  services::TextTables* previous = nullptr;
};

TEST_P(CondRefused, SaysWhyAndChangesNothing) {
  const RefusedCase& c = GetParam();
  // Counts the messages the text reader shows itself. The handler refers to this local variable
  // and is therefore removed right after the read.
  int shown = 0;
  services::setSystemMessageHandler([&](std::string_view, std::string_view message) {
    EXPECT_EQ(message, services::kEucRefusedMessage);
    ++shown;
  });
  setGoldenSetting();
  setGoldenSamples();
  // Gives the shown frame real samples, so that a refused read which cleared it would be noticed.
  scope->udScopeShownBuf = scope->udScopeSaveBuf;
  // A good file fills the loaded copy first. Against an empty copy the checks could not tell a
  // kept state from a cleared one.
  writeUtf16("good.cnd", std::string(kPreset) + rows(100));
  ASSERT_EQ(read("good.cnd", false, true), 0);
  const LoadedImage loaded = imageOf(*scope);
  const ScopeDisplayBuffer loadedSamples = scope->udLoadedBuf;
  const ScopeChannels channels = scope->udScopeChannels;
  const ScopeTriggerSetting trigger = scope->udScopeTrigger;
  const ScopeDisplayBuffer shownBefore = scope->udScopeShownBuf;
  context.plot = &plot;
  context.panel = &panel;
  c.make(file("bad.cnd"));

  std::string why;
  // Called directly with a place for the reason. Data is always asked for, so the cases with
  // faulty rows get as far as their {Data} section.
  EXPECT_EQ(wReadScopeCondFile(*scope, context, file("bad.cnd"), c.titleOnly, true, &why), -1);
  services::setSystemMessageHandler({});
  EXPECT_EQ(why, c.reason);
  EXPECT_TRUE(calls.empty()) << "the plot and the panel are not touched";
  // A refusal is normally reported through the reason alone; only the EUC case expects a message
  // on the screen as well.
  EXPECT_EQ(shown, c.messages);
  EXPECT_EQ(imageOf(*scope), loaded) << "the loaded copy keeps the file read before";
  EXPECT_EQ(scope->udLoadedBuf, loadedSamples);
  // The live settings differ from the preset's, so an accidental apply would show here.
  for (std::size_t i = 0; i < kScopeChannels; ++i) expectSameChannel(scope->udScopeChannels[i], channels[i]);
  EXPECT_EQ(scope->udScopeTrigger, trigger);
  EXPECT_EQ(scope->udScopeShownBuf, shownBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CondRefused,
    ::testing::Values(
        RefusedCase{"Missing", [](const std::filesystem::path&) {}, "The file could not be opened."},
        RefusedCase{"Folder", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); },
                    "The file could not be opened."},
        RefusedCase{"Empty", [](const std::filesystem::path& p) { writeFixture(p, ""); }, "The file is empty."},
        RefusedCase{"BlankLinesOnly", utf16("\n  \n\n"), "The file is empty."},
        RefusedCase{"EucCoded",
                    [](const std::filesystem::path& p) {
                      // The preset itself is valid; only its coding makes the reader refuse it.
                      writeFixture(p, codePageFile(codepage::CodePage::EucJp, crlf(kPreset)));
                    },
                    "The file is not text in a coding the program reads.", false, 1},
        RefusedCase{"ControlCharacter", utf16(presetWith("!Torque waveform", "!Torque\x01waveform")),
                    "Line 3: the line holds characters that are not text."},
        RefusedCase{"TextBeforeTheFirstSection", utf16("# a comment\nF,ReRef\n" + std::string(kPreset)),
                    "Line 2: the file does not begin with a section of an oscilloscope condition file."},
        RefusedCase{"UnknownFirstSection", utf16("{Parameter List}\n" + std::string(kPreset)),
                    "Line 1: the file does not begin with a section of an oscilloscope condition file."},
        RefusedCase{"NoWaveSet", utf16("{Title}\n!t\n{Trigger}\n 100   | AUTO   |\n"),
                    "The file has no {Wave Set} section."},
        RefusedCase{"NoTriggerLine", utf16(presetWith(" 50    | SINGLE | FALL | CH3  | 500.0      | 3\n", "")),
                    "The {Trigger} section ends after 0 of 1 lines."},
        RefusedCase{"NoExpandLineOfAConvertedChannel",
                    utf16(presetWith(" CH3  | 302 |100/4096                    |100/4096                    |0.025\n",
                                     "")),
                    "The {Expand} section has no line for CH3."},
        RefusedCase{"ShortDataSection", utf16(std::string(kPreset) + rows(40)),
                    "The {Data} section ends after 40 of 100 lines."},
        RefusedCase{"DataRowOfTwoFields", utf16(std::string(kPreset) + "{Data}\n 1, 2\n"),
                    "Line 43: the line holds 2 of 4 fields."},
        RefusedCase{"LineCutBeforeOffset", utf16(presetWith("| 1000.0     -12.5     ", "| 1000.0")),
                    "Line 24: the line ends before OFFSET."},
        RefusedCase{"TriggerLineCutBeforePosition", utf16(presetWith("| 500.0      | 3", "| 500.0")),
                    "Line 31: the line ends before POSI."},
        RefusedCase{"UnitDivNotANumber", utf16(presetWith("| 1000.0     -12.5", "| 1000,0     -12.5")),
                    "Line 24: UNIT/DIV is not a number."},
        RefusedCase{"TimeDivNotANumber", utf16(presetWith(" 50    | SINGLE", " 5O    | SINGLE")),
                    "Line 31: TIME is not a number."},
        RefusedCase{"CursorNotANumber", utf16(presetWith("| 75      |", "| 7x      |")),
                    "Line 34: CURSOR1 is not a number."},
        RefusedCase{"MultiplierNotANumber", utf16(presetWith("|0.025\n", "|zero\n")),
                    "Line 39: Multiplier is not a number.", true},
        RefusedCase{"DataFieldNotANumber", utf16(std::string(kPreset) + "{Data}\n 1, 2, x, 4\n" + rows(99).substr(7)),
                    "Line 43: CH3 is not a number."},
        RefusedCase{"HugeUnitDiv", utf16(presetWith("| 1000.0     -12.5", "| 1E+999     -12.5")),
                    "Line 24: UNIT/DIV is out of range."},
        RefusedCase{"HugeDataField",
                    utf16(std::string(kPreset) + "{Data}\n 1, 99999999999999999999, 3, 4\n" + rows(99).substr(7)),
                    "Line 43: CH2 is out of range."},
        RefusedCase{"BitNumberBeyond31", utf16(presetWith("T312", "T332")), "Line 25: CONDITION is out of range."},
        RefusedCase{"HugeMultiplierOfTheTriggerChannel", utf16(replaced(presetWith("|0.025\n", "|1E+308\n"), "500.0 ", "1E300 ")),
                    "Line 31: LEVEL is out of range."}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tev::scope::testing
