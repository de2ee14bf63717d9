// WAVESET.DAT and TRIGGER.DAT: byte images of the defaults, a converted
// channel with Japanese texts, writes that fail, and the \DAT\ folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "platform/atomicfile/atomic_file.h"
#include "tests/support/temp_dir.h"
#include "tests/tool/scope/channel_checks.h"
#include "tests/tool/scope/record_image.h"
#include "tests/tool/scope/scope_fixture.h"

namespace tev::scope::testing {
namespace {

using tev::testing::readFile;
using tev::testing::writeFixture;

// WAVESET.DAT of the channel defaults, placed field by field at the record
// layout's offsets: reserved 0, assigned 1, source 2, digital 6, bit flags 7,
// bit numbers 15, UNIT/DIV 47, OFFSET 55, math 63, second operand 64,
// operator 68, POSITION 72, shown 76, converted 77, extended monitor 78, six
// text counts from 82, sub-number 94, multiplier 98, evaluation text 106.
std::string defaultWaveSetImage() {
  struct Row {
    std::int32_t source;
    double unitDiv;
    std::uint8_t math;
    std::int32_t position;
  };
  const Row rows[] = {{340, 1000.0, 0, 2}, {342, 1000.0, 0, 4}, {370, 10000.0, 0, 6}, {371, 10000.0, 0, 8},
                      {0, 10000.0, 255, 5}};
  RecordImage image(5 * 108);
  for (std::size_t i = 0; i < 5; ++i) {
    const std::size_t base = i * 108;
    image.i32At(base + 2, rows[i].source)
        .doubleAt(base + 47, rows[i].unitDiv)
        .byteAt(base + 63, rows[i].math)
        .i32At(base + 72, rows[i].position);
  }
  return image.bytes();
}

// TRIGGER.DAT of the trigger defaults, at the record layout's offsets.
std::string defaultTriggerSetImage() {
  return RecordImage(82)
      .i32At(0, 100)      // TIME/DIV
      .i32At(4, 2)        // SINGLE
      .i32At(8, 1)        // rising
      .i32At(12, 2)       // CH3
      .doubleAt(16, 1900.0)
      .i32At(24, 4)       // trigger POSITION
      .byteAt(28, 0)      // no capture
      .i32At(29, 0)       // channel mode
      .i32At(33, 1)       // capture trigger single
      .i32At(37, 40)      // pre-trigger
      .i32At(41, 1)       // analog
      .i32At(45, 101)     // count
      .i32At(49, 1000)    // interval
      .byteAt(53, 0)      // cursors off
      .i32At(54, 0)       // time cursors
      .i32At(58, 0)       // cursor channel
      .i32At(62, 150)
      .i32At(66, 150)
      .i32At(70, 0)       // cursor type
      .i32At(74, 1)       // GRAPH refresh
      .i32At(78, 0)       // trigger bit slot
      .bytes();
}

TEST(ScopeSettingsImage, DoublesAreLittleEndianIeee) {
  // 1000.0 is 0x408F400000000000; 1900.0 is 0x409DB00000000000.
  EXPECT_EQ(defaultWaveSetImage().substr(47, 8), std::string("\x00\x00\x00\x00\x00\x40\x8F\x40", 8));
  EXPECT_EQ(defaultTriggerSetImage().substr(16, 8), std::string("\x00\x00\x00\x00\x00\xB0\x9D\x40", 8));
}

TEST_F(ScopeFiles, TheDefaultsAreWrittenByteForByteAndReadBack) {
  scope->vDefaultScopeChannels();
  scope->vDefaultScopeTrigger();
  ASSERT_EQ(scope->wSaveWaveSet(kFamily), 0);
  ASSERT_EQ(scope->wSaveTriggerSet(kFamily), 0);
  const std::string waveSet = readFile(waveSetPath());
  const std::string triggerSet = readFile(triggerSetPath());
  EXPECT_EQ(waveSet.size(), 540u) << "five records of 108 bytes";
  EXPECT_EQ(triggerSet.size(), 82u);
  EXPECT_EQ(waveSet, defaultWaveSetImage());
  EXPECT_EQ(triggerSet, defaultTriggerSetImage());

  // The hand-built images read back into a fresh state give the defaults.
  auto fresh = std::make_unique<Oscillo>();
  fresh->udScopeChannels[1].udConvert.csName = "stale";
  writeFixture(waveSetPath(), defaultWaveSetImage());
  writeFixture(triggerSetPath(), defaultTriggerSetImage());
  SettingsRead read;
  ASSERT_EQ(fresh->wLoadWaveSet(kFamily, &read), 0);
  EXPECT_FALSE(read.endedEarly);
  EXPECT_EQ(read.wholeRecords, 5u);
  for (std::size_t i = 0; i < kScopeChannels; ++i) {
    SCOPED_TRACE(i);
    expectSameChannel(fresh->udScopeChannels[i], scope->udScopeChannels[i]);
  }
  ASSERT_EQ(fresh->wLoadTriggerSet(kFamily, &read), 0);
  EXPECT_FALSE(read.endedEarly);
  EXPECT_EQ(fresh->udScopeTrigger, scope->udScopeTrigger);
}

TEST_F(ScopeFiles, AConvertedChannelWithJapaneseTextsSurvivesAWriteAndARead) {
  ScopeChannelSetting& ch = scope->udScopeChannels[2];
  ch.boOn = kFlagOn;
  ch.wSource = 1300;
  ch.dUnitDiv = 0.5;
  ch.dOffset = -12.25;
  ch.wPosition = 3;
  ch.boDisplay = kFlagOn;
  ch.boConverted = kFlagOn;
  ch.udConvert.wNo = 1300;
  ch.udConvert.csName = "速度変換";
  ch.udConvert.csFormula = "#300*60/8192";
  ch.udConvert.csFormula2 = "#300/1000";
  ch.udConvert.csUnit = "回転/分";
  ch.udConvert.csUnit2 = "ｍ／秒";
  ch.udConvert.csMemo = "メモ：テスト";
  ch.udConvert.wSubNo = 300;
  ch.udConvert.dMultiplier = 0.0073242187500000;
  ch.udConvert.csEvalData = "1500*60/8192";
  SettingsWrite written;
  ASSERT_EQ(scope->wSaveWaveSet(kFamily, &written), 0);
  EXPECT_EQ(written.unmappable, 0u);
  EXPECT_EQ(written.cutTexts, 0u);

  // The name is stored as its byte count and its code page 932 bytes.
  const std::string bytes = readFile(waveSetPath());
  ASSERT_GE(bytes.size(), 3 * 108u);
  EXPECT_EQ(bytes.substr(2 * 108 + 82, 10), std::string("\x08\x00\x91\xAC\x93\x78\x95\xCF\x8A\xB7", 10));

  auto fresh = std::make_unique<Oscillo>();
  SettingsRead read;
  ASSERT_EQ(fresh->wLoadWaveSet(kFamily, &read), 0);
  EXPECT_EQ(read.invalidText, 0u);
  EXPECT_EQ(read.wholeRecords, 5u);
  for (std::size_t i = 0; i < kScopeChannels; ++i) {
    SCOPED_TRACE(i);
    expectSameChannel(fresh->udScopeChannels[i], scope->udScopeChannels[i]);
  }
}

TEST_F(ScopeFiles, TextsTheCodePageCannotHoldAreWrittenAsQuestionMarksAndCounted) {
  scope->udScopeChannels[0].udConvert.csName = "A\xF0\x9F\x98\x80" "B";  // an emoji between two letters
  SettingsWrite written;
  ASSERT_EQ(scope->wSaveWaveSet(kFamily, &written), 0);
  EXPECT_EQ(written.unmappable, 1u);
  ASSERT_EQ(scope->wLoadWaveSet(kFamily), 0);
  EXPECT_EQ(scope->udScopeChannels[0].udConvert.csName, "A?B");
}

TEST_F(ScopeFiles, ATextLongerThanItsCountCanHoldIsCutAtACharacter) {
  // One letter and 40000 double-byte characters are 80001 bytes in code page
  // 932: the text keeps the letter and the 32767 characters that fill exactly
  // 65535 bytes.
  std::string longText = "a";
  for (int i = 0; i < 40000; ++i) longText += "速";
  scope->udScopeChannels[4].udConvert.csMemo = longText;
  SettingsWrite written;
  ASSERT_EQ(scope->wSaveWaveSet(kFamily, &written), 0);
  EXPECT_EQ(written.cutTexts, 1u);
  SettingsRead read;
  ASSERT_EQ(scope->wLoadWaveSet(kFamily, &read), 0);
  EXPECT_EQ(read.wholeRecords, 5u) << "the records after the long text are intact";
  EXPECT_EQ(read.invalidText, 0u) << "no character is split";
  EXPECT_EQ(scope->udScopeChannels[4].udConvert.csMemo, longText.substr(0, 1 + 32767 * 3));
}

TEST_F(ScopeFiles, TriggerSetIsWrittenAs82Bytes) {
  scope->vDefaultScopeTrigger();
  scope->udScopeTrigger.wTimeDiv = 5000;
  scope->udScopeTrigger.dTrigLevel = -3.5;
  ASSERT_EQ(scope->wSaveTriggerSet(kFamily), 0);
  EXPECT_EQ(std::filesystem::file_size(triggerSetPath()), 82u);
  const ScopeTriggerSetting saved = scope->udScopeTrigger;
  scope->vDefaultScopeTrigger();
  ASSERT_EQ(scope->wLoadTriggerSet(kFamily), 0);
  EXPECT_EQ(scope->udScopeTrigger, saved);
}

TEST_F(ScopeFiles, AMissingDatFolderIsCreated) {
  ASSERT_FALSE(std::filesystem::exists(folder / "J6"));
  scope->vDefaultScopeChannels();
  ASSERT_EQ(scope->wSaveWaveSet(kFamily), 0);
  ASSERT_EQ(scope->wSaveTriggerSet(kFamily), 0);
  EXPECT_TRUE(std::filesystem::is_directory(datFolder()));
  EXPECT_EQ(std::filesystem::file_size(waveSetPath()), 540u);
  EXPECT_EQ(std::filesystem::file_size(triggerSetPath()), 82u);
}

TEST_F(ScopeFiles, ASaveThatCannotBeWrittenReturnsMinusOneAndKeepsTheOldFile) {
  using atomicfile::Stage;
  struct Case {
    const char* name;
    Stage failing;
  };
  const Case cases[] = {
      {"the temporary file cannot be created", Stage::CreateTemp},
      {"the bytes cannot be written", Stage::Write},
      {"the bytes cannot be flushed", Stage::Flush},
      {"the temporary file cannot be renamed over the old one", Stage::Rename},
  };
  makeDatFolder();
  scope->vDefaultScopeChannels();
  scope->vDefaultScopeTrigger();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFixture(waveSetPath(), "old wave settings");
    writeFixture(triggerSetPath(), "old trigger settings");
    atomicfile::ScopedFault fault([&](Stage stage, const std::filesystem::path&) { return stage != c.failing; });
    EXPECT_EQ(scope->wSaveWaveSet(kFamily), -1);
    EXPECT_EQ(scope->wSaveTriggerSet(kFamily), -1);
    EXPECT_EQ(readFile(waveSetPath()), "old wave settings");
    EXPECT_EQ(readFile(triggerSetPath()), "old trigger settings");
  }
  EXPECT_EQ(tev::testing::entriesOf(datFolder()), (std::set<std::string>{"WAVESET.DAT", "TRIGGER.DAT"}))
      << "no temporary file is left behind";
}

TEST_F(ScopeFiles, ASaveOverAFolderOrIntoAFileReturnsMinusOne) {
  // A folder stands where WAVESET.DAT would be.
  std::filesystem::create_directories(waveSetPath());
  EXPECT_EQ(scope->wSaveWaveSet(kFamily), -1);
  EXPECT_TRUE(std::filesystem::is_directory(waveSetPath()));
  // A file stands where the \DAT\ folder would be.
  std::filesystem::remove_all(datFolder());
  writeFixture(datFolder(), "not a folder");
  EXPECT_EQ(scope->wSaveTriggerSet(kFamily), -1);
  EXPECT_EQ(readFile(datFolder()), "not a folder");
}

TEST_F(ScopeFiles, WithoutWaveSetTheLoadingPanelStartsFromTheDefaults) {
  // The acquisition panel's load: read the files, take the defaults of a record
  // whose file is missing.
  if (scope->wLoadWaveSet(kFamily) == -1) scope->vDefaultScopeChannels();
  if (scope->wLoadTriggerSet(kFamily) == -1) scope->vDefaultScopeTrigger();
  const std::int32_t sources[] = {340, 342, 370, 371};
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(scope->udScopeChannels[i].wSource, sources[i]);
    EXPECT_EQ(scope->udScopeChannels[i].boOn, 0);
    EXPECT_EQ(scope->udScopeChannels[i].boMath, 0);
  }
  EXPECT_EQ(scope->udScopeChannels[4].wPosition, 5);
  EXPECT_EQ(scope->udScopeChannels[4].boMath, kFlagOn);
  EXPECT_EQ(scope->udScopeChannels[4].boOn, 0);
  EXPECT_EQ(scope->udScopeTrigger.wTrigCh, 2) << "CH3";
}

}  // namespace
}  // namespace tev::scope::testing
