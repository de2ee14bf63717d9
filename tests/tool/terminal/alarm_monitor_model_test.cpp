// The alarm monitor's rows, list file and read cycle, over a scripted link.

#include "tool/terminal/alarm_monitor_model.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/atomicfile/atomic_file.h"
#include "tests/support/sample_texts.h"
#include "tool/terminal/alarm_rows.h"

namespace tev::terminal {
namespace {

TEST(AlarmRows, RowTextsAndHiddenCodes) {
  struct Case {
    const char* name;
    std::int32_t main;
    std::int32_t sub;
    std::string text;
    std::optional<std::int32_t> history;
    std::string row;
    std::int32_t code;
  };
  const std::string t24 = "ABCDEFGHIJKLMNOPQRSTUVWX";
  const Case cases[] = {
      {"queue", 5, 2, "T", std::nullopt, "ERR05.2 T", 502},
      {"history padded to 24", 5, 2, "T", 26, "ERR05.2 T" + std::string(23, ' ') + " 1A", 502},
      {"history cut to 24", 21, 0, t24 + "YZ", 0x1FF, "ERR21.0 " + t24 + " FF", 2100},
      {"history exactly 24", 21, 1, t24, 0, "ERR21.1 " + t24 + " 00", 2101},
      {"main of three digits keeps two", 123, 4, "X", std::nullopt, "ERR23.4 X", 12304},
      {"history value beyond 16 bits shows its low byte", 7, 1, "", 0x12345, "ERR07.1 " + std::string(24, ' ') + " 45",
       701},
      // A history value is a signed 16-bit number; a negative one gives the queue row.
      {"history value -1 gives the queue row", 7, 1, "T", -1, "ERR07.1 T", 701},
      {"history value -200 gives the queue row", 7, 1, "T", -200, "ERR07.1 T", 701},
      {"history word 0xFFFF is -1", 7, 1, "T", 0xFFFF, "ERR07.1 T", 701},
      {"history value 0x7FFF shows its low byte", 7, 1, "T", 0x7FFF, "ERR07.1 T" + std::string(23, ' ') + " FF", 701},
      {"history value 0x8000 is negative", 7, 1, "T", 0x8000, "ERR07.1 T", 701},
      {"Japanese text counts characters, not bytes", 9, 0, "過電流", 1,
       "ERR09.0 過電流" + std::string(21, ' ') + " 01", 900},
      {"sub of two digits", 30, 12, "Y", std::nullopt, "ERR30.12 Y", 3012},
      {"sub of three digits", 5, 150, "Y", std::nullopt, "ERR05.150 Y", 650},
      {"negative main", -1, 5, "Y", std::nullopt, "ERR01.5 Y", -95},
      {"negative main with sub 0", -1, 0, "Y", 3, "ERR01.0 Y" + std::string(23, ' ') + " 03", -100},
  };
  for (const Case& c : cases) {
    const AlarmRow row = alarmRow(c.main, c.sub, c.text, c.history);
    EXPECT_EQ(row.text, c.row) << c.name;
    EXPECT_EQ(row.code, c.code) << c.name;
    // The details come from the record's own codes, not from the hidden code
    // (650 would read back as 6 and 50, -95 as 0 and -95).
    EXPECT_EQ(row.main, c.main) << c.name;
    EXPECT_EQ(row.sub, c.sub) << c.name;
  }
  // A code beyond 16 bits does not wrap.
  EXPECT_EQ(alarmCode(400, 5), 40005);
  EXPECT_EQ(alarmRow(400, 5, "", std::nullopt).main, 400);
}

TEST(AlarmRows, SaveNamesAndFileNames) {
  struct Case {
    const char* typed;
    const char* saved;
  };
  const Case cases[] = {{"a", "a.txt"},           {"A.TXT", "A.TXT"},  {"a.text", "a.text.txt"},
                        {"dir/b.Txt", "dir/b.Txt"}, {"txt", "txt.txt"}, {".txt", ".txt"}};
  for (const Case& c : cases) EXPECT_EQ(withTxtExtension(c.typed), c.saved) << c.typed;
  EXPECT_EQ(fileNameOf("/tmp/x/alarms.txt"), "alarms.txt");
  EXPECT_EQ(fileNameOf("C:\\data\\alarms.txt"), "alarms.txt");
  EXPECT_EQ(fileNameOf("alarms.txt"), "alarms.txt");
}

TEST(AlarmRows, ListFileIsWrittenInTheLanguagesCodePageAndReadsBack) {
  const std::vector<AlarmRow> rows = {alarmRow(21, 0, "過電流", std::nullopt), alarmRow(5, 2, "Overload", std::nullopt)};
  EXPECT_EQ(alarmListText("Alarm", "Status", rows), "Alarm[Status]\r\nERR21.0 過電流\r\nERR05.2 Overload\r\n");
  struct Case {
    std::int32_t language;
    codepage::CodePage page;
  };
  const Case cases[] = {{0, codepage::CodePage::ShiftJis},
                        {1, codepage::CodePage::ShiftJis},
                        {2, codepage::CodePage::Gbk},
                        {3, codepage::CodePage::Big5}};
  const auto dir = std::filesystem::temp_directory_path() / ("alarm_list_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  for (const Case& c : cases) {
    EXPECT_EQ(alarmListCodePage(c.language), c.page);
    const auto file = dir / ("list" + std::to_string(c.language) + ".txt");
    ASSERT_EQ(wSaveAlarmList(file.string(), c.language, "Alarm", "History", rows), 0);
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    const auto text = codepage::decodeToUtf8(c.page, bytes);
    EXPECT_EQ(text.text, alarmListText("Alarm", "History", rows)) << "language " << c.language;
  }
  // In 932 the Japanese name is two bytes a character, not UTF-8; English is plain ASCII.
  std::ifstream in(dir / "list1.txt", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(bytes.find("ERR21.0 \x89\xDF\x93\x64\x97\xAC\r\n"), std::string::npos);
  EXPECT_NE(bytes.find("ERR05.2 Overload\r\n"), std::string::npos);

  // A write that fails keeps the old file and says so.
  const auto file = dir / "list1.txt";
  atomicfile::ScopedFault fault([](atomicfile::Stage s, const std::filesystem::path&) { return s != atomicfile::Stage::Rename; });
  EXPECT_EQ(wSaveAlarmList(file.string(), 1, "Other", "Status", {}), -1);
  std::ifstream again(file, std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), {}), bytes);
  std::filesystem::remove_all(dir);
}

// A link whose answers the test sets, recording what was asked.
class ScriptedLink : public AlarmMonitorLink {
 public:
  std::uint32_t statusWord = 0;
  std::int32_t statusResult = 0;
  std::int16_t historyCount = 0;
  std::int32_t historyResult = 0;
  std::int32_t uploadResult = 0;
  std::int32_t stopResult = 0;
  shell::WriteOutcome resetResult = shell::WriteOutcome::Written;
  std::vector<std::string> calls;

