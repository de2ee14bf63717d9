// The full frequency-response window's rules as tables: the drop
// classifier, the layout online and offline, and tbSetting's widths under the
// key chord.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tool/tuning/fra_window_rules.h"

namespace tev::tuning {
namespace {

// Runs classifyDrop on lists of dropped paths, with no window needed. The rows show that the order
// of the files does not matter and that upper-case extensions count: {"/d/run.csv", "/d/f.prm"}
// still gives the .prm as paramFile, and "/d/B.WHA" is taken like a .wha.
TEST(FraDrops, ClassifierAsATable) {
  struct Case {
    const char* name;
    std::vector<std::string> files;
    bool refused;
    // Which of two titles the refusal carries; among the refused rows it is false just for the
    // pairs that hold a .txt.
    bool programTitle;
    std::string param;
    std::string csv;
  };
  const Case cases[] = {
      {"a .prm and a .csv load both", {"/d/run.csv", "/d/f.prm"}, false, false, "/d/f.prm", "/d/run.csv"},
      {"one .csv", {"/d/run.csv"}, false, false, "", "/d/run.csv"},
      {"one .prm", {"/d/f.prm"}, false, false, "/d/f.prm", ""},
      {".WHA counts as a parameter file", {"/d/B.WHA", "/d/R.CSV"}, false, false, "/d/B.WHA", "/d/R.CSV"},
      {"two .csv files", {"/d/a.csv", "/d/b.csv"}, true, true, "", ""},
      {"two parameter files", {"/d/a.prm", "/d/b.wha"}, true, true, "", ""},
      {"one .txt does nothing", {"/d/a.txt"}, false, false, "", ""},
      {"a .txt and a .csv", {"/d/a.txt", "/d/b.csv"}, true, false, "", ""},
      {"a .csv and a .txt", {"/d/b.csv", "/d/a.txt"}, true, false, "", ""},
      {"two .txt", {"/d/a.txt", "/d/b.txt"}, true, false, "", ""},
      {"three files", {"/d/a.prm", "/d/b.csv", "/d/c.txt"}, true, true, "", ""},
      {"a name shorter than four characters", {"csv"}, false, false, "", ""},
  };
  for (const Case& c : cases) {
    const DropPlan plan = classifyDrop(c.files);
    EXPECT_EQ(plan.refused, c.refused) << c.name;
    // The title matters only for a refusal, so other rows do not compare it.
    if (c.refused) {
      EXPECT_EQ(plan.programTitle, c.programTitle) << c.name;
      EXPECT_TRUE(plan.paramFile.empty() && plan.csvFile.empty()) << c.name << ": nothing is loaded";
    }
    // Compared for refused rows too, where both paths are expected empty; a lone .txt is not
    // refused yet also gives two empty paths.
    EXPECT_EQ(plan.paramFile, c.param) << c.name;
    EXPECT_EQ(plan.csvFile, c.csv) << c.name;
  }
}

TEST(FraLayout, OnlineAndOfflineAsATable) {
  // What shows of controls designed visible.
  const std::map<std::string, std::pair<bool, bool>> expected = {
      // control: online, offline
      {"cmdLoad", {false, true}},          {"frmMeasurement(1)", {false, true}}, {"cmdParamLoad", {false, true}},
      {"cmdParamSave", {false, true}},     {"cbWaveEnable(2)", {false, true}},   {"cbServoRigidAuto", {true, false}},
      {"lbServoRigid", {true, false}},     {"txtServoRigid", {true, false}},     {"cmdFilterRegist", {true, false}},
      {"cbPosFreq1", {true, false}},       {"txtPosFreq1", {true, false}},       {"lbPosFreq1Up", {true, false}},
      {"frmMeasurement(0)", {true, false}},
  };
  // Equal sizes together with the lookup below make a row added to the layout table fail until it
  // gets an expectation here.
  ASSERT_EQ(fraLayoutTable().size(), expected.size());
  for (const FraLayoutRow& row : fraLayoutTable()) {
    const auto found = expected.find(std::string(row.control));
    ASSERT_NE(found, expected.end()) << row.control;
    // The second argument is online or offline, the third whether the control was designed
    // visible.
    EXPECT_EQ(layoutShows(row, true, true), found->second.first) << row.control << " online";
    EXPECT_EQ(layoutShows(row, false, true), found->second.second) << row.control << " offline";
  }
  // A control left as designed keeps a hidden design.
  const FraLayoutRow& rigid = fraLayoutTable()[6];
  // The row is picked by position, so its name is checked first; a reordered table then stops here
  // instead of testing another control.
  ASSERT_EQ(rigid.control, "lbServoRigid");
  EXPECT_FALSE(layoutShows(rigid, true, false));
}

// Answers from a table and records the keys in the order asked, so a test can check when a key was
// sampled as well as the result.
class ScriptedKeys : public windows::KeySource {
 public:
  std::map<windows::Key, windows::KeyState> states;
  std::vector<windows::Key> asked;
  windows::KeyState query(windows::Key key) override {
    asked.push_back(key);
    return states[key];
  }
};

// The log width needs all three keys; any one missing falls back to the setting width.
TEST(FraWidths, TheSettingButtonsWidthUnderTheKeyChord) {
  using windows::Key;
  struct Case {
    const char* name;
    bool escape, control, shift;
    std::int32_t width;
  };
  const Case cases[] = {
      {"no key", false, false, false, kFraSettingWidth},
      {"Ctrl and Shift only", false, true, true, kFraSettingWidth},
      {"Esc and Ctrl", true, true, false, kFraSettingWidth},
      {"Esc and Shift", true, false, true, kFraSettingWidth},
      {"all three", true, true, true, kFraLogWidth},
  };
  for (const Case& c : cases) {
    // A new source for each case keeps the list of asked keys empty at the start, which the check
    // inside the callback relies on.
    ScriptedKeys keys;
    keys.states[Key::Escape].down = c.escape;
    keys.states[Key::LeftControl].down = c.control;
    keys.states[Key::Shift].pressedSince = c.shift;  // a press since the last query counts too
    int pumped = 0;
    // The callback stands for running the pending events. When it runs, only Escape may have been
    // asked, so Ctrl and Shift are sampled afterwards.
    EXPECT_EQ(settingWidth(keys, [&] {
                ++pumped;
                EXPECT_EQ(keys.asked, std::vector<Key>{Key::Escape}) << "Esc is sampled before events run";
              }),
              c.width)
        << c.name;
    // Events run exactly once in each case, also when Escape is up and the answer is already
    // settled.
    EXPECT_EQ(pumped, 1) << c.name;
  }
  // The table above compares with the constants themselves and would still pass if they changed,
  // so their numbers are pinned here.
  EXPECT_EQ(kFraNormalWidth, 9435);
  EXPECT_EQ(kFraSettingWidth, 12150);
  EXPECT_EQ(kFraLogWidth, 14730);
}

}  // namespace
}  // namespace tev::tuning
