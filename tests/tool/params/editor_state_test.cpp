// The editor's headless pieces: the page parameter table and its fillers,
// the write sets, vDiscardEdits on every page and servo-group case, the
// Regist buttons' enable rule and the write log's line head.
#include <gtest/gtest.h>

#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "tool/params/editor_state.h"
#include "tool/params/page_table.h"
#include "tool/params/param_editor.h"
#include "tool/params/write_select.h"

namespace tev::params {
namespace {

// These tests run the editor's table, selection, discard and log helpers on plain value objects,
// with no window or drive. A filler writes parameter numbers into one column of the page table and
// closes them with an end marker; counting stops there, and the discard rule later looks through
// the servo column. The select functions instead flag entries of the value tables, so each test
// reads those flags back as a set. The helper here lists a column from row 0 up to its count,
// which lets a whole column be compared in order.
std::vector<std::int32_t> column(const PageParamTable& table, std::int32_t c) {
  std::vector<std::int32_t> numbers;
  for (std::int32_t row = 0; row < table.count(c); ++row) numbers.push_back(table.at(row, c));
  return numbers;
}

// One table takes all four fillers, so a filler that strayed into another column would show.
// Numbers may repeat across columns: 98 stands in 1 and 4, 110 in 1 and 3. Column 2 has no fixed
// filler and must still count 0.
TEST(PageParamTable, FixedColumnsInReadOrder) {
  PageParamTable table;
  table.vFillRegisterColumn();
  table.vFillServoColumn();
  table.vFillFilterColumn();
  table.vFillMonitorColumn();
  EXPECT_EQ(column(table, 1), (std::vector<std::int32_t>{38, 39, 110, 98, 99, 120, 119, 82, 83}));
  EXPECT_EQ(column(table, 3),
            (std::vector<std::int32_t>{0, 1, 2, 4, 6, 3, 5, 7, 8, 10, 12, 9, 11, 13, 14, 15, 16, 59, 110}));
  EXPECT_EQ(column(table, 4), (std::vector<std::int32_t>{20, 21, 22, 23, 24, 25, 27, 26, 28, 98}));
  EXPECT_EQ(column(table, 5), (std::vector<std::int32_t>{30, 31, 32, 33, 34, 35, 36, 37}));
  EXPECT_EQ(table.count(2), 0);
}

TEST(PageParamTable, AFillerWritesItsRowsAndTheMarkerOnly) {
  PageParamTable table;
  // Filling the whole column with 200 + row first makes every row the filler leaves alone
  // recognisable: row 9 must still read 209 after eight numbers and the marker took rows 0 to 8.
  for (std::int32_t row = 0; row < kPageRows; ++row) table.set(row, 5, 200 + row);
  table.vFillMonitorColumn();
  EXPECT_EQ(table.at(7, 5), 37);
  EXPECT_EQ(table.at(8, 5), kEndMarker);
  EXPECT_EQ(table.at(9, 5), 209) << "rows after the marker keep what they held";
  table.vClearPageColumn(5);
  for (std::int32_t row = 0; row < kPageRows; ++row) EXPECT_EQ(table.at(row, 5), kEndMarker) << row;
}

TEST(PageParamTable, GroupColumnHoldsAnyGroupAndItsMarker) {
  struct Case {
    const char* name;
    std::size_t size;
    std::int32_t expected;
  };
  // The last row is reserved for the marker, so a group of 200 is cut to kPageRows - 1 numbers.
  // With five, rows 0 to 4 hold 100 to 104 and row 5 the marker.
  for (const Case& c : {Case{"five", 5, 5}, Case{"largest group file", 129, 129}, Case{"empty", 0, 0},
                        Case{"beyond any group", 200, kPageRows - 1}}) {
    std::vector<std::int32_t> numbers(c.size);
    std::iota(numbers.begin(), numbers.end(), 100);
    PageParamTable table;
    table.vClearPageColumn(2);
    table.vFillGroupColumn(numbers);
    EXPECT_EQ(table.count(2), c.expected) << c.name;
    EXPECT_EQ(table.at(c.expected, 2), kEndMarker) << c.name;
    // An empty group has no last number; without this guard the check would read row -1.
    if (c.expected > 0) {
      EXPECT_EQ(table.at(c.expected - 1, 2), 100 + c.expected - 1) << c.name;
    }
  }
}

// Writes outside the table are dropped and reads outside it give the end marker, so a bad row or
// column looks like an empty column to callers instead of touching other memory.
TEST(PageParamTable, EveryIndexIsChecked) {
  PageParamTable table;
  table.set(kPageRows, 2, 7);
  table.set(-1, 2, 7);
  table.set(0, kPageColumns, 7);
  EXPECT_EQ(table.at(kPageRows, 2), kEndMarker);
  EXPECT_EQ(table.at(0, -1), kEndMarker);
  EXPECT_EQ(table.count(kPageColumns), 0);
}

std::set<std::int32_t> selected(const model::ValueTables& values) {
  std::set<std::int32_t> numbers;
  // Walks every value slot, not just the expected numbers, so a selection too many fails the
  // comparison as well.
  for (std::int32_t n = 0; n < model::kValueSlots; ++n) {
    if (values.udParamValues[static_cast<std::size_t>(n)].boSelected) numbers.insert(n);
  }
  return numbers;
}

TEST(WriteSelect, PageSets) {
  // The second servo group is 59 plus 2 to 16, sixteen numbers. Unlike the servo read column it
  // leaves out 110, and the register set likewise leaves out 82 and 83, which are read but not
  // selected for writing.
  std::set<std::int32_t> servo2{59};
  for (int n = 2; n <= 16; ++n) servo2.insert(n);
  model::ParamGroup group;
  group.wNos[0] = 5;
  group.wNos[1] = 70;
  group.wNos[2] = 500;  // outside the value table: no entry
  group.wNoCount = 3;
  struct Case {
    const char* name;
    std::function<void(model::ValueTables&)> select;
    std::set<std::int32_t> numbers;
  };
  const std::vector<Case> cases = {
      {"register", vSelectRegisterParams, {38, 39, 98, 99, 110, 119, 120}},
      {"servo first", vSelectServoFirstGroup, {0, 1}},
      {"servo second", vSelectServoSecondGroup, servo2},
      {"filter", vSelectFilterParams, {20, 21, 22, 23, 24, 25, 26, 27, 28, 98}},
      {"monitor", vSelectMonitorParams, {30, 31, 32, 33, 34, 35, 36, 37}},
      {"group", [&](model::ValueTables& v) { vSelectGroupParams(v, group); }, {5, 70}},
  };
  for (const Case& c : cases) {
    // Fresh tables for each case keep one selection from hiding or adding to the next.
    model::ValueTables values;
    c.select(values);
    EXPECT_EQ(selected(values), c.numbers) << c.name;
  }
  model::ValueTables values;
  // The order matters: the second group is selected first, so its sixteen flags must be gone once
  // the first group is chosen.
  vSelectServoSecondGroup(values);
  vSelectServoFirstGroup(values);
  EXPECT_EQ(selected(values), (std::set<std::int32_t>{0, 1})) << "each servo group clears the other";
  // Entry 200 lies beyond the cleared range. The clear therefore has to drop 0 and 1 and leave 200
  // selected.
  values.udParamValues[200].boSelected = model::kFlagOn;
  vClearWriteSelect(values);
  EXPECT_EQ(selected(values), (std::set<std::int32_t>{200})) << "the clear covers entries 0 to 127";
}

// A small value table: every entry edited and changed; which keep their edits.
struct DiscardCase {
  const char* name;
  std::int32_t page;
  bool first;   // boPageEdited(3)
  bool second;  // boPageEdited(0)
  std::set<std::int32_t> kept;
  std::array<bool, 6> flagsAfter;  // boPageEdited(0..5)
};
// GoogleTest prints the case name in failure messages instead of the raw bytes of the struct.
void PrintTo(const DiscardCase& c, std::ostream* os) { *os << c.name; }

class DiscardEdits : public ::testing::TestWithParam<DiscardCase> {};

TEST_P(DiscardEdits, KeepsThePendingServoGroupsOnly) {
  const DiscardCase& c = GetParam();
  EditorState state;
  state.wPageParamTable.vFillServoColumn();
  state.wPageNo = c.page;
  // All flags go on before the case sets 3 and 0, since filling afterwards would overwrite them.
  // The other flags stay on, so a discard that clears too much is seen.
  state.boPageEdited.fill(model::kFlagOn);
  state.setEdited(3, c.first);
  state.setEdited(0, c.second);
  model::ValueTables values;
  // The probe covers the first group (0, 1), the second (2, 16, 59), 110, which is in the servo
  // column but in neither group, and numbers off the page. So 110 loses its edit even when both
  // groups are pending.
  const std::vector<std::int32_t> probe = {0, 1, 2, 16, 59, 110, 20, 300, 428};
  for (std::int32_t n : probe) {
    model::ParamValue& v = values.udParamValues[static_cast<std::size_t>(n)];
    v.wValue = n;
    // Value and edit differ by 1000, so the outcome is plain: #16 reads 1016 when its edit is kept
    // and 16 when it is discarded.
    v.wEditValue = n + 1000;
    v.boChanged = model::kFlagOn;
  }
  vDiscardEdits(state, values);
  for (std::int32_t n : probe) {
    const model::ParamValue& v = values.udParamValues[static_cast<std::size_t>(n)];
    const bool kept = c.kept.count(n) > 0;
    EXPECT_EQ(v.wEditValue, kept ? n + 1000 : n) << "#" << n;
    EXPECT_EQ(v.boChanged != 0, kept) << "#" << n;
  }
  // Discarding on page 4 turns off flag 4 alone. On the servo page the flags come out as the case
  // set them.
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(state.boPageEdited[i] != 0, c.flagsAfter[i]) << "boPageEdited(" << i << ")";
}

const std::set<std::int32_t> kFirst{0, 1};
// Only the probed members of the second group are listed, because the test looks at no others.
const std::set<std::int32_t> kSecond{2, 16, 59};
const std::set<std::int32_t> kBoth{0, 1, 2, 16, 59};

INSTANTIATE_TEST_SUITE_P(
    Cases, DiscardEdits,
    ::testing::Values(
        DiscardCase{"OtherPageDiscardsAllAndItsFlag", 4, true, true, {}, {true, true, true, true, false, true}},
        DiscardCase{"ServoBothPending", 3, true, true, kBoth, {true, true, true, true, true, true}},
        DiscardCase{"ServoSecondPending", 3, false, true, kSecond, {true, true, true, false, true, true}},
        DiscardCase{"ServoFirstPending", 3, true, false, kFirst, {false, true, true, true, true, true}},
        DiscardCase{"ServoNonePending", 3, false, false, {}, {false, true, true, false, true, true}}),
    [](const ::testing::TestParamInfo<DiscardCase>& info) { return std::string(info.param.name); });

// Button 0 follows flag 0, the second servo group. Buttons 1 to 5 all follow the flag of the
// current page, here 2, and not a flag of their own.
TEST(RegistButtons, FollowTheCurrentPageAndTheSecondServoGroup) {
  EditorState state;
  state.wPageNo = 2;
  state.setEdited(2, true);
  auto enabled = registButtonsEnabled(state);
  EXPECT_EQ(enabled, (std::array<bool, 6>{false, true, true, true, true, true}));
  state.setEdited(2, false);
  state.setEdited(0, true);
  enabled = registButtonsEnabled(state);
  EXPECT_EQ(enabled, (std::array<bool, 6>{true, false, false, false, false, false}));
}

TEST(WriteLog, LineHead) {
  struct Case {
    std::int32_t no;
    const char* name;
    const char* head;
  };
  // The number is right-aligned in three places, and the name is cut or padded to 15 characters
  // with four spaces after it. "Function select A" has 17 and loses its last two. The Japanese
  // name shows that characters count, not bytes: its 12 get three spaces of padding and then the
  // four.
  for (const Case& c : {Case{5, "Pos gain", "#  5  Pos gain           "},
                        Case{38, "Function select A", "# 38  Function select    "},
                        Case{110, "", "#110                     "},
                        Case{7, "速度ループゲイン比例積分", "#  7  速度ループゲイン比例積分       "}}) {
    EXPECT_EQ(writeLogHead(c.no, c.name), c.head) << c.no;
  }
}

}  // namespace
}  // namespace tev::params
