// The program's windows that open the reference lists, with every window of
// the program registered and a simulated drive connected: the parameter
// editor's two list buttons are enabled by the registered lists, open them
// without an owner, and a second press brings the open list to the front
// instead of a second one.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "tests/tool/shell/e2e/program_windows_fixture.h"
#include "tool/terminal/reference_list_window.h"

namespace tev::shell::testing {
namespace {

class ReferenceListOpeners : public ProgramWindowsTest {};

int loadedCount(const char* name) {
  int loaded = 0;
  for (QWidget* w : QApplication::topLevelWidgets()) loaded += w->objectName() == name ? 1 : 0;
  return loaded;
}

TEST_F(ReferenceListOpeners, TheParameterEditorsListButtonsOpenTheListsOnce) {
  ASSERT_NO_FATAL_FAILURE(setUpWindows(50, true));
  connectDrive();
  QPointer<ui::ToolWindow> editor = openThroughMenu("cmdSetParam", "frmSetParam");
  ASSERT_TRUE(editor);
  for (const auto& [index, name] : {std::pair{0, "frmTermParam"}, std::pair{1, "frmTermMon"}}) {
    SCOPED_TRACE(name);
    QPushButton* button = editor->controls().get<QPushButton>("cmdList", index);
    ASSERT_TRUE(waitFor([&] { return button->isEnabled(); }, kWaitMs)) << "enabled by the registered list";
    QTest::mouseClick(button, Qt::LeftButton);
    QPointer<QWidget> list = ui::WindowList::instance().find(name);
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(list->parentWidget(), nullptr) << "no owner";
    EXPECT_NE(qobject_cast<terminal::ReferenceListWindow*>(list.data()), nullptr);
    editor->activateWindow();
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(ui::WindowList::instance().find(name), list.data());
    EXPECT_EQ(loadedCount(name), 1) << "a second press opens no second list";
    list->close();
  }
}

}  // namespace
}  // namespace tev::shell::testing
