#include "link/textcmd/text_line.h"

#include <algorithm>

#include "link/frame/link_types.h"
#include "link/textcmd/limits.h"
#include "link/textcmd/number_syntax.h"
#include "link/textcmd/param_expression.h"

namespace tev::link::textcmd {

namespace {

constexpr std::string_view kTrailingSpace = " \t\n\v\f\r";

void addArg(DriveRequest& r, std::int32_t value) { r.args[r.argCount++] = value; }
std::int32_t asFlag(bool b) { return b ? 1 : 0; }

// A parameter's number goes to a 16-bit field of the request.
bool namesParameter(const NumberValue& n) { return fitsField(ArgField::HalfNumber, n.value, n.negative); }

// "#n", "#n=v", "#n=a op b" (and "#n op v", which has one separator too).
std::int32_t parseExpression(std::string_view line, ParsedLine& out) {
  ExpressionParts parts;
  if (SplitParamExpression(line, parts) != RET_OK) return RET_PARAM_ERR;
  NumberValue no;
  if (ParseNumber(parts.fields[0], no) != RET_OK || !no.reference || !namesParameter(no)) return RET_PARAM_ERR;
  std::array<NumberValue, 2> values{};
  for (int i = 0; i < parts.count; ++i) {
    const std::int32_t rc = ParseNumber(parts.fields[static_cast<std::size_t>(i) + 1], values[i]);
    if (rc != RET_OK) return rc;
    // A value with the reference mark is the number of the parameter it takes.
    if (values[i].reference && !namesParameter(values[i])) return RET_PARAM_ERR;
  }
  out.kind = WordKind::Plain;
  DriveRequest& r = out.request;
  addArg(r, no.value);
  switch (parts.count) {
    case 0:
      r.code = HOSTCOM_PRM_MON;  // GetParam: wNo, boOpt
      addArg(r, asFlag(no.option));
      break;
    case 1:
      r.code = HOSTCOM_PRM_EQ;  // SetParam: wNo, wData, boNoOpt, boDataMode, boDataOpt
      addArg(r, values[0].value);
      addArg(r, asFlag(no.option));
      addArg(r, asFlag(values[0].reference));
      addArg(r, asFlag(values[0].option));
      break;
    default:
      // CalcParam: wNo, hOpeCode, wData1, wData2, boNoOpt, boDataMode1,
      // boDataOpt1, boDataMode2, boDataOpt2
      r.code = HOSTCOM_PRM_EQ_CALC;
      addArg(r, parts.op);
      addArg(r, values[0].value);
      addArg(r, values[1].value);
      addArg(r, asFlag(no.option));
      addArg(r, asFlag(values[0].reference));
      addArg(r, asFlag(values[0].option));
      addArg(r, asFlag(values[1].reference));
      addArg(r, asFlag(values[1].option));
      break;
  }
  return RET_OK;
}

std::int32_t parseArgument(std::string_view text, const ArgSpec& rule, std::int32_t& value) {
  if (text.empty() || text.size() > kPartLimit) return RET_PARAM_ERR;
  if (rule.maxChars != 0 && text.size() > rule.maxChars) return RET_PARAM_ERR;
  NumberValue n;
  if (ParseNumber(text, n) != RET_OK) return RET_PARAM_ERR;
  if (n.reference && !rule.referenceAllowed) return RET_PARAM_ERR;
  if (n.value < rule.min || n.value > rule.max || !fitsField(rule.field, n.value, n.negative)) return RET_PARAM_ERR;
  value = n.value;
  return RET_OK;
}

// The text of a string-register write: the rest of the line, unchanged; the
// request takes its first 24 bytes, zero-padded.
std::int32_t parseText(std::string_view text, DriveRequest& r) {
  if (text.empty() || text.size() > kPartLimit) return RET_PARAM_ERR;
  if (text.find(':') != std::string_view::npos) return RET_PARAM_ERR;
  const std::size_t n = std::min(text.size(), r.text.size());
  std::copy_n(reinterpret_cast<const std::uint8_t*>(text.data()), n, r.text.begin());
  r.hasText = true;
  return RET_OK;
}

}  // namespace

std::int32_t parseTextLine(std::string_view line, ParsedLine& out) {
  out = ParsedLine{};
  const std::size_t colon = line.find(':');
  const bool hasArguments = colon != std::string_view::npos;
  std::string_view word = line.substr(0, colon);
  if (word.empty()) return RET_COMMAND_ERR;
  if (word.size() > kPartLimit) return RET_PARAM_ERR;
  // Trailing white space goes; leading blanks stay part of the word.
  const std::size_t last = word.find_last_not_of(kTrailingSpace);
  word = last == std::string_view::npos ? std::string_view{} : word.substr(0, last + 1);
  if (!word.empty() && word.front() == '#') return parseExpression(line, out);

  const WordEntry* entry = findWord(word);
  if (entry == nullptr) return RET_COMMAND_ERR;
  out.kind = entry->kind;
  out.request.code = entry->code;
  if (entry->ignoresRest) return RET_OK;

  const std::string_view rest = hasArguments ? line.substr(colon + 1) : std::string_view{};
  if (entry->kind == WordKind::StringWrite) {
    if (!hasArguments) return RET_PARAM_ERR;
    return parseText(rest, out.request);
  }
  if (entry->argCount == 0) return hasArguments ? RET_PARAM_ERR : RET_OK;
  if (!hasArguments) return RET_PARAM_ERR;

  std::string_view remaining = rest;
  for (std::size_t i = 0; i < entry->argCount; ++i) {
    const std::size_t end = remaining.find(':');
    const bool lastArg = i + 1 == entry->argCount;
    // Fewer arguments than the word takes, or more than it takes.
    if (lastArg != (end == std::string_view::npos)) return RET_PARAM_ERR;
    std::int32_t value = 0;
    if (parseArgument(remaining.substr(0, end), entry->args[i], value) != RET_OK) return RET_PARAM_ERR;
    addArg(out.request, value);
    if (!lastArg) remaining = remaining.substr(end + 1);
  }
  return RET_OK;
}

}  // namespace tev::link::textcmd
