/*
 * Tests the progress windows as real widgets: the connection window, the write window and the load
 * report built on the latter. A write window is created with new, refuses to close while the write
 * runs, and deletes itself after EnableOK, or after a click on OK if a step failed. The tests
 * therefore hold it in a QPointer and deliver the deferred deletion themselves. Pointer changes
 * are read from the calls recorded by the fixture's host.
 */
#include "tool/shell/windows/qt/progress_windows.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

#include "tests/tool/shell/windows/windows_fixture.h"
#include "tool/ui/twips.h"

namespace tev::windows {
namespace {

class ProgressWindowsTest : public WindowsTest {
 protected:
  void SetUp() override {
    WindowsTest::SetUp();
    // Each row holds the text number, then the Japanese, English, Simplified Chinese and
    // Traditional Chinese texts. The prefixes show which column a caption came from.
    loadTexts("1113,J-connect,Connecting,C-connect,T-connect\r\n"
          "1114,J-read,Reading,C-read,T-read\r\n"
          "1115,J-write,Writing,C-write,T-write\r\n");
  }
};

TEST_F(ProgressWindowsTest, TheProgressWindowsCaptionIsEnglishInTheChineseLanguages) {
  struct Case {
    std::int32_t language;
    const char* caption;
  };
  // Languages 2 and 3 have texts of their own, C-read and T-read, yet the caption must take the
  // English column.
  for (const Case& c : {Case{0, "J-read"}, Case{1, "Reading"}, Case{2, "Reading"}, Case{3, "Reading"}}) {
    settings.wLanguage = c.language;
    MainStatusWindow window(nullptr);
    window.SetCaption(1114);
    EXPECT_EQ(window.windowTitle(), c.caption) << c.language;
  }
}

TEST_F(ProgressWindowsTest, TheProgressWindowStartsWithCaption1113AndHasTheDrawnSize) {
  settings.wLanguage = 0;
  MainStatusWindow window(nullptr);
  EXPECT_EQ(window.windowTitle(), "J-connect");
  // At 15 twips a pixel, 4680 x 465 twips are 312 x 31 pixels.
  EXPECT_EQ(window.size(), ui::twipsSize(4680, 465));
  EXPECT_EQ(window.findChild<QProgressBar*>("pgConnect")->geometry(), ui::twipsRect(60, 60, 4515, 315));
}

TEST_F(ProgressWindowsTest, TheProgressWindowRefusesToCloseWhileBoGetIsSet) {
  MainStatusWindow window(nullptr);
  // The flag blocks only closing: the same close call works once it is cleared.
  window.setBoGet(true);
  window.show();
  window.close();
  EXPECT_TRUE(window.isVisible());
  window.setBoGet(false);
  window.close();
  EXPECT_FALSE(window.isVisible());
}

TEST_F(ProgressWindowsTest, TheProgressBarCountsFractionalSteps) {
  MainStatusWindow window(nullptr);
  window.pgConnect().setMax(14);
  window.pgConnect().setValue(0.5);
  EXPECT_DOUBLE_EQ(window.pgConnect().value(), 0.5);
  auto* bar = window.findChild<QProgressBar*>("pgConnect");
  // QProgressBar counts whole numbers, so the window scales by 100: 14 becomes 1400 and 0.5
  // becomes 50. A value of 20 would be 2000 and is held at 1400.
  EXPECT_EQ(bar->maximum(), 1400);
  EXPECT_EQ(bar->value(), 50);
  window.pgConnect().setValue(20);
  EXPECT_EQ(bar->value(), 1400) << "the bar stops at its maximum";
}

TEST_F(ProgressWindowsTest, AWritesCaptionIsEnglishText1115InEveryLanguage) {
  for (std::int32_t language : {0, 1, 2, 3}) {
    settings.wLanguage = language;
    ViewStatusWindow window(nullptr, false);
    window.setWriteCaption();
    // Unlike the connection window's caption, this one is English for language 0 too.
    EXPECT_EQ(window.windowTitle(), "Writing") << language;
  }
}

TEST_F(ProgressWindowsTest, TheWriteProgressWindowRefusesToCloseUntilEnableOkThenClosesItself) {
  QPointer<ViewStatusWindow> window = new ViewStatusWindow(nullptr);
  // The constructor itself sets the busy pointer, and EnableOK has to set it back to 0.
  EXPECT_EQ(host.calls, std::vector<std::string>{"Pointer 11"});
  EXPECT_EQ(window->size(), ui::twipsSize(4680, 2130));
  EXPECT_EQ(window->lblDownload()->text(), "");
  EXPECT_FALSE(window->cmdOK()->isEnabled());
  // OK exists from the start but is placed below the window's lower edge; only the enlarged window
  // brings it into view.
  EXPECT_GE(window->cmdOK()->y(), window->height()) << "OK lies out of sight";
  window->show();
  window->pgDownload().setMax(2);
  window->lblDownload()->setText("Table(# 1) Setting...OK");
  window->appendLog("#001 OK");
  window->close();
  EXPECT_TRUE(window->isVisible()) << "a close request during a write is ignored";
  window->EnableOK();
  EXPECT_EQ(host.calls.back(), "Pointer 0");
  // deleteLater takes effect only when its event is delivered, and no event loop runs here, so the
  // test sends it.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window.isNull()) << "EnableOK closes and unloads the window";
}

TEST_F(ProgressWindowsTest, AfterAFailedStepEnableOkShowsOkAndTheWindowStaysOpen) {
  QPointer<ViewStatusWindow> window = new ViewStatusWindow(nullptr);
  window->show();
  window->appendLog("#002 NG");
  window->MarkFailed();
  window->close();
  EXPECT_TRUE(window->isVisible());
  // Because of MarkFailed the same call now keeps the window, so that the log can be read until OK
  // is clicked.
  window->EnableOK();
  ASSERT_FALSE(window.isNull());
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(window->cmdOK()->isVisible());
  EXPECT_TRUE(window->cmdOK()->isEnabled());
  EXPECT_LE(window->cmdOK()->geometry().bottom(), window->height()) << "OK shows below the log";
  EXPECT_EQ(window->txtDownload()->toPlainText(), "#002 NG");
  window->cmdOK()->click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window.isNull());
}

TEST_F(ProgressWindowsTest, TheFileReportShowsText5400InAWindow3000TwipsHighWithOk) {
  loadTexts("5400,J-remarks,Remarks:,C,T\r\n");
  ViewStatusLoadReport report(nullptr);
  report.showLoadStatus();
  ViewStatusWindow* window = report.window();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->windowTitle(), "Loading...");
  EXPECT_DOUBLE_EQ(window->pgDownload().value(), 10);
  EXPECT_FALSE(window->cmdOK()->isVisible());
  report.showLoadRemarks(services::csGetLangText(5400), "[2]5000--->30(KP)\r\nNothing= 3(X)\r\n");
  EXPECT_EQ(window->lblDownload()->text(), "Remarks:");
  // The text box turns each CR LF pair into a single line feed, so the remarks read back without
  // the CR.
  EXPECT_EQ(window->txtDownload()->toPlainText(), "[2]5000--->30(KP)\nNothing= 3(X)\n");
  // The height includes the window frame: 3000 twips are 200 pixels.
  EXPECT_EQ(window->frameGeometry().height(), ui::twipsToPixels(3000));
  EXPECT_TRUE(window->cmdOK()->isVisible());
  EXPECT_TRUE(window->cmdOK()->isEnabled());
  EXPECT_LE(window->cmdOK()->geometry().bottom(), window->height());
  EXPECT_EQ(host.calls.back(), "Pointer 0");
  // The guarded pointer is taken before the click, since the plain one would dangle after the
  // deletion.
  QPointer<ViewStatusWindow> open = window;
  window->cmdOK()->click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(open.isNull());
}

TEST_F(ProgressWindowsTest, AFileWithoutRemarksClosesTheReport) {
  ViewStatusLoadReport report(nullptr);
  report.showLoadStatus();
  QPointer<ViewStatusWindow> window = report.window();
  // Without remarks the report ends here with no OK click, and the window is deleted just as after
  // one.
  report.closeLoadStatus();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window.isNull());
}

}  // namespace
}  // namespace tev::windows
