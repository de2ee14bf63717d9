#include "tool/services/eval/token_subst.h"

#include <cstdint>
#include <optional>

#include "tool/services/eval/digit_run.h"
#include "tool/services/util/ascii_digit.h"

namespace tev::services {
namespace {

enum class Stage { Option, Param };

struct Token {
  std::size_t start = 0;   // where the prefix begins
  std::size_t length = 0;  // prefix and digits
  std::size_t prefix = 0;  // characters before the digits
  char letter = '#';       // the prefix character just before the digits
};

bool isStage2Prefix(char c) { return c == '#' || c == 'o' || c == 'O' || c == 'k' || c == 'K'; }

// The leftmost token at or after `from`: "##" and digits for stage 1,
// one of "#oOkK" and digits for stage 2.
std::optional<Token> findToken(std::string_view text, std::size_t from, Stage stage) {
  const std::size_t prefix = stage == Stage::Option ? 2 : 1;
  for (std::size_t i = from; i + prefix < text.size(); ++i) {
    const bool prefixMatches =
        stage == Stage::Option ? (text[i] == '#' && text[i + 1] == '#') : isStage2Prefix(text[i]);
    if (!prefixMatches || !isDigit(text[i + prefix])) continue;
    std::size_t end = i + prefix;
    while (end < text.size() && isDigit(text[end])) ++end;
    return Token{i, end - i, prefix, text[i + prefix - 1]};
  }
  return std::nullopt;
}

bool substitute(std::string_view input, std::string& out, std::string& log, ParamReader& reader, Stage stage) {
  std::string text(input);
  log.clear();
  std::size_t from = 0;
  while (auto token = findToken(text, from, stage)) {
    const std::string tokenText = text.substr(token->start, token->length);
    const auto number = digitRunValue(std::string_view(tokenText).substr(token->prefix));
    std::int32_t value = 0;
    std::int32_t result = -1;
    if (number) {
      const bool base = token->letter == 'k' || token->letter == 'K';
      result = base ? reader.readBaseParam(*number, value) : reader.readParam(*number, stage == Stage::Option, value);
    }
    if (result != 0) {
      log += tokenText;
      out.clear();
      return false;
    }
    const std::string valueText = std::to_string(value);
    log += tokenText + "=" + valueText + "\r\n";
    text.replace(token->start, token->length, valueText);
    // Nothing left of the replaced token matched before, and only the prefix
    // characters just before it can form a new token with the value.
    from = token->start >= token->prefix ? token->start - token->prefix : 0;
  }
  out = std::move(text);
  return true;
}

}  // namespace

bool vSubstOptTokens(std::string_view csText, std::string& csOut, std::string& varLog, ParamReader& reader) {
  return substitute(csText, csOut, varLog, reader, Stage::Option);
}

bool vSubstParamTokens(std::string_view csText, std::string& csOut, std::string& varLog, ParamReader& reader) {
  return substitute(csText, csOut, varLog, reader, Stage::Param);
}

bool vSubstOptTokens(std::string_view csText, std::string& csOut, std::string& varLog) {
  const auto reader = paramReader();
  return vSubstOptTokens(csText, csOut, varLog, *reader);
}

bool vSubstParamTokens(std::string_view csText, std::string& csOut, std::string& varLog) {
  const auto reader = paramReader();
  return vSubstParamTokens(csText, csOut, varLog, *reader);
}

}  // namespace tev::services
