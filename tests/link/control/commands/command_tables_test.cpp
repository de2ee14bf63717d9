// Every drive command of the control's command tables, one row per case: the
// member's arguments to the exact request bytes, and the drive's answer bytes
// to the member's outputs and string. Each row runs the synchronous member
// and, where the command has one, its Ev form, both by name through dispatch.

#include <algorithm>
#include <cstring>

#include "tests/link/control/commands/command_fixture.h"
#include "tests/link/control/commands/frame_image.h"
#include "tests/link/control/commands/member_call.h"

namespace tev::link::control {
namespace {

using automation::S_OK;

// One row of a command table, filled by position. The members from answer on have defaults, so a
// row may stop early: SetT0 ends after its request and so expects no outputs and no string. A
// member added in the middle would shift the values of the rows below.
struct CommandCase {
  const char* name;
  const char* member;  // the synchronous member, or the only one
  // Arguments after the channel, which call() supplies. They are 64 bits wide, so a row can hold a
  // value such as 70000 that does not fit the 16-bit field it is sent in.
  std::vector<std::int64_t> in;
  // Main code in the high byte and sub code in the low byte: 0x4003 is main 0x40, sub 0x03.
  std::uint16_t code;
  // The whole area is compared, so a field a row leaves out is checked too. MoveStart_0 lists
  // nothing for its argument 0, which means an unlisted field stands for zero.
  Image request;                  // bytes 8-31 the drive must receive
  Image answer = {};              // bytes 8-31 of the drive's data answer
  // Compared with its length and in the member's own output order, which can differ from the order
  // in the frame. An output the answer leaves at zero still has to be listed, as in FDRN's {-1, 1,
  // 0, 0}.
  std::vector<std::int64_t> out = {};  // the outputs before the error tail
  // An empty value is checked as well: the member must then return no text.
  std::u16string prompt = {};     // the string result
  // Last in the struct, so a row that sends a string has to write {} for answer, out and prompt
  // first, as PSAW does.
  std::u16string text = {};       // a string input
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CommandCase. Without it, a failure message would show the row as raw bytes.
void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }

// Becomes the last part of the test name. GoogleTest accepts letters, digits and underscores there
// and wants no duplicates within one instantiation, hence spellings such as minus1.
std::string caseName(const ::testing::TestParamInfo<CommandCase>& info) { return info.param.name; }

// CommandTest already brings the GoogleTest base class, so the row is added through
// WithParamInterface rather than TestWithParam, which would bring in a second Test base.
class CommandTable : public CommandTest, public ::testing::WithParamInterface<CommandCase> {
 protected:
  // Both forms of a command go through here with the same row, so the same request bytes can be
  // expected of both.
  MemberResult call(std::string_view member) {
    const CommandCase& c = GetParam();
    return callMember(amp_, member, SINGLE_CH, c.in, c.text);
  }

