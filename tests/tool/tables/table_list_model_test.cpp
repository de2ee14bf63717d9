// The table list window's behaviour without widgets: the grid's row texts,
// MakeTableList2's lines, and the drive read's stream of records.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/sample_texts.h"
#include "tool/services/datafile/viewer_tables.h"
#include "tool/services/lang/language.h"
#include "tool/services/lang/text_fill.h"
#include "tool/services/model/table_model.h"
#include "tool/shell/common/shared_ids.h"
#include "tool/tables/table_list_model.h"
#include "tool/tables/table_rows.h"
#include "tool/tables/table_set.h"
#include "tool/ui/menu_host.h"

namespace tev::tables {
namespace {

const FlagTexts kFlags{"Enable", "Disable"};

model::DecodedTableEntry entry(std::int32_t type, bool mfunc, bool mpara, bool coin, bool cont, std::int32_t next) {
  model::DecodedTableEntry e;
  e.wType = type;
  e.boMFunc = mfunc;
  e.boMPara = mpara;
  e.boInPosition = coin;
  e.boContinue = cont;
  e.wNextTable = next;
  return e;
}

TEST(TableRowTexts, EachColumnFromItsField) {
  struct Case {
    const char* name;
    model::DecodedTableEntry entry;
    std::string typeName;
    TableRowTexts expected;
  };
  const std::string longName = "An operation type whose name runs past thirty-two characters";
  const Case cases[] = {
      {"all flags clear", entry(16, false, false, false, false, 0), "Dwell",
       {7, "Dwell", "Disable", "Disable", "Disable", "Disable", "--"}},
      {"all flags set, next shown", entry(4, true, true, true, true, 12), "Absolute",
       {7, "Absolute", "Enable", "Enable", "Enable", "Enable", "12"}},
      {"continue clear hides the next-table bits", entry(5, true, false, true, false, 63), "Incremental",
       {7, "Incremental", "Enable", "Disable", "Enable", "Disable", "--"}},
      {"next table 0 with continue", entry(3, false, false, false, true, 0), "Homing",
       {7, "Homing", "Disable", "Disable", "Disable", "Enable", "0"}},
      {"long type name cut to 32", entry(1, false, false, false, false, 0), longName,
       {7, longName.substr(0, 32), "Disable", "Disable", "Disable", "Disable", "--"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(tableRowTexts(7, c.entry, c.typeName, kFlags), c.expected);
  }
}

TEST(TableRowTexts, FlagTextsAndNamesAreCutToTheirFields) {
  const FlagTexts wide{"Enabled!!", "Off"};
  const TableRowTexts row = tableRowTexts(0, entry(0, true, false, false, true, 5), "x", wide);
  EXPECT_EQ(row.mfunc, "Enabled");
  EXPECT_EQ(row.mpara, "Off");
  // Cut by UTF-16 units; a character outside the basic plane is never split.
  EXPECT_EQ(cutText("\xe9\x81\x8b\xe8\xbb\xa2", 1), "\xe9\x81\x8b");
  EXPECT_EQ(cutText("a\xf0\x9f\x98\x80", 2), "a");
}

class TableNames : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(names.loadTableNameText("0,None,None,x,x\r\n3,Homing,Homing,x,x\r\n4,Absolute,Absolute,x,x\r\n16,Dwell,Dwell,x,x\r\n"),
              0);
  }
  model::TableModel names;
};

TEST_F(TableNames, GridRowsCoverTheWindowCopy) {
  TableSet set;
  set.wListTableMax = 2;
  set.udListDecodedTable[0] = entry(3, false, false, true, true, 1);
  set.udListDecodedTable[1] = entry(4, false, false, false, false, 9);
  set.udListDecodedTable[2] = entry(16, false, false, false, false, 0);
  set.udListDecodedTable[3] = entry(4, true, true, true, true, 4);  // beyond wListTableMax
  const std::vector<TableRowTexts> rows = tableGridRows(set, names, 1, kFlags);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], (TableRowTexts{0, "Homing", "Disable", "Disable", "Enable", "Enable", "1"}));
  EXPECT_EQ(rows[1].next, "--");
  EXPECT_EQ(rows[2].code, "Dwell");
}

TEST_F(TableNames, MakeTableList2Lines) {
  TableSet set;
  set.wListTableMax = 64;
  set.udListDecodedTable[64].wType = 16;
  set.udListDecodedTable[7].wType = 4;
  // The flag clear: no selection and a disabled list, even for an existing table.
  model::ListRows rows = set.tableList2Rows(names, 7, false, 1);
  ASSERT_EQ(rows.rows.size(), 65u);
  EXPECT_EQ(rows.selected, -1);
  EXPECT_FALSE(rows.enabled);
  EXPECT_EQ(rows.rows[7].label, "No.07 Absolute");
  EXPECT_EQ(rows.rows[64].label, "No.64 Dwell");
  EXPECT_EQ(rows.rows[64].number, 64);
  // The flag set: the line of the table selected, the list enabled.
  rows = set.tableList2Rows(names, 7, true, 1);
  EXPECT_EQ(rows.selected, 7);
  EXPECT_TRUE(rows.enabled);
}

