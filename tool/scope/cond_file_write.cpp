// The condition file's writer: the live settings, and with data the frame
// `udScopeSaveBuf`, as the column-aligned text of the file.
#include <cmath>
#include <string>

#include "platform/atomicfile/atomic_file.h"
#include "platform/codepage/utf.h"
#include "tool/scope/cond_file.h"
#include "tool/scope/math_channel.h"
#include "tool/services/text/text_file.h"
#include "tool/services/text/write_failure.h"
#include "tool/services/util/number_pattern.h"

namespace tev::scope {
namespace {

using Text = std::u16string;

// Number patterns: UNIT/DIV, OFFSET and the trigger level; the multiplier; a
// converted sample.
constexpr std::string_view kPatternUnitDiv = "#######0.0##";
constexpr std::string_view kPatternMultiplier = "#######0.0#####";
constexpr std::string_view kFileValuePattern = "############0.0#####";

// An ASCII text (numbers, the file's fixed words) in UTF-16.
Text ascii(std::string_view text) { return Text(text.begin(), text.end()); }

Text integerText(std::int64_t value) { return ascii(std::to_string(value)); }

Text numberText(double value, std::string_view pattern) { return ascii(services::formatNumber(value, pattern)); }

// The text followed by blanks, cut to its first n characters.
Text leftIn(Text text, std::size_t n) {
  text.resize(n, u' ');
  return text;
}

// Blanks followed by the text, cut to its last n characters.
Text rightIn(const Text& text, std::size_t n) {
  if (text.size() >= n) return text.substr(text.size() - n);
  return Text(n - text.size(), u' ') + text;
}

// The source in the No field (columns 8-12, then "|" in column 13): a blank,
// the number left-aligned in `width`, and `closing`. A number longer than the
// width takes the blanks of the field, so that it is read back whole; one of
// five characters starts in column 8.
Text sourceField(std::int32_t source, std::size_t width, const Text& closing) {
  const Text number = integerText(source);
  if (number.size() <= width) return u" " + leftIn(number, width) + closing;
  if (number.size() < 5) return u" " + leftIn(number, 4) + u"|";
  return number + u"|";
}

Text graphField(const ScopeChannelSetting& c) { return c.boDisplay != 0 ? u" T     |" : u" F     |"; }

Text channelLead(std::size_t channel) { return u" CH" + integerText(static_cast<std::int64_t>(channel) + 1) + u"  |"; }

// " UNIT/DIV OFFSET", each left-aligned in 10.
Text scaleFields(const ScopeChannelSetting& c) {
  return u" " + leftIn(numberText(c.dUnitDiv, kPatternUnitDiv), 10) + u" " +
         leftIn(numberText(c.dOffset, kPatternUnitDiv), 10);
}

Text analogLine(std::size_t channel, const ScopeChannelSetting& c) {
  return channelLead(channel) + sourceField(c.wSource, 4, u"|") + u" A   |" + u" " +
         leftIn(integerText(c.wPosition), 4) + u" |" + graphField(c) + scaleFields(c);
}

Text digitalLine(std::size_t channel, const ScopeChannelSetting& c) {
  Text line = channelLead(channel) + sourceField(c.wSource, 3, u" |") + u" D   |" + u" " +
              leftIn(integerText(c.wPosition), 4) + u" |" + graphField(c);
  for (std::size_t k = 0; k < kBitSlots; ++k) {
    const Text slot = integerText(static_cast<std::int64_t>(k));
    if (c.boBitOn[k] != 0)
      line += u" T" + slot + numberText(c.wBitNo[k], "00");
    else
      line += u" F" + slot + u"00";
  }
  return line;
}

Text operatorField(std::int32_t op) {
  switch (op) {
    case kMathAdd: return u" +";
    case kMathSubtract: return u" -";
    case kMathMultiply: return u" *";
    case kMathDivide: return u" /";
    default: return {};
  }
}

// The MATH record's No: first operand x 10 + second operand. Its UNIT/DIV and
// OFFSET are written with the analog channels' pattern, so that they read
// back alike.
Text mathLine(const ScopeChannelSetting& c) {
  const std::int64_t no = static_cast<std::int64_t>(c.wSource) * 10 + c.wParam2;
  return u" MATH |" + Text(u" ") + leftIn(integerText(no), 3) + u" |" + u"     |" + u" " +
         leftIn(integerText(c.wPosition), 4) + u" |" + graphField(c) + scaleFields(c) + operatorField(c.wOperator);
}

// A trigger or cursor channel in its 7 columns: " CH1  |" to " CH4  |", and
// " MATH |" for MATH, which the reader takes for any text not starting "CH".
Text channelField(std::int32_t channel) {
  if (channel >= 0 && channel < static_cast<std::int32_t>(kScopeSignalChannels))
    return u" CH" + integerText(static_cast<std::int64_t>(channel) + 1) + u"  |";
  return u" MATH |";
}

const ScopeChannelSetting* convertedChannel(const ScopeChannels& channels, std::int32_t index) {
  if (index < 0 || index >= static_cast<std::int32_t>(kScopeChannels)) return nullptr;
  const ScopeChannelSetting& c = channels[static_cast<std::size_t>(index)];
  return c.boConverted != 0 ? &c : nullptr;
}

// nullopt when a converted trigger channel's level cannot be divided by its
// multiplier.
std::optional<Text> triggerLine(const ScopeChannels& channels, const ScopeTriggerSetting& t) {
  Text line = u" " + leftIn(integerText(t.wTimeDiv), 4) + u"  |";
  if (t.wTrigMode == 0) return line + u" AUTO   |      |      |            |      ";
  line += t.wTrigMode == 1 ? u" NORMAL |" : u" SINGLE |";
  line += t.wTrigEdge == 0 ? u" FALL |" : u" RIZE |";
  line += channelField(t.wTrigCh);
  double level = t.dTrigLevel;
  // A converted channel's level is written in raw drive units.
  if (const ScopeChannelSetting* c = convertedChannel(channels, t.wTrigCh)) {
    if (c->udConvert.dMultiplier == 0.0) return std::nullopt;
    level /= c->udConvert.dMultiplier;
  }
  if (!std::isfinite(level)) return std::nullopt;
  line += u" " + leftIn(numberText(level, kPatternUnitDiv), 10) + u" |";
  line += u" " + integerText(t.wTrigPosi);
  return line;
}

Text cursorLine(const ScopeTriggerSetting& t) {
  if (t.boCursor == 0) return u" OFF     |      |      |         | ";
  Text line = u" ON      |";
  if (t.wCursorMode == 0)
    line += u" DT   |      |";
  else
    line += u" DV   |" + channelField(t.wCursorCh);
  line += u" " + leftIn(integerText(t.wCursor1), 7) + u" |";
  line += u" " + leftIn(integerText(t.wCursor2), 7);
  return line;
}

Text expandLine(std::size_t channel, const ScopeChannelSetting& c, std::int32_t driveKindValue) {
  Text line = channelLead(channel) + u" ";
  if (c.boConverted == 0)
    return line + u"--- |----------------------------|----------------------------|--------------";
  const model::ExtMonitorDef& x = c.udConvert;
  line += leftIn(integerText(x.wSubNo), 3) + u" |";
  line += leftIn(codepage::toUtf16(driveKindValue != 0 ? x.csFormula2 : x.csFormula), 28) + u"|";
  line += leftIn(codepage::toUtf16(x.csEvalData), 28) + u"|";
  line += numberText(x.dMultiplier, kPatternMultiplier);
  return line;
}

Text dataRow(const ScopeDisplayBuffer& buf, std::size_t slot) {
  Text row;
  for (std::size_t ch = 0; ch < kScopeSignalChannels; ++ch) {
    const ScopeChannelSamples& s = buf.channels[ch];
    if (ch > 0) row += u",";
    row += rightIn(s.empty[slot] != 0 ? Text(u"S") : integerText(s.raw[slot]), 15);
  }
  return row;
}

// A sample as the {ExpandValue} row shows it: raw x multiplier for a converted
// channel, raw otherwise; nothing for an empty slot.
std::optional<double> shownValue(const ScopeChannelSetting& c, const ScopeChannelSamples& s, std::size_t slot) {
  if (s.empty[slot] != 0) return std::nullopt;
  return c.boConverted != 0 ? s.raw[slot] * c.udConvert.dMultiplier : static_cast<double>(s.raw[slot]);
}

// The MATH field, always a number: the row's result, or 0 when the
// calculation fails, also for want of an operand (a slot that MATH takes an
// operand from is empty).
Text mathValueField(const ScopeChannelSetting& math, const MathOperands& values, const std::array<bool, 4>& filled) {
  const bool operandsFilled = [&] {
    for (std::int32_t operand : {math.wSource, math.wParam2})
      if (operand >= 0 && operand < static_cast<std::int32_t>(kScopeSignalChannels) &&
          !filled[static_cast<std::size_t>(operand)])
        return false;
    return true;
  }();
  double result = 0.0;
  if (!operandsFilled || wMathCalc(math, values, result) != 0) result = 0.0;
  return rightIn(numberText(result, kFileValuePattern), 20);
}

std::optional<Text> expandValueRow(const ScopeChannels& channels, const ScopeDisplayBuffer& buf, std::size_t slot) {
  Text row;
  MathOperands values{};
  std::array<bool, 4> filled{};
  for (std::size_t ch = 0; ch < kScopeSignalChannels; ++ch) {
    const ScopeChannelSetting& c = channels[ch];
    const ScopeChannelSamples& s = buf.channels[ch];
    if (ch > 0) row += u",";
    const std::optional<double> value = shownValue(c, s, slot);
    if (!value) {
      row += u"S";
      continue;
    }
    if (!std::isfinite(*value)) return std::nullopt;
    values[ch] = *value;
    filled[ch] = true;
    row += rightIn(c.boConverted != 0 ? numberText(*value, kFileValuePattern) : integerText(s.raw[slot]), 20);
  }
  const ScopeChannelSetting& math = channels[kMathChannel];
  if (math.boOn != 0) row += u"," + mathValueField(math, values, filled);
  return row;
}

class TextBuilder {
 public:
  void line(const Text& text) {
    text_ += text;
    text_ += u"\r\n";
  }
  void line(const char16_t* text) { line(Text(text)); }
  void raw(const Text& text) { text_ += text; }
  Text take() { return std::move(text_); }

