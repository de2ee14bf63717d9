// The parameter and table transfer windows through the main window against
// the drive simulator: each uploads at its opening, the parameter window
// downloads with both restarts and keeps its buttons disabled until the next
// activation uploads again, the table window writes tables 0 to 63 one by
// one with a log line for a refused table, both save and open their own
// files, and a list start the link refuses shows no progress window.
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QCoreApplication>
#include <cctype>
#include <fstream>
#include <functional>
#include <memory>

#include "tests/tool/maintenance/backup_fixture.h"
#include "tests/tool/shell/e2e/progress_shows.h"
#include "tool/services/model/drive_model.h"
#include "tool/shell/windows/qt/progress_windows.h"

namespace tev::maintenance::testing {
namespace {

// Runs the two transfer windows from their main-window buttons and checks each step from several
// sides: the window's own state, the commands the simulated drive received and the viewer tables
// that uploads fill and downloads read. Drive state is reached through sim(), questions and file
// choices are scripted and recorded in asked and chooser, and mark() with sentSince() limits a
// command count to one step. A test usually connects, opens a window and waits for its first
// upload before anything else, because a download needs uploaded data. After a download the next
// activation has to come before further work in that window.
class TransferTest : public BackupTest {
 protected:
  ParamWindow* openParam() {
    return openTransfer<ParamWindow>(shell::MainControl::cmdMntParam, "frmViewParam", "cmdMntParam");
  }
  TableWindow* openTable() {
    return openTransfer<TableWindow>(shell::MainControl::cmdMntTable, "frmViewTable", "cmdMntTable");
  }
  // A drive-bound window (the main window asks message 16 while it is shown).
  void showDriveBoundWindow() {
    term_ = std::make_unique<QWidget>();
    term_->setObjectName(QStringLiteral("frmTerm"));
    // The list gets a raw pointer while term_ keeps the ownership, so the widget has to leave the
    // list before it is destroyed.
    ui::WindowList::instance().add(term_.get());
    term_->show();
  }
  std::int32_t driveParam(int no) {
    // The result of find() is dereferenced unchecked, so the number must be one the simulated
    // drive has.
    return sim([no](drivesim::SimDrive& d) { return d.state().params.find(no)->value; });
  }
  bool enabled(DriveTransferWindow& w, TransferButton b) { return w.button(b)->isEnabled(); }
  void TearDown() override {
    // The list entry goes first, while the widget still exists, and the base fixture is torn down
    // last. Tests that never showed the drive-bound window have a null term_ and skip the removal.
    if (term_) ui::WindowList::instance().remove(term_.get());
    term_.reset();
    BackupTest::TearDown();
  }