// The window's receiver of the upload's records; the fake drive never sends
// any to it.
class IdleReceiver : public ui::DriveReceiver {
 public:
  bool receiverVisible() const override { return true; }
};

IdleReceiver idleReceiver;

// The window and its drive as the model sees them.
class FakeView : public TableListView, public TableListLink {
 public:
  std::int32_t startResult = 0;
  int starts = 0;
  int stops = 0;
  bool shown = false;
  bool boGet = false;
  std::int32_t caption = 0;
  std::int32_t value = 0;
  std::int32_t maxValue = 0;
  std::int16_t pointer = 0;
  bool enabled = true;
  bool rowsEnabled = true;
  bool newShown = true;
  std::vector<TableRowTexts> rows;
  int rebuilds = 0;
  std::int32_t selected = 0;

  ui::DriveReceiver& receiver() override { return *windowReceiver; }
  void stopAction() override { ++stops; }
  std::int32_t startUpload(ui::DriveReceiver& r) override {
    ++starts;
    uploadReceiver = &r;
    if (duringStart) duringStart();
    return startResult;
  }
  void progressStart(std::int32_t captionId, bool get) override {
    shown = true;
    boGet = get;
    caption = captionId;
    value = 0;
  }
  void progressSet(std::int32_t v) override {
    value = v;
    maxValue = std::max(maxValue, v);
  }
  std::int32_t progressValue() const override { return value; }
  void progressEnd() override {
    boGet = false;
    shown = false;
  }
  bool progressShown() const override { return shown; }
  void focusProgress() override {}
  void changeMousePointer(std::int16_t p) override { pointer = p; }
  void focusWindow() override {}
  void pumpMessages() override {}
  void showRows(const std::vector<TableRowTexts>& r) override {
    rows = r;
    ++rebuilds;
    selected = r.empty() ? 0 : 1;
  }
  void selectRow(std::int32_t row) override { selected = row; }
  void enableControls(bool enable, bool rows) override {
    enabled = enable;
    rowsEnabled = rows;
  }
  void showNew(bool s) override { newShown = s; }
  std::int32_t currentTableNo() const override { return current; }
  void focusGrid() override {}
  shell::WriteOutcome writeTable(std::int32_t no, std::int16_t reg, std::int16_t p0, std::int32_t p1) override {
    writes.push_back({no, model::OperationTableEntry{reg, p0, p1}});
    if (duringWrite) duringWrite();
    return writeResult;
  }
  shell::JobRegistry::Job holdDrive(std::int32_t no) override {
    return work ? work->begin("table " + std::to_string(no), this) : shell::JobRegistry::Job{};
  }
  void showWriteFailed(std::int32_t id) override { failures.push_back(id); }
  void openEntryEditor() override {
    ++editorOpenings;
    if (editor) editor();
  }
  bool windowClosing() const override { return closing; }
  shell::JobRegistry::Job beginJob() override {
    return jobs ? jobs->begin("the table list", this, {}, shell::JobKind::Named) : shell::JobRegistry::Job{};
  }
  // The program's jobs on the drive the reads register in (none when null).
  shell::JobRegistry* jobs = nullptr;
  // Whether the link has failed is known once the steps in `linkEvents` run.
  void whenLinkFailureKnown(std::function<void(bool failed)> then) override { linkEvents.push_back(std::move(then)); }
  void showReadStopped(const std::string& text) override { stopped.push_back(text); }
  // Runs what waits for the link's events, with whether the link failed.
  void linkEventsRun(bool failed) {
    auto waiting = std::move(linkEvents);
    linkEvents.clear();
    for (auto& then : waiting) then(failed);
  }
  std::vector<std::function<void(bool)>> linkEvents;
  // The messages of reads that stopped while the link held.
  std::vector<std::string> stopped;
  bool closing = false;
  int editorOpenings = 0;
  // What the editor does while it is open.
  std::function<void()> editor;
  // What arrives while the upload's start or a write waits (both let window
  // events run).
  std::function<void()> duringStart;
  std::function<void()> duringWrite;
  // The window's receiver, and the one the last upload was started with.
  ui::DriveReceiver* windowReceiver = &idleReceiver;
  ui::DriveReceiver* uploadReceiver = nullptr;

  std::int32_t current = -1;
  shell::WriteOutcome writeResult = shell::WriteOutcome::Written;
  std::vector<std::pair<std::int32_t, model::OperationTableEntry>> writes;
  // The messages of writes that did not take.
  std::vector<std::int32_t> failures;
  // The program's drive work the writes hold (none when null).
  shell::JobRegistry* work = nullptr;
};