  std::int32_t readStatusWord1(std::uint32_t& word) override {
    calls.push_back("status");
    word = statusWord;
    return statusResult;
  }
  std::int32_t readHistoryCount(std::int16_t& count) override {
    calls.push_back("count");
    count = historyCount;
    return historyResult;
  }
  std::int32_t startQueueUpload() override {
    calls.push_back("queue");
    return uploadResult;
  }
  std::int32_t startHistoryUpload() override {
    calls.push_back("history");
    return uploadResult;
  }
  std::int32_t stopUpload() override {
    calls.push_back("stop");
    return stopResult;
  }
  shell::WriteOutcome resetAlarm() override {
    calls.push_back("reset");
    if (whileResetting) whileResetting();
    return resetResult;
  }
  std::function<void()> whileResetting;  // runs while the reset waits for the drive
};

class CountingView : public AlarmMonitorView {
 public:
  int cleared = 0;
  std::vector<AlarmRow> added;
  bool timer = false;
  void rowsCleared() override { ++cleared; }
  void rowAdded(const AlarmRow& row) override { added.push_back(row); }
  void setTimer(bool on) override { timer = on; }
  void showClearFailed(std::int32_t id) override { told.push_back(id); }
  shell::JobRegistry::Job holdDrive() override {
    return work.begin({"reset", "Alarm Monitor"}, this, {}, shell::JobKind::NamedWork);
  }
  std::vector<std::int32_t> told;  // the messages of a reset that did not take
  shell::JobRegistry work;
};

class AlarmMonitorModelTest : public ::testing::Test {
 protected:
  using Outcome = AlarmMonitorModel::RecordOutcome;
  static constexpr std::int32_t kQueue = AlarmMonitorModel::kQueueCommand;
  static constexpr std::int32_t kHistory = AlarmMonitorModel::kHistoryCommand;

  // The one-time read of the first activation, with no alarm.
  void firstRead() {
    model.readCycle();
    link.calls.clear();
  }
  Outcome rec(std::int32_t com, std::int32_t count, std::int16_t final, std::int16_t main, std::int16_t sub = 0,
              std::int32_t hist = 0) {
    return model.record(com, count, final, main, sub, hist, "A" + std::to_string(main));
  }