  std::unique_ptr<QWidget> term_;
};

TEST_F(TransferTest, ParameterWindowUploadsAtOnceAndDownloadsWithBothRestarts) {
  connectDrive([](drivesim::SimDrive& d) {
    drivesim::ParamEntry& p = *d.state().params.find(3);
    // Starting at the minimum makes the later min + 1 a different value, so the download has a
    // visible change to undo.
    p.value = p.definition.min;
    d.state().params.find(121)->value = 77;  // protected
  });
  // The T0 commands counted after the download carry this setting, one for each of the two
  // restarts.
  context.settings.wCommT0 = 50;
  ParamWindow* w = openParam();
  ASSERT_TRUE(w);
  ASSERT_TRUE(uploaded(*w)) << "the first activation uploads at once";
  EXPECT_TRUE(asked.asked.empty());
  EXPECT_EQ(w->upload().barMaximum(), 128);
  EXPECT_EQ(w->upload().barValue(), 128);
  const std::string t = text(*w);
  EXPECT_NE(t.find("{Parameter Data}"), std::string::npos);
  EXPECT_NE(t.find("#121=          77"), std::string::npos) << "the protected parameters too";
  EXPECT_EQ(t.find("{Operation Table Data}"), std::string::npos);
  EXPECT_EQ(t.find("{Physical I/O Information}"), std::string::npos);
  EXPECT_FALSE(sim([](drivesim::SimDrive& d) { return d.state().params.protectedOpen; })) << "closed again";
  EXPECT_TRUE(enabled(*w, TransferButton::Download));
  shoot(*w, "maintenance_param_uploaded.png");

  // The drive changes; the earlier upload downloaded gives the value back.
  const std::int32_t uploadedValue = context.viewerTables().udViewParamValues[3].wValue;
  sim([](drivesim::SimDrive& d) {
    drivesim::ParamEntry& p = *d.state().params.find(3);
    p.value = p.definition.min + 1;
    return 0;
  });
  // Marked after the upload and the direct change of the drive, so the counts below hold the
  // download's commands alone.
  const int since = mark();
  ASSERT_TRUE(download(*w));
  EXPECT_EQ(driveParam(3), uploadedValue);
  EXPECT_FALSE(w->restore()->failed());
  // The bar runs over the parameters plus three further steps. The same sum holds in the
  // shortened-list test, where the first restart is left out, so the maximum does not depend on
  // that restart.
  EXPECT_EQ(w->restore()->barMaximum(), context.driveModel().params.wParamCount + 3);
  EXPECT_EQ(sentSince(since, kResetServo).size(), 1u) << "the first restart after the machine parameters";
  EXPECT_EQ(sentSince(since, kResetHold).size(), 1u) << "the second restart";
  EXPECT_EQ(sentSince(since, kSetT0).size(), 2u) << "the program's T0 after each restart";
  EXPECT_EQ(asked.ids(), (std::vector<int>{22, 22})) << "message 22 before each restart";
  EXPECT_TRUE(sentSince(since, kSetTable).empty()) << "no table";
  EXPECT_TRUE(sentSince(since, 0x404B).empty()) << "no I/O";
  EXPECT_FALSE(sim([](drivesim::SimDrive& d) { return d.state().params.protectedOpen; }));
  // A write-progress window that is gone and one that is merely hidden both count as closed, and
  // the null test has to come first.
  ASSERT_TRUE(waitFor([w] { return !w->writeProgress() || !w->writeProgress()->isVisible(); }))
      << "the write-progress window closed by itself";
  // The end of the download does not clear this flag. It keeps the buttons disabled and makes the
  // window refuse to close, so stale data cannot be worked on before the next upload.
  EXPECT_TRUE(w->frame().boDownloading) << "until the next activation";
  for (TransferButton b : {TransferButton::Download, TransferButton::Upload, TransferButton::Open,
                           TransferButton::Save, TransferButton::Close}) {
    EXPECT_FALSE(enabled(*w, b));
  }
  w->close();
  EXPECT_TRUE(w->isVisible()) << "no unload while boDownloading is set";

  // The next activation uploads what the drive now holds.
  activate(*w);
  // The flag is already clear when activate() returns, before the upload it started has been
  // waited for.
  EXPECT_FALSE(w->frame().boDownloading);
  ASSERT_TRUE(uploaded(*w));
  EXPECT_TRUE(enabled(*w, TransferButton::Download));
  EXPECT_TRUE(enabled(*w, TransferButton::Close));
  // The value has made the full round: drive to viewer table, back to the changed drive, and up
  // again.
  EXPECT_EQ(context.viewerTables().udViewParamValues[3].wValue, uploadedValue);
}

TEST_F(TransferTest, ParameterWindowAsksMessage16AndIsClosableAfterNo) {
  connectDrive();
  showDriveBoundWindow();
  // Queued before the window opens, because the question comes during the opening itself.
  asked.answers = {services::kIdNo};
  ParamWindow* w = openParam();
  ASSERT_TRUE(w);
  EXPECT_EQ(asked.ids(), std::vector<int>{16}) << "asked before the upload";
  EXPECT_FALSE(w->upload().boUploading());
  EXPECT_TRUE(enabled(*w, TransferButton::Upload));
  EXPECT_TRUE(enabled(*w, TransferButton::Open));
  EXPECT_TRUE(enabled(*w, TransferButton::Close));
  // Without an upload there is nothing to write or save, so just these two buttons are off; the
  // three that lead to data or out of the window stay usable.
  EXPECT_FALSE(enabled(*w, TransferButton::Download));
  EXPECT_FALSE(enabled(*w, TransferButton::Save));

  // Yes closes the drive-bound window and uploads.
  asked.asked.clear();
  ASSERT_TRUE(upload(*w));
  EXPECT_EQ(asked.ids(), std::vector<int>{16});
  EXPECT_FALSE(term_->isVisible());
  // A finished download puts the window in the state where the next activation wants to upload
  // again, which is what the following step refuses.
  ASSERT_TRUE(download(*w));

  // The re-upload of the next activation refused at message 16.
  showDriveBoundWindow();
  asked.asked.clear();
  asked.answers = {services::kIdNo};
  activate(*w);
  EXPECT_EQ(asked.ids(), std::vector<int>{16});
  // This differs from a No at the opening: there Upload, Open and Close were usable, here the
  // download had disabled all five and the refused upload does not bring them back.
  for (TransferButton b : {TransferButton::Download, TransferButton::Upload, TransferButton::Open,
                           TransferButton::Save, TransferButton::Close}) {
    EXPECT_FALSE(enabled(*w, b)) << "the buttons stay disabled";
  }
  // Closing may delete the window, so it is watched through a QPointer, which turns null on
  // deletion. Deferred deletions are carried out explicitly, since no event loop runs between the
  // close and the check.
  QPointer<ParamWindow> closing = w;
  w->close();  // the title bar's close
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(closing.isNull() || !closing->isVisible()) << "both flags are clear: the window closes";
}

TEST_F(TransferTest, ParameterWindowFailedSecondRestartAndNoMachineParameter) {
  connectDrive();
  context.settings.wCommT0 = 50;
  ParamWindow* w = openParam();
  ASSERT_TRUE(w);
  ASSERT_TRUE(uploaded(*w));

  // A list without parameters of 110 or more: only the parameter loop and the second restart.
  model::ParamList& list = context.driveModel().params;
  const auto keptParams = list.udParams;
  const std::int32_t keptCount = list.wParamCount;
  std::int32_t count = 0;
  // Packs the kept entries to the front in place. count never passes i, so no entry is overwritten
  // before it is read: numbers 5, 110, 7 become 5, 7 with count 2. What lies behind count is left
  // over, so wParamCount has to be lowered too.
  for (std::int32_t i = 0; i < list.wParamCount; ++i) {
    if (list.udParams[static_cast<std::size_t>(i)].wNo < 110) {
      list.udParams[static_cast<std::size_t>(count++)] = list.udParams[static_cast<std::size_t>(i)];
    }
  }
  list.wParamCount = count;
  int since = mark();
  ASSERT_TRUE(download(*w));
  // Put back right after the download and before the activation, so that the re-upload works with
  // the full list again.
  list.udParams = keptParams;
  list.wParamCount = keptCount;
  EXPECT_EQ(w->restore()->barMaximum(), count + 3);
  EXPECT_FALSE(w->restore()->failed());
  EXPECT_TRUE(sentSince(since, kResetServo).empty()) << "no first restart";
  EXPECT_EQ(sentSince(since, kResetHold).size(), 1u);
  // One write for each remaining parameter, with none repeated or left out.
  EXPECT_EQ(static_cast<int>(sentSince(since, kSetParam).size()), count);
  activate(*w);
  ASSERT_TRUE(uploaded(*w));

  // The second restart refused.
  sim([](drivesim::SimDrive& d) {
    // The refusal stays set in the simulator until it is changed, so it is switched back as soon
    // as the download has ended.
    d.state().params.refusals.resetHold = drivesim::ResetHoldOutcome::ErrorWithoutPrompt;
    return 0;
  });
  since = mark();
  ASSERT_TRUE(download(*w));
  sim([](drivesim::SimDrive& d) {
    d.state().params.refusals.resetHold = drivesim::ResetHoldOutcome::Restart;
    return 0;
  });
  EXPECT_TRUE(w->restore()->failed());
  windows::ViewStatusWindow* status = w->writeProgress();
  ASSERT_NE(status, nullptr);
  EXPECT_TRUE(status->isVisible()) << "the window stays open with its log";
  EXPECT_EQ(status->lblDownload()->text(), QStringLiteral("Rebooting...NG"));
  EXPECT_TRUE(status->txtDownload()->toPlainText().contains(QStringLiteral("ended early at the second restart")));
  EXPECT_FALSE(sim([](drivesim::SimDrive& d) { return d.state().params.protectedOpen; }));
  shoot(*status, "maintenance_param_restart_failed.png");
  // An activation does not start the upload while the write-progress window is still shown, so the
  // user can read the log first. The flag is cleared by the activation that follows OK.
  activate(*w);
  EXPECT_TRUE(w->frame().boDownloading) << "the write-progress window is still shown";
  status->cmdOK()->click();
  ASSERT_TRUE(waitFor([w] { return !w->writeProgress() || !w->writeProgress()->isVisible(); }));
  activate(*w);
  EXPECT_FALSE(w->frame().boDownloading);
  ASSERT_TRUE(uploaded(*w)) << "the next activation re-uploads";
  EXPECT_TRUE(enabled(*w, TransferButton::Download));
}

TEST_F(TransferTest, ParameterWindowSavesPrmFiles) {
  connectDrive();
  ParamWindow* w = openParam();
  ASSERT_TRUE(w);
  ASSERT_TRUE(uploaded(*w));
  const std::filesystem::path dir = files.path();
  // The extension is added when the chosen name has none and left alone, case included, when it is
  // there.
  const struct {
    const char* chosen;
    const char* written;
  } names[] = {{"params", "params.prm"}, {"PARAMS.PRM", "PARAMS.PRM"}};
  for (const auto& n : names) {
    asked.asked.clear();
    chooser.answers = {(dir / n.chosen).string()};
    w->button(TransferButton::Save)->click();
    EXPECT_TRUE(std::filesystem::exists(dir / n.written)) << n.chosen;
    // Message 9 alone: neither file existed, so no overwrite question came before it. The table
    // test below shows the pair 8 and 9 for an existing file.
    EXPECT_EQ(asked.ids(), std::vector<int>{9}) << n.chosen;
  }
  EXPECT_EQ(chooser.offers.back().filter, services::csGetLangText(kTextParamFilter));
  // The saved file opens again with the same parameters.
  const std::int32_t value = context.viewerTables().udViewParamValues[3].wValue;
  // The viewer copy is made wrong on purpose; only reading the file can bring the saved value
  // back.
  context.viewerTables().udViewParamValues[3].wValue = value + 1;
  asked.asked.clear();
  chooser.answers = {(dir / "params.prm").string()};
  w->button(TransferButton::Open)->click();
  EXPECT_TRUE(asked.asked.empty());
  EXPECT_EQ(context.viewerTables().udViewParamValues[3].wValue, value);
  EXPECT_EQ(w->frame().csLastFile, (dir / "params.prm").string());
}

// The number of table lines (a line per table starts with its number) of the
// text's operation-table section.
int tableLines(const std::string& text) {
  const std::size_t start = text.find("{Operation Table Data}");
  if (start == std::string::npos) return -1;
  int lines = 0;
  std::size_t p = text.find("\r\n", start) + 2;
  while (p < text.size()) {
    // Lines end with CR LF, hence the steps of 2. A last line without an ending is taken up to the
    // end of the text and still counted.
    const std::size_t end = text.find("\r\n", p);
    const std::string line = text.substr(p, (end == std::string::npos ? text.size() : end) - p);
    // The next section's heading ends the count, so numbered lines of later sections are not taken
    // for tables.
    if (line.rfind("{", 0) == 0) break;
    // The cast is needed because isdigit is undefined for negative char values.
    if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0]))) ++lines;  // "5     | 0011 ..."
    if (end == std::string::npos) break;
    p = end + 2;
  }
  return lines;
}

