// The reference lists' model over a scripted link: the rows and the row to
// preselect, the choice and what it remembers, and the value line of a read
// that the drive answers, refuses or answers with an error, and of an
// extended monitor through the program's parameter reader.

#include "tool/terminal/reference_list_model.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tool/services/eval/param_reader.h"
#include "tool/services/eval/script_eval.h"

namespace tev::terminal {
namespace {

// Scripts the drive's answers for the reference list model, so its rows, remembered choices and
// value lines can be checked without a window or a drive. A test fills a small drive model, loads
// a list of one kind and looks at what comes back and at what changed in the settings. Status
// reads are counted and value reads are recorded by number, which lets a test prove that nothing
// was read. Extended monitors do not come through here: their drive value is fetched by the
// parameter reader installed for the whole program, which the fixture removes after each test.
class ScriptedReferenceLink : public ReferenceListLink {
 public:
  std::int32_t statusResult = 0;
  std::uint32_t statusWord = 0;
  int statusReads = 0;
  std::string prompt = "Speed";
  std::int32_t format = 5;
  // 4660 is 1234 in hexadecimal, so with format 5 the value line ends in "(HEX4)=1234".
  std::int32_t value = 4660;
  std::int32_t result = 0;
  std::vector<std::int32_t> reads;

  std::int32_t readStatusWord1(std::uint32_t& word) override {
    ++statusReads;
    // The word is handed out even with a failing result, so a test can pair a failed read with the
    // word last known.
    word = statusWord;
    return statusResult;
  }
  std::string readValue(std::int32_t number, std::int32_t& f, std::int32_t& v, std::int32_t& r) override {
    reads.push_back(number);
    r = result;
    // On failure the format and value stay as the caller set them, while the prompt is still
    // returned because it carries the drive's error text.
    if (result == 0) {
      f = format;
      v = value;
    }
    return prompt;
  }
};

// The calculator's reads: every one gives `value`, or fails.
class FixedReferenceReader : public services::ParamReader {
 public:
  explicit FixedReferenceReader(std::int32_t result, std::int32_t value = 0) : result_(result), value_(value) {}
  std::int32_t readParam(std::int32_t, bool, std::int32_t& value) override {
    // The value is written even when the result is a failure. With the default 0, a caller that
    // ignored the result would show a zero instead of an error.
    value = value_;
    return result_;
  }
  std::int32_t readBaseParam(std::int32_t, std::int32_t& value) override { return readParam(0, false, value); }

 private:
  std::int32_t result_;
  std::int32_t value_;
};

class ReferenceListModelTest : public ::testing::Test {
 protected:
  // One open and one hidden parameter make the row count (1 or 2) tell whether hidden entries are
  // listed. Extended monitor 1300 takes drive monitor 300 times 0.1.
  void SetUp() override {
    auto& m = data.params;
    add(m.udParams, m.wParamCount, 5, "Five", 0);
    add(m.udParams, m.wParamCount, 6, "Hidden", 1);
    add(data.monitors.udMonitors, data.monitors.wMonitorCount, 300, "Speed", 0);
    auto& ext = data.monitors.udExtMonitors[0];
    ext = {};
    ext.wNo = 1300;
    ext.csName = "Tenth";
    ext.csFormula = "0.1";
    ext.wSubNo = 300;
    data.monitors.wExtMonitorCount = 1;
    data.commands.udCommands[0] = {0, "SV", "Servo", "servo memo"};
    data.commands.udCommands[1] = {1, "RS", "Reset", "reset memo"};
    data.commands.wCommandCount = 2;
  }
  // The reader and the lookup are global to the process, so they are removed before the next test
  // and before this fixture's data goes away.
  void TearDown() override {
    services::setParamReader(nullptr);
    services::setExtMonitorLookup({});
  }
  // `count` is the model's own counter, passed by reference: the entry goes to the first free
  // index and is counted at once.
  static void add(model::DefArray& list, std::int32_t& count, std::int32_t no, const char* name, std::uint8_t hidden) {
    model::ParamDef& d = list[static_cast<std::size_t>(count++)];
    d.wNo = no;
    d.csName = name;
    d.boHidden = hidden;
    d.csMemo = std::string(name) + " memo";
  }
  // The model works on the fixture's settings and link, so a test sees the effects of loading and
  // choosing there.
  ReferenceListModel loaded(ReferenceKind kind) {
    ReferenceListModel model(kind, {data, settings, drive}, link);
    model.load();
    return model;
  }

