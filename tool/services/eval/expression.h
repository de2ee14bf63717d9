#pragma once
// Arithmetic expressions as the terminal's users type them: numbers, parentheses,
// the VBScript operators with VBScript precedence and a fixed set of numeric
// functions. Nothing else: no names, no strings, no calls beyond the list below,
// so that an expression can never reach anything outside the calculation.
//
// Precedence, highest first:
//   ^            power, left to right (2^3^2 is 64); its right operand may carry a sign
//   - +          unary sign (so -2^2 is -4)
//   * /          multiplication, division
//   \            integer division (operands rounded to whole 32-bit numbers first)
//   Mod          remainder of the integer division, with the sign of the dividend
//   + -          addition, subtraction
// Functions (one argument, in parentheses, names in any case):
//   Abs Atn Cos Exp Fix Int Log Sgn Sin Sqr Tan
// Numbers: 12, 1.5, .5, 1E3, 2.5e-3, &H1F (hexadecimal), &O17 (octal). A
// hexadecimal or octal literal of up to 16 bits is a signed 16-bit value (&HFFFF
// is -1), a longer one a signed 32-bit value, as in VBScript.

#include <cstdint>
#include <string>
#include <string_view>

namespace tev::services {

enum class EvalError {
  None,
  Syntax,           // not an expression of the grammar above
  UnknownName,      // a name that is neither Mod nor one of the functions
  DivisionByZero,   // x / 0, x \ 0, x Mod 0
  Overflow,         // a result or an operand of \ and Mod out of range
  InvalidArgument,  // Log of 0 or less, Sqr of a negative value, (-8)^0.5 ...
  TooDeep,          // parentheses nested beyond a sane depth
};

struct EvalResult {
  EvalError error = EvalError::None;
  double value = 0.0;
  std::size_t position = 0;  // byte offset of the fault in the text
  std::string message;       // a short English description of the fault

  bool ok() const { return error == EvalError::None; }
};

// Evaluates `text`. Never throws; a fault is reported in the result.
EvalResult evaluateExpression(std::string_view text);

}  // namespace tev::services
