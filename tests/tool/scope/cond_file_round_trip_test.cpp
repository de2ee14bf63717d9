// What the condition file writer writes, the reader reads back equal: the
// memo in each language, trigger and cursors on MATH, digital channels on
// extended monitors, converted channels whose monitor number is not 1000 +
// its sub-number, and generated settings; and what the reader takes from
// files whose fields were changed at random, the program saves so that it
// reads back equal.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <functional>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/tool/scope/cond_fixture.h"
#include "tests/tool/scope/plot_harness.h"
#include "tool/scope/plot_pipeline.h"

namespace tev::scope::testing {
namespace {

// The fixture's monitors, and two whose numbers are not 1000 + their
// sub-numbers: 1010 names sub-number 340, which 1340 also has.
constexpr std::string_view kMoreExtMonitors =
    "1010,Peak torque o340,1/10,1/20,Nm,Nm,\n"
    "1340,Load torque o340,3,3,%,%,\n"
    "1011,Peak speed o341,2,2,r/min,r/min,\n";

// The loaded copy as text, one field a line, so that a difference names the
// field: what the reader took from a file. The evaluation text is left out:
// the reader does not take it (the acquisition panel works it out afresh from
// the drive's values).
std::string loadedImage(const Oscillo& s) {
  std::ostringstream out;
  out.precision(17);
  for (std::size_t v = 0; v < kScopeLanguages; ++v) out << "memo " << v << ": " << s.csLoadedMemo[v] << "\n";
  for (std::size_t i = 0; i < kScopeChannels; ++i) {
    const ScopeChannelSetting& c = s.udLoadedChannels[i];
    out << "channel " << i << ": on " << int{c.boOn} << " source " << c.wSource << " digital " << int{c.boDigital}
        << " position " << c.wPosition << " shown " << int{c.boDisplay} << " unit/div " << c.dUnitDiv << " offset "
        << c.dOffset << " math " << int{c.boMath} << " operand2 " << c.wParam2 << " operator " << c.wOperator
        << " converted " << int{c.boConverted} << "\n  slots";
    for (std::size_t k = 0; k < kBitSlots; ++k) out << " " << int{c.boBitOn[k]} << "/" << c.wBitNo[k];
    const model::ExtMonitorDef& x = c.udConvert;
    out << "\n  monitor " << x.wNo << " sub " << x.wSubNo << " '" << x.csName << "' '" << x.csFormula << "' '"
        << x.csFormula2 << "' '" << x.csMemo << "' multiplier " << x.dMultiplier << "\n";
  }
  const ScopeTriggerSetting& t = s.udLoadedTrigger;
  out << "trigger: time/div " << t.wTimeDiv << " mode " << t.wTrigMode << " edge " << t.wTrigEdge << " channel "
      << t.wTrigCh << " level " << t.dTrigLevel << " position " << t.wTrigPosi << "\n";
  out << "cursors: on " << int{t.boCursor} << " mode " << t.wCursorMode << " channel " << t.wCursorCh << " at "
      << t.wCursor1 << ", " << t.wCursor2 << "\n";
  out << "rows " << s.wLoadedRows << "\n";
  for (std::size_t ch = 0; ch < kScopeSignalChannels; ++ch) {
    out << "samples " << ch << ":";
    for (std::size_t slot = 0; slot < kScreenSlots; ++slot) {
      const ScopeChannelSamples& samples = s.udLoadedBuf.channels[ch];
      if (samples.empty[slot] != 0) {
        out << " S";
      } else {
        out << " " << samples.raw[slot];
      }
    }
    out << "\n";
  }
  return out.str();
}

class CondRoundTrip : public CondFiles {
 protected:
  CondRoundTrip() { monitors.loadExtMonitorCsvText(crlf(std::string(kExtMonitorCsv) + std::string(kMoreExtMonitors))); }

 public:
  // A converted channel on extended monitor `no` of the list, with a multiplier.
  void convert(std::size_t channel, std::int32_t no, double multiplier) {
    const std::int32_t found = monitors.wFindExtMonitor(no);
    ASSERT_GE(found, 0) << no;
    ScopeChannelSetting& c = scope->udScopeChannels[channel];
    c.boOn = kFlagOn;
    c.wSource = no;
    c.boConverted = kFlagOn;
    c.udConvert = monitors.udExtMonitors[static_cast<std::size_t>(found)];
    c.udConvert.dMultiplier = multiplier;
    c.udConvert.csEvalData = c.udConvert.csFormula;
  }

 protected:

