// A window's progress window, write-progress window and the question before
// a restarting write, as they show over a real window: the progress window
// with its caption and bar, refusing to close while a read runs and closed
// with the session that showed it; the write log turning the drive's line
// ends into line breaks; message 16 asked only while drive-bound windows are
// open, its No keeping them open.

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <memory>
#include <string>
#include <vector>

#include "tests/tool/shell/windows/windows_fixture.h"
#include "tool/services/lang/language.h"
#include "tool/services/qt/message_box.h"
#include "tool/shell/common/clear_drive_windows.h"
#include "tool/shell/common/progress_session.h"
#include "tool/shell/common/shared_ids.h"
#include "tool/shell/common/write_log.h"
#include "tool/shell/windows/qt/progress_windows.h"
#include "tool/shell/windows/qt/shell_windows.h"

namespace tev::shell {
namespace {

// The visible progress windows.
std::vector<windows::MainStatusWindow*> progressWindows() {
  std::vector<windows::MainStatusWindow*> found;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    // Qt lists hidden top-level widgets too, so the visibility check keeps out a window that was
    // closed but not yet deleted.
    if (auto* p = qobject_cast<windows::MainStatusWindow*>(w); p && p->isVisible()) found.push_back(p);
  }
  return found;
}

class DriveJobWindowsTest : public windows::WindowsTest {
 protected:
  void SetUp() override {
    WindowsTest::SetUp();
    // The tests compare window titles with the third field of a row, such as "Reading" from 1114.
    loadTexts("1114,J-read,Reading,C-read,T-read\r\n"
              "1115,J-write,Writing,C-write,T-write\r\n"
              "1116,J-comm,Communicating,C-comm,T-comm\r\n");
    // The shell is looked up when the callback runs, not when it is made.
    common = windows::makeCommonWindows([this]() -> windows::ShellAccess& { return *shell; });
    owner.show();
  }
  void TearDown() override {
    owner.hide();
    WindowsTest::TearDown();
  }