  ScriptedLink link;
  CountingView view;
  AlarmMonitorModel model{link, view};
};

TEST_F(AlarmMonitorModelTest, StatusModeWithoutTheErrorBitEmptiesTheListAndStartsNoUpload) {
  firstRead();
  EXPECT_FALSE(model.timerOn()) << "the first read is a one-time read";
  model.start();
  EXPECT_TRUE(model.timerOn());
  for (int tick = 0; tick < 3; ++tick) {
    const int before = view.cleared;
    model.readCycle();
    EXPECT_EQ(view.cleared, before + 1) << "emptied on every tick";
    EXPECT_TRUE(model.timerOn());
  }
  EXPECT_EQ(link.calls, (std::vector<std::string>{"status", "status", "status"}));
}

TEST_F(AlarmMonitorModelTest, RecordsAddRowsOnceAndTheLastRecordReArmsWhileRunning) {
  firstRead();
  model.start();
  link.statusWord = AlarmMonitorModel::kErrorBit;
  model.readCycle();
  EXPECT_EQ(link.calls, (std::vector<std::string>{"status", "queue"}));
  EXPECT_FALSE(model.timerOn()) << "the timer waits for the upload";
  EXPECT_EQ(rec(kQueue, 0, 0, 0), Outcome::None);
  EXPECT_TRUE(model.rows().empty()) << "main code 0 adds nothing";
  rec(kQueue, 1, 0, 21, 0);
  rec(kQueue, 1, 0, 21, 0);
  EXPECT_EQ(model.rows().size(), 1U) << "the same count twice adds one row";
  rec(0x1000, 2, 0, 22);
  EXPECT_EQ(model.rows().size(), 1U) << "another command's record is not an alarm";
  rec(kQueue, 2, 1, 5, 2);
  ASSERT_EQ(model.rows().size(), 2U);
  EXPECT_EQ(model.rows()[1].text, "ERR05.2 A5");
  EXPECT_EQ(view.added, model.rows());
  EXPECT_TRUE(model.timerOn());
}

TEST_F(AlarmMonitorModelTest, HistoryModeReloadsOnlyOnANewCount) {
  firstRead();
  model.chooseMode(AlarmMode::History);
  EXPECT_EQ(link.calls, (std::vector<std::string>{"count"})) << "the mode's one-time read: no history yet";
  link.calls.clear();
  model.start();
  link.historyCount = 2;
  model.readCycle();
  EXPECT_EQ(link.calls, (std::vector<std::string>{"count", "history"}));
  rec(kHistory, 1, 0, 21, 0, 26);
  rec(kHistory, 2, 1, 30, 1, 27);
  ASSERT_EQ(model.rows().size(), 2U);
  EXPECT_EQ(model.rows()[0].text, "ERR21.0 A21" + std::string(21, ' ') + " 1A");

  link.calls.clear();
  model.readCycle();
  EXPECT_EQ(link.calls, (std::vector<std::string>{"count"})) << "an unchanged count does not reload";
  EXPECT_EQ(model.rows().size(), 2U);
  EXPECT_TRUE(model.timerOn());

  link.historyCount = 3;
  model.readCycle();
  EXPECT_TRUE(model.rows().empty()) << "a new count reloads the whole list";
  EXPECT_EQ(link.calls.back(), "history");

  link.historyCount = 0;
  rec(kHistory, 1, 1, 21, 0, 26);
  model.readCycle();
  EXPECT_TRUE(model.rows().empty()) << "a cleared history empties the list";
  EXPECT_TRUE(model.timerOn());

  link.historyCount = 3;
  link.historyResult = -1;
  rec(kHistory, 2, 1, 21, 0, 26);
  ASSERT_EQ(model.rows().size(), 1U);
  model.readCycle();
  EXPECT_TRUE(model.rows().empty()) << "a failed count read empties the list";
}

TEST_F(AlarmMonitorModelTest, ARefusedStartOrAnErrorAnswerWhileRunningIsTriedAgainAtTheNextTick) {
  firstRead();
  model.start();
  link.statusWord = AlarmMonitorModel::kErrorBit;
  link.uploadResult = -1;
  model.readCycle();
  EXPECT_TRUE(model.timerOn()) << "a refused start re-arms the timer";
  link.uploadResult = 0;
  model.readCycle();
  EXPECT_FALSE(model.timerOn());
  model.errorAnswer(kQueue);
  EXPECT_TRUE(model.timerOn()) << "an error answer re-arms the timer";

  // In history mode the count that did not load is loaded at the next tick.
  model.chooseMode(AlarmMode::History);
  link.historyCount = 4;
  link.uploadResult = -1;
  model.readCycle();
  link.uploadResult = 0;
  link.calls.clear();
  model.readCycle();
  EXPECT_EQ(link.calls, (std::vector<std::string>{"count", "history"}));
  model.errorAnswer(kHistory);
  link.calls.clear();
  model.readCycle();
  EXPECT_EQ(link.calls, (std::vector<std::string>{"count", "history"})) << "after an error answer too";
}

TEST_F(AlarmMonitorModelTest, NothingPollsWhileStopped) {
  // The first activation's read with an alarm: its upload ends without re-arming.
  link.statusWord = AlarmMonitorModel::kErrorBit;
  model.readCycle();
  rec(kQueue, 0, 1, 21);
  EXPECT_FALSE(model.timerOn());
  // Clear while stopped: one read, no polling afterwards.
  link.calls.clear();
  EXPECT_EQ(model.clearAlarms(), shell::WriteOutcome::Written);
  EXPECT_EQ(link.calls, (std::vector<std::string>{"reset", "status", "queue"}));
  rec(kQueue, 0, 1, 21);
  EXPECT_FALSE(model.timerOn()) << "a read made while stopped does not start polling";
  link.statusWord = 0;
  model.clearAlarms();
  EXPECT_FALSE(model.timerOn());
  EXPECT_TRUE(view.told.empty()) << "a reset that took tells nothing";
  // A refused reset reads nothing.
  link.resetResult = shell::WriteOutcome::Refused;
  link.calls.clear();
  model.clearAlarms();
  EXPECT_EQ(link.calls, (std::vector<std::string>{"reset"}));
  // An error answer while stopped re-arms nothing.
  model.errorAnswer(kQueue);
  EXPECT_FALSE(model.timerOn());
}

// Clear whose alarm reset did not take is never silent: the drive's refusal
// and the lost link are told apart, and nothing is read after it. The reset
// holds the drive work while it waits for the drive; asked to end meanwhile
// (Stop or the close of the main window) it reads nothing after it and tells
// a refusal through the work's report, which the main window shows; the main
// window's action runs once the reset has ended. The reset and its read are
// the window's job on the drive: a failed link leaves it to the main window,
// which names the window and the reset whose answer never came (or the one
// the drive took before the link went); a lost link the main window does not
// name (no connection) the monitor tells itself.
TEST_F(AlarmMonitorModelTest, AClearHoldsTheDriveWorkAndTellsAResetThatDidNotTake) {
  const tev::testing::SampleTexts sampleTexts;
  struct Case {
    const char* name;
    shell::WriteOutcome outcome;
    bool askedToEnd;
    bool linkFailed;  // the link fails under the reset (before the main window names the jobs)
    std::vector<std::string> calls;
    std::vector<std::int32_t> told;     // by the monitor
    std::vector<std::int32_t> reports;  // through the drive work
    std::vector<shell::CutJob> named;   // by the main window
  };
  const std::string reset = services::csGetLangText(AlarmMonitorModel::kTextResetItem);
  const Case cases[] = {
      {"taken", shell::WriteOutcome::Written, false, false, {"reset", "status"}, {}, {}, {}},
      {"refused by the drive", shell::WriteOutcome::Refused, false, false, {"reset"},
       {AlarmMonitorModel::kMsgResetRefused}, {}, {}},
      {"the link lost without a connection", shell::WriteOutcome::LinkLost, false, false, {"reset"},
       {shell::kMsgWriteLinkLost}, {}, {}},
      {"the link failed", shell::WriteOutcome::LinkLost, false, true, {"reset"}, {}, {},
       {{.name = "Alarm Monitor", .notKnown = reset}}},
      {"taken, then the link failed", shell::WriteOutcome::Written, false, true, {"reset", "status"}, {}, {},
       {{.name = "Alarm Monitor", .acknowledged = reset}}},
      {"taken, asked to end", shell::WriteOutcome::Written, true, false, {"reset"}, {}, {}, {}},
      {"refused, asked to end", shell::WriteOutcome::Refused, true, false, {"reset"}, {},
       {AlarmMonitorModel::kMsgResetRefused}, {}},
      {"the link failed, asked to end", shell::WriteOutcome::LinkLost, true, true, {"reset"}, {}, {},
       {{.name = "Alarm Monitor", .notKnown = reset}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedLink link;
    CountingView view;
    AlarmMonitorModel model{link, view};
    bool failed = false;
    view.work.setFailing([&failed] { return failed; });
    model.readCycle();
    link.calls.clear();
    link.resetResult = c.outcome;
    bool heldWhileResetting = false;
    bool actionRan = false;
    link.whileResetting = [&] {
      heldWhileResetting = view.work.running();
      failed = c.linkFailed;
      if (c.askedToEnd) {
        EXPECT_FALSE(view.work.whenEnded([&] { actionRan = true; }));
      }
    };
    EXPECT_EQ(model.clearAlarms(), c.outcome);
    EXPECT_TRUE(heldWhileResetting) << "the reset holds the drive work";
    EXPECT_FALSE(view.work.running());
    EXPECT_EQ(actionRan, c.askedToEnd) << "the main window's action runs once the reset has ended";
    EXPECT_EQ(link.calls, c.calls);
    EXPECT_EQ(view.told, c.told);
    std::vector<std::string> reports;
    for (std::int32_t id : c.reports) reports.push_back(services::csGetMsgText(id));
    EXPECT_EQ(view.work.takeReports(), reports);
    EXPECT_EQ(view.work.nameCutJobs(), c.named);
  }
}

TEST_F(AlarmMonitorModelTest, ModeChangesStopsAndAborts) {
  firstRead();
  link.statusWord = AlarmMonitorModel::kErrorBit;
  model.readCycle();
  rec(kQueue, 0, 1, 21);
  ASSERT_EQ(model.rows().size(), 1U);
  link.calls.clear();
  model.chooseMode(AlarmMode::History);
  EXPECT_TRUE(model.rows().empty()) << "a mode change empties the list";
  EXPECT_EQ(link.calls, (std::vector<std::string>{"count"})) << "and reads the empty history once";
  EXPECT_FALSE(model.timerOn());

  model.start();
  EXPECT_EQ(rec(kHistory, 3, -1, 0), Outcome::Stop) << "an aborted upload stops a running monitor";
  link.stopResult = -1;
  EXPECT_EQ(model.stop(), -1);
  EXPECT_TRUE(model.running()) << "a refused stop leaves it running";
  EXPECT_FALSE(model.timerOn()) << "with the timer off";
  link.stopResult = 0;
  EXPECT_EQ(model.stop(), 0);
  EXPECT_FALSE(model.running());
  EXPECT_EQ(rec(kHistory, 3, -1, 0), Outcome::None) << "nothing to stop when stopped";

  model.start();
  model.setClosing();
  EXPECT_FALSE(model.timerOn());
  link.calls.clear();
  model.readCycle();
  rec(kHistory, 5, 1, 21);
  EXPECT_TRUE(link.calls.empty()) << "nothing happens while closing";
  EXPECT_TRUE(model.rows().empty());
}

TEST_F(AlarmMonitorModelTest, ChoosingAModeWhileStoppedReadsItsListOnce) {
  // The first activation's read of the current alarms, still under way.
  link.statusWord = AlarmMonitorModel::kErrorBit;
  model.readCycle();
  rec(kQueue, 0, 0, 21);
  ASSERT_EQ(model.rows().size(), 1U);

  link.historyCount = 2;
  link.calls.clear();
  model.chooseMode(AlarmMode::History);
  EXPECT_EQ(link.calls, (std::vector<std::string>{"count", "history"})) << "the history is read at once";
  rec(kQueue, 1, 1, 22);
  EXPECT_TRUE(model.rows().empty()) << "the rest of the queue's upload is not the history";
  rec(kHistory, 0, 0, 21, 0, 26);
  rec(kHistory, 1, 1, 16, 1, 27);
  ASSERT_EQ(model.rows().size(), 2U);
  EXPECT_EQ(model.rows()[1].text, "ERR16.1 A16" + std::string(21, ' ') + " 1B");
  EXPECT_FALSE(model.timerOn()) << "a one-time read: nothing polls while stopped";

  // Back to the current alarms: read again; and to the history again: the
  // same count is loaded, since the list was emptied.
  link.calls.clear();
  model.chooseMode(AlarmMode::Status);
  EXPECT_EQ(link.calls, (std::vector<std::string>{"status", "queue"}));
  rec(kQueue, 0, 1, 21);
  EXPECT_EQ(model.rows().size(), 1U);
  link.calls.clear();
  model.chooseMode(AlarmMode::History);
  EXPECT_EQ(link.calls, (std::vector<std::string>{"count", "history"}));
  EXPECT_TRUE(model.rows().empty());
  rec(kHistory, 0, 1, 21, 0, 26);
  EXPECT_EQ(model.rows().size(), 1U);
  EXPECT_FALSE(model.timerOn());

  // The same mode again changes nothing.
  link.calls.clear();
  model.chooseMode(AlarmMode::History);
  EXPECT_TRUE(link.calls.empty());
  EXPECT_EQ(model.rows().size(), 1U);
}

}  // namespace
}  // namespace tev::terminal
