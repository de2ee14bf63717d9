// The alarm monitor opened through the main window's display button against
// the simulated drive, through the real link control, the wrappers and the
// answer router: the current alarms and the history, the details, Clear, the
// list file, a refused or failed upload, StopAction and the close.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/atomicfile/atomic_file.h"
#include "tests/support/screenshot.h"
#include "tests/support/temp_dir.h"
#include "tests/tool/shell/offline_program.h"
#include "tests/tool/terminal/monitor_e2e_fixture.h"
#include "platform/codepage/code_page.h"
#include "tool/ui/window_catalog.h"
#include "tool/shell/link/keeper_host.h"
#include "tool/terminal/alarm_monitor_window.h"
#include "tool/terminal/terminal_install.h"
#include "tool/ui/file_chooser.h"

namespace tev::shell::testing {
namespace {

using terminal::AlarmMonitorWindow;

// The command codes the test looks for among the commands sent to the drive. sentSince() filters
// by them, and the queue upload's code is also the key under which the simulated drive keeps that
// stream's faults.
constexpr std::uint16_t kQueueUpload = 0x1300;
constexpr std::uint16_t kHistoryUpload = 0x1301;
// Each history read sends this one to get the count; the upload 0x1301 follows only when the list
// has to be loaded.
constexpr std::uint16_t kHistoryDirect = 0x4037;
constexpr std::uint16_t kLinkStop = 0x0101;
constexpr int kWaitMs = kMonitorWaitMs;

// Opened in binary mode so that the CR LF line ends reach the comparisons unchanged. The extra
// parentheses round the first iterator keep the line from being parsed as a function declaration.
// A file that cannot be opened gives an empty string.
std::string fileText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Opens the monitor the way a user does and reads it through its controls by name. Tests connect
// first, raise alarms on the simulated drive, then open the window; what travels over the link is
// awaited with waitFor(), and what was sent is counted from a mark().
class AlarmMonitorE2E : public MonitorE2E<AlarmMonitorWindow> {
 protected:
  void SetUp() override {
    MonitorE2E::SetUp();
    ui::setFileChooser(&chooser);
  }
  void TearDown() override {
    // The chooser was handed over by address and is a member of this fixture, so it is withdrawn
    // before the fixture goes away.
    ui::setFileChooser(nullptr);
    MonitorE2E::TearDown();
  }
  AlarmMonitorWindow& open() { return openMonitor(MainControl::cmdDspAlarm, "frmMonAlarm", 5); }
  // Raises an alarm inside the simulated drive. sim() hands back what its callback returns, which
  // other tests use to query the drive; the 0 here is just a filler.
  void raise(int main, int sub) {
    sim([&](drivesim::SimDrive& d) {
      d.raiseAlarm(main, sub);
      d.markChanged();
      return 0;
    });
  }
  std::vector<std::string> rows() {
    std::vector<std::string> out;
    auto* list = monitor->controls().get<QListWidget>("lstErr");
    for (int i = 0; i < list->count(); ++i) out.push_back(list->item(i)->text().toStdString());
    return out;
  }
  // Index 0 is the current alarms, 1 the history. Qt emits activated only for a choice made by the
  // user, not for setCurrentIndex(), so the signal is emitted by hand to take the path of a real
  // selection.
  void chooseMode(int index) {
    auto* mode = monitor->controls().get<QComboBox>("cmbMode");
    mode->setCurrentIndex(index);
    emit mode->activated(index);
  }
  void click(const char* name) { monitor->controls().get<QPushButton>(name)->click(); }
  // The detail pane's alarm name for row `row` selected.
  std::string nameOfRow(int row) {
    // Selecting the row fills the detail pane before setCurrentRow() returns, so the name can be
    // read at once. The row must already be listed.
    monitor->controls().get<QListWidget>("lstErr")->setCurrentRow(row);
    return monitor->controls().get<QLineEdit>("txtName")->text().toStdString();
  }
  // A definition added to the alarm list the connection loaded.
  void define(std::int16_t main, std::int16_t sub, const std::string& name) {
    model::AlarmList& alarms = context.driveModel().alarms;
    // The used definitions stand at the front of a fixed array and wAlarmCount is their number, so
    // the new one goes to the index equal to the count. Call this after connect(), which loads the
    // list. A failed ASSERT leaves only this helper, not the test.
    ASSERT_LT(alarms.wAlarmCount, static_cast<std::int32_t>(alarms.udAlarmDefs.size()));
    model::AlarmDef& def = alarms.udAlarmDefs[static_cast<std::size_t>(alarms.wAlarmCount++)];
    // Resets the slot first, so that the fields not set below hold their defaults and nothing from
    // earlier use.
    def = model::AlarmDef{};
    def.hMain = main;
    def.hSub = sub;
    def.csName = name;
  }

