// The whole-drive restore's steps over a scripted port: the texts of labels
// and log lines, what is written and skipped by the viewer tables' marks, the
// logic words, the read-back of the last bit, the restarts, the ends of a run
// and its summary.
#include <gtest/gtest.h>

#include <algorithm>

#include <climits>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/sample_texts.h"
#include "tool/maintenance/restore_run.h"
#include "tool/maintenance/restore_texts.h"
#include "tool/services/lang/language.h"
#include "tool/services/util/log_text.h"
#include "tool/shell/context/cut_jobs_text.h"

namespace tev::maintenance {
namespace {

TEST(RestoreTextsTest, FixedWidthsWidenForWiderNumbers) {
  EXPECT_EQ(R3(7), "  7");
  EXPECT_EQ(R3(110), "110");
  EXPECT_EQ(R3(1234), "1234");
  EXPECT_EQ(R2(5), " 5");
  EXPECT_EQ(R2(63), "63");
  EXPECT_EQ(R8(-1234567890), " -1234567890") << "a ten-digit negative value whole, a blank in front";
  EXPECT_EQ(R8(12), "      12");
  EXPECT_EQ(R8(1234567), " 1234567");
  EXPECT_EQ(R8(12345678), " 12345678") << "a value that fills the column keeps its blank";
  EXPECT_EQ(L15("Load inertia ratio"), "Load inertia ra");
  EXPECT_EQ(L15("Kp"), "Kp             ");
  EXPECT_EQ(L15("\u30b5\u30fc\u30dc\u5fdc\u7b54\u30b5\u30fc\u30dc\u5fdc\u7b54\u30b5\u30fc\u30dc\u5fdc\u7b54\u6027"),
            "\u30b5\u30fc\u30dc\u5fdc\u7b54\u30b5\u30fc\u30dc\u5fdc\u7b54\u30b5\u30fc\u30dc\u5fdc\u7b54")
      << "fifteen characters, not bytes";
  EXPECT_EQ(H4(-32768), "8000");
  EXPECT_EQ(H4(0x12), "0012");
  EXPECT_EQ(H8(-1), "FFFFFFFF");
  EXPECT_EQ(H8(0x4E20), "00004E20");
}

TEST(RestoreTextsTest, LabelsAndLogLines) {
  EXPECT_EQ(RestoreRun::tableLabel(5), "Table(# 5) Setting...");
  EXPECT_EQ(RestoreRun::tableLabel(63), "Table(#63) Setting...");
  EXPECT_EQ(RestoreRun::paramLabel(7), "Parameter(#  7) Setting...");
  EXPECT_EQ(RestoreRun::paramLabel(110), "Machine-Parameter(#110) Setting...");
  EXPECT_EQ(RestoreRun::tableLine(3, -32768, 1, 16, "ERR"), "# 3  8000:0001:00000010    ERR\r\n");
  EXPECT_EQ(RestoreRun::machineParamLine(111, "Maximum speed", 5000, "ERR"),
            "#111  Maximum speed          5000    ERR\r\n");
  EXPECT_EQ(RestoreRun::paramLine(7, "Velocity feedforward", -1234567890, "ERR"),
            "#  7 -1234567890    Velocity feedfo    ERR\r\n");
  EXPECT_EQ(RestoreRun::bitLine(true, 1, 3, 2, 4, "ERR", "    "),
            "I/O Assign(IN) (Physical 1,3)=(Logical 2,4)    ERR\r\n");
}

// The parameter log lines read back as the number and the value written,
// whatever their widths: a value that fits keeps its column (it ends where
// a short value ends), a wider one widens it, and a blank always parts the
// value from the number before it.
struct LogWidthCase {
  const char* name;
  std::int32_t no;
  std::int32_t value;
  bool fits;  // the value and the number fit their columns
};

const LogWidthCase kLogWidthCases[] = {
    {"Zero", 7, 0, true},
    {"SevenDigits", 60, 1234567, true},
    {"SevenCharactersNegative", 60, -123456, true},
    {"EightDigits", 60, 12345678, false},
    {"EightCharactersNegative", 61, -1234567, false},
    {"Int32Max", 60, INT32_MAX, false},
    {"Int32Min", 61, INT32_MIN, false},
    {"MachineInt32Max", 110, INT32_MAX, false},
    {"MachineInt32Min", 199, INT32_MIN, false},
    {"FourDigitNumber", 1000, 5, false},
};

TEST(RestoreTextsTest, WideValuesNeverRunIntoTheNumber) {
  for (const LogWidthCase& c : kLogWidthCases) {
    SCOPED_TRACE(c.name);
    const std::string value = std::to_string(c.value);
    const std::string number = std::to_string(c.no);
    // The parameter line: "#", the number, the value, the name.
    const std::string line = RestoreRun::paramLine(c.no, "Kp", c.value, "OK");
    ASSERT_EQ(line.front(), '#');
    std::istringstream fields(line.substr(1));
    std::string readNo, readValue, readName;
    fields >> readNo >> readValue >> readName;
    EXPECT_EQ(readNo, number) << line;
    EXPECT_EQ(readValue, value) << line;
    EXPECT_EQ(readName, "Kp") << line;
    if (c.fits) {
      EXPECT_EQ(line.find(value, 4) + value.size(), 12u) << "the value's column is kept: " << line;
    }
    // The machine parameter line: the head, then the value.
    const std::string head = services::writeLogHead(c.no, "Kp");
    const std::string machine = RestoreRun::machineParamLine(c.no, "Kp", c.value, "OK");
    std::istringstream machineFields(machine.substr(1));
    machineFields >> readNo >> readName >> readValue;
    EXPECT_EQ(readNo, number) << machine;
    EXPECT_EQ(readName, "Kp") << machine;
    EXPECT_EQ(readValue, value) << machine;
    if (c.fits) {
      EXPECT_EQ(machine.find(value, head.size()) + value.size(), head.size() + 8) << machine;
    }
  }
}

class ScriptedDrive : public RestorePort, public RestoreLink, public model::IoDrive {
 public:
  std::int32_t family = 0;
  std::int32_t status1 = 0;
  std::int32_t secretOnResult = 0;
  std::int32_t secretOffResult = 0;
  std::set<std::int32_t> refusedParams;
  std::int32_t lostAtParam = -1;  // the write of this parameter meets the lost link
  std::int32_t lostAfterParam = -1;  // the link goes right after this parameter's answer
  RestartResult restartResult{RestartResult::Outcome::Restarted, ""};
  std::function<void()> whileAsked;  // runs while the restart's question is up
  std::int32_t startResult = 0;
  std::int32_t readBackResult = 0;
  std::int16_t readBack[3] = {0, 0, 0};
  std::set<std::int32_t> refusedTables;
  std::set<std::pair<bool, std::int32_t>> refusedBits;  // direction, block * 8 + bit
  std::set<bool> refusedLogic;                          // by direction