  // Saves the live settings as the file dialog does (no title, the memo),
  // reads the file back and applies it with its samples, the loaded memo of
  // the program's language in the comment box, as the plot window does: what
  // the reader took from the file, or "" when it could not be written.
  std::string saveAndLoad(std::string_view name, std::string_view memo, bool withData, std::string& loadedMemo) {
    if (write(name, "", memo, withData) != 0) return {};
    EXPECT_EQ(read(name, false, true), 0);
    const std::string image = loadedImage(*scope);
    vApplyLoadedScopeData(*scope, context, true);
    scope->udScopeSaveBuf = scope->udScopeShownBuf;
    loadedMemo = scope->csLoadedMemo[condTextVariant(context.wLanguage)];
    return image;
  }

  // Saved, loaded, saved again and loaded: the second load takes what the
  // first took. The first file's text.
  std::string expectSecondLoadEqual(std::string_view memo, bool withData) {
    std::string loaded;
    const std::string first = saveAndLoad("first.cnd", memo, withData, loaded);
    EXPECT_FALSE(first.empty()) << "the setting could not be saved";
    const std::string text = writtenText("first.cnd");
    std::string again;
    const std::string second = saveAndLoad("second.cnd", loaded, withData, again);
    EXPECT_FALSE(second.empty()) << "the setting read back could not be saved";
    EXPECT_EQ(second, first);
    return text;
  }

