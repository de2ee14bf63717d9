#include "tool/services/eval/script_eval.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "platform/codepage/utf.h"
#include "tool/services/common/drive_globals.h"
#include "tool/services/eval/expression.h"

namespace tev::services {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The second unit of a surrogate pair: the pair is one character.
bool isLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The value of a run of decimal digits, when it fits a 32-bit number.
std::optional<std::int32_t> digitsValue(std::string_view digits) {
  std::int64_t value = 0;
  for (char c : digits) {
    value = value * 10 + (c - '0');
    if (value > 2147483647) return std::nullopt;
  }
  return static_cast<std::int32_t>(value);
}

ExtMonitorLookup& lookupSlot() {
  static ExtMonitorLookup lookup;
  return lookup;
}

ParamEvaluator& evaluatorSlot() {
  static ParamEvaluator evaluator;
  return evaluator;
}

}  // namespace

double varEvalScript(std::string_view expression) {
  EvalResult result = evaluateExpression(expression);
  return result.ok() ? result.value : 0.0;
}

bool boGetSubNo(std::string_view text, std::int32_t& number) {
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != 'o' || !isDigit(text[i + 1])) continue;
    std::size_t end = i + 1;
    while (end < text.size() && isDigit(text[end])) ++end;
    auto value = digitsValue(text.substr(i + 1, end - i - 1));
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
  for (char16_t unit : units) characters += isLowSurrogate(unit) ? 0 : 1;
  if (characters != 5) return -1;
  // Five characters that match take five bytes: "#" and four ASCII digits.
  bool match = text.size() == 5 && text[0] == '#';
  for (std::size_t i = 1; match && i < 5; ++i) match = isDigit(text[i]);
  number = match ? *digitsValue(text.substr(1)) : -1;
  return number;
}

void setExtMonitorLookup(ExtMonitorLookup lookup) { lookupSlot() = std::move(lookup); }
void setParamEvaluator(ParamEvaluator evaluator) { evaluatorSlot() = std::move(evaluator); }

std::string csEvalExtMonitor(std::int32_t number) {
  return csEvalExtMonitor(number, lookupSlot(), evaluatorSlot(), driveGlobals().wDriveKindValue);
}

std::string csEvalExtMonitor(std::int32_t number, const ExtMonitorLookup& lookup, const ParamEvaluator& evaluator,
                             std::int32_t driveKindValue) {
  std::optional<ExtMonitorRef> monitor;
  if (lookup) monitor = lookup(number);
  if (!monitor) return "#" + std::to_string(number) + ":Parameter not found.";
  const std::string& formula = driveKindValue != 0 ? monitor->formula2 : monitor->formula;
  std::string expression = "#" + std::to_string(monitor->subNo) + "*" + formula;
  std::string evaluated;
  double value = evaluator ? evaluator(expression, evaluated) : 0.0;
  return "#" + std::to_string(number) + "(" + monitor->name + ")=" + formatMonitorValue(value);
}

std::string formatMonitorValue(double value) {
  if (!std::isfinite(value)) return "0.0";
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, "%.6f", value);
  std::string text(buffer);
  // Keep one decimal at least, drop the other trailing zeros.
  std::size_t point = text.find('.');
  std::size_t last = text.find_last_not_of('0');
  if (last == point) last = point + 1;
  text.erase(last + 1);
  if (text == "-0.0") text = "0.0";
  return text;
}

std::string formatDefaultNumber(double value) {
  if (value == 0.0 || !std::isfinite(value)) return "0";
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.15G", value);
  return buffer;
}

}  // namespace tev::services
