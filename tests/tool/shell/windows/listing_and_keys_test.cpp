/*
 * Checks the cells and columns of the parameter listing and the key chord that drvTypeChord looks
 * for. The row tests fill a ParamList by hand and compare the text cells that listingRows builds
 * from it. The chord tests pass in a scripted KeySource that answers from a map and logs its
 * queries, so both the answer and the order of queries around the message pump can be checked.
 */
#include <gtest/gtest.h>

#include <deque>
#include <map>

#include "tool/services/model/param_list.h"
#include "tool/shell/windows/model/key_state.h"
#include "tool/shell/windows/model/listing_model.h"

namespace tev::windows {
namespace {

TEST(ListingRows, WithoutADefinitionFileThereAreNoRows) {
  model::ValueTables values;
  model::ParamList params(values);
  // Three working entries without a definition still give no rows: the row count comes from
  // wPrmDefCount, not from wParamCount.
  params.wParamCount = 3;
  EXPECT_TRUE(listingRows(params).empty());
}

TEST(ListingRows, OneRowPerDefinitionFilledFromTheWorkingListAtTheSamePosition) {
  model::ValueTables values;
  model::ParamList params(values);
  params.udPrmDefs[0].wNo = 2;
  params.udPrmDefs[1].wNo = 5;
  params.udPrmDefs[2].wNo = 9;
  // Three definitions against two working entries: position 2 has a number but no partner, which
  // gives the empty cells of the last row.
  params.wPrmDefCount = 3;
  model::ParamDef& gain = params.udParams[0];
  gain.boHidden = 255;
  gain.wNo = 2;
  gain.csName = "Gain";
  gain.csAlias = "KP";
  gain.wMin = 1;
  gain.wMax = 2000;
  gain.wDefault = 30;
  gain.boRange = 255;
  gain.csUnit = "Hz";
  gain.csMemo = "memo";
  gain.csGraph = "SPEED";
  params.udParams[1].wNo = 5;
  params.udParams[1].csName = "Five";
  params.wParamCount = 2;

  const std::vector<ListingRow> rows = listingRows(params);
  ASSERT_EQ(rows.size(), 3u);
  // Flags appear as their number, 255, not as a word. The alias sits in cell 6 and the name in
  // cell 7, under the titles Name and Prompt.
  EXPECT_EQ(rows[0], (ListingRow{"2", "255", "1", "2000", "30", "255", "KP", "Gain", "Hz", "SPEED", "memo"}));
  EXPECT_EQ(rows[1][0], "5");
  EXPECT_EQ(rows[1][7], "Five");
  EXPECT_EQ(rows[2], (ListingRow{"9", "", "", "", "", "", "", "", "", "", ""}))
      << "beyond the working list a row shows its number alone";
  EXPECT_EQ(listingRows(params), rows) << "a second read gives the same rows";
}

TEST(ListingColumns, AreTheElevenColumnsInOrder) {
  ASSERT_EQ(kListingColumns.size(), 11u);
  EXPECT_EQ(kListingColumns.front().title, "No");
  EXPECT_EQ(kListingColumns[6].title, "Name");
  EXPECT_EQ(kListingColumns[7].title, "Prompt");
  EXPECT_EQ(kListingColumns.back().title, "Comment");
  EXPECT_EQ(kListingColumns.back().width, 2000);
}

// Keys held as the test says; every query is recorded.
class ScriptedKeys : public KeySource {
 public:
  std::map<Key, bool> held;
  std::vector<Key> queries;
  KeyState query(Key key) override {
    queries.push_back(key);
    // held[key] inserts false for a key the test did not set, so an unlisted key reads as up.
    return {held[key], false};
  }
};

TEST(DrvTypeChord, CountsOnlyWhenEscLeftCtrlAndShiftAreAllDown) {
  struct Case {
    bool esc, ctrl, shift, chord;
  };
  // After the full chord, each of the three keys is missing once, so no single key can be ignored
  // unnoticed.
  for (const Case& c : {Case{true, true, true, true}, Case{false, true, true, false}, Case{true, false, true, false},
                        Case{true, true, false, false}, Case{false, false, false, false}}) {
    ScriptedKeys keys;
    keys.held = {{Key::Escape, c.esc}, {Key::LeftControl, c.ctrl}, {Key::Shift, c.shift}};
    EXPECT_EQ(drvTypeChord(keys, {}), c.chord) << c.esc << c.ctrl << c.shift;
  }
}

TEST(DrvTypeChord, QueriesEscAndTheModifiersThenPumpsThenTheModifiersAgain) {
  ScriptedKeys keys;
  keys.held = {{Key::Escape, true}, {Key::LeftControl, true}, {Key::Shift, true}};
  std::size_t queriesBeforePump = 0;
  // Ctrl is let go while pending messages run: the second query decides.
  EXPECT_FALSE(drvTypeChord(keys, [&] {
    // Three queries before the pump place it between the two rounds, so the release can show up in
    // the second round alone.
    queriesBeforePump = keys.queries.size();
    keys.held[Key::LeftControl] = false;
  }));
  EXPECT_EQ(queriesBeforePump, 3u);
  // Escape is not asked for again, and Shift is still queried after LeftControl reads as up.
  EXPECT_EQ(keys.queries,
            (std::vector<Key>{Key::Escape, Key::LeftControl, Key::Shift, Key::LeftControl, Key::Shift}));
}

TEST(KeySource, WithoutAKeyboardEveryKeyIsUp) {
  NoKeys none;
  EXPECT_FALSE(none.query(Key::Escape).down);
  EXPECT_FALSE(drvTypeChord(none, {}));
  ScriptedKeys scripted;
  scripted.held = {{Key::Escape, true}, {Key::LeftControl, true}, {Key::Shift, true}};
  EXPECT_TRUE(drvTypeChord(scripted, {}));
}

}  // namespace
}  // namespace tev::windows
