// The I/O assignment window opened from the main window against the drive
// simulator through the real link control: the refresh, Apply of the
// physical page (one direction, the last bit read back first) and of the
// logical page, each with the drive's restart, failed writes and reads and
// what the window then says, the question about drive-bound windows, and
// closing during a transfer. Screenshots go to screenshots/ of the build
// folder.

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QPushButton>
#include <filesystem>
#include <ostream>

#include "tests/drivesim/sim_editor.h"
#include "tests/support/screenshot.h"
#include "tests/tool/shell/e2e/simulator_fixture.h"
#include "tests/tool/shell/fake_common_windows.h"
#include "tests/tool/shell/offline_program.h"
#include "tool/scope/scope_install.h"
#include "tool/services/qt/localize.h"
#include "tool/services/qt/message_box.h"
#include "tool/shell/windows/qt/msg_box_window.h"
#include "tool/services/lang/text_fill.h"
#include "tool/services/model/io_steps.h"
#include "tool/shell/common/work_report.h"
#include "tool/ui/window_catalog.h"
#include "tool/tables/install_windows.h"
#include "tool/tables/set_io_window.h"
#include "tool/ui/window_list.h"

namespace tev::shell::testing {
namespace {

using tables::SetIoWindow;

// Command codes the tests hand to sentSince(). A test takes mark() before the action, so requests
// from connecting or from an earlier refresh do not count towards the numbers it expects.
constexpr std::uint16_t kGetIoAssign = 0x404A;
constexpr std::uint16_t kStartIoAssign = 0x404B;
constexpr std::uint16_t kSetIoAssign = 0x404C;
constexpr std::uint16_t kRegistIoAssign = 0x404D;
constexpr std::uint16_t kSetIoLogic = 0x404F;
constexpr std::uint16_t kSetIoInit = 0x4049;
constexpr std::uint16_t kRegistParam = 0x4010;
constexpr std::uint16_t kResetHold = 0x4061;
constexpr std::uint16_t kSetT0 = 0x0111;

// Message ids, not texts. The expected wording is looked up with csGetMsgText when a check runs,
// so it follows the language set at that moment.
constexpr std::int32_t kMsgCloseDriveWindows = 16;
constexpr std::int32_t kMsgRestart = 22;
constexpr std::int32_t kMsgReadAgain = 48;

// Answers as AnsweringMessages does, and runs `onAsk` with each message.
class HookedMessages : public AnsweringMessages {
 public:
  // Called with the message before an answer is returned, so a test can change the drive while the
  // question is still open. The failed-read test clears its fault this way, ahead of the second
  // read. An empty function is skipped.
  std::function<void(const std::string&)> onAsk;
  std::int32_t present(const services::MessageBoxRequest& request) override {
    if (onAsk) onAsk(request.message.toStdString());
    return AnsweringMessages::present(request);
  }
};

// Fixture of the window tests. The usual order is connect(), openByButton(), edits in the combos
// and boxes, mark(), then apply(), which returns when the write and the refresh after it have
// ended. Checks then compare the requests sent, the messages asked, the window's editor and the
// simulator's own state.
class IoE2E : public SimulatorTest {
 protected:
  void SetUp() override {
    SimulatorTest::SetUp();
    // The oscilloscope writes its settings into the data folder.
    useDataCopy(data.path());
    // From here on every message box request goes to `answers`, which records it in `asked` and
    // replies from the test's list, so no test waits for a user.
    services::setMessageBoxPresenter(answers);
    // Each test begins with these windows unregistered. The menu checks depend on it: cmdSetIO
    // must be disabled until installTablesWindows has run.
    ui::unregisterWindow("frmSetTable");
    ui::unregisterWindow("frmSetIO");
  }
  void TearDown() override {
    // The window goes first, ahead of the registrations and the base fixture's teardown. If a test
    // has closed it and it was destroyed, the QPointer is null and the delete does nothing.
    delete io.data();
    ui::unregisterWindow("frmSetTable");
    ui::unregisterWindow("frmSetIO");
    ui::unregisterWindow("frmOscilloB");
    ui::unregisterWindow("frmOscEasy");
    SimulatorTest::TearDown();
  }

