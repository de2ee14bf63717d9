#pragma once
// The math channel MATH: two of CH1-CH4 joined by one operator. It has no
// samples of its own; the plot pipeline computes it for every slot as it
// builds the points, the plot window's automatic scale for its peak, and the
// condition-file writer for the file's data.

#include <array>
#include <cstdint>

#include "tool/scope/scope_records.h"

namespace tev::scope {

// Operators of the MATH record.
inline constexpr std::int32_t kMathAdd = 0;       // "+"
inline constexpr std::int32_t kMathSubtract = 1;  // "-"
inline constexpr std::int32_t kMathMultiply = 2;  // "*"
inline constexpr std::int32_t kMathDivide = 3;    // "/"

// Operand values indexed by channel (CH1-CH4, then MATH's own place).
using MathOperands = std::array<double, kScopeChannels>;

// The MATH value of one slot: first operand (`wSource`) op second operand
// (`wParam2`) of the MATH record `math`. 0 on success. 1 on an arithmetic
// error (division by zero, a result beyond the range of a double, an operand
// that is not a number) or an operand index outside CH1-CH4; `dVal` is then 0.
// An unknown operator leaves `dVal` as it was and returns 0.
std::int32_t wMathCalc(const ScopeChannelSetting& math, const MathOperands& daData, double& dVal);

// The same operator on two given values: 1 on success, 2 on an arithmetic
// error (`result` is then left as it was); an unknown operator leaves `result`
// as it was and returns 1.
std::int32_t wApplyMathOperator(const ScopeChannelSetting& math, double a, double b, double& result);

}  // namespace tev::scope
