#pragma once
// The Bode plot's axis ranges, the twelve step buttons that move them and the
// six range texts. No widget.
//
// Each button is a row of one table: the limit it moves, the step and the
// condition under which it takes it. A step the condition refuses changes
// nothing. The frequency limits move by decades within 1 .. 10000 Hz; the
// lower may become equal to the upper (cmdX1(3) from 1..10, 10..100 or
// 100..1000). The magnitude stays within -80 .. 80 dB and at least 20 dB
// wide, the phase within -180 .. 180 degrees and at least 90 degrees wide.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tev::tuning {

struct BodeRanges {
  std::int32_t wFreqMin = 1;
  std::int32_t wFreqMax = 10000;
  std::int32_t wMagMin = -80;
  std::int32_t wMagMax = 80;
  std::int32_t wPhaseMin = -180;
  std::int32_t wPhaseMax = 180;
  friend bool operator==(const BodeRanges&, const BodeRanges&) = default;
};

enum class BodeButton {
  FreqMinMinus,   // cmdX1(2) "-"
  FreqMinPlus,    // cmdX1(3) "+"
  FreqMaxMinus,   // cmdX2(2) "-"
  FreqMaxPlus,    // cmdX2(3) "+"
  MagMaxPlus,     // cmdY2(0) "+"
  MagMaxMinus,    // cmdY2(1) "-"
  MagMinPlus,     // cmdY1(0) "+"
  MagMinMinus,    // cmdY1(1) "-"
  PhaseMaxPlus,   // cmdY2(2) "+"
  PhaseMaxMinus,  // cmdY2(3) "-"
  PhaseMinPlus,   // cmdY1(2) "+"
  PhaseMinMinus,  // cmdY1(3) "-"
};

struct BodeButtonControl {
  BodeButton button;
  std::string_view name;
  std::int32_t index;
  std::string_view caption;
};
std::span<const BodeButtonControl> bodeButtonControls();
const BodeButtonControl& bodeButtonControl(BodeButton button);

// Takes the button's step when its condition holds; true when a limit moved.
bool stepBodeRange(BodeRanges& ranges, BodeButton button);

struct BodeRangeTexts {
  std::string freqMin;   // txtX1(1)
  std::string freqMax;   // txtX2(1)
  std::string magMin;    // txtY1(0)
  std::string magMax;    // txtY2(0)
  std::string phaseMin;  // txtY1(1)
  std::string phaseMax;  // txtY2(1)
  friend bool operator==(const BodeRangeTexts&, const BodeRangeTexts&) = default;
};
// A frequency limit as its box shows it: below 1000 the plain number, from
// 1000 on thousands with "k".
std::string frequencyLimitText(std::int32_t hz);
BodeRangeTexts bodeRangeTexts(const BodeRanges& ranges);

}  // namespace tev::tuning
