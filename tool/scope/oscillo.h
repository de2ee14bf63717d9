#pragma once
// The state that every oscilloscope window shares: the live channel and
// trigger settings, the loaded copy of a condition file, the sample buffers,
// the plot scales and the plot pipeline's points, counters and flags; with the
// defaults, the derived trigger and cursor settings, the resets, and the
// settings files WAVESET.DAT and TRIGGER.DAT.
//
// One `Oscillo` serves all scope windows of the program: whoever opens them
// holds it and hands the same object to each. UI thread only.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "tool/scope/scope_records.h"
#include "tool/scope/settings_codec.h"

namespace tev::scope {

// Plot geometry: 34 series (series n x 8 + k + 1 is bit slot k of channel n,
// 33 is MATH, 34 carries no data) of points 0 to 301, of which 0 to 299 go to
// the chart; -1.0 marks a point without a sample.
inline constexpr std::size_t kScopeSeries = 34;
inline constexpr std::size_t kMathSeries = 33;
inline constexpr std::size_t kScopePointSlots = 302;
inline constexpr std::size_t kScreenPoints = 300;
inline constexpr double kNoPoint = -1.0;

// Series number (1-based) of bit slot `slot` of channel `channel` (0-3); an
// analog channel uses slot 0.
constexpr std::size_t scopeSeries(std::size_t channel, std::size_t slot) { return channel * kBitSlots + slot + 1; }

// Cursor positions at the middle of the plot's 300 points.
inline constexpr std::int32_t kCursorMiddle = 150;
// Samples of a capture.
inline constexpr std::int32_t kCaptureCount = 101;
// Languages of the loaded titles and memos (0 Japanese, 1 English, 2 and 3 Chinese).
inline constexpr std::size_t kScopeLanguages = 4;

// The presets CLIST00.CSV to CLIST99.CSV by number; entry 100 exists and is
// only ever cleared.
inline constexpr std::size_t kScopePresetSlots = 101;
struct ScopePreset {
  std::uint8_t boPresent = 0;
  std::string csTitle;  // in the UI language
};

// The trigger defaults, all fields but the capture channel mode.
void applyTriggerDefaults(ScopeTriggerSetting& trigger);

using ScopePointSeries = std::array<double, kScopePointSlots>;

// The loaded copy: what a condition file held before it is applied. A read
// fills a copy of its own, which replaces the scope's only when the whole
// file was read.
struct ScopeLoadedCopy {
  ScopeChannels udLoadedChannels{};
  ScopeTriggerSetting udLoadedTrigger{};
  ScopeDisplayBuffer udLoadedBuf;
  std::int32_t wLoadedRows = 0;
  std::array<std::string, kScopeLanguages> csLoadedTitle{};
  std::array<std::string, kScopeLanguages> csLoadedMemo{};
};

struct Oscillo : ScopeLoadedCopy {
  Oscillo();

  // Live settings, saved in WAVESET.DAT and TRIGGER.DAT.
  ScopeChannels udScopeChannels{};
  ScopeTriggerSetting udScopeTrigger{};

  // The presets found by the last scan, and the highest number present (0
  // when there is none).
  std::array<ScopePreset, kScopePresetSlots> udScopePresets{};
  std::int32_t wScopePresetMax = 0;

  // Sample buffers of the acquisition and the plot.
  ScopeDisplayBuffer udScopeAcqBuf;    // samples as they arrive
  ScopeDisplayBuffer udScopeViewBuf;   // copy made while the points are built
  ScopeDisplayBuffer udScopeSaveBuf;   // the frame a condition file stores
  ScopeDisplayBuffer udScopeShownBuf;  // the frame on the screen

  // Per channel (index 4 = MATH): chart units per signal unit, and the chart
  // level of the channel's zero line. The acquisition panel sets them.
  std::array<double, kScopeChannels> dScopeGain{};
  std::array<double, kScopeChannels> dScopeBase{};

  std::uint8_t boScopeApplying = 0;  // a condition file's settings are being applied
  std::uint8_t boScopeRun = 0;       // an acquisition runs

  // The digital channel dialog's exchange buffers: its caller fills them with
  // a channel's eight display bits, its OK writes the user's choice back.
  std::array<std::uint8_t, kBitSlots> boDigitalBitOn{};
  std::array<std::int32_t, kBitSlots> wDigitalBitNo{};

  // The plot pipeline's points: dScopePoints[series - 1][point].
  std::array<ScopePointSeries, kScopeSeries> dScopePoints{};
  ScopePointSeries& seriesPoints(std::size_t series) { return dScopePoints.at(series - 1); }
  const ScopePointSeries& seriesPoints(std::size_t series) const { return dScopePoints.at(series - 1); }

  // The plot pipeline's counters and flags.
  std::array<std::int32_t, kScopeChannels> wScopePrevRaw{};  // raw value that last left slot 0
  std::int32_t wScopeSampleCount = 0;  // samples and gaps since the last acquisition reset
  std::int32_t wScopeThinning = 0;     // keep one record in n
  std::int32_t wScopeThinCount = 0;    // thinning counter 1..n
  std::int32_t wScopeLastNo = 0;       // record number of the last sample
  std::int32_t wScopeAcqPos = 0;       // next acquisition slot to fill
  std::int32_t wScopeRedrawEvery = 0;  // points are rebuilt every n samples
  std::int32_t wScopeRedrawCount = 0;  // counter 1..n
  std::int32_t wScopeScreenPos = 0;    // first point written for the current slot
  std::uint8_t boScopeSweep = 0;       // 255 sweep, 0 roll
  std::uint8_t boScopeSoftTrigger = 0; // software trigger armed
  std::int32_t wScopeTriggerSlot = 0;  // slot the software trigger tests
  std::uint8_t boScopeTriggered = 0;   // trigger condition seen
  std::uint8_t boScopeFrameDone = 0;   // the triggered frame is complete
  std::uint8_t boScopeFirstSweep = 0;  // from START until the first software trigger

  // Defaults of the five channel records; the converted flag and the
  // conversion record stay as they are.
  void vDefaultScopeChannels();
  // Defaults of the trigger record, all fields but the capture channel mode.
  void vDefaultScopeTrigger();
  // The first channel in use among CH1-CH4 becomes the cursor channel; the
  // cursors are switched off, in time mode, at the middle.
  void vResetScopeCursor();
  // Trigger settings from the channels in use.
  void vDeriveScopeTrigger();
  // Empties the acquisition buffer and restarts the acquisition counters.
  void vResetScopeAcquisition();
  // Empties the screen buffers and the points.
  void vResetScopeScreen();
  // Restarts the thinning and redraw counters and the positions.
  void vResetScopeCounters();

  // The settings files in the data folder's \DAT\ of drive family `family`: 0, or -1 when the
  // file is missing, cannot be read or cannot be written. A failed read leaves
  // the records as they were. `report` (when given) says what the texts cost
  // or what the reader found.
  std::int32_t wSaveWaveSet(std::int32_t family, SettingsWrite* report = nullptr) const;
  std::int32_t wSaveTriggerSet(std::int32_t family) const;
  // The five records are emptied, then read; a file that ends early still
  // counts as read and leaves the rest empty.
  std::int32_t wLoadWaveSet(std::int32_t family, SettingsRead* report = nullptr);
  // A file that ends early still counts as read; the fields past its end take
  // their defaults.
  std::int32_t wLoadTriggerSet(std::int32_t family, SettingsRead* report = nullptr);
};

}  // namespace tev::scope