  void connect() {
    // One J6 drive at address 0. T0 is set to 50 in the simulator after the connection is made;
    // the tests with a restart expect a SetT0 carrying 50 afterwards and this same value in the
    // drive.
    startLine([](drivesim::SimLine& l) { l.addDrive(0, drivesim::DrivePreset::of(drivesim::Family::J6)); });
    connectWindow();
    sim([](drivesim::SimDrive& d) { d.state().params.t0Ms = 50; });
  }
  // The window opened by the main window's I/O button, its refresh done.
  void openByButton() {
    // The progress windows come from `common`, so it has to be in the context before the button is
    // pressed. The render() after the registration brings the button's enabled state up to date
    // for the check that follows.
    context.commonWindows = common;
    (void)tables::installTablesWindows(context);
    window->render();
    ASSERT_TRUE(window->controlEnabled(MainControl::cmdSetIO));
    window->pressButton(MainControl::cmdSetIO);
    // The window list returns a general window. The cast gives null if nothing is listed under the
    // name or if it is another type, and the assertion then ends the helper before the null
    // pointer is used.
    io = qobject_cast<SetIoWindow*>(ui::WindowList::instance().find("frmSetIO"));
    ASSERT_TRUE(io);
    activate();
    ASSERT_TRUE(settle());
  }
  // Sends the activation event directly to the window, so the tests do not depend on the platform
  // giving it the focus.
  void activate() {
    QEvent event(QEvent::WindowActivate);
    QApplication::sendEvent(io, &event);
  }
  // Waits for the transfers to end.
  bool settle() { return waitFor([&] { return io && !io->boBusy(); }, 30000); }
  bool applyEnabled() { return io->button("cmdApply")->isEnabled(); }
  // Whether `message` is the report of a write that stopped at a refusal:
  // it begins so and names `written` as acknowledged, `refused` as refused
  // and `notWritten` as not sent, each on its own line.
  static void saysStopped(const std::string& message, std::int32_t work, const std::vector<std::string>& written,
                          const std::vector<std::string>& refused, const std::vector<std::string>& notWritten) {
    // rfind with position 0 can match only at the very start, so a result of 0 means that the
    // message begins with this text.
    const std::string start =
        services::csGetMsgTextFilled(shell::kMsgWorkRefused, {services::csGetLangText(work)});
    EXPECT_EQ(message.rfind(start, 0), 0u) << message;
    // The line of the report that message `id` begins.
    auto lineOf = [&](std::int32_t id) {
      // The part of the text before %1 identifies the line, and the added line break ties it to a
      // line start. With a text "Done: %1" and a report holding "\nDone: a, b\nNext", the result
      // is "Done: a, b". For the last line find() gives npos, the length stays huge and substr
      // stops at the end of the message.
      const std::string msg = services::csGetMsgText(id);
      const std::string prefix = "\n" + msg.substr(0, msg.find("%1"));
      const std::size_t at = message.find(prefix);
      if (at == std::string::npos) return std::string();
      return message.substr(at + 1, message.find('\n', at + 1) - at - 1);
    };
    // The rows refer to the caller's vectors without copying them, which holds because the loop
    // ends before the arguments go away.
    const struct {
      std::int32_t id;
      const std::vector<std::string>& parts;
    } lines[] = {{shell::kMsgWorkWritten, written}, {shell::kMsgNotAccepted, refused}, {shell::kMsgWorkNotWritten, notWritten}};
    for (const auto& l : lines) {
      const std::string line = lineOf(l.id);
      // An empty list of refused or unwritten parts demands that the line is absent. An empty list
      // of written parts demands nothing, so a report may still carry that line.
      if (l.id != shell::kMsgWorkWritten && l.parts.empty()) {
        EXPECT_EQ(line, "") << message;
      }
      // Each part is searched for in its own line and not in the whole report, so a stage listed
      // under the wrong heading fails. Additional parts in a line are not noticed.
      for (const std::string& part : l.parts) EXPECT_NE(line.find(part), std::string::npos) << part << " in: " << message;
    }
  }
  // Bits `from` to `to` (counted from 0), named by block and bit.
  static std::string inputBits(int from, int to = -1) {
    // Without `to` a single bit is named, otherwise a range: inputBits(5) is bit 5 alone,
    // inputBits(0, 10) the eleven bits 0 to 10. The words come out in the current language, as in
    // the report.
    const std::string bits =
        to < 0 ? shell::bitItemName(from)
               : services::csGetLangTextFilled(shell::kTextRange, {shell::bitItemName(from), shell::bitItemName(to)});
    return services::csGetLangTextFilled(shell::kTextGroupItems, {text(tables::kTextStageAssignIn), bits});
  }
  static std::string text(std::int32_t id) { return services::csGetLangText(id); }
  // Callers wrap this in ASSERT_NO_FATAL_FAILURE, because a failed assertion returns from this
  // helper alone and the test would otherwise go on with a transfer still running.
  void apply() {
    io->button("cmdApply")->click();
    ASSERT_TRUE(settle());
  }
  QComboBox* combo(const char* name, int index = -1) { return io->combo(name, index); }
  // Returns a copy of the drive's I/O state. It does not follow later changes, so a test has to
  // fetch it again after each write.
  drivesim::IoState ioState() {
    return sim([](drivesim::SimDrive& d) { return d.state().io; });
  }
  std::vector<std::string> askedTexts() {
    std::vector<std::string> out;
    for (const auto& a : answers->asked) out.push_back(a.message);
    return out;
  }
  bool asked(std::int32_t id) { return answers->saw(id); }
  void shoot(const std::string& name) { tev::testing::saveScreenshot(*io, name); }

