// The Qt adaptors of the list fillers: where the number goes, which entry is
// selected, hidden entries and the table list's enabled state.
#include "tool/services/model/qt/model_lists.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QStandardItemModel>
#include <QTreeView>

#include "tool/services/qt/list_helpers.h"

namespace tev::model {
namespace {

class ModelListsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!QApplication::instance()) {
      // QApplication keeps references to argc and argv for as long as it lives, so they are static
      // and outlast this function. The application itself is not deleted, since widgets in later
      // tests still need it.
      static int argc = 1;
      static char name[] = "model_qt_tests";
      static char* argv[] = {name, nullptr};
      new QApplication(argc, argv);
    }
  }
  void SetUp() override {
    ASSERT_EQ(model.params.loadParamCsvText("1,One,,,,\r\n2,Two,,,,\r\n"), 0);
    model.params.vMergeParamList();
    // The definition file has no column for hidden entries, so the flag is set on the working
    // entry itself. Index 1 is parameter 2.
    model.params.udParams[1].boHidden = kFlagOn;
    ASSERT_EQ(model.monitors.loadMonitorCsvText("300,Speed,,,,\r\n301,Torque,,,,\r\n"), 0);
    model.monitors.vMergeMonitorList();
    ASSERT_EQ(model.monitors.loadExtMonitorCsvText("1300,Speed x,1,1,rpm,rpm,\r\n"), 0);
  }
  // The test's own model.
  DriveModel model;

  static int selectedRow(QTreeView& view) {
    const QModelIndexList rows = view.selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
  }
};

TEST_F(ModelListsTest, ComboKeepsNumbersAsItemData) {
  QComboBox combo;
  // The old item shows that the filler empties the box first: with it left in place the count
  // would be 2.
  combo.addItem("old");
  vMakeParamCombo(model, &combo, 1, 0);
  ASSERT_EQ(combo.count(), 1) << "hidden entries need the non-public bit";
  EXPECT_EQ(combo.itemText(0), "#001  One");
  EXPECT_EQ(services::itemNumber(&combo, 0), 1);
  EXPECT_EQ(combo.currentIndex(), 0);

  vMakeParamCombo(model, &combo, 2, kStatusNonPublicOpen);
  ASSERT_EQ(combo.count(), 2);
  EXPECT_EQ(combo.currentIndex(), 1);
  vMakeMonitorCombo(model, &combo, 999, 0);
  EXPECT_EQ(combo.count(), 2);
  // A combo box selects its first item by itself when it is filled from empty, so the filler has
  // to clear the selection if the wanted number is missing.
  EXPECT_EQ(combo.currentIndex(), -1) << "no entry of that number";
}

TEST_F(ModelListsTest, ListKeepsNumbersInColumnTwoAndAppends) {
  QTreeView view;
  vMakeMonitorList(model, &view, 301, 0);
  ASSERT_EQ(services::itemCount(&view), 2);
  EXPECT_EQ(view.model()->index(1, 0).data().toString(), "#301  Torque");
  EXPECT_EQ(services::itemNumber(&view, 1), 301);
  EXPECT_EQ(selectedRow(view), 1);

  // This call adds to the rows already there, so the external monitor lands in row 2 behind the
  // two monitors. The vMakeParamList call below replaces all three rows with the single visible
  // parameter.
  vAddExtMonitorItems(model, &view, 1300);
  ASSERT_EQ(services::itemCount(&view), 3);
  EXPECT_EQ(view.model()->index(2, 0).data().toString(), "#1300  Speed x");
  EXPECT_EQ(services::itemNumber(&view, 2), 1300);
  EXPECT_EQ(selectedRow(view), 2);

  vMakeParamList(model, &view, 7, 0);
  EXPECT_EQ(services::itemCount(&view), 1);
  EXPECT_EQ(selectedRow(view), -1);
}

TEST_F(ModelListsTest, TableListSelectsAndEnables) {
  ASSERT_EQ(model.tables.loadTableNameText("4,絶対位置決め,Absolute,Absolute,Absolute\r\n16,待機,Dwell,Dwell,Dwell\r\n"), 0);
  model.tables.vStoreTableEntry(0, 4, 0, 100);
  // Entry 1 is left out on purpose. The list still has three rows, so the row of an entry equals
  // its table number and number 2 is selected in row 2.
  model.tables.vStoreTableEntry(2, 16, 10, 0);
  QTreeView view;
  vMakeTableList(model, &view, 2, true, 1);
  ASSERT_EQ(services::itemCount(&view), 3);
  EXPECT_EQ(view.model()->index(0, 0).data().toString(), "No.00 Absolute");
  EXPECT_EQ(view.model()->index(2, 0).data().toString(), "No.02 Dwell");
  EXPECT_EQ(services::itemNumber(&view, 2), 2);
  EXPECT_EQ(selectedRow(view), 2);
  EXPECT_TRUE(view.isEnabled());

  // With the flag false the list is still filled, here with the Japanese names of language 0, but
  // number 2 is not selected and the view is disabled.
  vMakeTableList(model, &view, 2, false, 0);
  EXPECT_EQ(view.model()->index(2, 0).data().toString(), "No.02 待機");
  EXPECT_EQ(selectedRow(view), -1);
  EXPECT_FALSE(view.isEnabled());
}

}  // namespace
}  // namespace tev::model
