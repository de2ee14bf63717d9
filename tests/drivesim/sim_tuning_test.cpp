// The drive's tuning switches through raw frames, each off by default: servo
// on with the right elsewhere, the tuning move of table 61 with its tuned
// values, and the alarm halfway through the move.
#include "tests/drivesim/raw_talk.h"
#include "tests/drivesim/sim_errors.h"

#include <gtest/gtest.h>

namespace tev::drivesim {
namespace {

using namespace testing;
using link::COMMAND_TYPE0;
using link::COMMAND_TYPE1;

constexpr std::uint16_t kServoControl = 0x4008;
constexpr std::uint16_t kChangeMode = 0x4005;
constexpr std::uint16_t kMoveStart = 0x4003;
constexpr std::uint32_t kRunning = 0x1000;
constexpr std::uint32_t kAlarm = 0x80000;

class SimTuning : public ::testing::Test {
 protected:
  // Ticks of 1 ms are fine enough to see the start, middle and end of a 200 ms move.
  SimTuning() { drive.setTickLength(std::chrono::milliseconds(1)); }

  // Empty when taken, the main error code when refused.
  std::optional<int> send(std::uint16_t code, FrameFields f = {}) {
    auto a = talk.call(1, code, COMMAND_TYPE0, f);
    EXPECT_TRUE(a) << std::hex << code;
    // A missing answer also gives nullopt, but the expectation above has then already failed the
    // test.
    if (!a || !a->isError()) return std::nullopt;
    return a->error.mainError;
  }
  std::int32_t value(int no) {
    auto a = talk.call(1, 0x3000, COMMAND_TYPE1, hw({no}));
    EXPECT_TRUE(a && !a->isError()) << no;
    return a ? a->data.w[0] : 0;
  }
  std::uint32_t reg1() { return static_cast<std::uint32_t>(value(320)); }
  template <class Pred>
  bool runUntil(Pred done, int limit = 5000) {
    // The condition is tested before each step and once more after the last, so a change made by
    // the final step still counts.
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      talk.run(1);
    }
    return done();
  }
  // A reference into the live state: the handlers read the switches at each request, so a test can
  // set them after the drive is built.
  TuningBehaviour& tuning() { return drive.state().tuning; }

  // Must stay above talk, which is built from it; members are initialised in the order they are
  // declared.
  SimDrive drive{0, DrivePreset::of(Family::J6)};
  RawTalk talk{drive};
};

TEST_F(SimTuning, EverySwitchIsOffByDefault) {
  const TuningBehaviour t;
  EXPECT_FALSE(t.servoNeedsRsRight);
  EXPECT_FALSE(t.tuningMove);
  EXPECT_FALSE(t.alarmDuringMove);
  // Servo on with the right on the controller, as before.
  EXPECT_EQ(send(kServoControl, hw({1})), std::nullopt);
  EXPECT_TRUE(reg1() & 0x200);
}

TEST_F(SimTuning, ServoOnNeedsTheRightOnTheSerialLinkWhenSwitchedOn) {
  tuning().servoNeedsRsRight = true;
  EXPECT_EQ(send(kServoControl, hw({1})), err::kNotRsMode.mainError);
  EXPECT_FALSE(reg1() & 0x200);
  EXPECT_EQ(send(kChangeMode, hw({0})), std::nullopt);
  EXPECT_EQ(send(kServoControl, hw({1})), std::nullopt);
  EXPECT_TRUE(reg1() & 0x200);
  EXPECT_EQ(send(kChangeMode, hw({1})), std::nullopt);
  // The right is off the serial link again, but an argument of 0 is not a servo on, so the wrapper
  // passes it through.
  EXPECT_EQ(send(kServoControl, hw({0})), std::nullopt) << "servo off is never refused";
}

TEST_F(SimTuning, TheTuningMoveRunsThenWritesTheTunedValues) {
  tuning().tuningMove = true;
  // Set before the start, which copies it into both the dwell and the countdown.
  tuning().moveMs = 200;
  const std::int32_t before = value(1);
  ASSERT_EQ(send(kChangeMode, hw({0})), std::nullopt);
  ASSERT_EQ(send(kServoControl, hw({1})), std::nullopt);
  ASSERT_EQ(send(kMoveStart, hw({61})), std::nullopt);
  EXPECT_TRUE(reg1() & kRunning);
  EXPECT_EQ(value(1), before) << "written at the end";
  ASSERT_TRUE(runUntil([&] { return (reg1() & kRunning) == 0; }));
  EXPECT_EQ(tuning().movesDone, 1);
  for (const auto& [no, tuned] : tuning().tunedValues) {
    // The tuning step skips numbers the drive has no parameter for, so the test skips them too.
    if (drive.state().params.find(no)) {
      EXPECT_EQ(value(no), tuned) << "#" << no;
    }
  }
}

TEST_F(SimTuning, AnAlarmHalfwayEndsTheMoveWithoutTunedValues) {
  tuning().tuningMove = true;
  tuning().alarmDuringMove = true;
  tuning().moveMs = 200;
  const std::int32_t before = value(1);
  ASSERT_EQ(send(kChangeMode, hw({0})), std::nullopt);
  ASSERT_EQ(send(kServoControl, hw({1})), std::nullopt);
  ASSERT_EQ(send(kMoveStart, hw({61})), std::nullopt);
  ASSERT_TRUE(runUntil([&] { return (reg1() & kAlarm) != 0; }));
  // The alarm comes with about 100 of the 200 ms left; parameter 1 is read only once the move is
  // over, when the tuned values would have been written.
  ASSERT_TRUE(runUntil([&] { return (reg1() & kRunning) == 0; }));
  EXPECT_EQ(value(1), before);
}

TEST_F(SimTuning, WithoutTheSwitchTable61RunsAsItIs) {
  ASSERT_EQ(send(kChangeMode, hw({0})), std::nullopt);
  ASSERT_EQ(send(kServoControl, hw({1})), std::nullopt);
  // A copy, not a reference, so that an overwritten entry shows up in the comparison.
  const TableEntry entry = drive.state().tables.entries[61];
  send(kMoveStart, hw({61}));
  EXPECT_EQ(drive.state().tables.entries[61].reg, entry.reg);
  // Below 0 means the countdown was not begun.
  EXPECT_LT(tuning().leftMs, 0);
}

}  // namespace
}  // namespace tev::drivesim
