// The reset-type commands (Reset, ResetHold, ResetServo, AllReset, RST): a
// drive that restarts silently, one that never comes back, one that refuses
// the reset with an error answer, and a reset the link refuses to send.

#include "tests/link/control/commands/command_fixture.h"
#include "tests/link/control/commands/member_call.h"

namespace tev::link::control {
namespace {

using automation::S_OK;
using std::chrono::milliseconds;

struct ResetCase {
  const char* member;
  std::vector<std::int64_t> in;
  std::uint16_t code;
};

void PrintTo(const ResetCase& c, std::ostream* os) { *os << c.member; }

const ResetCase kResetCases[] = {
    {"Reset", {}, 0x4060}, {"ResetHold", {}, 0x4061}, {"ResetServo", {}, 0x4062},
    {"AllReset", {0x55AA}, 0x405A}, {"RST", {}, 0x8000},
};

class ResetCommand : public CommandTest, public ::testing::WithParamInterface<ResetCase> {
 protected:
  int framesReceived() {
    return drive(0, [](drivesim::SimDrive& d) { return d.stats().framesReceived; });
  }
  int inis() {
    return drive(0, [](drivesim::SimDrive& d) { return d.stats().inis; });
  }
  void restartSilentlyFor(int ticks) {
    drive(0, [&](drivesim::SimDrive& d) { d.setHandler(GetParam().code, drivesim::restart(ticks)); });
  }
  // The channel serves requests again.
  void expectChannelWorks() {
    const MemberResult r = callMember(amp_, "GetIOCount", SINGLE_CH, {});
    EXPECT_EQ(r.retCode, RET_OK);
  }
};

TEST_P(ResetCommand, ASilentRestartEndsOkAfterTheTimeOutThePauseAndOneInit) {
  restartSilentlyFor(30);  // back well before the INI gives up
  const int inisBefore = inis();
  const MemberResult r = callMember(amp_, GetParam().member, SINGLE_CH, GetParam().in);
  ASSERT_EQ(r.hr, S_OK);
  EXPECT_EQ(r.retCode, RET_OK);
  EXPECT_GE(r.key, KEY1);
  EXPECT_LE(r.key, KEY3);
  EXPECT_EQ(r.text, u"");
  EXPECT_EQ(pauses_, (std::vector<milliseconds>{milliseconds(3000)}));
  EXPECT_GE(inis() - inisBefore, 1);
  expectChannelWorks();
}

TEST_P(ResetCommand, AnErrorAnswerFailsAtOnceWithoutPauseOrInit) {
  recorder_.answerWith(drivesim::AnswerBody::errorCodes(1, 0x23, 4, "GUARD"));
  const int inisBefore = inis();
  const MemberResult r = callMember(amp_, GetParam().member, SINGLE_CH, GetParam().in);
  ASSERT_EQ(r.hr, S_OK);
  EXPECT_EQ(r.retCode, RET_NG);
  EXPECT_EQ(r.key, KEY_NONE);
  EXPECT_EQ(r.topCode, 0);  // the drive's codes are not read
  EXPECT_EQ(r.mainCode, 0);
  EXPECT_EQ(r.subCode, 0);
  EXPECT_EQ(r.text, u"");
  EXPECT_TRUE(pauses_.empty());
  EXPECT_EQ(inis(), inisBefore);
  // The channel was left as it was.
  recorder_.answerWith({});
  expectChannelWorks();
}

// A drive that never comes back, at the silent drive's shorter cycle.
class ResetCommandNeverBack : public ResetCommand {
 protected:
  ResetCommandNeverBack() { cycleMs_ = kSilentDriveCycleMs; }
};

// A drive that never comes back: after the 3000 ms pause, five
// initialisations 200 ms apart, each with the INI exchange's two frames, and
// NG with key 0. Each failed initialisation waits at least the 10 cycles
// between its two INI frames.
TEST_P(ResetCommandNeverBack, ADriveThatNeverComesBackGetsFiveInitsTwoHundredMsApartAndNg) {
  drive(0, [&](drivesim::SimDrive& d) { d.setHandler(GetParam().code, drivesim::restart(1'000'000'000)); });
  const int framesBefore = framesReceived();
  const auto start = std::chrono::steady_clock::now();
  const MemberResult r = callMember(amp_, GetParam().member, SINGLE_CH, GetParam().in);
  const auto took = std::chrono::steady_clock::now() - start;
  ASSERT_EQ(r.hr, S_OK);
  EXPECT_EQ(r.retCode, RET_NG);
  EXPECT_EQ(r.key, KEY_NONE);
  EXPECT_EQ(pauses_, (std::vector<milliseconds>{milliseconds(3000), milliseconds(200), milliseconds(200),
                                                milliseconds(200), milliseconds(200)}));
  // The reset request, then 5 x 2 INI frames.
  EXPECT_EQ(framesReceived() - framesBefore, 1 + 10);
  EXPECT_GE(took, 5 * milliseconds(10 * cycleMs_));
  // The channel stays down until an initialisation succeeds.
  std::int32_t rc = RET_OK;
  ASSERT_EQ(amp.GetCommandStatus(SINGLE_CH, TRANSIENT, &rc), S_OK);
  EXPECT_EQ(rc, RET_NG);
}

// A reset the link refuses before sending (the channel's link is down) ends
// the member with its request's failure: no pause, no initialisation.
TEST_P(ResetCommand, ARefusedRequestEndsTheCallWithoutPauseOrInit) {
  engine().ResetChannel(SINGLE_CH);
  const int inisBefore = inis();
  const MemberResult r = callMember(amp_, GetParam().member, SINGLE_CH, GetParam().in);
  ASSERT_EQ(r.hr, S_OK);
  EXPECT_EQ(r.retCode, RET_NG);
  EXPECT_EQ(r.key, KEY_NONE);
  EXPECT_TRUE(pauses_.empty());
  EXPECT_EQ(inis(), inisBefore);
  EXPECT_TRUE(recorder_.requests().empty());
}

INSTANTIATE_TEST_SUITE_P(Members, ResetCommand, ::testing::ValuesIn(kResetCases),
                         [](const auto& info) { return std::string(info.param.member); });
INSTANTIATE_TEST_SUITE_P(Members, ResetCommandNeverBack, ::testing::ValuesIn(kResetCases),
                         [](const auto& info) { return std::string(info.param.member); });

// The real pause, once.
TEST_F(CommandTest, ResetWaitsThreeSecondsBeforeItInitialisesTheLink) {
  control().setResetTiming({});
  drive(0, [](drivesim::SimDrive& d) { d.setHandler(0x4060, drivesim::restart(30)); });
  const auto start = std::chrono::steady_clock::now();
  const MemberResult r = callMember(amp_, "Reset", SINGLE_CH, {});
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(r.retCode, RET_OK);
  EXPECT_GE(took, milliseconds(3000) + milliseconds(10 * kCycleMs));  // the answer time-out, then the pause
}

}  // namespace
}  // namespace tev::link::control
