// The text commands of the control over a simulated drive that records each
// request frame: the frame each typed line puts on the line, refused lines
// that put none, the restarts that block also in the Ev form and keep their
// own steps (tries, pauses), the waiting form's answer text, and CommandB2T
// on answered, unanswered, released and error keys.

#include <string>

#include "link/control/commands/command_row.h"
#include "link/textcmd/vocabulary.h"
#include "tests/link/control/commands/command_fixture.h"
#include "tests/link/control/commands/frame_image.h"

namespace tev::link::control {
namespace {

using automation::S_OK;
using std::chrono::milliseconds;

class TextCommandTest : public CommandTest {
 protected:
  struct EvResult {
    std::int32_t key = -99;
    std::int32_t retCode = -99;
  };
  EvResult execEv(const std::u16string& line, std::int32_t ch = SINGLE_CH) {
    EvResult r;
    EXPECT_EQ(amp.ExecTextCommandEv(ch, line, &r.key, &r.retCode), S_OK);
    return r;
  }
  // The answer of an Ev request has arrived (its event taken).
  bool answered(std::int32_t key) {
    return pumpUntil([&] {
      for (const SeenEvent& e : seenOf(eventid::DataRecieved))
        if (e.key == key) return true;
      return false;
    });
  }
  std::u16string b2t(std::int32_t key, std::int32_t ch = SINGLE_CH) {
    std::u16string text = u"unwritten";
    EXPECT_EQ(amp.CommandB2T(ch, key, &text), S_OK);
    return text;
  }
  std::int32_t pendingEvents() {
    std::int32_t n = -1;
    amp.GetEventQue(&n);
    return n;
  }
  // INI frames the drive answered.
  int inis() {
    return drive(0, [](drivesim::SimDrive& d) { return d.stats().inis; });
  }
};

// Every word that sends a request sends it as a member of the command tables:
// the row exists, and the word carries exactly that member's inputs (the
// string-register writes their one text).
TEST(TextCommandWords, EveryRequestWordHasTheRowOfItsMemberWithItsInputs) {
  for (const textcmd::WordEntry& w : textcmd::vocabulary()) {
    if (w.kind == textcmd::WordKind::Nop || w.kind == textcmd::WordKind::Ini) continue;
    SCOPED_TRACE(std::string(w.word));
    const CommandRow* row = findCommandRow(w.code);
    ASSERT_NE(row, nullptr);
    const bool text = w.kind == textcmd::WordKind::StringWrite;
    EXPECT_EQ(row->inputCount(), text ? 1 : w.argCount);
    EXPECT_EQ(row->inputs[0].kind == InputPlace::Kind::Text, text);
  }
}

// Each argument is limited to the width of the field its member's row puts it
// in: a 16-bit field takes no number beyond 16 bits, a 32-bit field any.
TEST(TextCommandWords, EveryArgumentIsLimitedToTheWidthOfItsField) {
  for (const textcmd::WordEntry& w : textcmd::vocabulary()) {
    if (w.kind == textcmd::WordKind::StringWrite || w.argCount == 0) continue;
    SCOPED_TRACE(std::string(w.word));
    const CommandRow* row = findCommandRow(w.code);
    ASSERT_NE(row, nullptr);
    for (std::size_t i = 0; i < w.argCount; ++i) {
      SCOPED_TRACE(i);
      const InputPlace::Kind place = row->inputs[i].kind;
      const bool half = place == InputPlace::Kind::H || place == InputPlace::Kind::Flag;
      ASSERT_TRUE(half || place == InputPlace::Kind::W) << "a number goes to a 16- or 32-bit field";
      const textcmd::ArgField field = w.args[i].field;
      EXPECT_EQ(field == textcmd::ArgField::Half || field == textcmd::ArgField::HalfNumber, half);
      const auto accepts = [&](std::int32_t v) {
        return v >= w.args[i].min && v <= w.args[i].max && textcmd::fitsField(field, v, v < 0);
      };
      if (half) {
        EXPECT_FALSE(accepts(65536));
        EXPECT_FALSE(accepts(-32769));
      }
    }
  }
}

// ---- the request each line sends ----------------------------------------------------------------

struct FrameCase {
  const char* name;
  std::u16string line;
  std::uint8_t mainCode;
  std::uint8_t subCode;
  Image data;  // bytes 8-31; everything else zero
};
void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }

class TextCommandFrame : public TextCommandTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(TextCommandFrame, PutsTheMembersRequestOnTheLine) {
  const FrameCase& c = GetParam();
  const EvResult r = execEv(c.line);
  ASSERT_EQ(r.retCode, RET_OK);
  EXPECT_GE(r.key, KEY1);
  EXPECT_LE(r.key, KEY3);
  const std::vector<Frame> sent = recorder_.requests();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0][fb::kMainCode], c.mainCode);
  EXPECT_EQ(sent[0][fb::kSubCode], c.subCode);
  DataArea area{};
  std::copy(sent[0].begin() + 8, sent[0].end(), area.begin());
  EXPECT_EQ(area, dataArea(c.data));
  ASSERT_TRUE(answered(r.key));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, TextCommandFrame, ::testing::Values(
    FrameCase{"ParameterRead", u"#12", 0x30, 0x00, {u16(kH1, 12)}},
    FrameCase{"ParameterReadOption", u"##12", 0x30, 0x00, {u16(kH1, 12), u16(kH2, 0x20)}},
    FrameCase{"ParameterWrite", u"#12=100", 0x20, 0x00, {u16(kH1, 12), u32(kW1, 100)}},
    FrameCase{"ParameterWriteNegative", u"#12=-5", 0x20, 0x00, {u16(kH1, 12), u32(kW1, 0xFFFFFFFB)}},
    FrameCase{"ParameterCopy", u"#12=#13", 0x20, 0x00, {u16(kH1, 12), u16(kH2, 0x01), u32(kW1, 13)}},
    FrameCase{"ParameterWriteAllMarks", u"##12=##13", 0x20, 0x00, {u16(kH1, 12), u16(kH2, 0x61), u32(kW1, 13)}},
    FrameCase{"ParameterWriteByOperator", u"#5+3", 0x20, 0x00, {u16(kH1, 5), u32(kW1, 3)}},
    FrameCase{"ParameterSubtract", u"#12=3-5", 0x24, 0x00, {u16(kH1, 12), u16(kH3, 2), u32(kW1, 3), u32(kW2, 5)}},
    FrameCase{"ParameterAddAfterOperator", u"#5+3=2", 0x24, 0x00, {u16(kH1, 5), u16(kH3, 1), u32(kW1, 3), u32(kW2, 2)}},
    FrameCase{"ParameterMultiplyMarks", u"#12=#3*##4", 0x24, 0x00,
              {u16(kH1, 12), u16(kH2, 0x83), u16(kH3, 3), u32(kW1, 3), u32(kW2, 4)}},
    FrameCase{"StartTable", u"@3:H3F", 0x40, 0x03, {u16(kH1, 63)}},
    FrameCase{"JogCcw", u"@11:- 1", 0x40, 0x0B, {u16(kH1, 0xFFFF)}},
    FrameCase{"Motorless", u"@17:1:100", 0x40, 0x11, {u16(kH1, 1), u32(kW1, 100)}},
    FrameCase{"AlarmDirect", u"@54:16", 0x40, 0x36, {u16(kH1, 16)}},
    FrameCase{"DriveCondition", u"@64:#1", 0x40, 0x40, {u32(kW1, 1)}},
    FrameCase{"AssignDirect", u"@71:1:0:1:2:3:4:5", 0x40, 0x47,
              {u16(kH1, 1), u16(kH3, 1), u32(kW1, 2), u32(kW2, 3), u32(kW3, 4), u32(kW4, 5)}},
    FrameCase{"IoInitIgnoresRest", u"@72:5", 0x40, 0x48, {}},
    FrameCase{"SetTableLargest", u"@81:65535:HFFFF:-32768:70000", 0x40, 0x51,
              {u16(kH1, 0xFFFF), u16(kH2, 0xFFFF), u16(kH3, 0x8000), u32(kW1, 70000)}},
    FrameCase{"Version", u"@44", 0x40, 0x2C, {}},
    FrameCase{"SecretParamReference", u"@99:#1", 0x40, 0x63, {u16(kH1, 1)}},
    FrameCase{"ServoOnLowerCase", u"\"svon", 0x81, 0x00, {}},
    FrameCase{"GmsxNegativePosition", u"\"GMSX:1:2:-1", 0x90, 0x01, {u16(kH1, 1), u16(kH2, 2), u16(kH3, 0xFFFF)}},
    FrameCase{"AnalogOutLargest", u"\"DAO:1:HFFFF", 0x95, 0x00, {u16(kH1, 1), u16(kH2, 0xFFFF)}},
    FrameCase{"StringRegisterShort", u"\"PSAW:ABC", 0xA1, 0x00, {str(kL2Text, "ABC")}},
    FrameCase{"StringRegisterCut", u"\"PSDW:abcdefghijklmnopqrstuvwxyz0123", 0xA1, 0x06,
              {str(kL2Text, "abcdefghijklmnopqrstuvwx")}},
    FrameCase{"BaseParamWrite", u"\"BPW:7:-2", 0xA2, 0x00, {u16(kH1, 7), u32(kW1, 0xFFFFFFFE)}},
    FrameCase{"MemoryByte", u"\"MB:1000:FF", 0xC8, 0x00, {u32(kW1, 1000), u32(kW2, 0xFF)}},
    FrameCase{"MemoryReadLong", u"\"RDW:HFFFF0000", 0xC2, 0x00, {u32(kW1, 0xFFFF0000)}}
), [](const auto& info) { return std::string(info.param.name); });

