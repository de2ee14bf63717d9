// The line misbehaves: frames in two pieces, stray bytes, a first INI that
// gets no answer, a hung-up line; and the port opened by its COM number.

#include "tests/link/engine/link_fixture.h"

#include <errno.h>  // program_invocation_short_name

#include "platform/settings/store.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace tev::link {
namespace {

using drivesim::SimDrive;

TEST_F(LinkTest, FramesInTwoPiecesStillMakeWholeAnswers) {
  startLine({0});
  drive(0, [](SimDrive& d) { d.faults().splitFrames = true; });
  openLink();
  ASSERT_EQ(engine_.OpenChannel(SINGLE_CH), 0);
  EXPECT_EQ(stats(0).inis, 1);  // the first answer, in two pieces, is not lost
  FrameFields fields;
  fields.w[3] = 0x55AA55AA;
  DataAnswer answer;
  ASSERT_EQ(syncRequest(SINGLE_CH, 0x30, 0x00, fields, &answer), 0);
  EXPECT_EQ(answer.w[3], 0x55AA55AA);
}

TEST_F(LinkTest, StrayBytesFailTheExchangeUntilTheChannelIsOpenedAgain) {
  startLine({0});
  openLink();
  ASSERT_EQ(engine_.OpenChannel(SINGLE_CH), 0);
  drive(0, [](SimDrive& d) { d.faults().garbageBytes = 3; });
  EXPECT_EQ(syncRequest(SINGLE_CH, 0x30, 0x00), RET_DA_ERROR);  // the cut is 3 bytes off
  ASSERT_TRUE(pumpUntil([&] { return !eventsOf(EventKind::LinkError).empty(); }));
  EXPECT_EQ(eventsOf(EventKind::LinkError)[0].code, RET_DA_ERROR);
  // Closing drains what came so far, so the cut is right again.
  ASSERT_EQ(engine_.CloseChannel(SINGLE_CH), 0);
  ASSERT_EQ(engine_.OpenChannel(SINGLE_CH), 0);
  EXPECT_EQ(syncRequest(SINGLE_CH, 0x30, 0x00), 0);
}

TEST_F(LinkTest, FirstIniWithoutAnswerOpensOnTheSecondWithoutAnError) {
  startLine({0});
  drive(0, [](SimDrive& d) { d.faults().ignoreFirstIni = true; });
  openLink();
  ASSERT_EQ(engine_.OpenChannel(SINGLE_CH), 0);
  EXPECT_EQ(stats(0).inis, 2);
  EXPECT_EQ(syncRequest(SINGLE_CH, 0x30, 0x00), 0);
  apartment_->pump();
  EXPECT_EQ(engine_.PendingEventCount(), 0);
  EXPECT_TRUE(events_.empty());
}

TEST_F(LinkTest, InitLinkWithNotifyAnnouncesKeyZeroWithTheIniAnswer) {
  startLine({0});
  openLink();
  ASSERT_EQ(engine_.OpenChannel(SINGLE_CH), 0);
  std::int32_t rc = RET_NG;
  ASSERT_EQ(engine_.InitLink(SINGLE_CH, rc, true), 0);
  EXPECT_EQ(rc, RET_OK);
  ASSERT_TRUE(pumpUntil([&] { return !events_.empty(); }));
  EXPECT_EQ(events_[0].kind, EventKind::DataReceived);
  EXPECT_EQ(events_[0].key, KEY0);
  ASSERT_EQ(engine_.AnswerKind(SINGLE_CH, KEY0, 0), 0);
  DataAnswer answer;
  ASSERT_EQ(engine_.ReadData(SINGLE_CH, KEY0, 0, answer), 0);
  EXPECT_EQ(answer.mainCode, 0x01);
  EXPECT_EQ(answer.subCode, 0x00);
}

TEST_F(LinkTest, InitLinkOfAMultiDropChannelBeforeAnyOpenSetsTheLineMode) {
  startLine({2});  // the drive of channel 3
  openLink();
  std::int32_t rc = RET_NG;
  ASSERT_EQ(engine_.InitLink(3, rc, false), 0);
  EXPECT_EQ(rc, RET_OK);
  EXPECT_EQ(syncRequest(3, 0x30, 0x00), 0);
  EXPECT_EQ(stats(2).requests, 1);
  // A channel without a drive is timed like any other: two INI attempts, then -1.
  EXPECT_EQ(engine_.InitLink(5, rc, false), -1);
  EXPECT_EQ(rc, RET_NG);
}

TEST_F(LinkTest, HungUpLineFailsTheNextRequestWithASendError) {
  startLine({0});
  openLink();
  ASSERT_EQ(engine_.OpenChannel(SINGLE_CH), 0);
  line_->hangUp();
  EXPECT_EQ(syncRequest(SINGLE_CH, 0x30, 0x00), RET_SEND_ERROR);
  ASSERT_TRUE(pumpUntil([&] { return !events_.empty(); }));
  EXPECT_EQ(events_[0].kind, EventKind::LinkError);
  EXPECT_EQ(events_[0].code, RET_SEND_ERROR);
  EXPECT_EQ(engine_.CloseLink(), 0);
}

// The settings live in a temporary folder, never in the user's own.
class ComPortTest : public LinkTest {
 protected:
  testing::TempDir dir_;
  testing::ScopedEnv configDir_{"TEV_CONFIG_DIR", dir_.path().string()};
};

TEST_F(ComPortTest, OpensTheDeviceMappedToItsNumber) {
  startLine({0});
  settings::Store user(settings::userFile());
  user.setString("Ports", "COM7", line_->slavePath());
  ASSERT_TRUE(user.save()) << user.lastError();
  EXPECT_EQ(engine_.OpenLink(0, 38400, apartment_, {}, kCycleMs), -1);
  EXPECT_FALSE(engine_.lastOpenError().empty());
  ASSERT_EQ(engine_.OpenLink(7, 38400, apartment_, {}, kCycleMs), 0) << engine_.lastOpenError();
  EXPECT_EQ(engine_.OpenLink(7, 38400, apartment_, {}, kCycleMs), -1);  // already open
  EXPECT_EQ(engine_.OpenChannel(SINGLE_CH), 0);
  EXPECT_EQ(engine_.CycleTime(), kCycleMs);
  EXPECT_EQ(engine_.CloseLink(), 0);
  EXPECT_FALSE(engine_.IsOpen());
}

// No message is shown for a failed open: the reason goes to the standard
// error stream, so that a user can see why the port did not open.
TEST_F(ComPortTest, AFailedOpenTellsItsReasonOnTheErrorStream) {
  const std::string missing = (dir_ / "ttyUSB9").string();
  settings::Store user(settings::userFile());
  user.setString("Ports", "COM7", missing);
  ASSERT_TRUE(user.save()) << user.lastError();
  const std::string program = program_invocation_short_name;

  ::testing::internal::CaptureStderr();
  EXPECT_EQ(engine_.OpenLink(7, 38400, apartment_, {}, kCycleMs), -1);
  std::string told = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(told, program + ": " + engine_.lastOpenError() + "\n");
  EXPECT_NE(told.find("\"" + missing + "\" does not exist"), std::string::npos) << told;

  // A number that no device has.
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(engine_.OpenLink(255, 38400, apartment_, {}, kCycleMs), -1);
  told = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(told, program + ": " + engine_.lastOpenError() + "\n");
  EXPECT_NE(told.find("COM255 is not present"), std::string::npos) << told;
}

}  // namespace
}  // namespace tev::link

