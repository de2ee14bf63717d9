#pragma once
// Preset files CLISTnn.CSV for the preset picker's tests, written as the
// condition-file writer writes a setting, with a title and a memo in each of
// the four languages (Japanese, English, simplified and traditional Chinese).

#include <array>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/codepage/utf.h"
#include "tests/support/temp_dir.h"
#include "tool/scope/cond_file.h"
#include "tool/scope/oscillo.h"
#include "tool/scope/scope_presets.h"
#include "tool/services/text/text_file.h"

namespace tev::scope::testing {

using LanguageTexts = std::array<std::string, kScopeLanguages>;

inline std::string replaceOnce(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// Writes preset `number` into `datFolder` with the live setting `edit` makes
// (from the defaults).
inline void writePreset(const std::filesystem::path& datFolder, std::int32_t number, const CondFileContext& context,
                        const LanguageTexts& titles, const LanguageTexts& memos,
                        const std::function<void(Oscillo&)>& edit) {
  Oscillo s;
  s.vDefaultScopeChannels();
  s.vDefaultScopeTrigger();
  edit(s);
  const std::optional<std::u16string> text = scopeCondText(s, context, "@T@", "@M@", false);
  ASSERT_TRUE(text.has_value());
  std::string utf8 = codepage::toUtf8(*text);
  utf8 = replaceOnce(utf8, "{Title}\r\n@T@\r\n",
                     "{Title}\r\n" + titles[0] + "\r\n!" + titles[1] + "\r\n?" + titles[2] + "\r\n$" + titles[3] +
                         "\r\n");
  utf8 = replaceOnce(utf8, "{Memo}\r\n@M@\r\n",
                     "{Memo}\r\n" + memos[0] + "\r\n\r\n{!Memo}\r\n" + memos[1] + "\r\n\r\n{?Memo}\r\n" + memos[2] +
                         "\r\n\r\n{$Memo}\r\n" + memos[3] + "\r\n");
  std::filesystem::create_directories(datFolder);
  tev::testing::writeFixture(scopePresetPath(datFolder, number),
                             services::byTextToBytes(codepage::toUtf16(utf8), true));
}

inline void analogChannel(Oscillo& s, std::size_t ch, std::int32_t source, double unitDiv, double offset) {
  ScopeChannelSetting& c = s.udScopeChannels[ch];
  c.boOn = c.boDisplay = kFlagOn;
  c.wSource = source;
  c.dUnitDiv = unitDiv;
  c.dOffset = offset;
}

// The fixture set: 00 two analog channels, NORMAL on falling edges of CH2;
// 03 MATH = CH1 - CH2, SINGLE on rising edges of CH1; 07 a DIGITAL CH1 with
// an AUTO trigger. Numbers 01, 02 and 04 to 06 are missing.
inline void writePresetSet(const std::filesystem::path& datFolder, const CondFileContext& context) {
  writePreset(datFolder, 0, context, {"速度", "Speed", "速度zh", "速度tw"},
              {"メモ0", "memo 0 en", "memo 0 zh", "memo 0 tw"}, [](Oscillo& s) {
                analogChannel(s, 0, 300, 1000.0, 0.0);
                analogChannel(s, 1, 301, 500.0, -12.5);
                s.udScopeTrigger.wTimeDiv = 50;
                s.udScopeTrigger.wTrigMode = 1;
                s.udScopeTrigger.wTrigEdge = 0;
                s.udScopeTrigger.wTrigCh = 1;
                s.udScopeTrigger.dTrigLevel = 100.0;
                s.udScopeTrigger.wTrigPosi = 2;
              });
  writePreset(datFolder, 3, context, {"演算", "Math", "演算zh", "演算tw"},
              {"メモ3", "memo 3 en", "memo 3 zh", "memo 3 tw"}, [](Oscillo& s) {
                analogChannel(s, 0, 300, 1000.0, 0.0);
                analogChannel(s, 1, 302, 1000.0, 0.0);
                ScopeChannelSetting& math = s.udScopeChannels[kMathChannel];
                math.boOn = math.boDisplay = kFlagOn;
                math.wSource = 0;
                math.wParam2 = 1;
                math.wOperator = 1;
                math.dUnitDiv = 200.0;
                s.udScopeTrigger.wTimeDiv = 20;
                s.udScopeTrigger.wTrigMode = 2;
                s.udScopeTrigger.wTrigEdge = 1;
                s.udScopeTrigger.wTrigCh = 0;
                s.udScopeTrigger.dTrigLevel = 250.0;
                s.udScopeTrigger.wTrigPosi = 5;
              });
  writePreset(datFolder, 7, context, {"入出力", "I/O", "入出力zh", "入出力tw"},
              {"メモ7", "memo 7 en", "memo 7 zh", "memo 7 tw"}, [](Oscillo& s) {
                ScopeChannelSetting& c = s.udScopeChannels[0];
                c.boOn = c.boDisplay = c.boDigital = kFlagOn;
                c.wSource = 313;
                c.boBitOn[0] = kFlagOn;
                c.wBitNo[0] = 3;
                s.udScopeTrigger.wTimeDiv = 500;
                s.udScopeTrigger.wTrigMode = 0;
              });
}

}  // namespace tev::scope::testing