  // The loaded copy holds what was saved from the live settings given.
  void expectLoadedAsSaved(const ScopeChannels& live, const ScopeTriggerSetting& trigger,
                           const ScopeDisplayBuffer& samples, const std::string& memo, bool withData);
};

// The faults of reading the program's own files back, each with what it lost.
struct TripCase {
  const char* name;
  friend void PrintTo(const TripCase& c, std::ostream* os) { *os << c.name; }
  std::function<void(CondRoundTrip&, Oscillo&)> change;
  std::function<void(const Oscillo&)> check;  // on the live settings after the load
};

class CondTrips : public CondRoundTrip, public ::testing::WithParamInterface<TripCase> {};

TEST_P(CondTrips, ReadBackEqual) {
  const TripCase& c = GetParam();
  setGoldenSetting();
  setGoldenSamples();
  c.change(*this, *scope);
  expectSecondLoadEqual("memo", true);
  // Only the first load counts for the check: load the first file again.
  ASSERT_EQ(read("first.cnd", false, true), 0);
  vApplyLoadedScopeData(*scope, context, true);
  c.check(*scope);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CondTrips,
    ::testing::Values(
        TripCase{"NormalTriggerOnMath",
                 [](CondRoundTrip&, Oscillo& s) {
                   s.udScopeTrigger.wTrigMode = 1;
                   s.udScopeTrigger.wTimeDiv = 20;
                   s.udScopeTrigger.wTrigCh = 4;
                   s.udScopeTrigger.dTrigLevel = -250.5;
                 },
                 [](const Oscillo& s) {
                   EXPECT_EQ(s.udScopeTrigger.wTrigMode, 1);
                   EXPECT_EQ(s.udScopeTrigger.wTimeDiv, 20);
                   EXPECT_EQ(s.udScopeTrigger.wTrigCh, 4);
                   EXPECT_EQ(s.udScopeTrigger.dTrigLevel, -250.5);
                 }},
        TripCase{"SingleTriggerOnMathRising",
                 [](CondRoundTrip&, Oscillo& s) {
                   s.udScopeTrigger.wTrigMode = 2;
                   s.udScopeTrigger.wTrigEdge = 1;
                   s.udScopeTrigger.wTrigCh = 4;
                   s.udScopeTrigger.wTrigPosi = 7;
                 },
                 [](const Oscillo& s) {
                   EXPECT_EQ(s.udScopeTrigger.wTrigMode, 2);
                   EXPECT_EQ(s.udScopeTrigger.wTrigEdge, 1);
                   EXPECT_EQ(s.udScopeTrigger.wTrigCh, 4);
                   EXPECT_EQ(s.udScopeTrigger.wTrigPosi, 7);
                 }},
        TripCase{"ValueCursorsOnMath",
                 [](CondRoundTrip&, Oscillo& s) {
                   s.udScopeTrigger.wCursorMode = 1;
                   s.udScopeTrigger.wCursorCh = 4;
                   s.udScopeTrigger.wCursor1 = 12;
                   s.udScopeTrigger.wCursor2 = 288;
                 },
                 [](const Oscillo& s) {
                   EXPECT_EQ(s.udScopeTrigger.boCursor, kFlagOn);
                   EXPECT_EQ(s.udScopeTrigger.wCursorMode, 1);
                   EXPECT_EQ(s.udScopeTrigger.wCursorCh, 4);
                   EXPECT_EQ(s.udScopeTrigger.wCursor1, 12);
                   EXPECT_EQ(s.udScopeTrigger.wCursor2, 288);
                 }},
        TripCase{"DigitalChannelOnAnExtendedMonitor",
                 [](CondRoundTrip& t, Oscillo& s) {
                   t.convert(1, 1302, 100.0 / 4096.0);
                   s.udScopeChannels[1].boDigital = kFlagOn;
                 },
                 [](const Oscillo& s) {
                   EXPECT_EQ(s.udScopeChannels[1].wSource, 1302);
                   EXPECT_EQ(s.udScopeChannels[1].boDigital, kFlagOn);
                   EXPECT_EQ(s.udScopeChannels[1].boConverted, kFlagOn);
                   EXPECT_EQ(s.udScopeChannels[1].udConvert.wNo, 1302);
                 }},
        TripCase{"ConvertedMonitorNotThousandPlusItsSubNumber",
                 [](CondRoundTrip& t, Oscillo& s) {
                   t.convert(2, 1010, 0.1);
                   s.udScopeTrigger.wTrigCh = 2;
                   s.udScopeTrigger.dTrigLevel = 12.5;
                 },
                 [](const Oscillo& s) {
                   const ScopeChannelSetting& c = s.udScopeChannels[2];
                   EXPECT_EQ(c.wSource, 1010);
                   EXPECT_EQ(c.udConvert.wNo, 1010);
                   EXPECT_EQ(c.udConvert.wSubNo, 340);
                   EXPECT_EQ(c.udConvert.csName, "Peak torque o340");
                   EXPECT_EQ(c.udConvert.csFormula, "1/10");
                   EXPECT_EQ(c.udConvert.csFormula2, "1/20");
                   EXPECT_EQ(c.udConvert.dMultiplier, 0.1);
                   EXPECT_DOUBLE_EQ(s.udScopeTrigger.dTrigLevel, 12.5);
                 }},
        // A file of another drive: no listed monitor has the sub-number 77.
        // The channel keeps its formula, evaluation text and multiplier, and
        // the trigger level on it survives.
        TripCase{"ConvertedMonitorOutsideTheDrivesList",
                 [](CondRoundTrip&, Oscillo& s) {
                   ScopeChannelSetting& c = s.udScopeChannels[1];
                   c.boOn = kFlagOn;
                   c.wSource = 1077;
                   c.boConverted = kFlagOn;
                   c.udConvert = model::ExtMonitorDef{};
                   c.udConvert.wNo = 1077;
                   c.udConvert.wSubNo = 77;
                   c.udConvert.csFormula = "7/2";
                   c.udConvert.csFormula2 = "7/2";
                   c.udConvert.csEvalData = "7/2";
                   c.udConvert.dMultiplier = 3.5;
                   s.udScopeTrigger.wTrigMode = 1;
                   s.udScopeTrigger.wTrigCh = 1;
                   s.udScopeTrigger.dTrigLevel = 7.0;
                 },
                 [](const Oscillo& s) {
                   const ScopeChannelSetting& c = s.udScopeChannels[1];
                   EXPECT_EQ(c.wSource, 1077);
                   EXPECT_EQ(c.boConverted, kFlagOn);
                   EXPECT_EQ(c.udConvert.wNo, 1077);
                   EXPECT_EQ(c.udConvert.wSubNo, 77);
                   EXPECT_EQ(c.udConvert.csFormula, "7/2");
                   EXPECT_EQ(c.udConvert.csFormula2, "7/2");
                   EXPECT_EQ(c.udConvert.csEvalData, "7/2");
                   EXPECT_EQ(c.udConvert.dMultiplier, 3.5);
                   EXPECT_DOUBLE_EQ(s.udScopeTrigger.dTrigLevel, 7.0);
                 }},
        TripCase{"SharedSubNumberKeepsTheChannelsMonitor",
                 [](CondRoundTrip& t, Oscillo&) {
                   t.convert(0, 1340, 3.0);
                   t.convert(3, 1010, 0.05);
                 },
                 [](const Oscillo& s) {
                   EXPECT_EQ(s.udScopeChannels[0].udConvert.wNo, 1340);
                   EXPECT_EQ(s.udScopeChannels[0].udConvert.csName, "Load torque o340");
                   EXPECT_EQ(s.udScopeChannels[3].udConvert.wNo, 1010);
                   EXPECT_EQ(s.udScopeChannels[3].udConvert.csName, "Peak torque o340");
                 }},
        TripCase{"ExtendedMonitorsOfFourDigitsOnEveryChannel",
                 [](CondRoundTrip& t, Oscillo& s) {
                   t.convert(0, 1011, 2.0);
                   t.convert(1, 1306, 0.000122);
                   s.udScopeChannels[1].boDigital = kFlagOn;
                   s.udScopeChannels[1].boBitOn = {kFlagOn, 0, 0, 0, 0, 0, 0, kFlagOn};
                   s.udScopeChannels[1].wBitNo = {31, 0, 0, 0, 0, 0, 0, 9};
                   t.convert(3, 1300, 1.0);
                 },
                 [](const Oscillo& s) {
                   EXPECT_EQ(s.udScopeChannels[0].wSource, 1011);
                   EXPECT_EQ(s.udScopeChannels[1].wSource, 1306);
                   EXPECT_EQ(s.udScopeChannels[1].wBitNo[0], 31);
                   EXPECT_EQ(s.udScopeChannels[3].wSource, 1300);
                 }}),
    [](const ::testing::TestParamInfo<TripCase>& info) { return std::string(info.param.name); });

// The plot window shown: it draws a file's samples when they are applied, and
// what it draws is the frame a save stores.
class DrawingPlot : public ScopePlotWindow {
 public:
  explicit DrawingPlot(Oscillo& scope) : pipeline_(scope, chart_, info_) { setScopeUnits(scope); }
  bool boLoadedAndVisible() const override { return true; }
  void ResetGraph() override { pipeline_.ResetGraph(); }
  void RedrawGraph() override { pipeline_.RedrawGraph(); }
  void DispInfo() override {}
  void vDisCursor() override {}

