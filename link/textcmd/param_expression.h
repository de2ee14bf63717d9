#pragma once
// Splitting of a parameter expression ("#12", "#12=100", "#12=3-5",
// "#5+3=2") into its fields and operator.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tev::link::textcmd {

struct ExpressionParts {
  // How many separators ("=" and the operator together) were found: 0 reads a
  // parameter, 1 writes one, 2 calculates one.
  int count = 0;
  std::int32_t op = 0;  // OPERATOR_CODE; OPERATOR_EQU while none was found
  std::array<std::string, 3> fields{};
};

// Splits the whole line into at most three fields, dropping blanks: "="
// once; one of "+*/%&|" as operator; "-" as the first character of a field
// is its sign, elsewhere it is the subtraction, allowed only right after "=".
// A field longer than kPartLimit bytes is refused too. RET_OK or RET_PARAM_ERR.
std::int32_t SplitParamExpression(std::string_view line, ExpressionParts& out);

}  // namespace tev::link::textcmd
