#pragma once
// The evaluation services the terminal, the monitors and the oscilloscope call:
// the script-style evaluation that gives 0 on any fault, the two pattern
// functions that pick numbers out of texts, and the display line of an extended
// monitor.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tev::services {

// The value of `expression` (see expression.h), or 0 when it cannot be
// evaluated. Callers that must tell a fault from a value of 0 use
// evaluateExpression() instead.
double varEvalScript(std::string_view expression);

// True when `text` holds "o" followed by at least one digit (case-sensitive,
// first such place); `number` then gets the value of those digits. False leaves
// `number` unchanged, also when the digits do not fit a 32-bit number.
bool boGetSubNo(std::string_view text, std::int32_t& number);

// The number of a parameter token: `text` (UTF-8) must be exactly "#" and four
// ASCII digits. Returns that number and stores it in `number`. A text of another
// length in characters (code points; an ill-formed sequence counts as one) gives -1
// and leaves `number` unchanged; a five-character text that does not match, such
// as "#" and four full-width digits, gives -1 and sets `number` to -1.
std::int32_t wGetParamTokenNo(std::string_view text, std::int32_t& number);

// What the extended-monitor line needs of one extended monitor.
struct ExtMonitorRef {
  std::string name;
  std::string formula;   // used while wDriveKindValue is 0
  std::string formula2;  // used while wDriveKindValue is not 0
  std::int32_t subNo = 0;
};

// The value of an expression with drive values in it, with its failed mark:
// a failed read or evaluation gives failed and the value 0.
struct EvalParamResult {
  double value = 0.0;
  bool failed = false;
};

// Finds an extended monitor by number (the data model fills this in).
using ExtMonitorLookup = std::function<std::optional<ExtMonitorRef>(std::int32_t number)>;
// Puts drive values in place of the tokens of `expression` and evaluates it;
// `evaluated` receives the replaced text. dEvalParam (param_eval.h) is the
// program's; tests put their own.
using ParamEvaluator = std::function<EvalParamResult(const std::string& expression, std::string& evaluated)>;

void setExtMonitorLookup(ExtMonitorLookup lookup);
// An empty evaluator puts dEvalParam on the installed reader back.
void setParamEvaluator(ParamEvaluator evaluator);

// The display line of extended monitor `number`:
//   "#1234:Parameter not found."        when there is no such monitor;
//   "#1234(name)=12.5"                  otherwise, the value of "#" sub-number "*"
//                                       formula evaluated by the param evaluator;
//   "#1234(name)=error"                 when a read or the evaluation failed.
// Without a lookup every number is "not found"; without an evaluator (explicit
// form) every evaluation fails. A `driveKindValue` other than 0 takes the
// monitor's second formula.
std::string csEvalExtMonitor(std::int32_t number, std::int32_t driveKindValue);
// The same with explicit sources, for callers and tests that hold their own.
std::string csEvalExtMonitor(std::int32_t number, const ExtMonitorLookup& lookup, const ParamEvaluator& evaluator,
                             std::int32_t driveKindValue);

// A value in the extended-monitor form "########0.0#####": at least one digit
// before and one after the decimal point, at most six after it (3 -> "3.0",
// 0.1234567 -> "0.123457"); "." whatever the locale.
std::string formatMonitorValue(double value);
// A value in its default text form: whole numbers without a decimal point, others
// with up to 15 significant digits and `decimalSeparator`; very large or small
// values in E notation ("1E+20"). Never reads the C library's locale.
std::string formatDefaultNumber(double value, std::string_view decimalSeparator = ".");

}  // namespace tev::services
