#include "tool/services/qt/window_place.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <memory>
#include <ostream>
#include <string>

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
  void TearDown() override {
    setFrameMarginsSource({});
    QtServices::TearDown();
  }
  WindowRect& slot(WindowSlot s) { return settings.udWindowRects[static_cast<std::size_t>(s)]; }
  // Shows the window and waits until the platform has put it on the screen,
  // so that its frame is known.
  static void showExposed(QWidget& w) {
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  }

  QWidget window;
  QRect desktop;
};

TEST_F(WindowPlace, SaveTakesTheFrameInTwips) {
  showExposed(window);
  vSaveWindowRect(&window, settings.udWindowRects, WindowSlot::Term);
  const QRect frame = window.frameGeometry();
  EXPECT_EQ(slot(WindowSlot::Term),
            (WindowRect{frame.x() * 15, frame.y() * 15, frame.width() * 15, frame.height() * 15}));
}

TEST_F(WindowPlace, MaximisedWindowIsSavedAsZeros) {
  slot(WindowSlot::SetParam) = {1, 2, 3, 4};
  window.showMaximized();
  ASSERT_TRUE(window.isMaximized());
  vSaveWindowRect(&window, settings.udWindowRects, WindowSlot::SetParam);
  EXPECT_TRUE(slot(WindowSlot::SetParam).isEmpty());
}

TEST_F(WindowPlace, UnusedSlotIsIgnored) {
  settings.udWindowRects[16] = {};
  window.show();
  vSaveWindowRect(&window, settings.udWindowRects, 16);
  vSaveWindowRect(&window, settings.udWindowRects, 99);
  EXPECT_TRUE(settings.udWindowRects[16].isEmpty());
}

TEST_F(WindowPlace, RestoreMovesAndEnlarges) {
  showExposed(window);
  slot(WindowSlot::Backup) = {100 * 15, 80 * 15, 400 * 15, 250 * 15};
  vRestoreWindowRect(&window, settings.udWindowRects, WindowSlot::Backup);
  EXPECT_EQ(window.frameGeometry().topLeft(), QPoint(100, 80));
  EXPECT_EQ(window.frameGeometry().size(), QSize(400, 250));
}

TEST_F(WindowPlace, WindowOffTheDesktopIsBroughtBack) {
  showExposed(window);
  const int right = desktop.x() + desktop.width();
  const int bottom = desktop.y() + desktop.height();
  slot(WindowSlot::IOMon) = {(right - 50) * 15, bottom * 15, 0, 0};
  vRestoreWindowRect(&window, settings.udWindowRects, WindowSlot::IOMon);
  EXPECT_EQ(window.frameGeometry().topLeft(), QPoint(0, 0));
}

TEST_F(WindowPlace, FixedSizeWindowKeepsItsSize) {
  window.setFixedSize(300, 200);
  showExposed(window);
  slot(WindowSlot::OpeOpe) = {60 * 15, 50 * 15, 600 * 15, 500 * 15};
  vRestoreWindowRect(&window, settings.udWindowRects, WindowSlot::OpeOpe);
  EXPECT_EQ(window.frameGeometry().topLeft(), QPoint(60, 50));
  EXPECT_EQ(window.size(), QSize(300, 200));
}

TEST_F(WindowPlace, EmptySlotLeavesTheDesign) {
  showExposed(window);
  slot(WindowSlot::FFT) = {};
  const QRect before = window.frameGeometry();
  vRestoreWindowRect(&window, settings.udWindowRects, WindowSlot::FFT);
  EXPECT_EQ(window.frameGeometry(), before);
}

