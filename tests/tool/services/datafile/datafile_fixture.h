#pragma once
// Fakes and a fixture for the drive data file tests: a drive, the windows and
// a clock that the tests set, and a model loaded from the sample data set.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/codepage/utf.h"
#include "tool/services/common/drive_globals.h"
#include "tool/services/config/app_settings.h"
#include "tool/services/datafile/data_file_env.h"
#include "tool/services/datafile/viewer_tables.h"
#include "tool/services/lang/language.h"
#include "tool/services/model/definition_files.h"
#include "tool/services/model/drive_model.h"
#include "tool/services/model/prm_def_file.h"

namespace tev::datafile::testing {

inline const std::filesystem::path kSampleData = TEV_SAMPLE_DATA_DIR;

class FakeDrive final : public DriveAccess {
 public:
  bool portOpen = false;
  std::int32_t family = -1;         // what the base string names
  std::int32_t statusOnRead = 0;    // what a fresh read of status register 1 gives
  std::int32_t status = 0;          // status register 1 as last read
  std::int32_t statusReads = 0;
  std::int32_t familyReads = 0;

  bool boPortOpen() const override { return portOpen; }
  std::int32_t wGetDriveFamily() override {
    ++familyReads;
    return family;
  }
  void GetStatusReg1() override {
    ++statusReads;
    status = statusOnRead;
  }
  std::int32_t wStatusReg1() const override { return status; }
};

class FakeUi final : public DataFileUi {
 public:
  bool answer = false;  // the answer to every question
  std::vector<std::string> questions;
  std::int32_t pumps = 0;
  std::int32_t progressSteps = 0;
  std::int32_t statusShown = 0;
  std::int32_t statusClosed = 0;
  std::string remarksLabel;
  std::string remarks;

  void pumpMessages() override { ++pumps; }
  void advanceMainProgress() override { ++progressSteps; }
  bool askYesNo(const std::string& message) override {
    questions.push_back(message);
    return answer;
  }
  void showLoadStatus() override { ++statusShown; }
  void showLoadRemarks(const std::string& label, const std::string& report) override {
    remarksLabel = label;
    remarks = report;
  }
  void closeLoadStatus() override { ++statusClosed; }
};

class FixedClock final : public Clock {
 public:
  LocalDateTime time{2026, 3, 5, 9, 7};
  LocalDateTime now() const override { return time; }
};

inline std::u16string u16(std::string_view utf8) { return codepage::toUtf16(utf8); }
inline std::string u8(std::u16string_view utf16) { return codepage::toUtf8(utf16); }

// A model of family J6 from the sample set, English texts, drive variant
// STD1 merged (its parameters 120 and 121 are not public), English language
// tables loaded; the program's settings and tables are put back afterwards.
class DataFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedSettings_ = services::appSettings();
    services::appSettings().wLanguage = 1;
    services::loadTextTableFile(services::langTexts(), kSampleData / "RES" / "LANG.CSV");
    services::loadTextTableFile(services::msgTexts(), kSampleData / "RES" / "MSG.CSV");
    loadFamily("J6", "J6_STD1_PRMDEF.DEF");
  }
  void TearDown() override {
    services::appSettings() = savedSettings_;
    services::langTexts().clear();
    services::msgTexts().clear();
  }

  void loadFamily(const std::string& family, const std::string& variant) {
    model = std::make_unique<model::DriveModel>();
    const model::DefinitionSource source{kSampleData / family / "DAT", 1};
    ASSERT_EQ(model::wLoadParamCsv(*model, source), 0);
    ASSERT_EQ(model::wLoadLioInCsv(*model, source), 0);
    ASSERT_EQ(model::wLoadLioOutCsv(*model, source), 0);
    ASSERT_EQ(model::wLoadTableNameCsv(*model, source), 0);
    std::string fault;
    ASSERT_EQ(model::wLoadPrmDefFile(model->params, kSampleData / "RES" / variant, model::kDefaultPrmDefKey,
                                     [&](std::string_view, std::string_view text) { fault = text; }),
              0)
        << fault;
    globals.wDriveFamily = family == "L6" ? 1 : family == "N6" ? 2 : 0;
  }

  DataFileContext context() { return {*model, viewer, globals, drive, ui, clock}; }

  std::unique_ptr<model::DriveModel> model;
  ViewerTables viewer;
  services::DriveGlobals globals;
  FakeDrive drive;
  FakeUi ui;
  FixedClock clock;

 private:
  services::AppSettings savedSettings_;
};

}  // namespace tev::datafile::testing
