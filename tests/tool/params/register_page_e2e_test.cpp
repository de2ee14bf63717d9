// The register page against the simulated drive through the real link
// control: an edit online reads status word 1 once and writes nothing; the
// page's Regist writes every changed register and restarts the drive, which
// then holds the new words (#110 and #38 on a J6, the CC-Link register #119,
// whose sheet shows on the L6 STD1).
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <algorithm>
#include <string>
#include <vector>

#include "link/frame/frame.h"
#include "tests/drivesim/drive_state.h"
#include "tests/drivesim/handlers.h"
#include "tests/support/window_events.h"
#include "tests/tool/shell/e2e/simulator_fixture.h"
#include "tool/params/register_page.h"
#include "tool/params/register_tables.h"
#include "tool/params/set_param_window.h"
#include "tool/shell/windows/qt/progress_windows.h"

namespace tev::shell::testing {
namespace {

using params::RegisterPage;
using params::SetParamWindow;
namespace reg = params::reg;

constexpr std::uint16_t kSetParam = 0x2000;
constexpr std::uint16_t kGetParam = 0x3000;
// The write tests count requests with this code to see that a restart was sent.
constexpr std::uint16_t kResetHold = 0x4061;

// The helpers go in a fixed order: connect, then setDrive for the starting words, then openPage,
// because the editor reads the registers from the drive as it opens. After that a test takes
// mark(), edits, and asks the helpers ending in Since what was sent.
class RegisterPageE2E : public SimulatorTest {
 protected:
  void TearDown() override {
    // The delete does nothing if the editor is already gone, as the QPointer is then null. It
    // comes before the base TearDown because the editor was built on the fixture's context and
    // window.
    delete editor.data();
    // Objects released with deleteLater wait for an event loop. Sending their events here destroys
    // them while the fixture's parts still exist.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SimulatorTest::TearDown();
  }

  void connect(drivesim::DrivePreset preset) {
    startLine([preset](drivesim::SimLine& l) { l.addDrive(0, preset); });
    connectWindow();
  }

  // The editor with its register page over the main window, on page 1.
  void openPage() {
    params::PageMakers pages;
    pages[params::kPageRegister] = &params::makeRegisterPage;
    editor = new SetParamWindow(context, window.get(), params::WindowOpener{}, std::move(pages));
    editor->show();
    // A failed ASSERT leaves just this helper and not the test, which is why the tests wrap the
    // call in ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(waitFor([&] { return state().read(3) && !state().boReading; }, 30000));
    // Nothing waits for the drive after this switch, so the register page must already be marked
    // as read when tab 0 is chosen.
    editor->tabStrip()->setCurrentIndex(0);
    ASSERT_EQ(state().wPageNo, params::kPageRegister);
    ASSERT_TRUE(state().read(params::kPageRegister));
    // The cast gives null if the page is of another type. The pointer must not be used once the
    // editor is deleted.
    page = dynamic_cast<RegisterPage*>(editor->editor().page(params::kPageRegister));
    ASSERT_NE(page, nullptr);
  }

  params::EditorState& state() { return editor->editor().state(); }
  // This is the program's copy of a parameter, indexed directly by its number; driveValue gives
  // the drive's own side.
  model::ParamValue& value(int no) { return context.driveModel().values.udParamValues[static_cast<std::size_t>(no)]; }

