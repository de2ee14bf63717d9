/*
 * Checks the exact texts made for answer frames. The helper received builds a frame from a row's
 * codes and fields and decodes it with the same layout, and FormatAnswerText turns the result into
 * the text that is compared. Three tables run through that one test: parameter commands, commands
 * of main code 0x40, and a mix of other main codes. Error answers take a parallel path, from
 * encodeError through decodeError to FormatErrorText.
 */
#include "link/textcmd/answer_text.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "link/frame/command_codes.h"

namespace tev::link::textcmd {
namespace {

// One answer frame as the drive sends it, and the text the terminal shows.
struct AnswerCase {
  // Needs to be unique only within its own table, since each instantiation puts its own prefix
  // before it.
  const char* name;
  COMMAND_TYPE layout;
  std::uint8_t mainCode;
  std::uint8_t subCode;
  std::array<std::int32_t, 4> h;  // hData1..hData4, cut to 16 bits on the wire
  std::array<std::int32_t, 4> w;  // wData1..wData4
  // At most 24 bytes, the size of the field it is copied into; layout 1 then sends only the first
  // 12.
  std::string text;               // the text field's bytes (zeros after)
  // Empty for commands whose answer shows nothing at all, which is a different result from R00.
  std::string expected;
};
void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }

// The answer frame's data area, read back as the engine reads an answer.
DataAnswer received(COMMAND_TYPE layout, std::uint8_t mainCode, std::uint8_t subCode, std::array<std::int32_t, 4> h,
                    std::array<std::int32_t, 4> w, const std::string& text) {
  AnswerHeader header;
  header.fin = 1;
  header.mainCode = mainCode;
  header.subCode = subCode;
  Frame frame = buildAnswer(0, header);
  FrameFields fields;
  for (int i = 0; i < 4; ++i) fields.h[i] = h[i];
  for (int i = 0; i < 4; ++i) fields.w[i] = w[i];
  std::copy(text.begin(), text.end(), fields.text.begin());
  // Going through the frame cuts the 16-bit fields, brings them back sign-extended and loses what
  // the layout does not carry. A DataAnswer filled by hand could hold values that no frame
  // delivers.
  encodeFields(frame, layout, fields);
  DataAnswer answer;
  decodeFields(frame, layout, answer);
  return answer;
}

class AnswerText : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(AnswerText, FormatsTheAnswerFrame) {
  const AnswerCase& c = GetParam();
  EXPECT_EQ(FormatAnswerText(received(c.layout, c.mainCode, c.subCode, c.h, c.w, c.text)), c.expected);
}

// Carries four 16-bit fields and four words but no text, so a string format has nothing to show:
// AdjustReadString expects the line to end after its last colon.
constexpr auto L0 = COMMAND_TYPE0;
// Carries two 16-bit fields, two words and 12 bytes of text. The name in ReadNameFillsField uses
// all 12, so no zero follows it.
constexpr auto L1 = COMMAND_TYPE1;
// Carries 24 bytes of text and no numbers.
constexpr auto L2 = COMMAND_TYPE2;
using H = std::array<std::int32_t, 4>;
using W = std::array<std::int32_t, 4>;

// clang-format off
INSTANTIATE_TEST_SUITE_P(Parameters, AnswerText, ::testing::Values(
    AnswerCase{"Write", L0, 0x20, 0, {}, {}, "", "R00"},
    AnswerCase{"Calculate", L0, 0x24, 0, {}, {}, "", "R00"},
    AnswerCase{"ReadDecimal", L1, 0x30, 0, H{1, DATA_DEC}, W{-5}, "SPEED", "R1D SPEED:-5"},
    AnswerCase{"ReadBin8", L1, 0x30, 0, H{1, DATA_BIN8}, W{5}, "IN", "R1D IN:00000101"},
    AnswerCase{"ReadBin8OnlyLowBits", L1, 0x30, 0, H{1, DATA_BIN8}, W{0x1FF}, "IN", "R1D IN:11111111"},
    AnswerCase{"ReadBin16", L1, 0x30, 0, H{1, DATA_BIN16}, W{0x8001}, "SW", "R1D SW:1000000000000001"},
    AnswerCase{"ReadBin32", L1, 0x30, 0, H{1, DATA_BIN32}, W{static_cast<std::int32_t>(0x80000003)}, "SW",
               "R1D SW:10000000000000000000000000000011"},
    AnswerCase{"ReadHex2", L1, 0x30, 0, H{1, DATA_HEX2}, W{0xA}, "P", "R1H P:0A"},
    AnswerCase{"ReadHex2GrowsWider", L1, 0x30, 0, H{1, DATA_HEX2}, W{0x123}, "P", "R1H P:123"},
    AnswerCase{"ReadHex4", L1, 0x30, 0, H{1, DATA_HEX4}, W{0xBEEF}, "P", "R1H P:BEEF"},
    AnswerCase{"ReadHex8", L1, 0x30, 0, H{1, DATA_HEX8}, W{0x1234}, "P", "R1H P:00001234"},
    AnswerCase{"ReadHex8Negative", L1, 0x30, 0, H{1, DATA_HEX8}, W{-1}, "P", "R1H P:FFFFFFFF"},
    AnswerCase{"ReadString", L1, 0x30, 0, H{1, DATA_STR}, W{9}, "ABC", "R1S ABC"},
    AnswerCase{"ReadOtherFormat", L1, 0x30, 0, H{1, 8}, W{7}, "X", "R1Z X:7"},
    AnswerCase{"ReadNegativeFormat", L1, 0x30, 0, H{1, -1}, W{7}, "X", "R1Z X:7"},
    AnswerCase{"ReadNameFillsField", L1, 0x30, 0, H{1, DATA_DEC}, W{1}, "ABCDEFGHIJKL", "R1D ABCDEFGHIJKL:1"}
), [](const auto& info) { return std::string(info.param.name); });

// In the alarm and history rows a zero first field gives R00, while other values, -1 included,
// give an entry. Main errors are padded to two digits and sub errors are not: 5 and 0 give 05.0.
// The last part of a history text is hexadecimal with at least two digits, so 10 becomes 0A and
// 0x1F0 stays 1F0. Sub-code 55 packs two numbers in its first field: 0x0205 prints its low byte
// first as 05 and its high byte last as 02. 0xAB03 is negative once decoded and must still print
// 03 and AB.
INSTANTIATE_TEST_SUITE_P(GeneralCommands, AnswerText, ::testing::Values(
    AnswerCase{"Motorless", L0, 0x40, 18, H{1, -1}, W{7}, "", "R3D :1:-1:7"},
    AnswerCase{"Version", L2, 0x40, 44, {}, {}, "ID01:1.00:AB12", "R1S :ID01:1.00:AB12"},
    AnswerCase{"BaseStringFillsField", L2, 0x40, 94, {}, {}, "ABCDEFGHIJKLMNOPQRSTUVWX",
               "R1S :ABCDEFGHIJKLMNOPQRSTUVWX"},
    AnswerCase{"AdjustString", L2, 0x40, 95, {}, {}, "ADJ", "R1S :ADJ"},
    AnswerCase{"AlarmNone", L1, 0x40, 50, H{0}, W{21, 3}, "ABC", "R00"},
    AnswerCase{"Alarm", L1, 0x40, 50, H{1}, W{21, 3}, "ABC", "ERR21.3 ABC:00"},
    AnswerCase{"AlarmNextPadded", L1, 0x40, 51, H{-1}, W{5, 0}, "OV", "ERR05.0 OV:00"},
    AnswerCase{"HistoryNone", L1, 0x40, 52, H{0, 10}, W{5, 1}, "X", "R00"},
    AnswerCase{"History", L1, 0x40, 52, H{1, 10}, W{5, 1}, "X", "ERR05.1 X:0A"},
    AnswerCase{"HistoryNext", L1, 0x40, 53, H{1, 0x1F0}, W{12, 2}, "LV", "ERR12.2 LV:1F0"},
    AnswerCase{"AlarmDirectNone", L1, 0x40, 54, H{0, 16}, W{21, 3}, "ABC", "R00"},
    AnswerCase{"AlarmDirect", L1, 0x40, 54, H{3, 16}, W{21, 3}, "ABC", "R5S :0316:ERR21.3 ABC:00"},
    AnswerCase{"HistoryDirectNone", L1, 0x40, 55, H{0, 7}, W{9, 1}, "OV", "R00"},
    AnswerCase{"HistoryDirect", L1, 0x40, 55, H{0x0205, 7}, W{9, 1}, "OV", "R5S :05:07:ERR09.1 OV:02"},
    AnswerCase{"HistoryDirectHighByte", L1, 0x40, 55, H{0xAB03, 7}, W{9, 1}, "OV", "R5S :03:07:ERR09.1 OV:AB"},
    AnswerCase{"DriveCondition", L0, 0x40, 64, {}, W{1, 2, 3, static_cast<std::int32_t>(0xDEADBEEF)}, "",
               "R4H :00000001:00000002:00000003:DEADBEEF"},
    AnswerCase{"IoInit", L0, 0x40, 72, {}, W{0x1F, -1}, "", "R2H :0000001F:FFFFFFFF"},
    AnswerCase{"IoLogic", L0, 0x40, 78, {}, W{0, 0x10}, "", "R2H :00000000:00000010"},
    AnswerCase{"IoAssign", L0, 0x40, 74, H{1, 1, 0}, W{2, 3, 4, 5}, "", "R6D :1:1:0:2:3:4:5"},
    AnswerCase{"Table", L0, 0x40, 80, H{5, 0x1234, -2}, W{100000}, "", "R4D :5:4660:-2:100000"},
    AnswerCase{"SetTable", L0, 0x40, 81, H{7}, {}, "", "R1D :7"},
    AnswerCase{"IoCount", L0, 0x40, 84, H{16, 8, 4, 2}, {}, "", "R4D :16:8:4:2"},
    AnswerCase{"AllResetHasNoText", L0, 0x40, 0x5A, {}, {}, "", ""},
    AnswerCase{"DriveResetHasNoText", L0, 0x40, 0x60, {}, {}, "", ""},
    AnswerCase{"HoldResetHasNoText", L0, 0x40, 0x61, {}, {}, "", ""},
    AnswerCase{"ServoResetHasNoText", L0, 0x40, 0x62, {}, {}, "", ""},
    AnswerCase{"UnlistedSubCode", L0, 0x40, 6, {}, {}, "", ""}
), [](const auto& info) { return std::string(info.param.name); });

// In the 0x91, 0xA2 and 0xA3 reads the second 16-bit field selects the number format: 0 is
// decimal, 1 to 3 binary, 4 to 6 hexadecimal, 7 string, and 9 falls to the letter Z. The first
// field is printed before it in decimal, so {-3, 2} with 0x0102 gives -3 and sixteen binary
// digits. ReadByte and ReadWord cut the value to their width, 0x12345 becoming 2345, unlike
// ReadHex2GrowsWider above, where 0x123 keeps its third digit. A FileRead answer with a zero first
// field becomes R00.
INSTANTIATE_TEST_SUITE_P(Maintenance, AnswerText, ::testing::Values(
    AnswerCase{"ServoOn", L0, 0x81, 0, {}, {}, "", "R00"},
    AnswerCase{"ServoOff", L0, 0x81, 1, {}, {}, "", "R00"},
    AnswerCase{"ServoUnlisted", L0, 0x81, 2, {}, {}, "", ""},
    AnswerCase{"Gms", L0, 0x90, 0, {}, {}, "", "R00"},
    AnswerCase{"Gmsm", L0, 0x90, 2, {}, {}, "", "R00"},
    AnswerCase{"GmsUnlisted", L0, 0x90, 3, {}, {}, "", ""},
    AnswerCase{"FieldbusWrite", L0, 0x91, 0, {}, {}, "", "R00"},
    AnswerCase{"FieldbusDecimal", L0, 0x91, 1, H{5, 0}, W{-7}, "", "R2D :5:-7"},
    AnswerCase{"FieldbusMonitorBin8", L0, 0x91, 2, H{5, 1}, W{0x81}, "", "R2D :5:10000001"},
    AnswerCase{"FieldbusUnlisted", L0, 0x91, 3, H{5, 0}, W{1}, "", ""},
    AnswerCase{"AnalogOut", L0, 0x95, 0, {}, {}, "", "R00"},
    AnswerCase{"AnalogWrite", L0, 0x95, 1, {}, {}, "", "R00"},
    AnswerCase{"FileOpen", L0, 0xA0, 0, {}, {}, "", "R00"},
    AnswerCase{"FileWrite", L0, 0xA0, 3, {}, {}, "", "R00"},
    AnswerCase{"FileReadEnd", L0, 0xA0, 4, H{0, 3}, W{10, -20}, "", "R00"},
    AnswerCase{"FileRead", L0, 0xA0, 4, H{1, 3}, W{10, -20}, "", "R2D :10:-20"},
    AnswerCase{"FileUnlisted", L0, 0xA0, 5, {}, {}, "", ""},
    AnswerCase{"StringWriteA", L2, 0xA1, 0, {}, {}, "", "R00"},
    AnswerCase{"StringWriteD", L2, 0xA1, 6, {}, {}, "", "R00"},
    AnswerCase{"StringReadB", L2, 0xA1, 3, {}, {}, "HELLO", "R1S HELLO"},
    AnswerCase{"StringReadDFull", L2, 0xA1, 7, {}, {}, "123456789012345678901234", "R1S 123456789012345678901234"},
    AnswerCase{"StringUnlisted", L2, 0xA1, 8, {}, {}, "X", ""},
    AnswerCase{"BaseWrite", L0, 0xA2, 0, {}, {}, "", "R00"},
    AnswerCase{"BaseReadBin16", L0, 0xA2, 1, H{-3, 2}, W{0x0102}, "", "R2D :-3:0000000100000010"},
    AnswerCase{"BaseReadBin32", L0, 0xA2, 1, H{1, 3}, W{1}, "", "R2D :1:00000000000000000000000000000001"},
    AnswerCase{"BaseReadHex2", L0, 0xA2, 1, H{5, 4}, W{0xF}, "", "R2H :5:0F"},
    AnswerCase{"AdjustWrite", L0, 0xA3, 0, {}, {}, "", "R00"},
    AnswerCase{"AdjustReadHex4", L0, 0xA3, 1, H{5, 5}, W{0xFF}, "", "R2H :5:00FF"},
    AnswerCase{"AdjustReadHex8", L0, 0xA3, 1, H{5, 6}, W{0xFF}, "", "R2H :5:000000FF"},
    AnswerCase{"AdjustReadString", L0, 0xA3, 1, H{5, 7}, W{0xFF}, "", "R2S :5:"},
    AnswerCase{"AdjustReadOtherFormat", L0, 0xA3, 1, H{5, 9}, W{-7}, "", "R2Z :5:-7"},
    AnswerCase{"AdjustUnlisted", L0, 0xA3, 2, {}, {}, "", ""},
    AnswerCase{"ReadByte", L0, 0xC0, 0, {}, W{0x1234}, "", "R1 :34"},
    AnswerCase{"ReadBytePadded", L0, 0xC0, 0, {}, W{5}, "", "R1 :05"},
    AnswerCase{"ReadWord", L0, 0xC1, 0, {}, W{0x12345}, "", "R1 :2345"},
    AnswerCase{"ReadLong", L0, 0xC2, 0, {}, W{0x1234}, "", "R1 :00001234"},
    AnswerCase{"WriteByte", L0, 0xC8, 0, {}, {}, "", "R"},
    AnswerCase{"WriteWord", L0, 0xC9, 0, {}, {}, "", "R"},
    AnswerCase{"WriteLong", L0, 0xCA, 0, {}, {}, "", "R"},
    AnswerCase{"SoftResetHasNoText", L0, 0x80, 0, {}, {}, "", ""},
    AnswerCase{"LinkCommandHasNoText", L0, 0x01, 0, {}, {}, "", ""},
    AnswerCase{"StreamHasNoText", L1, 0x12, 0, {}, {}, "X", ""}
), [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(AnswerTextGeneral, EverySimpleCommandAnswersR00) {
  // The fields are filled with nines so that one leaking into the text would show. Sub-codes that
  // print data or nothing, such as 18 and 6, belong in the table above instead.
  for (const int sub : {1, 2, 3, 4, 5, 8, 10, 11, 13, 14, 16, 17, 19, 71, 73, 75, 76, 77, 79, 99}) {
    EXPECT_EQ(FormatAnswerText(received(L0, 0x40, static_cast<std::uint8_t>(sub), H{9, 9, 9, 9}, W{9}, "")), "R00")
        << sub;
  }
}

struct ErrorCase {
  const char* name;
  // Each is cut to one byte on its way into the frame, so 255 is the largest value that survives.
  std::int32_t top, main, sub;
  // Has to fit in kShortTextSize bytes, as the copy in the test does not check the length.
  std::string prompt;
  std::string expected;
};
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

class ErrorText : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ErrorText, FormatsTheErrorFields) {
  const ErrorCase& c = GetParam();
  // The error answer as the drive sends it, read back as the engine does.
  Frame frame = buildAnswer(0, AnswerHeader{});
  // Starts as zeros, so a short prompt is followed by them in the frame; the expected texts
  // require that they are not printed.
  std::array<std::uint8_t, kShortTextSize> prompt{};
  std::copy(c.prompt.begin(), c.prompt.end(), prompt.begin());
  encodeError(frame, static_cast<std::uint8_t>(c.top), static_cast<std::uint8_t>(c.main),
              static_cast<std::uint8_t>(c.sub), prompt);
  const ErrorAnswer e = decodeError(frame);
  // Top code 1 gives ERR, and the others tested, 0 and 2, give ALM. The codes print in decimal
  // with the main one padded to two digits: 0x23 and 4 become 35.4, 5 and 2 become 05.2. The space
  // before the prompt stays even when the prompt is empty.
  EXPECT_EQ(FormatErrorText(e.topCode, e.mainError, e.subError, e.prompt), c.expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, ErrorText, ::testing::Values(
    ErrorCase{"TopOneIsErr", 1, 5, 2, "ABC", "ERR05.2 ABC"},
    ErrorCase{"TopTwoIsAlm", 2, 5, 2, "ABC", "ALM05.2 ABC"},
    ErrorCase{"TopZeroIsAlm", 0, 0x23, 4, "PRM", "ALM35.4 PRM"},
    ErrorCase{"WideCodes", 1, 255, 255, "X", "ERR255.255 X"},
    ErrorCase{"EmptyPrompt", 1, 1, 0, "", "ERR01.0 "},
    ErrorCase{"PromptFillsField", 1, 1, 0, "ABCDEFGHIJKL", "ERR01.0 ABCDEFGHIJKL"}
), [](const auto& info) { return std::string(info.param.name); });
// clang-format on

}  // namespace
}  // namespace tev::link::textcmd