// The largest number each field that names something takes.
INSTANTIATE_TEST_SUITE_P(LargestThatFits, TextCommandFrame, ::testing::Values(
    FrameCase{"ParameterRead", u"#65535", 0x30, 0x00, {u16(kH1, 0xFFFF)}},
    FrameCase{"ParameterWrite", u"#HFFFF=42", 0x20, 0x00, {u16(kH1, 0xFFFF), u32(kW1, 42)}},
    FrameCase{"ParameterCopy", u"#1=#65535", 0x20, 0x00, {u16(kH1, 1), u16(kH2, 0x01), u32(kW1, 0xFFFF)}},
    FrameCase{"ParameterCalculation", u"#65535=#65535+1", 0x24, 0x00,
              {u16(kH1, 0xFFFF), u16(kH2, 0x01), u16(kH3, 1), u32(kW1, 0xFFFF), u32(kW2, 1)}},
    FrameCase{"Table", u"@80:65535", 0x40, 0x50, {u16(kH1, 0xFFFF)}},
    FrameCase{"IoBlockAndBit", u"@74:1:1:FFFFFFFF:2147483647", 0x40, 0x4A,
              {u16(kH1, 1), u16(kH2, 1), u32(kW1, 0xFFFFFFFF), u32(kW2, 0x7FFFFFFF)}},
    FrameCase{"MemoryAddress", u"\"RB:FFFFFFFF", 0xC0, 0x00, {u32(kW1, 0xFFFFFFFF)}},
    FrameCase{"BaseParameter", u"\"BPR:65535", 0xA2, 0x01, {u16(kH1, 0xFFFF)}}
), [](const auto& info) { return std::string(info.param.name); });
// clang-format on