  ScriptedChooser chooser;
};

TEST_F(AlarmMonitorE2E, StatusModeShowsTheDrivesAlarmsWithTheirDetailsAndStopActionStopsIt) {
  connect();
  raise(16, 1);
  AlarmMonitorWindow& m = open();
  // The rows come in over the link after open() has returned, so the test waits for them instead
  // of looking once.
  ASSERT_TRUE(waitFor([&] { return rows().size() == 1; }, kWaitMs));
  EXPECT_EQ(rows()[0], "ERR16.1 Overcurrent");
  EXPECT_FALSE(m.timerActive()) << "the first read is a one-time read";

  auto* list = m.controls().get<QListWidget>("lstErr");
  list->setCurrentRow(0);
  EXPECT_EQ(m.controls().get<QLineEdit>("txtName")->text(), "Overcurrent");
  EXPECT_EQ(m.controls().get<QPlainTextEdit>("txtCause")->toPlainText(), "Short circuit or earth fault");
  EXPECT_EQ(m.controls().get<QPlainTextEdit>("txtMea")->toPlainText(), "Check the motor wiring");
  EXPECT_FALSE(m.controls().get<QLineEdit>("txtKind")->text().isEmpty());

  // Marked before the click, so that the upload of the window's first read is not counted among
  // those of the running monitor.
  const int since = mark();
  click("cmdAction");
  ASSERT_TRUE(m.actionRunning());
  // While running, the user can neither pick a row nor change the mode. setCurrentRow() from code
  // still works on the disabled list, which the screenshot below relies on.
  EXPECT_FALSE(list->isEnabled());
  EXPECT_FALSE(m.controls().get<QComboBox>("cmbMode")->isEnabled());
  EXPECT_TRUE(m.timerActive());
  raise(21, 0);
  ASSERT_TRUE(waitFor([&] { return rows().size() == 2; }, kWaitMs)) << "the running monitor reads once a second";
  EXPECT_EQ(rows()[1], "ERR21.0 Overload");
  EXPECT_GE(sentSince(since, kQueueUpload).size(), 1U);
  list->setCurrentRow(0);
  tev::testing::saveScreenshot(m, "frmMonAlarm.png");

  const int beforeStop = mark();
  // The stop goes through the main window, not the monitor's own button: it has to reach the open
  // monitor, end its polling and send exactly one stop to the drive.
  window->StopAction();
  EXPECT_FALSE(m.actionRunning());
  EXPECT_TRUE(list->isEnabled());
  EXPECT_FALSE(m.timerActive());
  EXPECT_EQ(sentSince(beforeStop, kLinkStop).size(), 1U);
}

TEST_F(AlarmMonitorE2E, WithoutAnAlarmNoUploadStartsAndTheListIsEmptiedAtEveryTick) {
  connect();
  AlarmMonitorWindow& m = open();
  const int since = mark();
  // The same call starts the monitor and, at the end of the test, stops it again.
  m.pressAction();
  ASSERT_TRUE(m.actionRunning());
  for (int tick = 0; tick < 2; ++tick) {
    // Called directly instead of waiting for the timer. With no alarm on the drive a read ends at
    // the status word, so the timer is on again as soon as tick() returns; an upload would keep it
    // off until its last record.
    m.tick();
    EXPECT_TRUE(rows().empty());
    EXPECT_TRUE(m.timerActive()) << "it keeps polling";
  }
  EXPECT_TRUE(sentSince(since, kQueueUpload).empty());
  m.pressAction();
}

TEST_F(AlarmMonitorE2E, HistoryModeReloadsOnlyOnANewCount) {
  connect();
  raise(16, 1);
  raise(22, 0);
  AlarmMonitorWindow& m = open();
  ASSERT_TRUE(waitFor([&] { return rows().size() == 2; }, kWaitMs)) << "the first read's queue";
  int since = mark();
  chooseMode(1);
  // A history row is the code, the name padded to 24 characters, a space and the value's low byte
  // in two hex digits. "Overvoltage" has 11 letters, so 13 spaces follow it before " 1A". The row
  // for 22.0 comes first because it was raised last.
  const std::vector<std::string> history = {"ERR22.0 Overvoltage" + std::string(24 - 11, ' ') + " 1A",
                                            "ERR16.1 Overcurrent" + std::string(24 - 11, ' ') + " 1A"};
  ASSERT_TRUE(waitFor([&] { return rows() == history; }, kWaitMs))
      << "the mode change reads the history once, newest first";
  EXPECT_EQ(sentSince(since, kHistoryUpload).size(), 1U);
  EXPECT_FALSE(m.timerActive()) << "a one-time read";
  // The count is still 2, as in the one-time read just before, yet START must load the list again:
  // the comparison with the last count only saves uploads between the ticks of one run.
  since = mark();
  m.pressAction();
  ASSERT_TRUE(waitFor([&] { return sentSince(since, kHistoryUpload).size() == 1; }, kWaitMs))
      << "START loads the history whole";
  ASSERT_TRUE(waitFor([&] { return rows() == history; }, kWaitMs));

  since = mark();
  m.tick();
  m.tick();
  // Two ticks give two count reads, which shows that the ticks did reach the drive and that the
  // missing upload is due to the unchanged count.
  EXPECT_EQ(sentSince(since, kHistoryDirect).size(), 2U);
  EXPECT_TRUE(sentSince(since, kHistoryUpload).empty()) << "an unchanged count does not reload";
  EXPECT_EQ(rows().size(), 2U);

  raise(21, 0);
  ASSERT_TRUE(waitFor([&] { return rows().size() == 3; }, kWaitMs)) << "a new count reloads the whole list";

  sim([](drivesim::SimDrive& d) {
    d.state().alarms.clearHistory();
    return 0;
  });
  // The count drops from 3 to 0. That is a change too, but there is nothing to upload, so the rows
  // are just removed.
  ASSERT_TRUE(waitFor([&] { return rows().empty(); }, kWaitMs)) << "a cleared history empties the list";
  m.pressAction();
  EXPECT_FALSE(m.actionRunning());
}

TEST_F(AlarmMonitorE2E, AnErrorAnswerToTheUploadIsTriedAgainAtTheNextTick) {
  connect();
  raise(16, 1);
  AlarmMonitorWindow& m = open();
  ASSERT_TRUE(waitFor([&] { return rows().size() == 1; }, kWaitMs));
  // Set only after the first read has filled the list, so that the refusal hits the running
  // monitor and not the opening of the window.
  sim([](drivesim::SimDrive& d) {
    d.faults().streams[kQueueUpload].refuse = true;
    return 0;
  });
  const int since = mark();
  m.pressAction();
  // One upload would be just the START; the second can come only from the timer, so the error
  // answer must have switched it on again.
  ASSERT_TRUE(waitFor([&] { return sentSince(since, kQueueUpload).size() >= 2; }, kWaitMs))
      << "the refused upload is started again at the next tick";
  EXPECT_TRUE(m.actionRunning());
  sim([](drivesim::SimDrive& d) {
    d.faults().streams[kQueueUpload].refuse = false;
    return 0;
  });
  // START emptied nothing by itself that the test could rely on, so the row is awaited after the
  // refusal is lifted, while the monitor is still running.
  ASSERT_TRUE(waitFor([&] { return rows().size() == 1; }, kWaitMs));
  m.pressAction();
}

TEST_F(AlarmMonitorE2E, ABadRecordClosesTheMonitorThroughTheLinkFailure) {
  connect();
  raise(16, 1);
  raise(21, 0);
  AlarmMonitorWindow& m = open();
  ASSERT_TRUE(waitFor([&] { return rows().size() == 2; }, kWaitMs));
  sim([](drivesim::SimDrive& d) {
    d.faults().streams[kQueueUpload].badSumAt = 1;
    return 0;
  });
  m.pressAction();
  // The failure closes the window and may already have deleted it, so the guarded pointer is
  // tested first and the reference m is not used after this point.
  EXPECT_TRUE(waitFor([&] { return monitor.isNull() || !ui::WindowList::instance().isShown("frmMonAlarm"); },
                      kWaitMs));
  EXPECT_TRUE(context.connection.boReinitNeeded);
  // Qt carries out deleteLater() only when its posted event is handled; this handles it now, so
  // that the checks below run with the window gone.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // A stop handed to the keeper before the failure was known is dropped at its next tick.
  EXPECT_TRUE(waitFor([&] { return !context.stopKeeper.pending(); }, kWaitMs)) << "nothing is left running";
  // The main window's one message names the monitor it closed; the keeper says nothing.
  EXPECT_EQ(messages->messages,
            std::vector<std::string>{shell::streamsCutText({services::csGetLangText(AlarmMonitorWindow::kCaptionText)})});
}

TEST_F(AlarmMonitorE2E, ClearWhileStoppedResetsOnceWithoutPolling) {
  connect();
  raise(16, 1);
  AlarmMonitorWindow& m = open();
  ASSERT_TRUE(waitFor([&] { return rows().size() == 1; }, kWaitMs));
  click("cmdClear");
  // The drive is asked right after the click without waiting: the reset has been answered by the
  // time the click returns. Only the read that follows it is awaited.
  EXPECT_FALSE(sim([](drivesim::SimDrive& d) { return d.state().alarms.any(); })) << "the drive's alarm is reset";
  ASSERT_TRUE(waitFor([&] { return rows().empty(); }, kWaitMs)) << "one read follows";
  EXPECT_FALSE(m.timerActive()) << "and no polling";
  // The list is empty here, and with the monitor stopped nothing reads the new alarm by itself.
  // The row awaited below can therefore come only from the read that the second Clear makes.
  raise(10, 0);

  // A mode change while stopped reads the other list once, without polling.
  click("cmdClear");
  ASSERT_TRUE(waitFor([&] { return rows().size() == 1; }, kWaitMs)) << "10.0 is not resettable";
  int since = mark();
  chooseMode(1);
  // Clear took 16.1 out of the current alarms but not out of the history, so the history has two
  // rows where the current list has one.
  ASSERT_TRUE(waitFor([&] { return rows().size() == 2; }, kWaitMs)) << "the history: 10.0, then 16.1";
  EXPECT_EQ(rows()[0].substr(0, 8), "ERR10.0 ");
  EXPECT_EQ(sentSince(since, kHistoryDirect).size(), 1U);
  EXPECT_EQ(sentSince(since, kHistoryUpload).size(), 1U);
  EXPECT_FALSE(m.timerActive());
  since = mark();
  chooseMode(0);
  ASSERT_TRUE(waitFor([&] { return rows() == std::vector<std::string>{"ERR10.0 Memory error"}; }, kWaitMs))
      << "and back to the current alarms";
  EXPECT_EQ(sentSince(since, kQueueUpload).size(), 1U);
  EXPECT_FALSE(m.timerActive());
}

// Clear whose alarm reset the drive refuses says so; the alarm stays listed.
TEST_F(AlarmMonitorE2E, AClearTheDriveRefusesIsTold) {
  connect();
  raise(16, 1);
  open();
  ASSERT_TRUE(waitFor([&] { return rows().size() == 1; }, kWaitMs));
  sim([](drivesim::SimDrive& d) {
    // Makes the drive refuse just the reset; the link stays up, so the message is the one for a
    // refusal and not for a lost link.
    d.state().params.refusals.resetError = true;
    return 0;
  });
  click("cmdClear");
  EXPECT_EQ(messages->messages,
            (std::vector<std::string>{services::csGetMsgText(terminal::AlarmMonitorModel::kMsgResetRefused)}));
  EXPECT_TRUE(sim([](drivesim::SimDrive& d) { return d.state().alarms.any(); }));
  // No read follows a refused reset, so the row stays as it was and need not be awaited.
  EXPECT_EQ(rows().size(), 1U);
}

TEST_F(AlarmMonitorE2E, RowsShowTheirOwnDetailsWhateverTheirCodes) {
  connect();
  // Codes whose main x 100 + sub splits back into another alarm: 5.150 is
  // 650, read back as 6.50; -1.5 is -95, read back as 0.-95.
  define(5, 150, "Alarm 5.150");
  // 6.50 and 0.-95 are defined but never raised. A lookup by the split hidden code would find them
  // and show their names, so a mix-up shows as a wrong name and not as an empty field.
  define(6, 50, "Alarm 6.50");
  define(-1, 5, "Alarm -1.5");
  define(0, -95, "Alarm 0.-95");
  raise(5, 150);
  raise(-1, 5);
  raise(16, 1);
  AlarmMonitorWindow& m = open();
  ASSERT_TRUE(waitFor([&] { return rows().size() == 3; }, kWaitMs));
  // The main code is shown in two digits without its sign, so -1 appears as 01. The row's text and
  // the detail pane's name differ here: the row has "Alarm" where the definition has "Alarm
  // 5.150".
  EXPECT_EQ(rows(), (std::vector<std::string>{"ERR05.150 Alarm", "ERR01.5 Alarm", "ERR16.1 Overcurrent"}));
  EXPECT_EQ(nameOfRow(0), "Alarm 5.150");
  EXPECT_EQ(nameOfRow(1), "Alarm -1.5");
  EXPECT_EQ(nameOfRow(2), "Overcurrent");
  auto* list = m.controls().get<QListWidget>("lstErr");
  EXPECT_EQ(list->item(0)->data(Qt::UserRole).toInt(), 650) << "the hidden code is main x 100 + sub";
  EXPECT_EQ(list->item(1)->data(Qt::UserRole).toInt(), -95);
}

TEST_F(AlarmMonitorE2E, AHistoryRecordWithANegativeValueShowsAsAQueueRow) {
  connect();
  define(5, 150, "Alarm 5.150");
  define(6, 50, "Alarm 6.50");
  // The drive's history values as signed 16-bit numbers: -1, -200, 0x7FFF.
  sim([](drivesim::SimDrive& d) {
    // Written straight into the drive's history as main code, sub code and value, in the order the
    // rows are expected. No alarm is current, so the rows can come only from the history upload.
    d.state().alarms.history = {{16, 1, -1}, {22, 0, -200}, {21, 0, 0x7FFF}, {5, 150, 0}};
    d.markChanged();
    return 0;
  });
  AlarmMonitorWindow& m = open();
  chooseMode(1);
  // -1 and -200 are negative, so their rows have neither padding nor value. 0x7FFF is the largest
  // positive value and shows its low byte FF; 0 is not negative and shows 00.
  const std::vector<std::string> expected = {
      "ERR16.1 Overcurrent",
      "ERR22.0 Overvoltage",
      "ERR21.0 Overload" + std::string(24 - 8, ' ') + " FF",
      "ERR05.150 Alarm" + std::string(24 - 5, ' ') + " 00",
  };
  ASSERT_TRUE(waitFor([&] { return rows() == expected; }, kWaitMs));
  EXPECT_EQ(nameOfRow(3), "Alarm 5.150");
  EXPECT_FALSE(m.timerActive());
}

TEST_F(AlarmMonitorE2E, TheCaptionNamesTheWindowInItsListFileAndMessagesInBothLanguages) {
  tev::testing::TempDir out;
  auto answers = std::make_shared<AnsweringMessages>();
  // Replaces the presenter with one that records each message's title and text and gives scripted
  // replies, so that both the saved message and the overwrite question can be checked.
  services::setMessageBoxPresenter(answers);
  connect();
  raise(16, 1);
  raise(22, 0);
  struct Case {
    std::int32_t language;
    const char* caption;
    const char* history;  // the history mode's entry
    const char* suffix;
  };
  for (const Case& c : {Case{services::kLanguageEnglish, "Alarm monitor", "History", ""},
                        Case{services::kLanguageJapanese, "アラームモニタ", "履歴", "_ja"}}) {
    SCOPED_TRACE(c.caption);
    // Set before the window is opened, since the caption and the mode entries are checked on a
    // window built in this language.
    context.settings.wLanguage = c.language;
    AlarmMonitorWindow& m = open();
    EXPECT_EQ(m.windowTitle().toStdString(), c.caption);
    EXPECT_NE(m.windowTitle().toStdString(), services::csGetLangText(5400)) << "not the load report's label";
    ASSERT_TRUE(waitFor([&] { return rows().size() == 2; }, kWaitMs));
    m.controls().get<QListWidget>("lstErr")->setCurrentRow(0);
    tev::testing::saveScreenshot(m, std::string("frmMonAlarm_status") + c.suffix + ".png");

    // The mode list shows "History" whole in its box.
    auto* mode = m.controls().get<QComboBox>("cmbMode");
    chooseMode(1);
    // Both lists have two rows, so the count alone cannot tell them apart. "ERR22.0 Overvoltage"
    // has 19 characters, while its history row has 8 + 24 + 3 = 35, so a length over 24 means the
    // history has arrived.
    ASSERT_TRUE(waitFor([&] { return rows().size() == 2 && rows()[0].size() > 24; }, kWaitMs));
    QStyleOptionComboBox option;
    option.initFrom(mode);
    // Asks the style for the part of the box left for the text, without the arrow and the frame,
    // and compares it with the width of the text in the box's own font.
    const QRect text = mode->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, mode);
    EXPECT_LE(mode->fontMetrics().horizontalAdvance(mode->currentText()), text.width()) << "History is not cut";
    m.controls().get<QListWidget>("lstErr")->setCurrentRow(1);
    tev::testing::saveScreenshot(m, std::string("frmMonAlarm_history") + c.suffix + ".png");

    // The list file's first line and the messages' title are the caption.
    const auto file = out.path() / (std::string("alarms") + c.suffix + ".txt");
    chooser.answers = {file.string()};
    answers->asked.clear();
    click("cmdSave");
    ASSERT_EQ(answers->asked.size(), 1U);
    EXPECT_EQ(answers->asked[0].title, c.caption);
    // One code page serves both passes: the Japanese file is written in Shift JIS, and the English
    // letters have the same bytes there as in ASCII.
    const auto text8 = codepage::decodeToUtf8(codepage::CodePage::ShiftJis, fileText(file)).text;
    EXPECT_EQ(text8.substr(0, text8.find("\r\n")), std::string(c.caption) + "[" + c.history + "]")
        << "the caption and the mode as the list shows it";
    // The same path now names an existing file, so this save brings up the overwrite question as
    // well.
    chooser.answers = {file.string()};
    answers->asked.clear();
    click("cmdSave");
    ASSERT_EQ(answers->asked.size(), 2U) << "the overwrite question, then the saved message";
    EXPECT_EQ(answers->asked[0].title, c.caption);
    EXPECT_EQ(answers->asked[1].title, c.caption);

    m.close();
    // The closed window is deleted here, so that the next pass opens a new one in the other
    // language instead of meeting this one.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(monitor.isNull());
  }
  context.settings.wLanguage = services::kLanguageEnglish;
}

TEST_F(AlarmMonitorE2E, SaveWritesTheListFileWithTheCaptionAndMode) {
  tev::testing::TempDir data;
  // Works on a copy of the sample data, since the test makes a folder and saves files below the
  // program folder.
  std::filesystem::copy(TEV_SAMPLE_DATA_DIR, data.path(), std::filesystem::copy_options::recursive);
  services::setProgramFolder(data.path());
  auto answers = std::make_shared<AnsweringMessages>();
  services::setMessageBoxPresenter(answers);
  connect();
  raise(16, 1);
  AlarmMonitorWindow& m = open();
  ASSERT_TRUE(waitFor([&] { return rows().size() == 1; }, kWaitMs));
  const QString caption = m.windowTitle();
  EXPECT_EQ(caption.toStdString(), services::csGetLangText(1225)) << "the window is named as on its menu button";
  EXPECT_EQ(caption.toStdString(), "Alarm monitor");
  const auto dir = data.path() / "out";
  std::filesystem::create_directories(dir);

  struct Case {
    const char* typed;
    const char* saved;
  };
  // An ending .txt in either case is kept, so "A.TXT" stays; "a.text" does not end in .txt and
  // gets it added. a.txt and A.TXT must be two separate files here: each save expects the saved
  // message alone, with no overwrite question.
  for (const Case& c : {Case{"a", "a.txt"}, Case{"A.TXT", "A.TXT"}, Case{"a.text", "a.text.txt"}}) {
    chooser.answers = {(dir / c.typed).string()};
    answers->asked.clear();
    click("cmdSave");
    const auto file = dir / c.saved;
    ASSERT_TRUE(std::filesystem::exists(file)) << c.typed;
    EXPECT_EQ(fileText(file), caption.toStdString() + "[Status]\r\nERR16.1 Overcurrent\r\n") << c.typed;
    ASSERT_EQ(answers->asked.size(), 1U);
    EXPECT_EQ(answers->asked[0].message, services::csGetMsgText(9));
    EXPECT_EQ(answers->asked[0].title, caption.toStdString());
  }
  EXPECT_EQ(chooser.offers.front().folder, services::dataPath(0, "\\PARAM\\"));
  EXPECT_EQ(chooser.offers.front().filter, services::csGetLangText(AlarmMonitorWindow::kFilterText));
  EXPECT_TRUE(chooser.offers.front().save);

  // No to the overwrite question keeps the old file; the question names the file.
  const auto file = dir / "a.txt";
  const std::string old = fileText(file);
  // Switching to the history makes the new content differ from the file's, so an overwrite in
  // spite of the No would be noticed. The mode change empties the list, so the one row awaited is
  // the history's and not the old one.
  chooseMode(1);
  ASSERT_TRUE(waitFor([&] { return rows().size() == 1; }, kWaitMs)) << "the history";
  answers->asked.clear();
  answers->answers = {services::kIdNo};
  chooser.answers = {file.string()};
  click("cmdSave");
  ASSERT_EQ(answers->asked.size(), 1U);
  EXPECT_EQ(answers->asked[0].message, services::csGetMsgText(8) + "\r\na.txt");
  EXPECT_EQ(fileText(file), old);

  // Yes writes the history mode's header.
  chooser.answers = {file.string()};
  // No reply is scripted for this save; the test counts on the overwrite then going ahead.
  click("cmdSave");
  EXPECT_EQ(fileText(file), caption.toStdString() + "[History]\r\n" + rows()[0] + "\r\n");
  EXPECT_EQ(rows()[0], "ERR16.1 Overcurrent" + std::string(24 - 11, ' ') + " 1A");

  // A write that fails shows message 7 and keeps the old file.
  const std::string before = fileText(file);
  answers->asked.clear();
  {
    // The callback returns false just for the Rename stage, and there the save breaks off. The new
    // content takes the old file's place only by that rename, so the old file must still be whole.
    // The block ends the fault before the next save.
    atomicfile::ScopedFault fault([](atomicfile::Stage s, const std::filesystem::path&) { return s != atomicfile::Stage::Rename; });
    chooser.answers = {file.string()};
    click("cmdSave");
  }
  ASSERT_EQ(answers->asked.size(), 2U) << "the overwrite question, then the failure";
  EXPECT_EQ(answers->asked[1].message, services::csGetMsgText(7));
  EXPECT_EQ(fileText(file), before);

  // A cancelled dialog does nothing.
  answers->asked.clear();
  // With no path to give, the chooser acts as a cancelled dialog: neither a question nor a message
  // may follow.
  chooser.answers.clear();
  click("cmdSave");
  EXPECT_TRUE(answers->asked.empty());
}

TEST_F(AlarmMonitorE2E, ClosingWhileRunningStopsTheUploadFirst) {
  connect();
  raise(16, 1);
  AlarmMonitorWindow& m = open();
  m.pressAction();
  ASSERT_TRUE(m.actionRunning());
  // Marked after the start, so that the single stop counted is the one sent by the close.
  const int since = mark();
  EXPECT_TRUE(m.close());
  EXPECT_EQ(sentSince(since, kLinkStop).size(), 1U);
  // The close also gives back the main window's display slot, at once and not only when the window
  // is deleted.
  EXPECT_EQ(context.menuSlots.wSlotDsp, 0);
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(monitor.isNull()) << "the window is gone with its timer";
  // The stop has been sent, but the drive may still be streaming when the window is gone, so its
  // end is awaited.
  EXPECT_TRUE(waitFor([&] { return !streaming(); }, kWaitMs));
}

}  // namespace
}  // namespace tev::shell::testing