 private:
  ui::chart::ChartData chart_;
  RecordingInfoPanel info_;
  PlotPipeline pipeline_;
};

// Loaded with the plot window shown, saved with the samples and loaded
// again: every sample reads back, and every slot that held none stays "S",
// also where another channel holds a sample (slot 3: CH1 alone; slot 1: CH3
// empty beside CH1 and CH2) and in the channel that is off (CH4).
TEST_F(CondRoundTrip, EmptySlotsStayEmptyThroughLoadSaveAndLoadWithThePlotShown) {
  setGoldenSetting();
  setGoldenSamples();
  scope->udScopeSaveBuf.channels[2].raw[1] = 0;
  scope->udScopeSaveBuf.channels[2].empty[1] = kFlagOn;
  ASSERT_EQ(write("recorded.cnd", "", "memo", true), 0);
  ASSERT_EQ(read("recorded.cnd", false, true), 0);
  const std::string recorded = loadedImage(*scope);
  ASSERT_NE(recorded.find("samples 3: S S S S S"), std::string::npos) << "CH4 holds no sample: " << recorded;

  DrawingPlot drawing(*scope);
  CondFileContext shown = context;
  shown.plot = &drawing;
  vApplyLoadedScopeData(*scope, shown, true);
  ASSERT_EQ(write("saved.cnd", "", "memo", true), 0);
  ASSERT_EQ(read("saved.cnd", false, true), 0);
  EXPECT_EQ(loadedImage(*scope), recorded);
  EXPECT_EQ(lineAfter(writtenText("saved.cnd"), "{Data}"), lineAfter(writtenText("recorded.cnd"), "{Data}"));
}

// A row whose CH1 slot is empty ("S,33,1024,S"): the plot draws the row as
// a gap, and the other channels' samples of it stay in the file through a
// load, a save and a load again, also after one more redraw.
TEST_F(CondRoundTrip, ARowWithoutACh1SampleKeepsTheOtherChannelsThroughLoadAndSave) {
  setGoldenSetting();
  setGoldenSamples();
  scope->udScopeSaveBuf.channels[0].raw[0] = 0;
  scope->udScopeSaveBuf.channels[0].empty[0] = kFlagOn;
  ASSERT_EQ(write("recorded.cnd", "", "memo", true), 0);
  const std::string recordedData = lineAfter(writtenText("recorded.cnd"), "{Data}");
  ASSERT_EQ(read("recorded.cnd", false, true), 0);
  const std::string recorded = loadedImage(*scope);
  ASSERT_EQ(scope->udLoadedBuf.channels[1].raw[0], 33) << "CH2 of the row is read";
  ASSERT_NE(scope->udLoadedBuf.channels[0].empty[0], 0) << "CH1 of the row is empty";

  DrawingPlot drawing(*scope);
  CondFileContext shown = context;
  shown.plot = &drawing;
  vApplyLoadedScopeData(*scope, shown, true);
  for (int redraw = 0; redraw < 2; ++redraw) {
    SCOPED_TRACE(redraw == 0 ? "applied" : "redrawn once more");
    if (redraw == 1) drawing.RedrawGraph();
    EXPECT_EQ(scope->udScopeSaveBuf.channels[1].raw[0], 33);
    EXPECT_EQ(scope->udScopeSaveBuf.channels[1].empty[0], 0);
    EXPECT_NE(scope->udScopeSaveBuf.channels[0].empty[0], 0);
    ASSERT_EQ(write("saved.cnd", "", "memo", true), 0);
    EXPECT_EQ(lineAfter(writtenText("saved.cnd"), "{Data}"), recordedData);
    ASSERT_EQ(read("saved.cnd", false, true), 0);
    EXPECT_EQ(loadedImage(*scope), recorded);
  }
}

// The rows of {ExpandValue} of a file with samples: CH1 to CH4 as shown ("S"
// for an empty slot) and, with MATH in use, a fifth field that is always a
// number: the row's result, or 0 when the calculation fails, also for want of
// an operand. The reader takes the samples of {Data} back equal and passes
// over {ExpandValue}.
TEST_F(CondRoundTrip, TheMathFieldOfEveryExpandedRowIsANumber) {
  setGoldenSetting();
  ScopeChannels& channels = scope->udScopeChannels;
  for (std::size_t c = 0; c < kScopeSignalChannels; ++c) channels[c].boOn = c < 2 ? kFlagOn : 0;
  channels[0].boConverted = channels[1].boConverted = 0;
  ScopeChannelSetting& math = channels[kMathChannel];
  math.boOn = kFlagOn;
  math.wSource = 0;
  math.wParam2 = 1;
  math.wOperator = kMathDivide;
  scope->udScopeSaveBuf.clear();
  const auto put = [&](std::size_t c, std::size_t slot, std::int32_t raw) {
    scope->udScopeSaveBuf.channels[c].raw[slot] = raw;
    scope->udScopeSaveBuf.channels[c].empty[slot] = 0;
  };
  put(1, 0, 33);            // no CH1 sample: no operand
  put(0, 1, 10);            // no CH2 sample: no operand
  put(0, 2, 10), put(1, 2, 0);  // a division by 0
  put(0, 3, 10), put(1, 3, 4);
  ASSERT_EQ(write("math.cnd", "", "", true), 0);
  const std::string text = writtenText("math.cnd");
  const std::string zero = std::string(17, ' ') + "0.0";
  const std::vector<std::string> expected = {
      "S,                  33," + zero,
      "                  10,S," + zero,
      "                  10,                   0," + zero,
      "                  10,                   4," + std::string(17, ' ') + "2.5",
      "S,S," + zero,
  };
  std::istringstream lines(text.substr(text.find("{ExpandValue}\r\n") + 15));
  std::vector<std::string> rows;
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) rows.push_back(line);
  }
  ASSERT_EQ(rows.size(), kScreenSlots);
  for (std::size_t slot = 0; slot < expected.size(); ++slot) {
    // CH3 and CH4 are not in use: "S", as the writer has always written them.
    const std::size_t cut = expected[slot].rfind(',');
    EXPECT_EQ(rows[slot], expected[slot].substr(0, cut) + ",S,S" + expected[slot].substr(cut)) << slot;
  }
  for (std::size_t slot = 4; slot < kScreenSlots; ++slot) EXPECT_EQ(rows[slot], "S,S,S,S," + zero) << slot;