struct RefusedCase {
  const char* name;
  std::u16string line;
  std::int32_t retCode;
};
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class TextCommandRefused : public TextCommandTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(TextCommandRefused, PutsNoFrameOnTheLineAndGivesKeyZero) {
  const RefusedCase& c = GetParam();
  const int before = drive(0, [](drivesim::SimDrive& d) { return d.stats().requests; });
  const EvResult r = execEv(c.line);
  EXPECT_EQ(r.retCode, c.retCode);
  EXPECT_EQ(r.key, KEY_NONE);
  std::int32_t syncKey = KEY2;
  std::int32_t syncRc = RET_OK;
  std::u16string prompt = u"unwritten";
  ASSERT_EQ(control().ExecTextCommand(SINGLE_CH, c.line, &syncKey, &syncRc, &prompt), S_OK);
  EXPECT_EQ(syncRc, c.retCode);
  EXPECT_EQ(syncKey, KEY_NONE);
  EXPECT_EQ(prompt, u"unwritten");
  EXPECT_EQ(drive(0, [](drivesim::SimDrive& d) { return d.stats().requests; }), before);
  EXPECT_TRUE(recorder_.requests().empty());
  EXPECT_EQ(pauses_.size(), 0u);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, TextCommandRefused, ::testing::Values(
    RefusedCase{"Empty", u"", RET_COMMAND_ERR},
    RefusedCase{"MnemonicWithoutQuote", u"RST", RET_COMMAND_ERR},
    RefusedCase{"LeadingBlank", u" @1", RET_COMMAND_ERR},
    RefusedCase{"NoHash", u"12=5", RET_COMMAND_ERR},
    RefusedCase{"OutOfRange", u"@3:64", RET_PARAM_ERR},
    RefusedCase{"ReferenceNotAllowed", u"@3:#5", RET_PARAM_ERR},
    RefusedCase{"ColonAfterPlainWord", u"@1:", RET_PARAM_ERR},
    RefusedCase{"TwoTexts", u"\"PSAW:A:B", RET_PARAM_ERR},
    RefusedCase{"DataTooLong", u"\"MB:1000:0FF", RET_PARAM_ERR},
    RefusedCase{"ValueElevenDigits", u"#12=99999999999", RET_RANGE_ERROR},
    RefusedCase{"OverlongWord", std::u16string(300, u'@'), RET_PARAM_ERR},
    RefusedCase{"NotInTheAnsiPage", u"@3:\u4e00", RET_PARAM_ERR}
), [](const auto& info) { return std::string(info.param.name); });

