/*
 * Tests the link frames at byte level: requests are built, sealed and compared with literal bytes,
 * and answers are checked, routed to a channel and read back field by field. The sample fields of
 * the four layouts serve twice, in the request table, which pins the wire bytes, and in the round
 * trip, which decodes what the same encoder wrote. The last test covers the wrapping counter
 * arithmetic.
 */
#include "link/frame/frame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tev::link {
namespace {

// The bytes after head stay zero, so an expected frame is written only up to its last byte that
// matters. std::copy checks no bounds: head may hold at most one frame, 32 bytes.
Frame bytes(std::vector<std::uint8_t> head) {
  Frame f{};
  std::copy(head.begin(), head.end(), f.begin());
  return f;
}

Frame sealed(Frame f) {
  sealFrame(f);
  return f;
}

// ---- request frames --------------------------------------------------------

struct RequestCase {
  const char* name;
  Frame built;
  Frame expected;
};

// Each value shows one conversion: 0x12345 travels as 23 45, -1 as FF FF and -2 as FF FF FF FE.
// The 99 in the fifth word must not appear, since four 16-bit and four 32-bit fields already fill
// bytes 8 to 31.
FrameFields layout0Fields() {
  FrameFields f;
  f.h = {0x1234, -1, 0x12345, 7};           // 16-bit fields take the low 16 bits
  f.w = {0x01020304, -2, 0, 0x7FFFFFFF, 99};  // w5 is not part of layout 0
  return f;
}

FrameFields layout1Fields() {
  FrameFields f;
  f.h = {5, 6, 0, 0};
  f.w = {0x0A0B0C0D, 0x11223344, 0, 0, 0};
  const std::string text = "ABCDEFGHIJKLMNOP";  // only 12 bytes travel
  std::copy(text.begin(), text.end(), f.text.begin());
  return f;
}

FrameFields layout2Fields() {
  FrameFields f;
  const std::string text = "ABC";
  std::copy(text.begin(), text.end(), f.text.begin());
  return f;
}

FrameFields layout3Fields() {
  FrameFields f;
  f.h = {1, 2, 3, 4};  // h3, h4 are not part of layout 3
  f.w = {10, 20, 30, 40, 50};
  return f;
}

// Byte 3 is the low byte of the sum of the others: in the layout 2 row 01 + 01 + A1 + 41 + 42 + 43
// is 0x169, written as 69. The single-drive rows use address 0E for channel 0 and channel 3 alike;
// multi-drop rows use the channel less one. That the sum equals the channel number in the two INI
// rows is arithmetic only: 02 + 01 = 03 and 09 + 01 = 0A.
const RequestCase kRequestCases[] = {
    {"single_drive_nop", sealed(buildNop(requestAddress(false, 0), false)),
     bytes({0x0E, 0x00, 0x00, 0x0E})},
    {"single_drive_nop_with_data_ack", sealed(buildNop(requestAddress(false, 0), true)),
     bytes({0x0E, 0x00, 0x01, 0x0F})},
    {"ini_multi_drop_channel_3", sealed(buildIni(requestAddress(true, 3))),
     bytes({0x02, 0x00, 0x00, 0x03, 0x01, 0x00})},
    {"ini_multi_drop_channel_10", sealed(buildIni(requestAddress(true, 10))),
     bytes({0x09, 0x00, 0x00, 0x0A, 0x01, 0x00})},
    {"channel_3_in_single_drive_mode_uses_address_14",
     sealed(buildRequest(requestAddress(false, 3), 2, 0x40, 0x2C, COMMAND_TYPE2, {})),
     bytes({0x0E, 0x02, 0x00, 0x7C, 0x40, 0x2C})},
    {"layout_0_fields_big_endian",
     sealed(buildRequest(0x0E, 1, 0x20, 0x00, COMMAND_TYPE0, layout0Fields())),
     bytes({0x0E, 0x01, 0x00, 0x63, 0x20, 0x00, 0x00, 0x00,
            0x12, 0x34, 0xFF, 0xFF, 0x23, 0x45, 0x00, 0x07,
            0x01, 0x02, 0x03, 0x04, 0xFF, 0xFF, 0xFF, 0xFE,
            0x00, 0x00, 0x00, 0x00, 0x7F, 0xFF, 0xFF, 0xFF})},
    {"layout_1_text_at_20_cut_to_12",
     sealed(buildRequest(0x00, 3, 0x30, 0x00, COMMAND_TYPE1, layout1Fields())),
     bytes({0x00, 0x03, 0x00, 0x64, 0x30, 0x00, 0x00, 0x00,
            0x00, 0x05, 0x00, 0x06, 0x0A, 0x0B, 0x0C, 0x0D,
            0x11, 0x22, 0x33, 0x44, 'A', 'B', 'C', 'D',
            'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L'})},
    {"layout_2_text_padded_with_zero",
     sealed(buildRequest(0x01, 1, 0xA1, 0x00, COMMAND_TYPE2, layout2Fields())),
     bytes({0x01, 0x01, 0x00, 0x69, 0xA1, 0x00, 0x00, 0x00, 'A', 'B', 'C'})},
    {"layout_3_five_words",
     sealed(buildRequest(0x0E, 2, 0x14, 0x00, COMMAND_TYPE3, layout3Fields())),
     bytes({0x0E, 0x02, 0x00, 0xBD, 0x14, 0x00, 0x00, 0x00,
            0x00, 0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 10,
            0x00, 0x00, 0x00, 20, 0x00, 0x00, 0x00, 30,
            0x00, 0x00, 0x00, 40, 0x00, 0x00, 0x00, 50})},
};

void PrintTo(const RequestCase& c, std::ostream* os) { *os << c.name; }

class RequestFrames : public ::testing::TestWithParam<RequestCase> {};

// Comparing whole frames also checks the zero tail behind the listed bytes, and sumMatches has to
// agree with the sum that sealFrame wrote.
TEST_P(RequestFrames, HaveTheExpectedBytes) {
  const RequestCase& c = GetParam();
  EXPECT_EQ(c.built, c.expected);
  EXPECT_TRUE(sumMatches(c.built));
}

INSTANTIATE_TEST_SUITE_P(Frame, RequestFrames, ::testing::ValuesIn(kRequestCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- answer address and sum checks ------------------------------------------

struct AnswerCheckCase {
  const char* name;
  // The high nibble carries the address, and the low nibble must be zero for checkAnswer to accept
  // it.
  std::uint8_t byte0;
  int sumOffset;  // added to the correct sum
  FrameCheck check;
  int singleChannel;  // channel in single-drive mode
  // The address plus one, for the addresses 0, 1 and 9 tested here; 0xA0 is address 10 and gives
  // -1. The low nibble plays no part, which is why 0x01 is an address error and still names
  // channel 1.
  int multiChannel;   // channel in multi-drop mode
};

const AnswerCheckCase kAnswerCheckCases[] = {
    {"address_1_is_channel_2_multi_and_0_single", 0x10, 0, FrameCheck::Good, 0, 2},
    {"address_0_is_channel_1", 0x00, 0, FrameCheck::Good, 0, 1},
    {"address_9_is_channel_10", 0x90, 0, FrameCheck::Good, 0, 10},
    {"address_10_names_no_channel", 0xA0, 0, FrameCheck::Good, 0, -1},
    {"low_nibble_set_is_address_error", 0x01, 0, FrameCheck::AddressError, 0, 1},
    {"address_error_checked_before_sum", 0x11, 1, FrameCheck::AddressError, 0, 2},
    {"sum_one_too_high", 0x10, 1, FrameCheck::SumError, 0, 2},
    {"sum_one_too_low", 0x10, -1, FrameCheck::SumError, 0, 2},
};

void PrintTo(const AnswerCheckCase& c, std::ostream* os) { *os << c.name; }

class AnswerChecks : public ::testing::TestWithParam<AnswerCheckCase> {};

TEST_P(AnswerChecks, ClassifyAndRoute) {
  const AnswerCheckCase& c = GetParam();
  // A plausible data answer: key 2 data, KST bit 2, codes 0x30/0x00.
  Frame f = bytes({c.byte0, 0x24, 0x00, 0x00, 0x30, 0x00, 0x00, 0x00, 0x12, 0x34});
  const std::uint8_t good = frameSum(f);
  f[fb::kSum] = static_cast<std::uint8_t>(good + c.sumOffset);
  EXPECT_EQ(checkAnswer(f), c.check);
  EXPECT_EQ(answerChannel(f, false), c.singleChannel);
  EXPECT_EQ(answerChannel(f, true), c.multiChannel);
}

INSTANTIATE_TEST_SUITE_P(Frame, AnswerChecks, ::testing::ValuesIn(kAnswerCheckCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- answer header, status report, byte 6 ----------------------------------

TEST(AnswerHeaderTest, SplitsKeyStatusAndFlags) {
  // Byte 1 holds FIN in its high nibble and KST in its low one, so 0x2B is FIN 2 and KST 0x0B. The
  // two set bits of byte 2 are mode and lgr.
  const Frame f = bytes({0x30, 0x2B, 0x03, 0x00, 0x40, 0x2C, 0x80, 0x01});
  const AnswerHeader h = readAnswerHeader(f);
  EXPECT_EQ(h.kst, 0x0B);
  EXPECT_EQ(h.fin, 2);
  EXPECT_TRUE(h.mode);
  EXPECT_TRUE(h.lgr);
  EXPECT_EQ(h.mainCode, 0x40);
  EXPECT_EQ(h.subCode, 0x2C);
  EXPECT_EQ(h.statusBits, 0x80);
  EXPECT_TRUE(h.error);
  // Byte 3 of f is zero, so this also holds buildAnswer to leaving the sum to sealFrame. The 3 is
  // the address in the high nibble of byte 0.
  EXPECT_EQ(buildAnswer(3, h), f);
}

TEST(StatusReportTest, RegistersThenByte6Overwrite) {
  Frame f = bytes({0x00, 0xF0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
  f[16] = 0x00; f[17] = 0x00; f[18] = 0x01; f[19] = 0x05;  // Reg1 = 0x105
  f[20] = 0xDE; f[21] = 0xAD; f[22] = 0xBE; f[23] = 0xEF;  // Reg2
  f[27] = 0x2A;                                            // Reg3
  auto regs = statusRegisters(f);
  ASSERT_TRUE(regs.has_value());
  EXPECT_EQ(regs->reg1, 0x105u);
  EXPECT_EQ(regs->reg2, 0xDEADBEEFu);
  EXPECT_EQ(regs->reg3, 0x2Au);

  // Byte 6 then overwrites Reg1 bits 2, 9, 10 and 16-19; bit 0 of byte 6 is not read.
  struct Byte6Case {
    std::uint8_t byte6;
    std::uint32_t reg1;
  };
  // The cases start from Reg1 0x105, whose bits 0 and 8 are out of reach of byte 6, so 0x101 is
  // contained in each result. For 0xFE that makes 0x101 + 0x4 + 0x200 + 0x400 + 0xF0000 = 0xF0705.
  const Byte6Case cases[] = {
      {0x00, 0x101},           // bit 2 of 0x105 cleared, bits 0 and 8 kept
      {0x01, 0x101},           // byte-6 bit 0 is ignored
      {0x02, 0x105},           // byte bit 1 -> Reg1 bit 2
      {0x04, 0x301},           // byte bit 2 -> Reg1 bit 9
      {0x08, 0x501},           // byte bit 3 -> Reg1 bit 10
      {0xF0, 0xF0101},         // byte bits 4-7 -> Reg1 bits 16-19
      {0xFE, 0xF0705},
  };
  for (const Byte6Case& c : cases) {
    SCOPED_TRACE(c.byte6);
    EXPECT_EQ(mergeStatusBits(regs->reg1, c.byte6), c.reg1);
    EXPECT_EQ(statusBitsOf(c.reg1) & 0xFE, c.byte6 & 0xFE);
  }
  // Bits outside the seven are kept, whatever was there.
  EXPECT_EQ(mergeStatusBits(0xFFFFFFFFu, 0x00), 0xFFF0F9FBu);
}

// Each copy breaks one condition of an accepted frame, so a refusal has a single cause: a main
// code, the error flag, or a FIN other than 0xF.
TEST(StatusReportTest, OnlyPlainStatusReportsCarryRegisters) {
  Frame report = bytes({0x00, 0xF0});
  report[19] = 1;
  EXPECT_TRUE(statusRegisters(report).has_value());
  Frame withCode = report;
  withCode[fb::kMainCode] = 0x10;
  EXPECT_FALSE(statusRegisters(withCode).has_value());
  Frame withError = report;
  withError[fb::kErrorFlag] = 1;
  EXPECT_FALSE(statusRegisters(withError).has_value());
  Frame keyData = report;
  keyData[fb::kKey] = 0x10;  // FIN 1
  EXPECT_FALSE(statusRegisters(keyData).has_value());
}

// ---- data and error answers ---------------------------------------------------

TEST(DataAnswerTest, EachLayoutRoundTripsAndLeavesOtherFields) {
  struct LayoutCase {
    COMMAND_TYPE layout;
    FrameFields fields;
  };
  const LayoutCase cases[] = {
      {COMMAND_TYPE0, layout0Fields()},
      {COMMAND_TYPE1, layout1Fields()},
      {COMMAND_TYPE2, layout2Fields()},
      {COMMAND_TYPE3, layout3Fields()},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.layout);
    Frame f = buildAnswer(0, AnswerHeader{.kst = 2, .fin = 1, .mainCode = 0x12, .subCode = 0x34});
    encodeFields(f, c.layout, c.fields);
    DataAnswer out;
    // Marker values that occur in none of the samples. decodeFields must leave them where the
    // layout has no such field, so a caller cannot count on an absent field being zero.
    out.h.fill(-7);
    out.w.fill(-7);
    out.text.fill('x');
    decodeFields(f, c.layout, out);
    const LayoutShape shape = layoutShape(c.layout);
    EXPECT_EQ(out.type, c.layout);
    EXPECT_EQ(out.mainCode, 0x12);
    EXPECT_EQ(out.subCode, 0x34);
    // The cast mirrors the wire: h3 of layout 0 goes in as 0x12345 and comes back as 0x2345. The
    // fifth word of that layout stays -7 and does not become 99.
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(out.h[i], i < shape.hCount ? static_cast<std::int16_t>(c.fields.h[i]) : -7) << "h" << i;
    for (int i = 0; i < 5; ++i)
      EXPECT_EQ(out.w[i], i < shape.wCount ? c.fields.w[i] : -7) << "w" << i;
    EXPECT_EQ(out.textSize, shape.textSize);
    for (std::size_t i = 0; i < out.text.size(); ++i)
      EXPECT_EQ(out.text[i], i < shape.textSize ? c.fields.text[i] : 'x') << "text" << i;
  }
}

// Letters a to x fill bytes 8 to 31 to the last one, so there is no terminating zero, and the end
// of the text has to come from textSize.
TEST(DataAnswerTest, TwentyFourByteTextWithoutNulStaysWithinTheFrame) {
  Frame f{};
  for (std::size_t i = 8; i < kFrameSize; ++i) f[i] = static_cast<std::uint8_t>('a' + (i - 8));
  DataAnswer out;
  decodeFields(f, COMMAND_TYPE2, out);
  EXPECT_EQ(out.textSize, 24u);
  EXPECT_EQ(std::string(out.text.begin(), out.text.end()), "abcdefghijklmnopqrstuvwx");
}

TEST(ErrorAnswerTest, CodesAndPrompt) {
  Frame f = buildAnswer(0, AnswerHeader{.kst = 0, .fin = 2, .mainCode = 0x20, .subCode = 0x01});
  const std::array<std::uint8_t, 12> prompt{'O', 'u', 't', ' ', 'o', 'f', ' ', 'r', 'a', 'n', 'g', 'e'};
  // Has to come before sealFrame, because the sum covers the bytes written here. It also sets the
  // error flag, which the header above does not ask for.
  encodeError(f, 1, 0x23, 4, prompt);
  sealFrame(f);
  EXPECT_EQ(f[fb::kErrorFlag], 1);
  EXPECT_TRUE(readAnswerHeader(f).error);
  const ErrorAnswer e = decodeError(f);
  EXPECT_EQ(e.mainCode, 0x20);
  EXPECT_EQ(e.subCode, 0x01);
  EXPECT_EQ(e.topCode, 1);
  EXPECT_EQ(e.mainError, 0x23);
  EXPECT_EQ(e.subError, 4);
  EXPECT_EQ(e.prompt, prompt);
  EXPECT_EQ(checkAnswer(f), FrameCheck::Good);
}

TEST(RequestHeaderTest, ReadsWhatTheBuilderWrote) {
  const RequestHeader nop = readRequestHeader(sealed(buildNop(0x0E, true)));
  EXPECT_TRUE(nop.isNop());
  EXPECT_TRUE(nop.dataAck);
  EXPECT_EQ(nop.address, 0x0E);
  const RequestHeader ini = readRequestHeader(buildIni(4));
  EXPECT_TRUE(ini.isIni());
  EXPECT_EQ(ini.address, 4);
  const RequestHeader req = readRequestHeader(buildRequest(2, 3, 0x40, 0x60, COMMAND_TYPE0, {}));
  EXPECT_EQ(req.key, 3);
  EXPECT_EQ(req.code(), 0x4060);
}

// Counts run from 0 to kCounterWrap inclusive, so a full turn is kCounterWrap + 1 steps.
// countDistance takes the later count first: from kCounterWrap over 0 to 1 is 2.
TEST(CounterTest, WrapsAfterTwoHundredMillion) {
  EXPECT_EQ(nextCount(0), 1u);
  EXPECT_EQ(nextCount(kCounterWrap - 1), kCounterWrap);
  EXPECT_EQ(nextCount(kCounterWrap), 0u);
  EXPECT_EQ(countDistance(5, 3), 2u);
  EXPECT_EQ(countDistance(1, kCounterWrap), 2u);
}

}  // namespace
}  // namespace tev::link