class DriveRead : public TableNames {
 protected:
  ui::DriveAnswer record(std::int16_t no, std::int16_t reg, std::int16_t p0 = 0, std::int32_t p1 = 0) {
    ui::DriveAnswer a;
    a.wComNo = kTableUploadCode;
    a.hD1 = no;
    a.hD2 = reg;
    a.hD3 = p0;
    a.wD1 = p1;
    return a;
  }
  // The upload of entries 0..63 (type 4 in entry 5, the empty entry elsewhere).
  void upload() {
    for (std::int16_t n = 0; n < 64; ++n) {
      model_.RecvCycle(n == 63 ? 1 : 0, record(n, n == 5 ? 0x4004 : 0x10, 0, n));
    }
  }

  TableSet set;
  datafile::ViewerTables viewer;
  bool portOpen = true;
  std::int32_t motorType = 0;
  std::int32_t language = 1;
  FakeView view;
  TableListModel model_{TableSources{set, names, viewer, portOpen, motorType, language}, view, view};
};

TEST_F(DriveRead, FirstActivationOnlineReadsAllTables) {
  model_.load();
  model_.firstActivate();
  EXPECT_EQ(view.stops, 1) << "StopAction first";
  EXPECT_EQ(view.starts, 1);
  EXPECT_FALSE(view.newShown);
  EXPECT_TRUE(model_.boReading());
  EXPECT_TRUE(view.shown);
  EXPECT_TRUE(view.boGet) << "the progress window refuses its close";
  EXPECT_EQ(view.caption, kTextReading);
  EXPECT_EQ(view.pointer, ui::kPointerHourglass);
  EXPECT_FALSE(view.enabled);
  EXPECT_FALSE(model_.queryUnload()) << "no close while reading";
  EXPECT_TRUE(model_.boReading());
  upload();
  EXPECT_FALSE(model_.boReading());
  EXPECT_FALSE(view.shown);
  EXPECT_EQ(view.maxValue, kUploadEntries);
  EXPECT_EQ(view.pointer, ui::kPointerDefault);
  EXPECT_TRUE(view.enabled);
  EXPECT_TRUE(view.rowsEnabled);
  ASSERT_EQ(view.rows.size(), 64u);
  EXPECT_EQ(view.selected, 1);
  EXPECT_EQ(set.wListTableMax, 63);
  EXPECT_EQ(set.udListTableEntries[5].hReg, 0x4004);
  EXPECT_EQ(set.udListDecodedTable[5].wType, 4);
  EXPECT_EQ(view.rows[5].next, "0") << "entry 5 continues";
  EXPECT_EQ(view.rows[4].next, "--");
  EXPECT_TRUE(model_.queryUnload());
}

// The drive ends its upload with the record of entry 63, or with an end
// record of its own after it (all zeros): either way every entry is the
// drive's, entry 0 included, and the grid shows rows 0 to 63.
TEST_F(DriveRead, EitherEndingOfTheUploadKeepsEveryEntry) {
  for (const bool apart : {false, true}) {
    SCOPED_TRACE(apart ? "an end record of its own" : "the last entry ends it");
    model_.load();
    model_.vReadDriveTables();
    for (std::int16_t n = 0; n < 64; ++n) {
      model_.RecvCycle(n == 63 && !apart ? 1 : 0, record(n, n == 0 ? 0x4004 : 0x10, 0, 100 + n));
    }
    if (apart) model_.RecvCycle(1, record(0, 0));
    EXPECT_FALSE(model_.boReading());
    EXPECT_EQ(set.udListTableEntries[0].hReg, 0x4004) << "entry 0 is the drive's";
    EXPECT_EQ(set.udListTableEntries[0].wParam1, 100);
    EXPECT_EQ(set.udListTableEntries[63].wParam1, 163);
    EXPECT_EQ(set.wListTableMax, 63);
    EXPECT_EQ(view.rows.size(), 64u);
  }
}

TEST_F(DriveRead, AfterAChangeTheChangedRowIsSelected) {
  model_.load();
  set.boRedraw = true;
  set.hTableNo = 12;
  model_.vReadDriveTables();
  upload();
  EXPECT_EQ(view.selected, 13);
  EXPECT_FALSE(set.boRedraw);
}

TEST_F(DriveRead, AbortedUploadEndsTheReadAndCopiesNothing) {
  model_.load();
  model_.firstActivate();
  upload();
  const auto shownBefore = view.rows;
  const int rebuilds = view.rebuilds;
  model_.vReadDriveTables();
  model_.RecvCycle(0, record(0, 0x0011));
  model_.RecvCycle(-1, record(0, 0));
  EXPECT_FALSE(model_.boReading());
  EXPECT_FALSE(view.shown) << "the progress window closes";
  EXPECT_FALSE(view.boGet);
  EXPECT_EQ(view.pointer, ui::kPointerDefault);
  EXPECT_TRUE(view.enabled);
  EXPECT_EQ(view.rebuilds, rebuilds) << "the grid keeps what it showed";
  EXPECT_EQ(view.rows, shownBefore);
  EXPECT_EQ(set.udListTableEntries[0].hReg, 0x10) << "the partial upload is not copied";
  EXPECT_TRUE(model_.queryUnload());
}