 private:
  Text text_;
};

// The memo's lines end in CR LF, whatever its line ends were.
Text memoText(std::string_view memo) { return services::uniformLineEnds(codepage::toUtf16(memo)); }

}  // namespace

std::size_t condTextVariant(std::int32_t wLanguage) {
  switch (wLanguage) {
    case 0: return 0;
    case 2: return 2;
    case 3: return 3;
    default: return 1;
  }
}

std::optional<std::u16string> scopeCondText(const Oscillo& scope, const CondFileContext& context,
                                            std::string_view title, std::string_view memo, bool withData) {
  const ScopeChannels& channels = scope.udScopeChannels;
  TextBuilder out;

  out.line(u"{Title}");
  out.line(codepage::toUtf16(title));
  out.line(u"");
  out.line(u"#Motor[" + codepage::toUtf16(context.csBaseString) + u"](" + codepage::toUtf16(context.csAdjustString) +
           u")");
  out.line(u"");

  out.line(Text(kMemoHeaders[condTextVariant(context.wLanguage)]));
  out.line(memoText(memo));
  out.line(u"");

  out.line(u"{Wave Set}");
  out.line(u"# CH  | No  | A/D | POSI | GRAPH | CONDITION");
  out.line(u"#-----+-----+-----+------+-------+-----------------------------------------");
  for (std::size_t ch = 0; ch < kScopeSignalChannels; ++ch) {
    const ScopeChannelSetting& c = channels[ch];
    if (c.boOn == 0) continue;
    out.line(c.boDigital != 0 ? digitalLine(ch, c) : analogLine(ch, c));
  }
  if (channels[kMathChannel].boOn != 0) out.line(mathLine(channels[kMathChannel]));
  out.line(u"");

  out.line(u"{Trigger}");
  out.line(u"# TIME | MODE   | EDGE | CH   | LEVEL      | POSI");
  out.line(u"#------+--------+------+------+------------+------");
  const std::optional<Text> trigger = triggerLine(channels, scope.udScopeTrigger);
  if (!trigger) return std::nullopt;
  out.line(*trigger);
  out.line(u"");

  out.line(u"{Cursor}");
  out.line(u"# ON/OFF | MODE | CH   | CURSOR1 | CURSOR2");
  out.line(u"#--------+------+------+---------+---------");
  out.line(cursorLine(scope.udScopeTrigger));
  out.line(u"");

  out.line(u"{Expand}");
  out.line(u"# CH  | CyNo| Function                   | Unfold                     | Multiplier");
  out.line(u"#-----+-----+----------------------------+----------------------------+--------------");
  for (std::size_t ch = 0; ch < kScopeSignalChannels; ++ch)
    out.line(expandLine(ch, channels[ch], context.wDriveKindValue));
  out.line(u"");

  if (!withData) {
    out.line(u"");
    return out.take();
  }
  out.line(u"{Data}");
  for (std::size_t slot = 0; slot < kScreenSlots; ++slot) out.line(dataRow(scope.udScopeSaveBuf, slot));
  out.line(u"");
  out.line(u"{ExpandValue}");
  for (std::size_t slot = 0; slot < kScreenSlots; ++slot) {
    const std::optional<Text> row = expandValueRow(channels, scope.udScopeSaveBuf, slot);
    if (!row) return std::nullopt;
    out.line(*row);
  }
  return out.take();
}

std::int32_t wWriteScopeCondFile(const Oscillo& scope, const CondFileContext& context,
                                 const std::filesystem::path& path, std::string_view title, std::string_view memo,
                                 bool withData, std::string* why) {
  if (why) why->clear();
  const std::optional<std::u16string> text = scopeCondText(scope, context, title, memo, withData);
  if (!text) return -1;
  // The old file is replaced only by a complete new one.
  const atomicfile::WriteResult written = atomicfile::writeFile(path, services::byTextToBytes(*text, true));
  if (!written) {
    if (why) *why = services::writeFailureText(written, path);
    return -1;
  }
  return 0;
}

}  // namespace tev::scope
