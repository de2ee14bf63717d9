#pragma once
// The token replacement of the calculator and the converted monitors: short
// tokens in an expression stand for drive values, which are read one after the
// other and put in their place.
//
//   stage 1, vSubstOptTokens:   "##" and digits     parameter or monitor, option flag set
//   stage 2, vSubstParamTokens: "#", "o", "O" and digits  parameter or monitor, option flag clear
//                               "k", "K" and digits       base parameter
//
// A pass replaces the leftmost token by its value's decimal text (with its "-"
// when negative) and searches again from the left, so that a value can form a
// new token with a prefix letter in front of it ("k#5" with #5 = 12 reads base
// parameter 12 next). Every replacement removes one prefix character, so a
// pass always ends. The log gets the token, "=", the value and CR LF per read.
//
// A read fails when its result code is not 0 or when the digits' value is
// above 2147483647 (leading zeros count for nothing; such a token is not read
// at all). The log then ends with the failing token, without a line end, the
// output is empty, and no later token is read.

#include <string>
#include <string_view>

#include "tool/services/eval/param_reader.h"

namespace tev::services {

// Both return true when every read succeeded. `csOut` receives the replaced
// text ("" after a failed read), `varLog` the log text.
bool vSubstOptTokens(std::string_view csText, std::string& csOut, std::string& varLog, ParamReader& reader);
bool vSubstParamTokens(std::string_view csText, std::string& csOut, std::string& varLog, ParamReader& reader);

// The same on the installed reader.
bool vSubstOptTokens(std::string_view csText, std::string& csOut, std::string& varLog);
bool vSubstParamTokens(std::string_view csText, std::string& csOut, std::string& varLog);

}  // namespace tev::services
