/*
 * Checks the message box service, the window icon and the event hook. Messages go to an installed
 * presenter or, when none is set, to a real QMessageBox, and both routes give the caller a result
 * code. Presenter and event pump outlive a single test, so whoever sets one must clear it again.
 */
#include "tool/services/qt/message_box.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include "qt_fixture.h"
#include "tool/services/eval/wait_ms.h"
#include "tool/services/qt/form_icon.h"
#include "tool/services/qt/qt_hooks.h"

namespace tev::services {
namespace {

// Keeps a copy of each request and answers at once with a fixed code, so no dialog blocks the
// test.
class RecordingPresenter : public MessageBoxPresenter {
 public:
  std::int32_t present(const MessageBoxRequest& request) override {
    requests.push_back(request);
    return answer;
  }
  std::vector<MessageBoxRequest> requests;
  std::int32_t answer = kIdYes;
};

class MessageBox : public QtServices {
 protected:
  void SetUp() override {
    QtServices::SetUp();
    loadTexts("9904,ツール,TevH6 Support Tool,工具,工具\r\n1151,OK,OK,OK,OK\r\n1150,Cancel,Cancel,Cancel,Cancel\r\n"
          "1160,Yes,Yes,Yes,Yes\r\n1161,No,No,No,No\r\n");
    settings.wLanguage = 1;
  }
  void TearDown() override {
    setMessageBoxPresenter({});
    QtServices::TearDown();
  }
};

TEST_F(MessageBox, EmptyTitleIsTheProgramTitle) {
  auto presenter = std::make_shared<RecordingPresenter>();
  setMessageBoxPresenter(presenter);
  QWidget owner;
  EXPECT_EQ(wShowMessage("Really?", kMbYesNo | kMbIconQuestion, "", &owner), kIdYes);
  EXPECT_EQ(wShowMessage("Done", kMbOk, "Own title", nullptr), kIdYes);
  ASSERT_EQ(presenter->requests.size(), 2u);
  EXPECT_EQ(presenter->requests[0].title, "TevH6 Support Tool");
  // Yes/No is 4 and the question icon 32; the flags arrive combined as 36.
  EXPECT_EQ(presenter->requests[0].buttons, 36);
  EXPECT_EQ(presenter->requests[0].message, "Really?");
  EXPECT_EQ(presenter->requests[0].owner, &owner);
  EXPECT_EQ(presenter->requests[1].title, "Own title");
}

TEST_F(MessageBox, StandInKeepsTheResultCodes) {
  // Queued before the call because wShowMessage blocks; the timer fires inside the box's own event
  // loop and presses No there.
  QTimer::singleShot(0, [] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle(), "TevH6 Support Tool");
    for (QAbstractButton* button : box->buttons()) {
      if (button->text() == "No") button->click();
    }
  });
  EXPECT_EQ(wShowMessage("Question", kMbYesNo | kMbIconQuestion, "", nullptr), kIdNo);
}

TEST_F(MessageBox, BrandIconOnlyForTheCorpSetting) {
  QWidget window;
  const qint64 designed = window.windowIcon().cacheKey();
  vSetFormIcon(&window, 0);
  EXPECT_EQ(window.windowIcon().cacheKey(), designed);
  vSetFormIcon(&window, 1);
  EXPECT_FALSE(window.windowIcon().isNull());
  // Copies of one QIcon share a cache key, so equality shows that the window got the brand icon
  // itself.
  EXPECT_EQ(window.windowIcon().cacheKey(), brandIcon().cacheKey());
}

TEST_F(MessageBox, HooksLetEventsRunThroughTheEventLoop) {
  installQtServiceHooks();
  bool ran = false;
  QTimer::singleShot(0, [&] { ran = true; });
  pumpEvents();
  setEventPump({});
  EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace tev::services
