// I/O names and the drive's I/O settings read through a fake drive.
#include "tool/services/model/io_model.h"

#include <gtest/gtest.h>

#include <map>
#include <tuple>
#include <vector>

namespace tev::model {
namespace {

// Feeds the I/O model from a scripted drive and checks the tables it fills. The fake answers from
// maps and result codes that a test sets beforehand, and logs the assignment and logic reads so
// that their number and order can be checked. Name texts are loaded first where a test needs them,
// since an assignment record takes its code and name from the logical signal the drive reports.
// Bit maps for logic and initial values are spread over blocks of eight bits. A failed read must
// leave the stored data as it was.
class FakeDrive : public DriveReader {
 public:
  struct Assign {
    std::int16_t assign = 1;
    std::int16_t block = 0;
    std::int16_t bit = 0;
  };
  std::map<std::tuple<int, int, int>, Assign> assigns;  // (io, block, bit)
  std::int32_t assignResult = 0;
  std::int32_t logicResult = 0;
  std::int32_t logicMap1 = 0;
  std::int32_t logicMap2 = 0;
  std::int32_t initResult = 0;
  std::int32_t initMap1 = 0;
  std::int32_t initMap2 = 0;
  std::vector<std::tuple<int, int, int, int>> assignReads;  // io, mode, block, bit
  std::vector<int> logicReads;