  std::shared_ptr<CommonWindows> common;
  // The parent of the sessions and logs. The tests hold those as locals, so they end before this
  // widget is destroyed.
  QWidget owner;
};

TEST_F(DriveJobWindowsTest, TheSessionShowsTheProgressWindowAndClosesItWhenItEnds) {
  // Becomes null if the session deletes the window, so it can still be checked after the inner
  // block, where a raw pointer might dangle.
  QPointer<windows::MainStatusWindow> window;
  {
    ProgressSession progress(common, &owner);
    ASSERT_TRUE(progress.show(kTextReadingDrive, 10));
    ASSERT_EQ(progressWindows().size(), 1u);
    window = progressWindows().front();
    EXPECT_EQ(window->windowTitle(), "Reading");
    EXPECT_TRUE(progress.shown());
    progress.step();
    progress.step();
    // Two steps from 0 give 2 of the maximum 10; fill() below then jumps straight to 10.
    EXPECT_EQ(window->pgConnect().value(), 2.0);
    EXPECT_EQ(window->pgConnect().max(), 10.0);
    window->close();
    EXPECT_TRUE(window->isVisible()) << "a running read's progress window refuses to close";
    progress.fill();
    EXPECT_EQ(window->pgConnect().value(), 10.0);
  }
  EXPECT_TRUE(window.isNull() || !window->isVisible()) << "the session closed its window when it ended";
  EXPECT_TRUE(progressWindows().empty());
}

TEST_F(DriveJobWindowsTest, CloseClearsBoGetUnloadsAndTellsTheWindow) {
  ProgressSession progress(common, &owner, {.caption = ProgressLook::Caption::AfterShow});
  int closed = 0;
  // Counts the notifications, so that the second close() can be shown to send none.
  progress.onClosed = [&] { ++closed; };
  ASSERT_TRUE(progress.show(kTextCommunicating, 4));
  ASSERT_EQ(progressWindows().size(), 1u);
  EXPECT_EQ(progressWindows().front()->windowTitle(), "Communicating") << "the caption given once shown";
  progress.close();
  EXPECT_TRUE(progressWindows().empty());
  EXPECT_EQ(progress.view(), nullptr);
  EXPECT_EQ(closed, 1);
  progress.close();
  EXPECT_EQ(closed, 1) << "nothing to close";
}

// By default a second show() opens another window. With reuseWindow the same view stays and starts
// over: 3 of 5 becomes 0 of 8.
TEST_F(DriveJobWindowsTest, AShowWhileShownReplacesOrReusesTheWindowAsTheLookSays) {
  ProgressSession fresh(common, &owner);
  ASSERT_TRUE(fresh.show(kTextReadingDrive, 5));
  ASSERT_EQ(progressWindows().size(), 1u);
  // A QPointer avoids a false match below: if the first window is deleted and the new one gets its
  // address, this reads null rather than the same pointer.
  QPointer<windows::MainStatusWindow> firstWindow = progressWindows().front();
  ASSERT_TRUE(fresh.show(kTextCommunicating, 5));
  ASSERT_EQ(progressWindows().size(), 1u) << "the earlier window closed";
  EXPECT_NE(progressWindows().front(), firstWindow.data()) << "a new window";
  // Closed here so that the later count of one window covers the reusing session alone.
  fresh.close();

  ProgressSession kept(common, &owner, {.reuseWindow = true});
  ASSERT_TRUE(kept.show(kTextReadingDrive, 5));
  ProgressView* first = kept.view();
  // Moves the bar off 0, as otherwise the reset by the next show() could not be seen.
  kept.set(3);
  ASSERT_TRUE(kept.show(kTextCommunicating, 8));
  EXPECT_EQ(kept.view(), first);
  EXPECT_EQ(kept.value(), 0.0) << "shown again from 0";
  EXPECT_EQ(kept.maximum(), 8.0);
  ASSERT_EQ(progressWindows().size(), 1u);
  EXPECT_EQ(progressWindows().front()->windowTitle(), "Communicating");
}

TEST_F(DriveJobWindowsTest, WithoutCommonWindowsNothingShows) {
  std::shared_ptr<CommonWindows> none;
  ProgressSession progress(none, &owner);
  EXPECT_FALSE(progress.show(kTextReadingDrive, 5));
  // Stepping after a failed show() must do no harm and leave the value at 0.
  progress.step();
  EXPECT_FALSE(progress.shown());
  EXPECT_EQ(progress.value(), 0.0);
  EXPECT_TRUE(progressWindows().empty());
}

TEST_F(DriveJobWindowsTest, TheWriteLogTurnsTheDrivesLineEndsIntoLineBreaks) {
  WriteLog write(&owner);
  write.start(3);
  ASSERT_TRUE(write.open());
  EXPECT_EQ(write.window()->windowTitle(), "Writing");
  write.label(std::string("Parameter(#110) Setting..."));
  // The result is appended to the label's current text, so the parameter and its outcome share one
  // line.
  write.label(write.labelText() + QStringLiteral("NG"));
  EXPECT_EQ(write.window()->lblDownload()->text(), "Parameter(#110) Setting...NG");
  write.step();
  EXPECT_EQ(write.window()->pgDownload().value(), 1.0);
  write.log("#110 first\r\n#111 second\r\n");
  EXPECT_EQ(write.window()->txtDownload()->toPlainText().toStdString(), "#110 first\n#111 second\n");
  // Must come before end(), which decides by it whether the window stays open for the user to
  // press OK.
  write.failed();
  write.end();
  EXPECT_TRUE(write.shown()) << "a failed write keeps its window with OK";
  EXPECT_TRUE(write.window()->cmdOK()->isEnabled());

  WriteLog lines(&owner);
  lines.start(2);
  // logLine puts a break between lines but none after the last, whereas log() above keeps the
  // trailing break of its text. The "NG" in this text does not count as a failure: without a call
  // to failed(), end() closes the window.
  lines.logLine("I/O Assign(IN) (Physical 0,1)=(Logical 0,1)    NG");
  lines.logLine("OK 1, NG 1, SKIP 0");
  EXPECT_EQ(lines.window()->txtDownload()->toPlainText().toStdString(),
            "I/O Assign(IN) (Physical 0,1)=(Logical 0,1)    NG\nOK 1, NG 1, SKIP 0");
  lines.end();
  EXPECT_FALSE(lines.shown()) << "a clean write closes its window";
}

TEST_F(DriveJobWindowsTest, AKeptWriteWindowIsReplacedByTheNextWrite) {
  WriteLog write(&owner);
  // With true as the second argument the window object outlives end(), and the next start() has to
  // get rid of it.
  write.start(1, true);
  QPointer<windows::ViewStatusWindow> first = write.window();
  write.end();
  EXPECT_FALSE(first.isNull()) << "kept after its close";
  write.start(1, true);
  EXPECT_TRUE(first.isNull() || !first->isVisible()) << "hidden at once";
  // Destroyed by a deferred delete, as nothing may still hold it then.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // The test runs no event loop, so the deferred delete takes effect only through the explicit
  // dispatch above; the pointer turns null once the window is really destroyed.
  EXPECT_TRUE(first.isNull());
  EXPECT_NE(write.window(), nullptr);
}

// A main window with drive-bound windows open, and the user's answers.
class DriveWindowsHost : public windows::RecordingHost {
 public:
  // Read at each IsRebootForm() call, so a test can change it between questions.
  bool open = true;
  bool IsRebootForm() override { return open; }
};

// Stands in for the message box: it shows nothing, keeps each request and returns the preset
// answer at once. The requests add up over a test, so counts include earlier questions.
class Answers : public services::MessageBoxPresenter {
 public:
  std::int32_t answer = services::kIdYes;
  std::vector<services::MessageBoxRequest> asked;
  std::int32_t present(const services::MessageBoxRequest& request) override {
    asked.push_back(request);
    return answer;
  }
};

TEST_F(DriveJobWindowsTest, DriveWindowsCloseOnlyWhenTheUserSaysYes) {
  DriveWindowsHost driveHost;
  // The host is a local of this test, so the fixture's own host must be set again at the end, or
  // the menu would keep a pointer to a destroyed object.
  ui::setMenuHost(&driveHost);
  auto answers = std::make_shared<Answers>();
  services::setMessageBoxPresenter(answers);

  answers->answer = services::kIdNo;
  EXPECT_FALSE(clearDriveWindows(&owner, QStringLiteral("I/O")));
  ASSERT_EQ(answers->asked.size(), 1u);
  EXPECT_EQ(answers->asked[0].message.toStdString(), services::csGetMsgText(kMsgCloseDriveWindows));
  EXPECT_EQ(answers->asked[0].buttons, services::kMbYesNo | services::kMbIconQuestion);
  EXPECT_EQ(answers->asked[0].title, "I/O");
  // Answering No makes the function return false, and the host has received no call to close
  // anything.
  EXPECT_TRUE(driveHost.calls.empty()) << "No keeps them open";

  answers->answer = services::kIdYes;
  EXPECT_TRUE(clearDriveWindows(&owner, QString()));
  EXPECT_EQ(driveHost.calls, (std::vector<std::string>{"RebootForm"}));

  // With nothing open the function returns true without a question, so the count stays at 2: one
  // question answered No and one answered Yes.
  driveHost.open = false;
  EXPECT_TRUE(clearDriveWindows(&owner, QString()));
  EXPECT_EQ(answers->asked.size(), 2u) << "nothing asked without drive-bound windows";

  // Removes the recording presenter so that later tests do not get its preset answers.
  services::setMessageBoxPresenter(nullptr);
  ui::setMenuHost(&host);
}

}  // namespace
}  // namespace tev::shell