  std::vector<std::string> labels;
  std::vector<std::string> logLines;
  std::vector<std::string> writes;
  std::map<bool, std::pair<std::int32_t, std::int32_t>> logicWords;
  int steps = 0;
  std::int32_t maximum = 0;
  bool failedMark = false;
  bool ended = false;
  bool downloading = false;
  std::deque<std::function<void()>> posted;

  RestoreLink& restoreLink() override { return *this; }
  std::int32_t driveFamily() override { return family; }
  bool askOtherFamily() override { return false; }
  bool clearDriveWindows() override { return true; }
  void progressShow(std::int32_t max) override { maximum = max; }
  void setLabel(const std::string& label) override { labels.push_back(label); }
  void step() override { ++steps; }
  void log(const std::string& line) override { logLines.push_back(line); }
  void markFailed() override { failedMark = true; }
  void enableOK() override { ended = true; }
  std::int32_t readStatus1(std::int32_t& status) override {
    status = status1;
    return 0;
  }
  std::int32_t secretParam(std::int16_t mode) override {
    writes.push_back("SecretParam " + std::to_string(mode));
    if (lost) return -1;
    return mode ? secretOnResult : secretOffResult;
  }
  WriteResult setParam(std::int32_t no, std::int32_t value) override {
    writes.push_back("#" + std::to_string(no) + "=" + std::to_string(value));
    answeredThenLost = false;
    if (no == lostAtParam) lost = true;  // sent, and no answer comes
    if (lost) return WriteResult{-1, ""};
    if (no == lostAfterParam) lost = answeredThenLost = true;  // answered, then the link went
    return refusedParams.count(no) ? WriteResult{-1, "refused"} : WriteResult{};
  }
  RestartResult restart(bool first, const std::function<void()>& sending) override {
    // The question of the restart is up: the link may go meanwhile.
    if (whileAsked) whileAsked();
    sending();
    if (lost) return RestartResult{RestartResult::Outcome::Failed, ""};
    writes.push_back(first ? "restart 1" : "restart 2");
    return restartResult;
  }
  model::IoDrive& ioDrive() override { return *this; }
  std::int32_t startAssign() override {
    writes.push_back("StartIOAssign");
    return startResult;
  }
  std::int32_t getIoAssign(std::int16_t io, std::int16_t, std::int16_t block, std::int16_t bit, std::int16_t& a,
                           std::int16_t& lb, std::int16_t& lbit) override {
    writes.push_back(std::string("read ") + (io == model::kIoDirIn ? "in " : "out ") + std::to_string(block) + "," +
                     std::to_string(bit));
    a = readBack[0];
    lb = readBack[1];
    lbit = readBack[2];
    return readBackResult;
  }
  std::int32_t getIoLogic(std::int16_t, std::int32_t&, std::int32_t&) override { return 0; }
  std::int32_t getIoInit(std::int32_t&, std::int32_t&) override { return 0; }
  std::int32_t setAssign(std::int16_t io, std::int16_t, std::int16_t block, std::int16_t bit, std::int16_t,
                         std::int16_t, std::string& prompt) override {
    const bool input = io == model::kIoDirIn;
    writes.push_back(std::string(input ? "in " : "out ") + std::to_string(block) + "," + std::to_string(bit));
    if (!refusedBits.count({input, block * 8 + bit})) return 0;
    prompt = "E-21";
    return -1;
  }
  std::int32_t registAssign() override {
    writes.push_back("RegistIOAssign");
    return 0;
  }
  std::int32_t setLogic(std::int16_t io, const model::IoMapWords& words, std::string& prompt) override {
    const bool input = io == model::kIoDirIn;
    writes.push_back(input ? "logic in" : "logic out");
    logicWords[input] = {words.map1, words.map2};
    if (!refusedLogic.count(input)) return 0;
    prompt = "no";
    return -1;
  }
  std::int32_t setInit(const model::IoMapWords&, std::string&) override {
    writes.push_back("init");
    return 0;
  }
  std::int32_t registParam(std::string&) override { return 0; }
  WriteResult setTable(std::int32_t no, std::int16_t, std::int16_t, std::int32_t) override {
    writes.push_back("table " + std::to_string(no));
    return refusedTables.count(no) ? WriteResult{-1, "bad"} : WriteResult{};
  }
  bool linkDown() override { return lost; }
  bool driveAnswered() override { return answeredThenLost; }
  bool connected() override { return !noConnection; }
  bool noConnection = false;  // no drive connected: every call fails at once, nothing goes out
  bool lost = false;  // the link is known lost
  bool answeredThenLost = false;  // the last write was answered, then the link went
  void setDownloading(bool on) override { downloading = on; }
  void setButtons(bool enable) override { buttons = enable; }
  bool buttons = true;
  void post(std::function<void()> step) override { posted.push_back(std::move(step)); }
  shell::JobRegistry work;
  shell::JobRegistry::Job holdDrive() override { return work.begin("restore"); }

