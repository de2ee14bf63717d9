// Servo, authority, jog, table start, homing, stop and abort of the drive
// with state, through raw frames, with the axis moving in simulated time.
#include "tests/drivesim/raw_talk.h"
#include "tests/drivesim/sim_errors.h"

#include <gtest/gtest.h>

namespace tev::drivesim {
namespace {

using namespace testing;
using link::COMMAND_TYPE0;
using link::COMMAND_TYPE1;

// Each test gets a fresh drive with 1 ms ticks, so the tick counts given to talk.run read as
// simulated milliseconds.
class SimMotion : public ::testing::Test {
 protected:
  SimMotion() { drive.setTickLength(std::chrono::milliseconds(1)); }

  // The answer of a layout-0 request: empty when taken, its error codes when refused.
  std::optional<DriveError> send(std::uint16_t code, FrameFields f = {}) {
    // A missing answer also yields nullopt, the same as a taken request. The failure recorded by
    // EXPECT_TRUE is then what marks the test, not the caller's comparison.
    auto a = talk.call(1, code, COMMAND_TYPE0, f);
    EXPECT_TRUE(a) << std::hex << code;
    if (!a || !a->isError()) return std::nullopt;
    return DriveError{static_cast<std::uint8_t>(a->error.topCode), static_cast<std::uint8_t>(a->error.mainError),
                      static_cast<std::uint8_t>(a->error.subError), ""};
  }
  // Keeps only the main code, so a comparison ignores the sub code and text. A taken request stays
  // nullopt and never equals an expected code.
  static std::optional<std::uint8_t> mainOf(const std::optional<DriveError>& e) {
    return e ? std::optional<std::uint8_t>(e->mainError) : std::nullopt;
  }
  // Numbers below 300 read parameters, those from 300 on read monitors. Without an answer it
  // records a failure and returns 0.
  std::int32_t value(int no) {
    auto a = talk.call(1, 0x3000, COMMAND_TYPE1, hw({no}));
    EXPECT_TRUE(a && !a->isError()) << no;
    return a ? a->data.w[0] : 0;
  }
  // Counts from zero: reg(0) is status register 1, read as monitor 320, and reg(1) is status
  // register 2.
  std::uint32_t reg(int n) { return static_cast<std::uint32_t>(value(320 + n)); }
  // Ticks until `done` holds; false after `limit` ticks.
  template <class Pred>
  bool runUntil(Pred done, int limit = 5000) {
    // The condition is tested before each tick, so one that already holds costs no tick, and once
    // more after the last.
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      talk.run(1);
    }
    return done();
  }

