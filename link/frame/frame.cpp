/*
 * Converts between header or field values and the raw bytes of a frame, in both directions. The
 * build functions start from a zeroed frame and leave byte 3 at 0, so sealFrame has to run after
 * the last byte is written. Encoding and decoding share the position tables and the counts of
 * layoutShape, which keeps both sides in step when a layout changes. The readers don't verify
 * anything about the sum, so checkAnswer belongs before them on a received answer.
 */
#include "link/frame/frame.h"

#include <algorithm>
#include <numeric>

namespace tev::link {

namespace {

// Byte-6 bit -> Reg1 bit, for bits 1-7 of byte 6.
struct StatusBitMap {
  int byteBit;
  int regBit;
};
// Read both ways: mergeStatusBits goes from byte to register, statusBitsOf back. Bit 0 of byte 6
// has no entry, so it is ignored on reading and 0 on building.
constexpr std::array<StatusBitMap, 7> kStatusBitMap{{
    {7, 19}, {6, 18}, {5, 17}, {4, 16}, {3, 10}, {2, 9}, {1, 2},
}};

// Positions of the fields of each layout.
constexpr std::array<std::size_t, 4> kH0{8, 10, 12, 14};
// Layout 0 fills the data area exactly: four 16-bit fields in bytes 8-15, four 32-bit fields in
// bytes 16-31.
constexpr std::array<std::size_t, 4> kW0{16, 20, 24, 28};
constexpr std::array<std::size_t, 2> kH13{8, 10};
// In layout 1 the second value ends at byte 19, right before the 12 text bytes at kText1.
constexpr std::array<std::size_t, 2> kW1{12, 16};
constexpr std::array<std::size_t, 5> kW3{12, 16, 20, 24, 28};
constexpr std::size_t kText1 = 20;
constexpr std::size_t kText2 = 8;

// The index is not checked; callers stay below the hCount of layoutShape. Layout 2 has a count of
// 0 and so never gets here from the loops.
std::size_t hPos(COMMAND_TYPE layout, int i) { return layout == COMMAND_TYPE0 ? kH0[i] : kH13[i]; }
std::size_t wPos(COMMAND_TYPE layout, int i) {
  switch (layout) {
    case COMMAND_TYPE0: return kW0[i];
    case COMMAND_TYPE1: return kW1[i];
    default: return kW3[i];
  }
}
std::size_t textPos(COMMAND_TYPE layout) { return layout == COMMAND_TYPE1 ? kText1 : kText2; }

}  // namespace

std::uint8_t frameSum(const Frame& f) {
  // The sum runs in unsigned (at most 32 x 255 = 8160), so nothing is lost before the cut to 8
  // bits. Byte 3 is taken out again, which makes the result the same before and after sealing.
  unsigned sum = std::accumulate(f.begin(), f.end(), 0u) - f[fb::kSum];
  return static_cast<std::uint8_t>(sum & 0xFFu);
}

void sealFrame(Frame& f) { f[fb::kSum] = frameSum(f); }

bool sumMatches(const Frame& f) { return f[fb::kSum] == frameSum(f); }

// High byte first: 0x1234 at 8 puts 0x12 in byte 8 and 0x34 in byte 9. The position is not
// checked; at + 1 must stay below 32.
void putU16(Frame& f, std::size_t at, std::uint16_t v) {
  f[at] = static_cast<std::uint8_t>(v >> 8);
  f[at + 1] = static_cast<std::uint8_t>(v);
}

void putU32(Frame& f, std::size_t at, std::uint32_t v) {
  putU16(f, at, static_cast<std::uint16_t>(v >> 16));
  putU16(f, at + 2, static_cast<std::uint16_t>(v));
}

std::uint16_t getU16(const Frame& f, std::size_t at) {
  return static_cast<std::uint16_t>(f[at] << 8 | f[at + 1]);
}

std::uint32_t getU32(const Frame& f, std::size_t at) {
  // The cast comes before the shift, because a 16-bit value would be promoted to signed int and
  // could be shifted into its sign bit.
  return static_cast<std::uint32_t>(getU16(f, at)) << 16 | getU16(f, at + 2);
}

// Takes a plain integer, so that a number from outside can be tested before it is cast to
// COMMAND_TYPE.
bool validLayout(std::int32_t layout) { return layout >= COMMAND_TYPE0 && layout <= COMMAND_TYPE3; }

LayoutShape layoutShape(COMMAND_TYPE layout) {
  switch (layout) {
    case COMMAND_TYPE0: return {4, 4, 0};
    case COMMAND_TYPE1: return {2, 2, kShortTextSize};
    case COMMAND_TYPE2: return {0, 0, kLongTextSize};
    case COMMAND_TYPE3: return {2, 5, 0};
  }
  // Reached only by a value outside the enumeration; with no fields, encodeFields then leaves a
  // zero data area.
  return {0, 0, 0};
}

void encodeFields(Frame& f, COMMAND_TYPE layout, const FrameFields& fields) {
  std::fill(f.begin() + fb::kData, f.end(), std::uint8_t{0});
  const LayoutShape shape = layoutShape(layout);
  // Values are cut without an error: 70000 goes out as 4464, while -1 goes out as 0xFFFF and
  // decodeFields reads it back as -1.
  for (int i = 0; i < shape.hCount; ++i) putU16(f, hPos(layout, i), static_cast<std::uint16_t>(fields.h[i]));
  for (int i = 0; i < shape.wCount; ++i) putU32(f, wPos(layout, i), static_cast<std::uint32_t>(fields.w[i]));
  if (shape.textSize > 0)
    std::copy_n(fields.text.begin(), shape.textSize, f.begin() + static_cast<std::ptrdiff_t>(textPos(layout)));
}

void decodeFields(const Frame& f, COMMAND_TYPE layout, DataAnswer& out) {
  const LayoutShape shape = layoutShape(layout);
  out.type = layout;
  out.mainCode = f[fb::kMainCode];
  out.subCode = f[fb::kSubCode];
  // The cast to signed restores the sign: bytes 0xFF 0xFE become -2.
  for (int i = 0; i < shape.hCount; ++i) out.h[i] = static_cast<std::int16_t>(getU16(f, hPos(layout, i)));
  for (int i = 0; i < shape.wCount; ++i) out.w[i] = static_cast<std::int32_t>(getU32(f, wPos(layout, i)));
  out.textSize = shape.textSize;
  if (shape.textSize > 0)
    std::copy_n(f.begin() + static_cast<std::ptrdiff_t>(textPos(layout)), shape.textSize, out.text.begin());
}

std::uint8_t requestAddress(bool multiDrop, int channel) {
  if (!multiDrop) return kSingleDriveAddress;
  // Multi-drop channels count from 1 and addresses from 0, so channel 1 gives 0 and channel 10
  // gives 9.
  return static_cast<std::uint8_t>((channel - 1) & 0x0F);
}

Frame buildRequest(std::uint8_t address, int key, std::uint8_t mainCode, std::uint8_t subCode,
                   COMMAND_TYPE layout, const FrameFields& fields) {
  Frame f{};
  f[fb::kAddress] = address & 0x0F;
  f[fb::kKey] = static_cast<std::uint8_t>(key & 0x03);
  f[fb::kMainCode] = mainCode;
  f[fb::kSubCode] = subCode;
  encodeFields(f, layout, fields);
  return f;
}

// Main and sub code stay 0 from the zeroed frame, which is what RequestHeader::isNop looks for.
Frame buildNop(std::uint8_t address, bool dataAck) {
  Frame f{};
  f[fb::kAddress] = address & 0x0F;
  f[fb::kFlags] = dataAck ? 1 : 0;
  return f;
}

Frame buildIni(std::uint8_t address) {
  Frame f{};
  f[fb::kAddress] = address & 0x0F;
  f[fb::kMainCode] = kIniMainCode;
  f[fb::kSubCode] = kIniSubCode;
  return f;
}

RequestHeader readRequestHeader(const Frame& f) {
  RequestHeader h;
  h.address = f[fb::kAddress] & 0x0F;
  h.key = f[fb::kKey] & 0x03;
  h.dataAck = (f[fb::kFlags] & 0x01) != 0;
  h.mainCode = f[fb::kMainCode];
  h.subCode = f[fb::kSubCode];
  return h;
}

// The drive's own address sits in the high nibble, so only the low one is tested. A frame that
// fails both tests is reported as AddressError.
FrameCheck checkAnswer(const Frame& f) {
  if ((f[fb::kAddress] & 0x0F) != 0) return FrameCheck::AddressError;
  if (!sumMatches(f)) return FrameCheck::SumError;
  return FrameCheck::Good;
}

int answerChannel(const Frame& f, bool multiDrop) {
  if (!multiDrop) return SINGLE_CH;
  const int address = f[fb::kAddress] >> 4;
  // Byte 0 of 0x30 is address 3, hence channel 4; addresses 10 to 15 give -1.
  return address > 9 ? -1 : address + 1;
}

AnswerHeader readAnswerHeader(const Frame& f) {
  AnswerHeader h;
  // Byte 1 holds two nibbles: 0x25 means FIN 2 with KST 5, that is keys 0 and 2.
  h.kst = f[fb::kKey] & 0x0F;
  h.fin = f[fb::kKey] >> 4;
  h.mode = (f[fb::kFlags] & 0x01) != 0;
  h.lgr = (f[fb::kFlags] & 0x02) != 0;
  h.mainCode = f[fb::kMainCode];
  h.subCode = f[fb::kSubCode];
  h.statusBits = f[fb::kStatusBits];
  h.error = f[fb::kErrorFlag] != 0;
  return h;
}

Frame buildAnswer(std::uint8_t driveAddress, const AnswerHeader& h) {
  Frame f{};
  f[fb::kAddress] = static_cast<std::uint8_t>((driveAddress & 0x0F) << 4);
  f[fb::kKey] = static_cast<std::uint8_t>((h.fin & 0x0F) << 4 | (h.kst & 0x0F));
  f[fb::kFlags] = static_cast<std::uint8_t>((h.mode ? 1 : 0) | (h.lgr ? 2 : 0));
  f[fb::kMainCode] = h.mainCode;
  f[fb::kSubCode] = h.subCode;
  f[fb::kStatusBits] = h.statusBits;
  f[fb::kErrorFlag] = h.error ? 1 : 0;
  return f;
}

// Does not look at the error byte; the caller has to know that this is an error answer. The prompt
// is copied raw and need not contain a zero byte.
ErrorAnswer decodeError(const Frame& f) {
  ErrorAnswer e;
  e.mainCode = f[fb::kMainCode];
  e.subCode = f[fb::kSubCode];
  e.topCode = f[8];
  e.mainError = f[9];
  e.subError = f[10];
  std::copy_n(f.begin() + 12, kShortTextSize, e.prompt.begin());
  return e;
}

void encodeError(Frame& f, std::uint8_t top, std::uint8_t mainError, std::uint8_t subError,
                 const std::array<std::uint8_t, kShortTextSize>& prompt) {
  // Wipes the whole data area, so fields encoded earlier are lost; bytes 4 and 5 keep the
  // request's codes.
  std::fill(f.begin() + fb::kData, f.end(), std::uint8_t{0});
  f[fb::kErrorFlag] = 1;
  f[8] = top;
  f[9] = mainError;
  f[10] = subError;
  std::copy(prompt.begin(), prompt.end(), f.begin() + 12);
}

std::optional<StatusRegisters> statusRegisters(const Frame& f) {
  if ((f[fb::kKey] >> 4) != kFinStatusReport || f[fb::kMainCode] != 0 || f[fb::kErrorFlag] != 0)
    return std::nullopt;
  return StatusRegisters{getU32(f, 16), getU32(f, 20), getU32(f, 24)};
}

// Sets only bytes 16-27. For statusRegisters to accept the frame, the header must carry FIN 15 and
// zero in bytes 4 and 7, as buildAnswer writes it from a default AnswerHeader.
void encodeStatusRegisters(Frame& f, const StatusRegisters& regs) {
  putU32(f, 16, regs.reg1);
  putU32(f, 20, regs.reg2);
  putU32(f, 24, regs.reg3);
}

std::uint32_t mergeStatusBits(std::uint32_t reg1, std::uint8_t byte6) {
  for (const StatusBitMap& m : kStatusBitMap) {
    const std::uint32_t mask = 1u << m.regBit;
    // A 0 in byte 6 clears the register bit, and bits outside the table keep their value. With
    // byte6 0x82, bits 19 and 2 are set and the other five mapped bits cleared.
    reg1 = (byte6 >> m.byteBit & 1u) ? (reg1 | mask) : (reg1 & ~mask);
  }
  return reg1;
}

std::uint8_t statusBitsOf(std::uint32_t reg1) {
  unsigned byte6 = 0;
  for (const StatusBitMap& m : kStatusBitMap)
    if (reg1 >> m.regBit & 1u) byte6 |= 1u << m.byteBit;
  return static_cast<std::uint8_t>(byte6);
}

}  // namespace tev::link
