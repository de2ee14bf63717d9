// The oscilloscope test window frmOscEasy on the offscreen platform: the
// line drawn before any drag, the listing on mouse down, move and up through
// real mouse events, the line kept after the release, a move without a
// button, a minimised window's resize, and a screenshot.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPlainTextEdit>
#include <QTest>
#include <algorithm>
#include <filesystem>

#include "tests/support/screenshot.h"
#include "tool/scope/osc_test_window.h"
#include "tool/shell/context/program_context.h"

namespace tev::scope {
namespace {

// Sends Qt mouse and resize events to the real window and reads the outcome from the listing's
// text box, the model and a grabbed image of the picture. In that image a dark pixel, grey below
// 128, counts as part of the line. The tests share one QApplication, while each gets its own
// window, which TearDown deletes.
class OscTestWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // A process may hold only one QApplication, so an existing one is reused.
    if (!QApplication::instance()) {
      // Static because QApplication keeps references to argc and argv for its whole life; locals
      // would be gone once this function returned.
      static int argc = 1;
      static char name[] = "osc_test_window_tests";
      static char* argv[] = {name, nullptr};
      new QApplication(argc, argv);
    }
  }
  void SetUp() override {
    window = new OscTestWindow(context);
    // The fixture owns the window. If closing also deleted it, TearDown would delete it a second
    // time.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->show();
    // A failed ASSERT in SetUp skips the test body, but TearDown still runs and frees the window.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  }
  void TearDown() override { delete window; }

  QImage picture() const { return window->picture()->grab().toImage(); }
  QString listing() const { return window->controls().get<QPlainTextEdit>("txtDebugMsg")->toPlainText(); }
  static bool dark(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) < 128; }
  static int darkPixels(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) n += dark(image, x, y) ? 1 : 0;
    return n;
  }

  shell::ProgramContext context;
  OscTestWindow* window = nullptr;
};

TEST_F(OscTestWindowTest, BeforeAnyDragTheLineIsThePointAtTheOrigin) {
  EXPECT_EQ(window->windowTitle(), "Easy OSC");
  const QImage image = picture();
  EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() / 2), QColor(Qt::white)) << "a white picture";
  // A line from (0, 0) to itself may be painted as one pixel or as none; both pass.
  EXPECT_LE(darkPixels(image), 1) << "at most the point (0, 0)";
}

TEST_F(OscTestWindowTest, DragListsAndDrawsAndTheLineStaysAfterTheRelease) {
  QWidget* pic = window->picture();
  QTest::mouseMove(pic, QPoint(70, 80));
  EXPECT_EQ(listing(), "") << "a move without a button changes nothing";
  QTest::mousePress(pic, Qt::LeftButton, Qt::NoModifier, QPoint(10, 20));
  EXPECT_EQ(listing(), "mdX= 10\nmdY= 20\nX= 10\nY= 20\nmuX= 0\nmuY= 0\n");
  // Built by hand because QTest::mouseMove cannot say that a button is held. Here no button causes
  // the event, and the left one is down during it.
  QMouseEvent move(QEvent::MouseMove, QPointF(40, 50), pic->mapToGlobal(QPointF(40, 50)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(pic, &move);
  EXPECT_EQ(listing(), "mdX= 10\nmdY= 20\nfOWnwX= 40\nfOWnwY= 50\nmuX= 0\nmuY= 0\n");
  QTest::mouseRelease(pic, Qt::LeftButton, Qt::NoModifier, QPoint(45, 55));
  EXPECT_EQ(listing(), "mdX= 10\nmdY= 20\nX= 45\nY= 55\nmuX= 45\nmuY= 55\n");
  // The model separates lines with "\r\n"; the text box gives them back as "\n", which is why
  // listing() is compared with other text.
  EXPECT_EQ(window->model().txtDebugMsg(), "mdX= 10\r\nmdY= 20\r\nX= 45\r\nY= 55\r\nmuX= 45\r\nmuY= 55\r\n");
  const QImage image = picture();
  // (25, 35) is the midpoint of the line: (10 + 40) / 2 and (20 + 50) / 2.
  EXPECT_TRUE(dark(image, 25, 35)) << "the line from (10, 20) to (40, 50) stays";
  // (43, 53) lies between the last move and the release point, so it would be dark if the release
  // pulled the line on to (45, 55).
  EXPECT_FALSE(dark(image, 43, 53)) << "the mouse-up point does not move the line";
  tev::testing::saveScreenshot(*window, "frmOscEasy.png");
}

TEST_F(OscTestWindowTest, APictureSmallerThanNothingIsSizeZero) {
  // Taken before any resize; the picture must keep this distance to the window's size.
  const QSize margins = window->size() - window->picture()->size();
  window->resize(window->width() + 100, window->height() + 50);
  EXPECT_EQ(window->picture()->size(), window->size() - margins);
  window->resize(10, 10);
  QCoreApplication::processEvents();
  // Read back because the window need not accept the 10 x 10 it was asked for.
  const QSize now = window->size();
  // Without this the width would never go below zero and the clamp would go untested.
  ASSERT_LT(now.width(), margins.width()) << "the window is smaller than its margins";
  EXPECT_EQ(window->picture()->size(),
            QSize(std::max(0, now.width() - margins.width()), std::max(0, now.height() - margins.height())));
  EXPECT_EQ(window->model().Resize({now.width(), now.height()}).width, 0);
  // Minimised: the resize it gets does not fail either.
  window->showMinimized();
  // Delivers the pending events of the minimising before the picture is measured.
  QCoreApplication::processEvents();
  EXPECT_GE(window->picture()->width(), 0);
}

}  // namespace
}  // namespace tev::scope
