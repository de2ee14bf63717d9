// What the backup window tells after an upload or a download that could not
// run as asked, against the drive simulator, in English and in Japanese, and
// that the next upload then works:
//   - a list of another window stalled and the drive still streams: the next
//     upload's list start is refused unsent, and the report says that the
//     drive still sends a list and to press Stop, then Start (Init is off);
//     after that the upload takes the drive's values;
//   - the first upload after the window opened, its list's records out of
//     order (or one lost): the report says which, and Upload is on again
//     though the window shows no text yet;
//   - a multi-drop line whose start failed on a drive that did not answer,
//     the window open from before and holding a file: Upload and Download,
//     in either order, say once, each in its own words, that there is no
//     connection and to press Start, in one box each, and send nothing; the
//     upload names no read and the download asks nothing of the drive's
//     family; after a start on the sound drive the upload works;
//   - the parameter list cut by the line's hang-up or by the drive falling
//     silent: the report comes as soon as the link is given up, sends nothing
//     more, and ends with the Init line, once, the one advice to upload
//     again; after the drive is back, Init connects and the next upload
//     works.
#include <QElapsedTimer>
#include <QPointer>
#include <QPushButton>
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/case_name.h"
#include "tests/support/screenshot.h"
#include "tests/tool/maintenance/backup_fixture.h"
#include "tool/shell/windows/qt/msg_box_window.h"