TEST_F(TransferTest, TableWindowUploadsAtOnceAndDownloadsEveryTable) {
  connectDrive([](drivesim::SimDrive& d) {
    d.state().tables.loadSample();
    d.state().tables.entries[40] = {0x0011, 5, 1234};
    // Makes the drive send an entry 64 after the 64 tables. It must land in the viewer copy
    // without showing in the text or in the progress bar's maximum.
    d.state().tables.streamEntry64 = true;
    d.state().tables.entry64 = {0x0011, 1, 2};
  });
  TableWindow* w = openTable();
  ASSERT_TRUE(w);
  ASSERT_TRUE(uploaded(*w)) << "the first activation uploads";
  EXPECT_TRUE(asked.asked.empty());
  EXPECT_EQ(w->upload().barMaximum(), 64);
  EXPECT_EQ(w->upload().barValue(), 64);
  const std::string t = text(*w);
  EXPECT_EQ(t.rfind("-- Tev09", 0), 0u) << "the header first";
  EXPECT_EQ(tableLines(t), 64) << "tables 0 to 63, never entry 64";
  EXPECT_EQ(t.find("{Parameter Data}"), std::string::npos);
  EXPECT_EQ(context.viewerTables().udViewTableEntries[64], (model::OperationTableEntry{0x11, 1, 2}))
      << "entry 64 kept in the viewer copy";
  EXPECT_EQ(context.viewerTables().udViewTableEntries[40], (model::OperationTableEntry{0x11, 5, 1234}));
  shoot(*w, "maintenance_table_uploaded.png");

  // Closing is refused while an upload runs.
  w->button(TransferButton::Upload)->click();
  EXPECT_TRUE(w->frame().boUploading);
  w->close();
  EXPECT_TRUE(w->isVisible()) << "no unload while uploading";
  ASSERT_TRUE(uploaded(*w));

  // Every table accepted: the log stays empty, the window closes, the activation re-uploads.
  sim([](drivesim::SimDrive& d) {
    d.state().tables.entries[40] = {};
    d.state().tables.entries[1].param1 = 7;
    return 0;
  });
  const int since = mark();
  // Clicked directly instead of through download(), because the state during the run has to be
  // checked before waiting for its end.
  w->button(TransferButton::Download)->click();
  EXPECT_TRUE(w->frame().boDownloading);
  w->close();
  EXPECT_TRUE(w->isVisible()) << "no unload while downloading";
  ASSERT_TRUE(waitFor([w] { return w->restore() && !w->restore()->running(); }, 120000));
  EXPECT_FALSE(w->restore()->failed());
  EXPECT_EQ(w->restore()->counts().ok, 64);
  const auto writes = sentSince(since, kSetTable);
  ASSERT_EQ(writes.size(), 64u);
  // The last of the 64 writes carries number 63, so the run ends at table 63 and entry 64 is not
  // sent.
  EXPECT_EQ(writes.back().h(0), 63);
  EXPECT_TRUE(sentSince(since, kResetHold).empty() && sentSince(since, kResetServo).empty()) << "no restart";
  EXPECT_TRUE(sentSince(since, kSecretParam).empty());
  EXPECT_TRUE(sim([](drivesim::SimDrive& d) {
    return d.state().tables.entries[40].param1 == 1234 && d.state().tables.entries[1].param1 != 7;
  })) << "the drive holds the uploaded tables again";
  ASSERT_TRUE(waitFor([w] { return !w->writeProgress() || !w->writeProgress()->isVisible(); }));
  EXPECT_TRUE(w->frame().boDownloading);
  activate(*w);
  EXPECT_FALSE(w->frame().boDownloading);
  ASSERT_TRUE(uploaded(*w)) << "the activation re-uploads";
  EXPECT_TRUE(enabled(*w, TransferButton::Download));
}