  tev::testing::TempDir data;
  std::shared_ptr<FakeCommonWindows> common = std::make_shared<FakeCommonWindows>();
  std::shared_ptr<HookedMessages> answers = std::make_shared<HookedMessages>();
  // Becomes null when the window is destroyed, which the waiting conditions test for before they
  // use it.
  QPointer<SetIoWindow> io;
};

TEST_F(IoE2E, OpensFromTheMenuAndReadsTheDrive) {
  ASSERT_NO_FATAL_FAILURE(connect());
  window->render();
  EXPECT_FALSE(window->controlEnabled(MainControl::cmdSetIO)) << "no I/O window registered";
  // A close tried while the bar is at 5, and the state then.
  struct During {
    // Each starting value is the opposite of what the test expects, so the checks fail if the hook
    // below never runs.
    bool busy = false;
    bool closed = true;
    bool applyEnabled = true;
    bool boGet = false;
    int focused = 0;
  } during;
  // Runs inside the refresh each time the bar moves. Only value 5 is used, a point in the middle
  // of the 18 reads, and the test on `io` covers calls made before the pointer is set.
  common->record.onValue = [&](double value) {
    if (value != 5 || !io) return;
    during.busy = io->boBusy();
    during.applyEnabled = io->button("cmdApply")->isEnabled();
    during.boGet = static_cast<FakeProgress*>(io->progress())->boGet;
    auto* progress = static_cast<FakeProgress*>(io->progress());
    // The difference is taken around two actions, the refused close and the activation. Each
    // should focus the progress window once, which makes 2.
    const int before = progress->focused;
    io->close();
    during.closed = !io->isVisible();
    activate();
    during.focused = progress->focused - before;
  };
  const int since = mark();
  ASSERT_NO_FATAL_FAILURE(openByButton());
  // The hook refers to local variables of this test, while `common` belongs to the fixture and
  // outlives them, so it is taken off as soon as the refresh is done.
  common->record.onValue = nullptr;
  EXPECT_EQ(context.menuSlots.wSlotSet, 3);
  EXPECT_TRUE(during.busy);
  EXPECT_FALSE(during.closed) << "no close while the refresh runs";
  EXPECT_FALSE(during.applyEnabled);
  EXPECT_TRUE(during.boGet);
  EXPECT_EQ(during.focused, 2) << "the refused close and the activation hand the focus to the progress window";
  EXPECT_EQ(sentSince(since, kGetIoAssign).size(), 18u) << "12 inputs and 6 outputs";
  EXPECT_EQ(common->record.highest, 20.0) << "a bar of 12 + 6 + 2";
  EXPECT_TRUE(answers->asked.empty());
  EXPECT_TRUE(applyEnabled());
  EXPECT_FALSE(io->button("cmdLoad")->isVisible());
  EXPECT_FALSE(io->acceptDrops());
  EXPECT_EQ(combo("cmbBlock")->itemText(0), QStringLiteral("Block0-1"));
  // The combos are counted from 0, so index 11 is the twelfth and last input and index 12 must be
  // hidden.
  EXPECT_TRUE(io->combo("cmbPName", 11)->isVisible());
  EXPECT_FALSE(io->combo("cmbPName", 12)->isVisible());
  // A block has 8 bits, so input 9 is block 1, bit 1 (9 = 1 * 8 + 1), which is the "1-1" at the
  // start of the text.
  EXPECT_EQ(io->combo("cmbPName", 9)->currentText(), QStringLiteral("1-1 Table select 1"));
  ASSERT_NO_FATAL_FAILURE(shoot("io_window_online.png"));
}

TEST_F(IoE2E, ApplyOnTheOutputsWritesOnlyTheOutputs) {
  ASSERT_NO_FATAL_FAILURE(connect());
  ASSERT_NO_FATAL_FAILURE(openByButton());
  // An input edit that Apply on the outputs drops.
  io->combo("cmbPName", 0)->setCurrentIndex(0);
  // Entry 0 of the target list means not assigned. The check makes sure that the edit really is in
  // the editor before the direction changes; otherwise its absence from the write would prove
  // nothing.
  ASSERT_EQ(io->editor().udEditAssignIn.at(0, 0).boAssign, model::kFlagOff);
  combo("cmbIO")->setCurrentIndex(1);
  EXPECT_EQ(combo("cmbBlock")->itemText(0), QStringLiteral("Block0"));
  // Output 1 not assigned; output 2 of positive logic (the drive's words are 0).
  io->combo("cmbPName", 1)->setCurrentIndex(0);
  // The box is ticked while the drive's logic word is 0, so clearing it is what sets a bit in the
  // word written later.
  ASSERT_TRUE(io->check("chkPNaga", 2)->isChecked());
  io->check("chkPNaga", 2)->click();
  // The refresh at opening has already brought the highest value to 20. Without this reset the
  // last check of the test would pass on that old value.
  common->record.highest = 0;
  const int since = mark();
  ASSERT_NO_FATAL_FAILURE(apply());
  EXPECT_EQ(askedTexts(), (std::vector<std::string>{services::csGetMsgText(kMsgRestart)}));
  const auto writes = sentSince(since, kSetIoAssign);
  ASSERT_EQ(writes.size(), 5u) << "outputs 0-4; output 5 holds what it should";
  // The loop index is the output number, so this also proves that the bits are sent in ascending
  // order with no gap.
  for (std::size_t k = 0; k < writes.size(); ++k) {
    EXPECT_EQ(writes[k].h(0), 0) << "the outputs' direction";
    EXPECT_EQ(writes[k].h(1), 1) << "bit mode";
    EXPECT_EQ(writes[k].w(1), static_cast<std::int32_t>(k));
  }
  EXPECT_EQ(writes[1].h(2), 0) << "output 1 not assigned";
  EXPECT_EQ(writes[1].w(2), 0) << "with its record's logical block";
  EXPECT_EQ(writes[1].w(3), 1) << "and bit";
  // The steps after the bits: one start, one store, one logic word, one restart and one T0. A
  // repeated or missing step changes a count.
  EXPECT_EQ(sentSince(since, kStartIoAssign).size(), 1u);
  EXPECT_EQ(sentSince(since, kRegistIoAssign).size(), 1u);
  const auto logic = sentSince(since, kSetIoLogic);
  ASSERT_EQ(logic.size(), 1u);
  EXPECT_EQ(logic[0].h(0), 0);
  // Block 0 fills the top byte of the word, starting at bit 24, so its bit 2 is 24 + 2 = 26.
  EXPECT_EQ(static_cast<std::uint32_t>(logic[0].w(0)), 1u << 26) << "block 0 bit 2";
  EXPECT_EQ(sentSince(since, kResetHold).size(), 1u);
  const auto t0 = sentSince(since, kSetT0);
  ASSERT_EQ(t0.size(), 1u);
  EXPECT_EQ(t0[0].w(0), 50);
  const drivesim::IoState state = ioState();
  EXPECT_EQ(state.logicOut[0], 1u << 26);
  EXPECT_EQ(state.logicIn[0], 0u);
  // A key reads direction, mode, block, bit, with 0 for outputs and 1 for inputs as in the write
  // request. {0, 1, 0, 1} is therefore output 1 in bit mode, and {1, 1, 0, 0} is input 0.
  EXPECT_FALSE(state.active.at({0, 1, 0, 1}).assigned);
  EXPECT_TRUE(state.active.at({1, 1, 0, 0}).assigned) << "the input edit was not written";
  EXPECT_EQ(sim([](drivesim::SimDrive& d) { return d.state().params.t0Ms; }), 50) << "the program's T0 again";
  // The refresh after the write shows what the drive holds.
  EXPECT_NE(io->editor().udEditAssignIn.at(0, 0).boAssign, 0) << "the input edit is gone";
  EXPECT_EQ(io->editor().udEditAssignOut.at(0, 1).boAssign, model::kFlagOff);
  EXPECT_TRUE(applyEnabled());
  EXPECT_EQ(common->record.highest, 18.0 + 2) << "the last bar is the refresh's";
}

// The restart message after Register serves the parameter editor, the
// restore and this window: in both languages it speaks of what was written,
// not of parameters.
TEST_F(IoE2E, TheRestartMessageAfterRegisterDoesNotSpeakOfParameters) {
  ASSERT_NO_FATAL_FAILURE(connect());
  const std::pair<std::int32_t, const char*> cases[] = {{services::kLanguageEnglish, "parameter"},
                                                        {services::kLanguageJapanese, "パラメータ"}};
  for (const auto& [language, parameters] : cases) {
    SCOPED_TRACE(language);
    // The language is set before the window opens, so that its captions are made in it; the check
    // on the Apply button's text confirms this.
    context.settings.wLanguage = language;
    ASSERT_NO_FATAL_FAILURE(openByButton());
    EXPECT_EQ(io->button("cmdApply")->text().toStdString(), services::csGetLangText(4083));
    io->check("chkPNaga", 0)->click();
    // The list grows over both rounds, so it is emptied before each write and the one expected
    // message is that of this language.
    answers->asked.clear();
    ASSERT_NO_FATAL_FAILURE(apply());
    ASSERT_EQ(askedTexts(), (std::vector<std::string>{services::csGetMsgText(kMsgRestart)}));
    EXPECT_EQ(askedTexts()[0].find(parameters), std::string::npos) << askedTexts()[0];
    io->close();
    // Processes the pending deletion now, without waiting for an event loop, so the next round
    // opens a new window in the other language instead of meeting the closed one.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// Input 11 is read from the drive before anything is written, and its own write is sent only if
// the drive holds something else. The cases share one window and one drive and build on each
// other: after the second case the drive holds input 11 as not assigned, and the third starts from
// there.
TEST_F(IoE2E, TheLastInputIsReadBackBeforeItIsWritten) {
  ASSERT_NO_FATAL_FAILURE(connect());
  ASSERT_NO_FATAL_FAILURE(openByButton());
  struct Case {
    const char* name;
    bool changeLast;
    bool failReadBack;
  };
  const Case cases[] = {
      {"the drive holds the same: bits 0-10 only", false, false},
      {"the drive holds another: all 12", true, false},
      {"the read-back fails: a failed step", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.changeLast) io->combo("cmbPName", 11)->setCurrentIndex(0);
    if (c.failReadBack) {
      // Input 11 is block 1, bit 3 (1 * 8 + 3), hence the key. The fault stays in place, so it
      // meets both the read-back and the refresh that follows.
      sim([](drivesim::SimDrive& d) { d.state().io.failAssignRead = drivesim::IoState::Key{1, 1, 1, 3}; });
      // Message 11, then the refresh's question about the failed read: No.
      answers->answers = {services::kIdOk, services::kIdNo};
    }
    answers->asked.clear();
    // Taken before the write, since the failing case has to show that the drive's assignment is
    // the same afterwards.
    const bool heldBefore = ioState().active.at({1, 1, 1, 3}).assigned;
    // The bar of the write, before the refresh's.
    double writeBar = 0;
    // The write and the refresh after it report to the same record. The caption tells them apart,
    // and only values shown under the writing caption are kept, so the refresh's 20 cannot hide
    // where the write stopped.
    common->record.onValue = [&](double value) {
      if (io && io->progress() && static_cast<FakeProgress*>(io->progress())->caption == tables::kTextIoWriting) {
        writeBar = std::max(writeBar, value);
      }
    };
    const int since = mark();
    ASSERT_NO_FATAL_FAILURE(apply());
    common->record.onValue = nullptr;
    const auto writes = sentSince(since, kSetIoAssign);
    // Bits 0 to 10 make 11 writes in each case. The twelfth comes only when input 11 was changed
    // and could be read back.
    EXPECT_EQ(writes.size(), c.changeLast && !c.failReadBack ? 12u : 11u);
    for (const auto& w : writes) EXPECT_EQ(w.h(0), 1) << "inputs";
    const auto reads = sentSince(since, kGetIoAssign);
    ASSERT_FALSE(reads.empty());
    EXPECT_EQ(reads[0].w(0), 1) << "the read-back of bit 11: block 1";
    EXPECT_EQ(reads[0].w(1), 3) << "bit 3";
    if (c.failReadBack) {
      // A write that runs to its end reaches 13, 12 bits and the logic step. Here the last bit was
      // tried and failed, so the bar stands at 12 and the logic step is not counted.
      EXPECT_EQ(writeBar, 12.0) << "the bar stopped at the failed bit";
      ASSERT_GE(answers->asked.size(), 2u);
      saysStopped(answers->asked[0].message, tables::kTextWorkIoAssign, {inputBits(0, 10)}, {inputBits(11)},
                  {text(tables::kTextStageStoreAssign), text(tables::kTextStageRestart)});
      EXPECT_NE(answers->asked[0].message.find(services::csGetLangTextFilled(tables::kTextBitNotReadBack,
                                                                             {model::ioBitName(true, 11)})),
                std::string::npos)
          << answers->asked[0].message;
      EXPECT_NE(answers->asked[0].message.find(services::csGetMsgText(tables::kMsgAssignNotStored)), std::string::npos);
      EXPECT_TRUE(sentSince(since, kRegistIoAssign).empty());
      EXPECT_TRUE(sentSince(since, kSetIoLogic).empty());
      EXPECT_TRUE(sentSince(since, kResetHold).empty());
      EXPECT_FALSE(asked(kMsgRestart));
      EXPECT_TRUE(asked(kMsgReadAgain)) << "the refresh could not read bit 11 either";
      EXPECT_FALSE(applyEnabled());
      EXPECT_EQ(ioState().active.at({1, 1, 1, 3}).assigned, heldBefore) << "the drive keeps what it held";
    } else {
      EXPECT_EQ(writeBar, 13.0) << "12 bits and the logic step";
      EXPECT_EQ(sentSince(since, kRegistIoAssign).size(), 1u);
      EXPECT_EQ(sentSince(since, kSetIoLogic).size(), 1u);
      EXPECT_EQ(askedTexts(), (std::vector<std::string>{services::csGetMsgText(kMsgRestart)}));
      // The first case leaves input 11 assigned. The second, which chose entry 0 for it, must
      // leave it not assigned.
      EXPECT_EQ(ioState().active.at({1, 1, 1, 3}).assigned, !c.changeLast);
    }
  }
}

TEST_F(IoE2E, ARefusedBitWriteSaysTheDriveKeptItsAssignment) {
  ASSERT_NO_FATAL_FAILURE(connect());
  ASSERT_NO_FATAL_FAILURE(openByButton());
  // One edit lies before the refused bit 5 and one after it. Edit 2 reaches the drive but is not
  // stored, and edit 6 is not sent at all.
  io->combo("cmbPName", 2)->setCurrentIndex(0);
  io->combo("cmbPName", 6)->setCurrentIndex(0);
  sim([](drivesim::SimDrive& d) { d.state().io.failAssignWrite = drivesim::IoState::Key{1, 1, 0, 5}; });
  const int since = mark();
  ASSERT_NO_FATAL_FAILURE(apply());
  EXPECT_EQ(sentSince(since, kSetIoAssign).size(), 6u) << "bits 0-5; the refusal ends the write";
  EXPECT_TRUE(sentSince(since, kRegistIoAssign).empty());
  // One message in total: the report alone, with no restart prompt before it and no question from
  // the refresh after it.
  ASSERT_EQ(answers->asked.size(), 1u);
  saysStopped(answers->asked[0].message, tables::kTextWorkIoAssign, {inputBits(0, 4)}, {inputBits(5)},
              {inputBits(6, 11), text(tables::kTextStageStoreAssign)});
  EXPECT_NE(answers->asked[0].message.find(services::csGetMsgText(tables::kMsgAssignNotStored)), std::string::npos);
  // `active` holds what the drive works with, which an assignment write changes only once it is
  // registered. read() gives what the drive reports, including an edit still open, and the editor
  // is compared with that.
  EXPECT_TRUE(ioState().active.at({1, 1, 0, 2}).assigned) << "the earlier bits were not stored";
  // The refresh shows what the drive reports: its open edit.
  EXPECT_EQ(io->editor().udEditAssignIn.at(0, 2).boAssign != 0, ioState().read({1, 1, 0, 2})->assigned);
  EXPECT_TRUE(applyEnabled());

  // The report as the message box shows it, in English and in Japanese.
  auto shootReport = [](const std::string& message, const std::string& name) {
    // The message presenter of the tests answers without showing anything, so the box is built
    // here from the recorded text. fits() fails the test if a report has grown too long for the
    // box.
    windows::MsgBoxWindow box(QString(), services::kMbOk | services::kMbIconError, services::uiText(message), nullptr);
    EXPECT_TRUE(box.messageText().fits()) << message;
    tev::testing::saveScreenshot(box, name);
  };
  shootReport(answers->asked[0].message, "io_write_stopped.png");
  // The window stays open over the change of language. The write fault is still set, so the second
  // Apply is refused at the same bit and gives the same report in Japanese.
  context.settings.wLanguage = services::kLanguageJapanese;
  answers->asked.clear();
  ASSERT_NO_FATAL_FAILURE(apply());
  ASSERT_EQ(answers->asked.size(), 1u);
  EXPECT_EQ(answers->asked[0].message.rfind(services::csGetMsgTextFilled(
                                                shell::kMsgWorkRefused, {text(tables::kTextWorkIoAssign)}),
                                            0),
            0u);
  shootReport(answers->asked[0].message, "io_write_stopped_ja.png");
  context.settings.wLanguage = services::kLanguageEnglish;
}

// Each refused write step ends the write with a report saying that the
// drive refused it, what was written and what not (the restart never), and
// what the drive was left with; no later step is sent, and the refresh reads
// again.
TEST_F(IoE2E, ARefusedStepIsNeverReportedAsSuccess) {
  ASSERT_NO_FATAL_FAILURE(connect());
  ASSERT_NO_FATAL_FAILURE(openByButton());
  struct Case {
    const char* name;
    std::int32_t page;
    // A plain function pointer, which the lambdas in the table convert to because they capture
    // nothing. Each sets one refusal in the simulator's I/O state.
    void (*refuse)(drivesim::IoState&);
    std::vector<std::int32_t> written;     // stages (text ids)
    std::int32_t refused;                  // the stage refused, 0 none
    std::vector<std::int32_t> notWritten;
    std::int32_t note;                      // what the drive holds (message), 0 none
    std::vector<std::uint16_t> sent;
    std::vector<std::uint16_t> notSent;
  };
  // The rows follow the order of the write: start, store, logic, then the logical page's own first
  // step. The later the refusal, the more stages move from unwritten to written. With the start
  // refused no bit has been sent, so every stage counts as not written and no stage is named as
  // refused.
  const Case cases[] = {
      {"StartIOAssign refused", tables::kPagePhysical, [](drivesim::IoState& s) { s.failAssignStart = true; }, {}, 0,
       {tables::kTextStageAssignIn, tables::kTextStageStoreAssign, tables::kTextStageLogicIn, tables::kTextStageRestart}, 0,
       {kStartIoAssign}, {kSetIoAssign, kRegistIoAssign, kSetIoLogic, kResetHold}},
      {"RegistIOAssign refused", tables::kPagePhysical, [](drivesim::IoState& s) { s.failAssignRegist = true; },
       {tables::kTextStageAssignIn}, tables::kTextStageStoreAssign, {tables::kTextStageLogicIn, tables::kTextStageRestart},
       tables::kMsgAssignNotStored, {kSetIoAssign, kRegistIoAssign}, {kSetIoLogic, kResetHold}},
      {"SetIOLogic refused", tables::kPagePhysical, [](drivesim::IoState& s) { s.failLogicWrite = true; },
       // The restart never sent is said once, by the note.
       {tables::kTextStageAssignIn, tables::kTextStageStoreAssign}, tables::kTextStageLogicIn, {},
       shell::kMsgNotRestarted, {kRegistIoAssign, kSetIoLogic}, {kResetHold}},
      {"SetIOInit refused", tables::kPageLogical, [](drivesim::IoState& s) { s.failInitWrite = true; }, {},
       tables::kTextStageInitial, {tables::kTextStageStoreInitial, tables::kTextStageRestart}, 0, {kSetIoInit},
       {kRegistParam, kResetHold}},
  };
  // The table keeps ids, and the words are looked up when a case runs, in the language then in
  // force.
  auto texts = [](const std::vector<std::int32_t>& ids) {
    std::vector<std::string> out;
    for (std::int32_t id : ids) out.push_back(text(id));
    return out;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim([&](drivesim::SimDrive& d) { c.refuse(d.state().io); });
    // The page is chosen again for each case, because it decides which of the two writes Apply
    // starts.
    combo("cmbType")->setCurrentIndex(c.page == tables::kPagePhysical ? 0 : 1);
    answers->asked.clear();
    const int since = mark();
    ASSERT_NO_FATAL_FAILURE(apply());
    ASSERT_EQ(answers->asked.size(), 1u);
    const std::string& said = answers->asked[0].message;
    saysStopped(said, c.page == tables::kPagePhysical ? tables::kTextWorkIoAssign : tables::kTextWorkIoInitial,
                texts(c.written), c.refused ? texts({c.refused}) : std::vector<std::string>{}, texts(c.notWritten));
    if (c.note != 0) {
      EXPECT_NE(said.find(services::csGetMsgText(c.note)), std::string::npos) << said;
    }
    // The codes that must have been sent show that the write got as far as the refused step, and
    // the others that it went no further.
    for (std::uint16_t code : c.sent) EXPECT_FALSE(sentSince(since, code).empty()) << std::hex << code;
    for (std::uint16_t code : c.notSent) EXPECT_TRUE(sentSince(since, code).empty()) << std::hex << code;
    EXPECT_FALSE(sentSince(since, kGetIoAssign).empty()) << "the refresh reads what the drive holds";
    EXPECT_TRUE(applyEnabled());
    // The refusals last until they are cleared, so one left set would stop the next case at the
    // wrong step.
    sim([](drivesim::SimDrive& d) {
      drivesim::IoState& s = d.state().io;
      s.failAssignStart = s.failAssignRegist = s.failLogicWrite = s.failInitWrite = false;
    });
  }
  // RegistParam refused after the initial values.
  sim([](drivesim::SimDrive& d) { d.state().params.refusals.registParam = true; });
  // This refusal belongs to the drive's parameter state and not to its I/O state, which is all
  // that a row's `refuse` receives, so the case is run on its own after the table.
  combo("cmbType")->setCurrentIndex(1);
  answers->asked.clear();
  const int since = mark();
  ASSERT_NO_FATAL_FAILURE(apply());
  ASSERT_EQ(answers->asked.size(), 1u);
  saysStopped(answers->asked[0].message, tables::kTextWorkIoInitial, {text(tables::kTextStageInitial)},
              {text(tables::kTextStageStoreInitial)}, {text(tables::kTextStageRestart)});
  EXPECT_NE(answers->asked[0].message.find(services::csGetMsgText(tables::kMsgInitialNotStored)), std::string::npos);
  EXPECT_TRUE(sentSince(since, kResetHold).empty());
}

TEST_F(IoE2E, TheLogicalPageWritesTheInitialValuesAndRestarts) {
  ASSERT_NO_FATAL_FAILURE(connect());
  ASSERT_NO_FATAL_FAILURE(openByButton());
  combo("cmbType")->setCurrentIndex(1);
  // The logical page writes the initial values in one go, so there is no direction to choose.
  EXPECT_FALSE(combo("cmbIO")->isEnabled());
  EXPECT_EQ(combo("cmbBlock")->count(), 2) << "Block0-1 and Block2";
  io->check("chkInit", 3)->click();
  ASSERT_NO_FATAL_FAILURE(shoot("io_window_online_logical.png"));
  int since = mark();
  ASSERT_NO_FATAL_FAILURE(apply());
  const auto init = sentSince(since, kSetIoInit);
  ASSERT_EQ(init.size(), 1u);
  // The same layout as the logic words, with block 0 from bit 24: bit 3 gives 24 + 3 = 27, so the
  // one ticked box is the only bit set.
  EXPECT_EQ(static_cast<std::uint32_t>(init[0].w(0)), 1u << 27) << "block 0 bit 3";
  EXPECT_EQ(sentSince(since, kRegistParam).size(), 1u);
  EXPECT_EQ(askedTexts(), (std::vector<std::string>{services::csGetMsgText(kMsgRestart)}));
  EXPECT_EQ(sentSince(since, kResetHold).size(), 1u);
  EXPECT_EQ(sentSince(since, kSetT0).size(), 1u);
  EXPECT_EQ(sim([](drivesim::SimDrive& d) { return d.state().params.t0Ms; }), 50);
  EXPECT_EQ(ioState().initMap1, 1u << 27);
  // The physical page's write is not touched: Apply sends only what belongs to the page shown.
  EXPECT_EQ(sentSince(since, kSetIoAssign).size(), 0u);
  EXPECT_TRUE(io->editor().udEditLioIn.at(0, 3).boInit != 0) << "read back by the refresh";

  // A reset refused without a text: message 11 after message 22, no SetT0.
  sim([](drivesim::SimDrive& d) {
    // The drive now refuses the reset itself. Both earlier stages have been accepted by then, so
    // the report must list them as written and name only the restart as refused.
    d.state().params.refusals.resetHold = drivesim::ResetHoldOutcome::ErrorWithoutPrompt;
  });
  answers->asked.clear();
  since = mark();
  combo("cmbType")->setCurrentIndex(1);
  ASSERT_NO_FATAL_FAILURE(apply());
  // The restart prompt comes before the reset is sent and the report after its refusal, so the
  // order of the two messages is fixed.
  ASSERT_EQ(answers->asked.size(), 2u);
  EXPECT_EQ(answers->asked[0].message, services::csGetMsgText(kMsgRestart));
  saysStopped(answers->asked[1].message, tables::kTextWorkIoInitial,
              {text(tables::kTextStageInitial), text(tables::kTextStageStoreInitial)}, {text(tables::kTextStageRestart)},
              {});
  EXPECT_NE(answers->asked[1].message.find(services::csGetMsgText(shell::kMsgNotRestarted)), std::string::npos);
  // T0 is sent again only after a restart that worked. With the reset refused, nothing may follow
  // it.
  EXPECT_TRUE(sentSince(since, kSetT0).empty());
}

TEST_F(IoE2E, AFailedReadKeepsApplyOffUntilEverythingIsRead) {
  ASSERT_NO_FATAL_FAILURE(connect());
  // The fault is set after connecting and before the window opens, so the very first refresh meets
  // it at input 4, and No leaves the window with an incomplete picture of the drive.
  sim([](drivesim::SimDrive& d) { d.state().io.failAssignRead = drivesim::IoState::Key{1, 1, 0, 4}; });
  answers->answers = {services::kIdNo};
  ASSERT_NO_FATAL_FAILURE(openByButton());
  ASSERT_EQ(answers->asked.size(), 1u);
  EXPECT_EQ(answers->asked[0].title, io->windowTitle().toStdString());
  EXPECT_EQ(answers->asked[0].message.rfind(services::csGetMsgText(kMsgReadAgain), 0), 0u);
  EXPECT_NE(answers->asked[0].message.find("input bit 4 (block 0, bit 4)"), std::string::npos);
  EXPECT_FALSE(applyEnabled());
  EXPECT_TRUE(io->button("cmdClose")->isEnabled());
  // Apply refused by the model too.
  EXPECT_FALSE(io->transfer().apply());
  // Calls the transfer directly, past the disabled button, to show that the refusal does not rest
  // on the button's state alone.
  io->close();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  // Opened again: Yes to read again, with the fault gone by then.
  answers->asked.clear();
  // The fault is removed while the question is open, so the reading that follows succeeds. A
  // single message at the end therefore means that the second read raised no new question.
  answers->onAsk = [&](const std::string&) {
    sim([](drivesim::SimDrive& d) { d.state().io.failAssignRead.reset(); });
  };
  // The window is already registered, so the button alone opens it. `io` became null with the
  // first window and has to be set to the new one.
  window->pressButton(MainControl::cmdSetIO);
  io = qobject_cast<SetIoWindow*>(ui::WindowList::instance().find("frmSetIO"));
  ASSERT_TRUE(io);
  activate();
  ASSERT_TRUE(settle());
  EXPECT_EQ(answers->asked.size(), 1u);
  EXPECT_TRUE(applyEnabled());
}

// The refresh cut by a hang-up after some of its reads (an input's, an
// output's): the link gives the drive up, and exactly one message, the main
// window's, names the window's read and asks for Init, in English and in
// Japanese. The window shows nothing of the cut refresh (a bit never read
// would show as not assigned): it closes, and its close says nothing more.
struct CutRefresh {
  const char* name;
  int answered;  // assignment reads answered before the line goes quiet
  std::int32_t language;
  const char* message;
};

// Lets the test framework print a row by its name; without it a failure would show the bytes of
// the struct.
std::ostream& operator<<(std::ostream& out, const CutRefresh& row) { return out << row.name; }

// The expected texts are written out and not looked up, so a change of the program's wording makes
// the test fail and has to be made here too.
constexpr const char* kIoReadCut =
    "I/O Assignment stopped: the link to the drive was lost.\n"
    "Press Init in the main window to connect again before you start it again.";
constexpr const char* kIoReadCutJa =
    "ドライバとの通信が切断されたため、I/O割付を停止しました。\n"
    "もう一度開始する前に、メインウィンドウの初期化(I)を押して再接続してください。";

// The refresh reads 12 inputs and then 6 outputs. A count of 4 therefore falls among the inputs,
// and 15 at the third output (12 + 3).
const CutRefresh kCutRefreshes[] = {
    {"AtAnInput", 4, services::kLanguageEnglish, kIoReadCut},
    {"AtAnOutput", 15, services::kLanguageEnglish, kIoReadCut},
    {"AtAnInput_ja", 4, services::kLanguageJapanese, kIoReadCutJa},
    {"AtAnOutput_ja", 15, services::kLanguageJapanese, kIoReadCutJa},
};

class IoCutRefresh : public IoE2E, public ::testing::WithParamInterface<CutRefresh> {};

TEST_P(IoCutRefresh, OneMessageNamesTheReadAndInitAndTheWindowCloses) {
  const CutRefresh& row = GetParam();
  context.settings.wLanguage = row.language;
  ASSERT_NO_FATAL_FAILURE(connect());
  sim([&row](drivesim::SimDrive& d) {
    // The fault is tied to the assignment read, so the connection and the other requests run as
    // usual until the window starts its refresh.
    d.faults().hangUpAtCode = kGetIoAssign;
    d.faults().hangUpAfter = row.answered - 1;
  });
  // What the window shows when the refresh has ended, and whether it asks
  // to read again.
  struct Shown {
    bool refreshed = false;
    QString firstTarget;
  } shown;
  const int since = mark();
  // The steps of openByButton() are repeated here because that helper requires the window to be
  // alive when its transfers end, and in this test it may already have closed itself.
  context.commonWindows = common;
  (void)tables::installTablesWindows(context);
  window->render();
  window->pressButton(MainControl::cmdSetIO);
  io = qobject_cast<SetIoWindow*>(ui::WindowList::instance().find("frmSetIO"));
  ASSERT_TRUE(io);
  activate();
  // Either outcome counts as the end of the refresh: the window is gone, or it is still there and
  // no longer busy.
  ASSERT_TRUE(waitFor([&] { return io.isNull() || !io->boBusy(); }, 30000)) << "the refresh ends";
  // A filled type combo means that the page was shown. The text is copied out now, because the
  // failure message further down needs it after the window has gone.
  if (io && io->combo("cmbType")->count() > 0) {
    shown.refreshed = true;
    shown.firstTarget = io->combo("cmbPName", 0)->currentText();
  }
  const std::size_t reads = sentSince(since, kGetIoAssign).size();
  // A range and not an exact number: at least the answered reads were sent, and fewer than the
  // full 18. The requests at the break itself are left open.
  EXPECT_GE(reads, static_cast<std::size_t>(row.answered));
  EXPECT_LT(reads, 18u) << "the refresh did not read to its end";
  // Four waits follow the end of the link: the drive is given up, the window closes, the read's
  // job ends and the message is told. Counting the messages before all four have passed could miss
  // a second one.
  ASSERT_TRUE(waitFor([&] { return context.connection.boReinitNeeded; }, 20000)) << "the link gives the drive up";
  ASSERT_TRUE(waitFor([&] { return io.isNull() || !io->isVisible(); }, 20000))
      << "the window closes; it showed the page with its first input as " << shown.firstTarget.toStdString();
  ASSERT_TRUE(waitFor([&] { return context.jobs.underWay().empty() && !context.jobs.running(); }, 20000))
      << "the read's job has ended";
  ASSERT_TRUE(waitFor([&] { return !answers->asked.empty(); }, 20000)) << "the lost link is told";
  // Delivers whatever is still queued, so that a late message or one raised by the window's
  // destruction is in the list before it is counted.
  QCoreApplication::sendPostedEvents();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  const std::vector<std::string> told = askedTexts();
  ASSERT_EQ(told.size(), 1u) << "exactly one message, no question to read again";
  EXPECT_EQ(told[0], row.message);
  EXPECT_FALSE(shown.refreshed) << "no page of the cut refresh was shown";
  windows::MsgBoxWindow box(QStringLiteral("TevH6 Support Tool"), services::kMbOk, services::uiText(told[0]), nullptr);
  box.show();
  tev::testing::saveScreenshot(box, std::string("io_refresh_cut_") + row.name + ".png");
  box.close();
}

// The row names become part of the test names, so each must be unique and consist of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(HangUps, IoCutRefresh, ::testing::ValuesIn(kCutRefreshes),
                         [](const ::testing::TestParamInfo<CutRefresh>& info) { return std::string(info.param.name); });

TEST_F(IoE2E, DriveBoundWindowsAreClosedOnlyWhenTheUserAgrees) {
  ASSERT_NO_FATAL_FAILURE(connect());
  // Registered before the window is opened, as the oscilloscope's button stays unavailable without
  // it. The later render() brings the main window's buttons up to date.
  scope::installScopeWindows(context);
  ASSERT_NO_FATAL_FAILURE(openByButton());
  window->render();
  ASSERT_TRUE(window->controlEnabled(MainControl::cmdDspOscillo));
  window->pressButton(MainControl::cmdDspOscillo);
  ASSERT_TRUE(waitFor([] { return ui::WindowList::instance().isShown("frmOscilloB"); }));
  // Brings the I/O window back to the front after the oscilloscope was opened, as a user would
  // before pressing Apply.
  activate();
  // No: nothing is sent.
  answers->answers = {services::kIdNo};
  int since = mark();
  // No must leave everything as it is: the question is the only message, no start request is sent
  // and the oscilloscope stays open.
  io->button("cmdApply")->click();
  ASSERT_TRUE(settle());
  ASSERT_EQ(answers->asked.size(), 1u);
  EXPECT_EQ(answers->asked[0].message, services::csGetMsgText(kMsgCloseDriveWindows));
  EXPECT_EQ(answers->asked[0].buttons, services::kMbYesNo | services::kMbIconQuestion);
  EXPECT_TRUE(sentSince(since, kStartIoAssign).empty());
  EXPECT_TRUE(ui::WindowList::instance().isShown("frmOscilloB"));
  // Yes: the oscilloscope closes, then the write runs.
  answers->asked.clear();
  // The No has been used up by the first question, so this one gets the default answer, which
  // agrees. The mark is taken anew to count the second attempt alone.
  since = mark();
  ASSERT_NO_FATAL_FAILURE(apply());
  EXPECT_FALSE(ui::WindowList::instance().isShown("frmOscilloB"));
  EXPECT_EQ(sentSince(since, kStartIoAssign).size(), 1u);
  EXPECT_EQ(sentSince(since, kResetHold).size(), 1u);
  EXPECT_TRUE(asked(kMsgRestart));
}

TEST_F(IoE2E, TheButtonIsAvailableOfflineOnceTheWindowIsRegistered) {
  startLine({0});
  MainWindow& w = startWindow();
  ASSERT_FALSE(context.connection.boPortOpen);
  // ChangeMenu() works out which buttons are available, so it is called again after each change
  // below. The three checks add one condition at a time: nothing registered, registered without a
  // variant, and registered with one.
  w.model().ChangeMenu();
  EXPECT_FALSE(w.controlEnabled(MainControl::cmdSetIO));
  (void)tables::installTablesWindows(context);
  w.model().ChangeMenu();
  EXPECT_FALSE(w.controlEnabled(MainControl::cmdSetIO)) << "offline work without a chosen variant";
  context.drive.szParamDefName = "J6_STD1_PRMDEF.DEF";
  w.model().ChangeMenu();
  ASSERT_TRUE(w.controlEnabled(MainControl::cmdSetIO)) << "offline work with a chosen variant";
  // Offline the window works on files: Load and Save instead of Register.
  w.pressButton(MainControl::cmdSetIO);
  io = qobject_cast<SetIoWindow*>(ui::WindowList::instance().find("frmSetIO"));
  ASSERT_TRUE(io);
  // No settle() is needed here, since without an open port there is no drive to read from and the
  // checks look at the file buttons directly.
  activate();
  EXPECT_FALSE(io->button("cmdApply")->isVisible());
  EXPECT_TRUE(io->button("cmdLoad")->isEnabled());
  EXPECT_FALSE(io->button("cmdSave")->isEnabled());
  EXPECT_TRUE(io->acceptDrops());
}

}  // namespace
}  // namespace tev::shell::testing
