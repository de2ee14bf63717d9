#pragma once
// The drive link's 32-byte frame: byte layout, sum byte, address nibble, the
// four data layouts and the error and status-report areas. Pure functions over
// bytes, used by the link engine (requests out, answers in) and by the drive
// simulator (the other way round). Multi-byte numbers are big-endian on the wire.

#include "link/frame/link_types.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace tev::link {

inline constexpr std::size_t kFrameSize = 32;
using Frame = std::array<std::uint8_t, kFrameSize>;

// Byte positions of a frame.
namespace fb {
inline constexpr std::size_t kAddress = 0;
inline constexpr std::size_t kKey = 1;         // request: key; answer: KST (bits 0-3), FIN (bits 4-7)
inline constexpr std::size_t kFlags = 2;       // request: data acknowledge; answer: Mode, Lgr
inline constexpr std::size_t kSum = 3;
inline constexpr std::size_t kMainCode = 4;
inline constexpr std::size_t kSubCode = 5;
inline constexpr std::size_t kStatusBits = 6;  // answer only
inline constexpr std::size_t kErrorFlag = 7;   // answer only
inline constexpr std::size_t kData = 8;
}  // namespace fb

inline constexpr std::uint8_t kSingleDriveAddress = 0x0E;
inline constexpr std::uint8_t kFinStatusReport = 0x0F;
inline constexpr std::uint8_t kIniMainCode = 0x01;
inline constexpr std::uint8_t kIniSubCode = 0x00;
inline constexpr std::size_t kShortTextSize = 12;
inline constexpr std::size_t kLongTextSize = 24;

// ---- sum byte -------------------------------------------------------------
// Sum of bytes 0-2 and 4-31, modulo 256.
std::uint8_t frameSum(const Frame& f);
// Writes the sum into byte 3; done last, when every other byte is in place.
void sealFrame(Frame& f);
bool sumMatches(const Frame& f);

// ---- big-endian fields ----------------------------------------------------
void putU16(Frame& f, std::size_t at, std::uint16_t v);
void putU32(Frame& f, std::size_t at, std::uint32_t v);
std::uint16_t getU16(const Frame& f, std::size_t at);
std::uint32_t getU32(const Frame& f, std::size_t at);

// ---- data area layouts (bytes 8-31) --------------------------------------
// The values of a data area. Request arguments are 32-bit values cut to the
// field width; answers fill the fields of their layout.
struct FrameFields {
  std::array<std::int32_t, 4> h{};       // 16-bit fields hData1..hData4
  std::array<std::int32_t, 5> w{};       // 32-bit fields wData1..wData5
  std::array<std::uint8_t, kLongTextSize> text{};  // 12 bytes (layout 1) or 24 (layout 2)
};

// Which fields a layout carries.
struct LayoutShape {
  int hCount;            // h fields from h[0]
  int wCount;            // w fields from w[0]
  std::size_t textSize;  // 0, 12 or 24
};
LayoutShape layoutShape(COMMAND_TYPE layout);
bool validLayout(std::int32_t layout);

// Writes the layout's fields into bytes 8-31; bytes the layout does not use are 0.
void encodeFields(Frame& f, COMMAND_TYPE layout, const FrameFields& fields);

// What a data answer gives its reader. decodeFields writes only the fields
// of the layout (h as signed 16-bit, w as 32-bit, the text as raw bytes) and
// leaves the others as the caller had them.
struct DataAnswer {
  std::int32_t type = 0;        // COMMAND_TYPE of the answer
  std::int32_t mainCode = 0;
  std::int32_t subCode = 0;
  std::array<std::int16_t, 4> h{};
  std::array<std::int32_t, 5> w{};
  std::array<std::uint8_t, kLongTextSize> text{};
  std::size_t textSize = 0;     // 12 or 24 for layouts 1 and 2, else 0
};
void decodeFields(const Frame& f, COMMAND_TYPE layout, DataAnswer& out);

// ---- requests -------------------------------------------------------------
// Address byte of a request: 0x0E in single-drive mode, channel - 1 otherwise.
std::uint8_t requestAddress(bool multiDrop, int channel);
// A request frame without its sum byte (the send path seals it).
Frame buildRequest(std::uint8_t address, int key, std::uint8_t mainCode, std::uint8_t subCode,
                   COMMAND_TYPE layout, const FrameFields& fields);
Frame buildNop(std::uint8_t address, bool dataAck);
Frame buildIni(std::uint8_t address);

// Fields of a received request (for the simulator).
struct RequestHeader {
  std::uint8_t address = 0;  // bits 0-3 of byte 0
  int key = 0;
  bool dataAck = false;
  std::uint8_t mainCode = 0;
  std::uint8_t subCode = 0;
  std::uint16_t code() const { return static_cast<std::uint16_t>(mainCode << 8 | subCode); }
  bool isNop() const { return mainCode == 0 && subCode == 0; }
  bool isIni() const { return mainCode == kIniMainCode && subCode == kIniSubCode; }
};
RequestHeader readRequestHeader(const Frame& f);

// ---- answers --------------------------------------------------------------
enum class FrameCheck { Good, AddressError, SumError };
// In this order: bits 0-3 of byte 0 must be 0, then the sum must match.
FrameCheck checkAnswer(const Frame& f);
// The channel an answer belongs to: 0 in single-drive mode; address + 1 in
// multi-drop mode, or -1 when the address names no channel.
int answerChannel(const Frame& f, bool multiDrop);

struct AnswerHeader {
  std::uint8_t kst = 0;    // one bit per key the drive holds
  std::uint8_t fin = kFinStatusReport;  // key whose data the frame carries, 15 for a status report
  bool mode = false;       // a stream runs on the drive
  bool lgr = false;
  std::uint8_t mainCode = 0;
  std::uint8_t subCode = 0;
  std::uint8_t statusBits = 0;  // byte 6
  bool error = false;           // byte 7 not 0
};
AnswerHeader readAnswerHeader(const Frame& f);
// An answer frame with header bytes 0-7 set (the drive's address in bits 4-7)
// and a zero data area; not sealed.
Frame buildAnswer(std::uint8_t driveAddress, const AnswerHeader& h);

struct ErrorAnswer {
  std::int32_t mainCode = 0;  // the request's codes, bytes 4 and 5
  std::int32_t subCode = 0;
  std::int16_t topCode = 0;   // byte 8
  std::int16_t mainError = 0; // byte 9
  std::int16_t subError = 0;  // byte 10
  std::array<std::uint8_t, kShortTextSize> prompt{};  // bytes 12-23
};
ErrorAnswer decodeError(const Frame& f);
void encodeError(Frame& f, std::uint8_t top, std::uint8_t mainError, std::uint8_t subError,
                 const std::array<std::uint8_t, kShortTextSize>& prompt);

struct StatusRegisters {
  std::uint32_t reg1 = 0;
  std::uint32_t reg2 = 0;
  std::uint32_t reg3 = 0;
};
// The registers of a status report (FIN 15 with bytes 4 and 7 zero), else none.
std::optional<StatusRegisters> statusRegisters(const Frame& f);
void encodeStatusRegisters(Frame& f, const StatusRegisters& regs);
// Copies the seven status bits of byte 6 into Reg1 (bits 2, 9, 10, 16-19).
std::uint32_t mergeStatusBits(std::uint32_t reg1, std::uint8_t byte6);
// Byte 6 as a drive builds it from its Reg1.
std::uint8_t statusBitsOf(std::uint32_t reg1);

}  // namespace tev::link
