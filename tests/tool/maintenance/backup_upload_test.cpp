// The whole-drive upload's steps over a scripted port: the bar's accounting,
// one drive call per step with the events between them, the protected mode
// opened and closed again, and every way the upload fails, which leaves the
// window's text and viewer tables alone (uploaded() never runs).
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "tests/support/sample_texts.h"
#include "tool/services/lang/text_fill.h"
#include "tool/maintenance/backup_upload.h"
#include "tool/shell/amp/amp_contract.h"
#include "tool/shell/common/common_windows.h"

namespace tev::maintenance {
namespace {

// The progress window as a record in the port's lists: its showing as
// "progress <caption>", every bar value, the maximum, whether it is up.
class RecordedProgress : public shell::ProgressView {
 public:
  RecordedProgress(std::vector<std::string>& calls, std::vector<std::int32_t>& bar, std::int32_t& maximum,
                   bool& shown)
      : calls_(calls), bar_(bar), maximum_(maximum), shown_(shown) {}
  void SetCaption(std::int32_t id) override { caption_ = id; }
  void setMaximum(double max) override { maximum_ = static_cast<std::int32_t>(max); }
  void setValue(double value) override {
    value_ = value;
    EXPECT_LE(value, maximum_) << "the bar never passes its maximum";
    bar_.push_back(static_cast<std::int32_t>(value));
  }
  double value() const override { return value_; }
  double maximum() const override { return maximum_; }
  void setBoGet(bool) override {}
  void showOver(QWidget*) override {
    calls_.push_back("progress " + std::to_string(caption_));
    shown_ = true;
  }
  bool shown() const override { return shown_; }
  void focus() override {}
  void unload() override { shown_ = false; }

 private:
  std::vector<std::string>& calls_;
  std::vector<std::int32_t>& bar_;
  std::int32_t& maximum_;
  bool& shown_;
  std::int32_t caption_ = 0;
  double value_ = 0;
};

class RecordedWindows : public shell::CommonWindows {
 public:
  std::function<std::unique_ptr<shell::ProgressView>()> make;
  std::unique_ptr<shell::ProgressView> makeProgress() override { return make(); }
  void showConnectionError(const std::string&, QWidget*) override {}
  QWidget* showSplash(QWidget*) override { return nullptr; }
  void loadDefFile() override {}
};

// A record of a list: a parameter record is a valid, public parameter.
UploadRecord rec(std::int32_t comNo, int number = 0) {
  UploadRecord r;
  r.wComNo = comNo;
  r.hD1 = static_cast<std::int16_t>(number);
  if (comNo == kComParamList) r.hD2 = 3;
  return r;
}

class ScriptedPort : public UploadPort, public UploadLink, public model::DriveReader {
 public:
  UploadCounts counts{12, 6, 0, 0};
  bool rebootForm_ = false;
  bool answerYes = true;
  std::int32_t status1 = 0;
  std::set<std::pair<bool, std::int32_t>> failingBits;
  std::int32_t logicResult = 0;
  std::int32_t initResult = 0;
  std::int32_t secretResult = 0;
  std::int32_t closeResult = 0;  // SecretParam 0
  bool down = false;             // the link to the drive is known lost
  bool failureLosesLink = false; // a failing bit read is the link's loss
  bool connectedNow = true;      // a drive connection is active
  bool held = false;             // a stream of the drive holds the channel
  std::vector<std::int32_t> paramList;  // the drive's list as the connection read it; empty: not known
  std::int32_t paramStartResult = 0;
  std::int32_t tableStartResult = 0;
  std::function<void()> duringStart;  // the events a list start lets run

  std::vector<std::string> calls;  // drive calls and window events in order
  std::vector<std::int32_t> bar;   // every value the bar took
  std::int32_t maximum = -1;
  bool shown = false;
  bool uploading = false;
  bool buttons = true;
  int paramsStored = 0;
  int tablesStored = 0;
  std::vector<std::int32_t> storedParams;  // the numbers of the parameter records stored, in order
  int uploadedCount = 0;
  std::string failure;
  std::string note;
  bool checkDrive = true;
  bool notSent = false;  // the report was the note alone: nothing could go out
  std::deque<std::function<void()>> posted;

  UploadLink& uploadLink() override { return *this; }
  void stopAction() override { calls.push_back("StopAction"); }
  bool clearDriveWindows() override {
    if (!rebootForm_) return true;
    calls.push_back("message 16");
    if (!answerYes) return false;
    calls.push_back("RebootForm");
    return true;
  }
  void setPointer(std::int16_t pointer) override { calls.push_back("pointer " + std::to_string(pointer)); }
  shell::ProgressSession& progressSession() override { return progress_; }
  UploadCounts ioCounts() override { return counts; }
  model::DriveReader& ioReader() override { return *this; }
  model::IoModel& ioTables() override { return io_; }
  std::int32_t language() override { return 1; }
  std::int32_t getIoAssign(std::int16_t io, std::int16_t, std::int16_t block, std::int16_t bit, std::int16_t&,
                           std::int16_t&, std::int16_t&) override {
    const bool input = io == model::kIoDirIn;
    const std::int32_t k = block * 8 + bit;
    calls.push_back(std::string(input ? "in " : "out ") + std::to_string(k));
    if (!failingBits.count({input, k})) return 0;
    if (failureLosesLink) down = true;
    return -1;
  }
  std::int32_t getIoLogic(std::int16_t io, std::int32_t&, std::int32_t&) override {
    calls.push_back(io == model::kIoDirIn ? "logic in" : "logic out");
    return logicResult;
  }
  std::int32_t getIoInit(std::int32_t&, std::int32_t&) override {
    calls.push_back("init");
    return initResult;
  }
  std::int32_t readStatus1(std::int32_t& status) override {
    calls.push_back("status 1");
    status = status1;
    return 0;
  }
  std::int32_t secretParam(std::int16_t mode) override {
    calls.push_back("SecretParam " + std::to_string(mode));
    return mode == 1 ? secretResult : closeResult;
  }
  std::vector<std::int32_t> paramNumbers() override { return paramList; }
  std::int32_t paramStart() override {
    calls.push_back("ParamStart");
    if (duringStart) duringStart();
    return paramStartResult;
  }
  std::int32_t tableStart() override {
    calls.push_back("TableStart");
    if (duringStart) duringStart();
    return tableStartResult;
  }
  void storeParamRecord(const UploadRecord& r) override {
    ++paramsStored;
    storedParams.push_back(r.hD1);
  }
  void storeTableRecord(const UploadRecord&) override { ++tablesStored; }
  void setTableFormat() override { calls.push_back("table format"); }
  bool linkDown() override { return down; }
  bool connected() override { return connectedNow; }
  bool streamHeld() override { return held; }
  void setUploading(bool on) override { uploading = on; }
  void setButtons(bool enable) override { buttons = enable; }
  void uploaded() override { ++uploadedCount; }
  void uploadFailed(const std::string& what, const std::string& why, bool adviceToCheck) override {
    failure = what;
    note = why;
    checkDrive = adviceToCheck;
  }
  void uploadStoppedAt(const std::string& step, const std::string& why, const std::string& told,
                       bool adviceToCheck) override {
    failure = step + ": " + why;
    note = told;
    checkDrive = adviceToCheck;
  }
  void uploadNotSent(const std::string& told) override {
    notSent = true;
    note = told;
  }
  void post(std::function<void()> step) override { posted.push_back(std::move(step)); }

