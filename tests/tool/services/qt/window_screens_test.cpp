// Placement on a desktop of two screens side by side (Qt's offscreen platform
// with a screen configuration of its own): a window placed from its slot, or
// centred on its owner, lands wholly on the screen that holds most of its
// owner, however its slot or its owner lies.

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "tests/tool/services/text_tables_fixture.h"
#include "tool/services/qt/window_place.h"

namespace tev::services {
namespace {

// A screen of 1366 x 768 and, on its right, one of 1024 x 768.
constexpr char kScreens[] = R"({"windowFrameMargins": false, "screens": [
  {"name": "left", "x": 0, "y": 0, "width": 1366, "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
  {"name": "right", "x": 1366, "y": 0, "width": 1024, "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}
]})";

class TwoScreens : public TextTablesTest {
 protected:
  static void SetUpTestSuite() {
    if (QApplication::instance()) return;
    // A file of this process's own: cases run side by side in other
    // processes write theirs at the same time.
    static const std::string config =
        (std::filesystem::temp_directory_path() / ("tev_two_screens_" + std::to_string(::getpid()) + ".json")).string();
    std::ofstream(config) << kScreens;
    static std::string platform = "offscreen:configfile=" + config;
    static int argc = 3;
    static char name[] = "services_screen_tests";
    static char option[] = "-platform";
    static char* argv[] = {name, option, platform.data(), nullptr};
    new QApplication(argc, argv);
  }
  void SetUp() override {
    TextTablesTest::SetUp();
    ASSERT_EQ(QGuiApplication::screens().size(), 2) << "the offscreen platform's two screens";
    left = QGuiApplication::screens()[0]->availableGeometry();
    right = QGuiApplication::screens()[1]->availableGeometry();
    setFrameMarginsSource([](const QWidget&) { return std::optional<FrameMargins>(FrameMargins{}); });
  }
  void TearDown() override {
    setFrameMarginsSource({});
    TextTablesTest::TearDown();
  }
  static void showAt(QWidget& w, QRect r) {
    w.setGeometry(r);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  }
  QRect left;
  QRect right;
};

TEST_F(TwoScreens, AWindowPlacedFromItsSlotLandsOnItsOwnersScreen) {
  struct Row {
    const char* name;
    QRect owner;       // the owner's frame
    WindowRect stored;  // the window's slot, in twips
    bool onRight;      // the screen the window must lie on
  };
  const Row rows[] = {
      {"owner on the right screen, slot below it", {1500, 100, 400, 300}, {1600 * 15, 700 * 15, 100 * 15, 50 * 15},
       true},
      {"owner mostly on the right, slot past its right edge", {1300, 100, 400, 300},
       {2300 * 15, 100 * 15, 300 * 15, 220 * 15}, true},
      {"owner on the left screen, slot low", {100, 100, 400, 300}, {100 * 15, 700 * 15, 300 * 15, 50 * 15}, false},
  };
  for (const Row& r : rows) {
    QWidget owner;
    showAt(owner, r.owner);
    QWidget window(&owner, Qt::Window);
    window.setFixedSize(300, 220);
    showAt(window, QRect(r.owner.topLeft(), window.size()));
    settings.udWindowRects[static_cast<std::size_t>(WindowSlot::AlarmMon)] = r.stored;
    vRestoreWindowRect(&window, settings.udWindowRects, WindowSlot::AlarmMon);
    const QRect on = r.onRight ? right : left;
    EXPECT_TRUE(on.contains(window.frameGeometry()))
        << r.name << ": at " << window.frameGeometry().x() << "," << window.frameGeometry().y();
  }
}

TEST_F(TwoScreens, AWindowCentredOnItsOwnerStaysOnTheOwnersScreen) {
  QWidget owner;
  showAt(owner, QRect(1380, 600, 200, 150));  // on the right screen, near its left and bottom edges
  const QRect centred(owner.frameGeometry().center() - QPoint(368, 257), QSize(737, 515));
  const QRect kept = keptOnOwnersScreen(centred, &owner);
  EXPECT_TRUE(right.contains(kept)) << "at " << kept.x() << "," << kept.y();
  EXPECT_EQ(kept.topLeft(), QPoint(1366, 768 - 515));
}

}  // namespace
}  // namespace tev::services