  void run() {
    while (!posted.empty()) {
      auto s = std::move(posted.front());
      posted.pop_front();
      s();
    }
  }
  int count(const std::string& prefix) const {
    int n = 0;
    for (const std::string& w : writes) n += w.rfind(prefix, 0) == 0;
    return n;
  }
  bool logged(const std::string& part) const {
    for (const std::string& l : logLines) {
      if (l.find(part) != std::string::npos) return true;
    }
    return false;
  }
};

// A viewer holding a whole upload of a drive with 12 inputs and 6 outputs.
datafile::ViewerTables uploadedViewer() {
  datafile::ViewerTables v;
  v.io.hInBitCount = 12;
  v.io.hOutBitCount = 6;
  v.io.hInRegCount = 2;
  v.io.hOutRegCount = 1;
  v.ioLoaded = datafile::IoLoaded::everything();
  v.boViewTableLoaded.fill(model::kFlagOn);
  for (auto& p : v.udViewParamValues) p.boViewer = 0;
  return v;
}

std::vector<ListedParam> list(std::initializer_list<std::int32_t> numbers) {
  std::vector<ListedParam> out;
  for (std::int32_t n : numbers) out.push_back({n, "P" + std::to_string(n)});
  return out;
}

TEST(RestoreRunTest, AWholeRunWritesEverythingInOrderAndFillsTheBar) {
  tev::testing::SampleTexts texts;  // the log lines and the summary come from the language tables
  ScriptedDrive drive;
  datafile::ViewerTables v = uploadedViewer();
  v.io.udIoAssignIn.at(5 % 8, 0).boLogic = 0;
  v.io.udIoAssignIn.at(0, 7).boLogic = model::kFlagOn;  // bit 31 of the first input word
  RestoreRun run(drive, v, list({0, 7, 110, 111}));
  ASSERT_TRUE(run.start());
  drive.run();
  EXPECT_EQ(run.barMaximum(), 4 + 12 + 6 + 2 + 1 + 71);
  EXPECT_EQ(drive.steps, run.barMaximum()) << "a run without failures ends with the bar full";
  EXPECT_FALSE(drive.failedMark) << "register SKIPs are no failures";
  EXPECT_TRUE(drive.ended);
  EXPECT_FALSE(drive.downloading);
  const std::vector<std::string> head(drive.writes.begin(), drive.writes.begin() + 7);
  EXPECT_EQ(head, (std::vector<std::string>{"SecretParam 1", "#110=0", "#111=0", "restart 1", "SecretParam 1", "#0=0",
                                             "#7=0"}));
  EXPECT_EQ(drive.count("in "), 11) << "the last input bit equals the drive's: SKIP";
  EXPECT_EQ(drive.count("read in 1,3"), 1) << "only block 1 bit 3 is read back";
  EXPECT_EQ(drive.count("read "), 2);
  EXPECT_EQ(drive.count("table "), 64);
  EXPECT_EQ(drive.writes.back(), "SecretParam 0");
  EXPECT_EQ(drive.count("restart 2"), 1);
  EXPECT_EQ(static_cast<std::uint32_t>(drive.logicWords[true].first), 0x80000000u);
  EXPECT_TRUE(drive.logged("Register assignment"));
  EXPECT_EQ(drive.logLines.size(), 1u) << "a clean run logs only that registers are not restored, no summary";
}

TEST(RestoreRunTest, LogicFlagOfBlockFiveBitZeroIsBitSixteenOfTheSecondWord) {
  ScriptedDrive drive;
  datafile::ViewerTables v = uploadedViewer();
  v.io.hInBitCount = 48;
  v.io.udIoAssignIn.at(5, 0).boLogic = model::kFlagOn;
  RestoreRun run(drive, v, list({1}));
  ASSERT_TRUE(run.start());
  drive.run();
  EXPECT_EQ(drive.logicWords[true], (std::pair<std::int32_t, std::int32_t>{0, 1 << 16}));
}

TEST(RestoreRunTest, RunsThatEndOrFailOnTheWay) {
  tev::testing::SampleTexts texts;  // the log lines and the summary come from the language tables
  struct Case {
    const char* name;
    bool machine;  // the list holds parameter 110 beside 2 (else 7)
    std::function<void(ScriptedDrive&, datafile::ViewerTables&)> arrange;
    std::function<void(const ScriptedDrive&)> check;
    bool failed;
  };
  const Case cases[] = {
      {"no machine parameter: no first restart, the bar still steps",
       false, [](ScriptedDrive&, datafile::ViewerTables&) {},
       [](const ScriptedDrive& d) {
         EXPECT_EQ(d.count("restart 1"), 0);
         EXPECT_EQ(d.steps, 2 + 12 + 6 + 2 + 1 + 71);
       },
       false},
      {"a failed machine write still restarts",
       true, [](ScriptedDrive& d, datafile::ViewerTables&) { d.refusedParams = {110}; },
       [](const ScriptedDrive& d) {
         EXPECT_EQ(d.count("restart 1"), 1);
         EXPECT_TRUE(d.logged("#110  P110"));
       },
       true},
      {"a refused StartIOAssign ends with the parameters written and the mode off",
       false, [](ScriptedDrive& d, datafile::ViewerTables&) { d.startResult = -1; },
       [](const ScriptedDrive& d) {
         EXPECT_EQ(d.count("table "), 0);
         EXPECT_EQ(d.count("in "), 0);
         EXPECT_EQ(d.count("restart 2"), 0);
         EXPECT_EQ(d.count("#2="), 1);
         EXPECT_EQ(d.writes.back(), "SecretParam 0");
         EXPECT_TRUE(d.logged("ended early at StartIOAssign"));
       },
       true},
      {"a failed read-back of the last bit is NG with a log line",
       false, [](ScriptedDrive& d, datafile::ViewerTables&) { d.readBackResult = -1; },
       [](const ScriptedDrive& d) {
         EXPECT_TRUE(d.logged("(Physical 1,3)=(Logical 0,0)    read-back failed"));
         EXPECT_EQ(d.count("in 1,3"), 0);
         EXPECT_EQ(d.count("table "), 64) << "the run goes on";
       },
       true},
      {"a reset refused with a text and an alarm reset: OK, a log line, failed",
       false, [](ScriptedDrive& d, datafile::ViewerTables&) {
         d.restartResult = {RestartResult::Outcome::ErrorReset, "ALM 21"};
       },
       [](const ScriptedDrive& d) { EXPECT_TRUE(d.logged("ALM 21")); }, true},
      {"a failed restart ends the run",
       true, [](ScriptedDrive& d, datafile::ViewerTables&) { d.restartResult = {RestartResult::Outcome::Failed, ""}; },
       [](const ScriptedDrive& d) {
         EXPECT_EQ(d.count("restart 2"), 0);
         EXPECT_EQ(d.count("#2="), 0) << "nothing after the failed first restart";
         EXPECT_EQ(d.labels.back(), "Rebooting...NG");
         EXPECT_EQ(d.writes.back(), "SecretParam 0");
       },
       true},
      {"a refused table write is NG and the run goes on",
       false, [](ScriptedDrive& d, datafile::ViewerTables&) { d.refusedTables = {3}; },
       [](const ScriptedDrive& d) {
         EXPECT_TRUE(d.logged("# 3  0000:0000:00000000    bad"));
         EXPECT_EQ(d.count("restart 2"), 1);
       },
       true},
      {"the mode refused at the start: Download NG",
       false, [](ScriptedDrive& d, datafile::ViewerTables&) { d.secretOnResult = -1; },
       [](const ScriptedDrive& d) {
         EXPECT_EQ(d.count("#"), 0);
         EXPECT_EQ(d.labels.back(), "Download NG");
       },
       true},
      {"a parameter file: tables and I/O skipped with their lines",
       false, [](ScriptedDrive&, datafile::ViewerTables& v) {
         v.ioLoaded = {};
         v.boViewTableLoaded.fill(0);
       },
       [](const ScriptedDrive& d) {
         EXPECT_EQ(d.count("table "), 0);
         EXPECT_EQ(d.count("StartIOAssign"), 0);
         EXPECT_EQ(d.count("RegistIOAssign"), 0);
         EXPECT_TRUE(d.logged("Operation table: entries not in the data"));
         EXPECT_TRUE(d.logged("I/O assignment, logic and initial values: not in the data"));
         EXPECT_TRUE(d.logged("not in the data, not written: I/O, operation table"));
       },
       true},
      {"a marked parameter is skipped",
       false, [](ScriptedDrive&, datafile::ViewerTables& v) { v.udViewParamValues[2].boViewer = model::kFlagOn; },
       [](const ScriptedDrive& d) { EXPECT_EQ(d.count("#2="), 0); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedDrive drive;
    datafile::ViewerTables v = uploadedViewer();
    c.arrange(drive, v);
    RestoreRun run(drive, v, c.machine ? list({2, 110}) : list({2, 7}));
    ASSERT_TRUE(run.start());
    drive.run();
    c.check(drive);
    EXPECT_EQ(drive.failedMark, c.failed);
    EXPECT_TRUE(drive.ended);
    EXPECT_FALSE(drive.downloading);
    if (c.failed) {
      EXPECT_NE(drive.logLines.back().find("OK "), std::string::npos) << "the summary line";
    }
  }
}

// In Japanese the log lines and the summary are Japanese: what the data did
// not hold, and the step the run ended at.
TEST(RestoreRunTest, TheLogAndTheSummaryInJapanese) {
  tev::testing::SampleTexts texts(services::kLanguageJapanese);
  {
    ScriptedDrive drive;
    datafile::ViewerTables v = uploadedViewer();
    v.ioLoaded = {};
    v.boViewTableLoaded.fill(0);
    RestoreRun run(drive, v, list({2, 7}));
    ASSERT_TRUE(run.start());
    drive.run();
    EXPECT_TRUE(drive.logged("運転テーブル: データにないエントリは書き込んでいません"));
    EXPECT_TRUE(drive.logged("I/Oの割付・論理・初期値: データにないため書き込んでいません"));
    ASSERT_FALSE(drive.logLines.empty());
    EXPECT_EQ(drive.logLines.back().rfind("OK 3件、NG 0件、SKIP 88件。", 0), 0u) << drive.logLines.back();
    EXPECT_NE(drive.logLines.back().find("。データにないため書き込んでいないもの: I/O設定、運転テーブル\r\n"),
              std::string::npos)
        << drive.logLines.back();
  }
  ScriptedDrive refused;
  refused.secretOnResult = -1;
  datafile::ViewerTables v = uploadedViewer();
  RestoreRun run(refused, v, list({2, 7}));
  ASSERT_TRUE(run.start());
  refused.run();
  ASSERT_FALSE(refused.logLines.empty());
  EXPECT_EQ(refused.logLines.back(), "OK 0件、NG 0件、SKIP 0件。保護パラメータを開くところで途中終了しました\r\n");
}

// The parameter, table and I/O windows run their part of the restore.
TEST(TransferRunScopeTest, ParametersAloneWithBothRestarts) {
  for (const bool machine : {true, false}) {
    SCOPED_TRACE(machine ? "with a machine parameter" : "no parameter of 110 or more");
    ScriptedDrive drive;
    datafile::ViewerTables v = uploadedViewer();
    RestoreRun run(drive, v, machine ? list({2, 110, 7}) : list({2, 7, 30}), TransferScope::Params);
    ASSERT_TRUE(run.start());
    drive.run();
    EXPECT_EQ(drive.maximum, 3 + 3) << "the list + 3";
    EXPECT_EQ(drive.steps, 6) << "the bar reaches the maximum also without a first restart";
    const std::vector<std::string> expected =
        machine ? std::vector<std::string>{"SecretParam 1", "#110=0", "restart 1", "SecretParam 1", "#2=0", "#7=0",
                                           "restart 2", "SecretParam 0", "SecretParam 0"}
                : std::vector<std::string>{"SecretParam 1", "SecretParam 1", "#2=0", "#7=0", "#30=0", "restart 2",
                                           "SecretParam 0", "SecretParam 0"};
    EXPECT_EQ(drive.writes, expected) << "no I/O, no table";
    EXPECT_EQ(drive.labels.back(), "Rebooting...OK");
    EXPECT_FALSE(drive.failedMark);
    EXPECT_TRUE(drive.logLines.empty());
    EXPECT_TRUE(drive.downloading) << "the next activation uploads";
    EXPECT_FALSE(drive.buttons) << "the buttons stay disabled until then";
  }
  ScriptedDrive failing;
  failing.restartResult = {RestartResult::Outcome::Failed, ""};
  datafile::ViewerTables v = uploadedViewer();
  RestoreRun run(failing, v, list({2}), TransferScope::Params);
  ASSERT_TRUE(run.start());
  failing.run();
  EXPECT_EQ(failing.labels.back(), "Rebooting...NG");
  EXPECT_TRUE(failing.failedMark) << "the window stays open with its log";
  EXPECT_EQ(failing.writes.back(), "SecretParam 0") << "the mode closed at the end";
  EXPECT_TRUE(failing.downloading);
}

TEST(TransferRunScopeTest, TablesAloneEachAttemptedWithoutRestart) {
  ScriptedDrive drive;
  datafile::ViewerTables v = uploadedViewer();
  v.udViewTableEntries[7] = {0x0012, -1, 16};
  drive.refusedTables = {7};
  RestoreRun run(drive, v, list({2, 110}), TransferScope::Tables);
  ASSERT_TRUE(run.start());
  drive.run();
  EXPECT_EQ(drive.maximum, 64);
  EXPECT_EQ(drive.steps, 64);
  EXPECT_EQ(drive.count("table "), 64) << "tables 8 to 63 still written, never entry 64";
  EXPECT_EQ(drive.writes.size(), 64u) << "no restart, no mode, no parameter";
  EXPECT_EQ(drive.logLines.front(), "# 7  0012:FFFF:00000010    bad\r\n");
  EXPECT_TRUE(std::find(drive.labels.begin(), drive.labels.end(), "Table(# 7) Setting...NG") != drive.labels.end());
  EXPECT_TRUE(drive.failedMark) << "the window stays open with its summary";
  EXPECT_TRUE(drive.downloading);
  EXPECT_TRUE(drive.buttons);

  ScriptedDrive clean;
  RestoreRun all(clean, v, {}, TransferScope::Tables);
  ASSERT_TRUE(all.start());
  clean.run();
  EXPECT_TRUE(clean.logLines.empty()) << "every table accepted: the log stays empty";
  EXPECT_FALSE(clean.failedMark);
}

TEST(TransferRunScopeTest, IoAloneWithEightBlanksAndTheRestart) {
  struct Case {
    const char* name;
    std::function<void(ScriptedDrive&, datafile::ViewerTables&)> arrange;
    std::function<void(const ScriptedDrive&)> check;
    bool failed;
  };
  const Case cases[] = {
      {"a whole run: bits, no register write, logic, initial words, restart",
       [](ScriptedDrive&, datafile::ViewerTables&) {},
       [](const ScriptedDrive& d) {
         EXPECT_EQ(d.steps, d.maximum) << "the bar reaches the maximum";
         EXPECT_EQ(d.count("in "), 11);
         EXPECT_EQ(d.count("out "), 5);
         EXPECT_EQ(d.count("#"), 0);
         EXPECT_EQ(d.count("table "), 0);
         EXPECT_EQ(d.count("SecretParam"), 0);
         EXPECT_EQ(d.writes.back(), "restart 2");
         EXPECT_EQ(d.logLines.size(), 1u) << "only that registers are not restored";
       },
       false},
      {"a refused input bit logs eight blanks before the drive's text",
       [](ScriptedDrive& d, datafile::ViewerTables& v) {
         d.refusedBits = {{true, 3}};
         v.io.udIoAssignIn.at(0, 3).hLBlock = 1;
         v.io.udIoAssignIn.at(0, 3).hLBit = 2;
       },
       [](const ScriptedDrive& d) {
         EXPECT_TRUE(d.logged("I/O Assign(IN) (Physical 0,3)=(Logical 1,2)        E-21\r\n"));
         EXPECT_EQ(d.writes.back(), "restart 2") << "the run goes on";
       },
       true},
      {"Logic(OUT) refused: no initial words and no restart",
       [](ScriptedDrive& d, datafile::ViewerTables&) { d.refusedLogic = {false}; },
       [](const ScriptedDrive& d) {
         EXPECT_EQ(d.labels.back(), "I/O Logic(OUT) Setting...NG");
         EXPECT_EQ(d.count("init"), 0);
         EXPECT_EQ(d.count("restart"), 0);
       },
       true},
      {"a refused StartIOAssign ends the run",
       [](ScriptedDrive& d, datafile::ViewerTables&) { d.startResult = -1; },
       [](const ScriptedDrive& d) { EXPECT_EQ(d.writes, std::vector<std::string>{"StartIOAssign"}); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedDrive drive;
    datafile::ViewerTables v = uploadedViewer();
    c.arrange(drive, v);
    RestoreRun run(drive, v, list({2, 110}), TransferScope::Io);
    ASSERT_TRUE(run.start());
    drive.run();
    EXPECT_EQ(drive.maximum, 12 + 6 + 2 + 1 + 4);
    c.check(drive);
    EXPECT_EQ(drive.failedMark, c.failed);
    EXPECT_TRUE(drive.downloading) << "the next activation uploads";
  }
}



// The report names each of `written` before its "Not written" (at
// `notWrittenAt`) and each of `notWritten` after it.
void expectWrittenAndNot(const std::string& report, std::size_t notWrittenAt, const std::vector<std::string>& written,
                         const std::vector<std::string>& notWritten) {
  for (const std::string& part : written) {
    const std::size_t found = report.find(part);
    EXPECT_TRUE(found != std::string::npos && found < notWrittenAt) << part << " written in: " << report;
  }
  for (const std::string& part : notWritten) {
    EXPECT_NE(report.find(part, notWrittenAt), std::string::npos) << part << " not written in: " << report;
  }
}

// Asked to end (Stop in the main window waits for it), a run ends before its
// next write: the protected mode it opened is closed, nothing after that
// step is written, the run counts as failed, and its report names what was
// written and what not. Cut off by a forced close (the link lost), it
// reports the same and what the drive may still hold.
TEST(RestoreRunTest, ARunAskedToEndStopsAtItsNextStepAndSaysWhatItWrote) {
  const tev::testing::SampleTexts sampleTexts;
  struct Case {
    const char* name;
    const char* lastWrite;  // the write after which the run is asked to end
    std::vector<std::string> written;     // items of the report's "Written"
    std::vector<std::string> notWritten;  // items of its "Not written"
    bool modeClosed;                      // the report says the mode was closed
  };
  const Case cases[] = {
      {"in the machine parameters", "#110=0", {"machine parameter #110"},
       {"machine parameter #111", "restart of the drive", "parameters", "input assignment", "operation tables"},
       true},
      {"in the parameters", "#2=0", {"machine parameters", "restart of the drive", "parameter #2"},
       {"parameter #7", "input assignment", "storing of the assignment", "operation tables"}, true},
      // The mode was closed before the I/O; the end closes it once more.
      {"in the tables", "table 4",
       {"parameters", "input assignment", "storing of the assignment", "operation tables #0 to #4"},
       {"operation tables #5 to #63"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedDrive drive;
    datafile::ViewerTables v = uploadedViewer();
    RestoreRun run(drive, v, list({2, 7, 110, 111}));
    ASSERT_TRUE(run.start());
    int actions = 0;
    while (!drive.posted.empty()) {
      auto s = std::move(drive.posted.front());
      drive.posted.pop_front();
      s();
      if (!drive.writes.empty() && drive.writes.back() == c.lastWrite && !drive.work.actionWaiting() &&
          actions == 0) {
        drive.work.whenEnded([&] { ++actions; });
      }
    }
    EXPECT_EQ(actions, 1) << "the waiting action ran once the run had ended";
    EXPECT_TRUE(run.interrupted());
    const auto at = std::find(drive.writes.begin(), drive.writes.end(), c.lastWrite);
    ASSERT_NE(at, drive.writes.end());
    const std::vector<std::string> after(at + 1, drive.writes.end());
    EXPECT_EQ(after, std::vector<std::string>{"SecretParam 0"}) << "only the mode is closed after the request";
    EXPECT_TRUE(drive.failedMark);
    EXPECT_TRUE(drive.ended);
    const std::vector<std::string> reports = drive.work.takeReports();
    ASSERT_EQ(reports.size(), 1u);
    const std::string& report = reports[0];
    const std::size_t notWrittenAt = report.find("Not written:");
    ASSERT_NE(notWrittenAt, std::string::npos) << report;
    expectWrittenAndNot(report, notWrittenAt, c.written, c.notWritten);
    EXPECT_EQ(report.find("protected parameters were closed") != std::string::npos, c.modeClosed) << report;
    // The last restart, never sent, is said once: by the note.
    EXPECT_NE(report.find("The drive was not restarted"), std::string::npos) << report;
  }
}

// A run with two restarts names each as it lists what was written: asked to
// end after the first restart, its report lists that one as written and
// says that the drive was not restarted after the later writes; asked to end
// before it, the first restart is not written and the drive not restarted.
// One report, one truth, in English and in Japanese.
TEST(RestoreRunTest, EachRestartOfARunIsNamedAndTheNoteSaysWhichWasNotMade) {
  struct Case {
    const char* name;
    const char* lastWrite;
    std::int32_t language;
    std::vector<std::string> written;
    std::vector<std::string> notWritten;
    const char* note;
  };
  const Case cases[] = {
      {"after the first restart", "#2=0", services::kLanguageEnglish,
       {"first restart of the drive", "parameter #2"}, {"parameter #7"},
       "The drive was not restarted after the later writes: restart it before relying on what it stored."},
      {"before the first restart", "#110=0", services::kLanguageEnglish, {"machine parameter #110"},
       {"first restart of the drive"}, "The drive was not restarted: restart it before relying on what it stored."},
      {"after the first restart, in Japanese", "#2=0", services::kLanguageJapanese,
       {"ドライバの1回目の再起動"}, {"パラメータの#7"},
       "後の書き込みの後にドライバを再起動していません。保存した内容を使う前にドライバを再起動してください。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const tev::testing::SampleTexts sampleTexts(c.language);
    ScriptedDrive drive;
    datafile::ViewerTables v = uploadedViewer();
    RestoreRun run(drive, v, list({2, 7, 110, 111}));
    ASSERT_TRUE(run.start());
    bool asked = false;
    while (!drive.posted.empty()) {
      auto s = std::move(drive.posted.front());
      drive.posted.pop_front();
      s();
      if (!asked && !drive.writes.empty() && drive.writes.back() == c.lastWrite) {
        asked = true;
        drive.work.whenEnded([] {});
      }
    }
    const std::vector<std::string> reports = drive.work.takeReports();
    ASSERT_EQ(reports.size(), 1u);
    const std::string& report = reports[0];
    const std::size_t notWrittenAt = report.find(c.language == services::kLanguageJapanese ? "未書き込み" : "Not written:");
    ASSERT_NE(notWrittenAt, std::string::npos) << report;
    expectWrittenAndNot(report, notWrittenAt, c.written, c.notWritten);
    EXPECT_NE(report.find(c.note), std::string::npos) << report;
    // Neither restart goes by the bare name.
    std::string unnamed = report;
    for (std::int32_t id : {kTextFirstRestart, kTextLastRestart}) {
      const std::string name = services::csGetLangText(id);
      for (std::size_t at = unnamed.find(name); at != std::string::npos; at = unnamed.find(name)) unnamed.erase(at, name.size());
    }
    EXPECT_EQ(unnamed.find(services::csGetLangText(kTextStageRestart)), std::string::npos) << report;
  }
}

// The link goes while the question of the last restart is up: the restart
// was never sent. The report says so once (not "not known", not listed as
// well as noted), and the window counts no NG for it.
TEST(RestoreRunTest, ARestartHeldBackByItsQuestionWhenTheLinkWentIsSaidOnceAsNotSent) {
  const tev::testing::SampleTexts sampleTexts;
  ScriptedDrive drive;
  datafile::ViewerTables v = uploadedViewer();
  RestoreRun run(drive, v, list({2, 7}), TransferScope::Params);
  drive.whileAsked = [&] {
    drive.lost = true;
    run.stop();  // the forced close of the lost link, from the question's loop
  };
  ASSERT_TRUE(run.start());
  drive.run();
  EXPECT_EQ(drive.count("restart"), 0) << "the reset never went out";
  EXPECT_EQ(run.counts().ng, 0);
  const std::vector<std::string> reports = drive.work.takeReports();
  ASSERT_EQ(reports.size(), 1u);
  const std::string& report = reports[0];
  EXPECT_NE(report.find("Written: parameters."), std::string::npos) << report;
  EXPECT_EQ(report.find("not known"), std::string::npos) << report;
  EXPECT_EQ(report.find("restart of the drive"), std::string::npos) << "not listed besides the note: " << report;
  const std::string note = "The drive was not restarted";
  ASSERT_NE(report.find(note), std::string::npos) << report;
  EXPECT_EQ(report.find(note, report.find(note) + 1), std::string::npos) << "once: " << report;
}

// The report reads the drive's answers: the parameters the drive
// acknowledged, the one it refused, the one in flight when the link went and
// those never sent. The run ends at the lost link: nothing more is sent, not
// even the close of the protected mode, and no restart is announced.
TEST(RestoreRunTest, ALostLinkEndsTheRunAndItsReportReadsTheDrivesAnswers) {
  const tev::testing::SampleTexts sampleTexts;
  ScriptedDrive drive;
  drive.refusedParams = {41};
  drive.lostAtParam = 45;
  datafile::ViewerTables v = uploadedViewer();
  RestoreRun run(drive, v, list({38, 39, 40, 41, 42, 43, 44, 45, 46, 47}));
  ASSERT_TRUE(run.start());
  drive.run();
  EXPECT_TRUE(run.linkLost());
  EXPECT_EQ(drive.writes.back(), "#45=0") << "nothing is sent after the write that met the lost link";
  EXPECT_EQ(run.counts().ng, 1) << "#41 refused; #45 unanswered is not known, not NG";
  EXPECT_TRUE(drive.failedMark);
  EXPECT_TRUE(drive.ended);
  EXPECT_FALSE(drive.work.running());
  const std::vector<std::string> reports = drive.work.takeReports();
  ASSERT_EQ(reports.size(), 1u);
  const std::string expected =
      "Restore of a backup did not reach its end: the link to the drive was lost.\n"
      "Written: parameters #38 to #40, #42 to #44.\n"
      "Not accepted by the drive: parameter #41.\n"
      "Not known whether the drive took it (sent, but no answer came): parameter #45.\n"
      "Not written: parameters #46, #47, input assignment, output assignment, storing of the assignment, "
      "input logic, output logic, initial values, operation tables.\n"
      "The drive was not restarted: restart it before relying on what it stored.\n"
      "The drive may still have its protected parameters open. Check the drive before going on.\n"
      "Press Init in the main window to connect again before you start it again.";
  EXPECT_EQ(reports[0], expected);
  EXPECT_TRUE(drive.logged("the link to the drive was lost")) << "the write's log line and the report";
}

// The link goes right after the drive answered a write (taken or refused):
// the answer stands in the report, and the run sends nothing more, not even
// the closing of the protected mode, so nothing sent is left not known.
TEST(RestoreRunTest, ALinkLostRightAfterAnAnswerEndsTheRunBeforeItsNextStep) {
  const tev::testing::SampleTexts sampleTexts;
  for (const bool refused : {false, true}) {
    SCOPED_TRACE(refused ? "refused" : "taken");
    ScriptedDrive drive;
    drive.lostAfterParam = 40;
    if (refused) drive.refusedParams = {40};
    datafile::ViewerTables v = uploadedViewer();
    RestoreRun run(drive, v, list({38, 39, 40, 41, 42}));
    ASSERT_TRUE(run.start());
    drive.run();
    EXPECT_TRUE(run.linkLost());
    EXPECT_EQ(drive.writes.back(), "#40=0") << "nothing is sent after the answer the link went after";
    const std::vector<std::string> reports = drive.work.takeReports();
    ASSERT_EQ(reports.size(), 1u);
    const std::string expected = std::string(
        "Restore of a backup did not reach its end: the link to the drive was lost.\n") +
        (refused ? "Written: parameters #38, #39.\nNot accepted by the drive: parameter #40.\n"
                 : "Written: parameters #38 to #40.\n") +
        "Not written: parameters #41, #42, input assignment, output assignment, storing of the assignment, "
        "input logic, output logic, initial values, operation tables.\n"
        "The drive was not restarted: restart it before relying on what it stored.\n"
        "The drive may still have its protected parameters open. Check the drive before going on.\n"
        "Press Init in the main window to connect again before you start it again.";
    EXPECT_EQ(reports[0], expected);
  }
}

// A Download while the port is open but no drive is connected: the first
// call fails at once and nothing goes out. The report says that there is no
// connection and to press Start, not that a link was lost (nor Init), in
// English and in Japanese.
TEST(RestoreRunTest, ARunWithoutAConnectionSaysThereIsNone) {
  const struct {
    std::int32_t language;
    const char* head;
    const char* lost;
  } rows[] = {
      {services::kLanguageEnglish,
       "Restore of a backup did not run: there is no connection to the drive. Press Start in the main window to "
       "connect, then try again.",
       "link"},
      {services::kLanguageJapanese,
       "ドライバと接続していないため、バックアップの復元は実行されませんでした。メインウィンドウの開始(S)を押して接続して"
       "から、もう一度実行してください。",
       "通信"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.language);
    const tev::testing::SampleTexts sampleTexts(row.language);
    ScriptedDrive drive;
    drive.noConnection = true;
    drive.lost = true;
    datafile::ViewerTables v = uploadedViewer();
    RestoreRun run(drive, v, list({2, 7}));
    ASSERT_TRUE(run.start());
    drive.run();
    EXPECT_EQ(drive.count("#"), 0) << "nothing goes out";
    const std::vector<std::string> reports = drive.work.takeReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].rfind(row.head, 0), 0u) << reports[0];
    EXPECT_EQ(reports[0].find(row.lost), std::string::npos) << reports[0];
    EXPECT_EQ(reports[0].find(services::csGetMsgText(shell::kMsgLinkInitFirst)), std::string::npos) << reports[0];
  }
}

// A forced close comes only after the link was lost: the run ends at once,
// sends nothing more (the protected mode cannot be closed), and says so.
TEST(RestoreRunTest, ARunCutOffByAForcedCloseSaysWhatTheDriveMayStillHold) {
  const tev::testing::SampleTexts sampleTexts;
  ScriptedDrive drive;
  datafile::ViewerTables v = uploadedViewer();
  RestoreRun run(drive, v, list({2, 7}));
  ASSERT_TRUE(run.start());
  while (!drive.posted.empty() && drive.count("#") < 1) {
    auto s = std::move(drive.posted.front());
    drive.posted.pop_front();
    s();
  }
  const std::size_t sent = drive.writes.size();
  run.stop();
  drive.run();
  EXPECT_EQ(drive.writes.size(), sent) << "nothing is sent after the forced close";
  EXPECT_FALSE(drive.work.running());
  const std::vector<std::string> reports = drive.work.takeReports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("the link to the drive was lost"), std::string::npos) << reports[0];
  EXPECT_NE(reports[0].find("Written: parameter #2."), std::string::npos) << reports[0];
  EXPECT_NE(reports[0].find("Not written: parameter #7"), std::string::npos) << reports[0];
  EXPECT_NE(reports[0].find("may still have its protected parameters open"), std::string::npos) << reports[0];
}

}  // namespace
}  // namespace tev::maintenance
