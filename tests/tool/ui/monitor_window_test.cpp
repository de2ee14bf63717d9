#include "tool/ui/monitor_window.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <chrono>
#include <string>
#include <vector>

#include "tests/tool/services/qt/qt_fixture.h"
#include "tool/services/qt/message_box.h"
#include "tests/tool/ui/recording_menu_host.h"
#include "tool/ui/lamp_pictures.h"

namespace tev::ui {
namespace {

constexpr ControlRow kControls[] = {
    {.name = "picAction", .kind = ControlKind::PictureBox, .left = 150, .top = 150, .width = 300, .height = 300},
    {.name = "cmdAction", .kind = ControlKind::CommandButton, .left = 600, .top = 150, .width = 1200, .height = 375},
};
constexpr WindowLayout kLayout = {.name = "frmMonParam", .width = 3000, .height = 1500, .controls = kControls,
                              .title = "Monitor"};

// A monitor whose stream answers with set results and logs what it does.
class TestMonitor : public MonitorWindow {
 public:
  TestMonitor(services::AppSettings& settings, std::vector<std::string>& log)
      : MonitorWindow(settings, kLayout, {.group = MenuGroup::Dsp, .deleteOnClose = false}), log_(log) {}
  std::int32_t startResult = 0;
  std::int32_t stopResult = 0;
  std::vector<std::int32_t> drawn;  // the wD1 of each drawn record
  // With `ownEndedStop` the stop of a stream the link ended is logged with
  // the window's state at that moment; else the base sends it as STOP does.
  bool ownEndedStop = true;

 protected:
  std::int32_t startStream() override {
    log_.push_back("start");
    return startResult;
  }
  std::int32_t stopStream() override {
    log_.push_back("stop");
    return stopResult;
  }
  void keepRefusedStop() override { log_.push_back("keep"); }
  void stopEndedStream(const std::string& job) override {
    if (!ownEndedStop) return MonitorWindow::stopEndedStream(job);
    const auto* action = controls().get<QPushButton>("cmdAction");
    log_.push_back("stopEnded " + job + (actionRunning() ? ", running" : ", stopped") + ", " +
                   action->text().toStdString());
  }
  void drawRecord(const DriveAnswer& answer) override { drawn.push_back(answer.wD1); }
  void firstActivate() override { log_.push_back("firstActivate"); }
  void saveOwnFile() override { log_.push_back(closing() ? "save while closing" : "save"); }