// A read that ends before its last record (an aborted stream, an error
// answer) stays a job under way until the link's events pending then have
// run: a stream's abort record comes before the failure that ended it. When
// the link failed, the main window names the job in its one message and the
// window says nothing; while the link holds, the window says what could not
// be read.
TEST_F(DriveRead, AReadEndedEarlyIsToldByTheLostLinkOrByTheWindow) {
  const tev::testing::SampleTexts texts;
  enum class End { Aborted, Error, ErrorSaid };
  const struct Case {
    const char* name;
    End end;
    bool linkFailed;
    std::int32_t reason;  // the text of what the message says was not read (0: no message)
  } cases[] = {
      {"aborted by the lost link", End::Aborted, true, 0},
      {"an error answer, then the lost link", End::Error, true, 0},
      {"aborted while the link holds", End::Aborted, false, kTextTableReadCut},
      {"an error answer", End::Error, false, kTextTableReadError},
      {"an error answer with its text", End::ErrorSaid, false, kTextTableReadErrorSaid},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    shell::JobRegistry jobs;
    bool failing = false;
    jobs.setFailing([&failing] { return failing; });
    view.jobs = &jobs;
    view.stopped.clear();
    model_.load();
    model_.firstActivate();
    model_.RecvCycle(0, record(0, 0x0011));
    if (c.end == End::Aborted) {
      model_.RecvCycle(-1, record(0, 0));
    } else {
      model_.RecvError(kTableUploadCode, c.end == End::ErrorSaid ? "busy" : "");
    }
    EXPECT_FALSE(model_.boReading());
    EXPECT_FALSE(view.shown) << "the progress window closes at once";
    EXPECT_EQ(jobs.underWay(), std::vector<std::string>{"the table list"}) << "until the link's events have run";
    std::vector<shell::CutJob> named;
    if (c.linkFailed) {
      // The failure's event: the main window takes it.
      failing = true;
      named = jobs.nameCutJobs();
    }
    view.linkEventsRun(c.linkFailed);
    EXPECT_TRUE(jobs.underWay().empty());
    EXPECT_EQ(named, c.linkFailed ? std::vector<shell::CutJob>{{"the table list"}} : std::vector<shell::CutJob>{});
    if (c.reason == 0) {
      EXPECT_TRUE(view.stopped.empty());
    } else {
      const std::string why = c.end == End::ErrorSaid ? services::csGetLangTextFilled(c.reason, {"busy"})
                                                      : services::csGetLangText(c.reason);
      EXPECT_EQ(view.stopped, std::vector<std::string>{services::csGetMsgTextFilled(
                                  kMsgTableReadStopped, {services::csGetLangText(kTextTableWindow), why})});
      EXPECT_NE(view.stopped.front().find("Operation Table stopped"), std::string::npos) << view.stopped.front();
    }
    view.jobs = nullptr;
  }
}

// A read started again before the link's events of an earlier aborted one
// have run keeps its own job: the earlier read's ending says nothing.
TEST_F(DriveRead, AnAbortedReadsEndingLeavesALaterReadAlone) {
  shell::JobRegistry jobs;
  jobs.setFailing([] { return false; });
  view.jobs = &jobs;
  model_.load();
  model_.firstActivate();
  model_.RecvCycle(-1, record(0, 0));
  model_.vReadDriveTables();
  view.linkEventsRun(false);
  EXPECT_TRUE(view.stopped.empty());
  EXPECT_TRUE(model_.boReading());
  EXPECT_EQ(jobs.underWay().size(), 1u);
  upload();
  EXPECT_TRUE(jobs.underWay().empty());
  view.jobs = nullptr;
}

TEST_F(DriveRead, RefusedUploadErrorEndsTheRead) {
  model_.load();
  model_.firstActivate();
  model_.RecvError(0x3000);
  EXPECT_TRUE(model_.boReading()) << "an error of another command";
  model_.RecvError(kTableUploadCode);
  EXPECT_FALSE(model_.boReading());
  EXPECT_FALSE(view.shown);
  EXPECT_TRUE(view.enabled);
  EXPECT_EQ(view.rebuilds, 0);
}

TEST_F(DriveRead, RecordsOfAnotherCommandAreIgnored) {
  model_.load();
  model_.firstActivate();
  ui::DriveAnswer other = record(3, 0x11);
  other.wComNo = 0x1201;
  model_.RecvCycle(1, other);
  EXPECT_TRUE(model_.boReading());
  EXPECT_EQ(names.udTableEntries[3].hReg, 0) << "not stored";
  EXPECT_EQ(view.value, 0);
  model_.RecvCycle(0, record(3, 0x11));
  EXPECT_EQ(view.value, 1);
  EXPECT_EQ(names.udTableEntries[3].hReg, 0x11);
}