TEST_F(TransferTest, TableWindowRefusedTableOtherFamilyAndFiles) {
  connectDrive([](drivesim::SimDrive& d) {
    d.state().tables.loadSample();
    // The entry can be uploaded like the others; it is the writing back that the drive refuses.
    d.state().tables.entries[7] = {0x0012, -1, 16};  // an operation type the drive refuses to write
  });
  TableWindow* w = openTable();
  ASSERT_TRUE(w);
  ASSERT_TRUE(uploaded(*w));

  int since = mark();
  ASSERT_TRUE(download(*w));
  EXPECT_TRUE(w->restore()->failed());
  EXPECT_EQ(w->restore()->counts().ng, 1);
  EXPECT_EQ(sentSince(since, kSetTable).size(), 64u) << "tables 8 to 63 still written";
  windows::ViewStatusWindow* status = w->writeProgress();
  ASSERT_NE(status, nullptr);
  EXPECT_TRUE(status->isVisible()) << "open with its summary";
  // Empty parts are dropped so that a newline at the end of the log does not leave an empty last
  // entry in place of the summary.
  const QStringList log = status->txtDownload()->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  ASSERT_GE(log.size(), 2);
  // The entry {0x0012, -1, 16} in hexadecimal: -1 shows as the 16-bit FFFF and 16 as the eight
  // digits 00000010.
  EXPECT_TRUE(log[0].startsWith(QStringLiteral("# 7  0012:FFFF:00000010    "))) << log[0].toStdString();
  // The fixed part is 27 characters long: 5 for the number, 18 for the three values with their
  // colons and 4 spaces. Anything beyond that is the drive's text.
  EXPECT_GT(log[0].size(), 27) << "the drive's text follows";
  // The counts add up to the 64 tables, so the refusal was logged without ending the run.
  EXPECT_TRUE(log.back().startsWith(QStringLiteral("OK 63, NG 1, SKIP 0"))) << log.back().toStdString();
  shoot(*status, "maintenance_table_refused.png");
  status->cmdOK()->click();
  ASSERT_TRUE(waitFor([w] { return !w->writeProgress() || !w->writeProgress()->isVisible(); }));
  activate(*w);
  ASSERT_TRUE(uploaded(*w));

  // Viewer data of another family: message 23, No sends nothing.
  context.viewerTables().wViewFamily = 1;
  asked.asked.clear();
  asked.answers = {services::kIdNo};
  since = mark();
  w->button(TransferButton::Download)->click();
  EXPECT_EQ(asked.ids(), std::vector<int>{23});
  EXPECT_TRUE(sentSince(since, kSetTable).empty());
  EXPECT_FALSE(w->frame().boDownloading);

  // ".TBL" kept as chosen; the overwrite question first.
  const std::filesystem::path dir = files.path();
  // The temporary stream is closed at the end of the statement, so the three bytes are on disk
  // before Save runs. A size above 3 later shows that they were replaced.
  std::ofstream(dir / "T.TBL") << "old";
  asked.asked.clear();
  chooser.answers = {(dir / "T.TBL").string()};
  w->button(TransferButton::Save)->click();
  EXPECT_EQ(asked.ids(), (std::vector<int>{8, 9}));
  EXPECT_GT(std::filesystem::file_size(dir / "T.TBL"), 3u);
  asked.asked.clear();
  chooser.answers = {(dir / "t").string()};
  w->button(TransferButton::Save)->click();
  EXPECT_TRUE(std::filesystem::exists(dir / "t.tbl"));
  EXPECT_EQ(chooser.offers.back().filter, services::csGetLangText(kTextTableFilter));
}