 private:
  std::vector<std::string>& log_;
};

// The message boxes the windows show, recorded instead of shown.
class RecordedMessages : public services::MessageBoxPresenter {
 public:
  std::vector<services::MessageBoxRequest> shown;
  std::int32_t present(const services::MessageBoxRequest& request) override {
    shown.push_back(request);
    return services::kIdOk;
  }
};

class MonitorWindowTest : public services::QtServices {
 protected:
  void SetUp() override {
    QtServices::SetUp();
    loadTexts("5511,START,START,,\r\n5512,STOP,STOP,,\r\n");
    setMenuHost(&host);
    services::setMessageBoxPresenter(messages);
  }
  void TearDown() override {
    services::setMessageBoxPresenter(nullptr);
    setMenuHost(nullptr);
    QtServices::TearDown();
  }
  std::shared_ptr<RecordedMessages> messages = std::make_shared<RecordedMessages>();
  static DriveAnswer record(std::int32_t value, std::int32_t comNo = MonitorWindow::kRealtimeCommand) {
    DriveAnswer a;
    a.wComNo = comNo;
    a.wD1 = value;
    return a;
  }
  static QColor lampOf(TestMonitor& w) {
    const QPixmap picture = w.controls().get<QLabel>("picAction")->pixmap();
    return picture.toImage().pixelColor(picture.width() / 2, picture.height() / 2);
  }
  // Lets window events run until `done` holds (at most 5 s).
  template <class Done>
  static bool eventsUntil(Done done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done() && std::chrono::steady_clock::now() < end) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
  }
  // The window's stream calls and the menu protocol, in order.
  testing::RecordingMenuHost host;
  std::vector<std::string>& log = host.calls;
};

TEST_F(MonitorWindowTest, TheButtonStartsAndStopsAndShowsItsCaptionAndLamp) {
  TestMonitor w(settings, log);
  auto* button = w.controls().get<QPushButton>("cmdAction");
  EXPECT_EQ(button->text(), "START");
  EXPECT_EQ(lampOf(w), lampColor(SigImage::Black));
  button->click();
  EXPECT_TRUE(w.actionRunning());
  EXPECT_EQ(button->text(), "STOP");
  EXPECT_EQ(lampOf(w), lampColor(SigImage::Green));
  w.stopResult = -1;
  button->click();
  EXPECT_TRUE(w.actionRunning()) << "a refused stop leaves it running";
  w.stopResult = 0;
  w.pressAction();
  EXPECT_FALSE(w.actionRunning());
  EXPECT_EQ(button->text(), "START");
  w.startResult = -4;
  w.pressAction();
  EXPECT_FALSE(w.actionRunning()) << "a refused start leaves it stopped";
  EXPECT_EQ(log, (std::vector<std::string>{"start", "stop", "stop", "start"}));
}

TEST_F(MonitorWindowTest, RecordsAtCountsZeroAndTenOnAreDrawnAlsoAfterTheCountWraps) {
  TestMonitor w(settings, log);
  w.pressAction();
  const std::int32_t counts[] = {0, 1, 5, 9, 10, 11, 500, 999, 0, 1, 9, 10, 3};
  for (std::int32_t count : counts) w.RecvCycle(0, 1, count, 0, record(count));
  EXPECT_EQ(w.drawn, (std::vector<std::int32_t>{0, 10, 11, 500, 999, 0, 10}));
  w.RecvCycle(0, 1, 20, 0, record(20, 0x1300));
  EXPECT_EQ(w.drawn.size(), 7u) << "another command's record is ignored";
  w.pressAction();
  ASSERT_FALSE(w.actionRunning());
  w.RecvCycle(0, 1, 10, 0, record(10));
  EXPECT_EQ(w.drawn.size(), 7u) << "a record still on its way after the stop is stale";
  EXPECT_TRUE(MonitorWindow::recordDrawn(0));
  EXPECT_FALSE(MonitorWindow::recordDrawn(9));
}

// A stream the user did not stop ends (the link ended it as stalled): the
// window shows itself stopped at once (START, the lamp dark), whatever the
// drive makes of the stop, then hands the stream's stop over once (to the
// program's stop keeper, or by default as STOP sends it) and says, in its
// own message, that its stream stopped by itself and what to do. A stopped
// window's late abort says nothing.
TEST_F(MonitorWindowTest, AStreamTheLinkEndedShowsStoppedAtOnceHandsItsStopOverOnceAndIsTold) {
  texts.msg.loadRecords("185,%1 stopped by itself: press START to watch again.,%1 stopped by itself: press START to watch again.,,\r\n");
  struct Row {
    const char* name;
    bool ownEndedStop;
    std::int32_t stopResult;
    std::vector<std::string> log;
  };
  const Row rows[] = {
      {"handed over", true, 0, {"start", "stopEnded Monitor, stopped, START"}},
      {"sent as STOP", false, 0, {"start", "stop"}},
      {"sent as STOP and refused", false, -1, {"start", "stop"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    log.clear();
    messages->shown.clear();
    TestMonitor w(settings, log);
    w.ownEndedStop = row.ownEndedStop;
    w.pressAction();
    w.stopResult = row.stopResult;
    w.RecvCycle(0, 1, 12, 0, record(12));
    w.RecvCycle(0, 1, 13, -1, record(13));
    EXPECT_EQ(log, row.log);
    EXPECT_EQ(w.drawn, (std::vector<std::int32_t>{12})) << "the abort record itself is not drawn";
    EXPECT_FALSE(w.actionRunning());
    EXPECT_EQ(w.controls().get<QPushButton>("cmdAction")->text(), "START");
    ASSERT_TRUE(eventsUntil([&] { return !messages->shown.empty(); }));
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].message, "Monitor stopped by itself: press START to watch again.");
    EXPECT_EQ(messages->shown[0].owner, &w);
  }
  // A stream the user stopped, and one whose window the link's failure
  // closes right after its end, are not told.
  messages->shown.clear();
  TestMonitor stopped(settings, log);
  stopped.RecvCycle(0, 1, 13, -1, record(13));
  TestMonitor closed(settings, log);
  closed.pressAction();
  closed.RecvCycle(0, 1, 13, -1, record(13));
  closed.close();
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  EXPECT_TRUE(messages->shown.empty());
}

TEST_F(MonitorWindowTest, UnloadStopsOnceHandsARefusedStopOverAndThenIgnoresEverything) {
  TestMonitor w(settings, log);
  w.show();
  QApplication::processEvents();
  w.pressAction();
  w.stopResult = -1;
  log.clear();
  ASSERT_TRUE(w.close()) << "the window closes whatever the stop returns";
  EXPECT_TRUE(w.closing());
  EXPECT_EQ(log, (std::vector<std::string>{"stop", "keep", "save while closing", "releaseSlot 3", "SetFocusForms frmMonParam unlisted"}));
  log.clear();
  w.RecvCycle(0, 1, 10, 0, record(10));
  w.RecvCycle(0, 1, 10, -1, record(10));
  w.pressAction();
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(w.drawn.empty());
}

TEST_F(MonitorWindowTest, AStoppedMonitorClosesWithoutAStopAndAnAcceptedStopIsNotHandedOver) {
  TestMonitor stopped(settings, log);
  stopped.close();
  EXPECT_EQ(log, (std::vector<std::string>{"save while closing", "releaseSlot 3", "SetFocusForms frmMonParam unlisted"}));
  log.clear();
  TestMonitor running(settings, log);
  running.pressAction();
  running.close();
  EXPECT_EQ(log, (std::vector<std::string>{"start", "stop", "save while closing", "releaseSlot 3", "SetFocusForms frmMonParam unlisted"}));
}

TEST_F(MonitorWindowTest, TheMenuIsUnlockedAfterTheOneTimeSetup) {
  TestMonitor w(settings, log);
  w.show();
  QEvent activate(QEvent::WindowActivate);
  QApplication::sendEvent(&w, &activate);
  QApplication::sendEvent(&w, &activate);
  EXPECT_EQ(log, (std::vector<std::string>{"firstActivate", "UnlockMenu frmMonParam"}));
  w.close();
}

}  // namespace
}  // namespace tev::ui
