// The command terminal opened through the main window's Ope button against
// the simulated drive, through the real link control, the text command
// wrapper and the answer router's raw keys: lines typed into the entry field
// and sent with Enter, answers read back with CommandB2T, the history file
// in a copy of the data set, the restricted state, a silent drive and the
// windows the terminal opens and closes.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/drivesim/drive_state.h"
#include "tests/support/screenshot.h"
#include "tests/support/temp_dir.h"
#include "tests/tool/shell/e2e/simulator_fixture.h"
#include "tool/services/model/definition_files.h"
#include "tool/services/model/drive_model.h"
#include "tool/services/text/app_paths.h"
#include "tool/shell/common/common_windows.h"
#include "tool/shell/windows/qt/shell_windows.h"
#include "tool/ui/window_catalog.h"
#include "tool/terminal/axis_monitor_window.h"
#include "tool/terminal/reference_list_window.h"
#include "tool/terminal/status_register_window.h"
#include "tool/terminal/term_history.h"
#include "tool/terminal/term_window.h"
#include "tool/terminal/terminal_install.h"
#include "tool/ui/window_list.h"

namespace tev::shell::testing {
namespace {

using terminal::TermWindow;

constexpr int kTermWaitMs = 20000;

// The program's common windows, but the connection-error window of a failed
// start-up check is only recorded, not waited on.
class QuietErrorWindows : public CommonWindows {
 public:
  explicit QuietErrorWindows(windows::ShellAccessSource access) : common_(windows::makeCommonWindows(access)) {}
  std::vector<std::string> errors;
  std::unique_ptr<ProgressView> makeProgress() override { return common_->makeProgress(); }
  void showConnectionError(const std::string& errorText, QWidget*) override { errors.push_back(errorText); }
  QWidget* showSplash(QWidget*) override { return nullptr; }
  void loadDefFile() override { common_->loadDefFile(); }

 private:
  std::shared_ptr<CommonWindows> common_;
};

class TermE2E : public SimulatorTest {
 protected:
  void SetUp() override {
    SimulatorTest::SetUp();
    // TERM.HIS is written into a copy of the data set.
    useDataCopy(data.path());
    terminal::installTerminalWindows(context);
    context.commonWindows = std::make_shared<QuietErrorWindows>(
        [this]() -> windows::ShellAccess& { return *context.shellAccess; });
  }
  void TearDown() override {
    for (const char* name : {"frmTerm", "frmTermST", "frmTermCom", "frmTermParam", "frmTermMon", "frmMonAxis"}) {
      if (QWidget* w = ui::WindowList::instance().find(name)) ui::forceCloseWindow(w);
    }
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    terminal::uninstallTerminalWindows();
    SimulatorTest::TearDown();
  }

  // A J6 drive, connected; `edit` changes it before the connection.
  void connect(std::function<void(drivesim::SimDrive&)> edit = {}, drivesim::Family family = drivesim::Family::J6) {
    startLine([&](drivesim::SimLine& l) {
      l.addDrive(0, drivesim::DrivePreset::of(family));
      if (edit) edit(l.driveLocked(0));
    });
    MainWindow& w = startWindow();
    openPort();
    ASSERT_TRUE(context.connection.boPortOpen);
    w.model().cmdChOpeClick();
    ASSERT_TRUE(waitFor([&] { return !w.model().sequence().active(); }, 60000));
  }

  // The Ope group's terminal button, and the terminal after its first activation.
  TermWindow& open() {
    EXPECT_TRUE(window->model().view().controls[MainControl::cmdOpeTerm].enabled);
    window->pressButton(MainControl::cmdOpeTerm);
    EXPECT_TRUE(waitFor([] { return ui::WindowList::instance().isShown("frmTerm"); }, kTermWaitMs));
    term = dynamic_cast<TermWindow*>(ui::WindowList::instance().find("frmTerm"));
    if (!term) {
      ADD_FAILURE() << "the terminal did not open";
      throw std::runtime_error("no terminal");
    }
    EXPECT_TRUE(waitFor([&] { return term->firstActivationDone(); }, kTermWaitMs));
    EXPECT_EQ(context.menuSlots.wSlotOpe, 2);
    return *term;
  }

