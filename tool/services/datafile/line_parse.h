#pragma once
// The outcome of one line parser of the drive data text reader.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "tool/services/text/load_text.h"
#include "tool/services/lang/language.h"
#include "tool/services/lang/text_fill.h"

namespace tev::datafile {

// The reasons of a skipped line or a refused file (language tables).
// "Line %1: %2": a line's reason as the user reads it.
inline constexpr std::int32_t kTextLineReason = 7705;
inline constexpr std::int32_t kTextOutsideRange = 7707;  // "%1 %2 outside 0 to %3"
inline constexpr std::int32_t kTextParamNumber = 7708;
inline constexpr std::int32_t kTextTableNumber = 7709;
inline constexpr std::int32_t kTextInitRow = 7710;
inline constexpr std::int32_t kTextPhysicalBlock = 7711;
inline constexpr std::int32_t kTextPhysicalBit = 7712;
inline constexpr std::int32_t kTextLogicBlock = 7713;
inline constexpr std::int32_t kTextRegister = 7734;
inline constexpr std::int32_t kTextCountOutside16Bits = 7714;
inline constexpr std::int32_t kTextInitRowFlags = 7715;
inline constexpr std::int32_t kTextAssignRowShort = 7716;
inline constexpr std::int32_t kTextLogicRowFlags = 7717;
inline constexpr std::int32_t kTextValueNotHex = 7718;
inline constexpr std::int32_t kTextValueOutside32Bits = 7719;
inline constexpr std::int32_t kTextBinaryValueShort = 7720;
inline constexpr std::int32_t kTextUnknownTypeTag = 7721;  // "unknown type tag %1"
inline constexpr std::int32_t kTextParamLineNoEquals = 7722;
inline constexpr std::int32_t kTextParamLineNoTag = 7723;
inline constexpr std::int32_t kTextTableLineShort = 7724;
inline constexpr std::int32_t kTextWord1NotHex = 7725;

// "physical bit 9 outside 0 to 8": the thing (a text id of the table), its
// number and the last number it may have, in the user's language.
inline std::string outsideReason(std::int32_t whatTextId, std::int32_t value, std::int32_t last) {
  return services::csGetLangTextFilled(kTextOutsideRange, {services::csGetLangText(whatTextId), std::to_string(value),
                                                         std::to_string(last)});
}

enum class LineVerdict {
  Ignored,  // not a data line of its section (comments, short lines, headers)
  Parsed,   // `data` holds the values to store
  Skipped,  // a data line that cannot be stored (an index outside its table); `reason` says why
  Refused,  // a value that cannot be read; the whole file is refused; `reason` says why
};

template <typename T>
struct LineParse {
  LineVerdict verdict = LineVerdict::Ignored;
  T data{};
  std::string reason;
  // A refusal by one of the shared load reasons (services::LoadRefusal)
  // whose first place is the line number: the reader fills it in. Set
  // instead of `reason`.
  std::optional<services::LoadRefusal> lineRefusal{};

  static LineParse ignored() { return {}; }
  static LineParse parsed(T value) { return {LineVerdict::Parsed, std::move(value), {}}; }
  static LineParse skipped(std::string why) { return {LineVerdict::Skipped, T{}, std::move(why)}; }
  static LineParse refused(std::string why) { return {LineVerdict::Refused, T{}, std::move(why)}; }
  // Refused by message `message` of the shared load reasons, "Line %1: %2 ...",
  // with `what` as its second place.
  static LineParse refusedAtLine(std::int32_t message, std::string what = {}) {
    LineParse parse{LineVerdict::Refused, T{}, {}};
    parse.lineRefusal = services::LoadRefusal{message, {}, std::move(what)};
    return parse;
  }
  // The reason as the user reads it, for line `lineNo`.
  std::string reasonAt(std::int32_t lineNo) const {
    if (!lineRefusal) return services::csGetLangTextFilled(kTextLineReason, {std::to_string(lineNo), reason});
    services::LoadRefusal refusal = *lineRefusal;
    refusal.place1 = std::to_string(lineNo);
    return refusal.text();
  }
};

// True for the lines every parser ignores: "#" as the first character, or two
// characters or fewer.
inline bool isIgnoredDataLine(std::u16string_view line) { return line.size() <= 2 || line.front() == u'#'; }

}  // namespace tev::datafile
