#include "tool/services/qt/window_place.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "qt_fixture.h"

namespace tev::services {
namespace {

class WindowPlace : public QtServices {
 protected:
  void SetUp() override {
    QtServices::SetUp();
    desktop = QGuiApplication::primaryScreen()->geometry();
    window.setGeometry(40, 30, 300, 200);
  }
  WindowRect& slot(WindowSlot s) { return appSettings().udWindowRects[static_cast<std::size_t>(s)]; }

  QWidget window;
  QRect desktop;
};

TEST_F(WindowPlace, SaveTakesTheFrameInTwips) {
  window.show();
  vSaveWindowRect(&window, WindowSlot::Term);
  const QRect frame = window.frameGeometry();
  EXPECT_EQ(slot(WindowSlot::Term),
            (WindowRect{frame.x() * 15, frame.y() * 15, frame.width() * 15, frame.height() * 15}));
}

TEST_F(WindowPlace, MaximisedWindowIsSavedAsZeros) {
  slot(WindowSlot::SetParam) = {1, 2, 3, 4};
  window.showMaximized();
  ASSERT_TRUE(window.isMaximized());
  vSaveWindowRect(&window, WindowSlot::SetParam);
  EXPECT_TRUE(slot(WindowSlot::SetParam).isEmpty());
}

TEST_F(WindowPlace, UnusedSlotIsIgnored) {
  appSettings().udWindowRects[16] = {};
  window.show();
  vSaveWindowRect(&window, 16);
  vSaveWindowRect(&window, 99);
  EXPECT_TRUE(appSettings().udWindowRects[16].isEmpty());
}

TEST_F(WindowPlace, RestoreMovesAndEnlarges) {
  slot(WindowSlot::Backup) = {100 * 15, 80 * 15, 400 * 15, 250 * 15};
  vRestoreWindowRect(&window, WindowSlot::Backup);
  EXPECT_EQ(window.frameGeometry().topLeft(), QPoint(100, 80));
  EXPECT_EQ(window.frameGeometry().size(), QSize(400, 250));
}

TEST_F(WindowPlace, WindowOffTheDesktopIsBroughtBack) {
  const int right = desktop.x() + desktop.width();
  const int bottom = desktop.y() + desktop.height();
  slot(WindowSlot::IOMon) = {(right - 50) * 15, bottom * 15, 0, 0};
  vRestoreWindowRect(&window, WindowSlot::IOMon);
  EXPECT_EQ(window.frameGeometry().topLeft(), QPoint(0, 0));
}

TEST_F(WindowPlace, FixedSizeWindowKeepsItsSize) {
  window.setFixedSize(300, 200);
  slot(WindowSlot::OpeOpe) = {60 * 15, 50 * 15, 600 * 15, 500 * 15};
  vRestoreWindowRect(&window, WindowSlot::OpeOpe);
  EXPECT_EQ(window.frameGeometry().topLeft(), QPoint(60, 50));
  EXPECT_EQ(window.size(), QSize(300, 200));
}

TEST_F(WindowPlace, EmptySlotLeavesTheDesign) {
  slot(WindowSlot::FFT) = {};
  const QRect before = window.frameGeometry();
  vRestoreWindowRect(&window, WindowSlot::FFT);
  EXPECT_EQ(window.frameGeometry(), before);
}

}  // namespace
}  // namespace tev::services
