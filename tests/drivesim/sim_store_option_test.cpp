// SetParam's store option: with boNoOpt the value goes into non-volatile
// memory too and survives a restart; without it, or when the drive refuses
// the write, the stored value stays.
#include "tests/drivesim/raw_talk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tev::drivesim {
namespace {

using namespace testing;
using link::COMMAND_TYPE0;

class SimStoreOption : public ::testing::Test {
 protected:
  ParamEntry& entry(int no) { return *drive.state().params.find(no); }
  SimDrive drive{0, DrivePreset::of(Family::J6)};
  RawTalk talk{drive};
};

TEST_F(SimStoreOption, WritesWithTheOptionAreStored) {
  struct Row {
    const char* name;
    int no;
    std::uint16_t options;
    std::int32_t value;
    bool refuse;
    std::int32_t working;  // after the write
    std::int32_t stored;
  };
  // #110 is a bit register (any value); its default is the stored value at first.
  const std::int32_t def = entry(110).definition.def;
  const std::vector<Row> rows = {
      {"live write: working only", 110, 0x00, 0x11, false, 0x11, def},
      {"write with the store option", 110, 0x20, 0x22, false, 0x22, 0x22},
      {"live write after it", 110, 0x00, 0x33, false, 0x33, 0x22},
      {"refused write with the option", 110, 0x20, 0x44, true, 0x33, 0x22},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    drive.state().params.refusals.set.clear();
    if (row.refuse) drive.state().params.refusals.set[row.no] = "No write";
    const std::optional<Answer> a =
        talk.call(1, 0x2000, COMMAND_TYPE0, hw({static_cast<std::uint16_t>(row.no), row.options}, {row.value}));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->isError(), row.refuse);
    EXPECT_EQ(entry(row.no).value, row.working);
    EXPECT_EQ(entry(row.no).stored, row.stored);
  }
  // A restart brings back the stored value.
  EXPECT_FALSE(talk.call(1, 0x4061, COMMAND_TYPE0, {}, 20));
  talk.run(60);
  EXPECT_EQ(entry(110).value, 0x22);
}

TEST_F(SimStoreOption, AnOutOfRangeWriteIsNotStored) {
  const ParamEntry before = entry(2);
  const std::optional<Answer> a =
      talk.call(1, 0x2000, COMMAND_TYPE0, hw({2, 0x20}, {before.definition.max + 1}));
  ASSERT_TRUE(a);
  EXPECT_TRUE(a->isError());
  EXPECT_EQ(entry(2).value, before.value);
  EXPECT_EQ(entry(2).stored, before.stored);
}

}  // namespace
}  // namespace tev::drivesim
