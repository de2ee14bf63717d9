// A typed line routed as the terminal sends it: through the shell's text
// command wrapper and the real link control to a simulated drive with state,
// its answer event through the router to the window that sent it, and the
// answer's text read back through the CommandB2T wrapper.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include "tests/drivesim/drive_state.h"
#include "tests/support/temp_dir.h"
#include "tests/tool/shell/e2e/simulator_fixture.h"
#include "tool/shell/link/amp_wrappers.h"
#include "tool/ui/window_catalog.h"
#include "tool/terminal/term_window.h"
#include "tool/terminal/terminal_install.h"
#include "tool/ui/tool_window.h"

namespace tev::shell::testing {
namespace {

using State = ConnectionSequence::State;

// A window that sends typed lines. Each answer it is handed is recorded; the
// terminal window reads the answer's text itself, as the terminal does, the
// other window leaves its answer unread (its key stays taken).
class LineWindow : public ui::ToolWindow {
 public:
  struct Received {
    std::string kind;
    std::int32_t ch = 0;
    std::int32_t key = 0;
    std::int16_t final = 0;  // of a stream record
    ui::DriveAnswer answer;
    std::string text;  // what CommandB2T gave, when this window reads its answers
  };

  LineWindow(ProgramContext& context, const char* name, ui::MenuGroup group, bool readsAnswers, QWidget* owner)
      : ui::ToolWindow(context.settings, ui::WindowLayout{.name = name, .width = 3000, .height = 1500, .title = name}, {.group = group},
                       owner),
        context_(context),
        readsAnswers_(readsAnswers) {}

  std::vector<Received> received;

  void RecvData(std::int32_t ch, std::int32_t key, const ui::DriveAnswer& answer) override {
    received.push_back({"data", ch, key, 0, answer, readsAnswers_ ? context_.wrappers.csAmpCommandB2T(ch, key) : std::string{}});
  }
  void RecvCycle(std::int32_t ch, std::int32_t key, std::int32_t, std::int16_t hFinal,
                 const ui::DriveAnswer& answer) override {
    received.push_back({"cycle", ch, key, hFinal, answer, {}});
  }
  void RecvError(std::int32_t ch, std::int32_t key, std::int32_t, std::int16_t, std::int16_t, std::int16_t,
                 const std::string& prompt) override {
    received.push_back({"error", ch, key, 0, {}, prompt});
  }

  std::size_t countOf(std::string_view kind) const {
    return static_cast<std::size_t>(
        std::count_if(received.begin(), received.end(), [&](const Received& r) { return r.kind == kind; }));
  }
  // The last single answer handed over.
  const Received* lastData() const {
    auto found = std::find_if(received.rbegin(), received.rend(), [](const Received& r) { return r.kind == "data"; });
    return found == received.rend() ? nullptr : &*found;
  }

 private:
  ProgramContext& context_;
  bool readsAnswers_;
};

class RawRequestE2E : public SimulatorTest {
 protected:
  // Drives with state at every address of a multi-drop line (so that the
  // channel scan waits out no absent drive): an L6 at address 1 (channel 2)
  // and J6 drives elsewhere, the terminal's at address 0 (channel 1), so that
  // the two channels answer with different version texts.
  static constexpr std::int32_t kTermCh = 1;
  static constexpr std::int32_t kOtherCh = 2;
  static constexpr std::uint8_t kLineDrives = 10;

  void SetUp() override {
    SimulatorTest::SetUp();
    context.settings.wConnectMode = 0;
    ui::registerWindow("frmTerm", [this](QWidget* owner) -> QWidget* {
      return new LineWindow(context, "frmTerm", ui::MenuGroup::Ope, true, owner);
    });
  }
  void TearDown() override {
    other.reset();
    ui::unregisterWindow("frmTerm");
    SimulatorTest::TearDown();
  }

