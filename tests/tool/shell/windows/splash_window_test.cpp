/*
 * Builds real splash windows and checks their pictures, size, version label and closing keys.
 * Controls are looked up by object name, so renaming one breaks these tests at run time, not at
 * compile time.
 */
#include "tool/shell/windows/qt/splash_window.h"

#include <QLabel>
#include <QPointer>

#include "tests/tool/shell/windows/windows_fixture.h"
#include "tool/shell/windows/model/program_version.h"
#include "tool/ui/twips.h"

namespace tev::windows {
namespace {

class SplashWindowTest : public WindowsTest {};

TEST_F(SplashWindowTest, ShowsTheBrandPictureOfTheCorpSettingOrNoneInAShorterWindow) {
  struct Case {
    std::int32_t corp;
    bool brand0, brand1;
    std::int32_t height;
  };
  for (const Case& c : {Case{0, true, false, 2805}, Case{1, false, true, 2805}, Case{2, false, false, 1965}}) {
    SplashWindow splash(nullptr, c.corp);
    // The window is not shown in this test, so isVisible() would be false for both pictures;
    // isVisibleTo() tells whether each would appear along with the window.
    EXPECT_EQ(splash.findChild<QLabel*>("picBrand0")->isVisibleTo(&splash), c.brand0) << c.corp;
    EXPECT_EQ(splash.findChild<QLabel*>("picBrand1")->isVisibleTo(&splash), c.brand1) << c.corp;
    EXPECT_EQ(splash.size(), ui::twipsSize(5805, c.height)) << c.corp;
    EXPECT_FALSE(splash.findChild<QLabel*>("picT")->pixmap().isNull());
  }
}

TEST_F(SplashWindowTest, ShowsTheProgramsVersion) {
  SplashWindow splash(nullptr, 0);
  EXPECT_EQ(splash.findChild<QLabel*>("lbVersion")->text().toStdString(), splashVersionText(programVersion()));
  EXPECT_TRUE(splash.findChild<QLabel*>("lbVersion")->alignment().testFlag(Qt::AlignRight));
}

TEST_F(SplashWindowTest, ACharacterKeyClosesItAndShiftAloneDoesNot) {
  // Closing leads to the window's deletion, so it is made on the heap, and the QPointer turns null
  // once it is gone.
  QPointer<SplashWindow> splash = new SplashWindow(nullptr, 0);
  splash->show();
  QTest::keyClick(splash.data(), Qt::Key_Shift);
  EXPECT_TRUE(splash->isVisible());
  QTest::keyClick(splash.data(), Qt::Key_F5);
  EXPECT_TRUE(splash->isVisible());
  // A key pressed on one of its controls reaches the window first.
  QTest::keyClick(splash->findChild<QLabel*>("picT"), Qt::Key_A);
  // No event loop runs here to carry out the deferred deletion, so it is flushed by hand before
  // the check.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(splash.isNull());
}

}  // namespace
}  // namespace tev::windows
