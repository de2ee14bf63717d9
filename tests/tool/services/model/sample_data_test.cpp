// The sample data set: every family's definition files load completely in
// every language, with their texts decoded, and the variant files are the
// scrambled forms of their plain sources.
#include <gtest/gtest.h>

#include <optional>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/codepage/code_page.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "tool/services/config/app_settings.h"
#include "tool/services/model/definition_files.h"
#include "tool/services/model/prm_def_file.h"
#include "tool/services/common/drive_globals.h"
#include "tool/services/text/app_paths.h"

namespace tev::model {
namespace {

const std::filesystem::path kData = TEV_SAMPLE_DATA_DIR;
const std::filesystem::path kPlainSources = TEV_PRMDEF_SOURCES_DIR;
const std::vector<std::string> kFamilies = {"J6", "L6", "N6"};

DefinitionSource sourceOf(const std::string& family, std::int32_t language) {
  return DefinitionSource{kData / family / "DAT", language};
}

std::string nameOfParam(const DriveModel& model, std::int32_t no) {
  const ParamDef* entry = model.params.findParam(no);
  // The placeholder lets a missing number fail as a readable text comparison instead of reading
  // through a null pointer.
  return entry ? entry->csName : "<none>";
}

TEST(SampleData, EveryFamilyLoadsCompletelyInEveryLanguage) {
  for (const std::string& family : kFamilies) {
    for (std::int32_t language = 0; language < 4; ++language) {
      SCOPED_TRACE(family + " language " + std::to_string(language));
      // A fresh model for each family and language keeps entries and refusal counters of one round
      // from hiding a gap in the next.
      DriveModel model;
      DefinitionSource source = sourceOf(family, language);
      // The alarm kinds and types are loaded by a call of their own before the steps, and their
      // counts are checked below along with the rest.
      ASSERT_EQ(wLoadAlarmKindType(model, source), 0);
      for (const DefinitionLoadStep& step : definitionLoadSteps()) {
        EXPECT_EQ(step.load(model, source), 0) << step.group;
      }
      EXPECT_GT(model.params.wParamCsvCount, 50);
      EXPECT_GT(model.monitors.wMonitorCsvCount, 20);
      EXPECT_EQ(model.monitors.wExtMonitorCount, 5);
      EXPECT_GT(model.commands.wCommandCount, 5);
      EXPECT_GT(model.alarms.wAlarmCount, 10);
      EXPECT_EQ(model.alarms.wAlarmKindCount, 3);
      EXPECT_EQ(model.alarms.wAlarmTypeCount, 2);
      EXPECT_EQ(model.groups.wMaxParamGroup, 7);
      // The highest group number counts even if that group is empty: the maximum is 7 while group
      // 7, at index 6, is marked as not present.
      EXPECT_EQ(model.groups.udParamGroups[6].boPresent, kFlagOff);
      EXPECT_EQ(model.tables.wTableTypeMax, 31);
      EXPECT_EQ(model.io.hLioInMaxBlock, 2);
      EXPECT_EQ(model.io.hLioOutMaxBlock, 1);
      EXPECT_EQ(model.io.wRegOutMax, 3);
      // Nothing refused: every line fits its record and its table.
      EXPECT_EQ(model.params.wRejectedEntries + model.monitors.wRejectedEntries + model.io.wRejectedEntries +
                    model.tables.wRejectedLines + model.alarms.wRejectedEntries + model.commands.wRejectedEntries +
                    model.groups.wRejectedEntries,
                0);

      // The files fill only the definition lists. Names and labels are looked up in the working
      // lists, which the merges build here from the files alone, as there is no drive or variant
      // list.
      model.params.vMergeParamList();
      model.monitors.vMergeMonitorList();
      const bool japanese = language == 0;
      EXPECT_EQ(nameOfParam(model, 2), japanese ? "位置ループゲイン" : "Position loop gain");
      // The alias takes the place of the name in a label, so this text is the same in every
      // language, unlike that of monitor 300 below, which shows its translated name.
      EXPECT_EQ(model.labelOf(2, 0), "#002  Kp");
      EXPECT_EQ(model.labelOf(300, 0), japanese ? "#300  モータ速度" : "#300  Motor speed");
      EXPECT_EQ(model.params.wGetAnalogScaleKind(40), 5) << "the graph keyword is Japanese in every language";
      EXPECT_EQ(model.io.udLioInNames.at(0, 2).csNames[0], "非常停止");
      EXPECT_EQ(model.io.udLioInNames.at(1, 6).csCode, "JOG+");
      EXPECT_EQ(model.io.udLioInNames.at(2, 0).boNoName, kFlagOn);
      EXPECT_EQ(model.alarms.csGetAlarmTypeText("T2", 0), "リセット可能");
      EXPECT_EQ(model.alarms.csGetAlarmKindText("K1", 1), "Major fault");
      EXPECT_EQ(model.tables.csGetTableTypeName(3, 0), "原点復帰");
      EXPECT_EQ(model.alarms.udGetAlarmDef(16, 1).csName, japanese ? "過電流" : "Overcurrent");
      EXPECT_EQ(model.monitors.udExtMonitors[3].wSubNo, 340);
      EXPECT_EQ(model.monitors.udExtMonitors[0].wSubNo, 300);
      // The opening quote has no partner and belongs to the code, so the loader must not strip it
      // as a field delimiter.
      EXPECT_EQ(model.commands.udCommands[2].csCode, "\"RST");
    }
  }
}

struct Variant {
  std::string family;
  std::string file;
};
const std::vector<Variant> kVariants = {
    {"J6", "J6_STD1_PRMDEF"}, {"J6", "J6_STD3_PRMDEF"}, {"J6", "J6_ML2_PRMDEF"},
    {"L6", "L6_STD1_PRMDEF"}, {"L6", "L6_STD3_PRMDEF"}, {"L6", "L6_PDP1_PRMDEF"},
};

TEST(SampleData, VariantFilesAreTheirScrambledSources) {
  // The table above is written by hand. Comparing its size with the program's own list makes the
  // test fail when a variant is added there but not here.
  ASSERT_EQ(variantFileNames().size(), kVariants.size());
  for (const Variant& v : kVariants) {
    SCOPED_TRACE(v.file);
    const std::filesystem::path def = kData / "RES" / (v.file + ".DEF");
    ASSERT_LT(std::filesystem::file_size(def), kPrmDefMaxBytes);
    const std::string plain = tev::testing::readFile(kPlainSources / (v.file + ".txt"));
    codepage::BytesResult cp932 = codepage::encodeFromUtf8(codepage::CodePage::ShiftJis, plain);
    // A character that code page 932 lacks would be lost in the conversion, so the plain source
    // has to map completely before its bytes can be compared.
    ASSERT_EQ(cp932.unmappable, 0u);
    EXPECT_EQ(tev::testing::readFile(def), scrambleBytes(cp932.bytes, kDefaultPrmDefKey));
  }
}

TEST(SampleData, VariantFilesLoadAndMergeWithTheFamilyDefinitions) {
  for (const Variant& v : kVariants) {
    SCOPED_TRACE(v.file);
    DriveModel model;
    // The family's definition file goes first: loading the variant file merges straight away, and
    // without definitions that merge would do nothing.
    ASSERT_EQ(wLoadParamCsv(model, sourceOf(v.family, 1)), 0);
    std::vector<std::string> faults;
    ASSERT_EQ(wLoadPrmDefFile(model.params, kData / "RES" / (v.file + ".DEF"), kDefaultPrmDefKey,
                              [&faults](std::string_view, std::string_view text) { faults.emplace_back(text); }),
              0);
    EXPECT_TRUE(faults.empty());
    EXPECT_GT(model.params.wPrmDefCount, 50);
    // The working list has as many entries as the variant list, not as the definition file, which
    // may describe parameters that a variant lacks.
    EXPECT_EQ(model.params.wParamCount, model.params.wPrmDefCount) << "merged as the working list";
    EXPECT_EQ(model.params.findParam(29), nullptr) << "the reserved entry is dropped";

    // Every variant parameter has a line in the family's definition file.
    std::set<std::int32_t> fileNumbers;
    // The numbers are gathered from the file's own list, because the working list holds the
    // variant's numbers after the merge and would prove nothing.
    for (std::int32_t i = 0; i < model.params.wParamCsvCount; ++i) fileNumbers.insert(model.params.udParamCsv[i].wNo);
    for (std::int32_t i = 0; i < model.params.wPrmDefCount; ++i) {
      EXPECT_TRUE(fileNumbers.count(model.params.udPrmDefs[i].wNo)) << model.params.udPrmDefs[i].wNo;
    }

    EXPECT_EQ(model.values.udParamValues[2].wValue, 30) << "the default goes into the value table";
    std::int32_t low = 0;
    std::int32_t high = 0;
    EXPECT_TRUE(model.params.boGetParamRange(2, low, high));
    EXPECT_EQ(low, 1);
    EXPECT_EQ(high, 2000);
    EXPECT_TRUE(model.params.boGetParamRange(110, low, high));
    EXPECT_EQ(high, 2147483647) << "a register takes any value";
    const ParamDef* hidden = model.params.findParam(120);
    ASSERT_NE(hidden, nullptr);
    EXPECT_NE(hidden->boHidden, 0);
    const bool ml2 = v.file == "J6_ML2_PRMDEF";
    const bool ccLink = v.file == "L6_STD1_PRMDEF" || v.file == "L6_STD3_PRMDEF";
    // Some parameters belong to certain variants only, so the check works both ways: number 82
    // must be in the ML2 file and absent from the other five.
    EXPECT_EQ(model.params.findParam(82) != nullptr, ml2);
    EXPECT_EQ(model.params.findParam(119) != nullptr, ccLink);
    EXPECT_TRUE(model.params.boGetParamRange(40, low, high));
    // The upper limit of number 40 is a second difference between variants: 350 in the two STD3
    // files and 300 in the other four.
    EXPECT_EQ(high, v.file.find("STD3") != std::string::npos ? 350 : 300);
  }
}

// A program run from the build tree finds the data set beside its executable
// (when the environment names no other folder).
TEST(SampleData, BuildTreeProgramFindsItsDataFolder) {
  tev::testing::ScopedEnv noDataDir("TEV_DATA_DIR", std::nullopt);
  // An empty path drops any folder set earlier, so the program folder is again the one beside the
  // executable.
  services::setProgramFolder({});
  DefinitionSource source = definitionSource(1, services::AppSettings{}.wLanguage);
  EXPECT_TRUE(std::filesystem::exists(source.folder / "E_PARAM.CSV")) << source.folder;
  // The folder ends with a separator, so the first parent_path only removes that and the second
  // one leaves DAT for the family's folder.
  EXPECT_EQ(source.folder.parent_path().parent_path().filename(), "L6");
  EXPECT_TRUE(std::filesystem::exists(services::programFolder() / "RES" / "J6_STD1_PRMDEF.DEF"));
}

// Each family's PARAM folder, where the file dialogs start, is in the data set
// and so beside a program run from the build tree.
TEST(SampleData, EveryFamilyHasItsParamFolderForTheDialogs) {
  tev::testing::ScopedEnv noDataDir("TEV_DATA_DIR", std::nullopt);
  services::setProgramFolder({});
  // The program folder is read here, after the reset and before the loop changes it. Read inside
  // the loop, it would give back whatever the last round had set.
  const std::vector<std::filesystem::path> dataSets = {kData, services::programFolder()};
  for (const std::filesystem::path& data : dataSets) {
    services::setProgramFolder(data);
    for (std::int32_t family = 0; family < 3; ++family) {
      const std::string param = services::dataPath(family, "\\PARAM\\");
      EXPECT_TRUE(std::filesystem::is_directory(param)) << param;
      EXPECT_EQ(services::dialogFolder(family), param);
    }
  }
  // The program folder is shared by the whole process, so it is reset for the tests that follow.
  services::setProgramFolder({});
}

// The loaders fill the model they are given from the source of the current
// family and language, with the key of the user's settings.
TEST(SampleData, ProgramModelLoadsThroughTheCurrentSource) {
  tev::testing::TempDir config;
  // The key is read from the user's settings below. Pointing the settings at an empty folder keeps
  // those of the machine out of the test. The variable is declared after the folder, so it is
  // restored before the folder is removed.
  tev::testing::ScopedEnv configDir("TEV_CONFIG_DIR", config.path().string());
  services::setProgramFolder(kData);
  const std::int32_t language = 0;
  std::int32_t family = 1;
  DriveModel model;

  EXPECT_EQ(wLoadParamCsv(model, definitionSource(family, language)), 0);
  EXPECT_EQ(wLoadMonitorCsv(model, definitionSource(family, language)), 0);
  EXPECT_EQ(wLoadTableNameCsv(model, definitionSource(family, language)), 0);
  vLoadParamGroups(model, definitionSource(family, language));
  EXPECT_EQ(model.groups.wMaxParamGroup, 7);
  EXPECT_EQ(model.params.udParamCsv[2].csName, "位置ループゲイン");
  // The search is by number within the used part of the list, as a list position need not match a
  // parameter number. The unit mm/s then tells the L6 file from that of another family.
  const ParamDef* speedLimit = findDef(model.params.udParamCsv, model.params.wParamCsvCount, 42);
  ASSERT_NE(speedLimit, nullptr);
  EXPECT_EQ(speedLimit->csUnit, "mm/s") << "the L6 folder";
  std::vector<std::string> faults;
  auto collect = [&faults](std::string_view, std::string_view text) { faults.emplace_back(text); };
  EXPECT_EQ(wLoadPrmDefFile(model.params, kData / "RES" / "L6_STD1_PRMDEF.DEF", prmDefKey(), collect), 0);
  EXPECT_EQ(csGetParamLabel(model, 2, 0), "#002  Kp");
  EXPECT_EQ(wLoadPrmDefFile(model.params, kData / "RES" / "absent.DEF", prmDefKey(), collect), -1);
  // The list has gathered faults since the first variant load, so a single one means that the good
  // file reported nothing and the absent file reported once.
  EXPECT_EQ(faults.size(), 1u);

  // The reset empties the working list, the variant list and the groups together, so nothing of
  // the old family is left when another one is loaded.
  model.vResetParamLists();
  EXPECT_EQ(model.params.wParamCount, 0);
  EXPECT_EQ(model.params.wPrmDefCount, 0);
  EXPECT_EQ(model.groups.wMaxParamGroup, 0);

  family = 7;  // no such family: the J6 folder
  EXPECT_EQ(definitionSource(family, language).folder.parent_path().parent_path().filename(), "J6");
  // This folder does not exist, so the load fails with -1 and the definition list is empty
  // afterwards instead of holding the L6 entries.
  services::setProgramFolder(kData / "XX");
  EXPECT_EQ(wLoadParamCsv(model, definitionSource(family, language)), -1) << "a missing file";
  EXPECT_EQ(model.params.wParamCsvCount, 0);

  services::setProgramFolder({});
}

}  // namespace
}  // namespace tev::model