  model::DriveModel data;
  services::AppSettings settings;
  services::DriveGlobals drive;
  ScriptedReferenceLink link;
};

TEST_F(ReferenceListModelTest, AFailedStatusReadListsByTheWordTheProgramLastKnew) {
  link.statusResult = -1;
  link.statusWord = 0x10;  // the non-public parameters were open at the last read
  EXPECT_EQ(loaded(ReferenceKind::Parameters).rows().size(), 2U);
  EXPECT_EQ(loaded(ReferenceKind::ParameterView).items().size(), 2U);
  link.statusWord = 0;
  EXPECT_EQ(loaded(ReferenceKind::Parameters).rows().size(), 1U);
  // One read for each of the three loads above, although each of them failed.
  EXPECT_EQ(link.statusReads, 3);
  loaded(ReferenceKind::Commands);
  EXPECT_EQ(link.statusReads, 3) << "the command list reads nothing";
}

TEST_F(ReferenceListModelTest, TheRememberedNumberIsPreselectedExceptInTheListView) {
  const struct {
    const char* name;
    ReferenceKind kind;
    std::int32_t remembered;
    std::int32_t row;
  } cases[] = {
      {"a parameter", ReferenceKind::Parameters, 5, 0},
      {"a parameter not listed", ReferenceKind::Parameters, 6, -1},
      {"the list view", ReferenceKind::ParameterView, 5, -1},
      {"a standard monitor", ReferenceKind::Monitors, 300, 0},
      {"an extended monitor", ReferenceKind::Monitors, 1300, -1},
      {"a command", ReferenceKind::Commands, 1, 1},
      {"a command beyond the list", ReferenceKind::Commands, 9, -1},
  };
  for (const auto& c : cases) {
    // The three settings get the same number, so the list's kind alone decides the outcome. Number
    // 6 exists but is hidden, and 1300 is listed but extended; both give -1.
    settings.wLastParamNo = settings.wLastMonNo = settings.wLastComNo = c.remembered;
    EXPECT_EQ(loaded(c.kind).preselectedRow(), c.row) << c.name;
  }
}

TEST_F(ReferenceListModelTest, AChoiceShowsItsEntryAndRemembersOnlyWhatTheListHolds) {
  ReferenceListModel params = loaded(ReferenceKind::Parameters);
  EXPECT_EQ(params.choose(5)->memo, "Five memo");
  EXPECT_EQ(settings.wLastParamNo, 5);
  EXPECT_FALSE(params.choose(77)) << "no such entry";
  EXPECT_EQ(settings.wLastParamNo, 5);

  settings.wLastMonNo = 300;
  ReferenceListModel monitors = loaded(ReferenceKind::Monitors);
  ASSERT_TRUE(monitors.choose(1300));
  EXPECT_EQ(settings.wLastMonNo, 300) << "an extended monitor is not remembered";

  ReferenceListModel commands = loaded(ReferenceKind::Commands);
  EXPECT_EQ(commands.choose(1)->memo, "reset memo");
  EXPECT_EQ(settings.wLastComNo, 1);
  EXPECT_FALSE(commands.choose(4));
  EXPECT_EQ(settings.wLastComNo, 1);
}

TEST_F(ReferenceListModelTest, AReadShowsTheDrivesValueOrItsErrorButNeverAValueItDidNotGive) {
  ReferenceListModel params = loaded(ReferenceKind::Parameters);
  EXPECT_EQ(params.valueLineOf(5), "Speed(HEX4)=1234");
  // The channel busy: nothing read, no prompt.
  link.result = -1;
  link.prompt.clear();
  EXPECT_EQ(params.valueLineOf(5), "=error");
  // The drive's error answer: its text, no value.
  link.prompt = "ERR 5";
  EXPECT_EQ(params.valueLineOf(5), "ERR 5=error");
  // Each call asked the drive again, the failing ones included, so an earlier value cannot stand
  // in for a failed read.
  EXPECT_EQ(link.reads, (std::vector<std::int32_t>{5, 5, 5}));
  EXPECT_EQ(loaded(ReferenceKind::Commands).valueLineOf(1), "");
  EXPECT_EQ(link.reads.size(), 3U) << "the command list reads no value";
}

TEST_F(ReferenceListModelTest, AnExtendedMonitorIsComputedThroughTheProgramsReader) {
  model::vInstallExtMonitorLookup(data);
  ReferenceListModel monitors = loaded(ReferenceKind::Monitors);
  services::setParamReader(std::make_shared<FixedReferenceReader>(0, 1234));
  // 1234 from the reader times the formula's 0.1 gives 123.4.
  EXPECT_EQ(monitors.valueLineOf(1300), "#1300(Tenth)=123.4");
  services::setParamReader(std::make_shared<FixedReferenceReader>(-1));
  EXPECT_EQ(monitors.valueLineOf(1300), "#1300(Tenth)=error") << "a failed read of its drive value";
  // An unknown number gets a message of its own, not "=error", which stands for a failed read.
  EXPECT_EQ(monitors.valueLineOf(1301), "#1301:Parameter not found.");
  EXPECT_TRUE(link.reads.empty()) << "no standard read";
}

}  // namespace
}  // namespace tev::terminal