  ASSERT_EQ(read("math.cnd", false, true), 0);
  for (std::size_t c = 0; c < kScopeSignalChannels; ++c) {
    SCOPED_TRACE(c);
    for (std::size_t slot = 0; slot < kScreenSlots; ++slot) {
      EXPECT_EQ(scope->udLoadedBuf.channels[c].empty[slot] != 0, scope->udScopeSaveBuf.channels[c].empty[slot] != 0)
          << slot;
      EXPECT_EQ(scope->udLoadedBuf.channels[c].raw[slot], scope->udScopeSaveBuf.channels[c].raw[slot]) << slot;
    }
  }
}

// The memo comes back in the language it was typed in: written under the
// header of that language, read into that language's memo.
TEST_F(CondRoundTrip, MemoOfEachLanguage) {
  struct Language {
    std::int32_t wLanguage;
    const char* header;
    std::size_t variant;
  } languages[] = {
      {0, "{Memo}", 0}, {1, "{!Memo}", 1}, {2, "{?Memo}", 2}, {3, "{$Memo}", 3}, {7, "{!Memo}", 1},
  };
  setGoldenSetting();
  for (const Language& l : languages) {
    SCOPED_TRACE(l.wLanguage);
    context.wLanguage = l.wLanguage;
    ASSERT_EQ(write("memo.cnd", "", "first line\nsecond 第二", false), 0);
    EXPECT_EQ(lineAfter(writtenText("memo.cnd"), l.header), "first line");
    ASSERT_EQ(read("memo.cnd", false, false), 0);
    for (std::size_t v = 0; v < kScopeLanguages; ++v) {
      EXPECT_EQ(scope->csLoadedMemo[v], v == l.variant ? "first line\r\nsecond 第二\r\n" : "") << "variant " << v;
    }
  }
  // A file without a mark keeps reading as the Japanese memo.
  writeUtf16("old.cnd", least("{Memo}\nold memo\n"));
  ASSERT_EQ(read("old.cnd", false, false), 0);
  EXPECT_EQ(scope->csLoadedMemo[0], "old memo\r\n");
  EXPECT_EQ(scope->csLoadedMemo[1], "");
}

