/*
 * Cuts a parameter expression into fields at its separators, without reading the numbers in them.
 * SplitParamExpression uses the separator count as the index of the field being filled, so each
 * "=" or operator moves on to the next one. Empty fields pass here with RET_OK; ParseNumber
 * refuses them later.
 */
#include "link/textcmd/param_expression.h"

#include "link/frame/command_codes.h"
#include "link/frame/link_types.h"
#include "link/textcmd/limits.h"

namespace tev::link::textcmd {

namespace {

constexpr int kMaxCount = 2;

// The operator a character stands for, or -1. "-" is handled apart.
std::int32_t operatorOf(char c) {
  switch (c) {
    case '+': return OPERATOR_ADD;
    case '*': return OPERATOR_MUL;
    case '/': return OPERATOR_DIV;
    case '%': return OPERATOR_REM;
    case '&': return OPERATOR_BIT_AND;
    case '|': return OPERATOR_BIT_OR;
    default: return -1;
  }
}

}  // namespace

std::int32_t SplitParamExpression(std::string_view line, ExpressionParts& out) {
  out = ExpressionParts{};
  bool equalsSeen = false;
  bool operatorSeen = false;
  for (const char c : line) {
    if (c == ' ') continue;
    std::string& field = out.fields[static_cast<std::size_t>(out.count)];
    if (c == '=') {
      if (equalsSeen || out.count >= kMaxCount) return RET_PARAM_ERR;
      equalsSeen = true;
      ++out.count;
      continue;
    }
    if (const std::int32_t op = operatorOf(c); op >= 0) {
      if (operatorSeen || out.count >= kMaxCount) return RET_PARAM_ERR;
      operatorSeen = true;
      out.op = op;
      ++out.count;
      continue;
    }
    // A "-" that finds its field empty falls through and is stored as a sign: "#12=-3--5" gives
    // "#12", "-3" and "-5" with OPERATOR_SUB.
    if (c == '-' && !field.empty()) {
      // After characters of the field: the subtraction, only as "a - b" right
      // after the "=".
      if (out.count != 1 || operatorSeen) return RET_PARAM_ERR;
      operatorSeen = true;
      out.op = OPERATOR_SUB;
      out.count = 2;
      continue;
    }
    // Blanks are already dropped here, so they do not count towards the limit.
    if (field.size() >= kPartLimit) return RET_PARAM_ERR;
    field.push_back(c);
  }
  return RET_OK;
}

}  // namespace tev::link::textcmd
