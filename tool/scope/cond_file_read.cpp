// The condition file's reader: the line walk, the section headers and the
// column rules of each section, into the loaded copy.
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/codepage/utf.h"
#include "tool/scope/cond_file.h"
#include "tool/scope/scope_flags.h"
#include "tool/services/text/load_text.h"
#include "tool/services/text/text_lines.h"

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

// The sections a settings read needs, with the lines each holds at least: a
// file that lacks one (a file cut short) is refused. A converted channel
// needs its {Expand} line as well.
struct RequiredSection {
  Section section;
  std::string_view header;
  std::int32_t lines;
};
constexpr RequiredSection kRequiredSections[] = {
    {Section::WaveSet, "{Wave Set}", 0},
    {Section::Trigger, "{Trigger}", 1},
};
constexpr std::string_view kExpandHeader = "{Expand}";
constexpr std::string_view kChannelNames[kScopeSignalChannels] = {"CH1", "CH2", "CH3", "CH4"};
// The {Data} section of a file with samples holds one row a slot.
constexpr std::string_view kDataHeader = "{Data}";
// The fields of a {Data} row: CH1 to CH4.
constexpr std::size_t kDataFields = kScopeSignalChannels;
// A digital slot names one bit of a 32-bit word.
constexpr std::int32_t kHighestBit = 31;

class CondParser {
 public:
  CondParser(ScopeLoadedCopy& copy, const model::MonitorList& monitors, bool titleOnly, bool withData)
      : copy_(copy), monitors_(monitors), titleOnly_(titleOnly), withData_(withData) {}

  // The file's next line; false once the file is refused (refusal()).
  bool line(View line) {
    ++lineNo_;
    if (line.empty()) return true;
    if (!started_) {
      if (line.front() == u'#') return true;
      // The first line that holds something opens a section of a condition file.
      if (line.front() != u'{' || sectionOf(line) == Section::Ignored)
        return refuse(services::lineRefusal(kMsgNotCondFile, lineNo_));
      started_ = true;
    }
    if (line.front() == u'{') {
      vSetCondSection(line);
      return true;
    }
    vParseCondLine(line);
    return !refusal_;
  }

  // After the last line: the sections a settings read needs are there and
  // complete; a converted trigger channel's level, written in raw drive units,
  // is multiplied by the multiplier its {Expand} line gave. False when the
  // file is refused.
  bool finish() {
    if (!titleOnly_) {
      for (const RequiredSection& r : kRequiredSections) {
        const SectionSeen& seen = seen_[static_cast<std::size_t>(r.section)];
        if (!seen.present) return refuse(services::LoadRefusal{services::kMsgLoadNoSection, std::string(r.header)});
        if (seen.lines < r.lines) return refuse(shortSection(r.header, seen.lines, r.lines));
      }
      for (std::size_t ch = 0; ch < kScopeSignalChannels; ++ch) {
        const ScopeChannelSetting& c = copy_.udLoadedChannels[ch];
        if (isOn(c.boOn) && isOn(c.boConverted) && !expandRead_[ch]) {
          return refuse(services::LoadRefusal{kMsgNoChannelLine, std::string(kExpandHeader),
                                              std::string(kChannelNames[ch])});
        }
      }
      const SectionSeen& data = seen_[static_cast<std::size_t>(Section::Data)];
      const auto slots = static_cast<std::int32_t>(kScreenSlots);
      if (withData_ && data.present && copy_.wLoadedRows < slots)
        return refuse(shortSection(kDataHeader, copy_.wLoadedRows, slots));
    }
    ScopeTriggerSetting& t = copy_.udLoadedTrigger;
    if (t.wTrigCh < 0 || t.wTrigCh >= static_cast<std::int32_t>(kScopeChannels)) return true;
    const ScopeChannelSetting& c = copy_.udLoadedChannels[static_cast<std::size_t>(t.wTrigCh)];
    if (c.boConverted == 0) return true;
    const double level = t.dTrigLevel * c.udConvert.dMultiplier;
    if (!std::isfinite(level)) return refuse(services::lineRefusal(services::kMsgLoadOutOfRange, triggerLine_, "LEVEL"));
    t.dTrigLevel = level;
    return true;
  }

