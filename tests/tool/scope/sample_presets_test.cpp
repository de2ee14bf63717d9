// The oscilloscope presets of the sample data set: every CLIST file of every
// family reads without error in every language, names monitors and extended
// monitors the family lists, and the scan lists them in number order.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tool/scope/cond_file.h"
#include "tool/scope/scope_presets.h"
#include "tool/services/model/definition_files.h"
#include "tool/services/model/drive_model.h"
#include "tool/services/text/text_file.h"

namespace tev::scope {
namespace {

const std::filesystem::path kPresetsData = TEV_SAMPLE_DATA_DIR;

struct FamilyPresets {
  const char* family;
  std::vector<std::int32_t> numbers;
};

// The numbers each family's scan must list, ascending and with gaps; the scan test compares them
// as a sequence and takes the last as the maximum.
const FamilyPresets kFamilies[] = {{"J6", {0, 1, 2, 5, 10}}, {"L6", {0, 3, 7}}, {"N6", {0, 1, 4}}};

// The directory iterator gives no fixed order, so callers may rely only on the count and on what
// each file holds. A missing folder throws and fails the test.
std::vector<std::filesystem::path> presetFiles(const std::filesystem::path& dat) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(dat))
    if (entry.path().filename().string().starts_with("CLIST")) files.push_back(entry.path());
  return files;
}

// Reads each file once per language, with the monitor lists loaded anew each time. Both lists are
// loaded before the merge, and a failed load ends the test there.
TEST(ScopeSamplePresets, EveryFileReadsWithTheFamilysMonitors) {
  for (const FamilyPresets& f : kFamilies) {
    const std::filesystem::path dat = kPresetsData / f.family / "DAT";
    for (std::int32_t language = 0; language < 4; ++language) {
      model::DriveModel driveModel;
      ASSERT_EQ(model::wLoadMonitorCsv(driveModel, {dat, language}), 0);
      ASSERT_EQ(model::wLoadExtMonitorCsv(driveModel, {dat, language}), 0);
      driveModel.monitors.vMergeMonitorList();
      const CondFileContext context{.monitors = driveModel.monitors};
      // One scope takes in all the files of a language in turn, so the checks below see what the
      // latest read left in the udLoaded and csLoaded fields.
      auto scope = std::make_unique<Oscillo>();
      const std::vector<std::filesystem::path> files = presetFiles(dat);
      // One CLIST file more than the scan lists: J6 has five numbers and so six files.
      EXPECT_EQ(files.size(), f.numbers.size() + 1);
      for (const std::filesystem::path& path : files) {
        SCOPED_TRACE(path.string() + " language " + std::to_string(language));
        // Must be fatal: after a failed read the fields could still hold the previous file's
        // values and pass.
        ASSERT_EQ(wReadScopeCondFile(*scope, context, path, false, true), 0);
        // Every language's title and memo must be filled, not just those of the language loaded.
        for (std::size_t v = 0; v < kScopeLanguages; ++v) {
          EXPECT_FALSE(scope->csLoadedTitle[v].empty()) << "title " << v;
          EXPECT_FALSE(scope->csLoadedMemo[v].empty()) << "memo " << v;
        }
        bool anyOn = false;
        for (std::size_t ch = 0; ch < kScopeSignalChannels; ++ch) {
          const ScopeChannelSetting& c = scope->udLoadedChannels[ch];
          if (c.boOn == 0) continue;
          anyOn = true;
          // A converted channel must carry a conversion record for its own source with a usable
          // multiplier; any other source must be found among the merged monitors.
          if (c.boConverted != 0) {
            EXPECT_EQ(c.udConvert.wNo, c.wSource) << "CH" << ch + 1;
            EXPECT_FALSE(c.udConvert.csName.empty()) << "CH" << ch + 1;
            EXPECT_GT(c.udConvert.dMultiplier, 0.0) << "CH" << ch + 1;
          } else {
            EXPECT_NE(driveModel.monitors.findMonitor(c.wSource), nullptr) << "CH" << ch + 1 << " " << c.wSource;
          }
        }
        // Channels that are off are skipped, so without this a preset with no channel on would
        // pass unchecked.
        EXPECT_TRUE(anyOn);
        const bool adjust = path.filename() == kAdjustPresetFileName;
        EXPECT_EQ(scope->wLoadedRows, adjust ? 100 : 0);
      }
    }
  }
}

// The set is gathered over all families together: it fails if one of the three encodings no longer
// occurs or another one turns up, but not when a single family lacks one.
TEST(ScopeSamplePresets, FilesComeInTheReadersEncodings) {
  std::set<services::EncodingTag> encodings;
  for (const FamilyPresets& f : kFamilies)
    for (const std::filesystem::path& path : presetFiles(kPresetsData / f.family / "DAT"))
      encodings.insert(services::csReadTextFile(path).encoding);
  EXPECT_EQ(encodings, (std::set<services::EncodingTag>{services::EncodingTag::SJIS, services::EncodingTag::UNICODE,
                                                        services::EncodingTag::UTF8}));
}

TEST(ScopeSamplePresets, ScanListsThePresetsInNumberOrder) {
  for (const FamilyPresets& f : kFamilies) {
    SCOPED_TRACE(f.family);
    const std::filesystem::path dat = kPresetsData / f.family / "DAT";
    model::DriveModel driveModel;
    ASSERT_EQ(model::wLoadExtMonitorCsv(driveModel, {dat, 1}), 0);
    auto scope = std::make_unique<Oscillo>();
    vScanScopePresets(*scope, {.monitors = driveModel.monitors}, dat, 1);
    model::ListRows rows;
    vFillScopePresetList(*scope, rows);
    std::vector<std::int32_t> numbers;
    for (const model::ListRow& row : rows.rows) {
      numbers.push_back(row.number);
      EXPECT_GT(row.label.size(), 4u) << row.label;
    }
    // Compared as a sequence, so a wrong order, a repeated number or an extra row fails too.
    EXPECT_EQ(numbers, f.numbers);
    // The highest number, not the count: 10 for J6, which has five presets.
    EXPECT_EQ(scope->wScopePresetMax, f.numbers.back());
    EXPECT_EQ(rows.selected, 0);
  }
}

TEST(ScopeSamplePresets, TorquePresetTriggersAtItsLevelInPercent) {
  const std::filesystem::path dat = kPresetsData / "J6" / "DAT";
  model::DriveModel driveModel;
  ASSERT_EQ(model::wLoadExtMonitorCsv(driveModel, {dat, 1}), 0);
  auto scope = std::make_unique<Oscillo>();
  ASSERT_EQ(wReadScopeCondFile(*scope, {.monitors = driveModel.monitors}, dat / "CLIST02.CSV", false, false), 0);
  // The torque preset triggers at 50 % of CH1, written as 2048 raw units.
  EXPECT_EQ(scope->udLoadedTrigger.wTrigCh, 0);
  // 50 % for 2048 units makes one unit about 0.024 %, so with a linear scale the tolerance of
  // 0.001 would not let a level one unit off pass.
  EXPECT_NEAR(scope->udLoadedTrigger.dTrigLevel, 50.0, 0.001);
  EXPECT_EQ(scope->udLoadedTrigger.boCursor, kFlagOn);
  EXPECT_EQ(scope->udLoadedTrigger.wCursorMode, 1);
}

}  // namespace
}  // namespace tev::scope
