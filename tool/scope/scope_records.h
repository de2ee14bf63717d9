#pragma once
// The oscilloscope's records: the settings of one channel, the time-base,
// trigger and cursor settings, the sample buffer of the five channels, and the
// table of vertical scales.
//
// Flags are bytes: 255 for true, 0 for false; a test treats any non-zero value
// as true. Texts are UTF-8.

#include <array>
#include <cstdint>

#include "tool/services/model/model_types.h"

namespace tev::scope {

inline constexpr std::uint8_t kFlagOn = model::kFlagOn;
inline constexpr std::uint8_t kFlagOff = model::kFlagOff;

// Channel records 0 to 3 are CH1 to CH4, record 4 is MATH.
inline constexpr std::size_t kScopeChannels = 5;
inline constexpr std::size_t kScopeSignalChannels = 4;
inline constexpr std::size_t kMathChannel = 4;
// Trace slots of a digital channel.
inline constexpr std::size_t kBitSlots = 8;
// Sample slots 0 to 100 per channel; 0 to 99 make one screen.
inline constexpr std::size_t kScopeSlots = 101;
inline constexpr std::size_t kScreenSlots = 100;

// One channel's settings.
struct ScopeChannelSetting {
  std::uint8_t boAssigned = 0;  // set to 0 by the defaults; nothing else reads it
  std::uint8_t boOn = 0;        // the channel is in use: drawn, acquired, saved in a condition file
  // CH1-CH4: the monitor number (300-999 a monitor, 1000 and up an extended
  // monitor). MATH: the channel index 0-3 of the first operand.
  std::int32_t wSource = 0;
  std::uint8_t boDigital = 0;                        // shows bits of the monitor word
  std::array<std::uint8_t, kBitSlots> boBitOn{};     // digital: trace slot 0-7 in use
  std::array<std::int32_t, kBitSlots> wBitNo{};      // digital: the bit 0-31 that slot 0-7 shows
  double dUnitDiv = 0.0;                             // signal units per division
  double dOffset = 0.0;                              // added to each sample, in signal units
  std::uint8_t boMath = 0;                           // 255 in the MATH record only
  std::int32_t wParam2 = 0;                          // MATH: channel index 0-3 of the second operand
  std::int32_t wOperator = 0;                        // MATH: 0 "+", 1 "-", 2 "*", 3 "/"
  std::int32_t wPosition = 0;                        // zero line, divisions from the top (0-10)
  std::uint8_t boDisplay = 0;                        // the channel is shown
  std::uint8_t boConverted = 0;                      // an extended monitor shown through its formula
  // The extended monitor's definition; its last two fields hold the channel's
  // multiplier and the formula with the drive values put in.
  model::ExtMonitorDef udConvert;
};

// CH1 to CH4, then MATH.
using ScopeChannels = std::array<ScopeChannelSetting, kScopeChannels>;

// The time base, trigger, capture and cursor settings.
struct ScopeTriggerSetting {
  std::int32_t wTimeDiv = 0;      // ms per division: 1, 2, 5 ... 5000
  std::int32_t wTrigMode = 0;     // 0 AUTO, 1 NORMAL, 2 SINGLE
  std::int32_t wTrigEdge = 0;     // 1 rising, 0 falling
  std::int32_t wTrigCh = 0;       // channel index 0-3 of the trigger source
  double dTrigLevel = 0.0;        // level; the bit number for a digital channel
  std::int32_t wTrigPosi = 0;     // trigger point, divisions from the left (0-9)
  std::uint8_t boCapture = 0;     // drive-side capture instead of the realtime stream
  std::int32_t wCapChMode = 0;    // capture channel mode: 0 four channels, 1 two
  std::int32_t wCapTrigMode = 0;  // capture trigger: 0 free, 1 single
  std::int32_t wCapTrigPos = 0;   // pre-trigger samples of the capture
  std::int32_t wTrigStyle = 0;    // 1 analog (level), 0 digital (bit)
  std::int32_t wCapCount = 0;     // samples of a capture
  std::int32_t wCapInterval = 0;  // interval of a capture
  std::uint8_t boCursor = 0;      // the plot cursors are shown
  std::int32_t wCursorMode = 0;   // 0 time cursors, 1 value cursors
  std::int32_t wCursorCh = 0;     // channel 0-3 the value cursors read
  std::int32_t wCursor1 = 0;      // cursor positions in the plot's cursor units
  std::int32_t wCursor2 = 0;
  std::int32_t wCursorType = 0;   // which cursor the mouse moves: 0 none, 1, 2, 3 both
  std::int32_t wRefresh = 0;      // GRAPH refresh code: 1, 2, 5, 10
  std::int32_t wTrigBit = 0;      // digital trigger: the trace slot 0-7 whose bit triggers

  bool operator==(const ScopeTriggerSetting&) const = default;
};

// The samples of one channel, slots 0 to 100.
struct ScopeChannelSamples {
  std::array<std::int32_t, kScopeSlots> raw{};        // as received from the drive
  std::array<std::int32_t, kScopeSlots> processed{};  // prepared for drawing
  std::array<std::uint8_t, kScopeSlots> empty{};      // 255: the slot holds no sample

  bool operator==(const ScopeChannelSamples&) const = default;
};

// A sample buffer of the five channels. A new buffer holds no sample.
struct ScopeDisplayBuffer {
  std::array<ScopeChannelSamples, kScopeChannels> channels;

  ScopeDisplayBuffer() { clear(); }
  // Every slot 0 to 100 of every channel: raw 0, processed 0, empty.
  void clear();

  bool operator==(const ScopeDisplayBuffer&) const = default;
};

// UNIT/DIV steps, 1-2-5 in each decade from 0.001 to 500,000,000. A constant,
// so that every window can use it whether or not the plot window has loaded.
inline constexpr std::size_t kScopeScaleCount = 36;
inline constexpr std::array<double, kScopeScaleCount> dScopeScales = {
    0.001,     0.002,     0.005,     0.01,       0.02,       0.05,       0.1,        0.2,        0.5,
    1,         2,         5,         10,         20,         50,         100,        200,        500,
    1000,      2000,      5000,      10000,      20000,      50000,      100000,     200000,     500000,
    1000000,   2000000,   5000000,   10000000,   20000000,   50000000,   100000000,  200000000,  500000000,
};

// The plot window calls this when it loads. The scale table is a constant that
// exists from the start, so there is nothing left to fill.
inline void vMakeScaleTable() {}

}  // namespace tev::scope
