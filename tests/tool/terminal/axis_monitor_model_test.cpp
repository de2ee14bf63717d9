// The axis monitor without a window, over a scripted link: the stream of the
// three status words with a refused start and stop, a record's words, and the
// lamps that a draw repaints.

#include "tool/terminal/axis_monitor_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tool/terminal/scripted_monitor_link.h"

namespace tev::terminal {
namespace {

class AxisMonitorModelTest : public ::testing::Test {
 protected:
  // The lamps a draw of `words` repaints, as "picReg1(9) on".
  std::vector<std::string> repainted(const StatusWords& words) {
    // The model compares with the lamps of the draw before, so each call reports changes against
    // the previous call and the order of calls within a test matters.
    model.take(words);
    std::vector<std::string> out;
    for (const AxisLampChange& c : model.lampChanges()) {
      out.push_back(std::string(c.lamp.name) + "(" + std::to_string(c.lamp.index) + ")" + (c.lit ? " on" : " off"));
    }
    return out;
  }

  // Declared before the model, which is built on it, so the link is constructed first and
  // destroyed last.
  testing::ScriptedMonitorLink link;
  AxisMonitorModel model{link, [] { return false; }};
};

TEST_F(AxisMonitorModelTest, StartStreamsWords1To3AndWord1AgainAndRefusalsComeBackAsTheyWere) {
  link.startResult = -4;
  EXPECT_EQ(model.start(), -4) << "a start refused while the channel stays busy";
  link.startResult = 0;
  EXPECT_EQ(model.start(), 0);
  // The refused attempt is recorded as well, so the same four sources appear twice.
  EXPECT_EQ(link.starts, (std::vector<StreamSources>{{320, 321, 322, 320}, {320, 321, 322, 320}}));
  link.stopResult = -1;
  EXPECT_EQ(model.stop(), -1) << "a refused stop";
  // stop() only returns the refusal; the "keep" call reaches the link when the caller asks for it
  // here.
  model.keepRefusedStop();
  EXPECT_EQ(link.calls, (std::vector<std::string>{"start", "start", "stop", "keep"}));
}

TEST_F(AxisMonitorModelTest, ARecordGivesItsFirstThreeValuesAsTheWords) {
  // The top bit of 0xC8000200 makes the signed value negative; the word must come back with the
  // same 32 bits.
  model.takeRecord(static_cast<std::int32_t>(0xC8000200u), 0x8000, 0x123456);
  EXPECT_EQ(model.words(), (StatusWords{0xC8000200u, 0x8000u, 0x123456u}));
}

TEST_F(AxisMonitorModelTest, ADrawRepaintsOnlyTheLampsWhoseStateChanged) {
  EXPECT_TRUE(repainted({}).empty()) << "every lamp starts dark";
  // 0x200 is bit 9 of word 1 and lights lamp 9, but 0x8000 is bit 15 of word 2 and lights lamp 16,
  // so a lamp's index need not be its bit number.
  EXPECT_EQ(repainted({0x200u, 0x8000u, 0xFFFFFFu}), (std::vector<std::string>{"picReg1(9) on", "picReg2(16) on"}))
      << "word 3 has no lamps";
  EXPECT_TRUE(repainted({0x200u, 0x8000u, 0}).empty()) << "the same lamps: nothing to repaint";
  EXPECT_TRUE(repainted({0x210u, 0x8000u, 0}).empty()) << "word 1 bit 4 has no lamp";
  // 0x3 clears bit 9 and sets bits 0 and 1; picReg2(16) stays lit and is therefore not listed.
  EXPECT_EQ(repainted({0x3u, 0x8000u, 0}),
            (std::vector<std::string>{"picReg1(9) off", "picReg1(13) on", "picReg1(14) on"}))
      << "the hidden lamps change their state as well";
  EXPECT_TRUE(model.lampLit(1, 13));
  EXPECT_FALSE(model.lampLit(1, 9));
  EXPECT_TRUE(model.lampLit(2, 16));
  // An index without a lamp reads as dark, even a negative one.
  EXPECT_FALSE(model.lampLit(1, 11)) << "no lamp 11";
  EXPECT_FALSE(model.lampLit(1, 17));
  EXPECT_FALSE(model.lampLit(2, -1));
}

}  // namespace
}  // namespace tev::terminal
