// The headless list rows: labels, numbers, visibility and selection.
#include "tool/services/model/list_rows.h"

#include <gtest/gtest.h>

namespace tev::model {
namespace {

// Builds the rows of the parameter, monitor, extended monitor and table lists from a filled model.
// Texts are loaded and merged first, as the parameter and monitor rows come from the merged lists.
// Each result carries labels and a selection, which is a row index or -1.
class ListRowsTest : public ::testing::Test {
 protected:
  DriveModel model;
  void SetUp() override {
    ASSERT_EQ(model.params.loadParamCsvText("5,Five,,,,\r\n6,Six,Alias6,,,\r\n120,Maker,,,,\r\n"), 0);
    model.params.vMergeParamList();
    // Entry 2 is parameter 120. The flag goes on the merged list, so it is set after the merge.
    model.params.udParams[2].boHidden = kFlagOn;
    ASSERT_EQ(model.monitors.loadMonitorCsvText("320,Status,,,,\r\n"), 0);
    model.monitors.vMergeMonitorList();
    ASSERT_EQ(model.monitors.loadExtMonitorCsvText("1003,abc,1,1,rpm,mm/s,\r\n"), 0);
  }
};

TEST_F(ListRowsTest, ParametersHideNonPublicEntriesUnlessOpen) {
  ListRows closed = parameterRows(model, 6, 0);
  ASSERT_EQ(closed.rows.size(), 2u);
  EXPECT_EQ(closed.rows[1].label, "#006  Alias6");
  EXPECT_EQ(closed.rows[1].number, 6);
  EXPECT_EQ(closed.selected, 1);
  // Parameter 120 is hidden, so it has no row to select.
  EXPECT_EQ(parameterRows(model, 120, 0).selected, -1);

  ListRows open = parameterRows(model, 120, kStatusNonPublicOpen | 0x1);
  ASSERT_EQ(open.rows.size(), 3u);
  EXPECT_EQ(open.selected, 2);
}

TEST_F(ListRowsTest, MonitorsAndExtendedMonitors) {
  ListRows monitors = monitorRows(model, 320, 0);
  ASSERT_EQ(monitors.rows.size(), 1u);
  EXPECT_EQ(monitors.rows[0].label, "#320  Status");
  EXPECT_EQ(monitors.selected, 0);
  ListRows ext = extMonitorRows(model, 1003);
  ASSERT_EQ(ext.rows.size(), 1u);
  // A list row shows two blanks and no unit, unlike the label from monitorLabel.
  EXPECT_EQ(ext.rows[0].label, "#1003  abc");
  EXPECT_EQ(ext.selected, 0);
}

TEST_F(ListRowsTest, TableRowsUpToTheHighestEntry) {
  ASSERT_EQ(model.tables.loadTableNameText("0,無動作,None,None,None\r\n5,相対,Incremental,Incremental,Incremental\r\n"), 0);
  // Stores kind 5 in entry 1. Entry 0 was never stored and shows the text of kind 0, so the list
  // has two rows.
  model.tables.vStoreTableEntry(1, 5, 0, 0);
  ListRows rows = tableRows(model, 1, true, 1);
  ASSERT_EQ(rows.rows.size(), 2u);
  EXPECT_EQ(rows.rows[0].label, "No.00 None");
  EXPECT_EQ(rows.rows[1].label, "No.01 Incremental");
  EXPECT_EQ(rows.selected, 1);
  EXPECT_TRUE(rows.enabled);
  ListRows off = tableRows(model, 1, false, 1);
  EXPECT_EQ(off.selected, -1);
  EXPECT_FALSE(off.enabled);
}

}  // namespace
}  // namespace tev::model
