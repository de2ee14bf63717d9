/*
 * Checks which request parseTextLine makes of a line of text, or which code it refuses the line
 * with. The helpers ok, refused and text build the rows of several tables, and one parameterised
 * test body judges them all, so a new rule usually needs just a new row. Two further tests walk
 * the vocabulary as a whole: one compares it with a word list kept here, the other builds a line
 * from each entry and parses it. A new word therefore has to be entered in that list and in the
 * count at the end.
 */
#include "link/textcmd/text_line.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <set>
#include <string>

#include "link/frame/link_types.h"
#include "link/textcmd/limits.h"

namespace tev::link::textcmd {
namespace {

// One line and the outcome expected of it. For a refused line the fields after rc keep their
// defaults and are not compared, so Plain and HOSTCOM_SYS_NOP say nothing there.
struct LineCase {
  const char* name;
  // Owns its characters, because rows at the length limits are put together at run time from
  // kPartLimit.
  std::string line;
  std::int32_t rc;
  WordKind kind = WordKind::Plain;
  COMMAND_CODE code = HOSTCOM_SYS_NOP;
  // In the order the request holds them. In parameter expressions the marks are arguments too, so
  // "##12" expects {12, 1}; for a word such as @99 the mark leaves no trace, and "@99:#1" expects
  // {1}.
  std::vector<std::int32_t> args{};
  std::string text{};  // string-register writes: the 24 bytes sent, zeros cut off
};

// The quotes make leading and trailing blanks visible in a failure message, which matters for rows
// that differ in nothing else.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name << " \"" << c.line << '"'; }

// Row for a line that must be accepted. Since kind comes last, a word of a special kind without
// arguments has to pass an empty list first, as the "LowerCaseMnemonic" row does.
LineCase ok(const char* name, std::string line, COMMAND_CODE code, std::vector<std::int32_t> args = {},
            WordKind kind = WordKind::Plain) {
  // The text field keeps its default, so such a row also demands that the request's text be all
  // zeros.
  return {name, std::move(line), RET_OK, kind, code, std::move(args)};
}
// Row for a line that must be refused with exactly this code; a refusal with another code fails
// the test.
LineCase refused(const char* name, std::string line, std::int32_t rc) { return {name, std::move(line), rc}; }
// Row for a string-register write, whose text travels apart from the numeric arguments, so these
// are expected to be empty. The sent text must not exceed kLongTextSize, because the test body
// copies it into an array of that size.
LineCase text(const char* name, std::string line, COMMAND_CODE code, std::string sent) {
  return {name, std::move(line), RET_OK, WordKind::StringWrite, code, {}, std::move(sent)};
}

// Holds no state; it lets several tables feed the same test body, each under its own prefix, such
// as Words or Ranges.
class TextLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(TextLine, BecomesOneRequestOrIsRefused) {
  const LineCase& c = GetParam();
  ParsedLine parsed;
  // Fatal, because the request of a line that was wrongly refused would only add misleading
  // failures below.
  ASSERT_EQ(parseTextLine(c.line, parsed), c.rc);
  // What a refused line leaves in parsed is not looked at here.
  if (c.rc != RET_OK) return;
  EXPECT_EQ(parsed.kind, c.kind);
  EXPECT_EQ(parsed.request.code, c.code);
  // Only the first argCount entries of the argument array count. Cutting it to that length makes
  // the comparison cover the number of arguments as well as their values.
  const std::vector<std::int32_t> args(parsed.request.args.begin(),
                                       parsed.request.args.begin() + parsed.request.argCount);
  EXPECT_EQ(args, c.args);
  // Checked in both directions: a string-register write must set the flag, and a word of another
  // kind must leave it clear.
  EXPECT_EQ(parsed.request.hasText, c.kind == WordKind::StringWrite);
  // Zero-filled before the copy, so the comparison covers the padding too: after "ABC" the rest of
  // the field must be zeros, with nothing left over from the line.
  std::array<std::uint8_t, kLongTextSize> sent{};
  std::copy(c.text.begin(), c.text.end(), sent.begin());
  EXPECT_EQ(parsed.request.text, sent);
}

// With "1" appended this is one character over the limit and is refused; with one blank taken off
// first it is exactly at the limit and gives {1}. Both spell the same number, so the pair shows
// that length is measured before blanks are dropped.
const std::string kLongest(kPartLimit, ' ');  // blanks that a number skips

// clang-format off
INSTANTIATE_TEST_SUITE_P(Words, TextLine, ::testing::Values(
    refused("EmptyLine", "", RET_COMMAND_ERR),
    refused("BlanksOnly", "   ", RET_COMMAND_ERR),
    refused("EmptyWordBeforeColon", ":5", RET_COMMAND_ERR),
    ok("TrailingBlanks", "@1   ", HOSTCOM_AT_SUB_GEN_ABORT),
    ok("TrailingTabAndReturn", "@2\t\r\n", HOSTCOM_AT_SUB_GEN_STOP),
    refused("LeadingBlank", " @1", RET_COMMAND_ERR),
    refused("MnemonicWithoutQuote", "RST", RET_COMMAND_ERR),
    ok("LowerCaseMnemonic", "\"rst", HOSTCOM_MNTN_SOFT_RESET, {}, WordKind::WaitingReset),
    ok("MixedCaseMnemonic", "\"sVoN", HOSTCOM_MNTN_SUB_SRV_ON),
    refused("UnlistedNumber", "@6", RET_COMMAND_ERR),
    refused("NumberIsAWordNotAValue", "@01", RET_COMMAND_ERR),
    refused("UnknownMnemonic", "\"XYZ", RET_COMMAND_ERR),
    refused("WordTooLong", std::string(kPartLimit + 1, 'A'), RET_PARAM_ERR),
    refused("WordOfLongestLengthMatchesNothing", std::string(kPartLimit, 'A'), RET_COMMAND_ERR)
), [](const auto& info) { return std::string(info.param.name); });

// Neither word takes an argument, and a bare colon is already one too many. Their kinds matter
// beyond parsing: checkOneLine in line_checks.h uses them to expect that such a line sends no
// request.
INSTANTIATE_TEST_SUITE_P(LinkWords, TextLine, ::testing::Values(
    ok("Nop", "\"NOP", HOSTCOM_SYS_NOP, {}, WordKind::Nop),
    ok("Ini", "\"ini", HOSTCOM_SYS_COM_CONTROL_INI, {}, WordKind::Ini),
    refused("NopWithColon", "\"NOP:", RET_PARAM_ERR),
    refused("IniWithArgument", "\"INI:1", RET_PARAM_ERR)
), [](const auto& info) { return std::string(info.param.name); });

// Each colon opens an argument, even an empty one, so "@17:1:5:" has three and is refused. A
// number out of the 32-bit range gives RET_PARAM_ERR here, not RET_RANGE_ERROR. The # marks are
// taken by some words, such as @99, and refused by others, such as @3. Memory writes also limit
// the characters of the value, to two, four or eight, and blanks, signs and the H mark count:
// "0FF" is refused for a byte although it is 255, and "HFFFF" for a word. @72, @75 and @77 accept
// anything after the colon.
INSTANTIATE_TEST_SUITE_P(Arguments, TextLine, ::testing::Values(
    refused("ColonAfterWordWithoutArgs", "@1:", RET_PARAM_ERR),
    ok("GetIoInitIgnoresRest", "@72:5", HOSTCOM_AT_SUB_GEN_GET_IOINI),
    ok("StartIoAssignIgnoresRest", "@75::x:", HOSTCOM_AT_SUB_GEN_STR_ASSIGN),
    ok("RegistIoAssignIgnoresRest", "@77:", HOSTCOM_AT_SUB_GEN_REG_ASSIGN),
    ok("StartTable63", "@3:63", HOSTCOM_AT_SUB_GEN_START, {63}),
    ok("StartTableHex", "@3:H3F", HOSTCOM_AT_SUB_GEN_START, {63}),
    refused("StartTableOutOfRange", "@3:64", RET_PARAM_ERR),
    refused("StartTableLowerCaseHex", "@3:3f", RET_PARAM_ERR),
    refused("StartTableReference", "@3:#5", RET_PARAM_ERR),
    refused("StartTableNegative", "@3:-1", RET_PARAM_ERR),
    refused("MissingArgument", "@3", RET_PARAM_ERR),
    refused("EmptyArgument", "@3:", RET_PARAM_ERR),
    refused("SurplusArgument", "@3:1:2", RET_PARAM_ERR),
    refused("FewerArguments", "@17:1", RET_PARAM_ERR),
    refused("EmptyMiddleArgument", "@17::5", RET_PARAM_ERR),
    refused("TrailingColon", "@17:1:5:", RET_PARAM_ERR),
    refused("ArgumentTooLong", "@10:" + kLongest + "1", RET_PARAM_ERR),
    ok("ArgumentOfLongestLength", "@10:" + kLongest.substr(1) + "1", HOSTCOM_AT_SUB_GEN_OFFSET, {1}),
    refused("RangeErrorIsParamError", "@10:99999999999", RET_PARAM_ERR),
    ok("SecretParamWithReference", "@99:#1", HOSTCOM_AT_SUB_GEN_SCRTPRM, {1}),
    ok("DriveConditionWithOption", "@64:##1", HOSTCOM_AT_SUB_GEN_GETDRVCONDI, {1}),
    refused("DriveConditionOutOfRange", "@64:#2", RET_PARAM_ERR),
    refused("OperationModeOption", "@5:##1", RET_PARAM_ERR),
    ok("JogCcw", "@11:-1", HOSTCOM_AT_SUB_GEN_JOG, {-1}),
    ok("JogBlankAfterSign", "@11:- 1", HOSTCOM_AT_SUB_GEN_JOG, {-1}),
    refused("JogSignAfterDigit", "@11:1-", RET_PARAM_ERR),
    refused("JogTwo", "@11:2", RET_PARAM_ERR),
    refused("ErrorDirectZero", "@54:0", RET_PARAM_ERR),
    ok("ErrorDirect16", "@54:16", HOSTCOM_AT_SUB_GEN_GETERR_DRCT, {16}),
    refused("HistoryDirect17", "@55:17", RET_PARAM_ERR),
    ok("AllResetGuardWithReference", "@90:#H1234", HOSTCOM_AT_SUB_GEN_ALLRESET, {0x1234}, WordKind::AllReset),
    ok("MemoryByteTwoCharacters", "\"MB:1000:FF", HOSTCOM_MNTN_MEM_WR_BYTE, {1000, 255}),
    refused("MemoryByteThreeCharacters", "\"MB:1000:0FF", RET_PARAM_ERR),
    ok("MemoryByteSigned", "\"MB:0:-1", HOSTCOM_MNTN_MEM_WR_BYTE, {0, -1}),
    refused("MemoryByteBlankCounts", "\"MB:0: 1F", RET_PARAM_ERR),
    ok("MemoryWordFourCharacters", "\"MW:H10:FFFF", HOSTCOM_MNTN_MEM_WR_WORD, {16, 0xFFFF}),
    refused("MemoryWordFiveCharacters", "\"MW:0:HFFFF", RET_PARAM_ERR),
    ok("MemoryLongEightCharacters", "\"MDW:0:FFFFFFFF", HOSTCOM_MNTN_MEM_WR_LWORD, {0, -1}),
    refused("MemoryLongNineCharacters", "\"MDW:0:0FFFFFFFF", RET_PARAM_ERR),
    ok("AddressHasNoLengthLimit", "\"RB:HFFFF0000", HOSTCOM_MNTN_MEM_RD_BYTE, {static_cast<std::int32_t>(0xFFFF0000)}),
    ok("AnalogOutputLimits", "\"DAW:5:4:-1", HOSTCOM_MNTN_SUB_DAC_DAW, {5, 4, -1}),
    refused("AnalogOutputChannelSix", "\"DAW:6:0:0", RET_PARAM_ERR),
    refused("AnalogModeFive", "\"DAW:0:5:0", RET_PARAM_ERR)
), [](const auto& info) { return std::string(info.param.name); });

// The accepted range of every word that has one, at both ends; the arguments
// without a range take any value.
INSTANTIATE_TEST_SUITE_P(Ranges, TextLine, ::testing::Values(
    ok("StartTable0", "@3:0", HOSTCOM_AT_SUB_GEN_START, {0}),
    ok("AuthorityPlc", "@5:1", HOSTCOM_AT_SUB_GEN_OPMODE, {1}),
    refused("AuthorityTwo", "@5:2", RET_PARAM_ERR),
    refused("AuthorityNegative", "@5:-1", RET_PARAM_ERR),
    ok("ServoOn", "@8:1", HOSTCOM_AT_SUB_GEN_SERVO, {1}),
    refused("ServoTwo", "@8:2", RET_PARAM_ERR),
    ok("OffsetAnyValue", "@10:-2147483648", HOSTCOM_AT_SUB_GEN_OFFSET, {INT32_MIN}),
    ok("JogStop", "@11:0", HOSTCOM_AT_SUB_GEN_JOG, {0}),
    refused("JogMinusTwo", "@11:-2", RET_PARAM_ERR),
    ok("MotorlessParamAnyValue", "@17:0:-5", HOSTCOM_AT_SUB_GEN_SVEMU, {0, -5}),
    refused("MotorlessPowerTwo", "@17:2:0", RET_PARAM_ERR),
    ok("ErrorDirect1", "@54:1", HOSTCOM_AT_SUB_GEN_GETERR_DRCT, {1}),
    refused("ErrorDirect17", "@54:17", RET_PARAM_ERR),
    ok("HistoryDirect1", "@55:1", HOSTCOM_AT_SUB_GEN_GETEHST_DRCT, {1}),
    refused("HistoryDirectZero", "@55:0", RET_PARAM_ERR),
    ok("DriveCondition0", "@64:0", HOSTCOM_AT_SUB_GEN_GETDRVCONDI, {0}),
    refused("DriveConditionNegative", "@64:-1", RET_PARAM_ERR),
    ok("AssignDirectFlagsAndAnyNumbers", "@71:1:1:1:1:2:3:4", HOSTCOM_AT_SUB_GEN_SET_1ASSIGN,
       {1, 1, 1, 1, 2, 3, 4}),
    refused("AssignDirectDirectionTwo", "@71:2:0:0:0:0:0:0", RET_PARAM_ERR),
    refused("AssignDirectModeTwo", "@71:0:2:0:0:0:0:0", RET_PARAM_ERR),
    refused("AssignDirectAssignedTwo", "@71:0:0:2:0:0:0:0", RET_PARAM_ERR),
    refused("AssignDirectReference", "@71:0:0:0:#1:0:0:0", RET_PARAM_ERR),
    ok("GetAssign", "@74:1:1:7:15", HOSTCOM_AT_SUB_GEN_GET_ASSIGN, {1, 1, 7, 15}),
    refused("GetAssignModeTwo", "@74:0:2:0:0", RET_PARAM_ERR),
    refused("SetAssignAssignedTwo", "@76:0:0:2:0:0:0:0", RET_PARAM_ERR),
    refused("GetLogicTwo", "@78:2", RET_PARAM_ERR),
    ok("SetLogic", "@79:1:-1:HFFFFFFFF", HOSTCOM_AT_SUB_GEN_SET_IOLOGIC, {1, -1, -1}),
    refused("SetLogicDirectionTwo", "@79:2:0:0", RET_PARAM_ERR),
    ok("AllResetAnyGuard", "@90:-1", HOSTCOM_AT_SUB_GEN_ALLRESET, {-1}, WordKind::AllReset),
    ok("SecretParamClose", "@99:0", HOSTCOM_AT_SUB_GEN_SCRTPRM, {0}),
    refused("SecretParamTwo", "@99:2", RET_PARAM_ERR),
    refused("SecretParamReferenceTwo", "@99:#2", RET_PARAM_ERR),
    ok("AnalogOutput5", "\"DAO:5:-1", HOSTCOM_MNTN_SUB_DAC_DAO, {5, -1}),
    refused("AnalogOutput6", "\"DAO:6:0", RET_PARAM_ERR),
    refused("AnalogOutputNegative", "\"DAO:-1:0", RET_PARAM_ERR),
    ok("AnalogWriteLowest", "\"DAW:0:0:0", HOSTCOM_MNTN_SUB_DAC_DAW, {0, 0, 0}),
    refused("AnalogWriteModeNegative", "\"DAW:0:-1:0", RET_PARAM_ERR),
    refused("FieldbusReadReference", "\"CPR:#1", RET_PARAM_ERR)
), [](const auto& info) { return std::string(info.param.name); });

// Every number goes to a field of the request: one that does not fit it is
// refused, never cut to it (#65536 would read parameter 0). A number that
// names something (a parameter, a table entry, an I/O block or bit, a file,
// a memory address) is written without a sign; a 16-bit value takes -32768 to
// 65535. The largest number that fits, one beyond, and negative numbers.
INSTANTIATE_TEST_SUITE_P(FieldWidths, TextLine, ::testing::Values(
    ok("ParameterLargest", "#65535", HOSTCOM_PRM_MON, {65535, 0}),
    ok("ParameterLargestHex", "##HFFFF", HOSTCOM_PRM_MON, {65535, 1}),
    refused("ParameterBeyond", "#65536", RET_PARAM_ERR),
    refused("ParameterBeyondHex", "#H10000", RET_PARAM_ERR),
    refused("ParameterWriteBeyond", "#65536=42", RET_PARAM_ERR),
    refused("ParameterWriteFarBeyond", "#70000=1", RET_PARAM_ERR),
    refused("ParameterEightHexDigits", "#FFFFFFFF=1", RET_PARAM_ERR),
    refused("ParameterNegative", "#-1=5", RET_PARAM_ERR),
    refused("ParameterCalculationBeyond", "#65536=1+2", RET_PARAM_ERR),
    ok("ParameterWriteLargest", "#65535=42", HOSTCOM_PRM_EQ, {65535, 42, 0, 0, 0}),
    ok("ValueBeyondSixteenBitsIsAValue", "#1=70000", HOSTCOM_PRM_EQ, {1, 70000, 0, 0, 0}),
    ok("CopyFromLargest", "#1=#65535", HOSTCOM_PRM_EQ, {1, 65535, 0, 1, 0}),
    refused("CopyFromBeyond", "#1=#65536", RET_PARAM_ERR),
    refused("CopyFromNegative", "#1=##-1", RET_PARAM_ERR),
    refused("CalculationOperandBeyond", "#1=2*#65536", RET_PARAM_ERR),
    ok("GetTableLargest", "@80:65535", HOSTCOM_AT_SUB_GEN_GET_TBL, {65535}),
    refused("GetTableBeyond", "@80:65536", RET_PARAM_ERR),
    refused("GetTableNegative", "@80:-1", RET_PARAM_ERR),
    ok("SetTableLargest", "@81:HFFFF:65535:-32768:-1", HOSTCOM_AT_SUB_GEN_SET_TBL, {65535, 65535, -32768, -1}),
    refused("SetTableBeyond", "@81:70000:1:2:3", RET_PARAM_ERR),
    refused("SetTableNegative", "@81:-1:0:0:0", RET_PARAM_ERR),
    refused("SetTableRegisterBeyond", "@81:1:65536:0:0", RET_PARAM_ERR),
    refused("SetTableParameterBelow", "@81:1:0:-32769:0", RET_PARAM_ERR),
    ok("SetTableLongParameterAnyValue", "@81:1:0:0:-70000", HOSTCOM_AT_SUB_GEN_SET_TBL, {1, 0, 0, -70000}),
    ok("AssignLargest", "@71:0:0:0:FFFFFFFF:2147483647:0:0", HOSTCOM_AT_SUB_GEN_SET_1ASSIGN,
       {0, 0, 0, -1, INT32_MAX, 0, 0}),
    refused("AssignPhysicalBlockNegative", "@71:0:0:0:-1:0:0:0", RET_PARAM_ERR),
    refused("AssignLogicalBitNegative", "@76:0:0:0:0:0:0:-4", RET_PARAM_ERR),
    refused("GetAssignBitNegative", "@74:0:0:0:-2", RET_PARAM_ERR),
    ok("AddressLargest", "\"RB:FFFFFFFF", HOSTCOM_MNTN_MEM_RD_BYTE, {-1}),
    refused("AddressBeyond", "\"RW:H100000000", RET_PARAM_ERR),
    refused("AddressNegative", "\"MW:-4:0", RET_PARAM_ERR),
    refused("AddressNegativeLong", "\"RDW:-2147483648", RET_PARAM_ERR),
    ok("BaseParameterLargest", "\"BPR:65535", HOSTCOM_MNTN_SUB_BASEPRM_BPR, {65535}),
    refused("BaseParameterBeyond", "\"BPW:65536:0", RET_PARAM_ERR),
    refused("AdjustParameterNegative", "\"APW:-1:0", RET_PARAM_ERR),
    refused("FieldbusParameterBeyond", "\"CPW:65536:1", RET_PARAM_ERR),
    refused("FieldbusMonitorNegative", "\"CMR:-1", RET_PARAM_ERR),
    ok("FileLargest", "\"FWOPN:65535", HOSTCOM_MNTN_SUB_FILE_FWOPN, {65535}),
    refused("FileBeyond", "\"FROPN:65536", RET_PARAM_ERR),
    ok("StepLimits", "\"GMS:65535:-32768", HOSTCOM_MNTN_SUB_MCR_GMS, {65535, -32768}),
    refused("StepBeyond", "\"GMS:65536:0", RET_PARAM_ERR),
    refused("PositionBelow", "\"GMSX:0:0:-32769", RET_PARAM_ERR),
    refused("TimeBeyond", "\"GMSM:0:0:0:H10000", RET_PARAM_ERR),
    refused("AnalogValueBeyond", "\"DAO:1:H12345", RET_PARAM_ERR),
    refused("AnalogWriteValueBelow", "\"DAW:0:0:-32769", RET_PARAM_ERR),
    ok("AllResetGuardLargest", "@90:#HFFFF", HOSTCOM_AT_SUB_GEN_ALLRESET, {65535}, WordKind::AllReset),
    refused("AllResetGuardBeyond", "@90:65536", RET_PARAM_ERR)
), [](const auto& info) { return std::string(info.param.name); });

// Unlike the word before it, the text keeps its blanks and its letter case. It is cut to 24
// characters, so the thirty of the third row end at x, but a text longer than kPartLimit is
// refused, not cut. A second colon would start a second text, so a text cannot contain one.
INSTANTIATE_TEST_SUITE_P(StringRegisters, TextLine, ::testing::Values(
    text("ShortTextPadded", "\"PSAW:ABC", HOSTCOM_MNTN_SUB_STR_PSAW, "ABC"),
    text("BlanksKept", "\"psbw: A b ", HOSTCOM_MNTN_SUB_STR_PSBW, " A b "),
    text("ThirtyCharactersSendTwentyFour", "\"PSCW:abcdefghijklmnopqrstuvwxyz0123", HOSTCOM_MNTN_SUB_STR_PSCW,
         "abcdefghijklmnopqrstuvwx"),
    text("LongestText", "\"PSDW:" + std::string(kPartLimit, 'x'), HOSTCOM_MNTN_SUB_STR_PSDW, std::string(24, 'x')),
    refused("TextTooLong", "\"PSDW:" + std::string(kPartLimit + 1, 'x'), RET_PARAM_ERR),
    refused("TwoTexts", "\"PSAW:A:B", RET_PARAM_ERR),
    refused("EmptyText", "\"PSAW:", RET_PARAM_ERR),
    refused("NoText", "\"PSAW", RET_PARAM_ERR),
    ok("ReadTakesNothing", "\"PSAR", HOSTCOM_MNTN_SUB_STR_PSAR),
    refused("ReadWithText", "\"PSAR:A", RET_PARAM_ERR)
), [](const auto& info) { return std::string(info.param.name); });

// A read sends number and option; a write sends number, value, the number's option, then the
// value's reference and option. A calculation sends number, operator, both values, the number's
// option, then reference and option of each value: "##12=##3/4" gives 12, divide, 3, 4, 1, 1, 1,
// 0, 0. A minus straight after "=" or an operator is a sign, so "-3--5" subtracts -5 from -3.
// Without "=" the operator merely separates, and "#5+3" writes 3. Too long a value gives
// RET_RANGE_ERROR, too long a parameter number RET_PARAM_ERR.
INSTANTIATE_TEST_SUITE_P(ParameterExpressions, TextLine, ::testing::Values(
    ok("Read", "#12", HOSTCOM_PRM_MON, {12, 0}),
    ok("ReadWithOption", "##12", HOSTCOM_PRM_MON, {12, 1}),
    ok("Write", "#12=100", HOSTCOM_PRM_EQ, {12, 100, 0, 0, 0}),
    ok("WriteBlanksDropped", "# 1 2 = 1 0 0 ", HOSTCOM_PRM_EQ, {12, 100, 0, 0, 0}),
    ok("WriteReference", "#12=#13", HOSTCOM_PRM_EQ, {12, 13, 0, 1, 0}),
    ok("WriteReferenceWithOption", "#12=##13", HOSTCOM_PRM_EQ, {12, 13, 0, 1, 1}),
    ok("WriteWithOption", "##12=5", HOSTCOM_PRM_EQ, {12, 5, 1, 0, 0}),
    ok("WriteNegative", "#12=-5", HOSTCOM_PRM_EQ, {12, -5, 0, 0, 0}),
    ok("WriteHex", "#12=FFFFFFFF", HOSTCOM_PRM_EQ, {12, -1, 0, 0, 0}),
    ok("Subtract", "#12=3-5", HOSTCOM_PRM_EQ_CALC, {12, OPERATOR_SUB, 3, 5, 0, 0, 0, 0, 0}),
    ok("SubtractNegatives", "#12=-3--5", HOSTCOM_PRM_EQ_CALC, {12, OPERATOR_SUB, -3, -5, 0, 0, 0, 0, 0}),
    ok("OperatorWithoutEqualsWrites", "#5+3", HOSTCOM_PRM_EQ, {5, 3, 0, 0, 0}),
    ok("OperatorBeforeEqualsCalculates", "#5+3=2", HOSTCOM_PRM_EQ_CALC, {5, OPERATOR_ADD, 3, 2, 0, 0, 0, 0, 0}),
    ok("Multiply", "#12=3*#4", HOSTCOM_PRM_EQ_CALC, {12, OPERATOR_MUL, 3, 4, 0, 0, 0, 1, 0}),
    ok("Divide", "##12=##3/4", HOSTCOM_PRM_EQ_CALC, {12, OPERATOR_DIV, 3, 4, 1, 1, 1, 0, 0}),
    ok("Remainder", "#12=7%2", HOSTCOM_PRM_EQ_CALC, {12, OPERATOR_REM, 7, 2, 0, 0, 0, 0, 0}),
    ok("BitAnd", "#12=HFF&#3", HOSTCOM_PRM_EQ_CALC, {12, OPERATOR_BIT_AND, 255, 3, 0, 0, 0, 1, 0}),
    ok("BitOr", "#12=1|2", HOSTCOM_PRM_EQ_CALC, {12, OPERATOR_BIT_OR, 1, 2, 0, 0, 0, 0, 0}),
    refused("ValueElevenDigits", "#12=99999999999", RET_RANGE_ERROR),
    refused("SecondValueElevenDigits", "#12=1+99999999999", RET_RANGE_ERROR),
    refused("ValueLowerCase", "#12=1f", RET_PARAM_ERR),
    refused("NumberElevenDigits", "#99999999999", RET_PARAM_ERR),
    refused("NoHash", "12=5", RET_COMMAND_ERR),
    refused("NumberWithoutDigits", "#", RET_PARAM_ERR),
    refused("EmptyValue", "#12=", RET_PARAM_ERR),
    refused("EmptySecondValue", "#12=3-", RET_PARAM_ERR),
    refused("TwoEquals", "#12==5", RET_PARAM_ERR),
    refused("TwoOperators", "#12+3+4", RET_PARAM_ERR),
    refused("SubtractAfterOperator", "#12+3-4", RET_PARAM_ERR),
    refused("SubtractBeforeEquals", "#12-3", RET_PARAM_ERR),
    refused("ColonInExpression", "#12:5", RET_PARAM_ERR),
    refused("LeadingBlankBeforeHash", " #12", RET_COMMAND_ERR),
    refused("LineTooLong", "#12=" + std::string(kPartLimit - 4, ' ') + "7", RET_PARAM_ERR),
    ok("LineOfLongestLength", "#12=" + std::string(kPartLimit - 5, ' ') + "7", HOSTCOM_PRM_EQ, {12, 7, 0, 0, 0})
), [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// The words of the language and what each sends, written out apart from the
// vocabulary: every numbered word "@n" sends main code 0x40 with sub code n,
// and each mnemonic its maintenance command.
TEST(TextLineVocabulary, TheWordsAreTheLanguagesAndSendTheirOwnCommands) {
  struct Word {
    // A view, so the characters must outlive the expected list: literals do, and the words built
    // at run time are kept in numberedWords for that purpose.
    std::string_view word;
    // A plain number instead of the enumerator, so that a changed enumerator value fails the test
    // as well.
    std::int32_t code;
    std::uint8_t args;  // numeric arguments; the string-register writes take one text
  };
  std::vector<Word> expected = {{"\"NOP", 0x0000, 0}, {"\"INI", 0x0100, 0}};
  // Number of the word and count of its arguments. The gaps belong to the language: 6 is absent
  // here, and the Words table expects "@6" to be refused.
  const std::pair<int, std::uint8_t> numbered[] = {
      {1, 0},  {2, 0},  {3, 1},  {4, 0},  {5, 1},  {8, 1},  {10, 1}, {11, 1}, {13, 1}, {14, 0}, {16, 0},
      {17, 2}, {18, 0}, {19, 0}, {44, 0}, {50, 0}, {51, 0}, {52, 0}, {53, 0}, {54, 1}, {55, 1}, {64, 1},
      {71, 7}, {72, 0}, {73, 2}, {74, 4}, {75, 0}, {76, 7}, {77, 0}, {78, 1}, {79, 3}, {80, 1}, {81, 4},
      {84, 0}, {90, 1}, {94, 0}, {95, 0}, {96, 0}, {97, 0}, {98, 0}, {99, 1}};
  // Owns the text behind the views in expected, so it has to live until the end of the test.
  std::vector<std::string> numberedWords;
  // All the strings are stored before the next loop takes a view of any. Doing both in one loop
  // would leave dangling views, because a growing vector moves its strings and a short string may
  // keep its characters inside itself.
  for (const auto& [n, args] : numbered) numberedWords.push_back("@" + std::to_string(n));
  // Goes by index because entry i of both lists belongs to the same word. The sub code is added to
  // the main code's 0x4000, so "@99" expects 0x4000 + 99 = 0x4063.
  for (std::size_t i = 0; i < std::size(numbered); ++i)
    expected.push_back({numberedWords[i], 0x4000 + numbered[i].first, numbered[i].second});
  // The leading quote is part of the word that is looked up. The writes such as "PSAW stand with 0
  // because their text is not counted as an argument.
  const Word mnemonics[] = {
      {"\"RST", 0x8000, 0},   {"\"SVON", 0x8100, 0},  {"\"SVOFF", 0x8101, 0}, {"\"GMS", 0x9000, 2},
      {"\"GMSX", 0x9001, 3},  {"\"GMSM", 0x9002, 4},  {"\"CPW", 0x9100, 2},   {"\"CPR", 0x9101, 1},
      {"\"CMR", 0x9102, 1},   {"\"DAO", 0x9500, 2},   {"\"DAW", 0x9501, 3},   {"\"FWOPN", 0xA000, 1},
      {"\"FROPN", 0xA001, 1}, {"\"FCLS", 0xA002, 0},  {"\"FDW", 0xA003, 2},   {"\"FDRN", 0xA004, 0},
      {"\"PSAW", 0xA100, 0},  {"\"PSAR", 0xA101, 0},  {"\"PSBW", 0xA102, 0},  {"\"PSBR", 0xA103, 0},
      {"\"PSCW", 0xA104, 0},  {"\"PSCR", 0xA105, 0},  {"\"PSDW", 0xA106, 0},  {"\"PSDR", 0xA107, 0},
      {"\"BPW", 0xA200, 2},   {"\"BPR", 0xA201, 1},   {"\"APW", 0xA300, 2},   {"\"APR", 0xA301, 1},
      {"\"RB", 0xC000, 1},    {"\"RW", 0xC100, 1},    {"\"RDW", 0xC200, 1},   {"\"MB", 0xC800, 2},
      {"\"MW", 0xC900, 2},    {"\"MDW", 0xCA00, 2}};
  expected.insert(expected.end(), std::begin(mnemonics), std::end(mnemonics));

  // Catches a word added to the vocabulary but not to this list. The loop below looks up expected
  // words alone and would not notice it; since the expected words all differ, equal sizes and
  // every word found leave no room for an extra one.
  ASSERT_EQ(vocabulary().size(), expected.size());
  for (const Word& w : expected) {
    SCOPED_TRACE(std::string(w.word));
    // Looked up by its text, so the order of the vocabulary's entries is free to change.
    const WordEntry* e = findWord(w.word);
    // Fatal, because the next lines read through the pointer.
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(static_cast<std::int32_t>(e->code), w.code);
    EXPECT_EQ(e->argCount, w.args);
  }
}

// Every word of the language with arguments in range becomes its command,
// and one argument more or less refuses it.
TEST(TextLineVocabulary, EveryWordSendsItsCommandWithItsArgumentsInOrder) {
  // Gathers the codes over the whole loop, both to find duplicates and to count the words at the
  // end.
  std::set<std::int32_t> codes;
  // Runs over the vocabulary itself, so the ranges and argument counts of a new entry are
  // exercised without a new row.
  for (const WordEntry& e : vocabulary()) {
    SCOPED_TRACE(std::string(e.word));
    // A code has to lead back to one word: checkOneLine finds a request's entry by its code and
    // takes the argument ranges from there. The second member of insert's result is false when the
    // code was already in the set.
    EXPECT_TRUE(codes.insert(e.code).second) << "two words send one command";
    std::string line(e.word);
    std::vector<std::int32_t> expected;
    // For @17 this builds "@17:1:3": the first argument has the maximum 1, the second is unbounded
    // and gets position 1 plus 2. The small values also fit the character limits of the memory
    // writes, where a byte value may have just two.
    for (std::size_t i = 0; i < e.argCount; ++i) {
      // A value in range and distinct per position: max, or position + 2 where unbounded.
      const std::int32_t v = e.args[i].max < 100 ? e.args[i].max : static_cast<std::int32_t>(i) + 2;
      line += ':' + std::to_string(v);
      expected.push_back(v);
    }
    // A string-register write has an argCount of 0, so the loop above added nothing, yet it is
    // refused without a text.
    if (e.kind == WordKind::StringWrite) line += ":T";
    ParsedLine parsed;
    // Fatal for the whole test, so the first word that fails to parse hides those after it; the
    // EXPECT checks let the loop go on to the next word.
    ASSERT_EQ(parseTextLine(line, parsed), RET_OK) << line;
    EXPECT_EQ(parsed.kind, e.kind);
    EXPECT_EQ(parsed.request.code, e.code);
    // Compares count, values and order at once, so two swapped arguments are noticed wherever
    // their values differ.
    EXPECT_EQ(std::vector<std::int32_t>(parsed.request.args.begin(), parsed.request.args.begin() + parsed.request.argCount),
              expected);
    // These words accept whatever follows the colon, so the surplus argument below would not be
    // refused.
    if (e.ignoresRest) continue;
    // For a word without arguments the surplus is its first one, as in "@1:1"; for a
    // string-register write it is a second text.
    EXPECT_EQ(parseTextLine(line + ":1", parsed), RET_PARAM_ERR) << "surplus argument";
    // Without numeric arguments there is none to take away; a string-register write without its
    // text is covered by the "NoText" row.
    if (e.argCount > 0) {
      // Cuts at the last colon, so the argument goes together with its separator: "@17:1:3"
      // becomes "@17:1", which has too few arguments, and not "@17:1:", which has an empty one.
      EXPECT_EQ(parseTextLine(line.substr(0, line.rfind(':')), parsed), RET_PARAM_ERR) << "missing argument";
    }
  }
  // The set keeps a repeated code once, so this total is reached only with 77 different codes. It
  // has to be raised by hand when a word is added.
  EXPECT_EQ(codes.size(), 77u);  // 2 link words, 41 numbered words, 34 mnemonics
}

}  // namespace
}  // namespace tev::link::textcmd
