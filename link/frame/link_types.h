#pragma once
// Enumerations and sizes of the drive link that cross the control's boundary
// (their numeric values are part of the automation contract), and the counter
// wrap rule shared by the engine.

#include <cstddef>
#include <cstdint>
#include <string>

namespace tev::link {

enum RET_CODE : std::int32_t {
  RET_OK = 0,
  RET_NG = -1,
  RET_COMMAND_ERR = -2,
  RET_PARAM_ERR = -3,
  RET_TIMEOUT = -4,
  RET_OPEN_ERR = -5,
  RET_SEND_ERROR = -6,
  RET_DA_ERROR = -7,
  RET_CHECKSUM_ERROR = -8,
  RET_ACK_TIMEOUT = -9,
  RET_SEQ_ERROR = -10,
  RET_RANGE_ERROR = -11,
};

enum CHANNEL : std::int32_t {
  SINGLE_CH = 0,
  MULTI_START = 1,
  MULTI_CH0 = 1,
  MULTI_CH1 = 2,
  MULTI_CH2 = 3,
  MULTI_CH3 = 4,
  MULTI_CH4 = 5,
  MULTI_CH5 = 6,
  MULTI_CH6 = 7,
  MULTI_CH7 = 8,
  MULTI_CH8 = 9,
  MULTI_CH9 = 10,
  MULTI_END = 10,
  CH_NONE = 0,
  CH_ALL = 14,
  CH_ERR = 255,
};

enum KEY_CODE : std::int32_t {
  KEY0 = 0,
  KEY1 = 1,
  KEY2 = 2,
  KEY3 = 3,
  KEY_NONE = 0,
  KEY_ERR = -1,
};

enum COMMUNICATION_MODE : std::int32_t {
  TRANSIENT = 0,
  CYCLIC = 1,
};

enum COMMAND_TYPE : std::int32_t {
  COMMAND_TYPE0 = 0,
  COMMAND_TYPE1 = 1,
  COMMAND_TYPE2 = 2,
  COMMAND_TYPE3 = 3,
};

inline constexpr int kChannelCount = 11;    // channels 0 (single drive) and 1..10 (multi-drop)
inline constexpr int kKeyCount = 4;         // key 0 is the link's own INI/NOP exchange
inline constexpr int kRecordCount = 1000;   // answer records per key slot

// The link cycle time (the control's CycleTime) a link runs at, in ms. Every
// time-out of the link is a multiple of it, up to cycle x 500 for an event's
// hand-over to the host; a value outside the range is refused by the
// control's property and its page, and the engine keeps to the range.
inline constexpr std::int32_t kMinCycleTimeMs = 1;
inline constexpr std::int32_t kMaxCycleTimeMs = 1000;
inline constexpr bool validCycleTime(std::int64_t ms) { return ms >= kMinCycleTimeMs && ms <= kMaxCycleTimeMs; }
// What a refused cycle time is told: the range, as the property page says it.
inline std::string cycleTimeRangeText() {
  return "CycleTime must be from " + std::to_string(kMinCycleTimeMs) + " to " + std::to_string(kMaxCycleTimeMs) +
         " ms.";
}

inline constexpr bool validChannel(int ch) { return ch >= 0 && ch < kChannelCount; }
inline constexpr bool validKey(int key) { return key >= 0 && key < kKeyCount; }
inline constexpr bool validRecord(int index) { return index >= 0 && index < kRecordCount; }

// The engine's counters run from 0 and go back to 0 when they would pass this value.
inline constexpr std::uint32_t kCounterWrap = 200'000'000;
inline constexpr std::uint32_t nextCount(std::uint32_t v) { return v >= kCounterWrap ? 0 : v + 1; }
// How far `later` is ahead of `earlier` on the wrapping count.
inline constexpr std::uint32_t countDistance(std::uint32_t later, std::uint32_t earlier) {
  return later >= earlier ? later - earlier : later + (kCounterWrap + 1 - earlier);
}

}  // namespace tev::link
