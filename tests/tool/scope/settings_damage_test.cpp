// Damaged settings files: files cut at a record or inside a field, text counts
// that run past the end, bytes that are not valid in the code page, missing
// files, and random bytes.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/tool/scope/channel_checks.h"
#include "tests/tool/scope/record_image.h"
#include "tests/tool/scope/scope_fixture.h"

namespace tev::scope::testing {
namespace {

using tev::testing::writeFixture;

// Channels with a value in every field and empty texts: 108 bytes each.
ScopeChannels sampleChannels() {
  ScopeChannels channels{};
  for (std::size_t i = 0; i < kScopeChannels; ++i) {
    ScopeChannelSetting& c = channels[i];
    const auto n = static_cast<std::int32_t>(i);
    c.boAssigned = kFlagOn;
    c.boOn = kFlagOn;
    c.wSource = 300 + n;
    c.boDigital = kFlagOn;
    // Each channel sets a different slot, so bits read into the wrong record or slot would show.
    c.boBitOn[i] = kFlagOn;
    c.wBitNo[i] = 20 + n;
    c.dUnitDiv = 10.0 * (n + 1);
    c.dOffset = 0.5 + n;
    c.boMath = i == kMathChannel ? kFlagOn : kFlagOff;
    c.wParam2 = n % 4;
    // wParam2 and wOperator add up to 3 and so are never equal, which makes a swap of the two
    // fields visible.
    c.wOperator = 3 - n % 4;
    c.wPosition = n + 1;
    c.boDisplay = kFlagOn;
    // The texts of the record stay empty, because the cut positions below count on records of
    // exactly 108 bytes.
    c.udConvert.wSubNo = 7 + n;
    c.udConvert.dMultiplier = 1.5 * (n + 1);
  }
  return channels;
}

ScopeTriggerSetting sampleTrigger() {
  ScopeTriggerSetting t;
  t.wTimeDiv = 2000;
  t.wTrigMode = 1;
  t.wTrigEdge = 0;
  t.wTrigCh = 3;
  t.dTrigLevel = -250.5;
  t.wTrigPosi = 9;
  t.boCapture = kFlagOn;
  t.wCapChMode = 1;
  t.wCapTrigMode = 0;
  // This has to differ from the default of 40, which the truncated file is expected to fall back
  // to.
  t.wCapTrigPos = 91;
  t.wTrigStyle = 0;
  t.wCapCount = 55;
  t.wCapInterval = 20000;
  t.boCursor = kFlagOn;
  t.wCursorMode = 1;
  t.wCursorCh = 2;
  t.wCursor1 = 12;
  t.wCursor2 = 288;
  t.wCursorType = 3;
  t.wRefresh = 10;
  t.wTrigBit = 6;
  return t;
}

ScopeTriggerSetting defaultTrigger() {
  ScopeTriggerSetting t;
  applyTriggerDefaults(t);
  return t;
}

// What the live records hold before a read: a stale value everywhere.
void makeStale(Oscillo& scope) {
  for (ScopeChannelSetting& c : scope.udScopeChannels) {
    c.boOn = kFlagOn;
    // The marks from here on occur in none of the sample files, so a check can tell a field that
    // was read or cleared from one that was left alone.
    c.wSource = 999;
    c.dUnitDiv = 77.0;
    c.udConvert.csName = "stale";
  }
  // The record is reset before it is marked so that nothing an earlier case loaded remains.
  scope.udScopeTrigger = ScopeTriggerSetting{};
  scope.udScopeTrigger.wTimeDiv = 7777;
  scope.udScopeTrigger.wCapChMode = 7777;
  scope.udScopeTrigger.wTrigBit = 7777;
}

enum class File { WaveSet, TriggerSet };

// One damaged file and what loading it must give. The check runs after the load and sees both the
// live records and the reader's report.
struct DamageCase {
  const char* name;
  File file;
  // The file's bytes; nullopt for no file at all.
  std::optional<std::string> bytes;
  // In these cases a damaged or empty file still gives 0; -1 is for a file that is not there, and
  // then the live records keep their values.
  std::int32_t result;
  std::function<void(const Oscillo&, const SettingsRead&)> check;
};

// This is a record as the reader leaves it when the file ends before it.
const ScopeChannelSetting kCleared{};

void expectCleared(const Oscillo& scope, std::size_t from) {
  for (std::size_t i = from; i < kScopeChannels; ++i) {
    SCOPED_TRACE("record " + std::to_string(i) + " is cleared");
    expectSameChannel(scope.udScopeChannels[i], kCleared);
  }
}

void expectStale(const Oscillo& scope) {
  for (const ScopeChannelSetting& c : scope.udScopeChannels) {
    EXPECT_EQ(c.wSource, 999);
    EXPECT_EQ(c.udConvert.csName, "stale");
  }
  EXPECT_EQ(scope.udScopeTrigger.wTimeDiv, 7777);
}

std::vector<DamageCase> damageCases() {
  // The checks capture the sample by value, since they run after this function has returned.
  const ScopeChannels sample = sampleChannels();
  const std::string waveSet = encodeWaveSet(sample, codepage::CodePage::ShiftJis);
  const std::string triggerSet = encodeTriggerSet(sampleTrigger());

  // Record 0 names a text of 65535 bytes, but the file ends 24 bytes later.
  const std::string countPastEnd = RecordImage(108).i32At(2, 340).u16At(82, 0xFFFF).bytes();
  // Record 0's name ends in a lead byte without its second byte.
  ScopeChannels invalidName = sample;
  invalidName[0].udConvert.csName = "AB";
  std::string invalidBytes = encodeWaveSet(invalidName, codepage::CodePage::ShiftJis);
  // The four bytes at 82 are the count 2 and the letters AB; five take their place, the count 3,
  // AB and the lone byte 81 hex. The file grows by one byte and the following fields still line
  // up, since the count grows with it. The literal is split so that A and B are not read as
  // further digits of the hex escape, and its length is given because it holds a zero byte.
  invalidBytes.replace(82, 4, std::string("\x03\x00" "AB\x81", 5));

  return {
      {"WAVESET.DAT cut after record 2", File::WaveSet, waveSet.substr(0, 2 * 108), 0,
       [sample](const Oscillo& s, const SettingsRead& read) {
         // The cut falls on a record boundary at 216 bytes, yet the end counts as early because
         // five records are expected.
         EXPECT_TRUE(read.endedEarly);
         EXPECT_EQ(read.wholeRecords, 2u);
         expectSameChannel(s.udScopeChannels[0], sample[0]);
         expectSameChannel(s.udScopeChannels[1], sample[1]);
         expectCleared(s, 2);
       }},
      {"WAVESET.DAT cut inside record 2's UNIT/DIV", File::WaveSet, waveSet.substr(0, 108 + 50), 0,
       [sample](const Oscillo& s, const SettingsRead& read) {
         EXPECT_TRUE(read.endedEarly);
         EXPECT_EQ(read.wholeRecords, 1u);
         expectSameChannel(s.udScopeChannels[0], sample[0]);
         // Record 1 keeps 50 of its 108 bytes, so what lies ahead of UNIT/DIV is expected from the
         // sample and the rest is cleared field by field below.
         ScopeChannelSetting partial = sample[1];
         partial.dUnitDiv = 0.0;  // the field the file ends in, and every later one, stay cleared
         partial.dOffset = 0.0;
         partial.boMath = 0;
         partial.wParam2 = 0;
         partial.wOperator = 0;
         partial.wPosition = 0;
         partial.boDisplay = 0;
         partial.udConvert = {};
         expectSameChannel(s.udScopeChannels[1], partial);
         expectCleared(s, 2);
       }},
      {"WAVESET.DAT cut inside the bit numbers: the array is taken whole or not at all", File::WaveSet,
       waveSet.substr(0, 15 + 30), 0,
       [](const Oscillo& s, const SettingsRead& read) {
         EXPECT_TRUE(read.endedEarly);
         EXPECT_EQ(s.udScopeChannels[0].boBitOn[0], kFlagOn);
         // The array starts at byte 15 and the file still holds 30 bytes of it, enough for seven
         // whole numbers, yet none is taken: the sample's first number is 20 and 0 is expected.
         EXPECT_EQ(s.udScopeChannels[0].wBitNo[0], 0);
       }},
      {"a text count that runs past the end of the file", File::WaveSet, countPastEnd, 0,
       [](const Oscillo& s, const SettingsRead& read) {
         EXPECT_TRUE(read.endedEarly);
         EXPECT_EQ(read.wholeRecords, 0u);
         // The count lies at 82 and takes two bytes, leaving 108 - 84 = 24 for the text. Fields
         // ahead of it are kept, while the text and everything behind it stay empty.
         EXPECT_EQ(s.udScopeChannels[0].wSource, 340);
         EXPECT_EQ(s.udScopeChannels[0].udConvert.csName, "");
         EXPECT_EQ(s.udScopeChannels[0].udConvert.wSubNo, 0);
         expectCleared(s, 1);
       }},
      {"bytes that are not valid in code page 932 are replaced and counted", File::WaveSet, invalidBytes, 0,
       [sample](const Oscillo& s, const SettingsRead& read) {
         EXPECT_FALSE(read.endedEarly);
         EXPECT_EQ(read.wholeRecords, 5u);
         // An invalid byte is not a failure: the reading goes on, one replacement is counted, and
         // the name ends in the three UTF-8 bytes of U+FFFD.
         EXPECT_EQ(read.invalidText, 1u);
         EXPECT_EQ(s.udScopeChannels[0].udConvert.csName, "AB\xEF\xBF\xBD");
         // The number behind the text comes out right only if exactly the counted bytes were
         // consumed.
         EXPECT_EQ(s.udScopeChannels[0].udConvert.wSubNo, sample[0].udConvert.wSubNo);
         expectSameChannel(s.udScopeChannels[4], sample[4]);
       }},
      {"an empty WAVESET.DAT", File::WaveSet, std::string(), 0,
       [](const Oscillo& s, const SettingsRead& read) {
         EXPECT_TRUE(read.endedEarly);
         expectCleared(s, 0);
       }},
      {"a WAVESET.DAT longer than its records", File::WaveSet, waveSet + "trailing bytes", 0,
       [sample](const Oscillo& s, const SettingsRead& read) {
         EXPECT_FALSE(read.endedEarly);
         EXPECT_EQ(read.wholeRecords, 5u);
         expectSameChannel(s.udScopeChannels[4], sample[4]);
       }},
      {"no WAVESET.DAT", File::WaveSet, std::nullopt, -1,
       [](const Oscillo& s, const SettingsRead&) { expectStale(s); }},
      {"TRIGGER.DAT of 40 bytes", File::TriggerSet, triggerSet.substr(0, 40), 0,
       [](const Oscillo& s, const SettingsRead& read) {
         EXPECT_TRUE(read.endedEarly);
         // The fields up to the capture trigger (bytes 33-36) are read ...
         ScopeTriggerSetting want = sampleTrigger();
         // ... the pre-trigger at 37-40 is cut, so it and every later field take their defaults.
         const ScopeTriggerSetting d = defaultTrigger();
         // The file holds bytes 0 to 39, so three of this field's four are there; a field that is
         // not whole is not used.
         want.wCapTrigPos = d.wCapTrigPos;
         want.wTrigStyle = d.wTrigStyle;
         want.wCapCount = d.wCapCount;
         want.wCapInterval = d.wCapInterval;
         want.boCursor = d.boCursor;
         want.wCursorMode = d.wCursorMode;
         want.wCursorCh = d.wCursorCh;
         want.wCursor1 = d.wCursor1;
         want.wCursor2 = d.wCursor2;
         want.wCursorType = d.wCursorType;
         want.wRefresh = d.wRefresh;
         want.wTrigBit = d.wTrigBit;
         EXPECT_EQ(s.udScopeTrigger, want);
         EXPECT_EQ(s.udScopeTrigger.wCapTrigPos, 40);
       }},
      {"an empty TRIGGER.DAT", File::TriggerSet, std::string(), 0,
       [](const Oscillo& s, const SettingsRead& read) {
         EXPECT_TRUE(read.endedEarly);
         // Unlike the channels, which are cleared, a trigger record with nothing read takes its
         // defaults.
         EXPECT_EQ(s.udScopeTrigger, defaultTrigger());
       }},
      {"no TRIGGER.DAT", File::TriggerSet, std::nullopt, -1,
       [](const Oscillo& s, const SettingsRead&) { expectStale(s); }},
  };
}

TEST_F(ScopeFiles, DamagedFilesAreReadAsFarAsTheyGo) {
  makeDatFolder();
  for (const DamageCase& c : damageCases()) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path path = c.file == File::WaveSet ? waveSetPath() : triggerSetPath();
    // Both files are removed in each round, so a case without bytes finds no file and no case
    // reads one left by another.
    std::filesystem::remove(waveSetPath());
    std::filesystem::remove(triggerSetPath());
    if (c.bytes) writeFixture(path, *c.bytes);
    // The marks go in before the load, because a missing file must leave them and a file that
    // exists must replace them in its own records.
    makeStale(*scope);
    SettingsRead read;
    const std::int32_t result = c.file == File::WaveSet ? scope->wLoadWaveSet(kFamily, &read) : scope->wLoadTriggerSet(kFamily, &read);
    EXPECT_EQ(result, c.result);
    c.check(*scope, read);
  }
}

TEST_F(ScopeFiles, AFolderInThePlaceOfASettingsFileIsMissing) {
  // The path exists but is a folder, so a test for existence alone would take it for a file; the
  // loaders must report it like a missing one.
  std::filesystem::create_directories(waveSetPath());
  std::filesystem::create_directories(triggerSetPath());
  makeStale(*scope);
  EXPECT_EQ(scope->wLoadWaveSet(kFamily), -1);
  EXPECT_EQ(scope->wLoadTriggerSet(kFamily), -1);
  expectStale(*scope);
}

// Random bytes, and valid images with random bytes changed and cut anywhere:
// the readers take what is there and never read past it. Run under the address
// sanitizer this also shows that nothing is read outside the input.
TEST(ScopeSettingsCodec, RandomBytesNeverBreakTheReaders) {
  // The seed is fixed, so the run number in a failure message leads back to the same input.
  std::mt19937 random(20240415);
  ScopeChannels withTexts = sampleChannels();
  // Two-byte characters in the texts let the cuts and changed bytes fall inside a character.
  for (ScopeChannelSetting& c : withTexts) {
    c.udConvert.csName = "速度変換";
    c.udConvert.csMemo = "メモ";
    c.udConvert.csEvalData = "1500*0.5";
  }
  const std::string valid = encodeWaveSet(withTexts, codepage::CodePage::ShiftJis);
  const std::string validTrigger = encodeTriggerSet(sampleTrigger());
  auto channels = std::make_unique<ScopeChannels>();
  for (int run = 0; run < 3000; ++run) {
    std::string bytes;
    // Even runs are pure noise of up to twice the size of a valid file; odd runs change up to four
    // bytes of a valid one and then cut it, so that much of the structure still holds.
    if (run % 2 == 0) {
      std::uniform_int_distribution<std::size_t> length(0, 2 * valid.size());
      bytes.resize(length(random));
      for (char& b : bytes) b = static_cast<char>(random() & 0xFF);
    } else {
      bytes = valid;
      std::uniform_int_distribution<std::size_t> at(0, valid.size() - 1);
      for (int k = 0; k < 4; ++k) bytes[at(random)] = static_cast<char>(random() & 0xFF);
      bytes.resize(at(random));
    }
    const SettingsRead read = decodeWaveSet(bytes, *channels, codepage::CodePage::ShiftJis);
    ASSERT_LE(read.wholeRecords, kScopeChannels);
    // The flag must be set exactly when fewer than all records were whole, whatever the bytes
    // were.
    ASSERT_EQ(read.endedEarly, read.wholeRecords < kScopeChannels) << "run " << run;
    // The channels are reused from run to run, so text left over from an earlier input could also
    // break this limit.
    std::size_t textBytes = 0;
    for (const ScopeChannelSetting& c : *channels)
      for (const std::string* t : {&c.udConvert.csName, &c.udConvert.csFormula, &c.udConvert.csFormula2,
                                   &c.udConvert.csUnit, &c.udConvert.csUnit2, &c.udConvert.csMemo,
                                   &c.udConvert.csEvalData})
        textBytes += t->size();
    // Each byte of the input becomes at most one three-byte character.
    ASSERT_LE(textBytes, 3 * bytes.size()) << "run " << run;

    ScopeTriggerSetting trigger;
    const std::string triggerBytes = run % 2 == 0 ? bytes.substr(0, run % 90) : validTrigger.substr(0, run % 83);
    const SettingsRead triggerRead = decodeTriggerSet(triggerBytes, trigger);
    // The trigger record has no counted text, so the length of the input alone decides whether it
    // ended early.
    ASSERT_EQ(triggerRead.endedEarly, triggerBytes.size() < kTriggerSetBytes) << "run " << run;
  }
}

// What the readers take from any bytes, valid images changed anywhere among
// them, the writers write back so that it reads back equal: a second write
// gives the bytes of the first. Generated records, converted channels with
// texts of both code pages among them, read back field for field.
TEST(ScopeSettingsCodec, WhatTheReadersTakeIsWrittenBackTheSame) {
  std::mt19937 random(46);
  ScopeChannels withTexts = sampleChannels();
  withTexts[2].boConverted = kFlagOn;
  withTexts[2].udConvert.wNo = 1010;
  withTexts[2].udConvert.csName = "Peak torque o340";
  withTexts[2].udConvert.csUnit = "Nm";
  withTexts[2].udConvert.csEvalData = "1/10";
  const std::string valid = encodeWaveSet(withTexts, codepage::CodePage::ShiftJis);
  const std::string validTrigger = encodeTriggerSet(sampleTrigger());
  auto first = std::make_unique<ScopeChannels>();
  auto second = std::make_unique<ScopeChannels>();
  for (int run = 0; run < 2000; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    // Every third run starts from zeros and overwrites the whole length with noise; the others
    // change up to six bytes of a valid file.
    std::string bytes = run % 3 == 0 ? std::string(valid.size(), '\0') : valid;
    std::uniform_int_distribution<std::size_t> at(0, valid.size() - 1);
    for (int k = 0; k < (run % 3 == 0 ? static_cast<int>(valid.size()) : 6); ++k)
      bytes[run % 3 == 0 ? static_cast<std::size_t>(k) : at(random)] = static_cast<char>(random() & 0xFF);
    (void)decodeWaveSet(bytes, *first, codepage::CodePage::ShiftJis);
    const std::string written = encodeWaveSet(*first, codepage::CodePage::ShiftJis);
    (void)decodeWaveSet(written, *second, codepage::CodePage::ShiftJis);
    // The first write is compared with the second and not with the input, whose invalid text was
    // replaced on reading. Comparing bytes also holds for a NaN among the random doubles, which is
    // unequal even to itself.
    ASSERT_EQ(encodeWaveSet(*second, codepage::CodePage::ShiftJis), written);

    std::string triggerBytes = validTrigger;
    for (int k = 0; k < 4; ++k) triggerBytes[random() % triggerBytes.size()] = static_cast<char>(random() & 0xFF);
    ScopeTriggerSetting trigger = sampleTrigger();
    (void)decodeTriggerSet(triggerBytes, trigger);
    const std::string triggerWritten = encodeTriggerSet(trigger);
    // This record starts from default values and the one above from the sample, so a field that
    // the reader skipped could come out different.
    ScopeTriggerSetting again;
    (void)decodeTriggerSet(triggerWritten, again);
    ASSERT_EQ(encodeTriggerSet(again), triggerWritten);
  }

  // Generated records read back field for field.
  auto pick = [&](std::int32_t low, std::int32_t high) {
    // Both ends are included, so pick(0, 5) reaches all six texts below.
    return std::uniform_int_distribution<std::int32_t>(low, high)(random);
  };
  const char* texts[] = {"", "Peak torque o340", "トルク指令", "100/4096", "r/min", "回転速度 o12"};
  for (int run = 0; run < 200; ++run) {
    SCOPED_TRACE("generated " + std::to_string(run));
    ScopeChannels channels{};
    for (ScopeChannelSetting& c : channels) {
      // This flag takes any byte value, not just on and off, and must come back unchanged.
      c.boAssigned = static_cast<std::uint8_t>(pick(0, 255));
      c.boOn = pick(0, 1) ? kFlagOn : kFlagOff;
      c.wSource = pick(-5, 1999);
      c.boDigital = pick(0, 1) ? kFlagOn : kFlagOff;
      for (std::size_t k = 0; k < kBitSlots; ++k) {
        c.boBitOn[k] = pick(0, 1) ? kFlagOn : kFlagOff;
        c.wBitNo[k] = pick(0, 31);
      }
      // A whole number below 2^20 times a power of two is exact in a double, for example 3 and -2
      // give 0.75, so the values can be compared for equality after the round trip.
      c.dUnitDiv = std::ldexp(pick(-1000000, 1000000), pick(-30, 30));
      c.dOffset = std::ldexp(pick(-1000000, 1000000), pick(-30, 30));
      c.boMath = pick(0, 1) ? kFlagOn : kFlagOff;
      c.wParam2 = pick(0, 3);
      c.wOperator = pick(0, 3);
      c.wPosition = pick(0, 10);
      c.boDisplay = pick(0, 1) ? kFlagOn : kFlagOff;
      c.boConverted = pick(0, 1) ? kFlagOn : kFlagOff;
      c.udConvert.wNo = pick(1000, 1999);
      for (std::string* t : {&c.udConvert.csName, &c.udConvert.csFormula, &c.udConvert.csFormula2, &c.udConvert.csUnit,
                             &c.udConvert.csUnit2, &c.udConvert.csMemo, &c.udConvert.csEvalData})
        *t = texts[pick(0, 5)];
      c.udConvert.wSubNo = pick(0, 999);
      c.udConvert.dMultiplier = std::ldexp(pick(1, 1000000), pick(-30, 10));
    }
    (void)decodeWaveSet(encodeWaveSet(channels, codepage::CodePage::ShiftJis), *first, codepage::CodePage::ShiftJis);
    for (std::size_t i = 0; i < kScopeChannels; ++i) {
      SCOPED_TRACE(i);
      expectSameChannel((*first)[i], channels[i]);
    }
    ScopeTriggerSetting trigger;
    trigger.wTimeDiv = pick(1, 5000);
    trigger.wTrigMode = pick(0, 2);
    trigger.wTrigEdge = pick(0, 1);
    trigger.wTrigCh = pick(0, 4);
    trigger.dTrigLevel = std::ldexp(pick(-1000000, 1000000), pick(-20, 20));
    trigger.wTrigPosi = pick(0, 9);
    trigger.boCapture = pick(0, 1) ? kFlagOn : kFlagOff;
    trigger.wCapChMode = pick(0, 1);
    trigger.wCapTrigMode = pick(0, 1);
    trigger.wCapTrigPos = pick(0, 100);
    trigger.wTrigStyle = pick(0, 1);
    trigger.wCapCount = pick(1, 2000);
    trigger.wCapInterval = pick(1, 10000);
    trigger.boCursor = pick(0, 1) ? kFlagOn : kFlagOff;
    trigger.wCursorMode = pick(0, 1);
    trigger.wCursorCh = pick(0, 4);
    trigger.wCursor1 = pick(0, 300);
    trigger.wCursor2 = pick(0, 300);
    trigger.wCursorType = pick(0, 3);
    trigger.wRefresh = pick(1, 10);
    trigger.wTrigBit = pick(0, 7);
    ScopeTriggerSetting back;
    (void)decodeTriggerSet(encodeTriggerSet(trigger), back);
    // The whole record is compared, so a field left out by the writer or reader shows unless its
    // drawn value happens to be the default.
    EXPECT_EQ(back, trigger);
  }
}

}  // namespace
}  // namespace tev::scope::testing
