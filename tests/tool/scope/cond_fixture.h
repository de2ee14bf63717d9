#pragma once
// Condition files in a temporary folder: a scope state, an extended-monitor
// list, stand-ins of the plot window and the acquisition panel that record
// what they are asked, and the setting the golden files show.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/codepage/code_page.h"
#include "platform/codepage/utf.h"
#include "tests/support/temp_dir.h"
#include "tool/scope/cond_file.h"
#include "tool/scope/oscillo.h"
#include "tool/services/model/monitor_list.h"
#include "tool/services/text/text_file.h"

namespace tev::scope::testing {

// Every call a stand-in window receives, in order, with the applying flag as
// it stood at the call.
struct WindowCall {
  std::string name;
  bool applying = false;
  bool operator==(const WindowCall&) const = default;
};
using WindowCalls = std::vector<WindowCall>;

inline void PrintTo(const WindowCall& call, std::ostream* os) {
  *os << call.name << (call.applying ? " (applying)" : "");
}

class RecordingPlot : public ScopePlotWindow {
 public:
  RecordingPlot(const Oscillo& scope, WindowCalls& calls) : scope_(scope), calls_(calls) {}
  bool visible = true;
  bool boLoadedAndVisible() const override { return visible; }
  void ResetGraph() override { record("plot.ResetGraph"); }
  void RedrawGraph() override { record("plot.RedrawGraph"); }
  void DispInfo() override { record("plot.DispInfo"); }
  void vDisCursor() override { record("plot.vDisCursor"); }

 private:
  void record(const char* name) { calls_.push_back({name, scope_.boScopeApplying != 0}); }
  const Oscillo& scope_;
  WindowCalls& calls_;
};

class RecordingPanel : public ScopeAcqPanel {
 public:
  RecordingPanel(const Oscillo& scope, WindowCalls& calls) : scope_(scope), calls_(calls) {}
  bool visible = true;
  bool boLoadedAndVisible() const override { return visible; }
  void WaveSet() override { record("panel.WaveSet"); }
  void ChangeEnable() override { record("panel.ChangeEnable"); }
  void SetParam() override { record("panel.SetParam"); }
  void SetUnit() override { record("panel.SetUnit"); }

 private:
  void record(const char* name) { calls_.push_back({name, scope_.boScopeApplying != 0}); }
  const Oscillo& scope_;
  WindowCalls& calls_;
};

// The extended monitors the condition files name: 1302 is the torque command
// through 100/4096, 1306 the following error (its second formula differs).
inline constexpr std::string_view kExtMonitorCsv =
    "1300,Motor speed,1,0.001,r/min,m/s,\n"
    "1302,Torque command,100/4096,100/4096,%,%,torque in percent\n"
    "1306,Following error,1/8192,0.001,rev,mm,\n";

// A text file's bytes: UTF-16LE with the mark, or a code page.
inline std::string utf16File(std::string_view utf8) { return services::byTextToBytes(utf8, true); }
inline std::string codePageFile(codepage::CodePage page, std::string_view utf8) {
  return codepage::encodeFromUtf8(page, utf8).bytes;
}

// A text with LF line ends, turned into the CR LF the files use.
inline std::string crlf(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// The least a settings read takes: a {Wave Set} section and an AUTO {Trigger}
// line. The sections of a case follow it; their lines come later and so decide.
inline constexpr std::string_view kLeastCondFile =
    "{Wave Set}\n"
    "{Trigger}\n 100   | AUTO   |      |      |            |      \n";
inline std::string least(std::string_view sections) { return std::string(kLeastCondFile) + std::string(sections); }

// The line after `above` in the text, or "" when there is none.
inline std::string lineAfter(const std::string& text, std::string_view above) {
  std::istringstream in(text);
  std::string line;
  bool next = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (next) return line;
    next = line == above;
  }
  return {};
}

class CondFiles : public ::testing::Test {
 protected:
  CondFiles() {
    monitors.loadExtMonitorCsvText(crlf(kExtMonitorCsv));
    context.csBaseString = "J6-STD1-0100";
    context.csAdjustString = "A03";
  }

