// The condition file's writer: golden files compared byte for byte, single
// lines of the trigger and cursor sections, fields cut to their width, and
// writes that fail without losing the old file.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>

#include "platform/atomicfile/atomic_file.h"
#include "tests/support/temp_dir.h"
#include "tests/tool/scope/cond_fixture.h"

namespace tev::scope::testing {
namespace {

using tev::testing::readFile;
using tev::testing::writeFixture;

// A golden file (UTF-8 text, one line a line) as the bytes the writer must
// produce: UTF-16LE after FF FE, every line ending in CR LF.
std::string goldenBytes(std::string_view name) {
  std::string text = readFile(std::filesystem::path(TEV_SCOPE_GOLDEN_DIR) / name);
  // A golden file checked out with CR LF would otherwise end up with CR CR LF, because crlf() puts
  // a CR before every LF without looking for one already there.
  std::erase(text, '\r');
  return utf16File(crlf(text));
}

// lineAfter() compares whole lines, so these rules must match the written ones character for
// character; the row checked is the first one below the rule.
constexpr std::string_view kTriggerRule = "#------+--------+------+------+------------+------";
constexpr std::string_view kCursorRule = "#--------+------+------+---------+---------";
constexpr std::string_view kWaveSetRule =
    "#-----+-----+-----+------+-------+-----------------------------------------";

TEST_F(CondFiles, GoldenFileWithoutData) {
  setGoldenSetting();
  // The samples are filled in although the write asks for none: the golden file then shows that
  // withData alone decides whether they are written.
  setGoldenSamples();
  // The memo has a bare LF here and CR LF in the next test; goldenBytes() ends every line in CR
  // LF, so the writer must add a missing CR and not double a present one.
  ASSERT_EQ(write("golden.cnd", "Speed and torque", "Line one\nLine two", false), 0);
  EXPECT_EQ(readFile(file("golden.cnd")), goldenBytes("cond_without_data.txt"));
}

TEST_F(CondFiles, GoldenFileWithData) {
  setGoldenSetting();
  setGoldenSamples();
  ASSERT_EQ(write("golden.cnd", "Speed and torque", "Line one\r\nLine two", true), 0);
  EXPECT_EQ(readFile(file("golden.cnd")), goldenBytes("cond_with_data.txt"));
}

struct LineCase {
  // Doubles as the test's name suffix, so it must be unique in the suite and hold only letters,
  // digits or underscores.
  const char* name;
  friend void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }
  // Runs on top of the golden setting, so a case sets only what differs from it.
  std::function<void(Oscillo&, CondFileContext&)> change;
  std::string_view above;
  const char* line;
};

class CondLines : public CondFiles, public ::testing::WithParamInterface<LineCase> {};

TEST_P(CondLines, Written) {
  const LineCase& c = GetParam();
  setGoldenSetting();
  c.change(*scope, context);
  ASSERT_EQ(write("line.cnd", "", "", false), 0);
  // A missing rule makes lineAfter() return an empty string, which equals none of the expected
  // rows, so the case fails rather than passing unnoticed.
  EXPECT_EQ(lineAfter(writtenText("line.cnd"), c.above), c.line);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CondLines,
    ::testing::Values(
        LineCase{"TriggerAuto",
                 [](Oscillo& s, CondFileContext&) {
                   // Edge, channel, level and position keep their golden values, yet the AUTO row
                   // must leave those columns blank.
                   s.udScopeTrigger.wTrigMode = 0;
                   s.udScopeTrigger.wTimeDiv = 1000;
                 },
                 kTriggerRule, " 1000  | AUTO   |      |      |            |      "},
        LineCase{"TriggerSingleRisingUnconverted",
                 [](Oscillo& s, CondFileContext&) {
                   s.udScopeTrigger.wTrigMode = 2;
                   s.udScopeTrigger.wTrigEdge = 1;
                   // CH1 has no conversion, unlike the golden CH3, so the level is expected in the
                   // row exactly as set.
                   s.udScopeTrigger.wTrigCh = 0;
                   s.udScopeTrigger.dTrigLevel = -1900.25;
                   s.udScopeTrigger.wTrigPosi = 9;
                   s.udScopeTrigger.wTimeDiv = 5;
                 },
                 kTriggerRule, " 5     | SINGLE | RIZE | CH1  | -1900.25   | 9"},
        LineCase{"CursorsOff", [](Oscillo& s, CondFileContext&) { s.udScopeTrigger.boCursor = 0; }, kCursorRule,
                 " OFF     |      |      |         | "},
        LineCase{"TimeCursors",
                 [](Oscillo& s, CondFileContext&) {
                   // wCursorCh is still 2 from the golden setting; the DT row must leave the
                   // channel column blank all the same.
                   s.udScopeTrigger.wCursorMode = 0;
                   s.udScopeTrigger.wCursor1 = 1;
                   s.udScopeTrigger.wCursor2 = 299;
                 },
                 kCursorRule, " ON      | DT   |      | 1       | 299    "},
        LineCase{"SecondFormulaWithDriveKind",
                 [](Oscillo& s, CondFileContext& c) {
                   c.wDriveKindValue = 1;
                   // Copied into CH1 so that the row under test comes directly below the rule,
                   // where lineAfter() looks. The edits after it touch the copy only, and CH3
                   // keeps 100/4096.
                   s.udScopeChannels[0] = s.udScopeChannels[2];
                   s.udScopeChannels[0].udConvert.csFormula2 = "0.001";
                   s.udScopeChannels[0].udConvert.csEvalData = "0.001";
                   s.udScopeChannels[0].udConvert.dMultiplier = 0.001;
                 },
                 "#-----+-----+----------------------------+----------------------------+--------------",
                 " CH1  | 302 |0.001                       |0.001                       |0.001"},
        LineCase{"ValueLongerThanTenCharactersCut",
                 [](Oscillo& s, CondFileContext&) {
                   // Sign and decimal point count towards the ten characters, and the rest is cut,
                   // not rounded: 123456789.125 becomes "123456789." and -98765432.5 becomes
                   // "-98765432.".
                   s.udScopeChannels[0].dUnitDiv = 123456789.125;
                   s.udScopeChannels[0].dOffset = -98765432.5;
                 },
                 kWaveSetRule, " CH1  | 300 | A   | 2    | T     | 123456789. -98765432."}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

TEST_F(CondFiles, CutValueReadsBackAsItsHead) {
  setGoldenSetting();
  scope->udScopeChannels[0].dUnitDiv = 123456789.125;
  ASSERT_EQ(write("cut.cnd", "", "", false), 0);
  ASSERT_EQ(read("cut.cnd", false, false), 0);
  // The read fills udLoadedChannels, apart from the live channels that were written. The file
  // holds "123456789.", so the .125 is lost but the text still parses as a number.
  EXPECT_EQ(scope->udLoadedChannels[0].dUnitDiv, 123456789.0);
}

// Each way a write can fail: -1, and the file holds what it held before.
struct FailCase {
  const char* name;
  friend void PrintTo(const FailCase& c, std::ostream* os) { *os << c.name; }
  std::function<void(Oscillo&)> change;
  // The stage of the atomic write that is made to fail; empty where the setting itself must make
  // the write fail.
  std::optional<atomicfile::Stage> faultAt;
};

class CondWriteFails : public CondFiles, public ::testing::WithParamInterface<FailCase> {};

TEST_P(CondWriteFails, KeepsTheOldFile) {
  const FailCase& c = GetParam();
  setGoldenSetting();
  c.change(*scope);
  const std::string old = utf16File("{Title}\r\nold\r\n");
  // Written before the fault is installed, so the old file is in place whichever stage fails.
  writeFixture(file("keep.cnd"), old);
  // Declared outside the if so that an installed fault lasts through the write below. Its callback
  // returns false only at the chosen stage and lets the others go on.
  std::optional<atomicfile::ScopedFault> fault;
  if (c.faultAt)
    fault.emplace([stage = *c.faultAt](atomicfile::Stage s, const std::filesystem::path&) { return s != stage; });
  // With data, since the out-of-range case fails on a sample, which a write without data would not
  // reach.
  EXPECT_EQ(write("keep.cnd", "new", "", true), -1);
  EXPECT_EQ(readFile(file("keep.cnd")), old);
  // The old file must also be alone in the folder: a failed write may not leave its temporary file
  // behind.
  EXPECT_EQ(tev::testing::entriesOf(folder.path()), std::set<std::string>{"keep.cnd"});
}

// The first case leaves the trigger on CH3, whose level is converted to raw through the
// multiplier: 12.5 / (100/4096) = 512, but a multiplier of 0 gives no finite result.
INSTANTIATE_TEST_SUITE_P(
    Cases, CondWriteFails,
    ::testing::Values(
        FailCase{"ConvertedTriggerChannelWithoutMultiplier",
                 [](Oscillo& s) { s.udScopeChannels[2].udConvert.dMultiplier = 0.0; }, std::nullopt},
        FailCase{"ConvertedSampleOutOfRange",
                 [](Oscillo& s) {
                   // Moves the trigger to the unconverted CH1, so that the huge multiplier matters
                   // for the sample and not for the trigger level.
                   s.udScopeTrigger.wTrigCh = 0;
                   s.udScopeChannels[2].udConvert.dMultiplier = 1e308;
                   // 1000 * 1e308 is beyond the largest double, about 1.8e308. Clearing the empty
                   // flag makes slot 40 count as a sample.
                   s.udScopeSaveBuf.channels[2].raw[40] = 1000;
                   s.udScopeSaveBuf.channels[2].empty[40] = kFlagOff;
                 },
                 std::nullopt},
        FailCase{"TemporaryFileNotCreated", [](Oscillo&) {}, atomicfile::Stage::CreateTemp},
        FailCase{"WriteFails", [](Oscillo&) {}, atomicfile::Stage::Write},
        FailCase{"FlushFails", [](Oscillo&) {}, atomicfile::Stage::Flush},
        FailCase{"RenameFails", [](Oscillo&) {}, atomicfile::Stage::Rename}),
    [](const ::testing::TestParamInfo<FailCase>& info) { return std::string(info.param.name); });

TEST_F(CondFiles, FolderInTheFilesPlaceFailsTheWrite) {
  setGoldenSetting();
  std::filesystem::create_directory(file("taken.cnd"));
  // Gives the folder some content, so the test also notices a writer that clears the folder away
  // to make room for its file.
  writeFixture(file("taken.cnd") / "inside.txt", "kept");
  EXPECT_EQ(write("taken.cnd", "", "", false), -1);
  EXPECT_TRUE(std::filesystem::is_directory(file("taken.cnd")));
  EXPECT_EQ(readFile(file("taken.cnd") / "inside.txt"), "kept");
}

TEST_F(CondFiles, MissingFolderFailsTheWrite) {
  setGoldenSetting();
  EXPECT_EQ(wWriteScopeCondFile(*scope, context, folder / "nowhere" / "a.cnd", "", "", false), -1);
  // The writer must not create the missing parent folder, not even on its way to failing.
  EXPECT_FALSE(std::filesystem::exists(folder / "nowhere"));
}

TEST_F(CondFiles, WriteReplacesAnExistingFile) {
  setGoldenSetting();
  writeFixture(file("old.cnd"), "old bytes");
  ASSERT_EQ(write("old.cnd", "Speed and torque", "Line one\nLine two", false), 0);
  // The same golden file as in the first test, though no samples are set here; a byte-for-byte
  // match also rules out remains of the old content.
  EXPECT_EQ(readFile(file("old.cnd")), goldenBytes("cond_without_data.txt"));
}

}  // namespace
}  // namespace tev::scope::testing