TEST_F(DriveRead, RefusedStartShowsNothingAndTheFirstCloseForgetsIt) {
  view.startResult = -1;
  model_.load();
  model_.firstActivate();
  EXPECT_EQ(view.starts, 1);
  EXPECT_FALSE(view.shown) << "no progress window";
  EXPECT_TRUE(view.enabled) << "the controls keep their state";
  EXPECT_EQ(view.pointer, 0);
  EXPECT_TRUE(model_.boReading()) << "stays set until the next activation";
  EXPECT_FALSE(model_.queryUnload()) << "the first close is refused silently";
  EXPECT_FALSE(model_.boReading());
  EXPECT_TRUE(model_.queryUnload());
}

TEST_F(DriveRead, ForcedCloseGivesUpTheReadAndAClosingWindowStartsNone) {
  model_.load();
  model_.firstActivate();
  ASSERT_TRUE(view.shown);
  model_.abandonRead();
  EXPECT_FALSE(model_.boReading());
  EXPECT_FALSE(view.shown);
  EXPECT_EQ(view.pointer, ui::kPointerDefault);
  // Closed while the upload start waited: no progress window.
  view = FakeView{};
  view.closing = true;
  model_.vReadDriveTables();
  EXPECT_FALSE(view.shown);
  EXPECT_FALSE(model_.boReading());
}

// The upload's start lets window events run: records, an activation and a
// close request may come before it returns.
TEST_F(DriveRead, RecordsAndActivationsWhileTheStartWaitsKeepTheRead) {
  model_.load();
  view.duringStart = [&] {
    model_.RecvCycle(0, record(0, 0x10));
    model_.RecvCycle(0, record(1, 0x10));
    // No progress window yet: the read must not be taken for a refused one.
    model_.activate();
    EXPECT_FALSE(model_.queryUnload()) << "no close while the read starts";
  };
  model_.firstActivate();
  EXPECT_EQ(view.uploadReceiver, view.windowReceiver) << "the records go to the window";
  EXPECT_TRUE(model_.boReading());
  EXPECT_TRUE(view.shown);
  EXPECT_EQ(view.value, 2) << "the bar counts the records that came during the start";
  EXPECT_EQ(view.pointer, ui::kPointerHourglass);
  EXPECT_FALSE(view.enabled);
  for (std::int16_t n = 2; n < 64; ++n) model_.RecvCycle(n == 63 ? 1 : 0, record(n, 0x10));
  EXPECT_FALSE(model_.boReading());
  EXPECT_EQ(view.rows.size(), 64u);
  EXPECT_TRUE(view.enabled);
}

TEST_F(DriveRead, AnUploadThatEndsWhileItsStartWaitsLeavesNoProgressWindow) {
  model_.load();
  view.duringStart = [&] { upload(); };
  model_.firstActivate();
  EXPECT_FALSE(model_.boReading());
  EXPECT_FALSE(view.shown);
  EXPECT_EQ(view.pointer, ui::kPointerDefault) << "no hourglass left behind";
  EXPECT_TRUE(view.enabled);
  EXPECT_TRUE(view.rowsEnabled);
  EXPECT_EQ(view.rows.size(), 64u);
  EXPECT_TRUE(model_.queryUnload());
}

TEST_F(DriveRead, OfflineFirstActivationShowsNewAndAnEmptyGrid) {
  portOpen = false;
  model_.load();
  model_.firstActivate();
  EXPECT_EQ(view.starts, 0);
  EXPECT_TRUE(view.newShown);
  EXPECT_TRUE(view.enabled);
  EXPECT_FALSE(view.rowsEnabled) << "no rows: the row buttons and Save stay disabled";
}

// The editing commands over a window copy of 65 tables whose entry n holds
// the words {n + 0x100, n, n * 10}.
class Editing : public DriveRead {
 protected:
  void SetUp() override {
    DriveRead::SetUp();
    for (int n = 0; n < model::kTableSlots; ++n) {
      const model::OperationTableEntry words{n + 0x100, n, n * 10};
      set.udListTableEntries[n] = words;
      names.udTableEntries[n] = words;
      viewer.udViewTableEntries[n] = words;
    }
    set.wListTableMax = 64;
    names.wTableMax = 63;
    viewer.wViewTableMax = 63;
    model_.load();
  }
  void fill() { model_.vFillTableGrid(); }
  model::OperationTableEntry at(int n) const { return set.udListTableEntries[static_cast<std::size_t>(n)]; }
  model::OperationTableEntry own(int n) const { return {n + 0x100, n, n * 10}; }
};

