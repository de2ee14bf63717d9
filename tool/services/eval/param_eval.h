#pragma once
// The evaluation of an expression with drive values in it, as the converted
// monitors, the oscilloscope's converted channels and the terminal use it.

#include <string>
#include <string_view>

#include "tool/services/eval/param_reader.h"
#include "tool/services/eval/script_eval.h"

namespace tev::services {

// Replaces the tokens of `szEv` by their drive values (stage 2 of
// token_subst.h: "#", "o", "O", "k", "K" and digits; a double hash sign is
// not treated specially) and evaluates the result. `szEvalData` receives the
// replaced text, or "" when `szEv` is empty or a read failed.
// The result is failed, with the value 0, when `szEv` is empty, a read failed
// or the replaced text cannot be evaluated, so that no caller can take 0 for
// a value. Shows nothing; works whether the terminal window is open or not.
EvalParamResult dEvalParam(std::string_view szEv, std::string& szEvalData, ParamReader& reader);
// The same on the installed reader.
EvalParamResult dEvalParam(std::string_view szEv, std::string& szEvalData);

}  // namespace tev::services
