/*
 * Works out one calculator line and returns the text block that shows each step. The line passes
 * through two substitution stages, the second working on the output of the first, and the replaced
 * text then goes to the evaluator. The first step that fails ends the block with the error mark,
 * and later steps do not run.
 */
#include "tool/terminal/calc_line.h"

#include "tool/services/eval/expression.h"
#include "tool/services/eval/script_eval.h"
#include "tool/services/eval/token_subst.h"

namespace tev::terminal {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kError = "-->error";

}  // namespace

std::string csCalcLine(std::string_view csExpr, std::string_view decimalSeparator, services::ParamReader& reader) {
  if (csExpr.empty()) return {};
  std::string block = "[" + std::string(csExpr) + "]" + std::string(kLineEnd);

  std::string optText;
  std::string optLog;
  const bool optRead = services::vSubstOptTokens(csExpr, optText, optLog, reader);
  // Added before the result is checked, so what was read up to a failure stays visible and the
  // error mark follows it directly.
  block += optLog;
  if (!optRead) return block + std::string(kError) + std::string(kLineEnd);

  std::string text;
  std::string log;
  const bool read = services::vSubstParamTokens(optText, text, log, reader);
  block += log;
  if (!read) return block + std::string(kError) + std::string(kLineEnd);

  // An expression that cannot be evaluated is an error, not the value 0.
  const services::EvalResult result = services::evaluateExpression(text);
  if (!result.ok()) return block + text + std::string(kError) + std::string(kLineEnd);
  // "1+2" holds no tokens and gives "[1+2]", a line end, then "1+2=3".
  return block + text + "=" + services::formatDefaultNumber(result.value, decimalSeparator);
}

std::string csCalcLine(std::string_view csExpr, std::string_view decimalSeparator) {
  const auto reader = services::paramReader();
  return csCalcLine(csExpr, decimalSeparator, *reader);
}

}  // namespace tev::terminal