TEST_F(Editing, RefusedCommandsChangeNothing) {
  enum class Cmd { Copy, Paste, Delete };
  struct Case {
    const char* name;
    bool online;
    bool rows;
    std::int32_t current;  // -1: no current row
    std::int32_t copied;   // wCopyTableNo before the command
    Cmd command;
    std::int32_t copiedAfter;
  };
  const Case cases[] = {
      {"paste on 60 offline", false, true, 60, 3, Cmd::Paste, 3},
      {"paste on 64 online", true, true, 64, 3, Cmd::Paste, 3},
      {"delete on 60 offline", false, true, 60, 3, Cmd::Delete, 3},
      {"delete on 63 online", true, true, 63, 3, Cmd::Delete, 3},
      {"paste without a copy", false, true, 5, -1, Cmd::Paste, -1},
      {"paste without a copy online", true, true, 5, -1, Cmd::Paste, -1},
      {"paste without a current row", false, true, -1, 3, Cmd::Paste, 3},
      {"delete without a current row", true, true, -1, 3, Cmd::Delete, 3},
      {"paste without rows", false, false, 5, 3, Cmd::Paste, 3},
      {"delete without rows", true, false, 5, 3, Cmd::Delete, 3},
      {"copy without rows", false, false, 5, 3, Cmd::Copy, 3},
      {"copy without a current row forgets", false, true, -1, 3, Cmd::Copy, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    portOpen = c.online;
    if (c.rows) fill();
    const int rebuilds = view.rebuilds;
    view.current = c.current;
    set.wCopyTableNo = c.copied;
    switch (c.command) {
      case Cmd::Copy: model_.Copy(); break;
      case Cmd::Paste: model_.Paste(); break;
      case Cmd::Delete: model_.Delete(); break;
    }
    EXPECT_EQ(set.wCopyTableNo, c.copiedAfter);
    for (int n : {3, 5, 60, 63, 64}) {
      EXPECT_EQ(at(n), own(n)) << n;
      EXPECT_EQ(names.udTableEntries[n], own(n)) << n;
      EXPECT_EQ(viewer.udViewTableEntries[n], own(n)) << n;
    }
    EXPECT_TRUE(view.writes.empty()) << "nothing written to the drive";
    EXPECT_TRUE(view.failures.empty()) << "nothing shown";
    EXPECT_EQ(view.rebuilds, rebuilds) << "the grid stays";
    EXPECT_EQ(view.starts, 0) << "no read";
    view = FakeView{};
  }
}

TEST_F(Editing, CopyThenPasteOfflineWritesAllThreeCopies) {
  portOpen = false;
  fill();
  view.current = 62;
  model_.Copy();
  EXPECT_EQ(set.wCopyTableNo, 62);
  view.current = 5;
  model_.Paste();
  EXPECT_EQ(at(5), own(62));
  EXPECT_EQ(names.udTableEntries[5], own(62));
  EXPECT_EQ(viewer.udViewTableEntries[5], own(62));
  EXPECT_EQ(names.udDecodedTable[5].wType, (0x100 + 62) & 0x1F);
  EXPECT_EQ(set.udListDecodedTable[5], names.udDecodedTable[5]);
  EXPECT_EQ(viewer.udViewDecodedTable[5], names.udDecodedTable[5]);
  EXPECT_EQ(view.selected, 6) << "the changed row";
  EXPECT_FALSE(set.boRedraw);
  EXPECT_TRUE(set.boEdit);
  EXPECT_EQ(set.wListTableMax, 64);
  EXPECT_EQ(names.wTableMax, 63);
  EXPECT_EQ(viewer.wViewTableMax, 63) << "the highest numbers stay";
  EXPECT_TRUE(view.writes.empty());
  // Pasted again after the source changed: the words as they are now.
  set.hTableNo = 62;
  set.hReg = 0x11;
  set.hParam0 = 1;
  set.wParam1 = 2;
  model_.applyStep();
  view.current = 6;
  model_.Paste();
  EXPECT_EQ(at(6), (model::OperationTableEntry{0x11, 1, 2}));
}

// Offline, the window copy holds changes not yet saved from the first change
// after a file read until the next file read or save; a change undone by
// hand is none. Online (written to the drive at once), and before any file,
// there is none.
TEST_F(Editing, ChangesNotYetSavedOffline) {
  portOpen = false;
  EXPECT_FALSE(model_.unsavedChanges()) << "no rows";
  model_.fileRead("tables.tbl");
  EXPECT_FALSE(model_.unsavedChanges()) << "as read";
  view.current = 7;
  model_.Delete();
  EXPECT_TRUE(model_.unsavedChanges()) << "after Delete";
  model_.markSaved();
  EXPECT_FALSE(model_.unsavedChanges()) << "after a save";
  view.current = 62;
  model_.Copy();
  view.current = 5;
  model_.Paste();
  EXPECT_TRUE(model_.unsavedChanges()) << "after Paste";
  // Table 5's own words pasted back from where they were copied to.
  set.hTableNo = 5;
  set.hReg = own(5).hReg;
  set.hParam0 = own(5).hParam0;
  set.wParam1 = own(5).wParam1;
  model_.applyStep();
  EXPECT_FALSE(model_.unsavedChanges()) << "undone by hand";
  set.hReg = 0x11;
  model_.applyStep();
  EXPECT_TRUE(model_.unsavedChanges()) << "after the editor's change";
  portOpen = true;
  EXPECT_FALSE(model_.unsavedChanges()) << "online the drive holds every change";
  portOpen = false;
  model_.fileRead("other.tbl");
  EXPECT_FALSE(model_.unsavedChanges()) << "a file read replaces the set";
  model_.load();
  model_.vFillTableGrid();
  set.hReg = 0x12;
  model_.applyStep();
  EXPECT_FALSE(model_.unsavedChanges()) << "a set that came from no file in this window's life";
}

TEST_F(Editing, DeleteOnlineWritesTheEmptyEntryAndReadsAgain) {
  fill();
  view.current = 7;
  model_.Delete();
  ASSERT_EQ(view.writes.size(), 1u);
  EXPECT_EQ(view.writes[0].first, 7);
  EXPECT_EQ(view.writes[0].second, kEmptyEntry);
  EXPECT_EQ(at(7), own(7)) << "online the copies wait for the read";
  EXPECT_EQ(view.starts, 1);
  EXPECT_TRUE(set.boRedraw);
  upload();
  EXPECT_EQ(view.selected, 8) << "the read ends on the changed row";
  EXPECT_FALSE(set.boRedraw);
}

// A stream lost in the read that follows a write: the change is forgotten,
// so a later read does not select its row.
TEST_F(Editing, AStreamLostAfterAWriteForgetsTheChange) {
  fill();
  view.current = 7;
  model_.Delete();
  ASSERT_EQ(view.starts, 1);
  ASSERT_TRUE(model_.boReading());
  const int rebuilds = view.rebuilds;
  model_.RecvCycle(0, record(0, 0x10));
  model_.RecvCycle(-1, record(0, 0));
  EXPECT_FALSE(model_.boReading());
  EXPECT_FALSE(view.shown);
  EXPECT_TRUE(view.enabled);
  EXPECT_FALSE(set.boRedraw) << "the change is forgotten";
  EXPECT_EQ(view.rebuilds, rebuilds) << "the grid keeps what it showed";
  EXPECT_EQ(at(7), own(7)) << "the window copy waits for a whole read";
  model_.vReadDriveTables();
  upload();
  EXPECT_EQ(view.selected, 1) << "a plain read ends on row 1";
}

// The window closed while the drive write waited (the link was lost): no
// message over it and no read, whatever the write's result.
TEST_F(Editing, AWindowClosedWhileTheWriteWaitsDoesNothingMore) {
  for (const shell::WriteOutcome result :
       {shell::WriteOutcome::Written, shell::WriteOutcome::Refused, shell::WriteOutcome::LinkLost}) {
    SCOPED_TRACE(static_cast<int>(result));
    SetUp();
    fill();
    view.current = 7;
    view.writeResult = result;
    view.duringWrite = [&] { view.closing = true; };
    model_.Delete();
    EXPECT_EQ(view.writes.size(), 1u);
    EXPECT_TRUE(view.failures.empty());
    EXPECT_EQ(view.starts, 0);
    EXPECT_FALSE(model_.boReading());
    view = FakeView{};
  }
}

// Edit: what the editor reports (boRedraw and, offline, the words) decides
// the follow-up.
TEST_F(Editing, EditFollowsTheEditorsResult) {
  struct Case {
    const char* name;
    bool online;
    bool rows;
    std::int32_t current;
    bool stores;          // the editor's OK succeeds
    bool linkLost;        // the port closes while the editor is open
    int openings;
    bool boEdit;
    int reads;
    bool applied;         // entry `current` of all copies holds the words
  };
  const Case cases[] = {
      {"offline OK applies", false, true, 5, true, false, 1, true, 0, true},
      {"offline Close changes nothing", false, true, 5, false, false, 1, true, 0, false},
      {"online OK reads again", true, true, 7, true, false, 1, true, 1, false},
      {"online Close reads nothing", true, true, 7, false, false, 1, true, 0, false},
      {"table 61 without register choices", false, true, 61, true, false, 1, false, 0, true},
      {"link lost while open", true, true, 7, true, true, 1, true, 0, false},
      {"no current row", false, true, -1, true, false, 0, false, 0, false},
      {"no rows", true, false, 5, true, false, 0, false, 0, false},
  };
  const model::OperationTableEntry words{0x14, 3, 99};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    portOpen = c.online;
    if (c.rows) fill();
    view.current = c.current;
    set.boRedraw = true;
    set.boEdit = false;
    view.editor = [&] {
      EXPECT_FALSE(set.boRedraw) << "cleared before the editor opens";
      EXPECT_EQ(set.hTableNo, c.current);
      if (c.linkLost) portOpen = false;
      if (!c.stores) return;
      if (!portOpen) {
        set.hReg = words.hReg;
        set.hParam0 = words.hParam0;
        set.wParam1 = words.wParam1;
      }
      set.boRedraw = true;
    };
    model_.Edit();
    EXPECT_EQ(view.editorOpenings, c.openings);
    if (c.openings > 0) {
      EXPECT_EQ(set.boEdit, c.boEdit);
    }
    EXPECT_EQ(view.starts, c.reads);
    if (c.current >= 0) {
      EXPECT_EQ(at(c.current) == words, c.applied);
      EXPECT_EQ(viewer.udViewTableEntries[c.current] == words, c.applied);
      EXPECT_EQ(names.udTableEntries[c.current] == words, c.applied);
    }
    if (c.applied) {
      EXPECT_EQ(view.selected, c.current + 1);
    }
    if (c.reads == 0 && c.rows) {
      EXPECT_FALSE(set.boRedraw);
    }
    EXPECT_TRUE(view.writes.empty()) << "the editor writes, not the window";
    view = FakeView{};
    portOpen = true;
  }
}

