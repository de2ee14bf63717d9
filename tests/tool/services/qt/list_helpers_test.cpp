/*
 * Checks the helpers that pick an entry of a combo box, list or tree, copy its text into a
 * tooltip, and replace typed numbers that are not acceptable. The fixture fills fresh widgets for
 * each test, so no selection carries over. Selection by number reads item data in combos and lists
 * but column two in trees, while selection by text compares the entry's text.
 */
#include "tool/services/qt/list_helpers.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTreeWidget>

#include "qt_fixture.h"

namespace tev::services {
namespace {

class ListHelpers : public QtServices {
 protected:
  void SetUp() override {
    QtServices::SetUp();
    combo.addItem("#010  Alpha", 10);
    combo.addItem("#020  Beta", 20);
    combo.addItem("#030  Gamma", 30);
    tree.setColumnCount(3);
    for (int n : {300, 301, 302}) {
      tree.addTopLevelItem(new QTreeWidgetItem({QString("#%1").arg(n), "", QString::number(n)}));
    }
    for (const char* text : {"1", "13", "3"}) ports.addItem(text);
  }
  int selectedTreeRow() {
    QList<QTreeWidgetItem*> items = tree.selectedItems();
    return items.isEmpty() ? -1 : tree.indexOfTopLevelItem(items.first());
  }
  QComboBox combo;
  QTreeWidget tree;
  QComboBox ports;
};

TEST_F(ListHelpers, SelectByNumberInComboItemData) {
  int changes = 0;
  QObject::connect(&combo, &QComboBox::currentIndexChanged, [&] { ++changes; });
  // Filling the combo made row 0 current, so this is a real change to row 1 and must reach
  // connected slots.
  vSelectListByNo(&combo, 20);
  EXPECT_EQ(combo.currentIndex(), 1);
  EXPECT_GE(changes, 1);
  // An unknown number clears the selection, unlike an unknown text, which leaves it.
  vSelectListByNo(&combo, 99);
  EXPECT_EQ(combo.currentIndex(), -1);
}

TEST_F(ListHelpers, SelectByNumberInColumnTwo) {
  vSelectListByNo(&tree, 302);
  EXPECT_EQ(selectedTreeRow(), 2);
  vSelectListByNo(&tree, 999);
  EXPECT_EQ(selectedTreeRow(), -1);
}

TEST_F(ListHelpers, SelectByNumberInListItemData) {
  QListWidget list;
  for (int n : {5, 6}) {
    auto* item = new QListWidgetItem(QString("entry %1").arg(n), &list);
    item->setData(kItemNumberRole, n);
  }
  vSelectListByNo(&list, 6);
  EXPECT_EQ(list.currentRow(), 1);
  EXPECT_EQ(itemNumber(&list, 0), 5);
}

TEST_F(ListHelpers, SelectByTextIsExact) {
  // Row 1 holds 13, so a match on part of the text would stop there instead of at row 2.
  vSelectListByText(&ports, 3);
  EXPECT_EQ(ports.currentIndex(), 2);
  vSelectListByText(&ports, 5);
  EXPECT_EQ(ports.currentIndex(), 2);  // no match: the selection stays
  QComboBox empty;
  vSelectListByText(&empty, 3);
  EXPECT_EQ(empty.currentIndex(), -1);
}

TEST_F(ListHelpers, ToolTipFollowsTheSelection) {
  combo.setToolTip("before");
  combo.setCurrentIndex(-1);
  vSetComboTip(&combo);
  EXPECT_EQ(combo.toolTip(), "before");
  combo.setCurrentIndex(2);
  vSetComboTip(&combo);
  EXPECT_EQ(combo.toolTip(), "#030  Gamma");
  vSelectListByNo(&tree, 301);
  vSetListTip(&tree);
  EXPECT_EQ(tree.toolTip(), "#301");
}

TEST_F(ListHelpers, TypedNumberCheckOnTextControls) {
  QLineEdit box("4096");
  // 4096 is one above the limit 4095, so the last argument, 7, replaces it; 4095 itself passes
  // below.
  vValidateTextBox(&box, 2, 4, 0, 4095, 7);
  EXPECT_EQ(box.text(), "7");
  box.setText("4095");
  vValidateTextBox(&box, 2, 4, 0, 4095, 7);
  EXPECT_EQ(box.text(), "4095");
  QComboBox editable;
  editable.setEditable(true);
  editable.setEditText("abc");
  // The fallback is written as given: -12 appears although both limits are 0.
  vValidateTextCtrl(&editable, 4, 0, 0, 0, -12);
  EXPECT_EQ(editable.currentText(), "-12");
  QPlainTextEdit plain("1.5");
  vValidateTextCtrl(&plain, 2, 0, 0, 10, 3);
  EXPECT_EQ(plain.toPlainText(), "1.5");
}

}  // namespace
}  // namespace tev::services