  std::filesystem::path file(std::string_view name) const { return folder / name; }
  void writeUtf16(std::string_view name, std::string_view utf8) const {
    tev::testing::writeFixture(file(name), utf16File(crlf(utf8)));
  }
  std::int32_t read(std::string_view name, bool titleOnly, bool withData) {
    return wReadScopeCondFile(*scope, context, file(name), titleOnly, withData);
  }
  std::int32_t write(std::string_view name, std::string_view title, std::string_view memo, bool withData) {
    return wWriteScopeCondFile(*scope, context, file(name), title, memo, withData);
  }
  // The written file as UTF-8 text (its mark dropped).
  std::string writtenText(std::string_view name) const {
    const std::string bytes = tev::testing::readFile(file(name));
    std::u16string text;
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
      text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                           (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    return codepage::toUtf8(text);
  }

  // The live setting of the golden files: CH1 analog, CH2 digital, CH3 an
  // analog extended monitor through its formula, CH4 off, MATH = CH3 - CH1;
  // NORMAL trigger on falling edges of CH3 at 12.5 (512 raw), value cursors
  // on CH3.
  void setGoldenSetting() {
    for (ScopeChannelSetting& c : scope->udScopeChannels) c = ScopeChannelSetting{};
    ScopeChannelSetting& ch1 = scope->udScopeChannels[0];
    ch1.boOn = kFlagOn;
    ch1.wSource = 300;
    ch1.wPosition = 2;
    ch1.boDisplay = kFlagOn;
    ch1.dUnitDiv = 1000.0;
    ch1.dOffset = -12.5;

    ScopeChannelSetting& ch2 = scope->udScopeChannels[1];
    ch2.boOn = kFlagOn;
    ch2.wSource = 313;
    ch2.boDigital = kFlagOn;
    ch2.wPosition = 6;
    ch2.boDisplay = kFlagOff;
    ch2.boBitOn = {kFlagOn, kFlagOn, 0, kFlagOn, 0, 0, 0, 0};
    ch2.wBitNo = {0, 5, 7, 12, 0, 0, 0, 0};

    ScopeChannelSetting& ch3 = scope->udScopeChannels[2];
    ch3.boOn = kFlagOn;
    ch3.wSource = 1302;
    ch3.wPosition = 8;
    ch3.boDisplay = kFlagOn;
    ch3.dUnitDiv = 0.5;
    ch3.dOffset = 0.0025;
    ch3.boConverted = kFlagOn;
    ch3.udConvert.wNo = 1302;
    ch3.udConvert.wSubNo = 302;
    ch3.udConvert.csName = "Torque command";
    ch3.udConvert.csFormula = "100/4096";
    ch3.udConvert.csFormula2 = "100/4096";
    ch3.udConvert.csUnit = "%";
    ch3.udConvert.csEvalData = "100/4096";
    ch3.udConvert.dMultiplier = 100.0 / 4096.0;

    scope->udScopeChannels[3].wSource = 371;

    ScopeChannelSetting& math = scope->udScopeChannels[4];
    math.boOn = kFlagOn;
    math.boMath = kFlagOn;
    math.wSource = 2;
    math.wParam2 = 0;
    math.wOperator = 1;
    math.wPosition = 5;
    math.boDisplay = kFlagOn;
    math.dUnitDiv = 2000.0;
    math.dOffset = 0.0;

    applyTriggerDefaults(scope->udScopeTrigger);
    ScopeTriggerSetting& t = scope->udScopeTrigger;
    t.wTimeDiv = 50;
    t.wTrigMode = 1;
    t.wTrigEdge = 0;
    t.wTrigCh = 2;
    t.dTrigLevel = 12.5;
    t.wTrigPosi = 3;
    t.boCursor = kFlagOn;
    t.wCursorMode = 1;
    t.wCursorCh = 2;
    t.wCursor1 = 75;
    t.wCursor2 = 210;
  }

  // Samples of the golden file with data: slots 0 to 2 hold CH1-CH3, slot 3
  // CH1 alone; CH4 and the other slots hold none.
  void setGoldenSamples() {
    scope->udScopeSaveBuf.clear();
    const std::int32_t ch1[] = {100, -250, 0, 7};
    const std::int32_t ch2[] = {33, 0, 4097};
    const std::int32_t ch3[] = {1024, 2048, -4096};
    for (std::size_t slot = 0; slot < 4; ++slot) fill(0, slot, ch1[slot]);
    for (std::size_t slot = 0; slot < 3; ++slot) {
      fill(1, slot, ch2[slot]);
      fill(2, slot, ch3[slot]);
    }
  }
  void fill(std::size_t channel, std::size_t slot, std::int32_t raw) {
    scope->udScopeSaveBuf.channels[channel].raw[slot] = raw;
    scope->udScopeSaveBuf.channels[channel].empty[slot] = kFlagOff;
  }

  tev::testing::TempDir folder;
  // The state is large: keep it off the stack.
  std::unique_ptr<Oscillo> scope = std::make_unique<Oscillo>();
  model::ValueTables values;
  model::MonitorList monitors{values};
  WindowCalls calls;
  RecordingPlot plot{*scope, calls};
  RecordingPanel panel{*scope, calls};
  CondFileContext context{.monitors = monitors};
};

}  // namespace tev::scope::testing