  // Connects to channel 1 through the main window and opens the terminal
  // (null when it did not open).
  LineWindow* connectAndOpenTerminal() {
    startLine([](drivesim::SimLine& l) {
      for (std::uint8_t a = 0; a < kLineDrives; ++a) {
        l.addDrive(a, drivesim::DrivePreset::of(a == 1 ? drivesim::Family::L6 : drivesim::Family::J6));
      }
    });
    MainWindow& w = startWindow();
    openPort();
    EXPECT_TRUE(context.connection.boPortOpen);
    EXPECT_EQ(w.model().view().channels.size(), std::size_t{kLineDrives});
    w.model().cmbChClick(0);
    w.model().cmdChOpeClick();
    EXPECT_TRUE(waitFor([&] { return !w.model().sequence().active(); }, 30000));
    EXPECT_EQ(w.model().sequence().state(), State::Connected);
    EXPECT_EQ(context.settings.wActiveCh, kTermCh);
    w.pressButton(MainControl::cmdOpeTerm);
    auto* terminal = dynamic_cast<LineWindow*>(ui::WindowList::instance().find("frmTerm"));
    other = std::make_unique<LineWindow>(context, "frmOther", ui::MenuGroup::None, false, nullptr);
    other->show();
    return terminal;
  }

  // Waits until `window` has been handed `count` answers.
  bool answered(const LineWindow& window, std::size_t count) {
    return waitFor([&] { return window.received.size() >= count; }, 10000) && window.received.size() == count;
  }

  std::string versionOf(std::uint8_t address) {
    return line->withDrive(address, [](drivesim::SimDrive& d) { return d.state().identity.versionAnswer(); });
  }
  // A public decimal parameter of the drive whose range leaves room above
  // its value.
  drivesim::ParamEntry someParameter(std::uint8_t address) {
    return line->withDrive(address, [](drivesim::SimDrive& d) {
      for (const drivesim::ParamEntry& e : d.state().params.entries()) {
        if (!e.definition.hidden && !e.definition.bitRegister() && e.value + 10 <= e.definition.max) return e;
      }
      ADD_FAILURE() << "the model has no writable decimal parameter";
      return drivesim::ParamEntry{};
    });
  }
  // The working value of parameter `no` (-1 when the drive's model has none).
  std::int32_t valueOf(std::uint8_t address, int no) {
    return line->withDrive(address, [no](drivesim::SimDrive& d) { return d.state().params.valueOr(no, -1); });
  }