  // Checks everything recorded since the last forget(). A failed ASSERT leaves this helper but not
  // the test that called it.
  void expectOneRequest(const CommandCase& c) {
    // Kept in a local because f below refers to an element of it.
    const std::vector<Frame> requests = recorder_.requests();
    // Has to stop here on a mismatch, since front() on an empty vector is undefined.
    ASSERT_EQ(requests.size(), 1u);
    const Frame& f = requests.front();
    // The shift binds tighter than the |, so bytes 0x40 and 0x03 give 0x4003.
    EXPECT_EQ(f[fb::kMainCode] << 8 | f[fb::kSubCode], c.code);
    DataArea sent{};
    // Copies from the data offset to the end of the frame. DataArea must be at least as long as
    // that remainder, or the copy would run past it.
    std::copy(f.begin() + fb::kData, f.end(), sent.begin());
    EXPECT_EQ(sent, dataArea(c.request));
  }
};

// Runs the row through the synchronous member, which hands back the answer itself, then through
// the Ev form, which hands back a key whose result is fetched after an event. The order matters
// for the recorder: the second count starts from a cleared list.
TEST_P(CommandTable, SendsItsArgumentsAndReturnsTheAnswer) {
  const CommandCase& c = GetParam();
  // Must come before the first call, because the synchronous member returns with the answer
  // already read. It is not set again for the Ev form.
  recorder_.answerWithData(dataArea(c.answer));

  const MemberResult sync = call(c.member);
  ASSERT_EQ(sync.hr, S_OK);
  EXPECT_EQ(sync.retCode, RET_OK);
  // A range, not a fixed key: the test does not depend on which free key the command gets.
  EXPECT_GE(sync.key, KEY1);
  EXPECT_LE(sync.key, KEY3);
  EXPECT_EQ(sync.topCode, 0);
  EXPECT_EQ(sync.mainCode, 0);
  EXPECT_EQ(sync.subCode, 0);
  // Reset_sends_no_data answers with 99 and lists no outputs, so this also catches a member that
  // passes on data it should not return.
  EXPECT_EQ(sync.outputs, c.out);
  EXPECT_EQ(sync.text, c.prompt);
  expectOneRequest(c);

  const std::string ev = std::string(c.member) + "Ev";
  // A command without an Ev form ends here and counts as passed.
  if (!ampInterface().findByName(ev)) return;
  // Without this the synchronous request would still be in the list and expectOneRequest would
  // find two.
  recorder_.forget();
  const MemberResult evResult = call(ev);
  // These checks are ASSERTs because the event and the result below are looked up by this key.
  ASSERT_EQ(evResult.hr, S_OK);
  ASSERT_EQ(evResult.retCode, RET_OK);
  ASSERT_GE(evResult.key, KEY1);
  ASSERT_LE(evResult.key, KEY3);
  // The Ev form returns no data of its own; the result is read with GetResultData2 after the
  // event.
  EXPECT_TRUE(evResult.outputs.empty());
  // Runs before any events are pumped, so the request must already be recorded when the Ev member
  // returns.
  expectOneRequest(c);
  // The answer arrives as DataRecieved for the key and reads as sent.
  ASSERT_TRUE(pumpUntil([&] { return !seenOf(eventid::DataRecieved).empty(); }));
  const SeenEvent data = seenOf(eventid::DataRecieved).front();
  EXPECT_EQ(data.ch, SINGLE_CH);
  EXPECT_EQ(data.key, evResult.key);
  // Starts as a failure, so a call that leaves it untouched cannot pass the check below.
  std::int32_t rc = RET_NG;
  std::int32_t type = -1;
  std::int32_t comNo = 0;
  // The null pointers stand for the four 16-bit fields, the five 32-bit fields and the string.
  // What is compared here is the return code and the command number.
  ASSERT_EQ(amp.GetResultData2(SINGLE_CH, data.key, 0, &type, &comNo, nullptr, nullptr, nullptr, nullptr, nullptr,
                               nullptr, nullptr, nullptr, nullptr, &rc, nullptr),
            S_OK);
  EXPECT_EQ(rc, RET_OK);
  EXPECT_EQ(comNo, c.code);
}

// ---- parameters and link settings --------------------------------------------------------------

const CommandCase kParameterCases[] = {
    {"GetT0_returns_wData1_and_no_string", "GetT0", {}, 0x0110, {}, {u32(kW1, 25)}, {25}},
    {"SetT0", "SetT0", {20}, 0x0111, {u32(kW1, 20)}},
    {"SendEnable", "SendEnable", {}, 0x0102, {}},
    {"SendDisable", "SendDisable", {}, 0x0103, {}},
    {"SetParam_5_minus1_datamode", "SetParam", {5, -1, 0, 1, 0}, 0x2000,
     {u16(kH1, 5), u16(kH2, 0x0001), u32(kW1, 0xFFFFFFFF)}},
    {"SetParam_number_70000_cut_and_flags", "SetParam", {70000, 1, 3, 0, -1}, 0x2000,
     {u16(kH1, 4464), u16(kH2, 0x0060), u32(kW1, 1)}},
    {"CalcParam_all_flags_E3", "CalcParam", {12, OPERATOR_SUB, 3, -5, 7, -1, 1, 2, 1}, 0x2400,
     {u16(kH1, 12), u16(kH2, 0x00E3), u16(kH3, 2), u32(kW1, 3), u32(kW2, 0xFFFFFFFB)}},
    {"CalcParam_no_flags", "CalcParam", {1, OPERATOR_BIT_OR, 0, 0, 0, 0, 0, 0, 0}, 0x2400,
     {u16(kH1, 1), u16(kH3, 7)}},
    {"GetParam_option_and_negative_exp", "GetParam", {320, 5}, 0x3000, {u16(kH1, 320), u16(kH2, 0x0020)},
     {u16(kH1, 3), u16(kH2, 0xFFFE), u32(kL1W1, 123456), str(kL1Text, "rpm")}, {3, -2, 123456}, u"rpm"},
    {"GetParam_text_of_12_bytes", "GetParam", {321, 0}, 0x3000, {u16(kH1, 321)},
     {u16(kH1, 1), u16(kH2, DATA_HEX4), u32(kL1W1, 0xBEEF), str(kL1Text, "ABCDEFGHIJKL")}, {1, DATA_HEX4, 0xBEEF},
     u"ABCDEFGHIJKL"},
    {"RegistParam", "RegistParam", {}, 0x4010, {}},
    {"SecretParam_open", "SecretParam", {1}, 0x4063, {u16(kH1, 1)}},
    {"AdjustLimit", "AdjustLimit", {}, 0x400E, {}},
    {"GetDrvCondition", "GetDrvCondition", {1}, 0x4040, {u32(kW1, 1)},
     {u32(kW1, 1), u32(kW2, 2), u32(kW3, 0xFFFFFFFF), u32(kW4, 4)}, {1, 2, -1, 4}},
};
// Numbers are cut to 16 bits: 70000 - 65536 = 4464. Flags count as zero or nonzero: CalcParam's
// last five arguments 7, -1, 1, 2, 1 set five bits, 0xE3. The exponent is signed, so 0xFFFE reads
// as -2.
INSTANTIATE_TEST_SUITE_P(Parameters, CommandTable, ::testing::ValuesIn(kParameterCases), caseName);

// ---- motion and operation -------------------------------------------------------------------------

const CommandCase kMotionCases[] = {
    {"MoveAbort", "MoveAbort", {}, 0x4001, {}},
    {"MoveStop", "MoveStop", {}, 0x4002, {}},
    {"MoveStart_63", "MoveStart", {63}, 0x4003, {u16(kH1, 63)}},
    {"MoveStart_0", "MoveStart", {0}, 0x4003, {}},
    {"ResetError", "ResetError", {}, 0x4004, {}},
    {"ChangeMode_plc", "ChangeMode", {AUTH_PLC}, 0x4005, {u16(kH1, 1)}},
    {"ServoControl_sent_as_its_value", "ServoControl", {5}, 0x4008, {u16(kH1, 5)}},
    {"ServoControl_cut_to_16_bits", "ServoControl", {0x10001}, 0x4008, {u16(kH1, 1)}},
    {"SetOrgOffset", "SetOrgOffset", {-100}, 0x400A, {u32(kW1, 0xFFFFFF9C)}},
    {"MoveJog_ccw_FFFF", "MoveJog", {DIR_CCW}, 0x400B, {u16(kH1, 0xFFFF)}},
    {"MoveJog_cw", "MoveJog", {DIR_CW}, 0x400B, {u16(kH1, 1)}},
    {"SetCoordinate", "SetCoordinate", {123456}, 0x400D, {u32(kW1, 123456)}},
    {"ChangeMotorless_power_as_0_or_1", "ChangeMotorless", {5, 100}, 0x4011, {u16(kH1, 1), u32(kW1, 100)}},
    {"ReferMotorless", "ReferMotorless", {}, 0x4012, {}, {u16(kH1, 1), u16(kH2, 0), u32(kW1, 7)}, {1, 0, 7}},
    {"ReferMotorless_flags_sign_extended", "ReferMotorless", {}, 0x4012, {},
     {u16(kH1, 0xFFFF), u16(kH2, 0xFFFF), u32(kW1, 0)}, {-1, -1, 0}},
};
// Nonzero values are not treated alike: ServoControl sends 5 as 5, while ChangeMotorless turns 5
// into 1. 63 is the highest MoveStart argument accepted here; kRefusedCases holds 64.
INSTANTIATE_TEST_SUITE_P(Motion, CommandTable, ::testing::ValuesIn(kMotionCases), caseName);

// ---- alarms, versions, identification strings, resets ------------------------------------------------

const CommandCase kAlarmResetCases[] = {
    {"GetError_exist_FFFF_is_minus_1", "GetError", {}, 0x4032, {},
     {u16(kH1, 0xFFFF), u32(kL1W1, 0x23), u32(kL1W2, 4), str(kL1Text, "Overcurrent")}, {-1, 0x23, 4},
     u"Overcurrent"},
    {"GetErrorNext", "GetErrorNext", {}, 0x4033, {},
     {u16(kH1, 1), u32(kL1W1, 0x41), u32(kL1W2, 2), str(kL1Text, "Overload")}, {1, 0x41, 2}, u"Overload"},
    {"GetErrorHis_time_from_hData2", "GetErrorHis", {}, 0x4034, {},
     {u16(kH1, 1), u16(kH2, 300), u32(kL1W1, 0x41), u32(kL1W2, 2), str(kL1Text, "Overload")}, {1, 0x41, 2, 300},
     u"Overload"},
    {"GetErrorHisNext", "GetErrorHisNext", {}, 0x4035, {},
     {u16(kH1, 0), u16(kH2, 0xFFFF), u32(kL1W1, 0), u32(kL1W2, 0)}, {0, 0, 0, -1}},
    {"GetErrorDirect_count_from_hData2", "GetErrorDirect", {3}, 0x4036, {u16(kH1, 3)},
     {u16(kH1, 99), u16(kH2, 5), u32(kL1W1, 0x10), u32(kL1W2, 1), str(kL1Text, "Encoder")}, {5, 0x10, 1},
     u"Encoder"},
    {"GetErrorHisDirect_time_0205_is_5", "GetErrorHisDirect", {16}, 0x4037, {u16(kH1, 16)},
     {u16(kH1, 0x0205), u16(kH2, 7), u32(kL1W1, 0x20), u32(kL1W2, 3), str(kL1Text, "Voltage")}, {7, 0x20, 3, 5},
     u"Voltage"},
    {"ClearError", "ClearError", {}, 0x4013, {}},
    {"GetVersion_cut_at_its_NUL", "GetVersion", {}, 0x402C, {}, {str(kL2Text, "J6:1.20:ABCD")}, {}, u"J6:1.20:ABCD"},
    {"GetVersion_24_bytes_without_NUL", "GetVersion", {}, 0x402C, {}, {str(kL2Text, "ABCDEFGHIJKLMNOPQRSTUVWX")}, {},
     u"ABCDEFGHIJKLMNOPQRSTUVWX"},
    {"GetVersion_NUL_at_byte_5", "GetVersion", {}, 0x402C, {}, {str(kL2Text, "ABCDE"), str(14, "FGH")}, {}, u"ABCDE"},
    {"GetBaseString", "GetBaseString", {}, 0x405E, {}, {str(kL2Text, "TevJ6-0100")}, {}, u"TevJ6-0100"},
    {"GetAdjustString", "GetAdjustString", {}, 0x405F, {}, {str(kL2Text, "ADJ-7")}, {}, u"ADJ-7"},
    {"AllReset_guard_number", "AllReset", {0x1234}, 0x405A, {u16(kH1, 0x1234)}},
    {"Reset_sends_no_data", "Reset", {}, 0x4060, {}, {u32(kW1, 99)}},
    {"ResetHold", "ResetHold", {}, 0x4061, {}},
    {"ResetServo", "ResetServo", {}, 0x4062, {}},
};
// Outputs come from different fields by command. GetErrorHisDirect takes its count 7 from the
// second halfword and its time from the low byte of the first, 0x0205 giving 5. In
// GetVersion_NUL_at_byte_5 the text starts at byte 8, so ABCDE ends at 12, byte 13 is the NUL, and
// FGH from 14 must not appear.
INSTANTIATE_TEST_SUITE_P(AlarmsAndResets, CommandTable, ::testing::ValuesIn(kAlarmResetCases), caseName);

// ---- I/O assignment and operation tables -------------------------------------------------------------

const CommandCase kIoTableCases[] = {
    {"GetIOCount_four_counts_no_string", "GetIOCount", {}, 0x4054, {},
     {u16(kH1, 16), u16(kH2, 8), u16(kH3, 4), u16(kH4, 2)}, {16, 8, 4, 2}},
    {"GetIOInit", "GetIOInit", {}, 0x4048, {}, {u32(kW1, 0xF0F0), u32(kW2, 0x0F)}, {0xF0F0, 0x0F}},
    {"SetIOInit", "SetIOInit", {0x12345678, -1}, 0x4049, {u32(kW1, 0x12345678), u32(kW2, 0xFFFFFFFF)}},
    {"GetIOLogic_boIO_5_is_1", "GetIOLogic", {5}, 0x404E, {u16(kH1, 1)}, {u32(kW1, 3), u32(kW2, 4)}, {3, 4}},
    {"SetIOLogic_out", "SetIOLogic", {IO_OUT, 7, 8}, 0x404F, {u32(kW1, 7), u32(kW2, 8)}},
    {"GetIOAssign", "GetIOAssign", {IO_IN, IO_MODE_BIT, 2, 3}, 0x404A,
     {u16(kH1, 1), u16(kH2, 1), u32(kW1, 2), u32(kW2, 3)}, {u16(kH3, 1), u32(kW3, 9), u32(kW4, 10)}, {1, 9, 10}},
    {"StartIOAssign", "StartIOAssign", {}, 0x404B, {}},
    {"SetIOAssign_flags_as_0_or_1", "SetIOAssign", {IO_IN, IO_MODE_BIT, -1, 2, 3, 4, 5}, 0x404C,
     {u16(kH1, 1), u16(kH2, 1), u16(kH3, 1), u32(kW1, 2), u32(kW2, 3), u32(kW3, 4), u32(kW4, 5)}},
    {"SetIOAssignDirect", "SetIOAssignDirect", {IO_OUT, IO_MODE_REG, 0, 6, 7, 8, 9}, 0x4047,
     {u32(kW1, 6), u32(kW2, 7), u32(kW3, 8), u32(kW4, 9)}},
    {"RegistIOAssign", "RegistIOAssign", {}, 0x404D, {}},
    {"GetTable_number_cut_to_16_bits", "GetTable", {70000}, 0x4050, {u16(kH1, 4464)},
     {u16(kH1, 4464), u16(kH2, 0x0102), u16(kH3, 0xFFFF), u32(kW1, 500)}, {0x0102, -1, 500}},
    {"SetTable_70000_is_4464", "SetTable", {70000, 1, -2, 300000}, 0x4051,
     {u16(kH1, 4464), u16(kH2, 1), u16(kH3, 0xFFFE), u32(kW1, 300000)}},
};
// GetTable's answer repeats the number 4464, which is not among the outputs, and 0xFFFF in its
// third halfword reads as -1. In SetTable the number is cut to 16 bits, but 300000 travels whole
// in a 32-bit field.
INSTANTIATE_TEST_SUITE_P(IoAndTables, CommandTable, ::testing::ValuesIn(kIoTableCases), caseName);

// ---- stream preparation (the starters are in stream_commands_test.cpp) --------------------------------

const CommandCase kStreamPreparationCases[] = {
    {"RealtimeGetCh_zero_extended", "RealtimeGetCh", {}, 0x1002, {},
     {u16(kH1, 0xFFFF), u16(kH2, 1), u16(kH3, 2), u16(kH4, 3)}, {65535, 1, 2, 3}},
    {"RealtimeStop_sends_the_link_stop", "RealtimeStop", {}, 0x0101, {}},
    {"CaptureStop_sends_the_link_stop", "CaptureStop", {}, 0x0101, {}},
    {"CaptureSetCh", "CaptureSetCh", {1, 2, 3, 0x10004, CHANNEL_2}, 0x1105,
     {u16(kH1, 1), u16(kH2, 2), u16(kH3, 3), u16(kH4, 4), u32(kW1, 1)}},
    {"CaptureSetTrigger", "CaptureSetTrigger", {MODE_SINGLE, 2, EDGE_RISE, STYLE_ANALOG, -500}, 0x1106,
     {u16(kH1, 1), u16(kH2, 2), u16(kH3, 1), u16(kH4, 1), u32(kW1, 0xFFFFFE0C)}},
    {"CaptureLogStart_cut_to_16_bits", "CaptureLogStart", {70000, 100, 2}, 0x1101,
     {u16(kH1, 4464), u16(kH2, 100), u16(kH3, 2)}},
    {"CaptureLogStatus", "CaptureLogStatus", {}, 0x1102, {}, {u16(kH1, 3)}, {3}},
    {"CaptureLogStop", "CaptureLogStop", {}, 0x1103, {}},
    {"FFTLogStop", "FFTLogStop", {}, 0x1401, {}},
};
// Channel numbers are unsigned: RealtimeGetCh reads 0xFFFF as 65535, where GetTable reads the same
// bits as -1. The two stop commands share code 0x0101, so their requests are identical.
INSTANTIATE_TEST_SUITE_P(StreamPreparation, CommandTable, ::testing::ValuesIn(kStreamPreparationCases), caseName);

// ---- maintenance ----------------------------------------------------------------------------------------

constexpr char kThirty[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123";

// The string rows cover the 24-byte limit of the data area: of the 30 characters in kThirty the
// first 24, A to X, are sent, and a string of exactly 24 leaves no room for a NUL.
const CommandCase kMaintenanceCases[] = {
    {"RST_sends_no_data", "RST", {}, 0x8000, {}},
    {"SVON", "SVON", {}, 0x8100, {}},
    {"SVOFF", "SVOFF", {}, 0x8101, {}},
    {"GMS", "GMS", {100, 200}, 0x9000, {u16(kH1, 100), u16(kH2, 200)}},
    {"GMSX_posi_minus1_is_FFFF", "GMSX", {1, 2, -1}, 0x9001, {u16(kH1, 1), u16(kH2, 2), u16(kH3, 0xFFFF)}},
    {"GMSM", "GMSM", {1, 2, 3, 0x12345}, 0x9002, {u16(kH1, 1), u16(kH2, 2), u16(kH3, 3), u16(kH4, 0x2345)}},
    {"CPW", "CPW", {5, -7}, 0x9100, {u16(kH1, 5), u32(kW1, 0xFFFFFFF9)}},
    {"CPR_no_string_exp_from_hData2", "CPR", {5}, 0x9101, {u16(kH1, 5)},
     {u16(kH1, 0xFFFB), u16(kH2, 6), u32(kW1, 99)}, {-5, 99, 6}},
    {"CMR", "CMR", {6}, 0x9102, {u16(kH1, 6)}, {u16(kH1, 6), u16(kH2, DATA_HEX8), u32(kW1, -1)}, {6, -1, DATA_HEX8}},
    {"DAO_data_12345_is_2345", "DAO", {1, 0x12345}, 0x9500, {u16(kH1, 1), u16(kH2, 0x2345)}},
    {"DAW", "DAW", {2, 3, 4}, 0x9501, {u16(kH1, 2), u16(kH2, 3), u16(kH3, 4)}},
    {"FWOPN", "FWOPN", {3}, 0xA000, {u16(kH1, 3)}},
    {"FROPN", "FROPN", {4}, 0xA001, {u16(kH1, 4)}},
    {"FCLS", "FCLS", {}, 0xA002, {}},
    {"FDW", "FDW", {1, -1}, 0xA003, {u32(kW1, 1), u32(kW2, 0xFFFFFFFF)}},
    {"FDRN_exist_0", "FDRN", {}, 0xA004, {}, {u16(kH1, 0), u16(kH2, 7), u32(kW1, 11), u32(kW2, 12)}, {0, 7, 11, 12}},
    {"FDRN_exist_sign_extended", "FDRN", {}, 0xA004, {}, {u16(kH1, 0xFFFF), u16(kH2, 1)}, {-1, 1, 0, 0}},
    {"PSAW_ABC_padded", "PSAW", {}, 0xA100, {str(kL2Text, "ABC")}, {}, {}, {}, u"ABC"},
    {"PSAW_30_characters_send_24", "PSAW", {}, 0xA100, {str(kL2Text, std::string_view(kThirty, 24))}, {}, {}, {},
     u"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123"},
    {"PSAR_zero_block_and_the_register", "PSAR", {}, 0xA101, {}, {str(kL2Text, "Register A")}, {}, u"Register A"},
    {"PSBW", "PSBW", {}, 0xA102, {str(kL2Text, "b")}, {}, {}, {}, u"b"},
    {"PSBR", "PSBR", {}, 0xA103, {}, {str(kL2Text, "B")}, {}, u"B"},
    {"PSCW", "PSCW", {}, 0xA104, {str(kL2Text, "c c")}, {}, {}, {}, u"c c"},
    {"PSCR", "PSCR", {}, 0xA105, {}, {str(kL2Text, "C")}, {}, u"C"},
    {"PSDW", "PSDW", {}, 0xA106, {str(kL2Text, "ABCDEFGHIJKLMNOPQRSTUVWX")}, {}, {}, {}, u"ABCDEFGHIJKLMNOPQRSTUVWX"},
    {"PSDR_24_characters", "PSDR", {}, 0xA107, {}, {str(kL2Text, "ABCDEFGHIJKLMNOPQRSTUVWX")}, {},
     u"ABCDEFGHIJKLMNOPQRSTUVWX"},
    {"BPW", "BPW", {7, 8}, 0xA200, {u16(kH1, 7), u32(kW1, 8)}},
    {"BPR", "BPR", {7}, 0xA201, {u16(kH1, 7)}, {u16(kH1, 7), u16(kH2, DATA_DEC), u32(kW1, 8)}, {7, 8, DATA_DEC}},
    {"APW", "APW", {9, 10}, 0xA300, {u16(kH1, 9), u32(kW1, 10)}},
    {"APR", "APR", {9}, 0xA301, {u16(kH1, 9)}, {u16(kH1, 9), u16(kH2, DATA_BIN16), u32(kW1, 10)},
     {9, 10, DATA_BIN16}},
    {"RB_whole_field", "RB", {0x1000}, 0xC000, {u32(kW1, 0x1000)}, {u32(kW1, 0x12345678)}, {0x12345678}},
    {"RW", "RW", {0x1002}, 0xC100, {u32(kW1, 0x1002)}, {u32(kW1, 0xABCD)}, {0xABCD}},
    {"RDW", "RDW", {0x1004}, 0xC200, {u32(kW1, 0x1004)}, {u32(kW1, 0xFFFFFFFF)}, {-1}},
    {"MB", "MB", {0x2000, 0xFF}, 0xC800, {u32(kW1, 0x2000), u32(kW2, 0xFF)}},
    {"MW", "MW", {0x2002, 0xFFFF}, 0xC900, {u32(kW1, 0x2002), u32(kW2, 0xFFFF)}},
    {"MDW", "MDW", {0x2004, -2}, 0xCA00, {u32(kW1, 0x2004), u32(kW2, 0xFFFFFFFE)}},
};
// The read commands CPR, CMR, BPR and APR return the second halfword last: CPR's 0xFFFB, 6 and 99
// come back as -5, 99, 6. A full 32-bit answer is signed, so RDW gives -1 for 0xFFFFFFFF.
INSTANTIATE_TEST_SUITE_P(Maintenance, CommandTable, ::testing::ValuesIn(kMaintenanceCases), caseName);

// ---- arguments refused before anything is sent ------------------------------------------------------------

struct RefusedCase {
  const char* name;
  // Must have an Ev form too, as the test calls both without looking the name up first.
  const char* member;
  // Values just outside what the member accepts. No code or request is needed, because nothing may
  // reach the drive.
  std::vector<std::int64_t> in;
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class RefusedArgument : public CommandTest, public ::testing::WithParamInterface<RefusedCase> {};

// A refusal is a normal return: the call itself succeeds with S_OK, and the range error comes in
// the return code along with KEY_NONE.
TEST_P(RefusedArgument, SendsNothingAndReportsARangeError) {
  const RefusedCase& c = GetParam();
  for (const std::string& member : {std::string(c.member), std::string(c.member) + "Ev"}) {
    // Names the form that failed, as both run through the same checks.
    SCOPED_TRACE(member);
    const MemberResult r = callMember(amp_, member, SINGLE_CH, c.in);
    ASSERT_EQ(r.hr, S_OK);
    EXPECT_EQ(r.retCode, RET_RANGE_ERROR);
    EXPECT_EQ(r.key, KEY_NONE);
  }
  // Placed after the loop, so it covers the synchronous and the Ev call together.
  EXPECT_TRUE(recorder_.requests().empty());
  // The refusals claimed no key.
  std::int32_t rc = RET_NG;
  // RET_OK means that a key is free for a transient command.
  ASSERT_EQ(amp.GetCommandStatus(SINGLE_CH, TRANSIENT, &rc), S_OK);
  EXPECT_EQ(rc, RET_OK);
}

// Both sides of each range: MoveStart takes 0 to 63, so 64 and -1 are refused. MoveJog is tried
// with 2 and -2, next to the two directions that kMotionCases sends as 1 and 0xFFFF.
const RefusedCase kRefusedCases[] = {
    {"MoveStart_64", "MoveStart", {64}},
    {"MoveStart_minus1", "MoveStart", {-1}},
    {"ChangeMode_2", "ChangeMode", {2}},
    {"ChangeMode_minus1", "ChangeMode", {-1}},
    {"MoveJog_2", "MoveJog", {2}},
    {"MoveJog_minus2", "MoveJog", {-2}},
};
// caseName takes the parameter info of a CommandCase, so this suite needs its own naming function.
INSTANTIATE_TEST_SUITE_P(Ranges, RefusedArgument, ::testing::ValuesIn(kRefusedCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tev::link::control