// A write that did not take says why: the drive's refusal (message 11, also
// for a busy channel) or the lost link, never the one for the other; the
// copies keep their words and nothing is read.
TEST_F(Editing, AWriteThatDidNotTakeSaysWhetherTheDriveRefusedOrTheLinkWasLost) {
  enum class Cmd { Paste, Delete };
  struct Case {
    const char* name;
    Cmd command;
    shell::WriteOutcome outcome;
    std::int32_t told;
  };
  const Case cases[] = {
      {"paste refused", Cmd::Paste, shell::WriteOutcome::Refused, shell::kMsgWriteRefused},
      {"paste, link lost", Cmd::Paste, shell::WriteOutcome::LinkLost, shell::kMsgWriteLinkLost},
      {"delete refused", Cmd::Delete, shell::WriteOutcome::Refused, shell::kMsgWriteRefused},
      {"delete, link lost", Cmd::Delete, shell::WriteOutcome::LinkLost, shell::kMsgWriteLinkLost},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    fill();
    set.udListTableEntries[2] = {static_cast<std::int16_t>(0x8004), -2, 70000};
    view.current = 2;
    model_.Copy();
    view.current = 9;
    view.writeResult = c.outcome;
    if (c.command == Cmd::Paste) {
      model_.Paste();
    } else {
      model_.Delete();
    }
    ASSERT_EQ(view.writes.size(), 1u);
    if (c.command == Cmd::Paste) {
      EXPECT_EQ(view.writes[0].second, (model::OperationTableEntry{-32764, -2, 70000})) << "bit 15 as a negative word";
    }
    EXPECT_EQ(view.failures, (std::vector<std::int32_t>{c.told}));
    EXPECT_EQ(view.starts, 0);
    EXPECT_EQ(at(9), own(9));
    view = FakeView{};
  }
}

