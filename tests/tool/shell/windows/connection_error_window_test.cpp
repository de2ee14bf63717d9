#include "tool/shell/windows/qt/connection_error_window.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "tests/tool/shell/windows/windows_fixture.h"
#include "tool/ui/twips.h"

namespace tev::windows {
namespace {

class ConnectionErrorWindowTest : public WindowsTest {
 protected:
  void SetUp() override {
    WindowsTest::SetUp();
    // Text 1162 becomes the heading of the window, and message 19 below is the line for a drive
    // that is not ready.
    loadTexts("1162,J,The connection failed.,C,T\r\n");
    texts.msg.loadRecords("19,J,Not ready.,C,T\r\n");
    main.setObjectName("frmMain");
    port = new QPushButton("Port", &main);
    port->setObjectName("cmdPort");
    main.show();
  }
  QWidget main;
  QPushButton* port = nullptr;
};

TEST_F(ConnectionErrorWindowTest, ShowsTheErrorTextMessage19AndTheAlarmsWhileTheMainWindowIsLocked) {
  shell->statusReg1 = 0;
  shell->alarms = {{.mainCode = 5, .subCode = 12, .prompt = "Overcurrent"}};
  settings.wActiveCh = 4;
  QString shown;
  bool mainLocked = false;
  QString heading;
  // Registered beforehand because showModal returns after the window has closed. The checks made
  // while it is open have to run in here.
  whenModal([&](QWidget* window) {
    auto* text = window->findChild<QPlainTextEdit*>("txtErr");
    EXPECT_TRUE(QTest::qWaitFor([text] { return text->toPlainText().contains("ERR05.2"); }, 2000));
    shown = text->toPlainText();
    mainLocked = !port->isEnabled();
    heading = window->findChild<QLabel*>("Label1")->text();
    QTest::keyClick(window, Qt::Key_Escape);
    // Escape should have left the window open, so OK is what ends the modal call. The visibility
    // check avoids a second close if Escape did work.
    if (window->isVisible()) window->findChild<QPushButton*>("cmdOK")->click();
  });
  ConnectionErrorWindow::showModal(*shell, "GetStatusReg1\r\n", &main);
  // The edit control turns each CR LF into a single line feed. Sub code 12 shows as its last
  // digit, 2.
  EXPECT_EQ(shown, "GetStatusReg1\nNot ready.\nERR05.2 Overcurrent\n");
  EXPECT_TRUE(mainLocked);
  EXPECT_EQ(heading, "The connection failed.");
  EXPECT_TRUE(port->isEnabled()) << "closing enables the main window again";
  EXPECT_EQ(shell->calls, (std::vector<std::string>{"GetError 4", "GetErrorNext 4", "refreshMainWindow"}));
}

TEST_F(ConnectionErrorWindowTest, OnlyOkClosesIt) {
  ConnectionErrorWindow window(*shell, &main);
  window.show();
  QTest::keyClick(&window, Qt::Key_Escape);
  EXPECT_TRUE(window.isVisible());
  EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowCloseButtonHint));
  EXPECT_EQ(window.windowTitle(), "ERROR");
  EXPECT_EQ(window.size(), ui::twipsSize(4680, 3135));
  window.findChild<QPushButton*>("cmdOK")->click();
  EXPECT_FALSE(window.isVisible());
}

TEST_F(ConnectionErrorWindowTest, ASecondActivationAddsNoAlarms) {
  shell->statusReg1 = kStatusReady;
  shell->alarms = {{.mainCode = 7, .subCode = 1, .prompt = "A"}};
  ConnectionErrorWindow window(*shell, &main);
  window.setErrorText("OpenCh\r\n");
  // Sending the event directly makes the test independent of whether the platform really activates
  // the window.
  QEvent activate(QEvent::WindowActivate);
  QApplication::sendEvent(&window, &activate);
  shell->alarms = {{.mainCode = 8, .subCode = 1, .prompt = "B"}};
  QApplication::sendEvent(&window, &activate);
  EXPECT_EQ(window.txtErr()->toPlainText(), "OpenCh\nERR07.1 A\n");
  EXPECT_TRUE(window.txtErr()->isReadOnly());
}

}  // namespace
}  // namespace tev::windows