  const std::optional<services::LoadRefusal>& refusal() const { return refusal_; }

 private:
  struct SectionSeen {
    bool present = false;
    std::int32_t lines = 0;  // lines that are not empty or comments
  };
  static constexpr std::int32_t kMsgNotCondFile = 104;
  static constexpr std::int32_t kMsgNoChannelLine = 114;

  static services::LoadRefusal shortSection(std::string_view header, std::int32_t lines, std::int32_t needed) {
    return {services::kMsgLoadShortSection, std::string(header), std::to_string(lines), std::to_string(needed)};
  }

  bool refuse(services::LoadRefusal why) {
    if (!refusal_) refusal_ = std::move(why);
    return false;
  }

  void vSetCondSection(View header) {
    section_ = sectionOf(header);
    seen_[static_cast<std::size_t>(section_)].present = true;
  }

  void vParseCondLine(View line) {
    if (services::isSkippedLine(line)) return;
    ++seen_[static_cast<std::size_t>(section_)].lines;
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

  // The line reaches column `first`; otherwise the file is refused: the line
  // ends before the field `name` that starts there.
  bool reaches(View line, std::size_t first, std::string_view name) {
    if (line.size() >= first) return true;
    return refuse(services::lineRefusal(services::kMsgLoadLineEnds, lineNo_, name));
  }

  // The number a field holds (blanks around it allowed); nothing, with the
  // file refused, when the field is not a number or does not fit.
  std::optional<double> number(View field, std::string_view name, bool integer) {
    const services::FieldNumber n = services::readFieldNumber(codepage::toUtf8(field), integer);
    switch (n.verdict) {
      case services::NumberVerdict::Number: return n.value;
      case services::NumberVerdict::NotANumber:
        refuse(services::lineRefusal(services::kMsgLoadNotANumber, lineNo_, name));
        return std::nullopt;
      case services::NumberVerdict::OutOfRange: break;
    }
    refuse(services::lineRefusal(services::kMsgLoadOutOfRange, lineNo_, name));
    return std::nullopt;
  }
  // The number in columns `first` to `last` of the line (to its end when
  // `last` is 0).
  std::optional<double> columnNumber(View line, std::size_t first, std::size_t last, std::string_view name,
                                     bool integer) {
    if (!reaches(line, first, name)) return std::nullopt;
    return number(last == 0 ? columnsFrom(line, first) : columns(line, first, last), name, integer);
  }
  std::optional<std::int32_t> columnInteger(View line, std::size_t first, std::size_t last, std::string_view name) {
    const std::optional<double> n = columnNumber(line, first, last, name, true);
    if (!n) return std::nullopt;
    return static_cast<std::int32_t>(*n);
  }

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
    std::string& title = copy_.csLoadedTitle[language];
    if (!title.empty()) return;
    title = codepage::toUtf8(language == 0 ? line : line.substr(1));
  }

  void addMemo(std::size_t language, View line) {
    copy_.csLoadedMemo[language] += codepage::toUtf8(line);
    copy_.csLoadedMemo[language] += "\r\n";
  }

