#pragma once
// The texts of the deflection estimate before a sweep: the estimate as the
// question shows it, the log block of the estimate's inputs, the question
// itself and the lines of the deflection test button. An estimate that could
// not be made (a failed read, no filter library) is shown as "---" in place
// of the number and its unit, never as a tiny deflection.
//
// Number texts have the leading blank of a non-negative value and use "." as
// decimal point whatever the locale.

#include <cstdint>
#include <optional>
#include <string>

#include "autofilter/autofilter.h"

namespace tev::tuning {

inline constexpr const char* kUnknownDeflection = "---";
// Messages around the estimate in the question.
inline constexpr std::int32_t kMsgDeflectionBefore = 34;
inline constexpr std::int32_t kMsgDeflectionAfter = 35;

// Linear motor, x in metres: whole millimetres (rounded) followed by "[mm]"
// when there is at least one, else whole micrometres followed by "[um]" when
// there is at least one, else x followed by "[m]".
std::string csDeflectionLinear(std::optional<float> x);
// Rotary motor, x in radians: whole degrees (not rounded) followed by "°", or
// "1°" below one degree.
std::string csDeflectionRotary(std::optional<float> x);
// The text `wDriveKindValue` chooses: linear when it is not 0.
std::string deflectionText(std::optional<float> x, std::int32_t wDriveKindValue);

// The log block of one estimate: the result and the seven inputs, one per
// line, each line ended by CR LF.
std::string deflectionLogBlock(float result, const DeflectionInput& input);
// The question: message 34, the estimate's text, message 35.
std::string deflectionQuestion(std::optional<float> x, std::int32_t wDriveKindValue);
// The deflection test button's lines: the linear text, the degrees
// ("#0.0###" and "[Deg]") and the rotary text, each ended by CR LF.
std::string deflectionTestLines(std::optional<float> x);

}  // namespace tev::tuning