  std::unique_ptr<LineWindow> other;
};

TEST_F(RawRequestE2E, ATypedLineReachesTheTerminalAsARawAnswerWhoseTextItReadsItself) {
  LineWindow* opened = connectAndOpenTerminal();
  ASSERT_FALSE(HasFailure());
  ASSERT_NE(opened, nullptr);
  LineWindow& terminal = *opened;

  ASSERT_EQ(context.wrappers.wAmpExecTextCommandEv(terminal, kTermCh, "@44"), 0);
  ASSERT_TRUE(answered(terminal, 1));
  const LineWindow::Received& version = terminal.received[0];
  EXPECT_EQ(version.kind, "data");
  EXPECT_EQ(version.ch, kTermCh);
  EXPECT_GE(version.key, 1);
  EXPECT_EQ(version.answer, ui::DriveAnswer{}) << "zero data and an empty prompt: the window reads the answer";
  EXPECT_TRUE(context.router.isRawKey(kTermCh, version.key));
  EXPECT_EQ(context.router.receiverOf(kTermCh, version.key), &terminal);
  EXPECT_EQ(version.text, "R1S :" + versionOf(0));

  // A parameter write by text changes the drive's value, on its channel's
  // drive only.
  const drivesim::ParamEntry p = someParameter(0);
  const std::string no = std::to_string(p.definition.no);
  const std::int32_t target = p.value + 7;
  const std::int32_t otherDriveBefore = valueOf(1, p.definition.no);
  ASSERT_EQ(context.wrappers.wAmpExecTextCommandEv(terminal, kTermCh, "#" + no + "=" + std::to_string(target)), 0);
  ASSERT_TRUE(answered(terminal, 2));
  EXPECT_EQ(terminal.received[1].kind, "data");
  EXPECT_EQ(terminal.received[1].answer, ui::DriveAnswer{});
  EXPECT_EQ(terminal.received[1].text, "R00");
  EXPECT_EQ(valueOf(0, p.definition.no), target);
  EXPECT_EQ(valueOf(1, p.definition.no), otherDriveBefore);
}

TEST_F(RawRequestE2E, AnAnswerOfAnotherKeyOrChannelNeverReachesTheTerminal) {
  LineWindow* opened = connectAndOpenTerminal();
  ASSERT_FALSE(HasFailure());
  ASSERT_NE(opened, nullptr);
  LineWindow& terminal = *opened;
  const drivesim::ParamEntry p = someParameter(0);

  // Another key of the same channel: the other window's answer stays unread,
  // so its key is still taken when the terminal sends.
  ASSERT_EQ(context.wrappers.wAmpExecTextCommandEv(*other, kTermCh, "#" + std::to_string(p.definition.no)), 0);
  ASSERT_EQ(context.wrappers.wAmpExecTextCommandEv(terminal, kTermCh, "@44"), 0);
  ASSERT_TRUE(answered(*other, 1));
  ASSERT_TRUE(answered(terminal, 1));
  const std::int32_t otherKey = other->received[0].key;
  const std::int32_t terminalKey = terminal.received[0].key;
  EXPECT_NE(otherKey, terminalKey);
  EXPECT_EQ(other->received[0].ch, kTermCh);
  EXPECT_EQ(terminal.received[0].ch, kTermCh);
  EXPECT_EQ(terminal.received[0].text, "R1S :" + versionOf(0));
  EXPECT_EQ(context.wrappers.csAmpCommandB2T(kTermCh, otherKey), "R1D " + p.definition.name.substr(0, 12) + ":" + std::to_string(p.value))
      << "the other key's answer waited for its own window";

  // Another channel: the other window's lines there take its keys 1, 2 and 3
  // and leave their answers unread, so whichever key the terminal's next line
  // gets is also a key of the other channel.
  ASSERT_EQ(context.wrappers.wAmpOpenCh(kOtherCh), 0);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(context.wrappers.wAmpExecTextCommandEv(*other, kOtherCh, "@44"), 0);
  ASSERT_TRUE(answered(*other, 4));
  std::vector<std::int32_t> otherChKeys;
  for (std::size_t i = 1; i < 4; ++i) {
    EXPECT_EQ(other->received[i].ch, kOtherCh);
    otherChKeys.push_back(other->received[i].key);
  }
  std::sort(otherChKeys.begin(), otherChKeys.end());
  ASSERT_EQ(otherChKeys, (std::vector<std::int32_t>{1, 2, 3}));
  ASSERT_EQ(context.wrappers.wAmpExecTextCommandEv(terminal, kTermCh, "@44"), 0);
  ASSERT_TRUE(answered(terminal, 2));
  const std::int32_t sharedKey = terminal.received[1].key;
  EXPECT_EQ(terminal.received[1].ch, kTermCh);
  EXPECT_EQ(terminal.received[1].text, "R1S :" + versionOf(0));
  EXPECT_EQ(context.router.receiverOf(kOtherCh, sharedKey), other.get());
  EXPECT_EQ(context.router.receiverOf(kTermCh, sharedKey), &terminal);
  for (std::int32_t key : otherChKeys) {
    EXPECT_EQ(context.wrappers.csAmpCommandB2T(kOtherCh, key), "R1S :" + versionOf(1)) << "key " << key;
  }
  EXPECT_NE(versionOf(0), versionOf(1));

  // Nothing more reaches either window once the control holds no events.
  ASSERT_TRUE(waitFor([this] { return context.cAmp().GetEventQue() == 0; }));
  EXPECT_EQ(terminal.received.size(), 2u);
  EXPECT_EQ(other->received.size(), 4u);
  for (const auto& r : terminal.received) EXPECT_EQ(r.kind, "data");
}

// The misrouting a table keyed by request key alone would cause: a stream of
// another channel goes on answering under the very key the terminal's line
// gets after the stream was started there. Its records go on reaching their
// own window only. The drive pauses the stream between the steps, so that
// its records (one per millisecond) come in short bursts the window keeps
// up with.
TEST_F(RawRequestE2E, AStreamOfAnotherChannelUnderTheTerminalsKeyNeverReachesTheTerminal) {
  LineWindow* opened = connectAndOpenTerminal();
  ASSERT_FALSE(HasFailure());
  ASSERT_NE(opened, nullptr);
  LineWindow& terminal = *opened;
  const std::string request = "#" + std::to_string(someParameter(0).definition.no);
  // The stream's drive sends `records` records in all, then pauses.
  auto sendUpTo = [&](int records) {
    line->withDrive(1, [records](drivesim::SimDrive& d) {
      d.resumeStream(false);
      d.faults().streamSilentAfter = records;
    });
  };

  ASSERT_EQ(context.wrappers.wAmpOpenCh(kOtherCh), 0);
  line->withDrive(1, [](drivesim::SimDrive& d) { d.faults().streamSilentAfter = 3; });
  ASSERT_EQ(context.wrappers.wAmpRealtimeStart(*other, kOtherCh, 300, 301, 302, 303), 0);
  ASSERT_TRUE(waitFor([&] { return other->countOf("cycle") == 3; }, 10000));
  const std::int32_t streamKey = other->received[0].key;
  for (const auto& r : other->received) {
    EXPECT_EQ(r.kind, "cycle");
    EXPECT_EQ(r.ch, kOtherCh);
    EXPECT_EQ(r.key, streamKey);
  }

  // The other window takes every key of the terminal's channel but the
  // stream's, leaving those answers unread; an answer that came under the
  // stream's key is read at once, which frees that key again.
  std::vector<std::int32_t> held;
  for (int attempt = 0; attempt < 6 && held.size() < 2; ++attempt) {
    const std::size_t answers = other->countOf("data");
    ASSERT_EQ(context.wrappers.wAmpExecTextCommandEv(*other, kTermCh, request), 0);
    ASSERT_TRUE(waitFor([&] { return other->countOf("data") > answers; }, 10000));
    const LineWindow::Received& answer = *other->lastData();
    ASSERT_EQ(answer.ch, kTermCh);
    if (answer.key == streamKey) {
      EXPECT_NE(context.wrappers.csAmpCommandB2T(kTermCh, answer.key), "");
    } else {
      held.push_back(answer.key);
    }
  }
  ASSERT_EQ(held.size(), 2u);

  ASSERT_EQ(context.wrappers.wAmpExecTextCommandEv(terminal, kTermCh, "@44"), 0);
  ASSERT_TRUE(answered(terminal, 1));
  ASSERT_EQ(terminal.received[0].key, streamKey) << "the only free key of its channel";
  EXPECT_EQ(terminal.received[0].ch, kTermCh);
  EXPECT_EQ(terminal.received[0].text, "R1S :" + versionOf(0));
  EXPECT_EQ(context.router.receiverOf(kTermCh, streamKey), &terminal);
  EXPECT_EQ(context.router.receiverOf(kOtherCh, streamKey), other.get());

  // Twenty more records after the terminal's registration; then the stream
  // runs on until the stop, after which its last record follows.
  sendUpTo(23);
  ASSERT_TRUE(waitFor([&] { return other->countOf("cycle") == 23; }, 10000));
  sendUpTo(-1);
  std::int32_t rc = -1;
  context.wrappers.csAmpRealtimeStop(kOtherCh, rc);
  ASSERT_EQ(rc, 0);
  ASSERT_TRUE(waitFor([&] { return other->received.back().final == 1; }, 20000));

  ASSERT_EQ(terminal.received.size(), 1u) << "only its own answer";
  for (const auto& r : other->received) {
    if (r.kind != "cycle") continue;
    EXPECT_EQ(r.ch, kOtherCh);
    EXPECT_EQ(r.key, streamKey);
  }
}

// The program's own terminal window on the same path: its typed line goes out
// on the channel in use, and the raw answer it is handed it reads itself.
TEST_F(RawRequestE2E, TheTerminalWindowReadsItsRawAnswerOnTheChannelInUse) {
  tev::testing::TempDir data;
  useDataCopy(data.path());  // the terminal writes its history file at close
  ui::unregisterWindow("frmTerm");
  terminal::installTerminalWindows(context);
  struct Uninstall {
    ~Uninstall() { terminal::uninstallTerminalWindows(); }
  } uninstall;
  connectAndOpenTerminal();
  ASSERT_FALSE(HasFailure());
  auto* terminal = dynamic_cast<terminal::TermWindow*>(ui::WindowList::instance().find("frmTerm"));
  ASSERT_NE(terminal, nullptr);
  terminal->entry()->setEditText(QStringLiteral("@44"));
  QTest::keyClick(terminal->entry()->lineEdit(), Qt::Key_Return);
  ASSERT_TRUE(waitFor([&] { return terminal->resultText().count(QStringLiteral("\r\n")) == 2; }, 10000));
  EXPECT_EQ(terminal->resultText().toStdString(), "@44\r\n->R1S :" + versionOf(0) + "\r\n");
  std::int32_t key = -1;
  for (std::int32_t k = 1; k <= 3; ++k) {
    if (context.router.receiverOf(kTermCh, k) == terminal) key = k;
  }
  ASSERT_GE(key, 1) << "registered under its channel";
  EXPECT_TRUE(context.router.isRawKey(kTermCh, key));
  EXPECT_EQ(context.router.receiverOf(kOtherCh, key), nullptr);
  ui::forceCloseWindow(terminal);
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
}  // namespace tev::shell::testing