TEST_F(TransferTest, TableWindowAbortedOrRefusedUploadLeavesTheUploadingState) {
  connectDrive();
  TableWindow* w = openTable();
  ASSERT_TRUE(w);
  ASSERT_TRUE(uploaded(*w));
  const std::string good = text(*w);
  // Each fault takes a switch so that the same row can set it and clear it; for badSumAt, -1 is
  // the off value.
  const struct {
    const char* name;
    std::function<void(drivesim::SimDrive&, bool)> fault;
  } cases[] = {
      {"an error answer to the upload start",
       [](drivesim::SimDrive& d, bool on) { d.faults().streams[0x1202].refuse = on; }},
      {"an aborted upload", [](drivesim::SimDrive& d, bool on) { d.faults().streams[0x1202].badSumAt = on ? 10 : -1; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    asked.asked.clear();
    sim([&](drivesim::SimDrive& d) {
      c.fault(d, true);
      return 0;
    });
    ASSERT_TRUE(upload(*w));
    // Cleared before the checks, so the next case starts from a drive without the previous fault.
    sim([&](drivesim::SimDrive& d) {
      c.fault(d, false);
      return 0;
    });
    EXPECT_FALSE(w->frame().boUploading);
    EXPECT_EQ(w->progress(), nullptr) << "the progress window closed";
    EXPECT_TRUE(enabled(*w, TransferButton::Close));
    ASSERT_EQ(asked.asked.size(), 1u);
    EXPECT_NE(asked.asked[0].message.find("operation table"), std::string::npos) << asked.asked[0].message;
    // The text is the one from the opening's upload: a failed upload replaces nothing.
    EXPECT_EQ(text(*w), good);
  }
}

// A list start the link refuses (its cyclic slot busy with another stream)
// ends the upload before any progress window shows; an accepted one shows it.
TEST_F(TransferTest, RefusedListStartsShowNoProgressWindow) {
  connectDrive();
  struct Case {
    const char* name;
    std::function<DriveTransferWindow*()> open;
    std::uint16_t list;
    const char* what;
  } cases[] = {
      {"parameter window", [this] { return openParam(); }, 0x1200, "parameter list"},
      {"table window", [this] { return openTable(); }, 0x1202, "operation table"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Created before the window opens so that it also counts the progress window of the opening's
    // upload.
    shell::testing::ProgressShows shows;
    DriveTransferWindow* w = c.open();
    ASSERT_TRUE(w);
    ASSERT_TRUE(uploaded(*w));
    EXPECT_EQ(shows.count, 1) << "the opening's upload shows the progress window";
    const std::string good = text(*w);

    // A minimal receiver for the realtime stream. It is local to the loop body, and the stream is
    // stopped before the body ends.
    class Idle : public ui::DriveReceiver {
     public:
      bool receiverVisible() const override { return true; }
    } other;
    // The running realtime stream takes the cyclic slot, which makes the link itself refuse the
    // list start.
    ASSERT_EQ(context.wrappers.wAmpRealtimeStart(other, context.settings.wActiveCh, 300, 301, 302, 303), 0);
    shows.count = 0;
    asked.asked.clear();
    const int since = mark();
    ASSERT_TRUE(upload(*w));
    // Unlike the drive's error answer in the test above, this refusal happens before anything is
    // sent.
    EXPECT_EQ(sentSince(since, c.list).size(), 0u) << "the start never reached the drive";
    EXPECT_EQ(shows.count, 0) << "no progress window, not even for a moment";
    EXPECT_EQ(w->progress(), nullptr);
    EXPECT_FALSE(w->frame().boUploading);
    EXPECT_TRUE(enabled(*w, TransferButton::Upload));
    EXPECT_TRUE(enabled(*w, TransferButton::Close));
    ASSERT_EQ(asked.asked.size(), 1u);
    EXPECT_NE(asked.asked[0].message.find(c.what), std::string::npos) << asked.asked[0].message;
    EXPECT_EQ(text(*w), good);
    EXPECT_FALSE(sim([](drivesim::SimDrive& d) { return d.state().params.protectedOpen; })) << "closed again";

    // The outcome comes back through rc and the returned text is not used. The slot has to be free
    // before the next upload can be accepted.
    std::int32_t rc = 0;
    (void)context.wrappers.csAmpRealtimeStop(context.settings.wActiveCh, rc);
    ASSERT_EQ(rc, 0);
    ASSERT_TRUE(upload(*w));
    // The counter was zeroed before the refused attempt, which added nothing, so the 1 belongs to
    // this upload.
    EXPECT_EQ(shows.count, 1) << "an accepted start shows it";
    EXPECT_EQ(text(*w).substr(0, 20), good.substr(0, 20));
    QPointer<DriveTransferWindow> closing = w;
    w->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(closing.isNull() || !closing->isVisible());
  }
}

// Made directly with the port closed (the main window's button then opens the offline viewer).
TEST_F(TransferTest, TableWindowWithThePortClosed) {
  // Starts the main window without connecting a drive; the assertion below makes the closed port a
  // checked precondition.
  startWindow();
  ASSERT_FALSE(context.connection.boPortOpen);
  auto* w = new TableWindow(context, window.get());
  w->show();
  // Called by hand, since this window was not opened through the main window's button.
  w->runFirstActivation();
  // The view shows message 1 in place of any data.
  EXPECT_EQ(w->viewText().toStdString(), services::csGetMsgText(1));
  EXPECT_FALSE(enabled(*w, TransferButton::Download));
  EXPECT_FALSE(enabled(*w, TransferButton::Upload));
  EXPECT_FALSE(w->upload().boUploading()) << "no upload without a port";
  w->close();
}

}  // namespace
}  // namespace tev::maintenance::testing
