#include "tool/services/datafile/param_line.h"

#include <algorithm>
#include <array>

#include "platform/codepage/utf.h"
#include "tool/services/datafile/load_reasons.h"
#include "tool/services/datafile/text_columns.h"
#include "tool/services/model/param_list.h"
#include "tool/services/lang/text_fill.h"

namespace tev::datafile {
namespace {

constexpr std::array<std::u16string_view, 8> kTypeTags = {
    u"DATA_DEC  ", u"DATA_BIN8 ", u"DATA_BIN16", u"DATA_BIN32",
    u"DATA_HEX2 ", u"DATA_HEX4 ", u"DATA_HEX8 ", u"DATA_STR  ",
};
constexpr std::u16string_view kTagMark = u"DATA_";
constexpr std::size_t kTagWidth = 10;
constexpr std::size_t kBlanksBeforeTag = 10;
constexpr std::size_t kBlanksBeforeLabel = 8;

bool isBlank(char16_t c) { return c == u' ' || c == u'\t'; }

// The next word of `text` from `pos` on (blanks skipped); `pos` moves past it.
std::u16string_view nextWord(std::u16string_view text, std::size_t& pos) {
  while (pos < text.size() && isBlank(text[pos])) ++pos;
  const std::size_t start = pos;
  while (pos < text.size() && !isBlank(text[pos])) ++pos;
  return text.substr(start, pos - start);
}

// Bit i of the result is set when the character i places from the right end is
// "1"; at most `width` characters are looked at.
std::uint32_t binaryValue(std::u16string_view text, std::size_t width) {
  std::uint32_t value = 0;
  const std::size_t count = std::min(width, text.size());
  for (std::size_t i = 0; i < count; ++i) {
    if (text[text.size() - 1 - i] == u'1') value |= std::uint32_t{1} << i;
  }
  return value;
}

// At least `digits` hexadecimal digits, and more when the value needs them:
// a value wider than its display form is written whole, so that it reads back
// as it was read.
std::u16string hexAtLeast(std::uint32_t value, int digits) {
  int needed = 1;
  for (std::uint32_t rest = value >> 4; rest != 0; rest >>= 4) ++needed;
  return hexText(value, std::max(digits, needed));
}

std::u16string stars(std::size_t count) { return std::u16string(count, u'*'); }

}  // namespace

std::u16string_view typeTag(std::int32_t form) {
  if (form < 0 || form >= static_cast<std::int32_t>(kTypeTags.size())) return {};
  return kTypeTags[static_cast<std::size_t>(form)];
}

std::optional<std::u16string> paramValueText(std::int32_t value, std::int32_t form) {
  const auto bits = static_cast<std::uint32_t>(value);
  switch (form) {
    case model::DATA_DEC:
    case model::DATA_STR: return decimalText(value);
    case model::DATA_BIN8: return binaryText(bits, 8);
    case model::DATA_BIN16: return binaryText(bits, 16);
    case model::DATA_BIN32: return binaryText(bits, 32);
    case model::DATA_HEX2: return hexAtLeast(bits, 2);
    case model::DATA_HEX4: return hexAtLeast(bits, 4);
    case model::DATA_HEX8: return hexText(bits, 8);
    default: return std::nullopt;
  }
}

std::u16string paramLabel(const model::ParamDef& def) {
  return u"#" + oneLine(model::threeDigitNo(def.wNo)) + u"  " + oneLine(def.shownName());
}

void vAddParamLine(std::u16string& buffer, const model::ParamDef& def, std::int32_t value, std::int32_t form,
                   bool masked) {
  const std::u16string label = paramLabel(def);
  std::u16string line = masked ? stars(kCellWidth) : fitText(lineStart(oneLine(def.csName)), kCellWidth);
  line += u" | #";
  line += alignRight(decimalText(def.wNo), 3);
  line += u'=';
  if (std::optional<std::u16string> text = paramValueText(value, form)) {
    line += alignRight(*text, kParamValueWidth);
    line.append(kBlanksBeforeTag, u' ');
    line += typeTag(form);
  }
  line.append(kBlanksBeforeLabel, u' ');
  line += masked ? stars(label.size()) : label;
  vAddLine(buffer, line);
}

LineParse<ParamLineData> readParamValue(std::u16string_view tag, std::u16string_view valueText) {
  using Result = LineParse<ParamLineData>;
  ParamLineData data;
  auto hex = [&](std::int32_t form) {
    if (valueText.empty()) return Result::refusedAtLine(kMsgLoadNoValue);
    std::optional<std::int32_t> value = hexValue(valueText);
    // Hexadecimal digits beyond 32 bits.
    if (!value && isHexDigits(valueText)) return Result::refusedAtLine(services::kMsgLoadOutOfRange);
    if (!value) return Result::refused(services::csGetLangText(kTextValueNotHex));
    data.value = *value;
    data.form = form;
    return Result::parsed(data);
  };
  auto decimal = [&](std::int32_t form) {
    if (valueText.empty()) return Result::refusedAtLine(kMsgLoadNoValue);
    // A text that is not a number as a whole (a damaged value) is not read as
    // the number it starts with, nor as 0.
    const services::FieldNumber number = services::readFieldNumber(codepage::toUtf8(valueText), true);
    if (number.verdict == services::NumberVerdict::NotANumber) return Result::refusedAtLine(services::kMsgLoadNotANumber);
    if (number.verdict == services::NumberVerdict::OutOfRange) return Result::refusedAtLine(services::kMsgLoadOutOfRange);
    data.value = static_cast<std::int32_t>(number.value);
    data.form = form;
    return Result::parsed(data);
  };
  auto binary = [&](std::int32_t form, std::size_t width) {
    if (valueText.empty()) return Result::refusedAtLine(kMsgLoadNoValue);
    data.value = static_cast<std::int32_t>(binaryValue(valueText, width));
    data.form = form;
    return Result::parsed(data);
  };
  if (tag == u"DATA_DEC") return decimal(model::DATA_DEC);
  if (tag == u"DATA_STR") return decimal(model::DATA_STR);
  if (tag == u"DATA_BIN8") {
    if (valueText.size() < 8) return Result::refused(services::csGetLangText(kTextBinaryValueShort));
    return binary(model::DATA_BIN8, 8);
  }
  if (tag == u"DATA_BIN16") return binary(model::DATA_BIN16, 16);
  if (tag == u"DATA_BIN32") return binary(model::DATA_BIN32, 32);
  if (tag == u"DATA_HEX2") return hex(model::DATA_HEX2);
  if (tag == u"DATA_HEX4") return hex(model::DATA_HEX4);
  if (tag == u"DATA_HEX8") return hex(model::DATA_HEX8);
  // Taking 0 for a tag of no known form would put a wrong value in the table.
  return Result::skipped(services::csGetLangTextFilled(kTextUnknownTypeTag, {codepage::toUtf8(tag)}));
}

LineParse<ParamLineData> parseParamLine(std::u16string_view line) {
  using Result = LineParse<ParamLineData>;
  if (isIgnoredDataLine(line) || line.size() < 27 || line[26] != u'#') return Result::ignored();
  const std::int32_t no = leadingInteger(columnText(line, 28, 3)).value_or(0);
  const std::size_t equals = line.find(u'=', 27);
  if (equals == std::u16string_view::npos) return Result::skipped(services::csGetLangText(kTextParamLineNoEquals));

  std::size_t pos = equals + 1;
  std::u16string_view value = nextWord(line, pos);
  // Nothing after "=": the writer always writes a value or a label there.
  if (value.empty()) return Result::skipped("parameter line without a value");
  // A label right after "=" (it starts with "#", or "*" when masked): the
  // writer had no value to write for this display form.
  if (value.front() == u'#' || value.front() == u'*') return Result::ignored();
  std::u16string_view tagWord;
  if (upperAscii(value).starts_with(kTagMark)) {
    tagWord = value;
    value = {};
  } else {
    tagWord = nextWord(line, pos);
  }
  const std::u16string tag = upperAscii(tagWord.substr(0, kTagWidth));
  if (!tag.starts_with(kTagMark)) return Result::skipped(services::csGetLangText(kTextParamLineNoTag));

  Result result = readParamValue(trimBlanks(tag), value);
  result.data.no = no;
  // The shared reasons name the value by its parameter: "#002".
  if (result.lineRefusal && result.lineRefusal->place2.empty()) result.lineRefusal->place2 = "#" + model::threeDigitNo(no);
  return result;
}

}  // namespace tev::datafile
