/*
 * Builds the real about window on the fixture's shell and checks what it shows for each kind of
 * brand, with the drive offline and online, and what clicks and keys do. Texts, brand and
 * connection state are set before the window is constructed, and each test then reads its child
 * widgets by object name. Addresses the window wants to open go to a recording function in place
 * of the desktop, so a test can compare them in order. That function is set on the class rather
 * than on one window, so the fixture has to remove it again.
 */
#include "tool/shell/windows/qt/about_window.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>

#include "tests/tool/shell/windows/windows_fixture.h"
#include "tool/shell/windows/model/program_version.h"
#include "tool/ui/twips.h"

namespace tev::windows {
namespace {

class AboutWindowTest : public WindowsTest {
 protected:
  void SetUp() override {
    WindowsTest::SetUp();
    loadTexts("9900,J,Version,C,T\r\n9902,J,No warranty.,C,T\r\n9904,J,Tool Title,C,T\r\n"
          "9910,J,own@example.com,C,T\r\n9911,J,https://own.example.com/,C,T\r\n9912,J,Own notice,C,T\r\n"
          "9913,J,+00 1,C,T\r\n9920,J,partner@example.org,C,T\r\n9921,J,http://partner.example.org/x,C,T\r\n"
          "9922,J,Partner notice,C,T\r\n9923,J,+00 2,C,T\r\n");
    texts.msg.loadRecords("1,J,Port closed.,C,T\r\n3,J,No channel.,C,T\r\n");
    // The opener keeps each address and reports success, so no browser or mail program starts
    // during the tests.
    AboutWindow::setUrlOpener([this](const QUrl& url) {
      opened.push_back(url.toString().toStdString());
      return true;
    });
  }
  void TearDown() override {
    // The opener captures this fixture, so it must be gone before the fixture is destroyed; a
    // later window would otherwise call into a dead object.
    AboutWindow::setUrlOpener(nullptr);
    WindowsTest::TearDown();
  }
  // The name must belong to a QLabel in the window: findChild returns null for an unknown name,
  // and the result is used at once.
  static QString label(AboutWindow& window, const char* name) { return window.findChild<QLabel*>(name)->text(); }
  static bool shown(AboutWindow& window, const char* name) {
    // isVisibleTo tells whether the widget would be visible once the window is, so these checks
    // work on windows that were never shown.
    return window.findChild<QWidget*>(name)->isVisibleTo(&window);
  }
  static void click(QWidget* widget) {
    // Without a position QTest would click the centre of the widget; this click lands near its top
    // left corner.
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
  }
  std::vector<std::string> opened;
};

TEST_F(AboutWindowTest, TheOwnBrandShowsItsPictureContactsAndTheVersion) {
  settings.wCorp = 0;
  AboutWindow window(*shell, nullptr);
  EXPECT_EQ(window.windowTitle(), "Version");
  EXPECT_EQ(label(window, "lblTitle"), "Tool Title");
  EXPECT_EQ(label(window, "lblVersion").toStdString(), aboutVersionText(programVersion()));
  EXPECT_TRUE(shown(window, "picBrand0"));
  EXPECT_FALSE(shown(window, "picBrand1"));
  // The neutral picture is not an alternative to the brand's own: it shows here together with
  // picBrand0, and alone in the neutral window.
  EXPECT_TRUE(shown(window, "picBrandNeutral"));
  EXPECT_EQ(label(window, "lbMail"), "own@example.com");
  EXPECT_EQ(label(window, "lbHP"), "https://own.example.com/");
  EXPECT_EQ(label(window, "lbCopy2"), "Own notice");
  EXPECT_EQ(label(window, "lbTel"), "+00 1");
  EXPECT_EQ(window.findChild<QPlainTextEdit*>("txtDisclaimer")->toPlainText(), "No warranty.");
  EXPECT_EQ(window.size(), ui::twipsSize(5925, 6540));
}

TEST_F(AboutWindowTest, ThePartnerBrandShowsItsPictureAndTexts9920To9923) {
  settings.wCorp = 1;
  AboutWindow window(*shell, nullptr);
  EXPECT_FALSE(shown(window, "picBrand0"));
  EXPECT_TRUE(shown(window, "picBrand1"));
  EXPECT_EQ(label(window, "lbMail"), "partner@example.org");
  EXPECT_EQ(label(window, "lbHP"), "http://partner.example.org/x");
  EXPECT_EQ(label(window, "lbCopy2"), "Partner notice");
  EXPECT_EQ(label(window, "lbTel"), "+00 2");
}

TEST_F(AboutWindowTest, ANeutralWindowShowsTitleVersionDriveBoxAndOkInAShorterWindow) {
  settings.wCorp = 2;
  AboutWindow window(*shell, nullptr);
  for (const char* name : {"lbMail", "lbHP", "lbCopy1", "lbCopy2", "lblSupport", "lbTel", "txtDisclaimer",
                           "picBrand0", "picBrand1"}) {
    EXPECT_FALSE(shown(window, name)) << name;
  }
  for (const char* name : {"picBrandNeutral", "lblTitle", "lblVersion", "lblInfo", "cmdOK"}) {
    EXPECT_TRUE(shown(window, name)) << name;
  }
  // 2400 is the shrink aboutGap gives for 2940, 1140 and 1800, which leaves 6540 - 2400 = 4140
  // twips of height.
  EXPECT_EQ(window.height(), ui::twipsToPixels(6540 - 2400));
  const QRect ok = window.findChild<QPushButton*>("cmdOK")->geometry();
  // bottom() of a QRect is its last row, top + height - 1, so equality would still pass here.
  EXPECT_LE(ok.bottom(), window.height()) << "OK stays inside the window";
  EXPECT_EQ(window.findChild<QLabel*>("lblInfo")->y(), ui::twipsToPixels(1140));
  // With the contact rows hidden the rest moves up; these two checks keep the order label, drive
  // box, OK button without overlap.
  EXPECT_GT(window.driveBoxWidget()->y(), window.findChild<QLabel*>("lblInfo")->geometry().bottom());
  EXPECT_LT(window.driveBoxWidget()->geometry().bottom(), ok.top());
}

TEST_F(AboutWindowTest, TheDriveBoxIsTheUnicodeTextBoxWithMessage1WhileOffline) {
  shell->chActive = true;
  AboutWindow window(*shell, nullptr);
  EXPECT_TRUE(window.driveBoxIsControl());
  EXPECT_EQ(window.driveBoxWidget()->objectName(), "txtAmp");
  EXPECT_EQ(window.driveText(), "Port closed.");
}

TEST_F(AboutWindowTest, ADriveOnlineShowsItsHeader) {
  shell->portOpen = true;
  shell->chActive = true;
  shell->dataDrive.portOpen = true;
  shell->dataDrive.family = 0;
  AboutWindow window(*shell, nullptr);
  EXPECT_TRUE(window.driveText().startsWith("-- Tev09 series --")) << window.driveText().toStdString();
  // Family 0 gives TevJ6, where the model test's family 1 gives TevL6.
  EXPECT_TRUE(window.driveText().contains("TevJ6"));
}

TEST_F(AboutWindowTest, TheContactLabelsOpenTheMailAndWebAddresses) {
  AboutWindow window(*shell, nullptr);
  window.show();
  click(window.findChild<QLabel*>("lbMail"));
  click(window.findChild<QLabel*>("lbHP"));
  click(window.findChild<QLabel*>("lbTel"));
  // Comparing the whole list proves the order of the two addresses and also that the click on the
  // telephone label opened nothing.
  EXPECT_EQ(opened, (std::vector<std::string>{"mailto:own@example.com", "https://own.example.com/"}));
}

TEST_F(AboutWindowTest, ContactTextsThatAreNoAddressOpenNothing) {
  // The mail text has no @ and the web text is a file address, so neither passes the address
  // rules; they are loaded before the window is built.
  loadTexts("9910,J,\"/bin/sh -c reboot\",C,T\r\n9911,J,file:///etc/passwd,C,T\r\n");
  AboutWindow window(*shell, nullptr);
  window.show();
  click(window.findChild<QLabel*>("lbMail"));
  click(window.findChild<QLabel*>("lbHP"));
  EXPECT_TRUE(opened.empty());
}

TEST_F(AboutWindowTest, EnterAndEscCloseIt) {
  for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
    // Each key gets a window of its own: one already closed by Esc would pass the check for Enter
    // whatever that key did.
    AboutWindow window(*shell, nullptr);
    window.show();
    QTest::keyClick(&window, key);
    EXPECT_FALSE(window.isVisible()) << key;
  }
}

}  // namespace
}  // namespace tev::windows
