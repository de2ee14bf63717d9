// The parameter monitor without a window, over a scripted link and a small
// drive model: the lists after a failed status read, a read during which the
// window began to close, START with a refused start and stop, the formats a
// record is shown in, and the choices stored at close.

#include "tool/terminal/param_monitor_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/tool/terminal/scripted_monitor_link.h"
#include "tool/services/model/drive_model.h"

namespace tev::terminal {
namespace {

// Fixture of a small drive: parameter 34 and monitors 300 and 340 are shown, parameter 35 and
// monitor 342 are hidden. The model is declared after the link, the drive and the closing flag
// because it is built from them.
class ParamMonitorModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    define(drive.params.udParams, drive.params.wParamCount, 34, 0);
    define(drive.params.udParams, drive.params.wParamCount, 35, 1);
    define(drive.monitors.udMonitors, drive.monitors.wMonitorCount, 300, 0);
    define(drive.monitors.udMonitors, drive.monitors.wMonitorCount, 340, 0);
    define(drive.monitors.udMonitors, drive.monitors.wMonitorCount, 342, 1);
  }
  // Appends at the index the count gives and then raises it, so the count must belong to the same
  // list. Rows come out in the order of these calls.
  static void define(model::DefArray& list, std::int32_t& count, std::int32_t no, std::uint8_t hidden) {
    model::ParamDef& d = list[static_cast<std::size_t>(count++)];
    d.wNo = no;
    d.csName = "N" + std::to_string(no);
    d.boHidden = hidden;
  }
  std::vector<std::int32_t> listed(std::size_t list) const {
    std::vector<std::int32_t> out;
    for (const auto& row : model.rows(list).rows) out.push_back(row.number);
    return out;
  }

  testing::ScriptedMonitorLink link;
  model::DriveModel drive;
  bool closing = false;
  // The callback reads the flag at the moment it is called, so a test can flip it in the middle of
  // a read.
  ParamMonitorModel model{link, drive, [this] { return closing; }};
  tev::testing::TempDir folder;
};