// A slot that would put part of the window off the screen (the rules above
// only look at the saved rectangle's own edges) leaves the window wholly on
// the screen, moved by as little as it takes.
TEST_F(WindowPlace, ASlotOffTheScreenKeepsTheWindowWhollyOnIt) {
  const int right = desktop.x() + desktop.width();
  const int bottom = desktop.y() + desktop.height();
  struct Row {
    const char* name;
    QPoint designed;  // where the window stands before the placement
    WindowRect stored;
    QPoint placedAt;  // the frame's top left corner afterwards
  };
  const Row rows[] = {
      {"saved low, lower than the window", {40, 30}, {100 * 15, (bottom - 150) * 15, 300 * 15, 100 * 15},
       {100, bottom - 220}},
      {"saved near the right edge", {40, 30}, {(right - 100) * 15, 50 * 15, 100 * 15, 100 * 15}, {right - 300, 50}},
      {"designed left of the screen, empty slot", {-61, 30}, {}, {0, 30}},
      {"designed below the screen, slot at the left", {40, bottom - 50}, {0, 0, 0, 0}, {40, bottom - 220}},
  };
  setFrameMarginsSource([](const QWidget&) { return std::optional<FrameMargins>(FrameMargins{}); });
  for (const Row& r : rows) {
    QWidget w;
    w.setFixedSize(300, 220);
    w.setGeometry(QRect(r.designed, w.size()));
    showExposed(w);
    slot(WindowSlot::AlarmMon) = r.stored;
    vRestoreWindowRect(&w, settings.udWindowRects, WindowSlot::AlarmMon);
    EXPECT_EQ(w.geometry().topLeft(), r.placedAt) << r.name;
    EXPECT_TRUE(desktop.contains(w.geometry())) << r.name;
  }
}

// A window manager's frame (a border of one pixel, a title bar of 20), given to
// the windows of the offscreen platform, which has a frame of its own.
constexpr FrameMargins kFrame{1, 20, 1, 1};

QRect notionalFrame(const QWidget& w) {
  const QRect c = w.geometry();
  return c.adjusted(-kFrame.left, -kFrame.top, kFrame.right, kFrame.bottom);
}

// A start of the program with a window of `slot`: the window manager shows the
// window with its client area at `shown`, the slot places it, and at the end
// the window is saved where it stands.
struct StartCase {
  const char* name;
  friend void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }
  bool sizable;
  QRect shown;       // client area as the window manager first shows it
  QRect firstFrame;  // the frame of the first start's window, saved at its end
  QPoint placedAt;   // the frame's top left corner after the next start's placement
};

class FrameRoundTrip : public WindowPlace, public ::testing::WithParamInterface<StartCase> {
 protected:
  // One start: a new window shown at `shown`, placed by `s`, saved into `s`.
  QRect start(WindowSlot s, const StartCase& c) {
    QWidget w;
    if (c.sizable) {
      w.setGeometry(c.shown);
    } else {
      w.move(c.shown.topLeft());
      w.setFixedSize(c.shown.size());
    }
    showExposed(w);
    vRestoreWindowRect(&w, settings.udWindowRects, s);
    const QRect placed = notionalFrame(w);
    vSaveWindowRect(&w, settings.udWindowRects, s);
    return placed;
  }
};