  void vParseCondWaveSet(View line) {
    const bool isChannel = columns(line, 2, 5).starts_with(u"CH");
    std::size_t index = kMathChannel;
    if (isChannel) {
      const auto digit = channelDigit(column(line, 4));
      if (!digit) return;
      index = *digit;
    }
    const std::optional<std::int32_t> no = columnInteger(line, 8, 12, "No");
    if (!no) return;
    std::int32_t first = 0;
    std::int32_t second = 0;
    if (!isChannel) {
      // MATH's No: first operand x 10 + second operand, each a channel 0-3.
      first = static_cast<std::int32_t>(std::nearbyint(*no / 10.0));
      second = *no % 10;
      if (first < 0 || first > 3 || second < 0 || second > 3) return;
    }
    const bool digital = column(line, 15) == u'D';
    const std::optional<std::int32_t> position = columnInteger(line, 21, 22, "POSI");
    if (!position) return;

    ScopeChannelSetting c = copy_.udLoadedChannels[index];
    c.boOn = kFlagOn;
    if (isChannel) {
      c.wSource = *no;
      c.boConverted = c.wSource > 999 ? kFlagOn : kFlagOff;
    } else {
      c.boMath = kFlagOn;
      c.wSource = first;
      c.wParam2 = second;
    }
    if (digital) c.boDigital = kFlagOn;
    c.wPosition = *position;
    if (column(line, 28) == u'T') c.boDisplay = kFlagOn;

    if (isOn(c.boDigital)) {
      for (std::size_t k = 0; k < kBitSlots; ++k) {
        if (!reaches(line, 36 + 5 * k, "CONDITION")) return;
        const View slot = trimmed(columns(line, 36 + 5 * k, 39 + 5 * k));
        if (!slot.starts_with(u"T")) continue;
        const std::optional<double> bit = number(slot.substr(std::min<std::size_t>(2, slot.size()), 2), "CONDITION", true);
        if (!bit) return;
        if (*bit < 0 || *bit > kHighestBit) {
          refuse(services::lineRefusal(services::kMsgLoadOutOfRange, lineNo_, "CONDITION"));
          return;
        }
        c.boBitOn[k] = kFlagOn;
        c.wBitNo[k] = static_cast<std::int32_t>(*bit);
      }
      copy_.udLoadedChannels[index] = c;
      return;
    }
    const std::optional<double> unitDiv = columnNumber(line, 36, 45, "UNIT/DIV", false);
    if (!unitDiv) return;
    const std::optional<double> offset = columnNumber(line, 47, 56, "OFFSET", false);
    if (!offset) return;
    c.dUnitDiv = *unitDiv;
    c.dOffset = *offset;
    if (!isChannel) {
      const View op = trimmed(columns(line, 57, 66));
      c.wOperator = 0;
      if (op == u"-") c.wOperator = 1;
      else if (op == u"*") c.wOperator = 2;
      else if (op == u"/") c.wOperator = 3;
    }
    copy_.udLoadedChannels[index] = c;
  }

  void vParseCondTrigger(View line) {
    triggerLine_ = lineNo_;
    const std::optional<std::int32_t> timeDiv = columnInteger(line, 2, 5, "TIME");
    if (!timeDiv || !reaches(line, 10, "MODE")) return;
    std::int32_t mode = 0;
    switch (column(line, 10)) {
      case u'N': mode = 1; break;
      case u'S': mode = 2; break;
      default: break;
    }
    ScopeTriggerSetting t = copy_.udLoadedTrigger;
    t.wTimeDiv = *timeDiv;
    t.wTrigMode = mode;
    if (mode != 0) {
      if (!reaches(line, 26, "CH")) return;
      const std::optional<std::int32_t> channel = channelField(columns(line, 26, 29), column(line, 28));
      if (!channel) return;
      const std::optional<double> level = columnNumber(line, 33, 42, "LEVEL", false);
      if (!level) return;
      const std::optional<std::int32_t> position = columnInteger(line, 46, 46, "POSI");
      if (!position) return;
      if (column(line, 19) == u'R') t.wTrigEdge = 1;
      else if (column(line, 19) == u'F') t.wTrigEdge = 0;
      t.wTrigCh = *channel;
      t.dTrigLevel = *level;
      t.wTrigPosi = *position;
    }
    copy_.udLoadedTrigger = t;
  }

