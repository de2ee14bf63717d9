#pragma once
// The terminal's calculator: a line typed after "!" in which tokens stand for
// drive values (token_subst.h), read one after the other and then evaluated.

#include <string>
#include <string_view>

#include "tool/services/eval/param_reader.h"

namespace tev::terminal {

// The block the terminal appends for the calculator line `csExpr` (the text
// after the "!", in the case typed), lines separated by CR LF:
//   "[" csExpr "]"
//   one line per token read by stage 1, then by stage 2: token "=" value
//   the replaced text "=" the value (no line end)
// A failed read ends the block at its token: "##300-->error" and a line end.
// A replaced text that cannot be evaluated (syntax, division by zero,
// overflow) ends it the same way: "1/0-->error" and a line end.
// The value is written without a decimal point when whole, else with up to 15
// significant digits and `decimalSeparator` (the window passes the system's).
// An empty expression gives an empty text.
std::string csCalcLine(std::string_view csExpr, std::string_view decimalSeparator, services::ParamReader& reader);
// The same on the installed reader.
std::string csCalcLine(std::string_view csExpr, std::string_view decimalSeparator);

}  // namespace tev::terminal