TEST_F(CondRoundTrip, MemoSavedLoadedAndSavedInEachLanguage) {
  setGoldenSetting();
  for (std::int32_t language : {0, 1, 2, 3}) {
    SCOPED_TRACE(language);
    context.wLanguage = language;
    const std::string first = expectSecondLoadEqual("typed memo\nline two", false);
    EXPECT_NE(first.find("typed memo"), std::string::npos);
  }
}

// A file of the earlier writer, whose MATH trigger and cursors read "CH5".
TEST_F(CondRoundTrip, MathWrittenAsChannelFiveByEarlierFilesIsRead) {
  writeUtf16("ch5.cnd",
             "{Wave Set}\n"
             "{Trigger}\n"
             " 20    | NORMAL | FALL | CH5  | 20.0       | 4\n"
             "{Cursor}\n"
             " ON      | DV   | CH5  | 10      | 20     \n");
  ASSERT_EQ(read("ch5.cnd", false, false), 0);
  EXPECT_EQ(scope->udLoadedTrigger.wTrigMode, 1);
  EXPECT_EQ(scope->udLoadedTrigger.wTrigCh, 4);
  EXPECT_EQ(scope->udLoadedTrigger.dTrigLevel, 20.0);
  EXPECT_EQ(scope->udLoadedTrigger.boCursor, kFlagOn);
  EXPECT_EQ(scope->udLoadedTrigger.wCursorCh, 4);
}

// Where the fields of the mended lines stand: files of three-digit sources
// and CH1-CH4 channels keep their bytes (the golden files show them).
TEST_F(CondRoundTrip, WiderFieldsOnlyWhereTheNumberNeedsThem) {
  setGoldenSetting();
  convert(1, 1302, 0.5);
  scope->udScopeChannels[1].boDigital = kFlagOn;
  scope->udScopeTrigger.wTrigCh = 4;
  scope->udScopeTrigger.wCursorCh = 4;
  ASSERT_EQ(write("wide.cnd", "", "", false), 0);
  const std::string text = writtenText("wide.cnd");
  EXPECT_NE(text.find("\r\n CH2  | 1302| D   | 6    | F     | T000 T105 F200 T312 F400 F500 F600 F700\r\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\r\n 50    | NORMAL | FALL | MATH | 12.5       | 3\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\r\n ON      | DV   | MATH | 75      | 210    \r\n"), std::string::npos) << text;
}

// A number as the file keeps it: three decimals, cut to ten characters.
void expectNearAsKept(double got, double saved, const char* what) {
  EXPECT_NEAR(got, saved, std::max(0.0005, std::abs(saved) * 1e-5)) << what;
}

void CondRoundTrip::expectLoadedAsSaved(const ScopeChannels& live, const ScopeTriggerSetting& t,
                                         const ScopeDisplayBuffer& samples, const std::string& memo, bool withData) {
  const Oscillo& s = *scope;
  for (std::size_t i = 0; i < kScopeChannels; ++i) {
    SCOPED_TRACE("channel " + std::to_string(i));
    const ScopeChannelSetting& got = s.udLoadedChannels[i];
    const ScopeChannelSetting& want = live[i];
    EXPECT_EQ(got.boOn, want.boOn);
    if (want.boOn == 0) continue;
    EXPECT_EQ(got.wSource, want.wSource);
    EXPECT_EQ(got.boDigital, want.boDigital);
    EXPECT_EQ(got.wPosition, want.wPosition);
    EXPECT_EQ(got.boDisplay, want.boDisplay);
    EXPECT_EQ(got.boMath, want.boMath);
    EXPECT_EQ(got.boConverted, want.boConverted);
    if (i == kMathChannel) {
      EXPECT_EQ(got.wParam2, want.wParam2);
      EXPECT_EQ(got.wOperator, want.wOperator);
    }
    if (want.boDigital != 0) {
      EXPECT_EQ(got.boBitOn, want.boBitOn);
      for (std::size_t k = 0; k < kBitSlots; ++k) {
        if (want.boBitOn[k] != 0) {
          EXPECT_EQ(got.wBitNo[k], want.wBitNo[k]) << "slot " << k;
        }
      }
    } else {
      expectNearAsKept(got.dUnitDiv, want.dUnitDiv, "unit/div");
      expectNearAsKept(got.dOffset, want.dOffset, "offset");
    }
    if (want.boConverted != 0) {
      EXPECT_EQ(got.udConvert.wNo, want.udConvert.wNo);
      EXPECT_EQ(got.udConvert.csName, want.udConvert.csName);
      EXPECT_NEAR(got.udConvert.dMultiplier, want.udConvert.dMultiplier, 5e-7);
    }
  }
  const ScopeTriggerSetting& g = s.udLoadedTrigger;
  EXPECT_EQ(g.wTimeDiv, t.wTimeDiv);
  EXPECT_EQ(g.wTrigMode, t.wTrigMode);
  if (t.wTrigMode != 0) {
    EXPECT_EQ(g.wTrigEdge, t.wTrigEdge);
    EXPECT_EQ(g.wTrigCh, t.wTrigCh);
    EXPECT_EQ(g.wTrigPosi, t.wTrigPosi);
    const ScopeChannelSetting* c = t.wTrigCh < 4 ? &live[static_cast<std::size_t>(t.wTrigCh)] : nullptr;
    const double scale = c && c->boConverted != 0 ? c->udConvert.dMultiplier : 1.0;
    EXPECT_NEAR(g.dTrigLevel, t.dTrigLevel, std::max(0.0005 * scale, std::abs(t.dTrigLevel) * 1e-5)) << "level";
  }
  EXPECT_EQ(g.boCursor, t.boCursor);
  if (t.boCursor != 0) {
    EXPECT_EQ(g.wCursorMode, t.wCursorMode);
    if (t.wCursorMode != 0) {
      EXPECT_EQ(g.wCursorCh, t.wCursorCh);
    }
    EXPECT_EQ(g.wCursor1, t.wCursor1);
    EXPECT_EQ(g.wCursor2, t.wCursor2);
  }
  std::string lines = memo;
  for (std::size_t at = 0; (at = lines.find('\n', at)) != std::string::npos; at += 2) lines.insert(at, "\r");
  EXPECT_EQ(s.csLoadedMemo[condTextVariant(context.wLanguage)], lines);
  if (!withData) return;
  for (std::size_t ch = 0; ch < kScopeSignalChannels; ++ch) {
    for (std::size_t slot = 0; slot < kScreenSlots; ++slot) {
      const bool empty = samples.channels[ch].empty[slot] != 0;
      ASSERT_EQ(s.udLoadedBuf.channels[ch].empty[slot] != 0, empty) << ch << " slot " << slot;
      if (!empty) {
        ASSERT_EQ(s.udLoadedBuf.channels[ch].raw[slot], samples.channels[ch].raw[slot]);
      }
    }
  }
}

