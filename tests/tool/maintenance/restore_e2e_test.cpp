// The whole-drive restore through the backup window against the drive
// simulator: a backup of drive A saved, the drive changed, the file opened
// and downloaded gives drive A again through both restarts; every failure
// the drive can give shows, and ends the run or lets it go on, as it must;
// a parameter file downloaded writes its parameters alone and keeps the
// write-progress window open with its summary.
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>
#include <cctype>
#include <functional>
#include <ostream>
#include <utility>

#include "tests/drivesim/handlers.h"
#include "tests/drivesim/sim_errors.h"
#include "tests/tool/maintenance/backup_fixture.h"
#include "tests/support/case_name.h"
#include "tool/services/datafile/data_file_writer.h"
#include "tool/services/lang/text_fill.h"
#include "tool/shell/windows/qt/progress_windows.h"

namespace tev::maintenance::testing {
namespace {

struct DriveImage {
  std::vector<std::int32_t> params;
  std::vector<std::int32_t> tables;
  std::vector<std::int32_t> io;
  friend bool operator==(const DriveImage&, const DriveImage&) = default;

  static DriveImage of(drivesim::SimDrive& d) {
    DriveImage img;
    for (const drivesim::ParamEntry& e : d.state().params.entries()) img.params.insert(img.params.end(), {e.definition.no, e.value});
    for (const drivesim::TableEntry& t : d.state().tables.entries) img.tables.insert(img.tables.end(), {t.reg, t.param0, t.param1});
    const drivesim::IoState& io = d.state().io;
    img.io = {static_cast<std::int32_t>(io.initMap1), static_cast<std::int32_t>(io.initMap2),
              static_cast<std::int32_t>(io.logicIn[0]), static_cast<std::int32_t>(io.logicIn[1]),
              static_cast<std::int32_t>(io.logicOut[0]), static_cast<std::int32_t>(io.logicOut[1])};
    for (const auto& [key, a] : io.active) {
      if (std::get<1>(key) != 1) continue;  // bits only: registers are never restored
      img.io.insert(img.io.end(), {std::get<0>(key), std::get<2>(key), std::get<3>(key), a.assigned, a.logicalBlock,
                                   a.logicalBit});
    }
    return img;
  }
};

using RestoreTest = BackupTest;

TEST_F(RestoreTest, ABackupDownloadedGivesTheDriveBack) {
  connectDrive([](drivesim::SimDrive& d) {
    d.state().params.find(121)->value = 77;
    d.state().params.find(110)->value = 0x12;
    d.state().params.find(3)->value = 5;
    d.state().tables.loadSample();
    d.state().tables.entries[40] = {0x0011, 5, 1234};
    d.state().io.initMap1 = 0x81000003u;
    d.state().io.logicIn = {1u << 24, 0};
    d.state().io.active[{1, 1, 1, 2}] = {true, 3, 4};
  });
  context.settings.wCommT0 = 50;
  BackupWindow* w = openBackup();
  ASSERT_TRUE(w);
  ASSERT_TRUE(upload(*w));
  const DriveImage a = sim([](drivesim::SimDrive& d) { return DriveImage::of(d); });
  chooser.answers = {(files.path() / "a.wha").string()};
  w->button(TransferButton::Save)->click();

  // The drive changes: parameters (a protected one too), tables, bits, logic, initial words.
  sim([](drivesim::SimDrive& d) {
    d.state().params.find(121)->value = 1;
    d.state().params.find(110)->value = 0;
    d.state().params.find(3)->value = 9;
    d.state().tables.entries[40] = {};
    d.state().tables.entries[1].param1 = 7;
    d.state().io.initMap1 = 0;
    d.state().io.logicIn = {0, 0};
    d.state().io.active[{1, 1, 1, 2}] = {true, 1, 2};
    d.state().io.active[{0, 1, 0, 5}] = {false, 0, 0};
    return 0;
  });
  ASSERT_FALSE(sim([](drivesim::SimDrive& d) { return DriveImage::of(d); }) == a);
  chooser.answers = {(files.path() / "a.wha").string()};
  w->button(TransferButton::Open)->click();
  asked.asked.clear();
  const int since = mark();
  ASSERT_TRUE(download(*w));
  EXPECT_FALSE(w->restore()->failed());
  EXPECT_EQ(w->restore()->counts().ng, 0);
  EXPECT_TRUE(sim([](drivesim::SimDrive& d) { return DriveImage::of(d); }) == a) << "the drive is A again";
  EXPECT_EQ(sentSince(since, kResetServo).size(), 1u) << "the first restart";
  EXPECT_EQ(sentSince(since, kResetHold).size(), 1u) << "the second restart";
  const auto t0 = sentSince(since, kSetT0);
  ASSERT_EQ(t0.size(), 2u) << "the program's T0 after each restart";
  EXPECT_EQ(t0[0].w(0), 50);
  EXPECT_EQ(asked.ids(), (std::vector<int>{22, 22})) << "message 22 before each restart";
  for (const auto& r : sentSince(since, kSetIoAssign)) EXPECT_EQ(r.h(1), 1) << "no register is written";
  EXPECT_FALSE(sim([](drivesim::SimDrive& d) { return d.state().params.protectedOpen; }));
  ASSERT_TRUE(waitFor([w] { return w->writeProgress() == nullptr || !w->writeProgress()->isVisible(); }))
      << "the write-progress window closed by itself";
  EXPECT_FALSE(w->frame().boDownloading);
  EXPECT_TRUE(w->button(TransferButton::Download)->isEnabled());
}

// One drive fault per row, switched on after the upload; the download of
// what was uploaded then shows it. Only the row of the first restart writes
// the machine parameters: the others carry the viewer mark, so that they
// skip the first restart and its pause. Rows that end the run write no table;
// rows that go on write all 64. The protected mode is off at the end except
// where its closing is the fault; every row but the mended servo-reset
// fallback keeps the write-progress window open with its summary line.
struct RestoreFailureRow {
  const char* name;
  std::function<void(drivesim::SimDrive&)> fault;
  const char* lastLabel;  // the label the window ends with
  const char* logLine;    // a text the log shows ("": none asked)
  int tables;             // SetTable requests sent
  int ng;                 // NG words
  bool failed = true;
  bool modeMayStayOpen = false;
  bool machine = false;  // the machine parameters written, with the first restart
};
// The input bits are 12: block 1 bit 3 is the last one, read back first.
const drivesim::IoState::Key kLastInput{1, 1, 1, 3};
const drivesim::IoState::Key kSecondInput{1, 1, 0, 1};
const RestoreFailureRow kRestoreFailures[] = {
    {"the protected mode refused at the start",
     [](drivesim::SimDrive& d) { d.state().params.refusals.secretParam = true; }, "Download NG",
     "the run ended early at opening the protected parameters", 0, 0},
    {"a parameter write refused: NG with the drive's prompt, the run goes on",
     [](drivesim::SimDrive& d) { d.state().params.refusals.set[3] = "Set 3 NG"; }, "Rebooting...OK", "Set 3 NG",
     64, 1},
    {"ResetServo refused and ResetHold taken: OK, T0 again, the window closes",
     [](drivesim::SimDrive& d) { d.state().params.refusals.resetServo = true; }, "Rebooting...OK", "", 64, 0,
     false, false, true},
    {"the second restart refused without a prompt",
     [](drivesim::SimDrive& d) { d.state().params.refusals.resetHold = drivesim::ResetHoldOutcome::ErrorWithoutPrompt; },
     "Rebooting...NG", "the run ended early at the second restart", 64, 1},
    {"the second restart refused with a prompt and the alarm reset refused",
     [](drivesim::SimDrive& d) {
       d.state().params.refusals.resetHold = drivesim::ResetHoldOutcome::ErrorWithPrompt;
       d.state().params.refusals.resetError = true;
     },
     "Rebooting...NG", "the run ended early at the second restart", 64, 1},
    {"StartIOAssign refused ends the run before any I/O or table",
     [](drivesim::SimDrive& d) { d.state().io.failAssignStart = true; }, "",
     "the run ended early at StartIOAssign", 0, 0},
    {"RegistIOAssign refused ends the run before the logic and the tables",
     [](drivesim::SimDrive& d) { d.state().io.failAssignRegist = true; }, "",
     "the run ended early at RegistIOAssign", 0, 0},
    {"the last input bit's read-back failing: NG and a line, the run goes on",
     [](drivesim::SimDrive& d) { d.state().io.failAssignRead = kLastInput; }, "Rebooting...OK",
     "I/O Assign(IN) (Physical 1,3)=(Logical 1,3)    read-back failed", 64, 1},
    {"a bit write refused: NG with the drive's prompt, the run goes on",
     [](drivesim::SimDrive& d) { d.state().io.failAssignWrite = kSecondInput; }, "Rebooting...OK",
     "I/O Assign(IN) (Physical 0,1)=(Logical 0,1)    Out of range", 64, 1},
    {"SetIOLogic refused ends the run",
     [](drivesim::SimDrive& d) { d.state().io.failLogicWrite = true; }, "I/O Logic(IN) Setting...NG",
     "the run ended early at the input logic", 0, 1},
    {"SetIOInit refused ends the run",
     [](drivesim::SimDrive& d) { d.state().io.failInitWrite = true; }, "I/O Init(IN) Setting...NG",
     "the run ended early at the initial values", 0, 1},
    {"a table write refused: NG with a line, the run goes on",
     [](drivesim::SimDrive& d) { d.state().tables.failWrite = 5; }, "Rebooting...OK", "Out of range", 64, 1},
    {"the protected mode's closing refused at the end alone",
     [](drivesim::SimDrive& d) {
       // The first closing (after the parameters) is taken, the last one refused.
       auto closings = std::make_shared<int>(0);
       std::shared_ptr<drivesim::RequestHandler> next = d.handler(kSecretParam);
       d.setHandler(kSecretParam, drivesim::reacting([next, closings](drivesim::SimDrive& dd, const drivesim::Request& r) {
         if (r.h(0) == 0 && ++*closings >= 2) return drivesim::Reaction::reply(drivesim::err::kProtected.answer());
         return next->start(dd, r);
       }));
     },
     "Download NG", "the run ended early at closing the protected parameters at the end", 64, 0, true, true},
};

std::ostream& operator<<(std::ostream& out, const RestoreFailureRow& row) { return out << row.name; }

class RestoreFailures : public BackupTest, public ::testing::WithParamInterface<RestoreFailureRow> {};

TEST_P(RestoreFailures, EveryDriveFailureShowsAndEndsOrGoesOnAsItMust) {
  const RestoreFailureRow& row = GetParam();
  connectDrive([](drivesim::SimDrive& d) { d.state().tables.loadSample(); });
  BackupWindow* w = openBackup();
  ASSERT_TRUE(w);
  ASSERT_TRUE(upload(*w));
  sim([](drivesim::SimDrive& d) {
    // The last input bit differs from the backup, so that its read-back leads to a write.
    d.state().io.active[{1, 1, 1, 3}] = {true, 0, 0};
    return 0;
  });
  datafile::ViewerTables& viewer = context.viewerTables();
  for (std::size_t no = 110; !row.machine && no < viewer.udViewParamValues.size(); ++no) {
    viewer.udViewParamValues[no].boViewer = model::kFlagOn;
  }
  sim([&](drivesim::SimDrive& d) {
    row.fault(d);
    return 0;
  });
  const int since = mark();
  ASSERT_TRUE(download(*w));
  QPointer<windows::ViewStatusWindow> status = w->writeProgress();
  EXPECT_EQ(w->restore()->failed(), row.failed);
  EXPECT_EQ(w->restore()->counts().ng, row.ng);
  EXPECT_EQ(static_cast<int>(sentSince(since, kSetTable).size()), row.tables);
  if (!row.modeMayStayOpen) {
    EXPECT_FALSE(sim([](drivesim::SimDrive& d) { return d.state().params.protectedOpen; }))
        << "the protected mode is off at the end";
  }
  if (!row.failed) {
    EXPECT_TRUE(waitFor([&status] { return status == nullptr || !status->isVisible(); }))
        << "the write-progress window closed by itself";
    EXPECT_EQ(sentSince(since, kSetT0).size(), 2u) << "the program's T0 after each restart";
    EXPECT_EQ(sentSince(since, kResetServo).size(), 1u);
    EXPECT_EQ(sentSince(since, kResetHold).size(), 2u) << "ResetHold after the refused ResetServo, and the second";
    return;
  }
  ASSERT_NE(status, nullptr);
  EXPECT_TRUE(status->isVisible()) << "the window stays open";
  if (*row.lastLabel) {
    EXPECT_EQ(status->lblDownload()->text().toStdString(), row.lastLabel);
  }
  const std::string log = status->txtDownload()->toPlainText().toStdString();
  if (*row.logLine) {
    EXPECT_NE(log.find(row.logLine), std::string::npos) << log;
  }
  EXPECT_NE(log.find("OK "), std::string::npos) << "the summary line";
  if (std::string(row.name).rfind("SetIOInit", 0) == 0) shoot(*status, "maintenance_restore_failed_init.png");
  status->cmdOK()->click();
  EXPECT_TRUE(waitFor([&status] { return status == nullptr || !status->isVisible(); }));
}

INSTANTIATE_TEST_SUITE_P(Rows, RestoreFailures, ::testing::ValuesIn(kRestoreFailures),
                         tev::testing::RowName{});

// The line goes quiet right after the drive answered the last parameter
// write (its data answer and the program's acknowledge are on the line): the
// drive took it, so the report lists it as written; what came after was never
// sent. Refused instead, it is told as refused.
class RestoreHangUp : public BackupTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RestoreHangUp, RightAfterTheLastWritesAnswerTheReportKeepsThatAnswer) {
  const bool refused = GetParam();
  connectDrive();
  BackupWindow* w = openBackup();
  ASSERT_TRUE(w);
  ASSERT_TRUE(upload(*w));
  // Three parameters to write (#3, #7, #9); the others are the viewer's own.
  datafile::ViewerTables& viewer = context.viewerTables();
  for (std::size_t no = 0; no < viewer.udViewParamValues.size(); ++no) {
    if (no != 3 && no != 7 && no != 9) viewer.udViewParamValues[no].boViewer = model::kFlagOn;
  }
  viewer.udViewParamValues[9].wValue = 1;
  sim([&](drivesim::SimDrive& d) {
    d.state().params.find(9)->value = 0;
    d.faults().hangUpAtCode = kSetParam;
    d.faults().hangUpAfter = 2;
    if (refused) d.state().params.refusals.set[9] = "Set 9 NG";
    return 0;
  });
  asked.asked.clear();
  const int since = mark();
  ASSERT_TRUE(download(*w));
  EXPECT_EQ(sentSince(since, kSetParam).size(), 3u);
  EXPECT_EQ(sim([](drivesim::SimDrive& d) { return d.state().params.find(9)->value; }), refused ? 0 : 1);
  EXPECT_TRUE(w->restore()->failed());
  ASSERT_TRUE(waitFor([&] { return !asked.asked.empty(); }));
  const std::string report = asked.asked.back().message;
  std::cerr << "REPORT: " << report << "\n";
  EXPECT_NE(report.find("the link to the drive was lost"), std::string::npos) << report;
  EXPECT_EQ(report.find("not known"), std::string::npos) << report;
  EXPECT_NE(report.find(refused ? "Written: parameters #3, #7." : "Written: parameters #3, #7, #9."),
            std::string::npos)
      << report;
  if (refused) {
    EXPECT_NE(report.find("Not accepted by the drive: parameter #9."), std::string::npos) << report;
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, RestoreHangUp, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Refused" : "Taken"; });

// The line hangs up while the question of the first restart ("The drive
// restarts now ...") is up: the restart never reaches the line. The report,
// one message of the main window, lists it as not written (never as not
// known, nor as not known and not restarted at once), says once that the
// drive was not restarted, and ends with Init, in English and in Japanese.
struct RestartNeverSentRow {
  const char* name;
  std::int32_t language;
  const char* notWritten;   // the head of the list of what was not written
  const char* firstRestart; // the first restart as the list names it
  const char* notKnown;     // the head of the list of what is not known
  const char* notRestarted; // the note
  const char* init;         // the last line
};

const RestartNeverSentRow kRestartNeverSent[] = {
    {"English", services::kLanguageEnglish, "Not written: ", "first restart of the drive",
     "Not known whether the drive took it", "The drive was not restarted: restart it before relying on what it stored.",
     "Press Init in the main window to connect again before you start it again."},
    {"Japanese", services::kLanguageJapanese, "未書き込み: ", "ドライバの1回目の再起動",
     "ドライバが受け付けたかどうか不明", "ドライバは再起動されていません。保存した内容を使う前にドライバを再起動してください。",
     "もう一度開始する前に、メインウィンドウの初期化(I)を押して再接続してください。"},
};

std::ostream& operator<<(std::ostream& out, const RestartNeverSentRow& row) { return out << row.name; }

// Answers as Messages does; the line hangs up at the first restart's question.
class HangUpAtTheRestart : public Messages {
 public:
  std::function<void()> atRestart;
  std::int32_t present(const services::MessageBoxRequest& request) override {
    if (atRestart && request.message.toStdString() == services::csGetMsgText(kMsgRestart)) {
      std::exchange(atRestart, nullptr)();
    }
    return Messages::present(request);
  }
};

class RestoreRestartNeverSent : public BackupTest, public ::testing::WithParamInterface<RestartNeverSentRow> {};

TEST_P(RestoreRestartNeverSent, IsListedAsNotWrittenOnceAndTheReportSaysInit) {
  const RestartNeverSentRow& row = GetParam();
  context.settings.wLanguage = row.language;
  connectDrive();
  BackupWindow* w = openBackup();
  ASSERT_TRUE(w);
  ASSERT_TRUE(upload(*w));
  auto hanging = std::make_shared<HangUpAtTheRestart>();
  hanging->atRestart = [this] { line->hangUp(); };
  services::setMessageBoxPresenter(hanging);
  ASSERT_TRUE(download(*w));
  EXPECT_EQ(hanging->atRestart, nullptr) << "the first restart's question was asked";
  EXPECT_TRUE(w->restore()->linkLost());
  const std::string head = services::csGetMsgTextFilled(shell::kMsgWorkLinkLost, {services::csGetLangText(kTextWorkRestore)});
  ASSERT_TRUE(waitFor([&] {
    return std::any_of(hanging->asked.begin(), hanging->asked.end(),
                       [&](const Messages::Asked& a) { return a.message.rfind(head, 0) == 0; });
  })) << "the report";
  std::string report;
  int reports = 0;
  for (const Messages::Asked& a : hanging->asked) {
    if (a.message.rfind(head, 0) != 0) continue;
    report = a.message;
    ++reports;
  }
  EXPECT_EQ(reports, 1) << "one report";
  const std::size_t notWritten = report.find(std::string("\n") + row.notWritten);
  ASSERT_NE(notWritten, std::string::npos) << report;
  const std::size_t listEnd = report.find('\n', notWritten + 1);
  EXPECT_NE(report.substr(notWritten, listEnd - notWritten).find(row.firstRestart), std::string::npos)
      << "the restart never sent is not written: " << report;
  EXPECT_EQ(report.find(row.notKnown), std::string::npos) << "nothing is not known: " << report;
  const std::size_t note = report.find(row.notRestarted);
  ASSERT_NE(note, std::string::npos) << report;
  EXPECT_EQ(report.find(row.notRestarted, note + 1), std::string::npos) << "said once: " << report;
  EXPECT_EQ(report.substr(report.size() - std::string(row.init).size()), row.init) << report;
  services::setMessageBoxPresenter(presenter);
}

INSTANTIATE_TEST_SUITE_P(Languages, RestoreRestartNeverSent, ::testing::ValuesIn(kRestartNeverSent),
                         tev::testing::RowName{});

TEST_F(RestoreTest, AParameterFileWritesItsParametersAlone) {
  connectDrive();
  BackupWindow* w = openBackup();
  ASSERT_TRUE(w);
  ASSERT_TRUE(upload(*w));
  {
    datafile::OfflineDrive offline;
    datafile::DataFileUi quiet;
    datafile::SystemClock clock;
    datafile::DataFileContext files{context.driveModel(), context.viewerTables(), context.drive, offline, quiet, clock};
    context.viewerTables().udViewParamValues[3].wValue = 4;
    datafile::StringTextBuffer prm;
    datafile::DataFileWriter(files).vWriteViewerFile(prm, datafile::DataFileKind::Param);
    ASSERT_EQ(datafile::wSaveBackupText(prm, this->files.path() / "p.prm"), 0);
  }
  chooser.answers = {(files.path() / "p.prm").string()};
  w->button(TransferButton::Open)->click();
  const int since = mark();
  ASSERT_TRUE(download(*w));
  EXPECT_EQ(sim([](drivesim::SimDrive& d) { return d.state().params.find(3)->value; }), 4);
  EXPECT_TRUE(sentSince(since, 0x404B).empty()) << "no StartIOAssign";
  EXPECT_TRUE(sentSince(since, 0x4046).empty() && sentSince(since, kSetIoAssign).empty());
  EXPECT_TRUE(w->restore()->failed());
  windows::ViewStatusWindow* status = w->writeProgress();
  ASSERT_NE(status, nullptr);
  EXPECT_TRUE(status->isVisible()) << "the window stays open with its summary";
  const QString log = status->txtDownload()->toPlainText();
  EXPECT_TRUE(log.contains(QStringLiteral("Operation table: entries not in the data")));
  EXPECT_TRUE(log.contains(QStringLiteral("not in the data, not written: I/O, operation table")));
  shoot(*status, "maintenance_restore_parameter_file.png");
  status->cmdOK()->click();
}

}  // namespace
}  // namespace tev::maintenance::testing