  // Types `text` into the entry field and presses Enter.
  void type(TermWindow& t, const QString& text) {
    t.entry()->setEditText(text);
    QTest::keyClick(t.entry()->lineEdit(), Qt::Key_Return);
  }
  static QStringList lines(const TermWindow& t) {
    QStringList l = t.resultText().split(QStringLiteral("\r\n"));
    if (!l.isEmpty() && l.back().isEmpty()) l.pop_back();
    return l;
  }
  bool waitLines(const TermWindow& t, qsizetype count) {
    return waitFor([&] { return lines(t).size() >= count; }, kTermWaitMs) && lines(t).size() == count;
  }

  std::string version() {
    return sim([](drivesim::SimDrive& d) { return d.state().identity.versionAnswer(); });
  }
  std::filesystem::path historyFile() { return terminal::historyFilePath(0); }
  std::string historyBytes() {
    std::ifstream in(historyFile(), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }

  tev::testing::TempDir data;
  QPointer<TermWindow> term;
};

TEST_F(TermE2E, AVersionRequestAParameterWriteAndTheStatusDisplaysAfterANormalLine) {
  connect();
  TermWindow& t = open();
  EXPECT_TRUE(t.button("cmdList", 0)->isEnabled());
  EXPECT_TRUE(t.button("cmdList", 1)->isEnabled());
  EXPECT_TRUE(t.button("cmdList", 2)->isEnabled());

  type(t, QStringLiteral("@44"));
  ASSERT_TRUE(waitLines(t, 2)) << lines(t).join('|').toStdString();
  EXPECT_EQ(lines(t)[0], "@44");
  EXPECT_EQ(lines(t)[1].toStdString(), "->R1S :" + version());
  EXPECT_EQ(t.core().wPendingReplies(), 0);
  EXPECT_EQ(t.entry()->currentText(), "") << "the entry is emptied";

  // A parameter write by text changes the drive's value.
  const drivesim::ParamEntry p = sim([](drivesim::SimDrive& d) {
    for (const drivesim::ParamEntry& e : d.state().params.entries()) {
      if (!e.definition.hidden && !e.definition.bitRegister() && e.value + 10 <= e.definition.max) return e;
    }
    return drivesim::ParamEntry{};
  });
  ASSERT_GT(p.definition.max, 0);
  const std::int32_t target = p.value + 7;
  type(t, QString::fromStdString("#" + std::to_string(p.definition.no) + "=" + std::to_string(target)));
  ASSERT_TRUE(waitLines(t, 4));
  EXPECT_EQ(lines(t)[3], "->R00");
  EXPECT_EQ(sim([&](drivesim::SimDrive& d) { return d.state().params.valueOr(p.definition.no, -1); }), target);

  // "S" shows the status register window and hides it again; nothing is appended.
  type(t, QStringLiteral("S"));
  ASSERT_TRUE(ui::WindowList::instance().isShown("frmTermST"));
  auto* status = dynamic_cast<terminal::StatusRegisterWindow*>(ui::WindowList::instance().find("frmTermST"));
  ASSERT_NE(status, nullptr);
  window->pressButton(MainControl::cmdDspAxis);
  ASSERT_TRUE(waitFor([] { return ui::WindowList::instance().isShown("frmMonAxis"); }, kTermWaitMs));
  auto* axis = dynamic_cast<terminal::AxisMonitorWindow*>(ui::WindowList::instance().find("frmMonAxis"));
  ASSERT_NE(axis, nullptr);
  ASSERT_TRUE(waitFor([&] { return axis->firstActivationDone(); }, kTermWaitMs));

  // Words stored now, not read from the drive: the next normal line shows them.
  // (Word 1 may be read again by the main window's menu rules meanwhile.)
  context.registers.wStatusReg2 = 0x000000C4;
  context.registers.wStatusReg3 = 0x00020507;
  const int statusRedraws = status->redraws();
  t.activateWindow();
  type(t, QStringLiteral("@44"));
  ASSERT_TRUE(waitLines(t, 6));
  EXPECT_GT(status->redraws(), statusRedraws);
  const terminal::StatusWords stored = terminal::storedStatusWords(context);
  EXPECT_EQ(stored.reg2, 0xC4u);
  EXPECT_EQ(stored.reg3, 0x20507u);
  EXPECT_EQ(status->shownWords(), stored);
  EXPECT_EQ(axis->copies(), stored);

  type(t, QStringLiteral("s"));
  EXPECT_FALSE(ui::WindowList::instance().isShown("frmTermST"));
  EXPECT_EQ(lines(t).size(), 6);

  // Blanks go to the link, which refuses them; a hash sign with five digits
  // goes to the drive as well.
  type(t, QStringLiteral("   "));
  ASSERT_EQ(lines(t).size(), 8);
  EXPECT_EQ(lines(t)[6], "   ");
  EXPECT_EQ(lines(t)[7], "Command Error!!");
  type(t, QStringLiteral("#00005"));
  ASSERT_TRUE(waitLines(t, 10));
  EXPECT_TRUE(lines(t)[9].startsWith("->R1D ")) << lines(t)[9].toStdString();
  tev::testing::saveScreenshot(t, "frmTerm.png");

  // The answers came under a raw key of the terminal. No text command of the
  // link streams, so three records of a stream are handed to the router as the
  // control's events hand them: one line each.
  std::int32_t key = -1;
  for (std::int32_t k = 1; k <= 3; ++k) {
    if (context.router.receiverOf(0, k) == &t) key = k;
  }
  ASSERT_GE(key, 1);
  EXPECT_TRUE(context.router.isRawKey(0, key));
  const auto before = lines(t).size();
  for (std::int16_t i = 0; i < 3; ++i) context.router.vDispatchAmpEvent(true, 0, key, i, i == 2 ? 1 : 0);
  EXPECT_EQ(lines(t).size(), before + 3);
  EXPECT_EQ(t.core().wPendingReplies(), -3);
}

TEST_F(TermE2E, ResetWordsInitialisationAndTheMotorLessSwitchAgainstTheDrive) {
  connect();
  TermWindow& t = open();
  // The link's initialisation alone is not counted; the link announces it
  // under key 0, which then counts down below zero.
  type(t, QStringLiteral("\"ini"));
  ASSERT_TRUE(waitFor([&] { return lines(t).size() >= 2; }, kTermWaitMs)) << lines(t).join('|').toStdString();
  EXPECT_EQ(lines(t)[0], "\"INI");
  EXPECT_TRUE(lines(t)[1].startsWith("->")) << lines(t)[1].toStdString();
  EXPECT_EQ(t.core().wPendingReplies(), -1);
  ASSERT_TRUE(waitFor([this] { return context.cAmp().GetEventQue() == 0; }));
  EXPECT_EQ(lines(t).size(), 2) << "one line";

  // The all reset with its guard number: OK at once and not counted; an
  // answer event that follows it counts down like any other.
  const std::string reset =
      "@90:" + std::to_string(sim([](drivesim::SimDrive& d) { return d.state().params.allResetGuard; }));
  type(t, QString::fromStdString(reset));
  ASSERT_TRUE(waitFor([&] { return lines(t).size() >= 4; }, kTermWaitMs)) << lines(t).join('|').toStdString();
  EXPECT_EQ(lines(t)[2].toStdString(), reset);
  EXPECT_EQ(lines(t)[3], "OK");
  ASSERT_TRUE(waitFor([this] { return context.cAmp().GetEventQue() == 0; }));
  QTest::qWait(300);
  const auto followed = static_cast<std::int32_t>(lines(t).size() - 4);
  EXPECT_EQ(t.core().wPendingReplies(), -1 - followed) << lines(t).join('|').toStdString();
}

TEST_F(TermE2E, AResetWordInLowerCaseStopsTheRunningMonitorsFirstAndShowsOkWithoutAwaitingAnAnswer) {
  connect();
  TermWindow& t = open();
  window->pressButton(MainControl::cmdDspAxis);
  ASSERT_TRUE(waitFor([] { return ui::WindowList::instance().isShown("frmMonAxis"); }, kTermWaitMs));
  auto* axis = dynamic_cast<terminal::AxisMonitorWindow*>(ui::WindowList::instance().find("frmMonAxis"));
  ASSERT_NE(axis, nullptr);
  ASSERT_TRUE(waitFor([&] { return axis->firstActivationDone(); }, kTermWaitMs));
  axis->pressAction();
  ASSERT_TRUE(axis->actionRunning());
  type(t, QStringLiteral("\"rst"));
  EXPECT_FALSE(axis->actionRunning()) << "StopAction before the send";
  ASSERT_EQ(lines(t), (QStringList{QStringLiteral("\"RST"), QStringLiteral("OK")}));
  EXPECT_EQ(t.core().wPendingReplies(), 0);
  EXPECT_EQ(t.core().history().entries(), (std::vector<std::string>{"\"RST"}));
}

TEST_F(TermE2E, InTheRestrictedStateOnlyTheCommandListIsOfferedAndTheServiceCommandGivesTheMenusBack) {
  // A memory error clears the drive's normal-state bit: the start-up check fails.
  connect([](drivesim::SimDrive& d) {
    d.state().alarms.raise(10, 0, true);
    d.markChanged();
  });
  ASSERT_TRUE(context.connection.boTermOnly);
  const auto& controls = window->model().view().controls;
  EXPECT_FALSE(controls[MainControl::cmdSetParam].enabled);
  TermWindow& t = open();
  EXPECT_FALSE(t.button("cmdList", 0)->isEnabled());
  EXPECT_FALSE(t.button("cmdList", 1)->isEnabled());
  EXPECT_TRUE(t.button("cmdList", 2)->isEnabled());

  type(t, QStringLiteral("@44"));
  ASSERT_TRUE(waitLines(t, 2)) << "the drive can still be examined";
  type(t, QStringLiteral("mervlath"));
  EXPECT_FALSE(context.connection.boTermOnly);
  EXPECT_TRUE(controls[MainControl::cmdSetParam].enabled) << "the main window's menus come back";
  EXPECT_TRUE(controls[MainControl::cmdDspAxis].enabled);
  EXPECT_EQ(lines(t).size(), 2) << "not echoed";
  EXPECT_EQ(t.core().history().entries(), (std::vector<std::string>{"@44"})) << "not stored";
  EXPECT_EQ(t.entry()->count(), 0) << "the drop-down list is emptied";
  EXPECT_FALSE(t.button("cmdList", 0)->isEnabled()) << "until the terminal is opened again";
  EXPECT_FALSE(t.button("cmdList", 1)->isEnabled());
}

TEST_F(TermE2E, ClosingWritesTenHistoryLinesAndClosesTheListsAndTheStatusWindowButNotTheCommandList) {
  // A history file of nine lines gives an empty history.
  std::filesystem::create_directories(historyFile().parent_path());
  std::ofstream(historyFile(), std::ios::binary) << "@1\r\n@2\r\n@3\r\n@4\r\n@5\r\n@6\r\n@7\r\n@8\r\n@9\r\n";
  connect();
  TermWindow& t = open();
  EXPECT_TRUE(t.core().history().entries().empty());
  EXPECT_EQ(t.entry()->count(), 0);
  for (int i = 0; i < 3; ++i) t.button("cmdList", i)->click();
  type(t, QStringLiteral("S"));
  for (const char* name : {"frmTermParam", "frmTermMon", "frmTermCom", "frmTermST"}) {
    EXPECT_TRUE(ui::WindowList::instance().isShown(name)) << name;
  }
  type(t, QStringLiteral("@44"));
  ASSERT_TRUE(waitLines(t, 2));
  t.button("cmdClose")->click();
  ASSERT_TRUE(waitFor([&] { return term.isNull() || !ui::WindowList::instance().isShown("frmTerm"); }));
  for (const char* name : {"frmTermParam", "frmTermMon", "frmTermST"}) {
    EXPECT_FALSE(ui::WindowList::instance().isShown(name)) << name;
  }
  EXPECT_TRUE(ui::WindowList::instance().isShown("frmTermCom")) << "the command list stays open";
  EXPECT_EQ(context.menuSlots.wSlotOpe, 0);
  EXPECT_EQ(historyBytes(), "@44\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n");

  // Opened again, the terminal starts from the file.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  TermWindow& again = open();
  EXPECT_EQ(again.core().history().entries(), (std::vector<std::string>{"@44"}));
  EXPECT_EQ(again.entry()->count(), 1);
  QTest::keyClick(again.entry()->lineEdit(), Qt::Key_Up);
  EXPECT_EQ(again.entry()->currentText(), "@44");
  again.button("cmdReSend")->click();
  ASSERT_TRUE(waitLines(again, 2));
  EXPECT_EQ(lines(again)[1].toStdString(), "->R1S :" + version());
}

// Lines with half-width katakana, which an encoding guess takes for UTF-8 or
// EUC, come back from the history file as typed; "¢", which code page 932
// holds only as "￠", comes back as "?".
TEST_F(TermE2E, HalfWidthKatakanaInTheHistoryComeBackAsTypedAfterClosingAndOpening) {
  connect();
  TermWindow& t = open();
  const std::string sixteen =
      "\"PSAW:\uFF71\uFF72\uFF73\uFF74\uFF75\uFF76\uFF77\uFF78\uFF79\uFF7A\uFF7B\uFF7C\uFF7D\uFF7E\uFF7F\uFF80";
  const std::vector<std::string> typed = {"\"PSAW:\uFF83\u03B4\uFF69", sixteen, "\"PSAW:\u00A2"};
  qsizetype count = 0;
  for (const std::string& line : typed) {
    type(t, QString::fromStdString(line));
    count += 2;
    ASSERT_TRUE(waitLines(t, count)) << lines(t).join('|').toStdString();
    EXPECT_EQ(lines(t)[count - 1].toStdString(), "->R00");
  }
  t.button("cmdClose")->click();
  ASSERT_TRUE(waitFor([&] { return term.isNull() || !ui::WindowList::instance().isShown("frmTerm"); }));
  EXPECT_EQ(historyBytes(),
            "\"PSAW:?\r\n\"PSAW:\xB1\xB2\xB3\xB4\xB5\xB6\xB7\xB8\xB9\xBA\xBB\xBC\xBD\xBE\xBF\xC0\r\n"
            "\"PSAW:\xC3\x83\xC2\xA9\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n");

  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  TermWindow& again = open();
  EXPECT_EQ(again.core().history().entries(), (std::vector<std::string>{"\"PSAW:?", sixteen, typed[0]}));
  ASSERT_EQ(again.entry()->count(), 3);
  QTest::keyClick(again.entry()->lineEdit(), Qt::Key_Up);
  QTest::keyClick(again.entry()->lineEdit(), Qt::Key_Up);
  EXPECT_EQ(again.entry()->currentText().toStdString(), sixteen);
}

TEST_F(TermE2E, ACloseDuringTheHandOverHappensRightAfterIt) {
  connect();
  TermWindow& t = open();
  const int since = mark();
  // The close comes while the send lets window events run.
  bool askedDuringTheSend = false;
  QTimer::singleShot(0, &t, [&] {
    askedDuringTheSend = t.core().boSending();
    t.close();
  });
  type(t, QStringLiteral("@44"));
  EXPECT_TRUE(askedDuringTheSend);
  EXPECT_TRUE(term.isNull() || t.closing()) << "closed once the line was handed over";
  EXPECT_EQ(sentSince(since, 0x402C).size(), 1u) << "the line went out";
  EXPECT_EQ(historyBytes().substr(0, 5), "@44\r\n");
}

TEST_F(TermE2E, AnAnswerThatNeverComesFailsTheChannelAndTheReopenedTerminalSendsAtOnce) {
  connect();
  TermWindow& t = open();
  type(t, QStringLiteral("@44"));
  ASSERT_TRUE(waitLines(t, 2));
  // The raw key the router forwarded the answer under, and the next one the link takes.
  std::int32_t used = -1;
  for (std::int32_t k = 1; k <= 3; ++k) {
    if (context.router.receiverOf(0, k) == &t) used = k;
  }
  ASSERT_GE(used, 1);
  EXPECT_TRUE(context.router.isRawKey(0, used));
  const std::int32_t next = used == 3 ? 1 : used + 1;
  sim([next](drivesim::SimDrive& d) { return d.faults().silentKey = next; });
  type(t, QStringLiteral("@44"));
  // The drive takes the line without a word: the hand-over fails at the
  // link's acknowledge time-out, and the link fails the channel.
  ASSERT_TRUE(waitFor([&] { return term.isNull() || !ui::WindowList::instance().isShown("frmTerm"); }, kTermWaitMs))
      << "the main window closes the terminal when the link fails the channel";
  EXPECT_TRUE(context.connection.boReinitNeeded);

  sim([](drivesim::SimDrive& d) { return d.faults().silentKey = -1; });
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  window->model().cmdInitClick();
  ASSERT_FALSE(context.connection.boReinitNeeded);
  TermWindow& again = open();
  EXPECT_EQ(again.core().wPendingReplies(), 0);
  type(again, QStringLiteral("@44"));
  ASSERT_TRUE(waitLines(again, 2));
  EXPECT_EQ(lines(again)[1].toStdString(), "->R1S :" + version());
}

// A number that does not fit its field of the request is refused as the
// link's syntax error and nothing goes to the drive: the typo #65536=42 does
// not write parameter 0, #65537 does not read #1, #70000=1 does not write
// #4464. The largest number that fits goes out (the drive refuses a parameter
// it does not have).
TEST_F(TermE2E, ANumberBeyondItsFieldIsRefusedAndNothingReachesTheDrive) {
  connect();
  TermWindow& t = open();
  constexpr std::uint16_t kWrite = 0x2000, kCalc = 0x2400, kRead = 0x3000;
  const auto value = [this](int no) { return sim([no](drivesim::SimDrive& d) { return d.state().params.valueOr(no, -1); }); };
  // The parameter requests since `since`, but the status words' reads that
  // the windows' redraws send (numbers 320 to 322).
  const auto parameterRequests = [this](int since) {
    std::size_t n = 0;
    for (const std::uint16_t code : {kWrite, kCalc, kRead}) {
      for (const drivesim::Request& r : sentSince(since, code)) n += r.h(0) >= 320 && r.h(0) <= 322 ? 0 : 1;
    }
    return n;
  };
  const std::int32_t first = value(0);
  const std::int32_t second = value(1);
  struct Row {
    const char* line;
    bool sent;
  };
  const Row rows[] = {
      {"#65536=42", false}, {"#65537", false}, {"#70000=1", false}, {"#-1=5", false},
      {"#0=#65536", false}, {"#65536=1+2", false}, {"#65535", true},
  };
  qsizetype shown = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    const int since = mark();
    type(t, QString::fromLatin1(row.line));
    ASSERT_TRUE(waitLines(t, shown + 2)) << lines(t).join('|').toStdString();
    EXPECT_EQ(lines(t)[shown].toStdString(), row.line);
    const std::string answer = lines(t)[shown + 1].toStdString();
    shown += 2;
    EXPECT_EQ(parameterRequests(since), row.sent ? 1u : 0u);
    if (row.sent) {
      EXPECT_TRUE(answer.starts_with("->ERR")) << answer;
      continue;
    }
    EXPECT_EQ(answer, "Parameter Error!!");
    EXPECT_EQ(value(0), first);
    EXPECT_EQ(value(1), second);
  }
  EXPECT_EQ(t.core().wPendingReplies(), 0);
}

// Typed key by key, a line is sent as typed: the entry field does not
// complete it from the history ("#0" after "#0=77" would write again). The
// drop-down list and the Up key only fill the entry field; nothing goes to
// the drive until Enter.
TEST_F(TermE2E, TheLineTypedIsTheLineSentAndTheHistoryListSendsNothing) {
  connect();
  TermWindow& t = open();
  QLineEdit* edit = t.entry()->lineEdit();
  ASSERT_NE(edit, nullptr);
  constexpr std::uint16_t kWrite = 0x2000, kRead = 0x3000, kVersion = 0x402C;
  const auto keys = [&](const QString& text) {
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
  };
  keys(QStringLiteral("#0=77"));
  ASSERT_TRUE(waitLines(t, 2)) << lines(t).join('|').toStdString();
  EXPECT_EQ(lines(t)[1].toStdString(), "->R00");
  ASSERT_EQ(sim([](drivesim::SimDrive& d) { return d.state().params.valueOr(0, -1); }), 77);
  keys(QStringLiteral("@44"));
  ASSERT_TRUE(waitLines(t, 4));

  // The drive's value changes; reading it must not write 77 back.
  sim([](drivesim::SimDrive& d) { return d.state().params.set(0, 100); });
  int since = mark();
  QTest::keyClicks(edit, QStringLiteral("#0"));
  EXPECT_EQ(edit->text().toStdString(), "#0");
  EXPECT_FALSE(edit->hasSelectedText());
  QTest::keyClick(edit, Qt::Key_Return);
  ASSERT_TRUE(waitLines(t, 6)) << lines(t).join('|').toStdString();
  EXPECT_EQ(lines(t)[4].toStdString(), "#0");
  EXPECT_TRUE(lines(t)[5].startsWith("->R")) << lines(t)[5].toStdString();
  EXPECT_EQ(sim([](drivesim::SimDrive& d) { return d.state().params.valueOr(0, -1); }), 100);
  EXPECT_TRUE(sentSince(since, kWrite).empty()) << "no write";
  EXPECT_EQ(sentSince(since, kRead).size(), 1u);
  // The same for a prefix of an entry that is itself a link command.
  since = mark();
  keys(QStringLiteral("@4"));
  ASSERT_TRUE(waitLines(t, 8));
  EXPECT_EQ(lines(t)[6].toStdString(), "@4");
  EXPECT_TRUE(sentSince(since, kVersion).empty());
  const std::vector<std::string> history = {"@4", "#0", "@44", "#0=77"};
  ASSERT_EQ(t.core().history().entries(), history);

  // Opening the list, moving in it and choosing from it, by keys and by the
  // mouse, and the Up and Down keys put entries into the field and send nothing.
  since = mark();
  const QStringList shown = lines(t);
  QAbstractItemView* view = t.entry()->view();
  t.entry()->showPopup();
  ASSERT_TRUE(waitFor([&] { return view->isVisible(); }));
  QTest::keyClick(view, Qt::Key_Down);
  QTest::keyClick(view, Qt::Key_Down);
  QTest::keyClick(view, Qt::Key_Up);
  const QString chosen = view->currentIndex().data().toString();
  EXPECT_TRUE(std::find(history.begin(), history.end(), chosen.toStdString()) != history.end());
  QTest::keyClick(view, Qt::Key_Return);
  ASSERT_TRUE(waitFor([&] { return !view->isVisible(); }));
  EXPECT_EQ(edit->text().toStdString(), chosen.toStdString());
  t.entry()->showPopup();
  ASSERT_TRUE(waitFor([&] { return view->isVisible(); }));
  const QModelIndex last = view->model()->index(3, 0);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(last).center());
  ASSERT_TRUE(waitFor([&] { return !view->isVisible(); }));
  EXPECT_EQ(edit->text().toStdString(), "#0=77");
  t.entry()->showPopup();
  ASSERT_TRUE(waitFor([&] { return view->isVisible(); }));
  QTest::keyClick(view, Qt::Key_Escape);
  ASSERT_TRUE(waitFor([&] { return !view->isVisible(); }));
  QTest::keyClick(edit, Qt::Key_Up);
  QTest::keyClick(edit, Qt::Key_Up);
  EXPECT_EQ(edit->text().toStdString(), "#0");
  QTest::keyClick(edit, Qt::Key_Down);
  EXPECT_EQ(edit->text().toStdString(), "@4");
  EXPECT_EQ(lines(t), shown) << "nothing echoed";
  EXPECT_EQ(t.core().wPendingReplies(), 0);
  EXPECT_EQ(t.core().history().entries(), history);
  // The next line sent is the first request since: the drive took nothing before it.
  QTest::keyClick(edit, Qt::Key_Down);
  EXPECT_EQ(edit->text().toStdString(), "");
  keys(QStringLiteral("@44"));
  ASSERT_TRUE(waitLines(t, 10));
  EXPECT_EQ(lines(t)[8].toStdString(), "@44");
  EXPECT_TRUE(sentSince(since, kWrite).empty());
  EXPECT_TRUE(sentSince(since, kRead).empty());
  EXPECT_EQ(sentSince(since, kVersion).size(), 1u);
  EXPECT_EQ(sim([](drivesim::SimDrive& d) { return d.state().params.valueOr(0, -1); }), 100);
}

// Every command list the data set ships, read as the program reads it at
// start-up, and each of its example commands typed into the terminal against
// a drive of the list's family: every one is answered without an error.
class TermCommandListE2E : public TermE2E, public ::testing::WithParamInterface<drivesim::Family> {};

TEST_P(TermCommandListE2E, EveryShippedListIsReadWholeAndEachExampleCommandIsAnsweredWithoutAnError) {
  connect({}, GetParam());
  // The four languages' lists hold the same commands.
  std::vector<std::string> codes;
  for (const std::int32_t language : {0, 1, 2, 3}) {
    SCOPED_TRACE(model::languagePrefix(language) + "COM.CSV");
    auto read = std::make_unique<model::DriveModel>();
    const model::DefinitionSource source = model::definitionSource(context.drive.wDriveFamily, language);
    ASSERT_NE(source.folder.string().find(drivesim::familyName(GetParam())), std::string::npos) << source.folder;
    ASSERT_EQ(model::wLoadCommandCsv(*read, source), 0);
    const model::CommandList& list = read->commands;
    EXPECT_EQ(list.wRejectedEntries, 0);
    std::vector<std::string> these;
    for (std::int32_t i = 0; i < list.wCommandCount; ++i) {
      these.push_back(list.udCommands[static_cast<std::size_t>(i)].csCode);
    }
    ASSERT_FALSE(these.empty());
    if (codes.empty()) codes = these;
    EXPECT_EQ(these, codes);
  }
  const auto has = [&](auto pred) { return std::any_of(codes.begin(), codes.end(), pred); };
  EXPECT_TRUE(has([](const std::string& c) { return c.starts_with('#') && c.find('=') == std::string::npos; }))
      << "a parameter read";
  EXPECT_TRUE(has([](const std::string& c) { return c.starts_with('#') && c.find('=') != std::string::npos; }))
      << "a parameter write";

  TermWindow& t = open();
  for (const std::string& code : codes) {
    SCOPED_TRACE(code);
    const auto before = lines(t).size();
    type(t, QString::fromStdString(code));
    ASSERT_TRUE(waitFor([&] { return lines(t).size() >= before + 2; }, kTermWaitMs)) << lines(t).join('|').toStdString();
    // "OK" for the words no answer is awaited for, else the drive's answer:
    // not an error line of the terminal, nor the drive's error or alarm text.
    const QString answer = lines(t)[before + 1];
    EXPECT_TRUE(answer == "OK" || (answer.startsWith("->") && !answer.startsWith("->ERR") &&
                                   !answer.startsWith("->ALM")))
        << answer.toStdString();
    // A reset restarts the drive: the next command waits until it answers again.
    ASSERT_TRUE(waitFor([&] { return !sim([](drivesim::SimDrive& d) { return d.silent(); }); }, kTermWaitMs));
    ASSERT_TRUE(waitFor([this] { return context.cAmp().GetEventQue() == 0; }, kTermWaitMs));
    ASSERT_FALSE(term.isNull());
  }
  EXPECT_FALSE(context.connection.boReinitNeeded);
}

INSTANTIATE_TEST_SUITE_P(Families, TermCommandListE2E,
                         ::testing::Values(drivesim::Family::J6, drivesim::Family::L6, drivesim::Family::N6),
                         [](const auto& info) { return std::string(drivesim::familyName(info.param)); });

// The terminal and the shipped command list in English and in Japanese: the
// parameter read and write rows are listed, and their memo is shown.
class TermScreensE2E : public TermE2E, public ::testing::WithParamInterface<std::int32_t> {};

TEST_P(TermScreensE2E, TheTerminalAndTheShippedCommandListWithItsParameterRows) {
  context.settings.wLanguage = GetParam();
  connect();
  TermWindow& t = open();
  type(t, QStringLiteral("#0=100"));
  ASSERT_TRUE(waitLines(t, 2));
  type(t, QStringLiteral("#0"));
  ASSERT_TRUE(waitLines(t, 4));
  t.button("cmdList", 2)->click();
  ASSERT_TRUE(waitFor([] { return ui::WindowList::instance().isShown("frmTermCom"); }, kTermWaitMs));
  auto* list = dynamic_cast<terminal::CommandListWindow*>(ui::WindowList::instance().find("frmTermCom"));
  ASSERT_NE(list, nullptr);
  int read = -1, write = -1;
  for (int i = 0; i < list->list()->count(); ++i) {
    const QString row = list->list()->item(i)->text();
    if (row.startsWith(QStringLiteral("#0          "))) read = i;
    if (row.startsWith(QStringLiteral("#0=100      "))) write = i;
  }
  ASSERT_GE(read, 0) << "the parameter read row";
  ASSERT_GE(write, 0) << "the parameter write row";
  list->list()->setCurrentRow(write);
  EXPECT_EQ(list->memoText(), "#n=value writes parameter n");
  QApplication::processEvents();
  const std::string suffix = GetParam() == services::kLanguageJapanese ? "_ja" : "";
  tev::testing::saveScreenshot(t, "frmTerm_commands" + suffix + ".png");
  tev::testing::saveScreenshot(*list, "frmTermCom_shipped" + suffix + ".png");
  for (QWidget* w : {static_cast<QWidget*>(&t), static_cast<QWidget*>(list)}) {
    EXPECT_LE(w->frameGeometry().width(), 1366);
    EXPECT_LE(w->frameGeometry().height(), 768);
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, TermScreensE2E,
                         ::testing::Values(services::kLanguageEnglish, services::kLanguageJapanese),
                         [](const auto& info) {
                           return std::string(info.param == services::kLanguageJapanese ? "Japanese" : "English");
                         });

}  // namespace
}  // namespace tev::shell::testing