  // Runs the posted steps (the window's event loop) until none is left.
  void runEvents() {
    while (!posted.empty()) {
      auto step = std::move(posted.front());
      posted.pop_front();
      step();
    }
  }
  std::int32_t barNow() const { return bar.empty() ? -1 : bar.back(); }

 private:
  model::IoModel io_;
  std::shared_ptr<RecordedWindows> windows_ = [this] {
    auto windows = std::make_shared<RecordedWindows>();
    windows->make = [this] { return std::make_unique<RecordedProgress>(calls, bar, maximum, shown); };
    return windows;
  }();
  std::shared_ptr<shell::CommonWindows> common_ = windows_;
  shell::ProgressSession progress_{common_, nullptr};
};

class BackupUploadTest : public ::testing::Test {
 protected:
  tev::testing::SampleTexts texts;  // what a failed upload names comes from the language tables
  ScriptedPort port;
  BackupUpload upload{port};

  void sendParams(int records) {
    for (int i = 0; i < records; ++i) {
      upload.record(i + 1 == records ? 1 : 0, rec(kComParamList, i));
    }
    port.runEvents();
  }
  void sendTables(int records) {
    for (int i = 0; i < records; ++i) {
      upload.record(i + 1 == records ? 1 : 0, rec(kComTableList, i));
    }
  }
  // Started and read up to the parameter list.
  void startAndRead() {
    ASSERT_TRUE(upload.start());
    port.runEvents();
  }
};

TEST_F(BackupUploadTest, BarAccountingWithTwelveAndSixBitsAndNoRegisters) {
  startAndRead();
  EXPECT_EQ(port.maximum, 212);
  EXPECT_EQ(port.barNow(), 20) << "12 + 6 bits and the two logic reads before the first parameter record";
  sendParams(128);
  EXPECT_EQ(port.barNow(), 18 + 130);
  sendTables(64);
  EXPECT_EQ(port.barNow(), 212) << "exactly the maximum at the final table record";
  EXPECT_EQ(port.uploadedCount, 1);
  EXPECT_FALSE(port.uploading);
  EXPECT_TRUE(port.buttons);
  EXPECT_FALSE(port.shown);
  EXPECT_EQ(port.paramsStored, 128);
  EXPECT_EQ(port.tablesStored, 64);
}

TEST_F(BackupUploadTest, EarlyFinalParameterJumpsAndLongListsStopAtTheMaximum) {
  startAndRead();
  sendParams(40);
  EXPECT_EQ(port.barNow(), 18 + 130) << "the final record sets the bar to counts + 130";

  ScriptedPort longPort;
  BackupUpload longUpload(longPort);
  ASSERT_TRUE(longUpload.start());
  longPort.runEvents();
  for (int i = 0; i < 140; ++i) longUpload.record(i == 139 ? 1 : 0, rec(kComParamList, i));
  longPort.runEvents();
  for (int i = 0; i < 65; ++i) longUpload.record(i == 64 ? 1 : 0, rec(kComTableList, i));
  EXPECT_EQ(longPort.barNow(), 212);
  for (std::int32_t v : longPort.bar) EXPECT_LE(v, 212);
  EXPECT_EQ(longPort.uploadedCount, 1);
}

// Counts outside what the tables hold size the bar and the reads as counts
// held to 0-64 bits and 0-8 registers: the bar's maximum never falls below 0
// and the upload ends complete at it.
TEST_F(BackupUploadTest, CountsOutOfRangeAreHeldForTheBarAndTheReads) {
  const struct {
    UploadCounts counts;
    std::int32_t maximum;
    std::int32_t reads;  // assignment reads
  } cases[] = {
      {{12, 6, -300, 0}, 12 + 6 + 194, 18},
      {{-5, 6, 0, 9}, 6 + 8 + 194, 6},
      {{100, -32768, 32767, -1}, 64 + 8 + 194, 64},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.maximum);
    ScriptedPort held;
    held.counts = c.counts;
    BackupUpload run(held);
    ASSERT_TRUE(run.start());
    held.runEvents();
    EXPECT_EQ(held.maximum, c.maximum);
    EXPECT_EQ(run.barMaximum(), c.maximum);
    EXPECT_EQ(std::count_if(held.calls.begin(), held.calls.end(),
                            [](const std::string& call) { return call.starts_with("in ") || call.starts_with("out "); }),
              c.reads);
    for (int i = 0; i < 128; ++i) run.record(i == 127 ? 1 : 0, rec(kComParamList, i));
    held.runEvents();
    for (int i = 0; i < 64; ++i) run.record(i == 63 ? 1 : 0, rec(kComTableList, i));
    EXPECT_EQ(held.uploadedCount, 1);
    EXPECT_EQ(held.barNow(), c.maximum) << "complete";
    for (std::int32_t v : held.bar) {
      EXPECT_GE(v, 0);
      EXPECT_LE(v, c.maximum);
    }
  }
}

TEST_F(BackupUploadTest, EachDriveCallIsOneStepInOrder) {
  port.counts = {2, 1, 1, 1};
  port.status1 = 0;
  ASSERT_TRUE(upload.start());
  EXPECT_EQ(port.calls, (std::vector<std::string>{"StopAction", "progress 1114", "pointer 11"}));
  EXPECT_TRUE(port.uploading);
  EXPECT_FALSE(port.buttons);
  // One call per turn of the event loop.
  std::vector<std::string> steps;
  while (!port.posted.empty()) {
    const std::size_t before = port.calls.size();
    auto step = std::move(port.posted.front());
    port.posted.pop_front();
    step();
    std::string done;
    for (std::size_t i = before; i < port.calls.size(); ++i) done += (done.empty() ? "" : "+") + port.calls[i];
    steps.push_back(done);
  }
  EXPECT_EQ(steps, (std::vector<std::string>{"in 0", "in 1", "out 0", "logic in", "logic out", "init",
                                             "status 1+SecretParam 1", "ParamStart"}));
  EXPECT_TRUE(upload.boHiddenByUpload());
  sendParams(3);
  EXPECT_FALSE(upload.boHiddenByUpload());
  EXPECT_EQ(std::vector<std::string>(port.calls.end() - 3, port.calls.end()),
            (std::vector<std::string>{"SecretParam 0", "table format", "TableStart"}));
}

TEST_F(BackupUploadTest, OpenProtectedModeIsLeftAsItWas) {
  port.status1 = kStatusProtectedOpen;
  startAndRead();
  sendParams(2);
  sendTables(64);
  for (const std::string& c : port.calls) EXPECT_EQ(c.rfind("SecretParam", 0), std::string::npos) << c;
  EXPECT_EQ(port.uploadedCount, 1);
}

TEST_F(BackupUploadTest, NoToTheDriveWindowQuestionStartsNothing) {
  port.rebootForm_ = true;
  port.answerYes = false;
  EXPECT_FALSE(upload.start());
  EXPECT_EQ(port.calls, (std::vector<std::string>{"StopAction", "message 16"}));
  EXPECT_FALSE(port.uploading);
  port.answerYes = true;
  EXPECT_TRUE(upload.start());
  EXPECT_EQ(port.calls[4], "RebootForm");
}

TEST_F(BackupUploadTest, StopEndsQuietlyAndClosesTheMode) {
  startAndRead();
  sendParams(0);
  upload.record(0, rec(kComParamList));
  upload.stop();
  EXPECT_FALSE(upload.boUploading());
  EXPECT_FALSE(port.shown);
  EXPECT_FALSE(port.uploading);
  EXPECT_EQ(port.failure, "") << "nothing said";
  EXPECT_EQ(port.calls.back(), "pointer 0");
  EXPECT_EQ(std::count(port.calls.begin(), port.calls.end(), "SecretParam 0"), 1);
  port.runEvents();
  upload.record(1, rec(kComParamList));
  EXPECT_EQ(port.uploadedCount, 0);
}

// Every failure ends the upload: progress closed, flags and buttons back, the
// mode closed when this upload opened it, the window told, nothing taken.
TEST_F(BackupUploadTest, EveryFailureEndsTheUploadAndKeepsTheWindowsData) {
  struct Case {
    const char* name;
    std::function<void(ScriptedPort&)> arrange;
    std::function<void(BackupUpload&, ScriptedPort&)> act;
    const char* failureHas;
    bool modeClosed;  // SecretParam 0 sent once (at the list's end or at the failure)
  };
  auto none = [](BackupUpload&, ScriptedPort&) {};
  const Case cases[] = {
      {"a failing bit read", [](ScriptedPort& p) { p.failingBits.insert({true, 5}); }, none, "input bit 5", false},
      {"a failing output bit read", [](ScriptedPort& p) { p.failingBits.insert({false, 0}); }, none,
       "output bit 0", false},
      {"a failing logic read", [](ScriptedPort& p) { p.logicResult = -4; }, none, "bit logic", false},
      {"a failing initial-word read", [](ScriptedPort& p) { p.initResult = -4; }, none, "initial values", false},
      {"a refused mode opening", [](ScriptedPort& p) { p.secretResult = -1; }, none, "protected parameters",
       false},
      {"a refused parameter list", [](ScriptedPort& p) { p.paramStartResult = -1; }, none, "parameter list", true},
      {"an aborted parameter list", [](ScriptedPort&) {},
       [](BackupUpload& u, ScriptedPort&) {
         u.record(0, rec(kComParamList));
         u.record(-1, rec(kComParamList));
       },
       "parameter list", true},
      {"an error answer to the parameter list", [](ScriptedPort&) {},
       [](BackupUpload& u, ScriptedPort&) { u.error(kComParamList, "ERR 10"); }, "ERR 10", true},
      {"a refused table list", [](ScriptedPort& p) { p.tableStartResult = -1; },
       [](BackupUpload& u, ScriptedPort& p) {
         u.record(1, rec(kComParamList));
         p.runEvents();
       },
       "operation table", true},
      {"an aborted table list", [](ScriptedPort&) {},
       [](BackupUpload& u, ScriptedPort& p) {
         u.record(1, rec(kComParamList));
         p.runEvents();
         u.record(0, rec(kComTableList));
         u.record(-1, rec(kComTableList));
       },
       "operation table", true},
      {"an error answer to the table list", [](ScriptedPort&) {},
       [](BackupUpload& u, ScriptedPort& p) {
         u.record(1, rec(kComParamList));
         p.runEvents();
         u.error(kComTableList, "");
       },
       "operation table", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedPort p;
    BackupUpload u(p);
    c.arrange(p);
    ASSERT_TRUE(u.start());
    p.runEvents();
    c.act(u, p);
    p.runEvents();
    EXPECT_FALSE(u.boUploading());
    EXPECT_NE(p.failure.find(c.failureHas), std::string::npos) << p.failure;
    EXPECT_EQ(p.uploadedCount, 0);
    EXPECT_FALSE(p.shown);
    EXPECT_FALSE(p.uploading);
    EXPECT_TRUE(p.buttons);
    EXPECT_EQ(p.calls.back(), "pointer 0");
    const bool closed = std::count(p.calls.begin(), p.calls.end(), "SecretParam 0") == 1;
    EXPECT_EQ(closed, c.modeClosed);
    EXPECT_FALSE(u.boHiddenByUpload());
    // Records after the end change nothing.
    u.record(1, rec(kComTableList));
    EXPECT_EQ(p.uploadedCount, 0);
  }
}

// The parameter, table and I/O windows run their part of the upload.
TEST(TransferUploadScopeTest, ParameterListAloneFillsTheBarTo128AtItsFinalRecord) {
  for (const int records : {40, 140}) {
    SCOPED_TRACE(records);
    ScriptedPort port;
    BackupUpload upload(port, TransferScope::Params);
    ASSERT_TRUE(upload.start());
    port.runEvents();
    EXPECT_EQ(port.maximum, 128);
    EXPECT_EQ(port.calls, (std::vector<std::string>{"StopAction", "status 1", "SecretParam 1", "ParamStart",
                                                    "progress 1114", "pointer 11"}))
        << "no I/O read; the progress window once the list has started";
    for (int i = 0; i + 1 < records; ++i) upload.record(0, rec(kComParamList, i));
    EXPECT_EQ(port.barNow(), std::min(records - 1, 128)) << "one step per record, never past the maximum";
    upload.record(1, rec(kComParamList, records));
    EXPECT_EQ(port.barNow(), 128);
    EXPECT_EQ(port.calls.back(), "pointer 0");
    EXPECT_NE(std::find(port.calls.begin(), port.calls.end(), "SecretParam 0"), port.calls.end())
        << "the mode closed again";
    EXPECT_EQ(std::count(port.calls.begin(), port.calls.end(), "TableStart"), 0);
    EXPECT_EQ(port.uploadedCount, 1);
    EXPECT_FALSE(port.uploading);
    EXPECT_FALSE(port.shown);
  }
}

TEST(TransferUploadScopeTest, OperationTableAloneAndItsFailures) {
  tev::testing::SampleTexts texts;
  struct Case {
    const char* name;
    std::function<void(ScriptedPort&, BackupUpload&)> act;
    bool uploaded;
  };
  const Case cases[] = {
      {"64 records fill the bar",
       [](ScriptedPort& p, BackupUpload& u) {
         for (int i = 0; i < 64; ++i) u.record(i == 63 ? 1 : 0, rec(kComTableList, i));
         EXPECT_EQ(p.barNow(), 64);
       },
       true},
      {"an aborted list (final -1) ends the upload",
       [](ScriptedPort&, BackupUpload& u) {
         u.record(0, rec(kComTableList, 0));
         u.record(-1, rec(kComTableList, 1));
       },
       false},
      {"an error answer ends the upload",
       [](ScriptedPort&, BackupUpload& u) { u.error(kComTableList, "busy"); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedPort port;
    BackupUpload upload(port, TransferScope::Tables);
    ASSERT_TRUE(upload.start());
    port.runEvents();
    EXPECT_EQ(port.maximum, 64);
    EXPECT_EQ(port.calls, (std::vector<std::string>{"StopAction", "table format", "TableStart", "progress 1114",
                                                    "pointer 11"}))
        << "the progress window once the list has started";
    c.act(port, upload);
    // A cut list is reported once the link's events have run (the window's loop).
    port.runEvents();
    EXPECT_EQ(port.uploadedCount, c.uploaded ? 1 : 0);
    EXPECT_EQ(port.failure.empty(), c.uploaded);
    EXPECT_FALSE(upload.boUploading());
    EXPECT_FALSE(port.uploading);
    EXPECT_FALSE(port.shown) << "the progress window closed";
    EXPECT_EQ(port.calls.back(), "pointer 0");
    EXPECT_TRUE(port.buttons);
  }
  ScriptedPort refused;
  refused.tableStartResult = -1;
  BackupUpload upload(refused, TransferScope::Tables);
  ASSERT_TRUE(upload.start());
  refused.runEvents();
  EXPECT_FALSE(refused.uploading);
  EXPECT_FALSE(refused.shown);
  EXPECT_EQ(refused.uploadedCount, 0);
}

// The parameter and table windows: a refused list start ends the upload
// before any progress window or hourglass, and a list that ends while its
// start still runs leaves none behind.
TEST(TransferUploadScopeTest, ListWindowsShowTheProgressWindowOnlyAfterAnAcceptedStart) {
  tev::testing::SampleTexts texts;
  auto progressShows = [](const ScriptedPort& p) {
    return std::count(p.calls.begin(), p.calls.end(), "progress 1114") +
           std::count(p.calls.begin(), p.calls.end(), "pointer 11");
  };
  struct Case {
    const char* name;
    TransferScope scope;
    std::int32_t listCode;
    void (*refuse)(ScriptedPort&);
  } cases[] = {
      {"parameter list", TransferScope::Params, kComParamList, [](ScriptedPort& p) { p.paramStartResult = -1; }},
      {"operation table", TransferScope::Tables, kComTableList, [](ScriptedPort& p) { p.tableStartResult = -1; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedPort refused;
    c.refuse(refused);
    BackupUpload upload(refused, c.scope);
    ASSERT_TRUE(upload.start());
    refused.runEvents();
    EXPECT_FALSE(upload.boUploading());
    EXPECT_FALSE(refused.uploading);
    EXPECT_TRUE(refused.buttons);
    EXPECT_EQ(progressShows(refused), 0) << "no progress window, no hourglass";
    EXPECT_NE(refused.failure.find(c.name), std::string::npos) << refused.failure;
    EXPECT_EQ(refused.uploadedCount, 0);
    if (c.scope == TransferScope::Params) {
      EXPECT_EQ(std::count(refused.calls.begin(), refused.calls.end(), "SecretParam 0"), 1) << "the mode closed";
    }

    ScriptedPort quick;
    BackupUpload fast(quick, c.scope);
    quick.duringStart = [&] {
      const int records = c.scope == TransferScope::Tables ? kTableListLeast : 2;
      for (int i = 0; i < records; ++i) fast.record(i + 1 == records ? 1 : 0, rec(c.listCode, i));
    };
    ASSERT_TRUE(fast.start());
    quick.runEvents();
    EXPECT_EQ(quick.uploadedCount, 1);
    EXPECT_FALSE(fast.boUploading());
    EXPECT_EQ(progressShows(quick), 0) << "the list ended before its start returned";
    EXPECT_FALSE(quick.shown);
  }
}

TEST(TransferUploadScopeTest, IoSettingsAloneWithoutStopAction) {
  tev::testing::SampleTexts texts;
  ScriptedPort port;
  port.counts = {12, 6, 2, 2};
  BackupUpload upload(port, TransferScope::Io);
  ASSERT_TRUE(upload.start());
  port.runEvents();
  EXPECT_EQ(port.maximum, 12 + 6 + 2 + 2 + 2);
  EXPECT_EQ(port.calls.front(), "progress 1114") << "no StopAction first";
  EXPECT_EQ(std::count(port.calls.begin(), port.calls.end(), "ParamStart"), 0);
  EXPECT_EQ(std::count(port.calls.begin(), port.calls.end(), "status 1"), 0);
  EXPECT_EQ(port.barNow(), port.maximum);
  EXPECT_EQ(port.uploadedCount, 1);
  EXPECT_FALSE(port.uploading);

  ScriptedPort failing;
  failing.failingBits = {{true, 9}};
  BackupUpload failed(failing, TransferScope::Io);
  ASSERT_TRUE(failed.start());
  failing.runEvents();
  EXPECT_EQ(failing.uploadedCount, 0);
  EXPECT_NE(failing.failure.find("input bit 9"), std::string::npos) << failing.failure;
  EXPECT_FALSE(failing.uploading);
}

// A list that does not come whole (a record lost on the line, one that came
// twice or out of order, fewer or more records than the drive's list holds)
// ends the upload as cut off: nothing of it goes to the live tables, the
// window keeps its text, and the mode this upload opened is closed again.
// A drive may end each list with its last record or with an end record of
// its own after it (all zeros: no parameter, table 0): both are whole.
TEST(UploadWholeListTest, AListThatDidNotComeWholeIsCutOffAndNothingIsKept) {
  tev::testing::SampleTexts texts;
  const std::vector<std::int32_t> drive{0, 1, 2, 3, 5, 8, 76, 110};
  auto numbered = [](std::vector<int> numbers) { return numbers; };
  std::vector<int> tablesWhole;
  for (int i = 0; i < 64; ++i) tablesWhole.push_back(i);
  auto tablesWithout = [&](int lost) {
    std::vector<int> t;
    for (int i : tablesWhole)
      if (i != lost) t.push_back(i);
    return t;
  };
  struct Case {
    const char* name;
    TransferScope scope;
    std::vector<int> params;  // the parameter records' numbers, the last one final
    std::vector<int> tables;  // the table records' numbers (Whole and Tables), the last one final
    bool whole;
    const char* failureHas;
    bool apart = false;  // each list ends with an end record of its own after these
    // Why the list is not whole: a record missing, or every record come but
    // one after a record it should come before.
    const char* why = "cut off";
  };
  const std::vector<int> paramsWhole{0, 1, 2, 3, 5, 8, 76, 110};
  const Case cases[] = {
      {"whole", TransferScope::Whole, paramsWhole, tablesWhole, true, ""},
      {"the first parameter record lost", TransferScope::Whole, numbered({1, 2, 3, 5, 8, 76, 110}), tablesWhole,
       false, "parameter list"},
      {"a parameter record lost in the middle", TransferScope::Whole, numbered({0, 1, 2, 3, 5, 8, 110}),
       tablesWhole, false, "parameter list"},
      {"a parameter record twice", TransferScope::Whole, numbered({0, 1, 2, 2, 3, 5, 8, 76, 110}), tablesWhole,
       false, "parameter list"},
      {"parameter records out of order", TransferScope::Whole, numbered({0, 2, 1, 3, 5, 8, 76, 110}),
       tablesWhole, false, "parameter list", false, "came out of order"},
      {"the first two parameter records swapped", TransferScope::Whole, numbered({1, 0, 2, 3, 5, 8, 76, 110}),
       tablesWhole, false, "parameter list", false, "came out of order"},
      {"a parameter record lost, a later one before its place", TransferScope::Whole,
       numbered({0, 1, 3, 5, 2, 76, 110}), tablesWhole, false, "parameter list", false, "cut off"},
      {"the parameter list short", TransferScope::Whole, numbered({0, 1, 2, 3, 5, 8, 76}), tablesWhole, false,
       "parameter list"},
      {"the parameter list long", TransferScope::Whole, numbered({0, 1, 2, 3, 5, 8, 76, 110, 111}), tablesWhole,
       false, "parameter list"},
      {"the first table record lost", TransferScope::Whole, paramsWhole, tablesWithout(0), false,
       "operation table"},
      {"a table record lost in the middle", TransferScope::Whole, paramsWhole, tablesWithout(30), false,
       "operation table"},
      {"two table records swapped", TransferScope::Whole, paramsWhole, [&] {
         std::vector<int> t = tablesWhole;
         std::swap(t[30], t[31]);
         return t;
       }(), false, "operation table", false, "came out of order"},
      {"the parameter window: whole", TransferScope::Params, paramsWhole, {}, true, ""},
      {"the parameter window: a record lost", TransferScope::Params, numbered({0, 1, 2, 3, 5, 8, 110}), {}, false,
       "parameter list"},
      {"the table window: whole", TransferScope::Tables, {}, tablesWhole, true, ""},
      {"the table window: the last table lost", TransferScope::Tables, {}, tablesWithout(63), false,
       "operation table"},
      {"the table window: the table before the last lost", TransferScope::Tables, {}, tablesWithout(62), false,
       "operation table"},
      {"whole, each list ended apart", TransferScope::Whole, paramsWhole, tablesWhole, true, "", true},
      {"the parameter window: whole, ended apart", TransferScope::Params, paramsWhole, {}, true, "", true},
      {"the parameter window: the last record lost, ended apart", TransferScope::Params,
       numbered({0, 1, 2, 3, 5, 8, 76}), {}, false, "parameter list", true},
      {"the table window: whole, ended apart", TransferScope::Tables, {}, tablesWhole, true, "", true},
      {"the table window: the last table lost, ended apart", TransferScope::Tables, {}, tablesWithout(63), false,
       "operation table", true},
  };
  // The end record of the drive's own: all zeros.
  auto endRecord = [](std::int32_t comNo) {
    UploadRecord r = rec(comNo, 0);
    r.hD2 = 0;
    return r;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedPort p;
    p.paramList = drive;
    BackupUpload u(p, c.scope);
    ASSERT_TRUE(u.start());
    p.runEvents();
    for (std::size_t i = 0; i < c.params.size() && u.boUploading(); ++i)
      u.record(i + 1 == c.params.size() && !c.apart ? 1 : 0, rec(kComParamList, c.params[i]));
    if (c.apart && !c.params.empty() && u.boUploading()) u.record(1, endRecord(kComParamList));
    p.runEvents();
    for (std::size_t i = 0; i < c.tables.size() && u.boUploading(); ++i)
      u.record(i + 1 == c.tables.size() && !c.apart ? 1 : 0, rec(kComTableList, c.tables[i]));
    if (c.apart && !c.tables.empty() && u.boUploading()) u.record(1, endRecord(kComTableList));
    p.runEvents();
    EXPECT_FALSE(u.boUploading());
    EXPECT_EQ(p.uploadedCount, c.whole ? 1 : 0);
    if (c.whole) {
      EXPECT_EQ(p.failure, "");
      EXPECT_EQ(p.storedParams, std::vector<std::int32_t>(c.params.begin(), c.params.end()));
      EXPECT_EQ(p.tablesStored, static_cast<int>(c.tables.size()));
      continue;
    }
    EXPECT_NE(p.failure.find(c.failureHas), std::string::npos) << p.failure;
    EXPECT_NE(p.failure.find(c.why), std::string::npos) << p.failure;
    EXPECT_EQ(p.failure.find(std::string(c.why) == "cut off" ? "out of order" : "cut off"), std::string::npos)
        << p.failure;
    EXPECT_EQ(p.paramsStored, 0) << "nothing of the read kept";
    EXPECT_EQ(p.tablesStored, 0);
    EXPECT_FALSE(p.shown);
    EXPECT_FALSE(p.uploading);
    EXPECT_TRUE(p.buttons);
    EXPECT_EQ(std::count(p.calls.begin(), p.calls.end(), "SecretParam 0"), c.scope == TransferScope::Tables ? 0 : 1);
  }
}

// Without the drive's list (not read whole at the connection) the parameter
// numbers must still rise; every read starts afresh, so a record lost in a
// second upload never lets the first one's value through.
TEST(UploadWholeListTest, EveryReadStartsAfreshAndRisingNumbersAreCheckedWithoutTheList) {
  tev::testing::SampleTexts texts;
  ScriptedPort p;
  BackupUpload u(p, TransferScope::Params);
  auto upload = [&](std::vector<int> numbers) {
    p.storedParams.clear();
    p.failure.clear();
    ASSERT_TRUE(u.start());
    p.runEvents();
    for (std::size_t i = 0; i < numbers.size() && u.boUploading(); ++i)
      u.record(i + 1 == numbers.size() ? 1 : 0, rec(kComParamList, numbers[i]));
    p.runEvents();
  };
  upload({0, 1, 5, 9});
  EXPECT_EQ(p.uploadedCount, 1);
  EXPECT_EQ(p.storedParams, (std::vector<std::int32_t>{0, 1, 5, 9}));
  // A list that broke runs on to its last record before the upload ends.
  p.storedParams.clear();
  ASSERT_TRUE(u.start());
  p.runEvents();
  u.record(0, rec(kComParamList, 3));
  u.record(0, rec(kComParamList, 2));
  EXPECT_TRUE(u.boUploading()) << "the drive's stream goes on to its end";
  EXPECT_TRUE(p.failure.empty());
  u.record(1, rec(kComParamList, 4));
  EXPECT_FALSE(u.boUploading());
  // Rising numbers: a lower one after a higher one came out of order.
  EXPECT_NE(p.failure.find("came out of order"), std::string::npos) << p.failure;
  EXPECT_TRUE(p.storedParams.empty());
  upload({1, 0, 5, 9});
  EXPECT_EQ(p.uploadedCount, 1);
  EXPECT_TRUE(p.storedParams.empty());
  EXPECT_NE(p.failure.find("came out of order"), std::string::npos) << p.failure;
  upload({0, 1});
  EXPECT_EQ(p.uploadedCount, 2) << "the failed read left nothing behind";
  EXPECT_EQ(p.storedParams, (std::vector<std::int32_t>{0, 1}));

  // Records whose attribute marks no parameter of the list are not counted.
  ScriptedPort listed;
  listed.paramList = {0, 2};
  BackupUpload v(listed, TransferScope::Params);
  ASSERT_TRUE(v.start());
  listed.runEvents();
  UploadRecord invalid = rec(kComParamList, 1);
  invalid.hD2 = 0;
  v.record(0, rec(kComParamList, 0));
  v.record(0, invalid);
  v.record(1, rec(kComParamList, 2));
  EXPECT_EQ(listed.uploadedCount, 1) << listed.failure;
}

// What a failed upload says: a start the drive never answered is no refusal;
// only an error answer is. The note tells whether the protected parameters
// this upload opened were closed again.
// The protected parameters' closing at the parameter list's last record is
// not acknowledged (the drive keeps it busy until the link gives up, refuses
// it, or it cannot go out): the upload ends at that step and names it, says
// that the protected parameters may still be open (and, on a lost link,
// that Init comes first), asks for nothing more and keeps nothing.
TEST(UploadWholeListTest, AClosingOfTheProtectedParametersNotAcknowledgedEndsTheUploadAtThatStep) {
  tev::testing::SampleTexts texts;
  struct Row {
    const char* name;
    TransferScope scope;
    std::int32_t closeResult;
    bool down;
    const char* failure;
    const char* note;
  };
  const std::string mayBeOpen =
      "The drive may still have its protected parameters open. Check the drive before going on.";
  // The lost link's line comes last: what to do next after what the drive may hold.
  const std::string lost =
      "\nThe link to the drive was lost: press Init in the main window to connect again, then upload again.";
  const Row rows[] = {
      {"kept busy until the link gave up", TransferScope::Whole, shell::amp::RET_TIMEOUT, true,
       "closing the protected parameters: the drive did not answer", ""},
      {"no answer on the parameter window's upload", TransferScope::Params, shell::amp::RET_ACK_TIMEOUT, true,
       "closing the protected parameters: the drive did not answer", ""},
      {"refused", TransferScope::Whole, shell::amp::RET_NG, false,
       "closing the protected parameters: the drive refused it", ""},
      {"not sent", TransferScope::Whole, shell::amp::RET_SEND_ERROR, true,
       "closing the protected parameters: its request could not be sent to the drive", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ScriptedPort p;
    p.closeResult = row.closeResult;
    BackupUpload u(p, row.scope);
    ASSERT_TRUE(u.start());
    p.runEvents();
    p.down = row.down;
    for (int i = 0; i < 3; ++i) u.record(i == 2 ? 1 : 0, rec(kComParamList, i));
    p.runEvents();
    EXPECT_FALSE(u.boUploading());
    EXPECT_EQ(p.uploadedCount, 0);
    EXPECT_EQ(p.paramsStored, 0) << "nothing is kept";
    EXPECT_EQ(p.failure, row.failure);
    EXPECT_EQ(p.note, mayBeOpen + (row.down ? lost : ""));
    // The lost link's line is the one advice to upload again.
    EXPECT_EQ(p.checkDrive, !row.down) << "the advice to check the drive";
    EXPECT_EQ(std::count(p.calls.begin(), p.calls.end(), "SecretParam 0"), 1) << "closed once, not again";
    EXPECT_EQ(std::count(p.calls.begin(), p.calls.end(), "TableStart"), 0) << "nothing more is asked for";
    EXPECT_FALSE(p.shown) << "the progress window is closed";
  }
  // In Japanese.
  texts.language = services::kLanguageJapanese;
  ScriptedPort p;
  p.closeResult = shell::amp::RET_TIMEOUT;
  BackupUpload u(p);
  ASSERT_TRUE(u.start());
  p.runEvents();
  u.record(1, rec(kComParamList, 0));
  const std::string said = services::csGetMsgTextFilled(kMsgUploadStoppedAt, {"保護パラメータを閉じるところ",
                                                                              "ドライバが応答しませんでした"});
  EXPECT_EQ(said.substr(0, said.find("\r\n")),
            "保護パラメータを閉じるところでアップロードを中止しました: ドライバが応答しませんでした。");
  EXPECT_EQ(p.failure, "保護パラメータを閉じるところ: ドライバが応答しませんでした");
  EXPECT_EQ(p.note, "ドライバの保護パラメータが開いたままの可能性があります。続ける前にドライバを確認してください。");
}

TEST(UploadWholeListTest, ReportsSayWhatHappenedAndWhatTheDriveMayStillHold) {
  tev::testing::SampleTexts texts;
  struct Case {
    const char* name;
    TransferScope scope;
    std::function<void(ScriptedPort&)> arrange;
    std::function<void(BackupUpload&, ScriptedPort&)> act;
    const char* failureHas;
    const char* failureHasNot;
    const char* noteHas;  // "" for no note
  };
  auto none = [](BackupUpload&, ScriptedPort&) {};
  const Case cases[] = {
      {"parameter list start timed out", TransferScope::Params,
       [](ScriptedPort& p) { p.paramStartResult = shell::amp::RET_TIMEOUT; }, none, "did not answer", "refused",
       "closed again"},
      {"parameter list start: stray bytes", TransferScope::Whole,
       [](ScriptedPort& p) { p.paramStartResult = shell::amp::RET_CHECKSUM_ERROR; }, none, "could not be sent",
       "refused", "closed again"},
      {"parameter list start: line busy", TransferScope::Params,
       [](ScriptedPort& p) { p.paramStartResult = shell::amp::RET_NG; }, none, "could not be sent", "refused",
       "closed again"},
      {"parameter list start refused unsent: a stream of the drive holds the channel", TransferScope::Whole,
       [](ScriptedPort& p) {
         p.paramStartResult = shell::amp::RET_NG;
         p.held = true;
       },
       none, "the parameter list (the drive is still sending an earlier list, so its request was not sent)",
       "could not be sent", "closed again.\nThe drive is still sending a list that never ended: press Stop and then "
       "Start in the main window to connect again, then upload again."},
      {"table start refused unsent: a stream of the drive holds the channel", TransferScope::Tables,
       [](ScriptedPort& p) {
         p.tableStartResult = shell::amp::RET_NG;
         p.held = true;
       },
       none, "the operation table (the drive is still sending an earlier list", "could not be sent",
       "press Stop and then Start in the main window"},
      {"table start timed out", TransferScope::Tables,
       [](ScriptedPort& p) { p.tableStartResult = shell::amp::RET_TIMEOUT; }, none, "did not answer", "refused",
       ""},
      {"table start: reset", TransferScope::Tables,
       [](ScriptedPort& p) { p.tableStartResult = shell::amp::RET_SEND_ERROR; }, none, "could not be sent",
       "refused", ""},
      {"an error answer", TransferScope::Params, [](ScriptedPort&) {},
       [](BackupUpload& u, ScriptedPort&) { u.error(kComParamList, ""); }, "error", "did not answer",
       "closed again"},
      {"the mode could not be closed", TransferScope::Params, [](ScriptedPort& p) { p.closeResult = -4; },
       [](BackupUpload& u, ScriptedPort&) { u.record(-1, rec(kComParamList, 0)); }, "cut off", "refused",
       "may still have its protected parameters open"},
      {"the mode was open before", TransferScope::Params,
       [](ScriptedPort& p) { p.status1 = kStatusProtectedOpen; },
       [](BackupUpload& u, ScriptedPort&) { u.record(-1, rec(kComParamList, 0)); }, "cut off", "refused", ""},
      {"an I/O read on a lost link", TransferScope::Io,
       [](ScriptedPort& p) {
         p.failingBits.insert({true, 0});
         p.failureLosesLink = true;
       },
       none, "input bit 0", "refused", "The link to the drive was lost: press Init"},
      {"a list cut on a lost link", TransferScope::Params, [](ScriptedPort& p) { p.closeResult = -4; },
       [](BackupUpload& u, ScriptedPort& p) {
         p.down = true;
         u.record(-1, rec(kComParamList, 0));
       }, "cut off", "refused",
       "The drive may still have its protected parameters open. Check the drive before going on.\nThe link to the "
       "drive was lost: press Init in the main window to connect again, then upload again."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedPort p;
    c.arrange(p);
    BackupUpload u(p, c.scope);
    ASSERT_TRUE(u.start());
    p.runEvents();
    c.act(u, p);
    p.runEvents();
    EXPECT_FALSE(u.boUploading());
    EXPECT_EQ(p.uploadedCount, 0);
    EXPECT_NE(p.failure.find(c.failureHas), std::string::npos) << p.failure;
    EXPECT_EQ(p.failure.find(c.failureHasNot), std::string::npos) << p.failure;
    if (std::string(c.noteHas).empty()) {
      EXPECT_EQ(p.note, "");
    } else {
      EXPECT_NE(p.note.find(c.noteHas), std::string::npos) << p.note;
    }
    // Where the drive still streams, or the link was lost, the note says
    // what to do: the report does not also send the user to check the drive
    // and its connection.
    EXPECT_EQ(p.checkDrive, !p.held && !p.down) << "the advice to check the drive";
    EXPECT_FALSE(p.notSent) << "each failed request went out";
    // Nothing more goes out over a link known lost, not even the mode's closing.
    if (p.down) {
      EXPECT_EQ(std::count(p.calls.begin(), p.calls.end(), "SecretParam 0"), 0);
    }
  }
}

// An upload whose next request cannot go out, with no connection or with
// the link known lost (from the start, or lost between two steps): nothing
// more is sent, not even the protected parameters' closing, and the report
// is the note alone: it names no read that was never asked, and gives one
// advice (Start, or Init), after what the drive may still hold.
TEST(UploadWholeListTest, AnUploadWhoseNextRequestCannotGoOutSendsNothingAndNamesNothing) {
  tev::testing::SampleTexts texts;
  const std::string noConnection =
      "There is no connection to the drive: press Start in the main window to connect, then upload again.";
  const std::string lost =
      "The link to the drive was lost: press Init in the main window to connect again, then upload again.";
  const std::string mayBeOpen =
      "The drive may still have its protected parameters open. Check the drive before going on.\n";
  struct Row {
    const char* name;
    TransferScope scope;
    bool connected;
    std::size_t downAfter;  // drive calls answered before the link is known lost
    const char* lastCall;   // the last drive call made
    std::string note;
  };
  const Row rows[] = {
      {"restricted operation: no connection", TransferScope::Whole, false, 0, "", noConnection},
      {"the I/O window with no connection", TransferScope::Io, false, 0, "", noConnection},
      {"pressed after a lost link, before Init", TransferScope::Whole, true, 0, "", lost},
      {"the table window after a lost link", TransferScope::Tables, true, 0, "", lost},
      {"the link lost after the first bit's read", TransferScope::Whole, true, 1, "in 0", lost},
      {"the link lost after the I/O reads", TransferScope::Whole, true, 21, "init", lost},
      {"the link lost after the protected parameters opened", TransferScope::Params, true, 2, "SecretParam 1",
       mayBeOpen + lost},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ScriptedPort p;
    p.connectedNow = row.connected;
    p.down = !row.connected || row.downAfter == 0;
    BackupUpload u(p, row.scope);
    ASSERT_TRUE(u.start());
    // The window's event loop, one posted step at a time; the link goes
    // once as many drive calls as the row says have been answered.
    const auto isDriveCall = [](const std::string& c) {
      for (const char* call : {"in ", "out ", "logic ", "init", "status 1", "SecretParam", "ParamStart", "TableStart"})
        if (c.rfind(call, 0) == 0) return true;
      return false;
    };
    const auto driveCalls = [&p, isDriveCall] {
      return static_cast<std::size_t>(std::count_if(p.calls.begin(), p.calls.end(), isDriveCall));
    };
    while (!p.posted.empty()) {
      if (driveCalls() >= row.downAfter) p.down = true;
      auto step = std::move(p.posted.front());
      p.posted.pop_front();
      step();
    }
    EXPECT_FALSE(u.boUploading());
    EXPECT_EQ(p.uploadedCount, 0);
    EXPECT_TRUE(p.notSent) << "the report is the note alone";
    EXPECT_EQ(p.failure, "") << "nothing is named";
    EXPECT_EQ(p.note, row.note);
    EXPECT_EQ(driveCalls(), row.downAfter) << "nothing more is sent";
    std::string last;
    for (const std::string& c : p.calls)
      if (isDriveCall(c)) last = c;
    EXPECT_EQ(last, row.lastCall);
    EXPECT_FALSE(p.shown) << "the progress window is closed";
    EXPECT_TRUE(p.buttons);
  }
  // In Japanese: Start's caption in the note.
  texts.language = services::kLanguageJapanese;
  ScriptedPort p;
  p.connectedNow = false;
  p.down = true;
  BackupUpload u(p);
  ASSERT_TRUE(u.start());
  p.runEvents();
  EXPECT_TRUE(p.notSent);
  EXPECT_EQ(p.note,
            "ドライバと接続していません。メインウィンドウの開始(S)を押して接続してから、もう一度アップロードしてください。");
}

}  // namespace
}  // namespace tev::maintenance
