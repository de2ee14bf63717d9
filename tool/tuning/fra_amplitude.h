#pragma once
// The amplitude boxes txtData(0) (amplitude at 1 Hz) and txtData(1) (at
// 1 kHz) losing the focus:
//   - nothing while the axis buttons' guard boAxisBusy is set;
//   - otherwise the leading decimal number of the text ("." as decimal point;
//     no number gives 0); within the 32-bit range it is rounded to the
//     nearest integer, halves to even, and stored, and the box keeps its text;
//   - beyond that range the stored value is written back into the box as plain
//     decimal text and the box keeps the focus.
// 0 and negative amplitudes are accepted.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tev::tuning {

struct AmplitudeEntry {
  std::int32_t value = 0;                  // the amplitude after the check
  std::optional<std::string> restoreText;  // the text to write back, when the number did not fit
  bool keepFocus = false;                  // the box takes the focus again
};

AmplitudeEntry checkAmplitude(std::string_view text, std::int32_t stored, bool boAxisBusy);

// The test value of txtPosFreq1: the whole text as a decimal number, rounded
// halves to even; a text that is not a number, or whose number does not fit
// 32 bits, gives 2.
std::int32_t testValueOf(std::string_view text);

}  // namespace tev::tuning