// One beyond the largest number a field takes, and negative numbers where a
// number names something: refused, never cut to the field.
INSTANTIATE_TEST_SUITE_P(BeyondTheField, TextCommandRefused, ::testing::Values(
    RefusedCase{"ParameterWrite", u"#65536=42", RET_PARAM_ERR},
    RefusedCase{"ParameterRead", u"#65537", RET_PARAM_ERR},
    RefusedCase{"ParameterWriteFar", u"#70000=1", RET_PARAM_ERR},
    RefusedCase{"ParameterNegative", u"#-1=5", RET_PARAM_ERR},
    RefusedCase{"ParameterCopyFrom", u"#1=#65536", RET_PARAM_ERR},
    RefusedCase{"ParameterCalculation", u"#65536=1+2", RET_PARAM_ERR},
    RefusedCase{"Table", u"@80:65536", RET_PARAM_ERR},
    RefusedCase{"TableNegative", u"@81:-1:0:0:0", RET_PARAM_ERR},
    RefusedCase{"TableRegister", u"@81:1:65536:0:0", RET_PARAM_ERR},
    RefusedCase{"IoBlockNegative", u"@71:0:0:0:-1:0:0:0", RET_PARAM_ERR},
    RefusedCase{"IoBitNegative", u"@74:0:0:0:-2", RET_PARAM_ERR},
    RefusedCase{"MemoryAddressNegative", u"\"MB:-1:0", RET_PARAM_ERR},
    RefusedCase{"MemoryAddressBeyond", u"\"RB:H100000000", RET_PARAM_ERR},
    RefusedCase{"BaseParameter", u"\"BPW:65536:0", RET_PARAM_ERR},
    RefusedCase{"AnalogValue", u"\"DAO:1:H12345", RET_PARAM_ERR}
), [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// ---- the answer as text --------------------------------------------------------------------------

TEST_F(TextCommandTest, CommandB2TFormatsTheAnswerOnceAndThenTheSlotIsFree) {
  recorder_.answerWith(drivesim::AnswerBody::fields(COMMAND_TYPE2, FrameFields{.text = {'I', 'D', ':', '1'}}));
  const EvResult r = execEv(u"@44");
  ASSERT_EQ(r.retCode, RET_OK);
  ASSERT_TRUE(answered(r.key));
  EXPECT_EQ(b2t(r.key), u"R1S :ID:1");
  EXPECT_EQ(b2t(r.key), u"Recieve Error!!");  // read once: released
}

TEST_F(TextCommandTest, CommandB2TOfAnErrorAnswerIsItsErrText) {
  recorder_.answerWith(drivesim::AnswerBody::errorCodes(1, 0x23, 4, "PRM"));
  const EvResult r = execEv(u"#12=5");
  ASSERT_EQ(r.retCode, RET_OK);
  ASSERT_TRUE(answered(r.key));
  EXPECT_EQ(b2t(r.key), u"ERR35.4 PRM");
}

TEST_F(TextCommandTest, CommandB2TBeforeTheAnswerIsAReceiveError) {
  drive(0, [](drivesim::SimDrive& d) { d.faults().muteAfterTaking = true; });
  const EvResult r = execEv(u"@44");
  ASSERT_EQ(r.retCode, RET_OK);
  EXPECT_EQ(b2t(r.key), u"Recieve Error!!");
}

TEST_F(TextCommandTest, CommandB2TOfAKeyNeverUsedOrOutOfRange) {
  EXPECT_EQ(b2t(KEY2), u"Recieve Error!!");
  EXPECT_EQ(b2t(7), u"Recieve Error!!");
  EXPECT_EQ(b2t(KEY1, 11), u"Recieve Error!!");
  // Out of 0 to 255 the member writes nothing (through dispatch an unwritten
  // string retval comes back empty).
  for (const std::int32_t ch : {-1, 256, 300}) {
    std::u16string text = u"unwritten";
    ASSERT_EQ(control().CommandB2T(ch, KEY1, &text), S_OK);
    EXPECT_EQ(text, u"unwritten");
    EXPECT_EQ(b2t(KEY1, ch), u"");
  }
}

TEST_F(AmpTest, TextCommandsWithoutAPort) {
  std::u16string text = u"unwritten";
  ASSERT_EQ(amp.CommandB2T(SINGLE_CH, KEY1, &text), S_OK);
  EXPECT_EQ(text, u"BUG");
  std::int32_t key = KEY2;
  std::int32_t rc = RET_OK;
  ASSERT_EQ(amp.ExecTextCommandEv(SINGLE_CH, u"@44", &key, &rc), S_OK);
  EXPECT_EQ(key, KEY_NONE);
  EXPECT_EQ(rc, RET_NG);
  key = KEY2;
  rc = RET_OK;
  std::u16string prompt;
  ASSERT_EQ(amp.ExecTextCommand(SINGLE_CH, u"@44", &key, &rc, &prompt), S_OK);
  EXPECT_EQ(key, KEY_NONE);
  EXPECT_EQ(rc, RET_NG);
  EXPECT_EQ(prompt, u"");
}

TEST_F(TextCommandTest, ChannelOutsideTheRangeWritesNothing) {
  std::int32_t key = KEY2;
  std::int32_t rc = RET_TIMEOUT;
  ASSERT_EQ(amp.ExecTextCommandEv(300, u"@44", &key, &rc), S_OK);
  EXPECT_EQ(key, KEY2);
  EXPECT_EQ(rc, RET_NG);  // through dispatch a RET_CODE retval starts as RET_NG
  rc = RET_TIMEOUT;
  std::u16string prompt = u"unwritten";
  ASSERT_EQ(control().ExecTextCommand(-1, u"@44", &key, &rc, &prompt), S_OK);
  EXPECT_EQ(key, KEY2);
  EXPECT_EQ(rc, RET_TIMEOUT);
  EXPECT_EQ(prompt, u"unwritten");
  EXPECT_TRUE(recorder_.requests().empty());
}

// ---- the waiting form ------------------------------------------------------------------------------

TEST_F(TextCommandTest, WaitingFormReturnsTheAnswerText) {
  recorder_.answerWith(drivesim::AnswerBody::fields(COMMAND_TYPE0, FrameFields{.w = {0x1234}}));
  std::int32_t key = KEY_NONE;
  std::int32_t rc = RET_NG;
  std::u16string prompt;
  ASSERT_EQ(amp.ExecTextCommand(SINGLE_CH, u"\"RB:H100", &key, &rc, &prompt), S_OK);
  EXPECT_EQ(rc, RET_OK);
  EXPECT_GE(key, KEY1);
  EXPECT_EQ(prompt, u"R1 :34");
  EXPECT_EQ(pendingEvents(), 0);  // a waiting request raises no event
  std::int32_t status = RET_NG;
  amp.GetCommandStatus(SINGLE_CH, TRANSIENT, &status);
  EXPECT_EQ(status, RET_OK);  // its slot is free again
}

TEST_F(TextCommandTest, WaitingFormOfAnErrorAnswerIsNgWithTheErrText) {
  recorder_.answerWith(drivesim::AnswerBody::errorCodes(2, 5, 1, "OVER"));
  std::int32_t key = KEY_NONE;
  std::int32_t rc = RET_OK;
  std::u16string prompt;
  ASSERT_EQ(amp.ExecTextCommand(SINGLE_CH, u"\"SVON", &key, &rc, &prompt), S_OK);
  EXPECT_EQ(rc, RET_NG);
  EXPECT_GE(key, KEY1);
  EXPECT_EQ(prompt, u"ALM05.1 OVER");
}

TEST_F(TextCommandTest, WaitingNopLeavesAnotherRequestsAnswerAlone) {
  recorder_.answerWith(drivesim::AnswerBody::fields(COMMAND_TYPE0, FrameFields{.w = {5}}));
  const EvResult ev = execEv(u"\"RB:0");
  ASSERT_EQ(ev.retCode, RET_OK);
  ASSERT_TRUE(answered(ev.key));
  std::int32_t key = ev.key;  // the caller's value goes in with the call
  std::int32_t rc = RET_NG;
  std::u16string prompt;
  ASSERT_EQ(amp.ExecTextCommand(SINGLE_CH, u"\"NOP", &key, &rc, &prompt), S_OK);
  EXPECT_EQ(rc, RET_OK);
  EXPECT_EQ(key, ev.key);
  EXPECT_EQ(prompt, u"");
  EXPECT_EQ(b2t(ev.key), u"R1 :05");
}

TEST_F(TextCommandTest, IniReinitialisesTheLink) {
  const int before = drive(0, [](drivesim::SimDrive& d) { return d.stats().inis; });
  std::int32_t key = KEY2;
  std::int32_t rc = RET_NG;
  std::u16string prompt;
  ASSERT_EQ(amp.ExecTextCommand(SINGLE_CH, u"\"ini", &key, &rc, &prompt), S_OK);
  EXPECT_EQ(rc, RET_OK);
  EXPECT_EQ(key, KEY0);
  EXPECT_EQ(drive(0, [](drivesim::SimDrive& d) { return d.stats().inis; }), before + 1);
  EXPECT_EQ(pendingEvents(), 0);

  const EvResult ev = execEv(u"\"INI");
  EXPECT_EQ(ev.retCode, RET_OK);
  EXPECT_EQ(ev.key, KEY0);
  ASSERT_TRUE(answered(KEY0));  // the Ev form announces the initialisation
}

// ---- restarts --------------------------------------------------------------------------------------

struct RestartCase {
  const char* name;
  std::u16string line;
  std::uint8_t mainCode;
  std::uint8_t subCode;
};
void PrintTo(const RestartCase& c, std::ostream* os) { *os << c.name; }

class TextCommandRestart : public TextCommandTest, public ::testing::WithParamInterface<RestartCase> {};

TEST_P(TextCommandRestart, BlocksEvenInTheEvFormThenPausesAndReinitialises) {
  const RestartCase& c = GetParam();
  const int inisBefore = drive(0, [](drivesim::SimDrive& d) { return d.stats().inis; });
  const EvResult r = execEv(c.line);
  EXPECT_EQ(r.retCode, RET_OK);
  EXPECT_GE(r.key, KEY1);
  // Sent waiting: the answer was taken within the call and raises no event.
  EXPECT_EQ(pendingEvents(), 0);
  const std::vector<Frame> sent = recorder_.requests();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0][fb::kMainCode], c.mainCode);
  EXPECT_EQ(sent[0][fb::kSubCode], c.subCode);
  EXPECT_EQ(pauses_, (std::vector<milliseconds>{milliseconds(3000)}));
  EXPECT_EQ(drive(0, [](drivesim::SimDrive& d) { return d.stats().inis; }), inisBefore + 1);
  // The waiting form finds no answer after the restart's initialisation.
  pauses_.clear();
  std::int32_t key = KEY_NONE;
  std::int32_t rc = RET_OK;
  std::u16string prompt;
  ASSERT_EQ(amp.ExecTextCommand(SINGLE_CH, c.line, &key, &rc, &prompt), S_OK);
  EXPECT_EQ(rc, RET_NG);
  EXPECT_EQ(prompt, u"");
  EXPECT_EQ(pauses_.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Table, TextCommandRestart,
                         ::testing::Values(RestartCase{"SoftReset", u"\"RST", 0x80, 0x00},
                                           RestartCase{"DriveReset", u"@96", 0x40, 0x60},
                                           RestartCase{"HoldReset", u"@97", 0x40, 0x61},
                                           RestartCase{"ServoReset", u"@98", 0x40, 0x62}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextCommandTest, AllResetKeepsTheEventFlagAndInitialisesOnce) {
  const int inisBefore = drive(0, [](drivesim::SimDrive& d) { return d.stats().inis; });
  const EvResult r = execEv(u"@90:#H5A5A");
  EXPECT_EQ(r.retCode, RET_OK);
  const std::vector<Frame> sent = recorder_.requests();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0][fb::kSubCode], 0x5A);
  EXPECT_EQ(getU16(sent[0], kH1), 0x5A5A);
  EXPECT_EQ(pauses_, (std::vector<milliseconds>{milliseconds(3000)}));
  EXPECT_EQ(drive(0, [](drivesim::SimDrive& d) { return d.stats().inis; }), inisBefore + 1);
}