namespace tev::link {
namespace {

// A frame that cannot be trusted fails the busy keys of every channel of the
// line's mode with its code.
struct BadFrameCase {
  const char* name;
  void (*inject)(drivesim::Faults&);
  RET_CODE code;
};

void PrintTo(const BadFrameCase& c, std::ostream* os) { *os << c.name; }

const BadFrameCase kBadFrameCases[] = {
    {"wrong_sum", [](drivesim::Faults& f) { f.wrongSum = 1; }, RET_CHECKSUM_ERROR},
    {"wrong_address_nibble", [](drivesim::Faults& f) { f.wrongAddress = 1; }, RET_DA_ERROR},
};

class BadFrameOnMultiDrop : public LinkTest, public ::testing::WithParamInterface<BadFrameCase> {};

TEST_P(BadFrameOnMultiDrop, FailsOnlyBusyChannelsWithOneErrorPerBusyKey) {
  startLine({0, 1});
  drive(0, [](SimDrive& d) { d.setHandler(0x3001, drivesim::transient(1'000'000)); });
  openLink();
  ASSERT_EQ(engine_.OpenChannel(MULTI_CH0), 0);
  ASSERT_EQ(engine_.OpenChannel(MULTI_CH1), 0);
  // Two requests the drive on channel 1 keeps working on; channel 2 is idle.
  for (int expectedKey : {KEY1, KEY2}) {
    const int key = engine_.BuildRequest(MULTI_CH0, true, RequestVariant::Transient0, 0x30, 0x01);
    ASSERT_EQ(key, expectedKey);
    ASSERT_EQ(engine_.WaitAnswer(MULTI_CH0, key), 0);
  }
  drive(0, [](SimDrive& d) { GetParam().inject(d.faults()); });
  ASSERT_TRUE(pumpUntil([&] { return eventsOf(EventKind::LinkError).size() >= 2; }));
  // The idle channel was not failed: a request on it goes through.
  EXPECT_EQ(syncRequest(MULTI_CH1, 0x30, 0x00), 0);
  // The failed channel refuses at once with the code.
  EXPECT_EQ(syncRequest(MULTI_CH0, 0x30, 0x00), GetParam().code);
  ASSERT_TRUE(pumpUntil([&] { return engine_.PendingEventCount() == 0; }));
  const auto errors = eventsOf(EventKind::LinkError);
  ASSERT_EQ(errors.size(), 2u);
  for (const LinkEvent& e : errors) {
    EXPECT_EQ(e.channel, MULTI_CH0);
    EXPECT_EQ(e.code, GetParam().code);
  }
}

INSTANTIATE_TEST_SUITE_P(Link, BadFrameOnMultiDrop, ::testing::ValuesIn(kBadFrameCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tev::link
