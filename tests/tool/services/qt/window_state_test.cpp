/*
 * Checks the calls that enable or disable a window's controls, list them, and tell whether a
 * window is loaded or visible. The fixture builds an unshown window with ordinary controls, exempt
 * kinds tagged through a property, an unnamed button and a menu action. It also installs an event
 * pump that counts its runs, so a test can see when a call lets events through. Tests that need a
 * visible window show it themselves.
 */
#include "tool/services/qt/window_state.h"

#include <QAction>
#include <algorithm>
#include <QFrame>
#include <QLineEdit>
#include <QPointer>
#include <QCheckBox>
#include <QPushButton>

#include "qt_fixture.h"
#include "tool/services/eval/wait_ms.h"
#include "tool/services/qt/controls.h"

namespace tev::services {
namespace {

class WindowState : public QtServices {
 protected:
  void SetUp() override {
    QtServices::SetUp();
    setEventPump([this] { ++pumps; });
    button = addControl(window, new QPushButton, "cmdGo");
    keep = addControl(window, new QPushButton, "cmdLoad");
    edit = addControl(window, new QLineEdit, "txtValue");
    auto* frame = new QFrame(&window);
    frame->setFrameShape(QFrame::HLine);
    line = addControl(window, frame, "linSep");
    link = addControl(window, new QWidget, "cAmp");
    link->setProperty(kKindProperty, "Amp");
    timer = addControl(window, new QWidget, "timPoll");
    timer->setProperty(kKindProperty, "Timer");
    images = addControl(window, new QWidget, "imlSig");
    images->setProperty(kKindProperty, "ImageList");
    inner = new QPushButton(&window);  // no name: not a control
    menu = new QAction("menu", &window);
    menu->setProperty(kHelpContextIdProperty, 1700);
  }
  void TearDown() override {
    // The installed pump captures the fixture, so it must be removed before the fixture is
    // destroyed.
    setEventPump({});
    QtServices::TearDown();
  }

  QWidget window;
  QWidget* button = nullptr;
  QWidget* keep = nullptr;
  QWidget* edit = nullptr;
  QWidget* line = nullptr;
  QWidget* link = nullptr;
  QWidget* timer = nullptr;
  QWidget* images = nullptr;
  QWidget* inner = nullptr;
  QAction* menu = nullptr;
  int pumps = 0;
};

// The fixture never shows the window, so the call returns without touching a control and without
// running the pump.
TEST_F(WindowState, HiddenWindowIsNotChanged) {
  vEnableFormCtrls(&window, false);
  EXPECT_TRUE(button->isEnabled());
  EXPECT_TRUE(menu->isEnabled());
  EXPECT_EQ(pumps, 0);
}

TEST_F(WindowState, BusyLockKeepsOneControlAndTheExemptKinds) {
  window.show();
  vEnableFormCtrls(&window, false, keep);
  EXPECT_FALSE(button->isEnabled());
  EXPECT_FALSE(edit->isEnabled());
  EXPECT_FALSE(menu->isEnabled());
  // A Qt widget reports itself disabled when its parent is, so this also shows that the window
  // stays enabled and its controls are switched one by one.
  EXPECT_TRUE(keep->isEnabled());
  for (QWidget* w : {line, link, timer, images, inner}) EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
  // Each call on the visible window pumps once: 1 here, 2 after the controls are enabled again.
  EXPECT_EQ(pumps, 1);
  vEnableFormCtrls(&window, true);
  EXPECT_TRUE(button->isEnabled());
  EXPECT_TRUE(edit->isEnabled());
  EXPECT_TRUE(menu->isEnabled());
  EXPECT_EQ(pumps, 2);
}

TEST_F(WindowState, AnOwnedDialogIsNotAControlOfItsOwner) {
  // The Qt::Dialog flag makes this child a window in its own right, although the parent still owns
  // it.
  auto* dialog = new QWidget(&window, Qt::Dialog);
  dialog->setObjectName("frmMainErr");
  auto* ok = addControl(*dialog, new QPushButton, "cmdOK");
  window.show();
  vEnableFormCtrls(&window, false);
  EXPECT_FALSE(button->isEnabled());
  EXPECT_TRUE(dialog->isEnabled());
  EXPECT_TRUE(ok->isEnabled());
  const std::vector<QWidget*> controls = windowControls(&window);
  EXPECT_EQ(std::count(controls.begin(), controls.end(), dialog), 0);
  EXPECT_EQ(std::count(controls.begin(), controls.end(), ok), 0);
}

TEST_F(WindowState, APanelPlacedInsideAWindowHasTheControlsOfItsOwn) {
  auto* panel = addControl(window, new QWidget, "frmPanel");
  auto* check = addControl(*panel, new QCheckBox, "chkPanel");
  auto* dialog = new QWidget(panel, Qt::Dialog);
  dialog->setObjectName("frmOwned");
  auto* ok = addControl(*dialog, new QPushButton, "cmdOK");
  const std::vector<QWidget*> controls = windowControls(panel);
  // Comparing whole vectors also proves that the panel isn't listed among its own controls.
  EXPECT_EQ(controls, std::vector<QWidget*>{check}) << "the panel's own control, not the dialog it owns";
  EXPECT_EQ(std::count(controls.begin(), controls.end(), ok), 0);
}

TEST_F(WindowState, ExemptKindsKeepTheirOwnState) {
  window.show();
  // Exemption works in both directions: enabling the window must not switch on a line that was
  // disabled beforehand.
  line->setEnabled(false);
  vEnableFormCtrls(&window, true);
  EXPECT_FALSE(line->isEnabled());
}

TEST_F(WindowState, LoadedAndVisible) {
  EXPECT_TRUE(boIsFormLoaded(&window));
  EXPECT_FALSE(boIsFormVisible(&window));
  window.show();
  EXPECT_TRUE(boIsFormVisible(&window));
  EXPECT_FALSE(boIsFormLoaded(button));  // a control is not a window
  EXPECT_FALSE(boIsFormLoaded(nullptr));
  EXPECT_FALSE(boIsFormVisible(nullptr));
  // Only a lower bound, so the test doesn't fix which of the queries run the pump.
  EXPECT_GE(pumps, 1);
}

TEST_F(WindowState, WindowClosedWhileTheQueryLetsEventsRun) {
  auto* other = new QWidget;
  other->show();
  QPointer<QWidget> watched(other);
  // The pump deletes the window in the middle of the query, so boIsFormVisible must notice this
  // before using its pointer again. QPointer turns null on deletion, which makes a second run of
  // the pump harmless and lets the last check prove that the pump ran.
  setEventPump([&] { delete watched.data(); });
  EXPECT_FALSE(boIsFormVisible(other));
  EXPECT_TRUE(watched.isNull());
}

}  // namespace
}  // namespace tev::services