// Generated settings of every kind of channel, trigger and cursor, with and
// without samples: saved, loaded and saved again, the files agree.
TEST_F(CondRoundTrip, GeneratedSettingsReadBackEqual) {
  std::mt19937 random(46);
  auto pick = [&](std::int32_t low, std::int32_t high) {
    return std::uniform_int_distribution<std::int32_t>(low, high)(random);
  };
  auto number = [&] {
    // Values of every size, up to three decimals and longer than the field.
    const double magnitude = std::pow(10.0, pick(-4, 9));
    return std::uniform_real_distribution<double>(-magnitude, magnitude)(random);
  };
  const std::int32_t extMonitors[] = {1300, 1302, 1306, 1010, 1340, 1011};
  for (int round = 0; round < 120; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // A program that loaded nothing before: the loaded copy keeps the
    // conversion of the last load for channels that a file leaves unassigned.
    for (ScopeChannelSetting& c : scope->udLoadedChannels) c = ScopeChannelSetting{};
    for (ScopeChannelSetting& c : scope->udScopeChannels) c = ScopeChannelSetting{};
    for (std::size_t ch = 0; ch < kScopeSignalChannels; ++ch) {
      if (pick(0, 4) == 0) continue;
      if (pick(0, 2) == 0) {
        convert(ch, extMonitors[pick(0, 5)], pick(1, 2000000) / 1e6 * std::pow(10.0, pick(0, 4)));
      }
      ScopeChannelSetting& c = scope->udScopeChannels[ch];
      c.boOn = kFlagOn;
      if (c.boConverted == 0) c.wSource = pick(300, 428);
      c.boDigital = pick(0, 3) == 0 ? kFlagOn : kFlagOff;
      c.wPosition = pick(0, 10);
      c.boDisplay = pick(0, 1) ? kFlagOn : kFlagOff;
      if (c.boDigital != 0) {
        for (std::size_t k = 0; k < kBitSlots; ++k) {
          c.boBitOn[k] = pick(0, 1) ? kFlagOn : kFlagOff;
          c.wBitNo[k] = c.boBitOn[k] != 0 ? pick(0, 31) : 0;
        }
      } else {
        c.dUnitDiv = number();
        c.dOffset = number();
      }
    }
    if (pick(0, 1)) {
      ScopeChannelSetting& math = scope->udScopeChannels[kMathChannel];
      math.boOn = kFlagOn;
      math.boMath = kFlagOn;
      math.wSource = pick(0, 3);
      math.wParam2 = pick(0, 3);
      math.wOperator = pick(0, 3);
      math.wPosition = pick(0, 10);
      math.boDisplay = pick(0, 1) ? kFlagOn : kFlagOff;
      math.dUnitDiv = number();
      math.dOffset = number();
    }
    ScopeTriggerSetting& t = scope->udScopeTrigger;
    applyTriggerDefaults(t);
    const std::int32_t timeDivs[] = {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000};
    t.wTimeDiv = timeDivs[pick(0, 11)];
    t.wTrigMode = pick(0, 2);
    t.wTrigEdge = pick(0, 1);
    t.wTrigCh = pick(0, 4);
    t.dTrigLevel = t.wTrigMode != 0 ? std::round(number() * 1000.0) / 1000.0 : 0.0;
    t.wTrigPosi = t.wTrigMode != 0 ? pick(0, 9) : 0;
    t.boCursor = pick(0, 1) ? kFlagOn : kFlagOff;
    if (t.boCursor != 0) {
      t.wCursorMode = pick(0, 1);
      t.wCursorCh = t.wCursorMode != 0 ? pick(0, 4) : 0;
      t.wCursor1 = pick(0, 300);
      t.wCursor2 = pick(0, 300);
    }
    // A converted trigger channel's level is kept in raw units of three
    // decimals in the file: give it one that the file holds.
    const ScopeChannelSetting* trig = t.wTrigCh < 4 ? &scope->udScopeChannels[static_cast<std::size_t>(t.wTrigCh)] : nullptr;
    if (trig && trig->boConverted != 0) t.dTrigLevel = pick(-100000, 100000) / 1000.0 * trig->udConvert.dMultiplier;

    scope->udScopeSaveBuf.clear();
    const bool withData = pick(0, 1) != 0;
    for (std::size_t ch = 0; ch < kScopeSignalChannels && withData; ++ch) {
      for (std::size_t slot = 0; slot < kScreenSlots; ++slot) {
        if (pick(0, 3) == 0) continue;
        fill(ch, slot, pick(std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
      }
    }
    context.wLanguage = pick(0, 3);
    std::string memo;
    for (int line = pick(0, 3); line > 0; --line) memo += "memo line " + std::to_string(pick(0, 999)) + "\n";
    const ScopeChannels live = scope->udScopeChannels;
    const ScopeTriggerSetting trigger = scope->udScopeTrigger;
    const ScopeDisplayBuffer samples = scope->udScopeSaveBuf;
    expectSecondLoadEqual(memo, withData);
    expectLoadedAsSaved(live, trigger, samples, memo, withData);
    if (::testing::Test::HasFailure()) break;
  }
}

// Files of the program with characters of their lines changed at random: what
// the reader takes from them, the program saves so that it reads back equal;
// the rest it refuses.
TEST_F(CondRoundTrip, ChangedFilesReadBackEqualOnceSaved) {
  setGoldenSetting();
  setGoldenSamples();
  convert(3, 1010, 0.1);
  scope->udScopeChannels[1].wSource = 1302;
  scope->udScopeChannels[1].boConverted = kFlagOn;
  scope->udScopeChannels[1].udConvert = scope->udScopeChannels[2].udConvert;
  ASSERT_EQ(write("base.cnd", "title", "memo line", true), 0);
  std::vector<std::string> lines;
  {
    std::istringstream in(writtenText("base.cnd"));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
  }
  std::mt19937 random(4610);
  const std::string alphabet = " 0123456789-+.ECHMATDFNSRZOV|#{";
  std::int32_t taken = 0;
  for (int run = 0; run < 100; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    std::vector<std::string> changed = lines;
    for (int k = 0; k < 5; ++k) {
      // The sections above {Data}: their fixed columns.
      std::string& line = changed[random() % 40];
      if (line.size() < 2) continue;
      line[random() % (line.size() - 1)] = alphabet[random() % alphabet.size()];
    }
    std::string text;
    for (const std::string& line : changed) text += line + "\n";
    tev::testing::writeFixture(file("changed.cnd"), utf16File(text));
    for (ScopeChannelSetting& c : scope->udLoadedChannels) c = ScopeChannelSetting{};
    if (read("changed.cnd", false, true) != 0) continue;
    ++taken;
    vApplyLoadedScopeData(*scope, context, true);
    scope->udScopeSaveBuf = scope->udScopeShownBuf;
    const std::string memo = scope->csLoadedMemo[condTextVariant(context.wLanguage)];
    // A state the program cannot save (a converted trigger channel whose
    // multiplier reads 0) is refused with a message: nothing to read back.
    if (!scopeCondText(*scope, context, "", memo, true)) continue;
    expectSecondLoadEqual(memo, true);
    if (::testing::Test::HasFailure()) {
      ADD_FAILURE() << text;
      break;
    }
  }
  // Many changes make a field that is no number, or a line end before one:
  // the reader refuses those files.
  EXPECT_GT(taken, 20);
}

}  // namespace
}  // namespace tev::scope::testing
