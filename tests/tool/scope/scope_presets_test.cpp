// The preset scan and list: numbered files with gaps, the title of the UI
// language, files that cannot be read, and what a scan leaves behind.
#include "tool/scope/scope_presets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/temp_dir.h"
#include "tests/tool/scope/channel_checks.h"
#include "tests/tool/scope/cond_fixture.h"
#include "tool/services/common/system_message.h"

namespace tev::scope::testing {
namespace {

using tev::testing::writeFixture;

// Writes numbered preset files into the fixture's folder, scans them and checks the preset table,
// the list built from it and the settings the scan must not touch. scan fills the table and its
// maximum in the shared scope, and list only turns that table into rows, so a scan has to come
// first. presetText wraps the given title lines in a small but complete settings text. The mark
// before a title picks its language: none for Japanese, ! for English, ? for simplified and $ for
// traditional Chinese.
std::string presetText(std::string_view titles) {
  return "{Title}\n" + std::string(titles) +
         "\n{Wave Set}\n"
         " CH1  | 300 | A   | 2    | T     | 1000.0     0.0       \n"
         "{Trigger}\n 50    | NORMAL | RIZE | CH1  | 10.0       | 3\n"
         "{Expand}\n CH1  | --- |----------------------------|----------------------------|--------------\n";
}

class ScopePresets : public CondFiles {
 protected:
  void scan(std::int32_t language) { vScanScopePresets(*scope, context, folder.path(), language); }
  model::ListRows list() {
    model::ListRows rows;
    // A row left from before must be gone after the fill, which replaces the list and does not
    // append to it.
    rows.rows.push_back({"stale", 42});
    vFillScopePresetList(*scope, rows);
    return rows;
  }
};

std::vector<std::string> labels(const model::ListRows& rows) {
  std::vector<std::string> out;
  for (const model::ListRow& row : rows.rows) out.push_back(row.label);
  return out;
}
std::vector<std::int32_t> numbers(const model::ListRows& rows) {
  std::vector<std::int32_t> out;
  for (const model::ListRow& row : rows.rows) out.push_back(row.number);
  return out;
}

TEST_F(ScopePresets, NoFilesGiveAnEmptyListWithNothingSelected) {
  // A name without a number and one with three digits both fall outside 00 to 99 and are passed
  // over.
  writeFixture(file("CLIST.CSV"), "not a preset");
  writeFixture(file("CLIST100.CSV"), utf16File(crlf(presetText("!Too high"))));
  scan(1);
  // The maximum is 0 here and also when preset 0 alone exists, so the present flags have to tell
  // the two apart.
  EXPECT_EQ(scope->wScopePresetMax, 0);
  for (const ScopePreset& p : scope->udScopePresets) EXPECT_EQ(p.boPresent, 0);
  const model::ListRows rows = list();
  EXPECT_TRUE(rows.rows.empty());
  EXPECT_EQ(rows.selected, -1);
}

TEST_F(ScopePresets, NumberedFilesWithGaps) {
  writeUtf16("CLIST05.CSV", presetText("速度\n!Speed"));
  writeUtf16("CLIST12.CSV", presetText("トルク\n!Torque"));
  scan(1);
  // The maximum is the highest number found, not the count of files, so the gaps lie inside its
  // range.
  EXPECT_EQ(scope->wScopePresetMax, 12);
  const model::ListRows rows = list();
  EXPECT_EQ(labels(rows), (std::vector<std::string>{"#05:Speed", "#12:Torque"}));
  EXPECT_EQ(numbers(rows), (std::vector<std::int32_t>{5, 12}));
  // The selection is a row index: row 0 is preset 5.
  EXPECT_EQ(rows.selected, 0);
}

TEST_F(ScopePresets, PresetZeroAlone) {
  writeUtf16("CLIST00.CSV", presetText("!First"));
  scan(1);
  EXPECT_EQ(scope->wScopePresetMax, 0);
  EXPECT_EQ(labels(list()), (std::vector<std::string>{"#00:First"}));
}

struct LanguageCase {
  const char* name;
  // GoogleTest prints the parameter through this function; without it the raw bytes of the struct
  // would appear in the output.
  friend void PrintTo(const LanguageCase& c, std::ostream* os) { *os << c.name; }
  std::int32_t language;
  const char* label;
};

class ScopePresetLanguages : public ScopePresets, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(ScopePresetLanguages, TitleOfTheUiLanguage) {
  writeUtf16("CLIST07.CSV", presetText("日本語\n!English\n?Simplified\n$Traditional"));
  writeUtf16("CLIST08.CSV", presetText("!English only"));
  scan(GetParam().language);
  // The rows run in order of number, so the front one is preset 7, which has a title in each
  // language.
  EXPECT_EQ(list().rows.front().label, GetParam().label);
}

INSTANTIATE_TEST_SUITE_P(Cases, ScopePresetLanguages,
                         ::testing::Values(LanguageCase{"Japanese", 0, "#07:日本語"},
                                           LanguageCase{"English", 1, "#07:English"},
                                           LanguageCase{"Simplified", 2, "#07:Simplified"},
                                           LanguageCase{"Traditional", 3, "#07:Traditional"},
                                           LanguageCase{"OtherIsEnglish", 7, "#07:English"}),
                         [](const ::testing::TestParamInfo<LanguageCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(ScopePresets, TitleWithoutTheLanguagesVariantIsEmpty) {
  writeUtf16("CLIST05.CSV", presetText("!English only"));
  scan(0);
  // Language 0 takes the unmarked title and does not fall back to the English one, though the
  // unknown language 7 does read English; the preset stays in the list with an empty title.
  EXPECT_EQ(labels(list()), (std::vector<std::string>{"#05:"}));
}

TEST_F(ScopePresets, UnreadableFilesAreListedWithWhatWasParsed) {
  int refusals = 0;
  services::setSystemMessageHandler([&](std::string_view, std::string_view message) {
    EXPECT_EQ(message, services::kEucRefusedMessage);
    ++refusals;
  });
  writeFixture(file("CLIST03.CSV"), "");
  writeFixture(file("CLIST04.CSV"),
               codePageFile(codepage::CodePage::EucJp, crlf(presetText("日本語の題名\n!EUC title"))));
  writeUtf16("CLIST06.CSV", presetText("!Readable"));
  scan(1);
  // The handler holds a reference to the local counter, so it is taken out before the test ends.
  services::setSystemMessageHandler({});
  // The empty file gives no message; the one refusal comes from the EUC file.
  EXPECT_EQ(refusals, 1);
  EXPECT_EQ(labels(list()), (std::vector<std::string>{"#03:", "#04:", "#06:Readable"}));
  EXPECT_EQ(scope->wScopePresetMax, 6);
  // Picking one of them fails, so that nothing is applied.
  EXPECT_EQ(wReadScopeCondFile(*scope, context, scopePresetPath(folder.path(), 3), false, false), -1);
  EXPECT_EQ(wReadScopeCondFile(*scope, context, scopePresetPath(folder.path(), 4), false, false), -1);
  EXPECT_EQ(wReadScopeCondFile(*scope, context, scopePresetPath(folder.path(), 6), false, false), 0);
}

TEST_F(ScopePresets, ScanChangesNoLiveSettingAndEmptiesTheLoadedCopy) {
  writeUtf16("CLIST01.CSV", presetText("!One"));
  writeUtf16("CLIST02.CSV", presetText("!Two"));
  writeUtf16("loaded.cnd", presetText("!Loaded\n{!Memo}\nmemo"));
  // The loaded copy is filled first, since the check that the scan empties it would otherwise
  // prove nothing.
  ASSERT_EQ(read("loaded.cnd", false, false), 0);
  ASSERT_EQ(scope->udLoadedChannels[0].boOn, kFlagOn);
  setGoldenSetting();
  const ScopeChannels live = scope->udScopeChannels;
  const ScopeTriggerSetting liveTrigger = scope->udScopeTrigger;

  scan(1);
  for (std::size_t i = 0; i < kScopeChannels; ++i) expectSameChannel(scope->udScopeChannels[i], live[i]);
  EXPECT_EQ(scope->udScopeTrigger, liveTrigger);
  for (const ScopeChannelSetting& c : scope->udLoadedChannels) EXPECT_EQ(c.boOn, 0);
  for (const std::string& title : scope->csLoadedTitle) EXPECT_EQ(title, "");
  for (const std::string& memo : scope->csLoadedMemo) EXPECT_EQ(memo, "");
  EXPECT_EQ(scope->udLoadedTrigger.wTrigMode, 0);
  // An emptied trigger record has a time base of 100, not 0.
  EXPECT_EQ(scope->udLoadedTrigger.wTimeDiv, 100);
}

TEST_F(ScopePresets, RescanForgetsRemovedFiles) {
  writeUtf16("CLIST09.CSV", presetText("!Nine"));
  writeUtf16("CLIST02.CSV", presetText("!Two"));
  scan(1);
  EXPECT_EQ(scope->wScopePresetMax, 9);
  std::filesystem::remove(file("CLIST09.CSV"));
  scan(1);
  // Removing the highest number must bring the maximum down, from 9 to 2.
  EXPECT_EQ(scope->wScopePresetMax, 2);
  EXPECT_EQ(scope->udScopePresets[9].boPresent, 0);
  EXPECT_EQ(scope->udScopePresets[9].csTitle, "");
  EXPECT_EQ(labels(list()), (std::vector<std::string>{"#02:Two"}));
}

TEST(ScopePresetPaths, NamesInTheDataFolder) {
  const std::filesystem::path dat = "/data/L6/DAT";
  EXPECT_EQ(scopePresetPath(dat, 0), dat / "CLIST00.CSV");
  EXPECT_EQ(scopePresetPath(dat, 7), dat / "CLIST07.CSV");
  EXPECT_EQ(scopePresetPath(dat, 99), dat / "CLIST99.CSV");
  // This name carries no number, so it cannot collide with a numbered preset.
  EXPECT_EQ(adjustPresetPath(dat), dat / "CLIST_ADJUST.CSV");
}

}  // namespace
}  // namespace tev::scope::testing