  void vParseCondCursor(View line) {
    if (column(line, 3) != u'N') return;
    if (!reaches(line, 12, "MODE")) return;
    const bool timeCursors = columns(line, 12, 13) == u"DT";
    std::optional<std::int32_t> channel;
    if (!timeCursors) {
      if (!reaches(line, 19, "CH")) return;
      channel = channelField(columns(line, 19, 22), column(line, 21));
      if (!channel) return;
    }
    const std::optional<std::int32_t> cursor1 = columnInteger(line, 26, 32, "CURSOR1");
    if (!cursor1) return;
    const std::optional<std::int32_t> cursor2 = columnInteger(line, 36, 42, "CURSOR2");
    if (!cursor2) return;
    ScopeTriggerSetting& t = copy_.udLoadedTrigger;
    t.boCursor = kFlagOn;
    t.wCursorMode = timeCursors ? 0 : 1;
    if (channel) t.wCursorCh = *channel;
    t.wCursor1 = *cursor1;
    t.wCursor2 = *cursor2;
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
  // another drive) gets the number 1000 + the sub-number, and the formula, the
  // evaluation text and the multiplier as the line gives them, so that the
  // channel reads back and saves again as it was.
  void vParseCondExpand(View line) {
    if (columns(line, 2, 3) != u"CH") return;
    const auto index = channelDigit(column(line, 4));
    if (!index) return;
    if (!reaches(line, 9, "CyNo")) return;
    const View sub = trimmed(columns(line, 9, 11));
    if (sub.find(u'-') != View::npos) return;
    const std::optional<double> subNo = number(sub, "CyNo", true);
    if (!subNo) return;
    const std::optional<double> multiplier = columnNumber(line, 72, 0, "Multiplier", false);
    if (!multiplier) return;
    ScopeChannelSetting& c = copy_.udLoadedChannels[*index];
    model::ExtMonitorDef& x = c.udConvert;
    x.wSubNo = static_cast<std::int32_t>(*subNo);
    x.wNo = 1000 + x.wSubNo;
    x.dMultiplier = *multiplier;
    expandRead_[*index] = true;
    const std::int32_t found = extMonitorOfSubNo(x.wSubNo, c.wSource);
    if (found < 0) {
      const std::string formula = codepage::toUtf8(trimmed(columns(line, 14, 41)));
      x.csName.clear();
      x.csMemo.clear();
      x.csFormula = formula;
      x.csFormula2 = formula;
      x.csEvalData = codepage::toUtf8(trimmed(columns(line, 43, 70)));
      return;
    }
    const model::ExtMonitorDef& monitor = monitors_.udExtMonitors[static_cast<std::size_t>(found)];
    x.wNo = monitor.wNo;
    x.csName = monitor.csName;
    x.csFormula = monitor.csFormula;
    x.csFormula2 = monitor.csFormula2;
    x.csMemo = monitor.csMemo;
  }

  // Four fields for CH1-CH4: "S" at the end marks an empty slot, any other
  // field is the raw value. At most 100 rows; further rows are not read.
  void vParseCondData(View line) {
    if (copy_.wLoadedRows >= static_cast<std::int32_t>(kScreenSlots)) return;
    const auto slot = static_cast<std::size_t>(copy_.wLoadedRows);
    const std::vector<Text> fields = services::splitFields(Text(line));
    if (fields.size() < kDataFields) {
      refuse(services::lineRefusal(services::kMsgLoadFieldCount, lineNo_, std::to_string(fields.size()),
                                   std::to_string(kDataFields)));
      return;
    }
    ScopeDisplayBuffer& buf = copy_.udLoadedBuf;
    for (std::size_t ch = 0; ch < kDataFields; ++ch) {
      const Text& field = fields[ch];
      if (!field.empty() && field.back() == u'S') {
        buf.channels[ch].empty[slot] = kFlagOn;
        continue;
      }
      const std::optional<double> raw = number(field, kChannelNames[ch], true);
      if (!raw) return;
      buf.channels[ch].raw[slot] = static_cast<std::int32_t>(*raw);
      buf.channels[ch].empty[slot] = kFlagOff;
    }
    ++copy_.wLoadedRows;
  }

  ScopeLoadedCopy& copy_;
  const model::MonitorList& monitors_;
  const bool titleOnly_;
  const bool withData_;
  Section section_ = Section::None;
  std::array<SectionSeen, static_cast<std::size_t>(Section::Expand) + 1> seen_{};
  std::int32_t lineNo_ = 0;
  std::int32_t triggerLine_ = 0;
  std::array<bool, kScopeSignalChannels> expandRead_{};  // a channel's {Expand} line gave its conversion
  bool started_ = false;
  std::optional<services::LoadRefusal> refusal_;
};

// Empties a loaded copy (the scope's, or one a read fills): the converted flags
// and the conversion records keep what the last read gave them.
void clearLoadedCopy(ScopeLoadedCopy& copy) {
  for (ScopeChannelSamples& s : copy.udLoadedBuf.channels) {
    for (std::size_t slot = 0; slot < kScreenSlots; ++slot) {
      s.raw[slot] = 0;
      s.processed[slot] = 0;
      s.empty[slot] = kFlagOn;
    }
  }

  for (std::size_t i = 0; i < kScopeChannels; ++i) {
    ScopeChannelSetting& c = copy.udLoadedChannels[i];
    c.boAssigned = 0;
    c.boOn = 0;
    c.wSource = 0;
    c.dUnitDiv = 0.0;
    c.wPosition = 0;
    c.wParam2 = 0;
    c.boDigital = 0;
    c.boBitOn.fill(0);
    c.wBitNo.fill(0);
    c.dOffset = 0.0;
    c.wOperator = 0;
    c.boMath = i == kMathChannel ? kFlagOn : kFlagOff;
    c.boDisplay = 0;
  }

  for (std::string& title : copy.csLoadedTitle) title.clear();
  for (std::string& memo : copy.csLoadedMemo) memo.clear();

  ScopeTriggerSetting& t = copy.udLoadedTrigger;
  t.wTrigMode = 0;
  t.wTrigPosi = 0;
  t.wTrigCh = 0;
  t.dTrigLevel = 0.0;
  t.boCursor = 0;
  t.wCursorMode = 0;
  t.wCursorCh = 0;
  t.wCursor1 = 0;
  t.wCursor2 = 0;
  t.wTimeDiv = 100;
  t.wTrigEdge = 1;

  copy.wLoadedRows = 0;
}

}  // namespace

