/*
 * Computes one operator on two numbers and serves it through two entry points with different
 * return codes. A shared helper does the arithmetic and returns an outcome with a value; the entry
 * points only translate the outcome into their own codes and decide whether the output is written.
 * No state is kept between calls.
 */
#include "tool/scope/math_channel.h"

#include <cmath>
#include <optional>

namespace tev::scope {

namespace {

enum class MathOutcome { Value, Error, UnknownOperator };

// The default outcome is Error, so an empty `{}` returned by the helper means an arithmetic error.
struct MathResult {
  MathOutcome outcome = MathOutcome::Error;
  double value = 0.0;
};

// a op b. The faults a floating-point unit would raise are found by checks
// before and after the arithmetic: a zero divisor before, a result that is
// not finite (overflow, or an operand that was not finite) after.
MathResult applyOperator(std::int32_t op, double a, double b) {
  // Tested before the operands, so an unknown operator is reported as such even when an operand is
  // not finite.
  if (op < kMathAdd || op > kMathDivide) return {MathOutcome::UnknownOperator, 0.0};
  if (!std::isfinite(a) || !std::isfinite(b)) return {};
  double value = 0.0;
  switch (op) {
    case kMathAdd:
      value = a + b;
      break;
    case kMathSubtract:
      value = a - b;
      break;
    case kMathMultiply:
      value = a * b;
      break;
    default:
      if (b == 0.0) return {};
      value = a / b;
      break;
  }
  if (!std::isfinite(value)) return {};
  return {MathOutcome::Value, value};
}

std::optional<std::size_t> operandIndex(std::int32_t channel) {
  if (channel < 0 || channel >= static_cast<std::int32_t>(kScopeSignalChannels)) return std::nullopt;
  return static_cast<std::size_t>(channel);
}

}  // namespace

std::int32_t wMathCalc(const ScopeChannelSetting& math, const MathOperands& daData, double& dVal) {
  const auto first = operandIndex(math.wSource);
  const auto second = operandIndex(math.wParam2);
  MathResult result;
  // A bad channel index leaves the default Error, but the operator is still tested: operator 7
  // with channel 9 returns 0 and keeps dVal, operator 0 with channel 9 returns 1.
  if (first && second) result = applyOperator(math.wOperator, daData[*first], daData[*second]);
  else if (math.wOperator < kMathAdd || math.wOperator > kMathDivide) result.outcome = MathOutcome::UnknownOperator;
  switch (result.outcome) {
    case MathOutcome::Value:
      dVal = result.value;
      return 0;
    case MathOutcome::UnknownOperator:
      return 0;
    case MathOutcome::Error:
      break;
  }
  dVal = 0.0;
  return 1;
}

std::int32_t wApplyMathOperator(const ScopeChannelSetting& math, double a, double b, double& result) {
  const MathResult r = applyOperator(math.wOperator, a, b);
  switch (r.outcome) {
    case MathOutcome::Value:
      result = r.value;
      return 1;
    case MathOutcome::UnknownOperator:
      return 1;
    case MathOutcome::Error:
      break;
  }
  return 2;
}

}  // namespace tev::scope