  // Every request since `since` by its command code.
  std::vector<std::uint16_t> codesSince(int since) {
    return sim([&](drivesim::SimDrive& d) {
      const auto& log = d.requestLog();
      // since is an earlier request count, so the difference is the number of new requests, taken
      // from the end of the log. With 50 requests, since at 47 and a log of 20 entries, the loop
      // starts at 17. If the log holds fewer entries than that difference, it starts at 0.
      const std::size_t fresh = static_cast<std::size_t>(d.stats().requests - since);
      std::vector<std::uint16_t> out;
      for (std::size_t i = log.size() > fresh ? log.size() - fresh : 0; i < log.size(); ++i) {
        out.push_back(link::readRequestHeader(log[i]).code());
      }
      return out;
    });
  }
  // Repeats are kept, so a comparison with a single number also fails when the drive was read
  // twice.
  std::vector<int> readNumbersSince(int since) {
    std::vector<int> numbers;
    for (const auto& r : sentSince(since, kGetParam)) numbers.push_back(r.h(0, link::COMMAND_TYPE1));
    return numbers;
  }
  std::vector<int> writtenSince(int since) {
    std::vector<int> numbers;
    for (const auto& r : sentSince(since, kSetParam)) numbers.push_back(r.h(0));
    return numbers;
  }
  void setDrive(int no, std::int32_t v) {
    sim([&](drivesim::SimDrive& d) {
      // The result of find is dereferenced directly, so the number must be a parameter that the
      // simulated drive has.
      d.state().params.find(no)->value = v;
      d.markChanged();
    });
  }
  std::int32_t driveValue(int no) {
    return sim([&](drivesim::SimDrive& d) { return d.state().params.find(no)->value; });
  }
  // entry is a position in the box and not a value. Qt signals a change when the index differs, so
  // choosing the entry already shown edits nothing.
  void choose(std::int32_t sheet, std::int32_t row, int entry) { page->choiceBox(sheet, row)->setCurrentIndex(entry); }
  void type(std::int32_t sheet, std::int32_t row, const char* text) {
    QLineEdit* box = page->numberBox(sheet, row);
    box->setText(QString::fromLatin1(text));
    // Setting the text does not count as leaving the box; the focus event does. sendEvent delivers
    // it at once, so the edit is done when this helper returns.
    QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(box, &leave);
  }
  // Presses Regist and waits until the write has ended and its window closed.
  void regist() {
    QPushButton* button = page->registButton();
    ASSERT_TRUE(button->isVisible());
    ASSERT_TRUE(button->isEnabled());
    button->click();
    ASSERT_TRUE(waitFor([&] { return !editor->writeWindow() || !editor->writeWindow()->isVisible(); }, 30000));
    tev::testing::sendActivate(editor);
  }

