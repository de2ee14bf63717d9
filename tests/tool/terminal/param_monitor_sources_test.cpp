// The parameter monitor's sources without a window: M_PARAM.DAT written and
// read back, bad files, the source lists with the hidden rule, the typed
// number and the value formats.

#include "tool/terminal/param_monitor_sources.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <map>
#include <iterator>

#include "platform/atomicfile/atomic_file.h"
#include "tests/support/temp_dir.h"
#include "tool/services/model/drive_model.h"
#include "tool/terminal/reference_text.h"

namespace tev::terminal {
namespace {

// Reads in binary mode so that no byte is translated, and through stream buffer iterators so that
// no whitespace is skipped. A file that can't be opened gives an empty string, which the size
// check then catches.
std::string fileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ParamMonitorSources, TheFileIsFiveLittleEndianWordsAndReadsBackEqual) {
  tev::testing::TempDir dir;
  // Neither of the two nested folders exists yet, so the save has to make both.
  const auto folder = dir.path() / "J6" / "DAT";
  EXPECT_FALSE(loadSourceNumbers(folder).has_value()) << "no file yet";
  const SourceNumbers numbers = {34, 7, 999, 0, -123456};
  ASSERT_EQ(saveSourceNumbers(folder, numbers), 0) << "the missing folder is made";
  const std::string bytes = fileBytes(folder / "M_PARAM.DAT");
  ASSERT_EQ(bytes.size(), 20U);
  // The length is given because the text holds zero bytes; without it the string would end after
  // the first byte. The first number, 34, is 0x22.
  EXPECT_EQ(bytes.substr(0, 4), std::string("\x22\x00\x00\x00", 4));
  // -123456 is 0xFFFE1DC0, written with its lowest byte first.
  EXPECT_EQ(bytes.substr(16, 4), std::string("\xC0\x1D\xFE\xFF", 4)) << "the fifth value, two's complement";
  EXPECT_EQ(loadSourceNumbers(folder), numbers);
  // The defaults are 340, 342, 370, 371 and 0; 340 is 0x0154, hence the bytes 54 01 00 00.
  EXPECT_EQ(encodeSourceNumbers(kDefaultSources), std::string("\x54\x01\0\0\x56\x01\0\0\x72\x01\0\0\x73\x01\0\0\0\0\0\0", 20));
}

// Anything short of the full 20 bytes gives all the defaults, even where whole numbers could be
// read. In a full file each of the first four slots is judged alone: 0 to 999 stays, and 1000 in
// the third slot becomes that slot's default 370. The fifth is taken as it is.
TEST(ParamMonitorSources, BadFilesGiveTheDefaultsOfTheirBadSlots) {
  SourceNumbers stored = {-5, 70000, 300, 12, 77};
  const struct {
    const char* name;
    std::string bytes;
    SourceNumbers expected;
  } cases[] = {
      {"empty", "", kDefaultSources},
      {"12 bytes", encodeSourceNumbers(stored).substr(0, 12), kDefaultSources},
      {"19 bytes", encodeSourceNumbers(stored).substr(0, 19), kDefaultSources},
      {"-5 and 70000", encodeSourceNumbers(stored), {340, 342, 300, 12, 77}},
      {"bounds", encodeSourceNumbers({0, 999, 1000, -1, 5}), {0, 999, 370, 371, 5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(decodeSourceNumbers(c.bytes), c.expected);
  }
  tev::testing::TempDir dir;
  {
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the load below opens the file.
    std::ofstream(dir.path() / "M_PARAM.DAT", std::ios::binary) << encodeSourceNumbers(stored).substr(0, 12);
  }
  // A short file gives the defaults, while a missing one gives no value at all.
  EXPECT_EQ(loadSourceNumbers(dir.path()), kDefaultSources);
}

TEST(ParamMonitorSources, AFailedSaveLeavesTheOldFile) {
  tev::testing::TempDir dir;
  // This save has to come before the fault is set, as it makes the old file the test looks for
  // afterwards.
  ASSERT_EQ(saveSourceNumbers(dir.path(), {1, 2, 3, 4, 5}), 0);
  // The hook answers false at the write stage alone, which makes that stage fail. It stays in
  // force until the end of the test.
  atomicfile::ScopedFault fault([](atomicfile::Stage stage, const std::filesystem::path&) {
    return stage != atomicfile::Stage::Write;
  });
  EXPECT_EQ(saveSourceNumbers(dir.path(), {9, 9, 9, 9, 9}), -1);
  EXPECT_EQ(loadSourceNumbers(dir.path()), (SourceNumbers{1, 2, 3, 4, 5}));
}

// Fixture with parameters 3 and 34 and monitor 340 shown, parameter 35 and monitor 342 hidden, and
// one extended monitor, 1300. Tests add entries to it or cut its counts to get the drive they
// need.
class SourceLists : public ::testing::Test {
 protected:
  void SetUp() override {
    add(model.params.udParams, model.params.wParamCount, 3, "Three", "TH", 0);
    add(model.params.udParams, model.params.wParamCount, 34, "ThirtyFour", "", 0);
    add(model.params.udParams, model.params.wParamCount, 35, "Hidden", "", 1);
    add(model.monitors.udMonitors, model.monitors.wMonitorCount, 340, "Speed", "SPD", 0);
    add(model.monitors.udMonitors, model.monitors.wMonitorCount, 342, "Torque", "", 1);
    // Extended monitors have an array and a count of their own, so 1300 can be present without
    // being a row of the source lists.
    model.monitors.udExtMonitors[0].wNo = 1300;
    model.monitors.wExtMonitorCount = 1;
  }
  // Appends an entry and raises the count passed with the list. An empty alias makes the label
  // fall back on the name.
  static void add(model::DefArray& list, std::int32_t& count, std::int32_t no, const char* name, const char* alias,
                  std::uint8_t hidden) {
    model::ParamDef& d = list[static_cast<std::size_t>(count++)];
    d.wNo = no;
    d.csName = name;
    d.csAlias = alias;
    d.boHidden = hidden;
  }
  static std::vector<std::int32_t> numbers(const model::ListRows& rows) {
    std::vector<std::int32_t> out;
    for (const auto& row : rows.rows) out.push_back(row.number);
    return out;
  }
  model::DriveModel model;
};

// The selection is a row index, not a number: 340 is at index 2 after parameters 3 and 34, and -1
// means no row. Labels pad the number to three digits and prefer the alias, so parameter 3 reads
// "#003  TH".
TEST_F(SourceLists, ParametersThenStandardMonitorsWithTheHiddenRule) {
  const model::ListRows rows = sourceRows(model, 340, 0);
  EXPECT_EQ(numbers(rows), (std::vector<std::int32_t>{3, 34, 340})) << "no hidden entries, no extended monitors";
  EXPECT_EQ(rows.rows[0].label, "#003  TH");
  EXPECT_EQ(rows.rows[1].label, "#034  ThirtyFour");
  EXPECT_EQ(rows.selected, 2);
  EXPECT_EQ(numbers(sourceRows(model, 0, 0x10)), (std::vector<std::int32_t>{3, 34, 35, 340, 342}));
  EXPECT_EQ(sourceRows(model, 35, 0).selected, -1) << "a hidden choice is not selected";
  EXPECT_EQ(sourceRows(model, 34, 0).selected, 1);
}

TEST_F(SourceLists, NamesTheDriveCutShowWholeFromTheDefinitionFile) {
  // The drive's names arrive cut to their 12-byte field; the file has them
  // whole. The lists show the working lists as the connection merges them.
  model::MonitorList& monitors = model.monitors;
  model::ParamList& params = model.params;
  // The fixture's entries are copied, with their counts, as what the drive sent. The additions
  // below then go on from those counts, and the merges at the end bring them into the working
  // lists that the rows are made from.
  monitors.udDriveMonitors = monitors.udMonitors;
  monitors.wDriveMonitorCount = monitors.wMonitorCount;
  params.udDriveParams = params.udParams;
  params.wDriveParamCount = params.wParamCount;
  // Index 1 is parameter 34. The new name is exactly 12 bytes long and is how the file's
  // "ThirtyFour and more" begins.
  params.udDriveParams[1].csName = "ThirtyFour a";
  add(monitors.udDriveMonitors, monitors.wDriveMonitorCount, 310, "Input blocks", "", 0);
  // Monitors 310 and 311 have the same cut name, so only the number can lead each to its own full
  // name.
  add(monitors.udDriveMonitors, monitors.wDriveMonitorCount, 311, "Input blocks", "", 0);
  add(monitors.udDriveMonitors, monitors.wDriveMonitorCount, 320, "Status regis", "", 0);
  // At 7 bytes this name does not fill the field, and the file's name does not begin with it, so
  // it is not taken for a cut one.
  add(monitors.udDriveMonitors, monitors.wDriveMonitorCount, 321, "Renamed", "", 0);
  add(monitors.udDriveMonitors, monitors.wDriveMonitorCount, 322, "Status regis", "", 0);
  // The first 12 bytes of "Overcurrent (software)" end in a blank; trimmed, 11 are left. A test on
  // the full length alone would miss this cut.
  add(monitors.udDriveMonitors, monitors.wDriveMonitorCount, 330, "Overcurrent", "", 0);
  auto& csv = monitors.udMonitorCsv;
  auto& count = monitors.wMonitorCsvCount;
  add(csv, count, 310, "Input blocks 0-3", "", 0);
  add(csv, count, 311, "Input blocks 4-7", "", 0);
  add(csv, count, 320, "Status register 1", "", 0);
  add(csv, count, 321, "Status register 2", "", 0);
  // This name shares no beginning with "Status regis"; the full 12 bytes are what shows that the
  // drive's name was cut.
  add(csv, count, 322, "ステータスレジスタ3", "", 0);
  add(csv, count, 330, "Overcurrent (software)", "", 0);
  add(csv, count, 340, "Speed of the motor", "SPD", 0);
  add(csv, count, 342, "Torque", "", 0);
  add(params.udParamCsv, params.wParamCsvCount, 34, "ThirtyFour and more", "", 0);
  add(params.udParamCsv, params.wParamCsvCount, 3, "Three and more", "TH", 0);
  add(params.udParamCsv, params.wParamCsvCount, 35, "Hidden", "", 0);
  (void)monitors.vMergeMonitorList();
  (void)params.vMergeParamList();
  std::map<std::int32_t, std::string> labels;
  // The choice -1 matches no row, as only the labels matter here. A row that is not listed would
  // leave an empty label and fail its check below.
  for (const auto& row : sourceRows(model, -1, 0).rows) labels[row.number] = row.label;
  EXPECT_EQ(labels[310], "#310  Input blocks 0-3");
  EXPECT_EQ(labels[311], "#311  Input blocks 4-7");
  EXPECT_EQ(labels[320], "#320  Status register 1");
  EXPECT_EQ(labels[321], "#321  Renamed") << "a name the drive gave otherwise stays";
  EXPECT_EQ(labels[322], "#322  ステータスレジスタ3") << "a full field is cut: the file's name in the texts' language";
  EXPECT_EQ(labels[330], "#330  Overcurrent (software)") << "the field's trailing blank was trimmed";
  EXPECT_EQ(labels[340], "#340  SPD") << "an alias stays";
  EXPECT_EQ(labels[3], "#003  TH");
  EXPECT_EQ(labels[34], "#034  ThirtyFour and more") << "parameters alike";
}

// A stored monitor number the drive lacks gives way to the first listed monitor that no other list
// uses. With 999, 340, 998 and 300 stored, 340 and 300 are taken, so the lacking ones become 301
// and 302. The fifth number is not touched.
TEST_F(SourceLists, NumbersTheDriveLacksGiveWayToItsFirstMonitors) {
  add(model.monitors.udMonitors, model.monitors.wMonitorCount, 300, "Motor speed", "", 0);
  add(model.monitors.udMonitors, model.monitors.wMonitorCount, 301, "Command", "", 0);
  add(model.monitors.udMonitors, model.monitors.wMonitorCount, 302, "Torque", "", 0);
  // The same array is passed for every case, so each call has to write all four flags, the false
  // ones too.
  std::array<bool, 4> standIn{};
  struct Case {
    const char* name;
    SourceNumbers stored;
    std::int32_t status;
    SourceNumbers start;
    std::array<bool, 4> standIn;
  };
  const Case cases[] = {
      {"all listed", {340, 300, 3, 34, 9}, 0, {340, 300, 3, 34, 9}, {false, false, false, false}},
      // The listed monitors are 340, 300, 301, 302 (342 is hidden).
      {"the defaults without 370 and 371", {340, 342, 370, 371, 0}, 0, {340, 342, 300, 301, 0},
       {false, false, true, true}},
      {"a hidden entry the drive has stays", {35, 342, 3, 34, 0}, 0, {35, 342, 3, 34, 0}, {}},
      {"a stand-in is not one another list starts with", {999, 340, 998, 300, 0}, 0, {301, 340, 302, 300, 0},
       {true, false, true, false}},
      {"a parameter number stays, listed or not", {7, 340, 300, 301, 0}, 0, {7, 340, 300, 301, 0}, {}},
      {"a monitor the drive lacks", {310, 340, 300, 301, 0}, 0, {302, 340, 300, 301, 0}, {true, false, false, false}},
      {"four lacking take the four monitors", {997, 998, 999, 996, 0}, 0, {340, 300, 301, 302, 0},
       {true, true, true, true}},
      {"a number outside the monitors stays", {1300, 340, 300, 301, 0}, 0, {1300, 340, 300, 301, 0}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(startingSources(model, c.stored, c.status, standIn), c.start);
    EXPECT_EQ(standIn, c.standIn);
  }
  // Without a free monitor a list starts with the first free parameter; with
  // every entry in use, with the first monitor again: no list is blank.
  model.monitors.wMonitorCount = 1;  // 340 only
  // Cutting the counts takes entries off the end of the lists without erasing them.
  model.params.wParamCount = 1;      // 3 only
  EXPECT_EQ(startingSources(model, {997, 998, 999, 996, 0}, 0, standIn), (SourceNumbers{340, 3, 340, 340, 0}));
  EXPECT_EQ(standIn, (std::array<bool, 4>{true, true, true, true}));
  // With nothing listed the numbers stay.
  model.monitors.wMonitorCount = 0;
  model.params.wParamCount = 0;
  EXPECT_EQ(startingSources(model, {997, 998, 999, 996, 0}, 0, standIn), (SourceNumbers{997, 998, 999, 996, 0}));
  // The call before left all four flags true, so this also shows that they are cleared when there
  // is nothing to stand in.
  EXPECT_EQ(standIn, (std::array<bool, 4>{}));

  // What is stored at close: the loaded number where the stand-in is still shown.
  EXPECT_EQ(numbersToStore({300, 342, 301, 5, 9}, {340, 342, 370, 371, 9}, {true, false, true, false}),
            (SourceNumbers{340, 342, 370, 5, 9}));
}

// Digits are compared with the plain number, not the padded label: "3" finds parameter 3 although
// its row reads "#003". An empty text finds no row, rather than the first one.
TEST_F(SourceLists, TypedDigitsSelectTheFirstNumberBeginningWithThem) {
  const model::ListRows rows = sourceRows(model, 340, 0);
  EXPECT_EQ(typedRow(rows, "3"), 0U);
  EXPECT_EQ(typedRow(rows, "34"), 1U) << "parameter 34 before monitor 340";
  EXPECT_EQ(typedRow(rows, "340"), 2U);
  EXPECT_EQ(typedRow(rows, "5"), std::nullopt);
  EXPECT_EQ(typedRow(rows, ""), std::nullopt);
}

// Numbers the table does not hold, negative ones included, fall back on decimal, so a caller needs
// no range check of its own.
TEST_F(SourceLists, StartTakesTheValueTablesFormatOnlyForNumbersItHolds) {
  model.values.valueFor(34)->wDataExp = model::DATA_HEX4;
  model.values.valueFor(340)->wDataExp = model::DATA_BIN8;
  EXPECT_EQ(sourceFormat(model.values, 34), model::DATA_HEX4);
  EXPECT_EQ(sourceFormat(model.values, 340), model::DATA_BIN8);
  EXPECT_EQ(sourceFormat(model.values, 429), model::DATA_DEC);
  EXPECT_EQ(sourceFormat(model.values, -1), model::DATA_DEC);
  EXPECT_EQ(sourceFormat(model.values, 999), model::DATA_DEC);
}

// Binary and hexadecimal formats show the low bits of the value at a fixed width: 300 is 0x12C, so
// two hex digits give "2C", and -1 in eight binary digits is all ones. The string format and
// unknown format numbers give an empty text.
TEST(FormattedValue, EachDisplayFormat) {
  const struct {
    std::int32_t value;
    std::int32_t format;
    std::string text;
  } cases[] = {
      {5, model::DATA_DEC, "5"},
      {-5, model::DATA_DEC, "-5"},
      {5, model::DATA_BIN8, "00000101"},
      {-1, model::DATA_BIN8, "11111111"},
      {5, model::DATA_BIN16, "0000000000000101"},
      {-1, model::DATA_BIN32, std::string(32, '1')},
      {300, model::DATA_HEX2, "2C"},
      {-1, model::DATA_HEX4, "FFFF"},
      {0x1A2B, model::DATA_HEX8, "00001A2B"},
      {-2, model::DATA_HEX8, "FFFFFFFE"},
      {5, model::DATA_STR, ""},
      {5, 99, ""},
      {5, -1, ""},
  };
  for (const auto& c : cases) {
    // The cases have no names, so the value and the format together tell which one failed.
    SCOPED_TRACE(std::to_string(c.value) + " in format " + std::to_string(c.format));
    EXPECT_EQ(formattedValue(c.value, c.format), c.text);
  }
}

}  // namespace
}  // namespace tev::terminal
