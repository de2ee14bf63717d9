// What every drive command shares: the rules without a port and for channels
// out of range, the error tail of an error answer, requests refused before
// anything is sent (never reported as success), a failed channel, and the
// lookup of every member in the command tables.

#include <set>

#include "link/control/commands/command_row.h"
#include "tests/link/control/commands/command_fixture.h"
#include "tests/link/control/commands/frame_image.h"
#include "tests/link/control/commands/member_call.h"

namespace tev::link::control {
namespace {

using automation::S_OK;

// ---- without a port, and channels out of range -------------------------------------------------------

struct NoPortCase {
  const char* member;
  std::vector<std::int64_t> in;
  std::int32_t key;  // the key output afterwards
};

// GoogleTest finds this overload by argument-dependent lookup and prints the member's name when a
// case fails; without it the parameter would appear as a dump of its bytes.
void PrintTo(const NoPortCase& c, std::ostream* os) { *os << c.member; }

class CommandWithoutPort : public AmpTest, public ::testing::WithParamInterface<NoPortCase> {};

// AmpTest opens no port by itself, so the call reaches a control that has none. The refusal still
// comes back with S_OK as the HRESULT; the failure is carried by the return code alone.
TEST_P(CommandWithoutPort, ReportsNgWithItsCodesZeroAndNoString) {
  const NoPortCase& c = GetParam();
  const MemberResult r = callMember(amp_, c.member, SINGLE_CH, c.in);
  ASSERT_EQ(r.hr, S_OK);
  EXPECT_EQ(r.retCode, RET_NG);
  EXPECT_EQ(r.key, c.key);
  const automation::MemberDesc* m = ampInterface().findByName(c.member);
  // A string return value marks a synchronous member, which carries the three codes and the
  // prompt. An Ev member returns its result code instead, so there is nothing of the tail to
  // check.
  if (m->retvalParam()->type == automation::VarType::BStr) {
    EXPECT_EQ(r.topCode, 0);
    EXPECT_EQ(r.mainCode, 0);
    EXPECT_EQ(r.subCode, 0);
    EXPECT_EQ(r.text, u"");
  }
  // The outputs must still hold the marker they were filled with before the call, in the 16-bit or
  // the 32-bit form according to the width of the parameter.
  for (std::int64_t out : r.outputs) EXPECT_TRUE(out == kUnwritten16 || out == kUnwritten32) << out;
}

const NoPortCase kNoPortCases[] = {
    {"GetParam", {320, 0}, KEY_NONE},
    {"GetParamEv", {320, 0}, KEY_NONE},
    {"SetTable", {1, 2, 3, 4}, KEY_NONE},
    {"RealtimeStart", {1, 2, 3, 4}, KEY_NONE},
    {"PSAR", {}, KEY_NONE},
    {"AllReset", {1}, KEY_NONE},
    {"RST", {}, KEY_NONE},
    // These three leave the key as the caller passed it.
    {"Reset", {}, kUnwritten32},
    {"ResetHold", {}, kUnwritten32},
    {"ResetServo", {}, kUnwritten32},
};
// The member's name becomes the suffix of the test name, which GoogleTest requires to be unique
// within the suite. A second case for the same member would therefore need another naming scheme.
INSTANTIATE_TEST_SUITE_P(Members, CommandWithoutPort, ::testing::ValuesIn(kNoPortCases),
                         [](const auto& info) { return std::string(info.param.member); });

// Each variable starts with a recognisable value, so that any write shows. The limits are probed
// from both sides, 300 above and -1 below. Even the return code stays as the caller left it,
// unlike the refusal of a channel within the range.
TEST_F(CommandTest, AChannelOutsideZeroTo255WritesNothingButTheThreeCodes) {
  for (std::int32_t ch : {300, -1}) {
    SCOPED_TRACE(ch);
    std::int16_t codes[3] = {1, 2, 3};
    std::int32_t key = 4321;
    std::int32_t rc = 1234;
    std::int16_t count = 9;
    std::int32_t exp = 9;
    std::int32_t data = 9;
    std::u16string prompt = u"old";
    ASSERT_EQ(control().GetParam(ch, 320, 0, &count, &exp, &data, &codes[0], &codes[1], &codes[2], &key, &rc, &prompt),
              S_OK);
    // The OR is zero only if all three codes are zero, so one check covers the 1, 2 and 3 they
    // started with.
    EXPECT_EQ(codes[0] | codes[1] | codes[2], 0);
    EXPECT_EQ(key, 4321);
    EXPECT_EQ(rc, 1234);
    EXPECT_EQ(count, 9);
    EXPECT_EQ(prompt, u"old");
    ASSERT_EQ(control().GetParamEv(ch, 320, 0, &key, &rc), S_OK);
    EXPECT_EQ(key, 4321);
    EXPECT_EQ(rc, 1234);
    ASSERT_EQ(control().Reset(ch, &codes[0], &codes[1], &codes[2], &key, &rc, &prompt), S_OK);
    EXPECT_EQ(key, 4321);
    EXPECT_EQ(rc, 1234);
  }
  EXPECT_TRUE(recorder_.requests().empty());
}

// Channel 11 lies within 0 to 255, so this is a different refusal from the out-of-range one: the
// return code and the key are written, as RET_NG and KEY_NONE. One input list serves all four
// members although they take different numbers of inputs.
TEST_F(CommandTest, ChannelsWithoutAChannelAreaAreRefused) {
  for (const char* member : {"SetParam", "SetParamEv", "Reset", "RealtimeStart"}) {
    SCOPED_TRACE(member);
    const MemberResult r = callMember(amp_, member, 11, {1, 2, 0, 0, 0});
    ASSERT_EQ(r.hr, S_OK);
    EXPECT_EQ(r.retCode, RET_NG);
    EXPECT_EQ(r.key, KEY_NONE);
  }
  EXPECT_TRUE(recorder_.requests().empty());
}

// ---- the error tail -------------------------------------------------------------------------------------

TEST_F(CommandTest, AnErrorAnswerFillsTheErrorTailAndLeavesTheOutputs) {
  recorder_.answerWith(drivesim::AnswerBody::errorCodes(1, 0x23, 4, "NO SUCH PRM!"));
  const MemberResult r = callMember(amp_, "GetParam", SINGLE_CH, {999, 0});
  ASSERT_EQ(r.hr, S_OK);
  EXPECT_EQ(r.retCode, RET_NG);
  EXPECT_GE(r.key, KEY1);  // the key used
  EXPECT_EQ(r.topCode, 1);
  EXPECT_EQ(r.mainCode, 0x23);
  EXPECT_EQ(r.subCode, 4);
  EXPECT_EQ(r.text, u"NO SUCH PRM!");
  // GetParam has a 16-bit count and two 32-bit values as outputs. An error answer must leave all
  // three markers in place.
  EXPECT_EQ(r.outputs, (std::vector<std::int64_t>{kUnwritten16, kUnwritten32, kUnwritten32}));

  // The read freed the key: three Ev requests still find keys.
  std::vector<std::int32_t> keys;
  // A channel has three keys. Had the synchronous read above kept its own, the third request here
  // would find none and be refused.
  for (int i = 0; i < 3; ++i) {
    const MemberResult ev = callMember(amp_, "GetParamEv", SINGLE_CH, {999, 0});
    ASSERT_EQ(ev.retCode, RET_OK);
    keys.push_back(ev.key);
  }
  // The order in which the keys are handed out is not part of the check, only that the three are
  // distinct and complete.
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(keys, (std::vector<std::int32_t>{KEY1, KEY2, KEY3}));
  // Each Ev answer reads as the error with its codes.
  ASSERT_TRUE(pumpUntil([&] { return seenOf(eventid::DataRecieved).size() == 3; }));
  for (const SeenEvent& e : seenOf(eventid::DataRecieved)) {
    std::int32_t rc = RET_OK;
    // The return code here is the outcome of the request, so an error answer reads as RET_NG.
    // GetErrorInfo below uses it for its own success and gives RET_OK. It is asked second, so
    // reading the result code must not discard the stored error.
    ASSERT_EQ(amp.GetResultCode(SINGLE_CH, e.key, 0, &rc), S_OK);
    EXPECT_EQ(rc, RET_NG);
    std::int32_t comNo = 0;
    std::int16_t top = 0, main = 0, sub = 0;
    std::u16string prompt;
    ASSERT_EQ(amp.GetErrorInfo(SINGLE_CH, e.key, 0, &comNo, &top, &main, &sub, &rc, &prompt), S_OK);
    EXPECT_EQ(rc, RET_OK);
    EXPECT_EQ(comNo, HOSTCOM_PRM_MON);
    EXPECT_EQ(top, 1);
    EXPECT_EQ(main, 0x23);
    EXPECT_EQ(sub, 4);
    EXPECT_EQ(prompt, u"NO SUCH PRM!");
  }
}

TEST_F(CommandTest, ADataAnswerOfACommandWithoutOutputsIsOkWithoutAString) {
  recorder_.answerWithData(dataArea({str(kL2Text, "ignored")}));
  const MemberResult r = callMember(amp_, "MoveStop", SINGLE_CH, {});
  EXPECT_EQ(r.retCode, RET_OK);
  EXPECT_EQ(r.text, u"");
}

// A synchronous member leaves no key claimed: with three keys per channel,
// four calls in a row all go out, whether the answer has outputs, only a
// string, or nothing the member reads.
TEST_F(CommandTest, SynchronousMembersFreeTheirKeyBeforeTheyReturn) {
  recorder_.answerWithData(dataArea({u16(kH1, 1)}));
  const std::pair<const char*, std::vector<std::int64_t>> members[] = {
      {"MoveStop", {}}, {"SetParam", {5, 1, 0, 0, 0}}, {"GetIOCount", {}}, {"GetVersion", {}}, {"PSAR", {}}};
  for (const auto& [member, in] : members) {
    SCOPED_TRACE(member);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(callMember(amp_, member, SINGLE_CH, in).retCode, RET_OK) << "call " << i;
  }
}

// ---- refused before sending: a failure, never the caller's value --------------------------------------

TEST_F(CommandTest, ARequestWithoutAFreeKeyReportsAFailureNotTheCallersValue) {
  // An answer that stays busy keeps the three Ev requests below outstanding, so their keys cannot
  // come free before the fourth request is made.
  drive(0, [](drivesim::SimDrive& d) { d.setDefaultHandler(drivesim::transient(1'000'000)); });  // stays busy
  for (int i = 0; i < 3; ++i) {
    std::int32_t key = KEY_NONE;
    std::int32_t rc = RET_NG;
    ASSERT_EQ(control().MoveStopEv(SINGLE_CH, &key, &rc), S_OK);
    ASSERT_EQ(rc, RET_OK);
  }
  // Called directly, with RET_OK already in place: the refusal must overwrite it.
  std::int32_t key = KEY2;
  std::int32_t rc = RET_OK;
  ASSERT_EQ(control().MoveStopEv(SINGLE_CH, &key, &rc), S_OK);
  EXPECT_LT(rc, 0);
  EXPECT_EQ(key, KEY_NONE);
  std::int16_t codes[3] = {1, 1, 1};
  std::u16string prompt;
  key = KEY2;
  rc = RET_OK;
  // The synchronous form needs a key as well, so it is refused in the same way. Resetting key and
  // rc first keeps the values written by the Ev call from passing this check.
  ASSERT_EQ(control().MoveStop(SINGLE_CH, &codes[0], &codes[1], &codes[2], &key, &rc, &prompt), S_OK);
  EXPECT_LT(rc, 0);
  EXPECT_EQ(key, KEY_NONE);
}

TEST_F(CommandTest, ARequestOnAChannelWhoseLinkIsDownIsRefused) {
  std::int32_t rc = RET_NG;
  ASSERT_EQ(amp.CloseCh(SINGLE_CH, &rc), S_OK);
  for (const char* member : {"SVON", "SVONEv", "GetErrorQue"}) {
    SCOPED_TRACE(member);
    const MemberResult r = callMember(amp_, member, SINGLE_CH, {});
    EXPECT_EQ(r.retCode, RET_NG);
    EXPECT_EQ(r.key, KEY_NONE);
  }
  EXPECT_TRUE(recorder_.requests().empty());
}

// ---- a failed channel -------------------------------------------------------------------------------------

TEST_F(CommandTest, AfterATimeOutRequestsFailAtOnceUntilInit) {
  // Only requests under KEY1 go unanswered. The case relies on an idle channel giving its first
  // request that key.
  drive(0, [](drivesim::SimDrive& d) { d.faults().silentKey = KEY1; });
  const MemberResult first = callMember(amp_, "SVON", SINGLE_CH, {});
  EXPECT_EQ(first.retCode, RET_TIMEOUT);
  EXPECT_EQ(first.key, KEY_NONE);
  ASSERT_EQ(recorder_.requests().size(), 0u);  // the silent key's request never reached a handler
  // The recorder cannot prove that nothing was sent, because a request under the silent key never
  // reaches it. The drive's own counter is compared before and after the second call instead.
  const int requestsBefore = drive(0, [](drivesim::SimDrive& d) { return d.stats().requests; });

  const MemberResult next = callMember(amp_, "SVOFF", SINGLE_CH, {});
  EXPECT_EQ(next.retCode, RET_TIMEOUT);
  EXPECT_EQ(next.key, KEY_NONE);
  EXPECT_EQ(drive(0, [](drivesim::SimDrive& d) { return d.stats().requests; }), requestsBefore);  // nothing sent

  // The drive must answer again before Init is called, and clearing the fault does not by itself
  // revive the channel: Init does that.
  drive(0, [](drivesim::SimDrive& d) { d.faults().silentKey = -1; });
  std::int16_t codes[3] = {};
  std::int32_t key = 0;
  std::int32_t rc = RET_NG;
  ASSERT_EQ(amp.Init(SINGLE_CH, &codes[0], &codes[1], &codes[2], &key, &rc, nullptr), S_OK);
  ASSERT_EQ(rc, RET_OK);
  EXPECT_EQ(callMember(amp_, "SVOFF", SINGLE_CH, {}).retCode, RET_OK);
  // One request means that only the last SVOFF arrived. The two calls that timed out were not kept
  // and sent after Init.
  EXPECT_EQ(recorder_.requests().size(), 1u);
}

// ---- the tables ----------------------------------------------------------------------------------------------

// Members whose bodies are not rows: the core members and the text commands.
const std::set<std::string> kOwnBodies = {
    "OpenPort",      "ClosePort",       "OpenCh",      "CloseCh",        "GetCommandStatus", "GetResultCode",
    "GetResultData", "GetResultData2",  "GetErrorInfo", "GetDriverStatus", "Init",            "SendNOP",
    "GetRecvSize",   "GetEventQue",     "ExecTextCommand", "ExecTextCommandEv", "CommandB2T"};

// The check runs both ways: each row must lead to a matching member of the interface, and each
// method outside kOwnBodies must have been met in some row. The set of DISPIDs links the two
// passes and also exposes duplicates.
TEST(CommandTables, EveryDriveCommandMemberHasExactlyOneRowThatFitsItsParameters) {
  std::set<automation::DispId> seen;
  for (std::span<const CommandRow> table : commandTables()) {
    for (const CommandRow& row : table) {
      for (const automation::DispId id : {row.sync, row.ev}) {
        if (id == kNoMember) continue;
        EXPECT_TRUE(seen.insert(id).second) << "DISPID " << id << " in two rows";
        const automation::MemberDesc* m = ampInterface().find(id, automation::InvokeKind::Method);
        ASSERT_NE(m, nullptr) << id;
        SCOPED_TRACE(m->name);
        // The addresses are compared, so the lookup must return the table's own element and not an
        // equal copy. The loop has to take its rows by reference for this.
        EXPECT_EQ(findCommandMember(id).row, &row);
        int inputs = 0;
        int outputs = 0;
        for (const automation::ParamDesc& p : m->params) {
          // The channel is a parameter outside the row's own inputs, so it is left out of the
          // count.
          if (p.name == "hCh") continue;
          if (p.dir == automation::ParamDir::In) ++inputs;
          if (p.dir == automation::ParamDir::Out) ++outputs;
        }
        const bool ev = id == row.ev;
        EXPECT_EQ(inputs, row.inputCount());
        // For example, GetParam has three outputs of its own, then the three codes, the key and
        // the return code, which makes eight. The prompt is the return value and is not counted.
        // The Ev form has the key alone, with the return code as its return value.
        EXPECT_EQ(outputs, ev ? 1 : row.outputCount() + 5);  // the key, or the outputs and the tail's five
        EXPECT_EQ(m->retvalParam()->name, ev ? "hpRetCode" : "cspPrompt");
      }
    }
  }
  for (const automation::MemberDesc& m : ampInterface().members) {
    // Members of other invoke kinds, such as properties, need no row.
    if (m.kind != automation::InvokeKind::Method || kOwnBodies.count(m.name)) continue;
    EXPECT_TRUE(seen.count(m.dispid)) << m.name << " has no row";
  }
}

// No port is open and no inputs are given, so the calls may well fail; only the HRESULT matters,
// which must differ from E_NOTIMPL.
TEST_F(AmpTest, NoMemberButTheTextCommandsIsLeftNotImplemented) {
  const std::set<std::string> builtElsewhere = {"ExecTextCommand", "ExecTextCommandEv", "CommandB2T"};
  for (const automation::MemberDesc& m : ampInterface().members) {
    if (m.kind != automation::InvokeKind::Method || builtElsewhere.count(m.name)) continue;
    SCOPED_TRACE(m.name);
    EXPECT_NE(callMember(amp_, m.name, SINGLE_CH, {}).hr, automation::E_NOTIMPL);
  }
}

}  // namespace
}  // namespace tev::link::control