void vClearLoadedScopeData(Oscillo& scope) { clearLoadedCopy(scope); }

std::int32_t wReadScopeCondFile(Oscillo& scope, const CondFileContext& context, const std::filesystem::path& path,
                                bool titleOnly, bool withData, std::string* why) {
  const auto refused = [why](const services::LoadRefusal& refusal) {
    if (why != nullptr) *why = refusal.text();
    return -1;
  };
  const services::LoadText file = services::readLoadText(path);
  if (file.refusal) return refused(*file.refusal);
  if (const std::optional<std::int32_t> line = services::firstNonTextLine(file.text))
    return refused(services::lineRefusal(services::kMsgLoadNotText, *line));

  // The file is read into a copy of its own, which starts from the scope's
  // conversion records (they stay from the last read).
  auto copy = std::make_unique<ScopeLoadedCopy>(static_cast<const ScopeLoadedCopy&>(scope));
  clearLoadedCopy(*copy);
  CondParser parser(*copy, context.monitors, titleOnly, withData);
  // The walk stops when fewer than three characters remain.
  const View text(file.text);
  std::size_t position = 1;
  Text line;
  while (position + 1 < text.size()) {
    position += services::wGetLine(text, position, line);
    if (!parser.line(line)) return refused(*parser.refusal());
  }
  if (!parser.finish()) return refused(*parser.refusal());

  static_cast<ScopeLoadedCopy&>(scope) = std::move(*copy);
  return 0;
}

}  // namespace tev::scope
