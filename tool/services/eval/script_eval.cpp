/*
 * Turns expressions and monitor formulas into numbers, picks numbers out of texts and formats
 * values for display. The extended-monitor path looks up a monitor, builds an expression from its
 * sub-number and formula, passes that to an evaluator and formats the outcome. Lookup and
 * evaluator sit in process-wide slots that the short overload reads on each call; the evaluator
 * slot starts out with dEvalParam, the lookup slot starts empty.
 */
#include "tool/services/eval/script_eval.h"

#include <charconv>
#include <cmath>
#include <utility>

#include "platform/codepage/utf.h"
#include "tool/services/eval/digit_run.h"
#include "tool/services/eval/expression.h"
#include "tool/services/eval/param_eval.h"
#include "tool/services/util/ascii_digit.h"
#include "tool/services/util/number_pattern.h"

namespace tev::services {
namespace {

ExtMonitorLookup& lookupSlot() {
  static ExtMonitorLookup lookup;
  return lookup;
}

ParamEvaluator programEvaluator() {
  return [](const std::string& expression, std::string& evaluated) { return dEvalParam(expression, evaluated); };
}

ParamEvaluator& evaluatorSlot() {
  static ParamEvaluator evaluator = programEvaluator();
  return evaluator;
}

}  // namespace

double varEvalScript(std::string_view expression) {
  EvalResult result = evaluateExpression(expression);
  return result.ok() ? result.value : 0.0;
}

bool boGetSubNo(std::string_view text, std::int32_t& number) {
  // Stopping one short of the end keeps the look at the next character inside the text, so a
  // trailing "o" is no match.
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != 'o' || !isDigit(text[i + 1])) continue;
    std::size_t end = i + 1;
    while (end < text.size() && isDigit(text[end])) ++end;
    auto value = digitRunValue(text.substr(i + 1, end - i - 1));
    // The first match decides: a run of digits that does not fit ends the search, even when a
    // smaller one follows.
    if (!value) return false;
    number = *value;
    return true;
  }
  return false;
}

std::int32_t wGetParamTokenNo(std::string_view text, std::int32_t& number) {
  // The length is counted in characters, not bytes: a full-width digit or an
  // accented letter is one character of the token.
  const std::u16string units = codepage::toUtf16(text);
  std::size_t characters = 0;
  for (char16_t unit : units) characters += codepage::isLowSurrogate(unit) ? 0 : 1;  // a pair is one character
  if (characters != 5) return -1;
  // Five characters that match take five bytes: "#" and four ASCII digits.
  bool match = text.size() == 5 && text[0] == '#';
  for (std::size_t i = 1; match && i < 5; ++i) match = isDigit(text[i]);
  // Four digits give at most 9999, well inside 32 bits, which is why the result is dereferenced
  // without a test.
  number = match ? *digitRunValue(text.substr(1)) : -1;
  return number;
}

void setExtMonitorLookup(ExtMonitorLookup lookup) { lookupSlot() = std::move(lookup); }
void setParamEvaluator(ParamEvaluator evaluator) {
  evaluatorSlot() = evaluator ? std::move(evaluator) : programEvaluator();
}

std::string csEvalExtMonitor(std::int32_t number, std::int32_t driveKindValue) {
  return csEvalExtMonitor(number, lookupSlot(), evaluatorSlot(), driveKindValue);
}

std::string csEvalExtMonitor(std::int32_t number, const ExtMonitorLookup& lookup, const ParamEvaluator& evaluator,
                             std::int32_t driveKindValue) {
  std::optional<ExtMonitorRef> monitor;
  if (lookup) monitor = lookup(number);
  if (!monitor) return "#" + std::to_string(number) + ":Parameter not found.";
  const std::string& formula = driveKindValue != 0 ? monitor->formula2 : monitor->formula;
  // The formula gets no parentheses, so the sub-number multiplies only its first term: 12 and
  // "0.1+5" give "#12*0.1+5", which is (#12*0.1)+5. The "*" also ends the token's digits, so a
  // formula that starts with a digit cannot lengthen them.
  std::string expression = "#" + std::to_string(monitor->subNo) + "*" + formula;
  std::string evaluated;
  const EvalParamResult result = evaluator ? evaluator(expression, evaluated) : EvalParamResult{0.0, true};
  const std::string head = "#" + std::to_string(number) + "(" + monitor->name + ")=";
  // A failed read or evaluation is not shown as a value of 0.
  if (result.failed || !std::isfinite(result.value)) return head + "error";
  return head + formatMonitorValue(result.value);
}

std::string formatMonitorValue(double value) {
  // csEvalExtMonitor has already shown such a value as "error"; this covers direct calls.
  if (!std::isfinite(value)) return "0.0";
  return formatNumber(value, "########0.0#####");
}

std::string formatDefaultNumber(double value, std::string_view decimalSeparator) {
  // Negative zero compares equal to 0.0 as well, so it gives "0" and not "-0".
  if (value == 0.0 || !std::isfinite(value)) return "0";
  // %.15G without the C library: 15 significant digits, trailing zeros dropped,
  // E notation below 1E-4 and from 1E+15.
  char buffer[64];
  // Sign, 15 digits, point, leading zeros and exponent stay far below 64 characters, so the error
  // code is not looked at.
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
  std::string text(buffer, written.ptr);
  std::string out;
  for (char c : text) {
    if (c == '.') {
      // Appending to a second string lets the separator be of any length, including none.
      out += decimalSeparator;
    } else {
      out.push_back(c == 'e' ? 'E' : c);
    }
  }
  return out;
}

}  // namespace tev::services
