// The refusals the parameter editor's tests set on the drive with state:
// single parameters read or written, the protected mode, the store, the
// condition words and ResetError refused with a prompt; ResetHold's three
// outcomes; and the restart putting T0 back to its default.
#include "tests/drivesim/raw_talk.h"

#include <gtest/gtest.h>

#include <string>

namespace tev::drivesim {
namespace {

using namespace testing;
using link::COMMAND_TYPE0;
using link::COMMAND_TYPE1;

// Cuts the prompt at its first NUL, so padding does not spoil the comparison; without a NUL, find
// gives npos and the whole text is kept.
std::string promptOf(const Answer& a) {
  std::string t(a.error.prompt.begin(), a.error.prompt.end());
  return t.substr(0, t.find('\0'));
}

class SimEditor : public ::testing::Test {
 protected:
  // Returns a reference into the drive's state, so a switch set through it applies from the next
  // request on.
  ParamRefusals& refusals() { return drive.state().params.refusals; }
  SimDrive drive{0, DrivePreset::of(Family::J6)};
  // Declared after the drive because it is built from it, and members are constructed in order of
  // declaration.
  RawTalk talk{drive};
};

TEST_F(SimEditor, RefusalsAnswerWithTheirPrompt) {
  // Number 5 is refused for reading only and 6 for writing only, so the row that writes 5 also
  // shows that the two maps are independent.
  refusals().get[5] = "No read";
  refusals().set[6] = "No write";
  struct Row {
    const char* name;
    std::uint16_t code;
    link::COMMAND_TYPE layout;
    FrameFields request;
    // May be left empty, for rows that need no switch beyond the two maps filled above.
    std::function<void()> arrange;
    const char* prompt;  // null: the command is taken
  };
  const std::vector<Row> rows = {
      {"GetParam of a refused number", 0x3000, COMMAND_TYPE1, hw({5}), {}, "No read"},
      {"GetParam of another number", 0x3000, COMMAND_TYPE1, hw({4}), {}, nullptr},
      {"SetParam of a refused number", 0x2000, COMMAND_TYPE0, hw({6, 0x20}, {20}), {}, "No write"},
      {"SetParam of another number", 0x2000, COMMAND_TYPE0, hw({5, 0x20}, {20}), {}, nullptr},
      {"SecretParam refused", 0x4063, COMMAND_TYPE0, hw({1}), [&] { refusals().secretParam = true; }, "Secret NG"},
      {"RegistParam refused", 0x4010, COMMAND_TYPE0, {}, [&] { refusals().registParam = true; }, "Regist NG"},
      {"GetDrvCondition refused", 0x4040, COMMAND_TYPE0, {}, [&] { refusals().driveCondition = true; }, "Cond NG"},
      {"ResetError refused", 0x4004, COMMAND_TYPE0, {}, [&] { refusals().resetError = true; }, "Reset NG"},
      {"ResetHold refused with a prompt", 0x4061, COMMAND_TYPE0, {},
       [&] { refusals().resetHold = ResetHoldOutcome::ErrorWithPrompt; }, "Hold failed"},
      {"ResetHold refused with an empty prompt", 0x4061, COMMAND_TYPE0, {},
       [&] { refusals().resetHold = ResetHoldOutcome::ErrorWithoutPrompt; }, ""},
  };
  // All rows run on one drive and their switches stay set, so a new row must not rely on a command
  // that an earlier one has refused. Only resetHold is set twice, the second value replacing the
  // first.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    if (row.arrange) row.arrange();
    const std::optional<Answer> a = talk.call(1, row.code, row.layout, row.request);
    ASSERT_TRUE(a);
    // The test is for null, not for emptiness: the row with the prompt "" still expects an error.
    EXPECT_EQ(a->isError(), row.prompt != nullptr);
    if (row.prompt) {
      EXPECT_EQ(a->error.topCode, 1);
      EXPECT_EQ(promptOf(*a), row.prompt);
    }
  }
  // Holds because the only row that writes number 6 is the refused one.
  EXPECT_EQ(drive.state().params.find(6)->value, drive.state().params.find(6)->definition.def) << "a refused write stores nothing";
  EXPECT_EQ(drive.state().params.registrations, 0) << "a refused store stores nothing";
}

TEST_F(SimEditor, ResetHoldRestartsAtTheDefaultCycle) {
  // Both values are set away from what is expected after the restart (50 against 10, true against
  // false), so the checks below cannot pass unless the restart resets them.
  drive.state().params.t0Ms = 50;
  drive.state().params.protectedOpen = true;
  EXPECT_FALSE(talk.call(1, 0x4061, COMMAND_TYPE0, {}, 20)) << "the restart answers nothing";
  talk.run(60);
  EXPECT_EQ(drive.state().params.t0Ms, 10);
  EXPECT_FALSE(drive.state().params.protectedOpen);
}

}  // namespace
}  // namespace tev::drivesim