namespace tev::maintenance::testing {
namespace {

using services::kLanguageEnglish;
using services::kLanguageJapanese;

int countOf(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); !part.empty() && at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

std::string lastLine(const std::string& text) { return text.substr(text.rfind('\n') + 1); }

// The reports among the messages asked (the questions of messages 16, 23 and
// 29 left out).
std::vector<std::string> reportsOf(const Messages& asked) {
  std::vector<std::string> out;
  const std::vector<int> ids = asked.ids();
  for (std::size_t i = 0; i < asked.asked.size(); ++i) {
    if (ids[i] == 16 || ids[i] == 23 || ids[i] == 29) continue;
    out.push_back(asked.asked[i].message);
  }
  return out;
}

// ---- a stream left running -----------------------------------------------

struct HeldRow {
  const char* name;
  std::int32_t language;
  Job stalled;           // the window whose list stalls
  std::uint16_t list;    // its list
  const char* what;      // what the backup's report says could not be read
  const char* note;      // and what to do
  const char* notWhat;   // the advice that leads nowhere
  const char* again;     // the words of the advice to upload again: said once, by the note
};

std::ostream& operator<<(std::ostream& out, const HeldRow& row) { return out << row.name; }

const HeldRow kHeldRows[] = {
    {"English: the parameter window's list stalled", kLanguageEnglish, Job::Params, kParamList,
     "the parameter list (the drive is still sending an earlier list, so its request was not sent)",
     "The drive is still sending a list that never ended: press Stop and then Start in the main window to connect "
     "again, then upload again.",
     "its request could not be sent to the drive", "upload again"},
    {"Japanese: the parameter window's list stalled", kLanguageJapanese, Job::Params, kParamList,
     "パラメータ一覧 (ドライバが前の一覧をまだ送信中のため、要求を送りませんでした)",
     "ドライバは終わらなかった一覧をまだ送信しています。メインウィンドウの停止(T)を押してから開始(S)を押して再接続し、"
     "もう一度アップロードしてください。",
     "要求をドライバへ送れませんでした", "もう一度アップロード"},
    {"English: the table window's list stalled", kLanguageEnglish, Job::Tables, kTableList,
     "the parameter list (the drive is still sending an earlier list, so its request was not sent)",
     "press Stop and then Start in the main window", "its request could not be sent to the drive", "upload again"},
};

class StreamLeftRunning : public BackupTest, public ::testing::WithParamInterface<HeldRow> {};

TEST_P(StreamLeftRunning, TheNextUploadSaysToStopAndStartAndThenWorks) {
  const HeldRow& row = GetParam();
  context.settings.wLanguage = row.language;
  connectDrive([](drivesim::SimDrive& d) { d.state().params.find(0)->value = 30; });
  DriveTransferWindow* other = open(row.stalled);
  ASSERT_TRUE(other);
  ASSERT_TRUE(uploaded(*other));
  ASSERT_TRUE(asked.asked.empty()) << asked.asked.front().message;

  // The other window's next list stalls: it ends with its own report, and
  // the drive goes on streaming (its key busy, its stop never answered).
  sim([&row](drivesim::SimDrive& d) { return d.faults().streams[row.list].stallAfter = 10; });
  ASSERT_TRUE(upload(*other));
  ASSERT_EQ(asked.asked.size(), 1u);
  ASSERT_TRUE(sim([](drivesim::SimDrive& d) { return d.streamCode().has_value(); })) << "the drive still streams";
  QPointer<DriveTransferWindow> closing = other;
  other->close();
  ASSERT_TRUE(waitFor([&] { return !closing || !closing->isVisible(); }));

  // The backup's upload: the I/O reads go out, the list's start cannot.
  DriveTransferWindow* w = open(Job::Backup);
  ASSERT_TRUE(w);
  asked.asked.clear();
  ASSERT_TRUE(upload(*w));
  ASSERT_EQ(asked.asked.size(), 1u) << "one report";
  const std::string report = asked.asked.front().message;
  EXPECT_NE(report.find(row.what), std::string::npos) << report;
  EXPECT_EQ(report.find(row.notWhat), std::string::npos) << report;
  EXPECT_EQ(countOf(report, row.note), 1) << report;
  EXPECT_EQ(countOf(report, row.again), 1) << "one advice, the note's; not to check the drive: " << report;
  EXPECT_NE(lastLine(report).find(row.note), std::string::npos) << "the note is the report's last line: " << report;
  std::string accelerator;
  EXPECT_EQ(report.find(services::csSplitAccel(services::csGetLangText(1134), accelerator)), std::string::npos)
      << "Init does not help: " << report;
  EXPECT_FALSE(window->controlEnabled(shell::MainControl::cmdInit)) << "Init is off";
  EXPECT_TRUE(w->button(TransferButton::Upload)->isEnabled());
  {
    // The report as its box shows it.
    const auto& told = asked.asked.front();
    windows::MsgBoxWindow box(QString::fromStdString(told.title), told.buttons, QString::fromStdString(report),
                              nullptr);
    EXPECT_TRUE(box.messageText().fits()) << report;
    tev::testing::saveScreenshot(box, "frmMsgBox_backup_" + tev::testing::caseName(row.name) + ".png");
  }

  // Stop, then Start: the drive's stream ends with the new connection, and
  // the upload takes what the drive holds.
  sim([](drivesim::SimDrive& d) {
    d.faults().streams.clear();
    d.state().params.find(0)->value = 44;
    return 0;
  });
  window->model().cmdChOpeClick();
  ASSERT_TRUE(waitFor([&] { return !window->model().sequence().active() && !context.connection.boChActive; }, 30000))
      << "Stop";
  const ConnectOutcome start = pressConnect(30000);
  ASSERT_TRUE(start.ended);
  ASSERT_TRUE(context.connection.boChActive && !context.connection.boTermOnly) << start.failure;
  w = open(Job::Backup);
  ASSERT_TRUE(w);
  asked.asked.clear();
  ASSERT_TRUE(upload(*w));
  EXPECT_TRUE(asked.asked.empty()) << asked.asked.front().message;
  EXPECT_FALSE(w->viewText().isEmpty());
  EXPECT_EQ(context.viewerTables().udViewParamValues[0].wValue, 44);
}

INSTANTIATE_TEST_SUITE_P(Rows, StreamLeftRunning, ::testing::ValuesIn(kHeldRows), tev::testing::RowName{});

// ---- the first upload's list out of order ---------------------------------

struct OrderRow {
  const char* name;
  std::int32_t language;
  std::uint16_t list;
  bool swap;  // two records swapped; else one lost
  int at;
  const char* says;
  const char* notSays;
};

std::ostream& operator<<(std::ostream& out, const OrderRow& row) { return out << row.name; }

const OrderRow kOrderRows[] = {
    {"English: two parameter records swapped", kLanguageEnglish, kParamList, true, 40,
     "the whole parameter list (its records came out of order)", "cut off"},
    {"Japanese: two parameter records swapped", kLanguageJapanese, kParamList, true, 40,
     "パラメータ一覧の全体 (レコードが順序どおりに届きませんでした)", "途中で切れました"},
    {"English: the operation table's first two records swapped", kLanguageEnglish, kTableList, true, 0,
     "the whole operation table (its records came out of order)", "cut off"},
    {"Japanese: the operation table's first two records swapped", kLanguageJapanese, kTableList, true, 0,
     "運転テーブルの全体 (レコードが順序どおりに届きませんでした)", "途中で切れました"},
    {"English: a parameter record lost", kLanguageEnglish, kParamList, false, 40,
     "the whole parameter list (the list was cut off)", "out of order"},
};

class FirstUploadOutOfOrder : public BackupTest, public ::testing::WithParamInterface<OrderRow> {};

TEST_P(FirstUploadOutOfOrder, ItsReportSaysSoAndUploadIsOnAgain) {
  const OrderRow& row = GetParam();
  context.settings.wLanguage = row.language;
  connectDrive([](drivesim::SimDrive& d) { d.state().params.find(0)->value = 30; });
  DriveTransferWindow* w = open(Job::Backup);
  ASSERT_TRUE(w);
  ASSERT_TRUE(w->viewText().isEmpty()) << "nothing uploaded yet";
  sim([&row](drivesim::SimDrive& d) {
    (row.swap ? d.faults().streams[row.list].swapAt : d.faults().streams[row.list].lostAt) = row.at;
    return 0;
  });
  ASSERT_TRUE(upload(*w));
  ASSERT_EQ(asked.asked.size(), 1u) << "one report";
  const std::string report = asked.asked.front().message;
  EXPECT_NE(report.find(row.says), std::string::npos) << report;
  EXPECT_EQ(report.find(row.notSays), std::string::npos) << report;
  EXPECT_TRUE(w->viewText().isEmpty()) << "nothing of the upload is shown";
  EXPECT_FALSE(context.connection.boReinitNeeded) << "the link holds";
  EXPECT_FALSE(context.jobs.running());
  shoot(*w, std::string("maintenance_backup_first_upload_") + (row.language == kLanguageJapanese ? "ja_" : "en_") +
                (row.list == kParamList ? "params" : "tables") + (row.swap ? "_swapped.png" : "_lost.png"));
  // Upload can be pressed again; Download and Save wait for a text.
  EXPECT_TRUE(w->button(TransferButton::Upload)->isEnabled());
  EXPECT_FALSE(w->button(TransferButton::Download)->isEnabled());
  EXPECT_FALSE(w->button(TransferButton::Save)->isEnabled());
  EXPECT_TRUE(w->button(TransferButton::Open)->isEnabled());
  EXPECT_TRUE(w->button(TransferButton::Close)->isEnabled());

  // The next upload, on a sound line, takes the drive's values.
  sim([](drivesim::SimDrive& d) {
    d.faults().streams.clear();
    d.state().params.find(0)->value = 55;
    return 0;
  });
  asked.asked.clear();
  ASSERT_TRUE(upload(*w));
  EXPECT_TRUE(asked.asked.empty()) << asked.asked.front().message;
  EXPECT_FALSE(w->viewText().isEmpty());
  EXPECT_EQ(context.viewerTables().udViewParamValues[0].wValue, 55);
  EXPECT_TRUE(w->button(TransferButton::Upload)->isEnabled());
  EXPECT_TRUE(w->button(TransferButton::Download)->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Rows, FirstUploadOutOfOrder, ::testing::ValuesIn(kOrderRows), tev::testing::RowName{});

// ---- a multi-drop start that failed ---------------------------------------

struct FailedStartRow {
  const char* name;
  std::int32_t language;
  const char* uploadSays;    // the upload's note
  const char* downloadSays;  // the download's report, at its start
  const char* lost;          // what neither may say: the lost link
  const char* uploadStopped; // nor, for the download, the upload's words
  bool downloadFirst;        // Download pressed before Upload
};

std::ostream& operator<<(std::ostream& out, const FailedStartRow& row) { return out << row.name; }

const FailedStartRow kFailedStartRows[] = {
    {"English", kLanguageEnglish,
     "There is no connection to the drive: press Start in the main window to connect, then upload again.",
     "Restore of a backup did not run: there is no connection to the drive. Press Start in the main window to "
     "connect, then try again.",
     "lost", "The upload stopped", false},
    {"English, Download first", kLanguageEnglish,
     "There is no connection to the drive: press Start in the main window to connect, then upload again.",
     "Restore of a backup did not run: there is no connection to the drive. Press Start in the main window to "
     "connect, then try again.",
     "lost", "The upload stopped", true},
    {"Japanese", kLanguageJapanese,
     "ドライバと接続していません。メインウィンドウの開始(S)を押して接続してから、もう一度アップロードしてください。",
     "ドライバと接続していないため、バックアップの復元は実行されませんでした。メインウィンドウの開始(S)を押して接続してから"
     "、もう一度実行してください。",
     "切断", "アップロードを中止しました", false},
    {"Japanese, Download first", kLanguageJapanese,
     "ドライバと接続していません。メインウィンドウの開始(S)を押して接続してから、もう一度アップロードしてください。",
     "ドライバと接続していないため、バックアップの復元は実行されませんでした。メインウィンドウの開始(S)を押して接続してから"
     "、もう一度実行してください。",
     "切断", "アップロードを中止しました", true},
};

class MultiDropFailedStart : public BackupTest, public ::testing::WithParamInterface<FailedStartRow> {
 protected:
  int requests() {
    return line->withDrive(0, [](drivesim::SimDrive& d) { return d.stats().requests; }) +
           line->withDrive(3, [](drivesim::SimDrive& d) { return d.stats().requests; });
  }
  void chooseChannel(const char* prefix) {
    const std::vector<shell::ChannelEntry>& channels = window->model().view().channels;
    const auto entry = std::find_if(channels.begin(), channels.end(),
                                    [prefix](const shell::ChannelEntry& e) { return e.text.rfind(prefix, 0) == 0; });
    ASSERT_NE(entry, channels.end()) << prefix;
    window->model().cmbChClick(static_cast<std::int32_t>(entry - channels.begin()));
  }
};

TEST_P(MultiDropFailedStart, UploadAndDownloadSayOnceThatThereIsNoConnection) {
  const FailedStartRow& row = GetParam();
  context.settings.wLanguage = row.language;
  context.settings.wConnectMode = 0;
  startLine([](drivesim::SimLine& l) {
    l.addDrive(0, drivesim::DrivePreset::of(drivesim::Family::J6));
    l.addDrive(3, drivesim::DrivePreset::of(drivesim::Family::J6));
    // The drive on CH3 answers the line's scan, then no status read.
    l.withDrive(3, [](drivesim::SimDrive& d) { d.faults().muteAtCode = kGetParamCode; });
  });
  startWindow();
  openPort();
  ASSERT_TRUE(context.connection.boPortOpen);

  // The backup window, opened while the port is open, holds a backup file.
  BackupWindow* w = openBackup();
  ASSERT_TRUE(w);
  const std::string file = (files.path() / "sample.wha").string();
  std::ofstream(file, std::ios::binary) << "-- Tev09 series --\r\nTevJ6\r\n{Operation Table Data}\r\n"
                                           "5                       | 0011         0000         00000000    \r\n";
  chooser.answers = {file};
  w->button(TransferButton::Open)->click();
  ASSERT_FALSE(w->viewText().isEmpty());

  // The start on CH3 fails: the drive does not answer its start-up check.
  chooseChannel("CH3:");
  const ConnectOutcome start = pressConnect(30000);
  ASSERT_TRUE(start.ended);
  ASSERT_TRUE(context.connection.boTermOnly) << "restricted operation: " << start.failure;
  ASSERT_TRUE(w->isVisible());

  const int before = requests();
  std::string accelerator;
  const std::string init = services::csSplitAccel(services::csGetLangText(1134), accelerator);
  const std::string lang = row.language == kLanguageJapanese ? "ja" : "en";
  const auto uploadOnce = [&] {
    asked.asked.clear();
    ASSERT_TRUE(upload(*w));
    EXPECT_EQ(requests(), before) << "nothing went out";
    const std::vector<std::string> reports = reportsOf(asked);
    ASSERT_EQ(reports.size(), 1u) << "one report";
    // The note alone: no read was asked, so none is named; one advice.
    EXPECT_EQ(lastLine(reports[0]), row.uploadSays) << reports[0];
    EXPECT_EQ(reports[0].find(row.uploadStopped), std::string::npos) << "no read named: " << reports[0];
    EXPECT_EQ(reports[0].find(row.lost), std::string::npos) << reports[0];
    EXPECT_EQ(reports[0].find(init), std::string::npos) << "Init does not help: " << reports[0];
    const auto& told = asked.asked.back();
    windows::MsgBoxWindow box(QString::fromStdString(told.title), told.buttons, QString::fromStdString(told.message),
                              nullptr);
    tev::testing::saveScreenshot(box, "frmMsgBox_backup_upload_no_connection_" + lang + ".png");
  };
  const auto downloadOnce = [&] {
    asked.asked.clear();
    ASSERT_TRUE(w->button(TransferButton::Download)->isEnabled());
    ASSERT_TRUE(download(*w));
    // The download's report: the main window shows it once the run has ended.
    ASSERT_TRUE(waitFor([&] { return !reportsOf(asked).empty(); }, 10000)) << "the download's report";
    // The window is active again as its report closes: no upload follows the
    // download that did not run.
    activate(*w);
    EXPECT_FALSE(w->upload().boUploading()) << "no upload after the download";
    EXPECT_FALSE(w->frame().boDownloading);
    EXPECT_FALSE(asked.saw(29)) << "the family of a drive not connected is not asked about";
    const std::vector<std::string> reports = reportsOf(asked);
    EXPECT_EQ(requests(), before) << "nothing went out";
    ASSERT_EQ(reports.size(), 1u) << "one box: " << reports.back();
    EXPECT_NE(reports[0].find(row.downloadSays), std::string::npos) << reports[0];
    EXPECT_EQ(reports[0].find(row.uploadStopped), std::string::npos) << reports[0];
    EXPECT_EQ(reports[0].find(row.lost), std::string::npos) << reports[0];
    EXPECT_EQ(reports[0].find(init), std::string::npos) << "Init does not help: " << reports[0];
    const auto& told = asked.asked.back();
    windows::MsgBoxWindow box(QString::fromStdString(told.title), told.buttons, QString::fromStdString(told.message),
                              nullptr);
    tev::testing::saveScreenshot(box, "frmMsgBox_backup_download_no_connection_" + lang + ".png");
    if (windows::ViewStatusWindow* status = w->writeProgress()) status->cmdOK()->click();
  };
  if (row.downloadFirst) {
    downloadOnce();
    uploadOnce();
  } else {
    uploadOnce();
    downloadOnce();
  }

  // Stop ends the restricted operation; a start on the sound drive connects,
  // and the backup's upload works.
  window->model().cmdChOpeClick();
  ASSERT_TRUE(waitFor([&] { return !window->model().sequence().active() && !context.connection.boChActive; }, 30000));
  chooseChannel("CH0:");
  const ConnectOutcome again = pressConnect(30000);
  ASSERT_TRUE(again.ended);
  ASSERT_TRUE(context.connection.boChActive && !context.connection.boTermOnly) << again.failure;
  w = openBackup();
  ASSERT_TRUE(w);
  asked.asked.clear();
  ASSERT_TRUE(upload(*w));
  EXPECT_TRUE(asked.asked.empty()) << asked.asked.front().message;
  EXPECT_FALSE(w->viewText().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Languages, MultiDropFailedStart, ::testing::ValuesIn(kFailedStartRows),
                         tev::testing::RowName{});

// ---- the parameter list cut by a lost link --------------------------------

struct CutRow {
  const char* name;
  std::int32_t language;
  bool hangUp;  // the line hangs up; else the drive falls silent (and comes back)
  const char* says;
  const char* mayBeOpen;
  const char* init;  // the report's last line
};

std::ostream& operator<<(std::ostream& out, const CutRow& row) { return out << row.name; }

const CutRow kCutRows[] = {
    {"English: the line hangs up", kLanguageEnglish, true, "the whole parameter list (the list was cut off)",
     "The drive may still have its protected parameters open. Check the drive before going on.",
     "The link to the drive was lost: press Init in the main window to connect again, then upload again."},
    {"Japanese: the line hangs up", kLanguageJapanese, true, "パラメータ一覧の全体 (一覧が途中で切れました)",
     "ドライバの保護パラメータが開いたままの可能性があります。続ける前にドライバを確認してください。",
     "ドライバとの通信が切断されました。メインウィンドウの初期化(I)を押して再接続してから、もう一度アップロードしてください。"},
    {"English: the drive falls silent", kLanguageEnglish, false, "the whole parameter list (the list was cut off)",
     "The drive may still have its protected parameters open. Check the drive before going on.",
     "The link to the drive was lost: press Init in the main window to connect again, then upload again."},
    {"Japanese: the drive falls silent", kLanguageJapanese, false, "パラメータ一覧の全体 (一覧が途中で切れました)",
     "ドライバの保護パラメータが開いたままの可能性があります。続ける前にドライバを確認してください。",
     "ドライバとの通信が切断されました。メインウィンドウの初期化(I)を押して再接続してから、もう一度アップロードしてください。"},
};

// The time from the link given up (the main window told) to the report, and
// how long that may take on a loaded machine: the report waits for nothing
// the drive would have to answer.
constexpr int kReportBoundMs = 3000;

class ParamListCut : public BackupTest, public ::testing::WithParamInterface<CutRow> {};

TEST_P(ParamListCut, TheReportComesAtOnceWithTheInitLineLast) {
  const CutRow& row = GetParam();
  context.settings.wLanguage = row.language;
  connectDrive([](drivesim::SimDrive& d) { d.state().params.find(0)->value = 30; });
  BackupWindow* w = openBackup();
  ASSERT_TRUE(w);
  ASSERT_TRUE(upload(*w));
  ASSERT_TRUE(asked.asked.empty()) << asked.asked.front().message;

  // The parameter list stalls after 20 records, then the link goes.
  sim([](drivesim::SimDrive& d) { return d.faults().streams[kParamList].stallAfter = 20; });
  const int recordsBefore = sim([](drivesim::SimDrive& d) { return d.stats().recordsSent; });
  w->button(TransferButton::Upload)->click();
  ASSERT_TRUE(waitFor([&] { return sim([](drivesim::SimDrive& d) { return d.stats().recordsSent; }) >= recordsBefore + 20; },
                      30000));
  if (row.hangUp) {
    line->hangUp();
  } else {
    sim([](drivesim::SimDrive& d) { return d.mute(), 0; });
  }
  QElapsedTimer given;
  ASSERT_TRUE(waitFor([&] { return context.connection.boReinitNeeded; }, 30000)) << "the link is given up";
  given.start();
  ASSERT_TRUE(waitFor([&] { return !asked.asked.empty(); }, 30000)) << "the report";
  EXPECT_LT(given.elapsed(), kReportBoundMs) << "the report comes as soon as the link is given up";
  ASSERT_TRUE(uploaded(*w));
  ASSERT_TRUE(waitFor([&] { return !context.jobs.running(); }));
  ASSERT_EQ(asked.asked.size(), 1u) << "one report";
  const std::string report = asked.asked.front().message;
  EXPECT_NE(report.find(row.says), std::string::npos) << report;
  EXPECT_EQ(countOf(report, row.init), 1) << "the Init line once: " << report;
  EXPECT_EQ(lastLine(report), row.init) << "the Init line last: " << report;
  EXPECT_NE(report.find(row.mayBeOpen), std::string::npos) << report;
  // One advice: to upload again, the Init line's; to check the drive, the
  // protected parameters' note.
  const bool ja = row.language == kLanguageJapanese;
  EXPECT_EQ(countOf(report, ja ? "もう一度アップロード" : "upload again"), 1) << report;
  EXPECT_EQ(countOf(report, ja ? "ドライバを確認" : "Check the drive"), 1) << report;
  EXPECT_EQ(countOf(report, ja ? "ドライバと接続を確認" : "its connection"), 0) << report;
  {
    const auto& told = asked.asked.front();
    windows::MsgBoxWindow box(QString::fromStdString(told.title), told.buttons, QString::fromStdString(report),
                              nullptr);
    EXPECT_TRUE(box.messageText().fits()) << report;
    tev::testing::saveScreenshot(box, "frmMsgBox_backup_" + tev::testing::caseName(row.name) + ".png");
  }
  EXPECT_TRUE(w->viewText().size() > 0) << "the text keeps the earlier upload";
  if (row.hangUp) return;  // the line stays dead

  // The drive back: Init connects again, and the next upload works.
  sim([](drivesim::SimDrive& d) {
    d.faults().streams.clear();
    d.state().params.find(0)->value = 66;
    return 0;
  });
  ASSERT_TRUE(initReconnects());
  asked.asked.clear();
  ASSERT_TRUE(upload(*w));
  EXPECT_TRUE(asked.asked.empty()) << asked.asked.front().message;
  EXPECT_EQ(context.viewerTables().udViewParamValues[0].wValue, 66);
}

INSTANTIATE_TEST_SUITE_P(Rows, ParamListCut, ::testing::ValuesIn(kCutRows), tev::testing::RowName{});

}  // namespace
}  // namespace tev::maintenance::testing