  // Must stay declared before talk, which is constructed from it.
  SimDrive drive{0, DrivePreset::of(Family::J6)};
  RawTalk talk{drive};
};

// The order of refusals matters: with servo and operation right both missing, the jog is refused
// for the servo. Only once the servo is on does the missing right show.
TEST_F(SimMotion, JogNeedsTheServoAndTheOperationRightThenRunsAndStops) {
  EXPECT_EQ(mainOf(send(0x400B, hw({1}))), err::kServoOff.mainError);
  EXPECT_EQ(send(0x4008, hw({1})), std::nullopt);  // servo on
  EXPECT_TRUE(reg(0) & 0x200);
  EXPECT_EQ(mainOf(send(0x400B, hw({1}))), err::kNotRsMode.mainError);
  EXPECT_EQ(mainOf(send(0x4005, hw({2}))), err::kOutOfRange.mainError);
  EXPECT_EQ(send(0x4005, hw({0})), std::nullopt);  // AUTH_RS
  EXPECT_TRUE(reg(0) & 0x4);
  EXPECT_EQ(mainOf(send(0x400B, hw({2}))), err::kOutOfRange.mainError);

  EXPECT_EQ(send(0x400B, hw({-1})), std::nullopt);  // DIR_CCW, sent as 0xFFFF
  EXPECT_TRUE(reg(0) & 0x800) << "jog running";
  // The counter-clockwise direction gives the speed a negative sign, so the wait is for -100 and
  // not 100.
  ASSERT_TRUE(runUntil([&] { return value(300) == -100; })) << "jog speed #60 reached";
  EXPECT_TRUE(reg(0) & 0x400) << "axis moving";
  EXPECT_LT(value(304), 0);
  EXPECT_EQ(mainOf(send(0x4003, hw({1}))), err::kBusy.mainError) << "no table start while jogging";

  EXPECT_EQ(send(0x400B, hw({0})), std::nullopt);  // DIR_STOP
  // 0xC00 joins 0x800 (jog running) and 0x400 (axis moving); both must clear before the stop
  // counts as finished.
  ASSERT_TRUE(runUntil([&] { return (reg(0) & 0xC00) == 0; })) << "stopped";
  EXPECT_EQ(value(300), 0);
  ASSERT_TRUE(runUntil([&] { return (reg(0) & 0x10000) != 0; })) << "settled in position";
}

// The steps build on each other's position: the table run ends at 20000, homing sets 1000, and the
// incremental run starts from there.
TEST_F(SimMotion, TableStartPositionsAndHomingSetsTheOrigin) {
  ASSERT_EQ(send(0x4005, hw({0})), std::nullopt);
  ASSERT_EQ(send(0x8100), std::nullopt);  // SVON
  EXPECT_EQ(mainOf(send(0x4003, hw({64}))), err::kOutOfRange.mainError);

  ASSERT_EQ(send(0x4003, hw({1})), std::nullopt);  // absolute to 20000 at speed 1 (#65)
  std::uint32_t r1 = reg(0);
  EXPECT_TRUE(r1 & 0x1000) << "operation running";
  // The action code sits in the upper 16 bits and the table number in the lower: 4 * 65536 + 1 =
  // 0x00040001.
  EXPECT_EQ(reg(2), 0x00040001u) << "action code 4, table 1";
  EXPECT_EQ(value(301), 200);
  ASSERT_TRUE(runUntil([&] { return (reg(0) & 0x1000) == 0; }));
  r1 = reg(0);
  EXPECT_TRUE(r1 & 0x20000) << "positioning completed";
  EXPECT_EQ(value(305), 20000);
  // Monitor 305 already has to read the target when the running bit drops, while 304 may need
  // further ticks to arrive there.
  ASSERT_TRUE(runUntil([&] { return value(304) == 20000; }));
  EXPECT_TRUE(reg(0) & 0x10000);

  ASSERT_EQ(send(0x400A, hw({}, {1000})), std::nullopt);  // origin offset
  ASSERT_EQ(send(0x4003, hw({0})), std::nullopt);          // homing
  // The completion bit has to be clear after the start, or the wait below would end at once
  // without any homing.
  EXPECT_FALSE(reg(0) & 0x40000);
  ASSERT_TRUE(runUntil([&] { return (reg(0) & 0x40000) != 0; })) << "homing completed";
  EXPECT_EQ(value(305), 1000);

  // From 1000 the full run would end at -4000. Aborted after a few ticks, the axis must lie
  // strictly between the two, which the bounds below check.
  ASSERT_EQ(send(0x4003, hw({2})), std::nullopt);  // incremental -5000
  talk.run(5);
  ASSERT_EQ(send(0x4001), std::nullopt);  // abort: stops where it is
  EXPECT_FALSE(reg(0) & 0x1000);
  EXPECT_EQ(value(300), 0);
  const std::int32_t at = value(305);
  EXPECT_LT(at, 1000);
  EXPECT_GT(at, -4000);

  ASSERT_EQ(send(0x400D, hw({}, {777})), std::nullopt);  // coordinate preset
  EXPECT_EQ(value(304), 777);
  ASSERT_EQ(send(0x4003, hw({3})), std::nullopt);  // dwell 100 ms
  // A dwell moves nothing, yet it counts as a running operation and blocks the preset that was
  // taken just before.
  EXPECT_EQ(mainOf(send(0x400D, hw({}, {0}))), err::kBusy.mainError);
  ASSERT_EQ(send(0x4002), std::nullopt);  // stop ends the dwell at once: no motion to brake
  // The limit is 10 ticks instead of the default 5000, because the end must come from the stop and
  // not from the dwell running out.
  ASSERT_TRUE(runUntil([&] { return (reg(0) & 0x1000) == 0; }, 10));
}

TEST_F(SimMotion, ServoOffEndsMotionAndTheRestartForgetsWorkingValues) {
  ASSERT_EQ(send(0x4005, hw({0})), std::nullopt);
  ASSERT_EQ(send(0x4008, hw({1})), std::nullopt);
  ASSERT_EQ(send(0x400B, hw({1})), std::nullopt);
  talk.run(20);
  ASSERT_EQ(send(0x8101), std::nullopt);  // SVOFF
  // 0xE00 is 0x200 (servo on), 0x400 (moving) and 0x800 (jog) together.
  EXPECT_EQ(reg(0) & 0xE00, 0u) << "servo, jog and motion bits clear";
  EXPECT_EQ(value(300), 0);

  // Parameter 5 is registered at 40 and then changed to 60 in working memory only, so the value
  // read after the restart tells which memory was loaded.
  ASSERT_EQ(send(0x2000, hw({5}, {40})), std::nullopt);
  ASSERT_EQ(send(0x4010), std::nullopt);  // registered
  ASSERT_EQ(send(0x2000, hw({5}, {60})), std::nullopt);
  ASSERT_EQ(send(0x4063, hw({1})), std::nullopt);
  ASSERT_EQ(send(0x4008, hw({1})), std::nullopt);
  // Goes through receive rather than send, since send records a failure when no answer comes.
  drive.receive(requestFrame(2, 0x8000, COMMAND_TYPE0));  // RST: the drive goes silent
  EXPECT_TRUE(talk.run(5, true).empty());
  EXPECT_TRUE(drive.silent());
  talk.run(60);
  EXPECT_FALSE(drive.silent());
  // After the restart the link is opened again with an INI frame before any value is read.
  drive.receive(sealed(link::buildIni(link::kSingleDriveAddress)));
  ASSERT_EQ(talk.run(1).size(), 1u);
  EXPECT_EQ(value(5), 40) << "the registered value";
  // 0x214 is 0x200 (servo), 0x10 (protected mode) and 0x4 (operation right). All three were
  // switched on before the restart, so finding them clear proves the reset.
  EXPECT_EQ(reg(0) & 0x214u, 0u) << "servo off, protected mode off, operation right back to the controller";
}

// The value is registered first, so the final 0 shows that the reset overwrites non-volatile
// memory too. Otherwise the restart would bring back 40.
TEST_F(SimMotion, AllResetWithItsGuardRestoresTheDefaults) {
  ASSERT_EQ(send(0x2000, hw({5}, {40})), std::nullopt);
  ASSERT_EQ(send(0x4010), std::nullopt);
  drive.receive(requestFrame(2, 0x405A, COMMAND_TYPE0, hw({0x5AA5})));
  EXPECT_TRUE(talk.run(70).empty());
  ASSERT_FALSE(drive.silent());
  drive.receive(sealed(link::buildIni(link::kSingleDriveAddress)));
  talk.run(1);
  EXPECT_EQ(value(5), 0);
}

TEST_F(SimMotion, MotorlessOperationAndMainPower) {
  auto refer = [&] { return talk.call(1, 0x4012, COMMAND_TYPE0); };
  auto before = refer();
  ASSERT_TRUE(before);
  EXPECT_EQ(before->data.h[0], 0);
  // The flag 5 does not come back as sent: the read below gives 1, while the word 100 returns
  // unchanged.
  ASSERT_EQ(send(0x4011, hw({5}, {100})), std::nullopt);  // power flag sent as 1
  auto after = refer();
  ASSERT_TRUE(after);
  EXPECT_EQ(after->data.h[0], 1);
  EXPECT_EQ(after->data.h[1], 1);
  EXPECT_EQ(after->data.w[0], 100);
  ASSERT_EQ(send(0x4008, hw({1})), std::nullopt);
  EXPECT_EQ(mainOf(send(0x4011, hw({0}, {1}))), err::kServoOn.mainError);
  // The setting is refused while the servo is on, so the servo goes off before the next change.
  ASSERT_EQ(send(0x4008, hw({0})), std::nullopt);

  drive.state().motion.mainPowerOff = true;
  // The state was written directly, so the test reports the change itself, as the parameter
  // handlers do after a write.
  drive.markChanged();
  EXPECT_EQ(reg(1) & 1u, 1u) << "status register 2 bit 0";
  auto refusal = send(0x4008, hw({1}));
  ASSERT_TRUE(refusal);
  EXPECT_EQ(refusal->subError, err::kNoPower.subError);
  ASSERT_EQ(send(0x4011, hw({0}, {100})), std::nullopt);  // motor-less without power
  EXPECT_EQ(send(0x4008, hw({1})), std::nullopt);
}

TEST_F(SimMotion, ServoOnAndStartTakeTheirSetDelays) {
  drive.state().motion.servoOnDelayMs = 50;
  ASSERT_EQ(send(0x4005, hw({0})), std::nullopt);
  // Taken before the request, so the span covers the whole delay; only its lower bound is checked.
  double since = drive.state().clockMs;
  ASSERT_EQ(send(0x4008, hw({1})), std::nullopt);  // answered at once
  EXPECT_FALSE(reg(0) & 0x200) << "not on yet";
  ASSERT_TRUE(runUntil([&] { return (reg(0) & 0x200) != 0; }));
  EXPECT_GE(drive.state().clockMs - since, 50.0);

  drive.state().motion.startDelayMs = 30;
  since = drive.state().clockMs;
  ASSERT_EQ(send(0x4003, hw({1})), std::nullopt);
  EXPECT_FALSE(reg(0) & 0x1000) << "the motion shows only after the delay";
  ASSERT_TRUE(runUntil([&] { return (reg(0) & 0x1000) != 0; }));
  EXPECT_GE(drive.state().clockMs - since, 30.0);
}

TEST_F(SimMotion, AStartAnsweredAtTheEndAnswersWhenTheRunHasEnded) {
  ASSERT_EQ(send(0x4005, hw({0})), std::nullopt);
  ASSERT_EQ(send(0x8100), std::nullopt);
  drive.state().motion.answerStartAtEnd = true;
  const double since = drive.state().clockMs;
  auto a = talk.call(1, 0x4003, COMMAND_TYPE0, hw({3}), 1000);  // dwell 100 ms
  ASSERT_TRUE(a);
  EXPECT_FALSE(a->isError());
  EXPECT_GE(drive.state().clockMs - since, 100.0);
  EXPECT_FALSE(reg(0) & 0x1000);
  EXPECT_EQ(drive.state().motion.startAnswerKey, -1);

  // Stopped by an abort: answered then.
  ASSERT_EQ(send(0x400A, hw({}, {0})), std::nullopt);
  // Sent without waiting, because this start is answered only when its run ends, and the abort has
  // to go out before that.
  drive.receive(testing::requestFrame(2, 0x4003, COMMAND_TYPE0, hw({1})));  // table 1, positioning
  talk.run(5, true);
  EXPECT_TRUE(reg(0) & 0x1000);
  drive.receive(testing::requestFrame(3, 0x4001, COMMAND_TYPE0));  // abort
  bool answered = false;
  for (int i = 0; i < 50 && !answered; ++i) {
    // Only a frame with number 2, that of the start, counts. The abort carries number 3, so its
    // own answer cannot satisfy the check.
    for (const auto& f : talk.run(1, true)) answered = answered || link::readAnswerHeader(f).fin == 2;
  }
  EXPECT_TRUE(answered);
}

TEST_F(SimMotion, WithoutTheHostsPollTheAxisStopsOrKeepsMoving) {
  ASSERT_EQ(send(0x4005, hw({0})), std::nullopt);
  ASSERT_EQ(send(0x8100), std::nullopt);
  // A limit of 50 ms halts the axis well within the 600 unpolled ticks below; a negative limit
  // lets it move on.
  for (double halt : {50.0, -1.0}) {
    SCOPED_TRACE(halt);
    drive.state().motion.haltWithoutHostMs = halt;
    ASSERT_EQ(send(0x400B, hw({1})), std::nullopt);
    talk.run(20, true);
    ASSERT_TRUE(drive.state().motion.moving());
    talk.run(600, false);  // nothing heard
    EXPECT_EQ(drive.state().motion.moving(), halt < 0);
    EXPECT_EQ(drive.state().motion.activity == Activity::Idle, halt >= 0);
    // The abort has to be taken in both rounds, by an axis already idle and by one still jogging.
    ASSERT_EQ(send(0x4001), std::nullopt);
  }
}

// Checks the transition function alone, without a drive. A jog is ignored while a table runs, but
// during a stop it takes the axis back to jogging.
TEST(MotionTable, ActivityTransitions) {
  struct Case {
    Activity from;
    MotionEvent event;
    Activity to;
  };
  const Case cases[] = {
      {Activity::Idle, MotionEvent::Jog, Activity::Jogging},      {Activity::Idle, MotionEvent::Stop, Activity::Idle},
      {Activity::Jogging, MotionEvent::Stop, Activity::Stopping}, {Activity::Stopping, MotionEvent::Halted, Activity::Idle},
      {Activity::Running, MotionEvent::Finished, Activity::Idle}, {Activity::Running, MotionEvent::Jog, Activity::Running},
      {Activity::Running, MotionEvent::ServoOff, Activity::Idle}, {Activity::Stopping, MotionEvent::Jog, Activity::Jogging},
  };
  for (const Case& c : cases) EXPECT_EQ(nextActivity(c.from, c.event), c.to);
}

}  // namespace
}  // namespace tev::drivesim