  std::int32_t getIoAssign(std::int16_t io, std::int16_t mode, std::int16_t block, std::int16_t bit,
                           std::int16_t& assign, std::int16_t& logicalBlock, std::int16_t& logicalBit) override {
    // Logged before the result is looked at, so failed reads are counted as well.
    assignReads.emplace_back(io, mode, block, bit);
    if (assignResult != 0) return assignResult;
    auto it = assigns.find({io, block, bit});
    // A place the test did not list answers as unassigned, and the read still succeeds.
    Assign a = it == assigns.end() ? Assign{0, 0, 0} : it->second;
    assign = a.assign;
    logicalBlock = a.block;
    logicalBit = a.bit;
    return 0;
  }
  std::int32_t getIoLogic(std::int16_t io, std::int32_t& map1, std::int32_t& map2) override {
    logicReads.push_back(io);
    // The maps are written even when the result reports a failure, so a model that used them
    // without checking the result would be caught.
    map1 = logicMap1;
    map2 = logicMap2;
    return logicResult;
  }
  std::int32_t getIoInit(std::int32_t& map1, std::int32_t& map2) override {
    map1 = initMap1;
    map2 = initMap2;
    return initResult;
  }
};

class IoModelTest : public ::testing::Test {
 protected:
  IoModel io;
  FakeDrive drive;
  int steps = 0;
  ProgressStep step = [this] { ++steps; };
  // Puts the name tables in their reset state, in which a signal without a definition counts as
  // having no name.
  void SetUp() override { io.vResetIoTables(); }
};

TEST_F(IoModelTest, LogicalNamesWithAndWithoutCode) {
  ASSERT_EQ(io.loadLioInText("0,3,,名前,Name,名称,名稱\r\n0,4,\"SON\",サーボオン,Servo on,伺服,伺服\r\n"), 0);
  const IoName& noCode = io.udLioInNames.at(0, 3);
  // The flag follows the empty code field alone: the names of the same line are still stored.
  EXPECT_EQ(noCode.boNoName, kFlagOn);
  EXPECT_EQ(noCode.csNames[1], "Name");
  const IoName& named = io.udLioInNames.at(0, 4);
  EXPECT_EQ(named.boNoName, kFlagOff);
  EXPECT_EQ(named.csCode, "SON");
  EXPECT_EQ(named.csNames[0], "サーボオン");
  EXPECT_EQ(io.udLioInNames.at(1, 0).boNoName, kFlagOn) << "not defined at all";
}

TEST_F(IoModelTest, HighestBlockAndBit) {
  // The two maxima are kept apart. Block 2 comes from the first line and bit 7 from the second,
  // though no signal is defined at block 2, bit 7.
  ASSERT_EQ(io.loadLioOutText("2,5,A,a,a,a,a\r\n1,7,B,b,b,b,b\r\n"), 0);
  EXPECT_EQ(io.hLioOutMaxBlock, 2);
  EXPECT_EQ(io.hLioOutMaxBit, 7) << "the bit test runs for every line";
}

TEST_F(IoModelTest, OutOfRangeIndexesAndShortLinesAreSkipped) {
  // Index 8 is the last valid one for block and bit. Block 9, bit -1 and the line with three
  // fields make the three rejections.
  ASSERT_EQ(io.loadLioInText("9,0,X,x,x,x,x\r\n0,-1,X,x,x,x,x\r\n0,1,X\r\n8,8,Y,y,y,y,y\r\n"), 0);
  EXPECT_EQ(io.wRejectedEntries, 3);
  EXPECT_EQ(io.udLioInNames.at(8, 8).csCode, "Y");
  ASSERT_EQ(io.loadRegInText("9,R,r,r,r,r\r\n2,R2,a,b,c,d\r\n"), 0);
  EXPECT_EQ(io.wRegInMax, 2);
  EXPECT_EQ(io.udRegInNames[2].csNames[3], "d");
  // The count runs on across loads: three from the logical names and one for register 9, which
  // does not raise the highest register either.
  EXPECT_EQ(io.wRejectedEntries, 4);
  EXPECT_EQ(io.loadRegOutText("x,R,r,r,r,r\r\n"), -1);
}

TEST_F(IoModelTest, AssignmentReadsEveryBitUpToTheCount) {
  ASSERT_EQ(io.loadLioInText("2,3,EMG,非常停止,Emergency stop,急停,急停\r\n"), 0);
  // Physical block 1, bit 2 is tied to logical block 2, bit 3, the signal loaded above as EMG. The
  // record sits at the physical place and holds the logical one.
  drive.assigns[{kIoDirIn, 1, 2}] = {1, 2, 3};
  // Twelve bits are the eight of block 0 and bits 0 to 3 of block 1, so the last read is block 1,
  // bit 3.
  io.hInBitCount = 12;
  io.vReadIoAssignIn(drive, step, 1);
  ASSERT_EQ(drive.assignReads.size(), 12u);
  EXPECT_EQ(drive.assignReads.front(), std::make_tuple(1, 1, 0, 0));
  EXPECT_EQ(drive.assignReads.back(), std::make_tuple(1, 1, 1, 3));
  EXPECT_EQ(steps, 12);
  const IoAssign& record = io.udIoAssignIn.at(1, 2);
  EXPECT_EQ(record.hLBlock, 2);
  EXPECT_EQ(record.hLBit, 3);
  EXPECT_EQ(record.boAssign, 1);
  EXPECT_EQ(record.csCode, "EMG");
  EXPECT_EQ(record.csName, "Emergency stop");
  EXPECT_EQ(record.boNoName, kFlagOff);
}

TEST_F(IoModelTest, AssignmentCountIsClampedAndBadAnswersSkipped) {
  // The table has 8 blocks of 8 bits, so a count of 200 is cut to 64 reads.
  io.hOutBitCount = 200;
  drive.assigns[{kIoDirOut, 0, 0}] = {1, 9, 0};  // logical block outside the table
  io.udIoAssignOut.at(0, 0).csName = "kept";
  EXPECT_EQ(io.vReadIoAssignOut(drive, step, 0), 1) << "an answer outside the table counts as failed";
  EXPECT_EQ(drive.assignReads.size(), 64u);
  EXPECT_EQ(std::get<0>(drive.assignReads.front()), kIoDirOut);
  EXPECT_EQ(io.udIoAssignOut.at(0, 0).csName, "kept");
  EXPECT_EQ(io.wRejectedEntries, 1);

  drive.assignResult = -4;
  io.udIoAssignOut.at(1, 1).hLBlock = 5;
  EXPECT_EQ(io.vReadIoAssignOut(drive, step, 0), 64) << "every failed read counts";
  EXPECT_EQ(io.udIoAssignOut.at(1, 1).hLBlock, 5) << "a failed read keeps the record";

  drive.assignReads.clear();
  // With a count of 0 the drive is not asked at all.
  io.hInBitCount = 0;
  EXPECT_EQ(io.vReadIoAssignIn(drive, step, 0), 0);
  EXPECT_TRUE(drive.assignReads.empty());
}

TEST_F(IoModelTest, LogicMapBitsToBlocks) {
  struct Case {
    const char* name;
    std::int32_t map1;
    std::int32_t map2;
    int block;
    int bit;
  };
  // The highest byte of a map is its lowest block. Bit n of map 1 belongs to block 3 - n/8 and bit
  // n%8, and map 2 does the same from block 7. Bit 31 of map 2 is thus block 7 - 3 = 4, bit 7.
  const Case cases[] = {
      {"bit 24 is block 0 bit 0", 1 << 24, 0, 0, 0},
      {"bit 7 is block 3 bit 7", 1 << 7, 0, 3, 7},
      {"map 2 bit 31 is block 4 bit 7", 0, static_cast<std::int32_t>(0x80000000u), 4, 7},
      {"map 2 bit 0 is block 7 bit 0", 0, 1, 7, 0},
  };
  for (const Case& c : cases) {
    drive.logicMap1 = c.map1;
    drive.logicMap2 = c.map2;
    io.vReadIoLogicIn(drive, step);
    int set = 0;
    for (int block = 0; block < 8; ++block) {
      for (int bit = 0; bit < 8; ++bit) {
        if (io.udIoAssignIn.at(block, bit).boLogic) {
          ++set;
          EXPECT_EQ(block, c.block) << c.name;
          EXPECT_EQ(bit, c.bit) << c.name;
        }
      }
    }
    // The cases run on the same model without a reset, so exactly one set flag also proves that
    // the read clears the flag of the case before.
    EXPECT_EQ(set, 1) << c.name;
  }
  EXPECT_EQ(steps, 4);
}

TEST_F(IoModelTest, FailedLogicReadChangesNothing) {
  io.udIoAssignOut.at(2, 2).boLogic = kFlagOn;
  // The fake's maps are 0, so taking them over in spite of the failure would clear the flag set
  // above.
  drive.logicResult = -1;
  io.vReadIoLogicOut(drive, step);
  EXPECT_EQ(io.udIoAssignOut.at(2, 2).boLogic, kFlagOn);
  EXPECT_EQ(drive.logicReads, std::vector<int>{kIoDirOut});
  // The progress step runs for a failed read too, so a progress count still reaches its end.
  EXPECT_EQ(steps, 1);
}

TEST_F(IoModelTest, InitialValues) {
  // The byte order is that of the logic maps: bit 24 of map 1 is block 0, bit 0, and bit 7 of map
  // 2 is block 7, bit 7.
  drive.initMap1 = 1 << 24;
  drive.initMap2 = 1 << 7;
  ASSERT_EQ(io.wReadIoInit(drive), 0);
  EXPECT_EQ(io.udLioInNames.at(0, 0).boInit, kFlagOn);
  EXPECT_EQ(io.udLioInNames.at(7, 7).boInit, kFlagOn);
  EXPECT_EQ(io.udLioInNames.at(0, 1).boInit, kFlagOff);
  EXPECT_EQ(io.wIoInitMap1, 1 << 24);

  drive.initResult = -1;
  // Differs from the stored map, so the checks below would show a failed read that was taken over.
  drive.initMap1 = 0;
  EXPECT_EQ(io.wReadIoInit(drive), -1);
  EXPECT_EQ(io.wIoInitMap1, 1 << 24);
  EXPECT_EQ(io.udLioInNames.at(0, 0).boInit, kFlagOn);
}

TEST_F(IoModelTest, ResetLeavesAssignmentsAlone) {
  io.udIoAssignIn.at(0, 0).hLBlock = 3;
  io.udLioInNames.at(0, 0).csCode = "X";
  io.wIoInitMap2 = 5;
  // Clears the logical names and the initial-value maps. The assignment records stay as they were,
  // so a caller cannot count on a reset to empty them.
  io.vResetIoTables();
  EXPECT_EQ(io.udIoAssignIn.at(0, 0).hLBlock, 3);
  EXPECT_EQ(io.udLioInNames.at(0, 0).csCode, "");
  EXPECT_EQ(io.wIoInitMap2, 0);
}

}  // namespace
}  // namespace tev::model