TEST_F(TextCommandTest, RestartRefusedByTheDriveIsNgWithoutThePause) {
  recorder_.answerWith(drivesim::AnswerBody::errorCodes(1, 0x23, 4, "GUARD"));
  const int inisBefore = inis();
  const EvResult r = execEv(u"@96");
  EXPECT_EQ(r.retCode, RET_NG);
  EXPECT_EQ(r.key, KEY_NONE);
  EXPECT_TRUE(pauses_.empty());
  // The link is initialised all the same, at once.
  EXPECT_EQ(inis(), inisBefore + 1);
}

// ---- each restart word with its own steps ----------------------------------------------------------

struct WordStepsCase {
  const char* name;
  std::u16string line;
  std::uint16_t code;
  int tries;  // initialisations when the drive never comes back
};
void PrintTo(const WordStepsCase& c, std::ostream* os) { *os << c.name; }

const WordStepsCase kWordSteps[] = {
    {"SoftReset", u"\"RST", 0x8000, 5}, {"DriveReset", u"@96", 0x4060, 5}, {"HoldReset", u"@97", 0x4061, 5},
    {"ServoReset", u"@98", 0x4062, 5},  {"AllReset", u"@90:1", 0x405A, 1},
};

class TextCommandRestartSteps : public TextCommandTest, public ::testing::WithParamInterface<WordStepsCase> {
 protected:
  int framesReceived() {
    return drive(0, [](drivesim::SimDrive& d) { return d.stats().framesReceived; });
  }
  void neverComeBack() {
    drive(0, [&](drivesim::SimDrive& d) { d.setHandler(GetParam().code, drivesim::restart(1'000'000'000)); });
  }
};
// The same, at the silent drive's shorter cycle.
class TextCommandRestartStepsNeverBack : public TextCommandRestartSteps {
 protected:
  TextCommandRestartStepsNeverBack() { cycleMs_ = kSilentDriveCycleMs; }
};

// A drive that never comes back: the restart words try five times in a row,
// without a pause between the tries; the all reset once. Each failed
// initialisation is the INI exchange's two frames, at least 10 cycles apart.
TEST_P(TextCommandRestartStepsNeverBack, ADriveThatNeverComesBackGetsItsTriesWithoutPausesBetween) {
  const WordStepsCase& c = GetParam();
  neverComeBack();
  const int framesBefore = framesReceived();
  const auto start = std::chrono::steady_clock::now();
  const EvResult r = execEv(c.line);
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(r.retCode, RET_NG);
  EXPECT_EQ(r.key, KEY_NONE);
  EXPECT_EQ(pauses_, (std::vector<milliseconds>{milliseconds(3000)}));
  EXPECT_EQ(framesReceived() - framesBefore, 1 + 2 * c.tries);  // the request, then the INI frames
  EXPECT_GE(took, c.tries * milliseconds(10 * cycleMs_));
  std::int32_t rc = RET_OK;
  ASSERT_EQ(amp.GetCommandStatus(SINGLE_CH, TRANSIENT, &rc), S_OK);
  EXPECT_EQ(rc, RET_NG);  // the channel stays down
}

// A request the link refuses (the channel's link is down) goes on at once:
// no pause, and the link is initialised (the first try succeeds here).
TEST_P(TextCommandRestartSteps, ARefusedRequestInitialisesAtOnce) {
  engine().ResetChannel(SINGLE_CH);
  const int inisBefore = inis();
  const EvResult r = execEv(GetParam().line);
  EXPECT_EQ(r.retCode, RET_NG);
  EXPECT_EQ(r.key, KEY_NONE);
  EXPECT_TRUE(pauses_.empty());
  EXPECT_EQ(inis(), inisBefore + 1);
  EXPECT_TRUE(recorder_.requests().empty());
  // The initialisation brought the channel back.
  const EvResult next = execEv(u"@44");
  EXPECT_EQ(next.retCode, RET_OK);
  ASSERT_TRUE(answered(next.key));
}

INSTANTIATE_TEST_SUITE_P(Words, TextCommandRestartSteps,
                         ::testing::ValuesIn(kWordSteps),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Words, TextCommandRestartStepsNeverBack,
                         ::testing::ValuesIn(kWordSteps),
                         [](const auto& info) { return std::string(info.param.name); });

// A text command test whose drive never comes back, at the silent drive's
// shorter cycle.
class TextCommandNeverBack : public TextCommandTest {
 protected:
  TextCommandNeverBack() { cycleMs_ = kSilentDriveCycleMs; }
};

// After a restart that never came back the channel is down: the next restart
// word's request is refused, and its five tries follow at once, in a row.
TEST_F(TextCommandNeverBack, RestartWordOnADownChannelTriesFiveTimesAtOnce) {
  drive(0, [](drivesim::SimDrive& d) { d.setHandler(0x8000, drivesim::restart(1'000'000'000)); });
  ASSERT_EQ(execEv(u"\"RST").retCode, RET_NG);
  ASSERT_EQ(pauses_, (std::vector<milliseconds>{milliseconds(3000)}));
  pauses_.clear();
  const int framesBefore = drive(0, [](drivesim::SimDrive& d) { return d.stats().framesReceived; });
  const auto start = std::chrono::steady_clock::now();
  const EvResult r = execEv(u"\"RST");
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(r.retCode, RET_NG);
  EXPECT_EQ(r.key, KEY_NONE);
  EXPECT_TRUE(pauses_.empty());
  // No request frame: 5 x 2 INI frames only.
  EXPECT_EQ(drive(0, [](drivesim::SimDrive& d) { return d.stats().framesReceived; }) - framesBefore, 10);
  EXPECT_GE(took, 5 * milliseconds(10 * cycleMs_));
}

// The real pause of a restart word, once: the answer time-out of a drive that
// restarts silently, then 3000 ms before the link is initialised.
TEST_F(TextCommandTest, RestartWordWaitsThreeSecondsBeforeItInitialisesTheLink) {
  control().setResetTiming({});
  drive(0, [](drivesim::SimDrive& d) { d.setHandler(0x4060, drivesim::restart(30)); });
  const int inisBefore = inis();
  const auto start = std::chrono::steady_clock::now();
  const EvResult r = execEv(u"@96");
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(r.retCode, RET_OK);
  EXPECT_GE(took, milliseconds(3000) + milliseconds(10 * kCycleMs));
  EXPECT_EQ(inis(), inisBefore + 1);
}

}  // namespace
}  // namespace tev::link::control