TEST_P(FrameRoundTrip, SavedFrameComesBackAndStays) {
  const StartCase& c = GetParam();
  setFrameMarginsSource([](const QWidget&) { return std::optional<FrameMargins>(kFrame); });
  const QRect f = c.firstFrame;
  slot(WindowSlot::Term) = {f.x() * 15, f.y() * 15, f.width() * 15, f.height() * 15};
  const QRect second = start(WindowSlot::Term, c);
  EXPECT_EQ(second.topLeft(), c.placedAt);
  EXPECT_GE(second.top(), 0) << "the title bar stays on the screen";
  // Further starts keep the place: no creeping, no growing.
  const WindowRect afterSecond = slot(WindowSlot::Term);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(start(WindowSlot::Term, c), second) << "start " << i + 3;
  EXPECT_EQ(slot(WindowSlot::Term), afterSecond);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FrameRoundTrip,
    ::testing::Values(
        StartCase{"KeptPlace", false, {300, 100, 400, 300}, {309, 40, 402, 321}, {309, 40}},
        StartCase{"OnePixelFromTheTopLeftCorner", false, {300, 100, 400, 300}, {1, 1, 402, 321}, {1, 1}},
        StartCase{"SizableWindowWithALargerFrame", true, {300, 100, 400, 300}, {50, 60, 502, 421}, {50, 60}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowPlace, TouchingTheBottomEdgePutsTheFrameAtTopZero) {
  setFrameMarginsSource([](const QWidget&) { return std::optional<FrameMargins>(kFrame); });
  const int bottom = desktop.y() + desktop.height();
  window.setFixedSize(400, 300);
  showExposed(window);
  // Saved where a window manager had put it: its frame's bottom on the
  // desktop's bottom edge.
  slot(WindowSlot::Main) = {709 * 15, (bottom - 321) * 15, 402 * 15, 321 * 15};
  vRestoreWindowRect(&window, settings.udWindowRects, WindowSlot::Main);
  // Left 709 lies on the desktop, but the frame would reach past its right
  // edge: the window is kept wholly on the screen, its right edge on the
  // screen's.
  const int right = desktop.x() + desktop.width();
  ASSERT_GT(709 + 402, right) << "the case needs a desktop narrower than 1111 pixels";
  EXPECT_EQ(notionalFrame(window).topLeft(), QPoint(right - 402, 0));
  EXPECT_EQ(window.geometry().topLeft(), QPoint(right - 401, 20)) << "the client area lies below the title bar";
}

// Until a window is on the screen its window manager's frame is not known: a
// placement asked for then (right after show) waits for the window's exposure
// instead of taking the client area for the frame.
TEST_F(WindowPlace, PlacementWaitsUntilTheFrameIsKnown) {
  setFrameMarginsSource([](const QWidget& w) -> std::optional<FrameMargins> {
    if (!platformFrameMargins(w)) return std::nullopt;
    return kFrame;
  });
  slot(WindowSlot::ParamView) = {200 * 15, 150 * 15, 0, 0};
  window.show();
  ASSERT_FALSE(platformFrameMargins(window)) << "not exposed yet";
  vRestoreWindowRect(&window, settings.udWindowRects, WindowSlot::ParamView);
  EXPECT_EQ(window.geometry().topLeft(), QPoint(40, 30)) << "nothing moved yet";
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  EXPECT_TRUE(QTest::qWaitFor([&] { return notionalFrame(window).topLeft() == QPoint(200, 150); }))
      << "frame at " << notionalFrame(window).x() << "," << notionalFrame(window).y();
  // The placement is done once: a later move of the user stays.
  window.move(300, 300);
  const QPoint moved = window.pos();
  window.hide();
  showExposed(window);
  QCoreApplication::processEvents();
  EXPECT_EQ(window.pos(), moved);
}

TEST_F(WindowPlace, ANewerPlacementReplacesOneThatWaits) {
  slot(WindowSlot::ParamView) = {200 * 15, 150 * 15, 0, 0};
  slot(WindowSlot::TableView) = {250 * 15, 160 * 15, 0, 0};
  window.show();
  vRestoreWindowRect(&window, settings.udWindowRects, WindowSlot::ParamView);
  vRestoreWindowRect(&window, settings.udWindowRects, WindowSlot::TableView);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  EXPECT_TRUE(QTest::qWaitFor([&] { return window.frameGeometry().topLeft() == QPoint(250, 160); }));
  QCoreApplication::processEvents();
  EXPECT_EQ(window.frameGeometry().topLeft(), QPoint(250, 160));
}

// The platform's own frame (the offscreen platform draws one) is used once the
// window is exposed: save and restore of a shown window agree.
TEST_F(WindowPlace, PlatformFrameRoundTrip) {
  window.setFixedSize(300, 200);
  window.move(123, 77);
  showExposed(window);
  vSaveWindowRect(&window, settings.udWindowRects, WindowSlot::TermMon);
  const QRect saved = window.frameGeometry();
  QWidget next;
  next.setFixedSize(300, 200);
  showExposed(next);
  vRestoreWindowRect(&next, settings.udWindowRects, WindowSlot::TermMon);
  EXPECT_EQ(next.frameGeometry(), saved);
}

}  // namespace
}  // namespace tev::services