// Stop or the close of the main window while the write waits: the write
// holds the drive work until it has ended, then reads nothing more and says
// what it wrote; the main window's action runs after it.
TEST_F(Editing, AWriteAskedToEndReadsNothingAfterItAndSaysWhatItWrote) {
  shell::JobRegistry work;
  fill();
  view.work = &work;
  view.current = 7;
  bool actionRan = false;
  bool ranDuringWrite = true;
  view.duringWrite = [&] {
    EXPECT_TRUE(work.running()) << "the write holds the drive work";
    ranDuringWrite = work.whenEnded([&] { actionRan = true; });
  };
  model_.Delete();
  EXPECT_FALSE(ranDuringWrite) << "the action waits for the write";
  EXPECT_TRUE(actionRan) << "and runs once it has ended";
  EXPECT_FALSE(work.running());
  ASSERT_EQ(view.writes.size(), 1u);
  EXPECT_EQ(view.starts, 0) << "no read after the write";
  EXPECT_FALSE(set.boRedraw);
  const std::vector<std::string> reports = work.takeReports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], tableWriteEndedText(7));
  EXPECT_TRUE(view.failures.empty());

  // Not asked: the work ends with the write, the read follows, nothing is reported.
  view.duringWrite = [&] { EXPECT_TRUE(work.running()); };
  view.current = 8;
  model_.Delete();
  EXPECT_FALSE(work.running());
  EXPECT_EQ(view.starts, 1);
  EXPECT_TRUE(work.takeReports().empty());
}

// The entry editor's write that was asked to end: the list reads nothing.
TEST_F(Editing, AnEditorWriteAskedToEndIsNotFollowedByARead) {
  fill();
  view.current = 7;
  view.editor = [&] {
    EXPECT_FALSE(set.boWorkEnding) << "cleared before the editor opens";
    set.boRedraw = true;
    set.boWorkEnding = true;
  };
  model_.Edit();
  EXPECT_EQ(view.starts, 0);
  EXPECT_FALSE(set.boRedraw);
  EXPECT_FALSE(set.boWorkEnding);
}

}  // namespace
}  // namespace tev::tables
