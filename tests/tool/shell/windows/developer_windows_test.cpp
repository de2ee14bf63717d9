/*
 * Covers the parameter listing window and the key source. The listing tests fill the parameter
 * tables directly and check the rows, columns and margins of the list. The key test sends key
 * events to a plain widget and checks that a query reports both the present state and a press
 * since the query before it.
 */
#include <QHeaderView>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "tests/tool/shell/windows/windows_fixture.h"
#include "tool/services/model/drive_model.h"
#include "tool/shell/windows/qt/key_source.h"
#include "tool/shell/windows/qt/listing_window.h"

namespace tev::windows {
namespace {

class DeveloperWindowsTest : public WindowsTest {};

TEST_F(DeveloperWindowsTest, ListingReadWithoutADefinitionFileShowsTheHeadersOnly) {
  // Created with new because this window deletes itself on close(), which ends the test. The tests
  // that keep it on the stack do not call close().
  ListingWindow* window = new ListingWindow(*shell, nullptr);
  EXPECT_EQ(window->windowTitle(), "Form1");
  window->findChild<QPushButton*>("cmdRead")->click();
  QTreeWidget* list = window->lvObj();
  ASSERT_EQ(list->columnCount(), 11);
  EXPECT_EQ(list->headerItem()->text(0), "No");
  EXPECT_EQ(list->headerItem()->text(10), "Comment");
  EXPECT_EQ(list->columnWidth(6), 133);
  EXPECT_EQ(list->topLevelItemCount(), 0);
  window->close();
}

TEST_F(DeveloperWindowsTest, ListingReadTwiceGivesTheSameRows) {
  model::ParamList& params = shell->driveModel().params;
  params.udPrmDefs[0].wNo = 1;
  params.udPrmDefs[1].wNo = 2;
  // Two definitions but one parameter: row 0 finds its name through the shared number 1, while
  // number 2 has no parameter, so its name stays empty.
  params.wPrmDefCount = 2;
  params.udParams[0].wNo = 1;
  params.udParams[0].csName = "One";
  params.wParamCount = 1;
  ListingWindow window(*shell, nullptr);
  window.read();
  // The second read has to replace the first: 2 rows and not 4, with the 11 columns not added
  // again.
  window.read();
  QTreeWidget* list = window.lvObj();
  ASSERT_EQ(list->topLevelItemCount(), 2);
  EXPECT_EQ(list->columnCount(), 11);
  EXPECT_EQ(list->topLevelItem(0)->text(7), "One");
  EXPECT_EQ(list->topLevelItem(1)->text(0), "2");
  EXPECT_EQ(list->topLevelItem(1)->text(7), "");
}

TEST_F(DeveloperWindowsTest, ListingKeepsTheListsMarginsWhenResized) {
  ListingWindow window(*shell, nullptr);
  window.show();
  const QSize margins = window.size() - window.lvObj()->size();
  window.resize(900, 700);
  // Lets the resize reach the window and its list before the sizes are compared.
  QCoreApplication::processEvents();
  ASSERT_EQ(window.size(), QSize(900, 700));
  EXPECT_EQ(window.size() - window.lvObj()->size(), margins);
}

TEST_F(DeveloperWindowsTest, TheKeySourceReportsKeysDownAndPressedSinceTheLastQuery) {
  // Has to exist before the first key press, so that the press falls within its first period.
  QtKeySource keys;
  QWidget target;
  target.show();
  QTest::keyPress(&target, Qt::Key_Escape);
  KeyState esc = keys.query(Key::Escape);
  EXPECT_TRUE(esc.down);
  EXPECT_TRUE(esc.pressedSince);
  esc = keys.query(Key::Escape);
  EXPECT_TRUE(esc.down);
  EXPECT_FALSE(esc.pressedSince) << "the query ended the period";
  QTest::keyRelease(&target, Qt::Key_Escape);
  // This query also ends the period, so the press reported further down can come from the click
  // alone.
  EXPECT_FALSE(keys.query(Key::Escape).down);
  QTest::keyClick(&target, Qt::Key_Escape);
  esc = keys.query(Key::Escape);
  EXPECT_FALSE(esc.down);
  EXPECT_TRUE(esc.pressedSince) << "pressed and let go since the previous query";
  // Keys are tracked separately: the Escape presses must not count for Shift.
  EXPECT_FALSE(keys.query(Key::Shift).pressedSince);
}

}  // namespace
}  // namespace tev::windows
