/*
 * Substitutes drive values into an expression and evaluates the resulting text, folding empty
 * input, a failed read and a failed evaluation into one failed result.
 */
#include "tool/services/eval/param_eval.h"

#include "tool/services/eval/expression.h"
#include "tool/services/eval/token_subst.h"

namespace tev::services {

EvalParamResult dEvalParam(std::string_view szEv, std::string& szEvalData, ParamReader& reader) {
  // Cleared first because the return for empty input never reaches the substitution that would
  // otherwise set it.
  szEvalData.clear();
  if (szEv.empty()) return EvalParamResult{0.0, true};
  std::string log;
  if (!vSubstParamTokens(szEv, szEvalData, log, reader)) return EvalParamResult{0.0, true};
  const EvalResult result = evaluateExpression(szEvalData);
  if (!result.ok()) return EvalParamResult{0.0, true};
  return EvalParamResult{result.value, false};
}

EvalParamResult dEvalParam(std::string_view szEv, std::string& szEvalData) {
  const auto reader = paramReader();
  return dEvalParam(szEv, szEvalData, *reader);
}

}  // namespace tev::services