  QPointer<SetParamWindow> editor;
  RegisterPage* page = nullptr;
};

TEST_F(RegisterPageE2E, AnEditOnlineReadsTheStatusOnceAndWritesNothing) {
  ASSERT_NO_FATAL_FAILURE(connect(drivesim::DrivePreset::of(drivesim::Family::J6)));
  setDrive(38, 0);
  setDrive(99, 0);
  ASSERT_NO_FATAL_FAILURE(openPage());
  page->option(reg::kSheet38)->click();
  ASSERT_TRUE(page->sheetFrame(reg::kSheet38)->isVisible());

  // The mark follows the option click, so requests caused by opening the sheet are not counted.
  int since = mark();
  choose(reg::kSheet38, 0, 1);
  EXPECT_EQ(codesSince(since), (std::vector<std::uint16_t>{kGetParam})) << "one request: the status read";
  EXPECT_EQ(readNumbersSince(since), (std::vector<int>{kStatusWord1}));
  EXPECT_EQ(static_cast<std::uint32_t>(value(38).wEditValue), 0x80000000u);
  EXPECT_EQ(value(38).wValue, 0) << "online only the edited value changes";
  EXPECT_EQ(driveValue(38), 0);

  page->option(reg::kSheet99)->click();
  since = mark();
  // Entry 2 in a field that starts at bit 16 gives 2 << 16, or 0x20000.
  choose(reg::kSheet99, 4, 2);  // bits 16-17
  EXPECT_EQ(readNumbersSince(since), (std::vector<int>{kStatusWord1}));
  EXPECT_TRUE(writtenSince(since).empty());
  EXPECT_EQ(value(99).wEditValue, 2 << 16);
  EXPECT_EQ(driveValue(99), 0);
}

TEST_F(RegisterPageE2E, RegistWritesTheChangedRegistersAndRestartsTheDrive) {
  ASSERT_NO_FATAL_FAILURE(connect(drivesim::DrivePreset::of(drivesim::Family::J6)));
  setDrive(110, 0x00000001);
  setDrive(38, 0x00000010);
  ASSERT_NO_FATAL_FAILURE(openPage());
  // Shows that the starting word came from the drive before the edits build on it.
  ASSERT_EQ(value(110).wEditValue, 1);

  page->option(reg::kSheet110)->click();
  choose(reg::kSheet110, 0, 15);  // 170ms: bits 28-31
  choose(reg::kSheet110, 13, 1);  // bit 2
  page->option(reg::kSheet38)->click();
  choose(reg::kSheet38, 2, 1);  // bit 27
  // The starting 1 stays, 15 << 28 adds 0xF0000000 and bit 2 adds 4, which makes 0xF0000005.
  EXPECT_EQ(page->hexBox(reg::kSheet110)->text(), QStringLiteral("#110:F0000005"));

  const int since = mark();
  ASSERT_NO_FATAL_FAILURE(regist());
  const std::vector<int> written = writtenSince(since);
  // Counting leaves the order of the two writes open, and the size check rules out a third.
  EXPECT_EQ(std::count(written.begin(), written.end(), 110), 1);
  EXPECT_EQ(std::count(written.begin(), written.end(), 38), 1);
  EXPECT_EQ(written.size(), 2u) << "only the changed registers";
  EXPECT_EQ(sentSince(since, kResetHold).size(), 1u) << "#110 restarts the drive";
  EXPECT_EQ(static_cast<std::uint32_t>(driveValue(110)), 0xF0000005u);
  // The 0x10 from the start is kept and bit 27 adds 0x08000000.
  EXPECT_EQ(static_cast<std::uint32_t>(driveValue(38)), 0x08000010u);
  EXPECT_FALSE(state().edited(params::kPageRegister));
  EXPECT_EQ(value(110).boChanged, 0);
  EXPECT_EQ(page->hexBox(reg::kSheet110)->text(), QStringLiteral("#110:F0000005"));
}

TEST_F(RegisterPageE2E, CcLinkRegisterOnTheL6Std1) {
  ASSERT_NO_FATAL_FAILURE(connect(drivesim::DrivePreset::of(drivesim::Family::L6, "STD1")));
  ASSERT_EQ(context.drive.wDriveInterface, 1) << "the STD1 variant of the L6 is a CC-Link drive";
  setDrive(119, 0x00641011);  // 100 in bits 16-24, retry count 1, baud 1, one station
  ASSERT_NO_FATAL_FAILURE(openPage());
  ASSERT_EQ(value(119).wEditValue, 0x00641011);
  ASSERT_TRUE(page->option(reg::kSheet119)->isVisible());
  // The option of #82 needs interface 3, and this drive has 1.
  EXPECT_FALSE(page->option(reg::kSheet82)->isVisible());
  page->option(reg::kSheet119)->click();
  ASSERT_TRUE(page->sheetFrame(reg::kSheet119)->isVisible());
  EXPECT_EQ(page->numberBox(reg::kSheet119, 3)->text(), QStringLiteral("100"));
  EXPECT_EQ(page->numberBox(reg::kSheet119, 2)->text(), QStringLiteral("1"));

  type(reg::kSheet119, 2, "3");
  type(reg::kSheet119, 3, "250");
  choose(reg::kSheet119, 1, 4);  // 10 Mbps
  // In hex the parts are 0xFA0000, 0x3000, 0x40 and 1, together 0x00FA3041. The last 1 is not
  // edited and has to survive from the starting word.
  const std::uint32_t expected = (250u << 16) | (3u << 12) | (4u << 4) | 1u;
  EXPECT_EQ(static_cast<std::uint32_t>(value(119).wEditValue), expected);

  const int since = mark();
  ASSERT_NO_FATAL_FAILURE(regist());
  EXPECT_EQ(writtenSince(since), (std::vector<int>{119}));
  EXPECT_EQ(sentSince(since, kResetHold).size(), 1u) << "#119 restarts the drive";
  EXPECT_EQ(static_cast<std::uint32_t>(driveValue(119)), expected);
}

}  // namespace
}  // namespace tev::shell::testing