// Bit 0x10 of the status word opens the hidden entries. Result 0 makes the drive's word count, a
// failure the stored one: with result -1, stored 0x10 and drive 0, numbers 35 and 342 still
// appear.
TEST_F(ParamMonitorModelTest, AFailedStatusReadListsByTheWordAsLastStored) {
  const struct {
    const char* name;
    std::int32_t result;
    std::uint32_t stored;
    std::uint32_t drive;
    std::vector<std::int32_t> listed;
  } cases[] = {
      {"read: the drive's word opens the hidden entries", 0, 0, 0x10, {34, 35, 300, 340, 342}},
      {"read: the drive's word closes them", 0, 0x10, 0, {34, 300, 340}},
      {"refused: the stored word opens them", -1, 0x10, 0, {34, 35, 300, 340, 342}},
      {"busy: the stored word keeps them closed", -4, 0, 0x10, {34, 300, 340}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // One link serves all cases, so without this the second case would find two reads in the
    // record.
    link.calls.clear();
    link.statusResult = c.result;
    link.stored = {c.stored, 0, 0};
    link.driveWords = {c.drive, 0, 0};
    ASSERT_TRUE(model.fillLists());
    EXPECT_EQ(link.calls, (std::vector<std::string>{"readStatusWord1"}));
    for (std::size_t i = 0; i < ParamMonitorModel::kSources; ++i) EXPECT_EQ(listed(i), c.listed) << i;
  }
}

TEST_F(ParamMonitorModelTest, AWindowThatBeganToCloseDuringTheReadTakesNothing) {
  // The hook sets the flag inside the status read, so the model has to ask again once the read
  // returns.
  link.duringRead = [this] { closing = true; };
  EXPECT_FALSE(model.fillLists());
  for (std::size_t i = 0; i < ParamMonitorModel::kSources; ++i) EXPECT_TRUE(model.rows(i).rows.empty());
  // Had the lists been filled, the defaults 370 and 371 would have become 300 and 34.
  EXPECT_EQ(model.sources(), kDefaultSources) << "no stand-in taken";
}

TEST_F(ParamMonitorModelTest, StartStreamsTheListsNumbersAndRefusalsComeBackAsTheyWere) {
  model.load(folder.path());
  ASSERT_TRUE(model.fillLists());
  // 340 is listed; 342 is hidden but kept; 370 and 371 give way to the free monitor 300, then to parameter 34.
  EXPECT_EQ(model.sources(), (SourceNumbers{340, 342, 300, 34, 0}));
  // Parameter 35 is hidden, yet the choice is taken and streamed in the fourth place.
  model.choose(3, 35);
  link.startResult = -4;
  EXPECT_EQ(model.start(), -4) << "a start refused while the channel stays busy";
  link.startResult = 0;
  EXPECT_EQ(model.start(), 0);
  // The refused start and the accepted one send the same four sources; the fifth stored number is
  // not among them.
  EXPECT_EQ(link.starts, (std::vector<StreamSources>(2, StreamSources{340, 342, 300, 35})));
  link.stopResult = -1;
  EXPECT_EQ(model.stop(), -1) << "a refused stop";
  model.keepRefusedStop();
  // The single status read comes from filling the lists; neither start reads the word again.
  EXPECT_EQ(link.calls, (std::vector<std::string>{"readStatusWord1", "start", "start", "stop", "keep"}));
}

TEST_F(ParamMonitorModelTest, RecordsShowInTheFormatsOfTheLastStart) {
  model.load(folder.path());
  ASSERT_TRUE(model.fillLists());
  // The formats have to be set before START, which takes them for the streamed sources 340, 342,
  // 300 and 34 in that order.
  drive.values.valueFor(340)->wDataExp = model::DATA_BIN8;
  drive.values.valueFor(342)->wDataExp = model::DATA_HEX4;
  ASSERT_EQ(model.start(), 0);
  drive.values.valueFor(340)->wDataExp = model::DATA_DEC;
  EXPECT_EQ(model.valueTexts({5, -1, -42, 7}), (std::array<std::string, 4>{"00000101", "FFFF", "-42", "7"}))
      << "a format changed after START counts from the next START";
  ASSERT_EQ(model.start(), 0);
  EXPECT_EQ(model.valueTexts({5, -1, -42, 7})[0], "5");
}

TEST_F(ParamMonitorModelTest, ClosingStoresTheChoicesAndTheLoadedNumbersOfTheStandInsStillShown) {
  // Monitor 342 exists and stays, while 370, 371 and 998 are not in this drive. The fifth number,
  // -7, passes through unchanged.
  ASSERT_EQ(saveSourceNumbers(folder.path(), {370, 342, 371, 998, -7}), 0);
  model.load(folder.path());
  EXPECT_EQ(model.sources(), (SourceNumbers{370, 342, 371, 998, -7}));
  ASSERT_TRUE(model.fillLists());
  EXPECT_EQ(model.sources(), (SourceNumbers{300, 342, 340, 34, -7})) << "three stand-ins";
  model.choose(0, 300);  // the stand-in chosen again stays a stand-in
  model.choose(2, 35);   // another number replaces it
  model.save(folder.path());
  EXPECT_EQ(loadSourceNumbers(folder.path()), (SourceNumbers{370, 342, 35, 998, -7}));
}

// The rows are 34, 300 and 340, at indexes 0 to 2. Digits add up per list, so 3 then 0 looks for
// 30.
TEST_F(ParamMonitorModelTest, TypedDigitsFindTheirRowAndStartAnewWithTheFocus) {
  ASSERT_TRUE(model.fillLists());
  EXPECT_EQ(model.typeDigit(0, '3'), 0U) << "parameter 34 is the first number beginning with 3";
  EXPECT_EQ(model.typeDigit(0, '0'), 1U) << "30: monitor 300";
  EXPECT_EQ(model.typeDigit(0, '9'), std::nullopt) << "309: no such number";
  EXPECT_EQ(model.typeDigit(1, '3'), 0U) << "each list types its own number";
  // After this call the next 3 counts as a first digit again, and 3, 4, 0 narrows down to monitor
  // 340.
  model.startTyping(0);
  EXPECT_EQ(model.typeDigit(0, '3'), 0U);
  EXPECT_EQ(model.typeDigit(0, '4'), 0U);
  EXPECT_EQ(model.typeDigit(0, '0'), 2U);
}

}  // namespace
}  // namespace tev::terminal
