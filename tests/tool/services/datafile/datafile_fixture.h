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
#include "tool/services/datafile/data_file_writer.h"
#include "tool/services/datafile/viewer_tables.h"
#include "tool/services/lang/language.h"
#include "tool/services/model/definition_files.h"
#include "tool/services/model/drive_model.h"
#include "tool/services/model/prm_def_file.h"
#include "tool/services/model/table_codec.h"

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
// tables loaded and bound for the text lookups while the test runs.
class DataFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings.wLanguage = 1;
    texts.language = &settings.wLanguage;
    previousTexts_ = services::bindTextTables(&texts);
    services::loadTextTableFile(texts.lang, kSampleData / "RES" / "LANG.CSV");
    services::loadTextTableFile(texts.msg, kSampleData / "RES" / "MSG.CSV");
    loadFamily("J6", "J6_STD1_PRMDEF.DEF");
  }
  void TearDown() override { services::bindTextTables(previousTexts_); }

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

  // Values in every display form, operation tables of the commented types, I/O
  // assignments, logic flags and maps, and the drive's identity, copied into the
  // viewer tables as a transfer window does after its upload.
  void fillSample() {
    globals.csDriveId = "TEVJ6-A1B2C3D4E5";  // cut to 12 in the key row
    globals.csDriveVer = "1.23";
    globals.csRomSum = "4F2A";
    globals.csSerialNo = "SN0001234";
    globals.csBaseString = "TEVJ6-0100A1-STD1-EXTRA-LONG";  // cut to 23 in the cell line
    globals.csAdjustString = "ADJ-01";
    viewer.udViewIdentity = driveIdentity(globals);

    struct Value {
      std::int32_t no;
      std::int32_t value;
      std::int32_t form;
    };
    const Value values[] = {
        {36, 0x5A, model::DATA_HEX2},         {37, 0xBEEF, model::DATA_HEX4},
        {38, static_cast<std::int32_t>(0x80000011u), model::DATA_BIN32},
        {39, 0xA5, model::DATA_BIN8},         {98, 0x8421, model::DATA_BIN16},
        {99, static_cast<std::int32_t>(0xDEADBEEFu), model::DATA_HEX8},
        {110, 0x200, model::DATA_HEX8},       {50, -123456, model::DATA_DEC},
        {51, 60, model::DATA_STR},            {120, 0x1234, model::DATA_HEX4},
        {121, -5, model::DATA_DEC},
    };
    for (const Value& v : values) {
      model::ParamValue* entry = model->values.valueFor(v.no);
      ASSERT_NE(entry, nullptr);
      entry->wValue = v.value;
      entry->wDataExp = v.form;
    }
    viewer.vSnapParamValues(model->values, 0);

    using model::signExtend16;
    auto table = [&](std::int32_t n, std::uint32_t reg, std::uint32_t p0, std::uint32_t p1) {
      model->tables.udTableEntries[static_cast<std::size_t>(n)] = {signExtend16(reg), signExtend16(p0),
                                                                    static_cast<std::int32_t>(p1)};
    };
    table(1, 0x0001 | (2 << 8), 0, 0);                           // speed control, next table 2
    table(2, 0x4002, 0x1234, 0xFFFFFFFF);                        // torque control: no comments
    table(3, 0x8003 | 0x20, 0x4009 | 0x0540 | 0x0A00, 0);        // homing, both layouts differ
    table(4, 0x0004 | 0x40 | (5 << 8), 0x0003 | 0x0010 | 0x0200 | 0xC000, 0xFFFFFC18);  // absolute, direct
    table(5, 0xC005, 0x0100, 0x85);                              // incremental, monitor 305
    table(16, 0x0010, 0x8001, 0);                                // dwell 32769
    table(24, 0x0018, 0x0004 | (12 << 4) | (7 << 8) | 0x8000, (100u << 8) | 0x81);
    table(30, 0x001E, 0x0005 | (17 << 8), 0xFFFF8481u);
    table(31, 0x001F, 0x0001, 77);
    table(63, 0x0011, 0, 0);                                     // end: no comments
    model->tables.udTableEntries[64] = {1, 2, 3};                // not written: tables 0-63 only
    viewer.vSnapTableEntries(model->tables);

    model::IoModel& io = model->io;
    io.hInBitCount = 12;
    io.hOutBitCount = 0;
    auto assign = [](model::IoAssign& record, std::int16_t block, std::int16_t bit) {
      record.boAssign = model::kFlagOn;
      record.hLBlock = block;
      record.hLBit = bit;
    };
    assign(io.udIoAssignIn.at(0, 0), 0, 0);
    assign(io.udIoAssignIn.at(0, 1), 0, 2);
    assign(io.udIoAssignIn.at(0, 5), 1, 6);
    assign(io.udIoAssignIn.at(1, 2), 9, 0);  // a logical block outside the name table
    io.udIoAssignIn.at(0, 3).boLogic = model::kFlagOn;
    io.udIoAssignIn.at(1, 3).boLogic = model::kFlagOn;
    io.udIoAssignIn.at(1, 6).boLogic = model::kFlagOn;  // beyond the count of 12
    assign(io.udIoAssignOut.at(0, 0), 0, 1);
    io.udIoAssignOut.at(0, 4).boLogic = model::kFlagOn;
    io.wIoInitMap1 = static_cast<std::int32_t>(0x81000003u);
    io.wIoInitMap2 = 0x00FF0000;
    viewer.vSnapIoTables(io);
  }

  std::unique_ptr<model::DriveModel> model;
  ViewerTables viewer;
  services::DriveGlobals globals;
  FakeDrive drive;
  FakeUi ui;
  FixedClock clock;
  services::AppSettings settings;
  services::TextTables texts;

 private:
  services::TextTables* previousTexts_ = nullptr;
};

}  // namespace tev::datafile::testing
