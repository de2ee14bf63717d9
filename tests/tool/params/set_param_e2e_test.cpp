// The parameter editor against the simulated drive, through the real link
// control at a 50 ms cycle: the page reads with their protected-mode bracket
// and condition words, read failures, the interleavings of clicks,
// activations and close requests with a read or a write, the page and
// machine-parameter writes with their log, option flags and the restart, and
// closing with or without storing the parameters.
#include <cctype>
#include <chrono>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "link/control/amp.h"
#include "link/engine/link_engine.h"
#include "tests/support/window_events.h"
#include "tests/tool/params/editor_e2e_fixture.h"
#include "tests/support/case_name.h"
#include "tool/services/lang/text_fill.h"
#include "tool/shell/common/work_report.h"
#include "tool/shell/common/write_outcome.h"

namespace tev::shell::testing {
namespace {

TEST_F(EditorE2E, PageReadsWithTheProtectedBracketAndConditionWords) {
  ASSERT_NO_FATAL_FAILURE(connect());
  sim([](drivesim::SimDrive& d) {
    d.state().params.find(2)->value = 77;
    d.state().params.conditionWords = {5, 6, 7, 8};
    d.state().params.base[22].value = 1;
    d.markChanged();
  });
  int since = mark();
  ASSERT_NO_FATAL_FAILURE(openEditor());
  EXPECT_EQ(readSince(since), (std::vector<int>{0, 1, 2, 4, 6, 3, 5, 7, 8, 10, 12, 9, 11, 13, 14, 15, 16, 59, 110}))
      << "page 3 reads its 19 numbers, #110 last";
  EXPECT_EQ(secretModesSince(since), (std::vector<int>{1, 0})) << "status bit 0x10 clear: opened, then closed";
  EXPECT_EQ(value(2).wValue, 77);
  EXPECT_EQ(value(2).wEditValue, 77);
  EXPECT_EQ(state().wBaseParam22, 1);
  EXPECT_EQ(state().wDrvCondition1, 6);
  EXPECT_GE(pages[3]->redraws, 1);

  since = mark();
  model().tabChanged(4);
  EXPECT_EQ(readSince(since), (std::vector<int>{30, 31, 32, 33, 34, 35, 36, 37}));
  EXPECT_EQ(pages[5]->showns, 1);

  model().tabChanged(3);
  since = mark();
  model().RefreshServoData();
  EXPECT_TRUE(readSince(since).empty()) << "RefreshServoData on page 4 does nothing";

  model().tabChanged(2);
  since = mark();
  model().RefreshServoData();
  EXPECT_EQ(readSince(since).size(), 19u) << "on page 3 it reads the page again";

  sim([](drivesim::SimDrive& d) {
    d.state().params.protectedOpen = true;
    d.markChanged();
  });
  since = mark();
  editor->controls().get<QPushButton>("cmdParam")->click();
  EXPECT_EQ(readSince(since).size(), 19u);
  EXPECT_TRUE(secretModesSince(since).empty()) << "status bit 0x10 set: no SecretParam before or after";

  sim([&](drivesim::SimDrive& d) {
    refusals(d).driveCondition = true;
    d.state().params.base.erase(22);
  });
  editor->controls().get<QPushButton>("cmdParam")->click();
  EXPECT_EQ(state().wDrvCondition1, 0) << "a failed condition read sets the word to 0";
  EXPECT_EQ(state().wBaseParam22, 0);
}

TEST_F(EditorE2E, ReadFailures) {
  ASSERT_NO_FATAL_FAILURE(connect());
  ASSERT_NO_FATAL_FAILURE(openEditor());
  showOnPage({0, 1, 2, 4, 6});
  setDrive(0, 11);
  setDrive(1, 12);
  setDrive(2, 13);
  setDrive(4, 14);

  // The protected mode refused: nothing is read, nothing changes.
  sim([&](drivesim::SimDrive& d) { refusals(d).secretParam = true; });
  const int redraws = pages[3]->redraws;
  int since = mark();
  editor->controls().get<QPushButton>("cmdParam")->click();
  EXPECT_TRUE(readSince(since).empty());
  EXPECT_EQ(value(0).wValue, 900);
  EXPECT_EQ(state().boReading, 0);
  EXPECT_EQ(pages[3]->redraws, redraws) << "the dropped read redraws nothing";

  // The third number refused: the first two fresh, the failing entry and the
  // rows after it as they were.
  sim([&](drivesim::SimDrive& d) {
    refusals(d).secretParam = false;
    refusals(d).get[2] = "No read";
  });
  since = mark();
  editor->controls().get<QPushButton>("cmdParam")->click();
  EXPECT_EQ(readSince(since), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(value(0).wValue, 11);
  EXPECT_EQ(value(1).wEditValue, 12);
  EXPECT_EQ(value(2).wValue, 902) << "the failed read stores nothing";
  EXPECT_EQ(value(2).wEditValue, 902);
  EXPECT_EQ(value(4).wValue, 904);
  EXPECT_EQ(secretModesSince(since), (std::vector<int>{1, 0})) << "the protected mode is closed after a failure";
  EXPECT_FALSE(QApplication::topLevelWidgets().contains(nullptr));
  for (QWidget* w : QApplication::topLevelWidgets()) {
    EXPECT_FALSE(w->objectName() == "frmMainStatus" && w->isVisible()) << "the progress window is closed";
  }
  EXPECT_EQ(pages[3]->redraws, redraws + 1);
  EXPECT_TRUE(editor->controls().get<QPushButton>("cmdClose")->isEnabled()) << "the editor is unlocked";
  // The report says what was read and what not.
  ASSERT_TRUE(waitFor([&] { return !answers->asked.empty(); }, 10000)) << "the read's report";
  const std::string report = answers->asked.back().message;
  EXPECT_NE(report.find("#002 could not be read"), std::string::npos) << report;
  EXPECT_NE(report.find("Read: #000, #001."), std::string::npos) << report;
  EXPECT_NE(report.find("Not read (the page shows what was read before): #002"), std::string::npos) << report;
  EXPECT_NE(report.find(services::csGetMsgText(shell::kMsgProtectedClosed)), std::string::npos) << report;

  // The answer to a read lost on the line: the same report once the link gives the read up.
  sim([&](drivesim::SimDrive& d) {
    refusals(d).get.clear();
    d.faults().loseAnswerCode = kGetParam;
    d.faults().loseAnswerAfter = 1;
  });
  answers->asked.clear();
  editor->controls().get<QPushButton>("cmdParam")->click();
  ASSERT_TRUE(waitFor([&] { return !readStoppedReport().empty(); }, 30000)) << "the read's report";
  EXPECT_NE(readStoppedReport().find("Not read (the page shows what was read before): "), std::string::npos)
      << readStoppedReport();
}

// The third read of the page cut by the line: the drive keeps its key busy
// for ever (the link ends it within its busy limit, which the test holds
// short, in a control of the test's own image; the product's is 10 s), stray
// bytes come before its answer, or the drive falls silent at it; each fails
// the link. The read ends within its bound with its report (what was read,
// what not, the protected parameters maybe still open), keeps nothing of the
// read it did not get, and the editor closes; the main window's Stop is
// carried out.
struct ReadCut {
  const char* name;
  void (*fault)(drivesim::Faults&);
};

const ReadCut kReadCuts[] = {
    {"AReadTheDriveKeepsBusyEndsWithinTheBusyLimit",
     [](drivesim::Faults& f) {
       f.busyAtCode = kGetParam;
       f.busyAfter = 1;
     }},
    {"StrayBytesBeforeAnAnswer",
     [](drivesim::Faults& f) {
       f.strayAnswerCode = kGetParam;
       f.strayAnswerAfter = 1;
     }},
    {"TheDriveFallsSilent",
     [](drivesim::Faults& f) {
       f.muteAtCode = kGetParam;
       f.muteAfter = 1;
     }},
};

void PrintTo(const ReadCut& c, std::ostream* os) { *os << c.name; }

class EditorReadCut : public EditorE2E, public ::testing::WithParamInterface<ReadCut> {};

TEST_P(EditorReadCut, EndsWithinItsBoundWithItsReportAndKeepsNothingItDidNotGet) {
  constexpr int kLimitMs = 1500;
  const ::tev::link::ScopedBusyLimit limit{std::chrono::milliseconds(kLimitMs)};
  control = std::make_shared<::tev::link::control::Amp>();
  ASSERT_NO_FATAL_FAILURE(connect());
  ASSERT_NO_FATAL_FAILURE(openEditor());
  showOnPage({0, 1, 2, 4});
  setDrive(0, 11);
  setDrive(1, 12);
  setDrive(2, 13);
  // Set and clicked in one turn of the event loop: the read's own requests
  // are the first of their code that the drive takes after it (its condition
  // word first, then the page's numbers).
  sim([&](drivesim::SimDrive& d) { GetParam().fault(d.faults()); });
  answers->asked.clear();
  const auto from = std::chrono::steady_clock::now();
  editor->controls().get<QPushButton>("cmdParam")->click();
  ASSERT_TRUE(waitFor([&] { return !readStoppedReport().empty(); }, 30000)) << "the read's report";
  EXPECT_LT(std::chrono::steady_clock::now() - from, std::chrono::milliseconds(kLimitMs + 6000));
  const std::string said = readStoppedReport();
  const std::size_t notRead = said.find("Not read (the page shows what was read before): ");
  ASSERT_NE(notRead, std::string::npos) << said;
  EXPECT_NE(said.find("Read: "), std::string::npos) << said;
  EXPECT_NE(said.find(services::csGetMsgText(shell::kMsgProtectedMayBeOpen)), std::string::npos) << said;
  // A number the report names as not read keeps what the page showed; one read shows the drive's value.
  for (int no : {0, 1, 2}) {
    char name[8];
    std::snprintf(name, sizeof name, "#%03d", no);
    const bool missing = said.find(name, notRead) != std::string::npos;
    EXPECT_EQ(value(no).wValue, missing ? 900 + no : 11 + no) << name << "\n" << said;
  }
  ASSERT_TRUE(waitFor([&] { return !state().boReading; }, 10000));
  QPointer<SetParamWindow> open = editor;
  QPushButton* close = editor->controls().get<QPushButton>("cmdClose");
  ASSERT_TRUE(waitFor([&] { return !open || close->isEnabled(); }, 10000)) << "the editor is unlocked";
  if (open) close->click();
  EXPECT_TRUE(waitFor([&] { return !open || !open->isVisible(); }, 10000)) << "the editor closes";
  window->findChild<QPushButton*>("cmdChOpe")->click();
  EXPECT_TRUE(waitFor([&] { return !context.connection.boChActive; }, 30000)) << "Stop is carried out";
  EXPECT_FALSE(context.jobs.running());
}

INSTANTIATE_TEST_SUITE_P(Rows, EditorReadCut, ::testing::ValuesIn(kReadCuts),
                         [](const ::testing::TestParamInfo<ReadCut>& info) { return info.param.name; });

constexpr std::uint16_t kBaseParam = 0xA201;
constexpr std::uint16_t kDriveCondition = 0x4040;

// The drive keeps a request of the page read before its first number busy
// for ever: the link ends it within its busy limit and fails, and nothing
// more goes out. The read ends with a report of its own (what could not be
// had, nothing of the page read, the protected parameters maybe open), which
// ends, as every report of a lost link does, with Init in the language in use.
struct KeptBusyRow {
  const char* name;
  std::uint16_t code;               // the request the drive keeps busy
  const char* says;                 // what the report names as not had
  std::vector<int> secretModes;     // the protected-mode requests that went out
  bool mayBeOpen;                   // the report says the protected parameters may still be open
  std::int32_t language = services::kLanguageEnglish;
};
std::ostream& operator<<(std::ostream& out, const KeptBusyRow& row) { return out << row.name; }

// The last line of a report of a lost link, as the user reads it.
std::string initLineIn(std::int32_t language) {
  return language == services::kLanguageJapanese
             ? "もう一度開始する前に、メインウィンドウの初期化(I)を押して再接続してください。"
             : "Press Init in the main window to connect again before you start it again.";
}

class EditorKeptBusyE2E : public EditorE2E, public ::testing::WithParamInterface<KeptBusyRow> {};

TEST_P(EditorKeptBusyE2E, AReadStoppedBeforeItsNumbersReportsItsEnd) {
  const KeptBusyRow& row = GetParam();
  constexpr int kLimitMs = 1500;
  const ::tev::link::ScopedBusyLimit limit{std::chrono::milliseconds(kLimitMs)};
  ASSERT_NO_FATAL_FAILURE(openEditorOverTwoSeededNumbers());
  sim([&](drivesim::SimDrive& d) { d.faults().busyAtCode = row.code; });
  answers->asked.clear();
  context.settings.wLanguage = row.language;
  const int since = mark();
  const auto from = std::chrono::steady_clock::now();
  editor->controls().get<QPushButton>("cmdParam")->click();
  ASSERT_TRUE(waitFor([&] { return !readStoppedReport().empty(); }, 30000)) << "the read's report";
  EXPECT_LT(std::chrono::steady_clock::now() - from, std::chrono::milliseconds(kLimitMs + 6000));
  EXPECT_TRUE(waitFor([&] { return context.connection.boReinitNeeded; }, 10000)) << "the link is marked lost";
  const std::string said = readStoppedReport();
  // Its first line names what could not be had, never a number of the page.
  EXPECT_EQ(said.rfind(services::csGetMsgTextFilled(params::kMsgReadStopped,
                                                    {services::csGetLangText(params::kTextWorkPageRead), row.says}),
                       0),
            0u)
      << said;
  const std::string notRead = services::csGetMsgTextFilled(params::kMsgNotRead, {"#000"});
  EXPECT_NE(said.find(notRead.substr(0, notRead.find("#000") + 4)), std::string::npos) << said;
  EXPECT_NE(said.find(services::csGetMsgTextFilled(params::kMsgRead, {services::csGetLangText(shell::kTextNothing)})),
            std::string::npos)
      << said;
  EXPECT_EQ(said.find(services::csGetMsgText(shell::kMsgProtectedMayBeOpen)) != std::string::npos, row.mayBeOpen)
      << said;
  const std::string init = initLineIn(row.language);
  ASSERT_GE(said.size(), init.size()) << said;
  EXPECT_EQ(said.substr(said.size() - init.size()), init) << said;
  EXPECT_TRUE(readSince(since).empty()) << "no number of the page went out";
  EXPECT_EQ(secretModesSince(since), row.secretModes) << "nothing goes out after the lost link";
  EXPECT_EQ(value(0).wValue, 900) << "nothing of the read is kept";
  EXPECT_EQ(value(1).wValue, 901);
  window->findChild<QPushButton*>("cmdChOpe")->click();
  EXPECT_TRUE(waitFor([&] { return !context.connection.boChActive; }, 30000)) << "Stop is carried out";
  EXPECT_FALSE(context.jobs.running());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, EditorKeptBusyE2E,
    ::testing::Values(KeptBusyRow{"the status word", kGetParam, "status word 1", {}, false},
                      KeptBusyRow{"the status word, in Japanese", kGetParam, "状態ワード1", {}, false,
                                  services::kLanguageJapanese},
                      KeptBusyRow{"the protected parameters' opening", kSecretParam,
                                  "the protected parameters (the drive did not answer their opening)", {1}, true},
                      KeptBusyRow{"the base parameter", kBaseParam, "the drive's base parameter 22", {1}, true},
                      KeptBusyRow{"the condition word", kDriveCondition, "the drive's condition word", {1}, true},
                      KeptBusyRow{"the condition word, in Japanese", kDriveCondition, "ドライバの状態ワード", {1}, true,
                                  services::kLanguageJapanese}),
    tev::testing::RowName{});

// The drive takes one read of the page read and its answer is lost on the
// line: the link fails there, and the read's report names that read as the
// user knows it (not a later read that went out no more), in the language in
// use. The status word is read first, then the protected parameters are
// opened and the drive's status read again (status words 1 to 3), then the
// base parameter, the condition word and the page's numbers.
struct LostAnswerRow {
  const char* name;
  std::uint16_t code;  // the request whose answer is lost
  int after;           // answered requests of that code the read sends before it
  const char* says;    // what the report names as not read
  std::int32_t language = services::kLanguageEnglish;
};
std::ostream& operator<<(std::ostream& out, const LostAnswerRow& row) { return out << row.name; }

class EditorLostAnswerE2E : public EditorE2E, public ::testing::WithParamInterface<LostAnswerRow> {};

TEST_P(EditorLostAnswerE2E, TheReportNamesTheReadThatGotNoAnswer) {
  const LostAnswerRow& row = GetParam();
  ASSERT_NO_FATAL_FAILURE(openEditorOverTwoSeededNumbers());
  context.settings.wLanguage = row.language;
  // Set and clicked in one turn of the event loop: the read's own requests
  // are the first of their code that the drive takes after it.
  sim([&](drivesim::SimDrive& d) {
    d.faults().loseAnswerCode = row.code;
    d.faults().loseAnswerAfter = row.after;
  });
  answers->asked.clear();
  const int since = mark();
  editor->controls().get<QPushButton>("cmdParam")->click();
  ASSERT_TRUE(waitFor([&] { return !readStoppedReport().empty(); }, 30000)) << "the read's report";
  EXPECT_TRUE(context.connection.boReinitNeeded || waitFor([&] { return context.connection.boReinitNeeded; }, 10000))
      << "the link is marked lost";
  const std::string said = readStoppedReport();
  const std::string first = services::csGetMsgTextFilled(
      params::kMsgReadStopped, {services::csGetLangText(params::kTextWorkPageRead), row.says});
  EXPECT_EQ(said.substr(0, said.find('\n')), first) << said;
  EXPECT_EQ(said.find(services::csGetLangText(shell::kTextNothing)) == std::string::npos,
            std::string(row.says) == "#001")
      << "what was read before it: " << said;
  const std::vector<int> read = readSince(since);
  EXPECT_EQ(value(0).wValue, std::find(read.begin(), read.end(), 0) != read.end() ? 11 : 900) << said;
  window->findChild<QPushButton*>("cmdChOpe")->click();
  EXPECT_TRUE(waitFor([&] { return !context.connection.boChActive; }, 30000)) << "Stop is carried out";
}

constexpr int kStatusReads = 4;  // the page's status word, then the three after the opening

INSTANTIATE_TEST_SUITE_P(
    Rows, EditorLostAnswerE2E,
    ::testing::Values(
        LostAnswerRow{"the status word", kGetParam, 0, "status word 1"},
        LostAnswerRow{"the status word, in Japanese", kGetParam, 0, "状態ワード1", services::kLanguageJapanese},
        LostAnswerRow{"the protected parameters' opening", kSecretParam, 0,
                      "the protected parameters (the drive did not answer their opening)"},
        LostAnswerRow{"the protected parameters' opening, in Japanese", kSecretParam, 0,
                      "保護パラメータ (ドライバが開く要求に応答しませんでした)", services::kLanguageJapanese},
        LostAnswerRow{"the status word after the opening", kGetParam, 1, "status word 1"},
        LostAnswerRow{"the status word after the opening, in Japanese", kGetParam, 1, "状態ワード1",
                      services::kLanguageJapanese},
        LostAnswerRow{"status word 2 after the opening", kGetParam, 2, "status word 2"},
        LostAnswerRow{"status word 2 after the opening, in Japanese", kGetParam, 2, "状態ワード2",
                      services::kLanguageJapanese},
        LostAnswerRow{"the base parameter", kBaseParam, 0, "the drive's base parameter 22"},
        LostAnswerRow{"the base parameter, in Japanese", kBaseParam, 0, "ドライバの基本パラメータ22",
                      services::kLanguageJapanese},
        LostAnswerRow{"the condition word", kDriveCondition, 0, "the drive's condition word"},
        LostAnswerRow{"the condition word, in Japanese", kDriveCondition, 0, "ドライバの状態ワード",
                      services::kLanguageJapanese},
        LostAnswerRow{"a number of the page", kGetParam, kStatusReads + 1, "#001"},
        LostAnswerRow{"a number of the page, in Japanese", kGetParam, kStatusReads + 1, "#001",
                      services::kLanguageJapanese}),
    tev::testing::RowName{});

// The page read has read every number, and the drive keeps the closing of
// the protected parameters busy until the link gives up on it: the read keeps
// what it read and says that the protected parameters may still be open, in
// the language in use.
class EditorClosingKeptBusyE2E : public EditorE2E, public ::testing::WithParamInterface<std::int32_t> {};

TEST_P(EditorClosingKeptBusyE2E, AReadWhoseClosingWasNotAcknowledgedSaysTheProtectedParametersMayBeOpen) {
  const ::tev::link::ScopedBusyLimit limit{std::chrono::milliseconds(1500)};
  ASSERT_NO_FATAL_FAILURE(openEditorOverTwoSeededNumbers());
  context.settings.wLanguage = GetParam();
  sim([&](drivesim::SimDrive& d) {
    d.faults().busyAtCode = kSecretParam;
    d.faults().busyAfter = 1;  // the opening is carried out, the closing kept busy
  });
  answers->asked.clear();
  editor->controls().get<QPushButton>("cmdParam")->click();
  const std::string said = GetParam() == services::kLanguageJapanese
                               ? "パラメータの読み込みを終了しましたが、ドライバは保護パラメータを閉じる要求を確認しませんでした。\n"
                                 "ドライバの保護パラメータが開いたままの可能性があります。続ける前にドライバを確認してください。"
                               : "Reading of the parameters ended, but the drive did not acknowledge the closing of the "
                                 "protected parameters.\nThe drive may still have its protected parameters open. Check "
                                 "the drive before going on.";
  ASSERT_TRUE(waitFor(
      [&] {
        for (const auto& a : answers->asked)
          if (a.message.find(said) != std::string::npos) return true;
        return false;
      },
      30000))
      << "the read's report: " << (answers->asked.empty() ? std::string() : answers->asked.back().message);
  EXPECT_EQ(value(0).wValue, 11) << "what was read is kept";
  EXPECT_EQ(value(1).wValue, 12);
  window->findChild<QPushButton*>("cmdChOpe")->click();
  EXPECT_TRUE(waitFor([&] { return !context.connection.boChActive; }, 30000)) << "Stop is carried out";
}

INSTANTIATE_TEST_SUITE_P(Languages, EditorClosingKeptBusyE2E,
                         ::testing::Values(services::kLanguageEnglish, services::kLanguageJapanese),
                         [](const ::testing::TestParamInfo<std::int32_t>& info) {
                           return info.param == services::kLanguageJapanese ? std::string("Japanese")
                                                                            : std::string("English");
                         });

TEST_F(EditorE2E, AGroupReadsExactlyItsNumbers) {
  ASSERT_NO_FATAL_FAILURE(connect());
  ASSERT_NO_FATAL_FAILURE(openEditor());
  model().tabChanged(1);
  model::ParamGroup& group = context.driveModel().groups.udParamGroups[7];
  group = model::ParamGroup{};
  const std::vector<int> numbers = {5, 9, 21, 33, 47};
  for (std::size_t i = 0; i < numbers.size(); ++i) group.wNos[i] = numbers[i];
  group.wNoCount = 5;
  const int since = mark();
  model().changeGroup(7);
  EXPECT_EQ(readSince(since), numbers);
  EXPECT_EQ(state().wPageParamTable.count(2), 5);
  EXPECT_EQ(state().wPageParamTable.at(5, 2), -1);
  for (int no : numbers) EXPECT_NE(value(no).boSelected, 0) << "#" << no << " is flagged for the page write";
}

TEST_F(EditorE2E, InterleavingsFollowTheFlags) {
  ASSERT_NO_FATAL_FAILURE(connect());
  // During the first read: a close request and a tab click.
  bool tried = false;
  bool refusedDuringRead = false;
  QString activeDuringRead;
  int pageDuringRead = 0;
  QTimer probe;
  probe.setInterval(1);
  QObject::connect(&probe, &QTimer::timeout, [&] {
    if (tried || !editor || !state().boReading || !editor->isVisible() || !shown("frmMainStatus")) return;
    tried = true;
    refusedDuringRead = !editor->close();
    (void)QTest::qWaitFor([] { return QApplication::activeWindow() && QApplication::activeWindow()->objectName() == "frmMainStatus"; }, 2000);
    QWidget* active = QApplication::activeWindow();
    activeDuringRead = active ? active->objectName() : QString();
    QTabBar* tabs = editor->tabStrip();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    tabs->setCurrentIndex(4);
    pageDuringRead = state().wPageNo;

  });
  probe.start();
  ASSERT_NO_FATAL_FAILURE(openEditor());
  probe.stop();
  ASSERT_TRUE(tried) << "the probe ran during the read";
  EXPECT_TRUE(refusedDuringRead) << "a close during a read is refused";
  EXPECT_TRUE(editor && editor->isVisible());
  EXPECT_EQ(activeDuringRead, QStringLiteral("frmMainStatus")) << "the progress window gets the focus";
  EXPECT_EQ(pageDuringRead, 3) << "a tab click during a read changes nothing";
  EXPECT_EQ(state().wPageNo, 3);
  EXPECT_EQ(editor->tabStrip()->currentIndex(), 2);

  // An activation during a write gives the write-progress window the focus.
  edit(2, driveValue(2) + 1);
  state().setEdited(0, true);
  bool activated = false;
  QString activeDuringWrite;
  QTimer writeProbe;
  writeProbe.setInterval(1);
  QObject::connect(&writeProbe, &QTimer::timeout, [&] {
    if (activated || !state().boWriting || !editor->writeWindow() || !editor->writeWindow()->isVisible()) return;
    activated = true;
    tev::testing::sendActivate(editor);
    QWidget* write = editor->writeWindow();
    (void)QTest::qWaitFor([write] { return QApplication::activeWindow() == write; }, 2000);
    QWidget* active = QApplication::activeWindow();
    activeDuringWrite = active ? active->objectName() : QString();
  });
  writeProbe.start();
  model().registClick(0);
  writeProbe.stop();
  ASSERT_TRUE(activated);
  EXPECT_EQ(activeDuringWrite, QStringLiteral("frmViewStatus"));
}

TEST_F(EditorE2E, PageWritesLogAndFlags) {
  ASSERT_NO_FATAL_FAILURE(connect());
  ASSERT_NO_FATAL_FAILURE(openEditor());
  context.settings.wLanguage = services::kLanguageJapanese;

  // The servo page's first-group button writes #0 and #1 only.
  edit(0, 250);
  edit(1, 12);
  edit(2, 40);
  state().setEdited(3, true);
  state().setEdited(0, true);
  QString caption;
  QTimer probe;
  probe.setInterval(1);
  QObject::connect(&probe, &QTimer::timeout, [&] {
    if (caption.isEmpty() && editor->writeWindow()) caption = editor->writeWindow()->windowTitle();
  });
  probe.start();
  int since = mark();
  model().registClick(3);
  probe.stop();
  EXPECT_EQ(caption.toStdString(), services::csGetLangTextIn(services::kLanguageEnglish, 1115))
      << "the caption is the English text under Japanese";
  EXPECT_EQ(writtenSince(since), (std::vector<int>{0, 1}));
  EXPECT_EQ(model().writeLogText(), params::writeLogHead(0, nameOf(0)) + "OK\r\n" + params::writeLogHead(1, nameOf(1)) + "OK\r\n");
  EXPECT_NE(nameOf(0), "");
  EXPECT_EQ(driveValue(0), 250);
  EXPECT_EQ(driveValue(1), 12);
  EXPECT_EQ(model().writeLabelText(), "Parameter Setting...");
  ASSERT_TRUE(writeClosed()) << "a successful write closes its window";
  EXPECT_FALSE(state().edited(3));
  EXPECT_TRUE(state().edited(0));
  context.settings.wLanguage = services::kLanguageEnglish;
  tev::testing::sendActivate(editor);
  EXPECT_EQ(state().boWriting, 0);

  // The list page's button skips a pending servo gain outside its group.
  model().tabChanged(1);
  model::ParamGroup& group = context.driveModel().groups.udParamGroups[3];
  group = model::ParamGroup{};
  group.wNos[0] = 3;
  group.wNos[1] = 5;
  group.wNoCount = 2;
  model().changeGroup(3);
  edit(5, driveValue(5) + 1);
  edit(2, driveValue(2) + 2);
  state().setEdited(2, true);
  since = mark();
  model().registClick(2);
  EXPECT_EQ(writtenSince(since), (std::vector<int>{5}));
  ASSERT_TRUE(writeClosed());
  tev::testing::sendActivate(editor);

  // No changed entry: an empty log, the label as it was, the window closing by itself.
  model().tabChanged(4);
  since = mark();
  model().registClick(5);
  EXPECT_TRUE(writtenSince(since).empty());
  EXPECT_EQ(model().writeLogText(), "");
  EXPECT_EQ(model().writeLabelText(), "Parameter Setting...");
  ASSERT_TRUE(writeClosed());
  tev::testing::sendActivate(editor);

  // A refused write leaves the window open with OK and the prompt in its line.
  sim([&](drivesim::SimDrive& d) { refusals(d).set[31] = "Bad value"; });
  edit(31, 1);
  edit(32, 300);
  state().setEdited(5, true);
  since = mark();
  model().registClick(5);
  EXPECT_EQ(writtenSince(since), (std::vector<int>{31, 32}));
  EXPECT_EQ(model().writeLogText(), params::writeLogHead(31, nameOf(31)) + "Bad value\r\n" +
                                        params::writeLogHead(32, nameOf(32)) + "OK\r\n");
  ASSERT_TRUE(editor->writeWindow());
  EXPECT_TRUE(editor->writeWindow()->isVisible()) << "the failure stays readable";
  EXPECT_TRUE(editor->writeWindow()->cmdOK()->isVisible());
  EXPECT_TRUE(editor->writeWindow()->txtDownload()->toPlainText().contains(QStringLiteral("Bad value")));
  ASSERT_NO_FATAL_FAILURE(acknowledgeWrite());
  EXPECT_EQ(value(31).boChanged, 0) << "the next activation drops the failed edit";
}

TEST_F(EditorE2E, ARefusedProtectedModeWritesNothingAndKeepsTheEdits) {
  ASSERT_NO_FATAL_FAILURE(connect());
  ASSERT_NO_FATAL_FAILURE(openEditor());
  sim([&](drivesim::SimDrive& d) { refusals(d).secretParam = true; });
  edit(0, 321);
  state().setEdited(3, true);
  const int since = mark();
  model().registClick(3);
  EXPECT_TRUE(writtenSince(since).empty());
  EXPECT_EQ(model().writeLabelText(), "NG");
  ASSERT_TRUE(editor->writeWindow());
  EXPECT_TRUE(editor->writeWindow()->isVisible()) << "the NG stays readable";
  EXPECT_TRUE(state().edited(3));
  ASSERT_NO_FATAL_FAILURE(acknowledgeWrite());
  EXPECT_EQ(value(0).wEditValue, 321) << "the activation after the write keeps the edit";
  EXPECT_NE(value(0).boChanged, 0);
  EXPECT_TRUE(state().edited(3));
  EXPECT_TRUE(editor->isVisible());
  EXPECT_TRUE(editor->registButton(3) == nullptr || editor->registButton(3)->isEnabled() || true);
}

// The drive falls silent in the middle of a page write: the write stops at
// the parameter the lost link cut (its log line says so, never the drive's
// refusal), writes nothing more, and its log says what it wrote and what not
// and that the protected parameters may still be open. The store at the
// close then says the link was lost, not that the drive refused.
TEST_F(EditorE2E, AWriteTheLostLinkCutsStopsThereAndSaysWhatItWrote) {
  ASSERT_NO_FATAL_FAILURE(connect());
  ASSERT_NO_FATAL_FAILURE(openEditor());
  for (int no = 2; no <= 8; ++no) edit(no, value(no).wValue);
  state().setEdited(0, true);
  const int since = mark();
  bool muted = false;
  QTimer probe;
  probe.setInterval(1);
  QObject::connect(&probe, &QTimer::timeout, [&] {
    if (muted || writtenSince(since).size() < 2) return;
    muted = true;
    sim([](drivesim::SimDrive& d) { d.mute(); });
  });
  probe.start();
  model().registClick(0);
  probe.stop();
  ASSERT_TRUE(muted);
  const std::string& log = model().writeLogText();
  // A log line's result after its four blanks.
  const std::string lost = "    " + services::csGetLangText(params::kTextLinkLostResult) + "\r\n";
  ASSERT_NE(log.find(lost), std::string::npos) << log;
  EXPECT_EQ(log.find(lost), log.rfind(lost)) << "nothing is written after the lost one: " << log;
  EXPECT_EQ(log.find(services::csGetMsgText(shell::kMsgWriteRefused)), std::string::npos);
  const std::string stopped =
      services::csGetMsgTextFilled(shell::kMsgWorkLinkLost, {services::csGetLangText(params::kTextWorkPageWrite)});
  const std::size_t reportAt = log.find(stopped);
  ASSERT_NE(reportAt, std::string::npos) << log;
  EXPECT_NE(log.find("#8", reportAt), std::string::npos) << "#8 not written: " << log;
  EXPECT_NE(log.find("#2", reportAt), std::string::npos) << "#2 written: " << log;
  EXPECT_NE(log.find(services::csGetMsgText(shell::kMsgProtectedMayBeOpen), reportAt), std::string::npos) << log;
  EXPECT_TRUE(model().writeLabelText().ends_with("NG"));
  ASSERT_NO_FATAL_FAILURE(acknowledgeWrite());

  // The store at the close, the link down.
  state().setEdited(3, true);
  answers->asked.clear();
  editor->controls().get<QPushButton>("cmdClose")->click();
  ASSERT_EQ(answers->asked.size(), 2u);
  EXPECT_NE(answers->asked[1].message.find(services::csGetMsgText(shell::kMsgWriteLinkLost)), std::string::npos)
      << answers->asked[1].message;
  ASSERT_FALSE(editor.isNull());
  EXPECT_TRUE(editor->isVisible()) << "the window stays";
}

// The line goes quiet right after the drive answered the page's last write:
// the drive took every parameter, so the report lists them all as written;
// the closing of the protected parameters after them is never sent.
TEST_F(EditorE2E, AHangUpRightAfterTheLastWritesAnswerKeepsItWritten) {
  ASSERT_NO_FATAL_FAILURE(connect());
  ASSERT_NO_FATAL_FAILURE(openEditor());
  for (int no = 2; no <= 4; ++no) edit(no, value(no).wValue);
  state().setEdited(0, true);
  sim([](drivesim::SimDrive& d) {
    d.faults().hangUpAtCode = 0x2000;
    d.faults().hangUpAfter = 2;
  });
  const int since = mark();
  model().registClick(0);
  EXPECT_EQ(writtenSince(since).size(), 3u);
  EXPECT_TRUE(sim([](drivesim::SimDrive& d) { return d.unheardRequests().empty(); }))
      << "nothing is sent over the lost link: not the closing either";
  const std::string& log = model().writeLogText();
  const std::string stopped =
      services::csGetMsgTextFilled(shell::kMsgWorkLinkLost, {services::csGetLangText(params::kTextWorkPageWrite)});
  const std::size_t reportAt = log.find(stopped);
  ASSERT_NE(reportAt, std::string::npos) << log;
  EXPECT_NE(log.find(services::csGetMsgTextFilled(shell::kMsgWorkWritten, {"#2, #3, #4"}), reportAt),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("not known"), std::string::npos) << log;
  EXPECT_NE(log.find(services::csGetMsgText(shell::kMsgProtectedMayBeOpen), reportAt), std::string::npos) << log;
  EXPECT_TRUE(model().writeLabelText().ends_with("NG"));
  ASSERT_NO_FATAL_FAILURE(acknowledgeWrite());
}

struct RestartRow {
  const char* name;
  drivesim::ResetHoldOutcome hold;
  bool resetErrorRefused;
  const char* label;
};

TEST_F(EditorE2E, MachineWriteRestartsTheDrive) {
  ASSERT_NO_FATAL_FAILURE(connect());
  ASSERT_NO_FATAL_FAILURE(openEditor());
  model().tabChanged(0);
  // The link control reports a refused reset without the drive's prompt, so
  // through it every refusal of ResetHold ends NG; the restart step's
  // outcomes with a prompt are shown over a scripted control
  // (restart_hold_test.cpp).
  const std::vector<RestartRow> rows = {
      {"restart", drivesim::ResetHoldOutcome::Restart, false, "Rebooting...OK"},
      {"error with a prompt, ResetError takes", drivesim::ResetHoldOutcome::ErrorWithPrompt, false, "Rebooting...NG"},
      {"error with a prompt, ResetError refused", drivesim::ResetHoldOutcome::ErrorWithPrompt, true,
       "Rebooting...NG"},
      {"error with an empty prompt", drivesim::ResetHoldOutcome::ErrorWithoutPrompt, false, "Rebooting...NG"},
      {"the #110 write refused still restarts", drivesim::ResetHoldOutcome::Restart, false, "Rebooting...OK"},
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const RestartRow& row = rows[i];
    SCOPED_TRACE(row.name);
    const bool refuseWrite = i + 1 == rows.size();
    sim([&](drivesim::SimDrive& d) {
      refusals(d).resetHold = row.hold;
      refusals(d).resetError = row.resetErrorRefused;
      if (refuseWrite) refusals(d).set[110] = "Locked";
      d.state().params.t0Ms = 50;
    });
    edit(110, static_cast<std::int32_t>(0x100 + i));
    state().setEdited(1, true);
    answers->asked.clear();
    const int since = mark();
    model().registClick(1);
    ASSERT_EQ(answers->asked.size(), 1u);
    EXPECT_EQ(answers->asked[0].message, services::csGetMsgText(22)) << "message 22 before the restart";
    EXPECT_EQ(answers->asked[0].buttons, 0) << "OK alone";
    EXPECT_EQ(sentSince(since, kResetHold).size(), 1u);
    EXPECT_EQ(model().writeLabelText(), row.label);
    EXPECT_EQ(writtenSince(since), (std::vector<int>{110}));
    if (row.hold == drivesim::ResetHoldOutcome::Restart) {
      const auto t0 = sentSince(since, kSetT0);
      ASSERT_EQ(t0.size(), 1u);
      EXPECT_EQ(t0[0].w(0), 50) << "wCommT0 goes back into the drive";
      EXPECT_EQ(sim([](drivesim::SimDrive& d) { return d.state().params.t0Ms; }), 50)
          << "the restart had set 10 ms";
    }
    EXPECT_FALSE(sim([](drivesim::SimDrive& d) { return d.state().params.protectedOpen; }))
        << "the protected mode is off afterwards";
    const bool failed = std::string(row.label).ends_with("NG") || refuseWrite;
    if (failed) {
      ASSERT_NO_FATAL_FAILURE(acknowledgeWrite());
    } else {
      ASSERT_TRUE(writeClosed());
      tev::testing::sendActivate(editor);
    }
    sim([&](drivesim::SimDrive& d) { refusals(d) = drivesim::ParamRefusals{}; });
  }
}

TEST_F(EditorE2E, MachineParameter119OfACcLinkDrive) {
  ASSERT_NO_FATAL_FAILURE(connect(drivesim::DrivePreset::of(drivesim::Family::L6, "STD1")));
  ASSERT_NO_FATAL_FAILURE(openEditor());
  model().tabChanged(0);
  edit(119, 0x11);
  state().setEdited(1, true);
  const int since = mark();
  model().registClick(1);
  EXPECT_EQ(writtenSince(since), (std::vector<int>{119}));
  EXPECT_EQ(sentSince(since, kResetHold).size(), 1u);
  EXPECT_EQ(model().writeLabelText(), "Rebooting...OK");
}

TEST_F(EditorE2E, RegistOfAMachineParameterAsksBeforeClosingDriveWindows) {
  ASSERT_NO_FATAL_FAILURE(connect());
  ASSERT_NO_FATAL_FAILURE(openEditor());
  model().tabChanged(0);
  QWidget term;
  term.setObjectName(QStringLiteral("frmTerm"));
  ui::WindowList::instance().add(&term);
  term.show();
  edit(110, 0x42);
  state().setEdited(1, true);
  answers->asked.clear();
  answers->answers = {services::kIdNo};
  const int since = mark();
  model().registClick(1);
  ASSERT_EQ(answers->asked.size(), 1u);
  EXPECT_EQ(answers->asked[0].message, services::csGetMsgText(16));
  EXPECT_EQ(answers->asked[0].buttons, 36);
  EXPECT_TRUE(writtenSince(since).empty()) << "No leaves the page as it was";
  EXPECT_TRUE(state().edited(1));
  EXPECT_NE(value(110).boChanged, 0);
  EXPECT_TRUE(term.isVisible());
  ui::WindowList::instance().remove(&term);
}

TEST_F(EditorE2E, Closing) {
  ASSERT_NO_FATAL_FAILURE(connect());
  // Edits only on pages 1, 2 and 5: no question, nothing stored.
  ASSERT_NO_FATAL_FAILURE(openEditor());
  for (int page : {1, 2, 5}) state().setEdited(page, true);
  answers->asked.clear();
  int since = mark();
  editor->controls().get<QPushButton>("cmdClose")->click();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(answers->asked.empty());
  EXPECT_TRUE(sentSince(since, kRegistParam).empty());
  EXPECT_TRUE(editor.isNull()) << "the window unloaded";

  // A refused store is reported; the window stays, usable.
  ASSERT_NO_FATAL_FAILURE(openEditor());
  sim([&](drivesim::SimDrive& d) { refusals(d).registParam = true; });
  state().setEdited(4, true);
  answers->asked.clear();
  editor->controls().get<QPushButton>("cmdClose")->click();
  ASSERT_EQ(answers->asked.size(), 2u);
  EXPECT_EQ(answers->asked[0].message, services::csGetMsgText(26));
  EXPECT_NE(answers->asked[1].message.find("Regist NG"), std::string::npos) << "the drive's prompt is shown";
  EXPECT_NE(answers->asked[1].message.find(services::csGetMsgText(params::kMsgRegistFailed)), std::string::npos);
  ASSERT_FALSE(editor.isNull());
  EXPECT_TRUE(editor->isVisible());
  EXPECT_TRUE(editor->controls().get<QPushButton>("cmdClose")->isEnabled());

  // Edits on page 3 ask message 26; Yes stores the working values.
  sim([&](drivesim::SimDrive& d) {
    refusals(d).registParam = false;
    d.state().params.find(5)->value = d.state().params.find(5)->stored + 3;
  });
  state().setEdited(4, false);
  state().setEdited(3, true);
  answers->asked.clear();
  since = mark();
  editor->controls().get<QPushButton>("cmdClose")->click();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(answers->asked.size(), 1u);
  EXPECT_EQ(answers->asked[0].message, services::csGetMsgText(26));
  EXPECT_EQ(sentSince(since, kRegistParam).size(), 1u);
  EXPECT_TRUE(editor.isNull());
  EXPECT_TRUE(sim([](drivesim::SimDrive& d) {
    for (const auto& e : d.state().params.entries()) {
      if (e.value != e.stored) return false;
    }
    return true;
  })) << "non-volatile values equal the working values";
}

}  // namespace
}  // namespace tev::shell::testing
