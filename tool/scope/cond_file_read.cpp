// The condition file's reader: the line walk, the section headers and the
// column rules of each section, into the loaded copy.
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/codepage/utf.h"
#include "tool/scope/cond_file.h"
#include "tool/services/text/text_file.h"
#include "tool/services/text/text_lines.h"
#include "tool/services/util/number_text.h"

namespace tev::scope {
namespace {

using Text = std::u16string;
using View = std::u16string_view;

enum class Section {
  None,
  Ignored,
  Title,
  MemoJapanese,
  MemoEnglish,
  MemoSimplified,
  MemoTraditional,
  WaveSet,
  Trigger,
  Cursor,
  Data,
  Expand,
};

// Header words, lower case, in the order they are tested: the first that the
// header contains decides ("expandvalue" before "expand", the marked memos
// before "memo").
struct HeaderWord {
  View word;
  Section section;
};
constexpr HeaderWord kHeaderWords[] = {
    {u"title", Section::Title},          {u"!memo", Section::MemoEnglish},   {u"?memo", Section::MemoSimplified},
    {u"$memo", Section::MemoTraditional}, {u"memo", Section::MemoJapanese},   {u"wave set", Section::WaveSet},
    {u"trigger", Section::Trigger},      {u"cursor", Section::Cursor},       {u"data", Section::Data},
    {u"expandvalue", Section::Ignored},  {u"expand", Section::Expand},
};

Section sectionOf(View header) {
  Text lower(header);
  for (char16_t& c : lower)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  for (const HeaderWord& h : kHeaderWords)
    if (lower.find(h.word) != Text::npos) return h.section;
  return Section::Ignored;
}

// Characters `first` to `last` (1-based) of the line, as far as it reaches.
View columns(View line, std::size_t first, std::size_t last) {
  if (first > line.size()) return {};
  return line.substr(first - 1, last - first + 1);
}
View columnsFrom(View line, std::size_t first) {
  if (first > line.size()) return {};
  return line.substr(first - 1);
}
char16_t column(View line, std::size_t at) { return at <= line.size() ? line[at - 1] : u'\0'; }

View trimmed(View text) {
  while (!text.empty() && text.front() == u' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == u' ') text.remove_suffix(1);
  return text;
}

// The number the text begins with; 0 when it begins with none.
double value(View text) { return services::leadingNumber(codepage::toUtf8(text)); }

// A number stored in a 32-bit field: rounded to the nearest integer, halves
// to the even one, and held within the field's range.
std::int32_t integerOf(double number) {
  if (std::isnan(number)) return 0;
  const double rounded = std::nearbyint(number);
  if (rounded <= std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  if (rounded >= std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(rounded);
}

// The channel index 0-3 of a digit "1" to "4"; nothing for another character.
std::optional<std::size_t> channelDigit(char16_t digit) {
  if (digit < u'1' || digit > u'4') return std::nullopt;
  return static_cast<std::size_t>(digit - u'1');
}

// A channel field "CHn": the index of n; 4 (MATH) when the field does not start
// with "CH" (the writer's "MATH"), and for "CH5", which earlier files hold for
// MATH; nothing when n is no channel digit.
std::optional<std::int32_t> channelField(View field, char16_t digit) {
  if (!field.starts_with(u"CH") || digit == u'5') return static_cast<std::int32_t>(kMathChannel);
  const auto index = channelDigit(digit);
  if (!index) return std::nullopt;
  return static_cast<std::int32_t>(*index);
}

class CondParser {
 public:
  CondParser(Oscillo& scope, const model::MonitorList& monitors, bool titleOnly, bool withData)
      : scope_(scope), monitors_(monitors), titleOnly_(titleOnly), withData_(withData) {}

  void vSetCondSection(View header) { section_ = sectionOf(header); }

  void vParseCondLine(View line) {
    if (services::isSkippedLine(line)) return;
    switch (section_) {
      case Section::Title: vParseCondTitle(line); return;
      case Section::Expand: vParseCondExpand(line); return;
      default: break;
    }
    if (titleOnly_) return;
    switch (section_) {
      case Section::MemoJapanese: addMemo(0, line); return;
      case Section::MemoEnglish: addMemo(1, line); return;
      case Section::MemoSimplified: addMemo(2, line); return;
      case Section::MemoTraditional: addMemo(3, line); return;
      case Section::WaveSet: vParseCondWaveSet(line); return;
      case Section::Trigger: vParseCondTrigger(line); return;
      case Section::Cursor: vParseCondCursor(line); return;
      case Section::Data:
        if (withData_) vParseCondData(line);
        return;
      default: return;
    }
  }

  // A converted trigger channel's level was written in raw drive units: it is
  // multiplied by the multiplier its {Expand} line gave. False when the product
  // is not a number.
  bool finish() {
    ScopeTriggerSetting& t = scope_.udLoadedTrigger;
    if (t.wTrigCh < 0 || t.wTrigCh >= static_cast<std::int32_t>(kScopeChannels)) return true;
    const ScopeChannelSetting& c = scope_.udLoadedChannels[static_cast<std::size_t>(t.wTrigCh)];
    if (c.boConverted == 0) return true;
    const double level = t.dTrigLevel * c.udConvert.dMultiplier;
    if (!std::isfinite(level)) return false;
    t.dTrigLevel = level;
    return true;
  }

 private:
  // "!", "?" and "$" mark the English, simplified and traditional Chinese
  // titles; the first line of each language counts.
  void vParseCondTitle(View line) {
    std::size_t language = 0;
    switch (line.front()) {
      case u'!': language = 1; break;
      case u'?': language = 2; break;
      case u'$': language = 3; break;
      default: break;
    }
    std::string& title = scope_.csLoadedTitle[language];
    if (!title.empty()) return;
    title = codepage::toUtf8(language == 0 ? line : line.substr(1));
  }

  void addMemo(std::size_t language, View line) {
    scope_.csLoadedMemo[language] += codepage::toUtf8(line);
    scope_.csLoadedMemo[language] += "\r\n";
  }

  void vParseCondWaveSet(View line) {
    const bool isChannel = columns(line, 2, 5).starts_with(u"CH");
    std::size_t index = kMathChannel;
    if (isChannel) {
      const auto digit = channelDigit(column(line, 4));
      if (!digit) return;
      index = *digit;
    }
    const double no = value(columns(line, 8, 12));
    std::int32_t first = 0;
    std::int32_t second = 0;
    if (!isChannel) {
      // MATH's No: first operand x 10 + second operand, each a channel 0-3.
      first = integerOf(no / 10.0);
      second = integerOf(no) % 10;
      if (first < 0 || first > 3 || second < 0 || second > 3) return;
    }

    ScopeChannelSetting& c = scope_.udLoadedChannels[index];
    c.boOn = kFlagOn;
    if (isChannel) {
      c.wSource = integerOf(no);
      c.boConverted = c.wSource > 999 ? kFlagOn : kFlagOff;
    } else {
      c.boMath = kFlagOn;
      c.wSource = first;
      c.wParam2 = second;
    }
    if (column(line, 15) == u'D') c.boDigital = kFlagOn;
    c.wPosition = integerOf(value(columns(line, 21, 22)));
    if (column(line, 28) == u'T') c.boDisplay = kFlagOn;

    if (c.boDigital != 0) {
      for (std::size_t k = 0; k < kBitSlots; ++k) {
        const View slot = trimmed(columns(line, 36 + 5 * k, 39 + 5 * k));
        if (!slot.starts_with(u"T")) continue;
        c.boBitOn[k] = kFlagOn;
        c.wBitNo[k] = integerOf(value(slot.substr(std::min<std::size_t>(2, slot.size()), 2)));
      }
      return;
    }
    c.dUnitDiv = value(trimmed(columns(line, 36, 45)));
    c.dOffset = value(trimmed(columns(line, 47, 56)));
    if (isChannel) return;
    const View op = trimmed(columns(line, 57, 66));
    c.wOperator = 0;
    if (op == u"-") c.wOperator = 1;
    else if (op == u"*") c.wOperator = 2;
    else if (op == u"/") c.wOperator = 3;
  }

  void vParseCondTrigger(View line) {
    std::int32_t mode = 0;
    switch (column(line, 10)) {
      case u'N': mode = 1; break;
      case u'S': mode = 2; break;
      default: break;
    }
    std::optional<std::int32_t> channel;
    if (mode != 0) {
      channel = channelField(columns(line, 26, 29), column(line, 28));
      if (!channel) return;
    }
    ScopeTriggerSetting& t = scope_.udLoadedTrigger;
    t.wTimeDiv = integerOf(value(columns(line, 2, 5)));
    t.wTrigMode = mode;
    if (mode == 0) return;
    if (column(line, 19) == u'R') t.wTrigEdge = 1;
    else if (column(line, 19) == u'F') t.wTrigEdge = 0;
    t.wTrigCh = *channel;
    t.dTrigLevel = value(columns(line, 33, 42));
    t.wTrigPosi = integerOf(value(columns(line, 46, 46)));
  }

  void vParseCondCursor(View line) {
    if (column(line, 3) != u'N') return;
    const bool timeCursors = columns(line, 12, 13) == u"DT";
    std::optional<std::int32_t> channel;
    if (!timeCursors) {
      channel = channelField(columns(line, 19, 22), column(line, 21));
      if (!channel) return;
    }
    ScopeTriggerSetting& t = scope_.udLoadedTrigger;
    t.boCursor = kFlagOn;
    t.wCursorMode = timeCursors ? 0 : 1;
    if (channel) t.wCursorCh = *channel;
    t.wCursor1 = integerOf(value(columns(line, 26, 32)));
    t.wCursor2 = integerOf(value(columns(line, 36, 42)));
  }

  // The extended monitor of a sub-number: the one of the list that has it
  // (the channel's source when several have it), else number 1000 + the
  // sub-number; -1 when the list has neither.
  std::int32_t extMonitorOfSubNo(std::int32_t subNo, std::int32_t source) const {
    std::int32_t first = -1;
    const std::int32_t count =
        std::clamp(monitors_.wExtMonitorCount, 0, static_cast<std::int32_t>(monitors_.udExtMonitors.size()));
    for (std::int32_t i = 0; i < count; ++i) {
      const model::ExtMonitorDef& m = monitors_.udExtMonitors[static_cast<std::size_t>(i)];
      if (m.wSubNo != subNo) continue;
      if (m.wNo == source) return i;
      if (first < 0) first = i;
    }
    return first >= 0 ? first : monitors_.wFindExtMonitor(1000 + subNo);
  }

  // The sub-number, the extended monitor it names and that monitor's texts,
  // and the multiplier. A sub-number that no listed monitor has (a file of
  // another drive) gets the number 1000 + sub-number, and the formula, the
  // evaluation text and the multiplier as the line gives them, so that the
  // channel reads back and saves again as it was.
  void vParseCondExpand(View line) {
    if (columns(line, 2, 3) != u"CH") return;
    const auto index = channelDigit(column(line, 4));
    if (!index) return;
    const View sub = trimmed(columns(line, 9, 11));
    if (sub.find(u'-') != View::npos) return;
    ScopeChannelSetting& c = scope_.udLoadedChannels[*index];
    model::ExtMonitorDef& x = c.udConvert;
    x.wSubNo = integerOf(value(sub));
    x.wNo = 1000 + x.wSubNo;
    const std::int32_t found = extMonitorOfSubNo(x.wSubNo, c.wSource);
    if (found < 0) {
      const std::string formula = codepage::toUtf8(trimmed(columns(line, 14, 41)));
      x.csName.clear();
      x.csMemo.clear();
      x.csFormula = formula;
      x.csFormula2 = formula;
      x.csEvalData = codepage::toUtf8(trimmed(columns(line, 43, 70)));
      x.dMultiplier = value(trimmed(columnsFrom(line, 72)));
      return;
    }
    const model::ExtMonitorDef& monitor = monitors_.udExtMonitors[static_cast<std::size_t>(found)];
    x.wNo = monitor.wNo;
    x.csName = monitor.csName;
    x.csFormula = monitor.csFormula;
    x.csFormula2 = monitor.csFormula2;
    x.csMemo = monitor.csMemo;
    x.dMultiplier = value(trimmed(columnsFrom(line, 72)));
  }

  // Up to four fields for CH1-CH4: "S" at the end marks an empty slot, any
  // other field is the raw value. At most 100 rows.
  void vParseCondData(View line) {
    if (scope_.wLoadedRows >= static_cast<std::int32_t>(kScreenSlots)) return;
    const auto slot = static_cast<std::size_t>(scope_.wLoadedRows);
    const std::vector<Text> fields = services::splitFields(Text(line));
    for (std::size_t ch = 0; ch < kScopeSignalChannels && ch < fields.size(); ++ch) {
      ScopeChannelSamples& s = scope_.udLoadedBuf.channels[ch];
      const Text& field = fields[ch];
      if (!field.empty() && field.back() == u'S') {
        s.empty[slot] = kFlagOn;
        continue;
      }
      s.raw[slot] = integerOf(value(trimmed(field)));
      s.empty[slot] = kFlagOff;
    }
    if (!fields.empty()) ++scope_.wLoadedRows;
  }

  Oscillo& scope_;
  const model::MonitorList& monitors_;
  const bool titleOnly_;
  const bool withData_;
  Section section_ = Section::None;
};

}  // namespace

std::int32_t wReadScopeCondFile(Oscillo& scope, const CondFileContext& context, const std::filesystem::path& path,
                                bool titleOnly, bool withData) {
  vClearLoadedScopeData(scope);
  if (context.plot != nullptr && context.plot->boLoadedAndVisible()) context.plot->ResetGraph();
  const services::TextFileResult file = services::csReadTextFile(path);
  if (!file.ok) return -1;
  // An EUC file is refused with a message and gives no text, as does one that
  // cannot be decoded: neither holds settings to apply.
  if (file.encoding == services::EncodingTag::EUC || file.text.empty()) return -1;

  CondParser parser(scope, context.monitors, titleOnly, withData);
  // The walk stops when fewer than three characters remain.
  const View text(file.text);
  std::size_t position = 1;
  Text line;
  while (position + 1 < text.size()) {
    position += services::wGetLine(text, position, line);
    if (line.empty()) continue;
    if (line.front() == u'{')
      parser.vSetCondSection(line);
    else
      parser.vParseCondLine(line);
  }
  return parser.finish() ? 0 : -1;
}

}  // namespace tev::scope
