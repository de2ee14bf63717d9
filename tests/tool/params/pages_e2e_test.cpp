// The parameter editor's list, servo-gain and filter pages against the
// simulated drive through the real link control: live writes with the
// option flags 0, 0, 0 and their refusals, the group reads, the slider and
// its re-read of the recomputed gains, the limiter, the filter page's order,
// presets and enable boxes, and the road of one parameter change from the
// main window's Set-group button.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabBar>
#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "link/frame/frame.h"
#include "tests/drivesim/drive_state.h"
#include "tests/drivesim/handlers.h"
#include "tests/support/screenshot.h"
#include "tests/support/window_events.h"
#include "tests/tool/shell/e2e/simulator_fixture.h"
#include "tool/params/editor_pages.h"
#include "tool/params/filter_page.h"
#include "tool/params/install_windows.h"
#include "tool/params/list_page.h"
#include "tool/params/servo_page.h"
#include "tool/params/set_param_window.h"
#include "tool/ui/window_catalog.h"
#include "tool/ui/grid/record_grid.h"
#include "tool/ui/window_list.h"

namespace tev::shell::testing {
namespace {

using namespace params;

// Runs the editor and the main window against a simulated drive and checks what each user action
// sends over the link. A test connects, opens the editor and waits for its reads to finish, marks
// the record of sent requests, acts on a widget and compares the requests made since the mark. It
// then checks the value table, the page's edit flag and the drive's own values, which have to
// agree after a success and keep the old state after a refusal. Drive settings that the editor
// should read must be in place before the page is read.
constexpr std::uint16_t kSetParam = 0x2000;
constexpr std::uint16_t kGetParam = 0x3000;
constexpr std::uint16_t kRegistParam = 0x4010;
// SetParam's option bits: boNoOpt 0x20.
constexpr std::uint16_t kOptionsOneZeroZero = 0x20;

// One write request as the drive receives it. Lists of these are compared whole, so a surplus
// write, a missing one or a wrong order fails the test.
struct Written {
  int no;
  std::int32_t value;
  int options;
  bool operator==(const Written&) const = default;
};
// Lets a failed comparison print a readable list of writes instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Written& w) {
  return out << "#" << w.no << "=" << w.value << " (options " << w.options << ")";
}

// Records each message and answers at once, so no test waits for a user: Yes for a Yes/No box, OK
// otherwise.
class Messages : public services::MessageBoxPresenter {
 public:
  std::vector<std::string> asked;
  std::int32_t present(const services::MessageBoxRequest& request) override {
    asked.push_back(request.message.toStdString());
    // The low four bits hold the button set; the mask drops icon and other style bits that would
    // spoil the comparison.
    return (request.buttons & 0x0F) == services::kMbYesNo ? services::kIdYes : services::kIdOk;
  }
};

class PagesE2E : public SimulatorTest {
 protected:
  void SetUp() override {
    SimulatorTest::SetUp();
    services::setMessageBoxPresenter(answers);
  }
  void TearDown() override {
    // The editor works on the context and the main window of the base fixture, so it has to go,
    // pending deletions included, before the base takes those down.
    delete editor.data();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SimulatorTest::TearDown();
  }

  // The values are put into the drive before the window connects, so the program finds them as the
  // drive's own state.
  void connect(const std::vector<std::pair<int, std::int32_t>>& values = {}) {
    startLine([](drivesim::SimLine& l) { l.addDrive(0, drivesim::DrivePreset::of(drivesim::Family::J6)); });
    // Makes the drive recompute gains of its own accord, which the slider test needs for its
    // re-read.
    line->withDrive(0, [](drivesim::SimDrive& d) { d.state().params.servo.recompute = true; });
    for (const auto& [no, v] : values) setDrive(no, v);
    connectWindow();
  }
  void openEditor() {
    editor = makeSetParamWindow(context, window.get());
    editor->show();
    // Reading runs over the link while events are processed. Both conditions are needed: the page
    // has been read once, and no read is still under way whose requests would fall behind a later
    // mark.
    ASSERT_TRUE(waitFor([&] { return state().read(kPageServo) && !state().boReading; }, 30000));
  }
  void activate() { tev::testing::sendActivate(editor); }
  // Pages count from 1, tabs from 0. Waiting for the read to end keeps its requests out of the
  // next step's count.
  void showPage(int page) {
    editor->tabStrip()->setCurrentIndex(page - 1);
    ASSERT_EQ(state().wPageNo, page);
    ASSERT_TRUE(waitFor([&] { return !state().boReading; }, 30000));
  }

  EditorState& state() { return editor->editor().state(); }
  model::ParamValue& value(int no) { return context.driveModel().values.udParamValues[static_cast<std::size_t>(no)]; }
  ListPage& list() { return *static_cast<ListPage*>(editor->editor().page(kPageList)); }
  ServoPage& servo() { return *static_cast<ServoPage*>(editor->editor().page(kPageServo)); }
  FilterPage& filter() { return *static_cast<FilterPage*>(editor->editor().page(kPageFilter)); }

  // Gives the number, value and option flags of each write in sending order, which is how the
  // tests see that #25 goes out before #24.
  std::vector<Written> writtenSince(int since) {
    std::vector<Written> out;
    for (const auto& r : sentSince(since, kSetParam)) out.push_back({r.h(0), r.w(0), r.h(1)});
    return out;
  }
  std::vector<int> readSince(int since) {
    std::vector<int> numbers;
    for (const auto& r : sentSince(since, kGetParam)) {
      const int no = r.h(0, link::COMMAND_TYPE1);
      // Requests for numbers from 300 up are left out of the comparison.
      if (no < 300) numbers.push_back(no);
    }
    return numbers;
  }
  // The number must exist in the drive's table, as the entry is used without a check.
  void setDrive(int no, std::int32_t v) {
    sim([&](drivesim::SimDrive& d) {
      d.state().params.find(no)->value = v;
      d.markChanged();
    });
  }
  std::int32_t driveValue(int no) {
    return sim([&](drivesim::SimDrive& d) { return d.state().params.find(no)->value; });
  }
  // The value the drive has stored, as against the live one from driveValue. The road test reads
  // it after the closing question has been answered with Yes.
  std::int32_t driveStored(int no) {
    return sim([&](drivesim::SimDrive& d) { return d.state().params.find(no)->stored; });
  }
  std::pair<std::int32_t, std::int32_t> driveRange(int no) {
    return sim([&](drivesim::SimDrive& d) {
      const auto* e = d.state().params.find(no);
      return std::make_pair(e->definition.min, e->definition.max);
    });
  }
  // A refusal stays in force until it is taken back, so tests that go on writing the same number
  // have to clear it.
  void refuseSet(int no, bool refuse) {
    sim([&](drivesim::SimDrive& d) {
      if (refuse) {
        d.state().params.refusals.set[no] = "Refused";
      } else {
        d.state().params.refusals.set.erase(no);
      }
    });
  }
  // Takes 64 bits so that a test can type one more than a maximum, even the largest 32-bit number,
  // without overflow.
  void type(QLineEdit* box, std::int64_t v) {
    box->setText(QString::number(v));
    QTest::keyClick(box, Qt::Key_Return);
  }
  // Sends the focus-out event straight to the box, so the result does not depend on which widget
  // really has the focus on the test platform.
  void leave(QLineEdit* box) {
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(box, &out);
  }
  // Also false when there is no button for the index.
  bool registEnabled(int index) { return editor->registButton(index) && editor->registButton(index)->isEnabled(); }

  std::shared_ptr<Messages> answers = std::make_shared<Messages>();
  QPointer<SetParamWindow> editor;
};

TEST_F(PagesE2E, ListPageWritesAtOnceAndReadsEachGroup) {
  ASSERT_NO_FATAL_FAILURE(connect({{2, 30}}));
  ASSERT_NO_FATAL_FAILURE(openEditor());
  int since = mark();
  ASSERT_NO_FATAL_FAILURE(showPage(kPageList));
  const model::ParamGroup& basic = context.driveModel().groups.udParamGroups[0];
  // The group's array is compared only up to its count, and in order: opening the page reads the
  // group's numbers exactly once.
  EXPECT_EQ(readSince(since), std::vector<int>(basic.wNos.begin(), basic.wNos.begin() + basic.wNoCount));
  // Goes to another group and back, so group 0, read a moment ago, has to be read a second time.
  for (int group : {1, 0}) {
    since = mark();
    QComboBox* combo = list().groupCombo();
    // The entry is looked up by its group number, because its position in the box need not be the
    // same.
    combo->setCurrentIndex(combo->findData(group));
    ASSERT_TRUE(waitFor([&] { return !state().boReading; }, 30000));
    const model::ParamGroup& g = context.driveModel().groups.udParamGroups[static_cast<std::size_t>(group)];
    EXPECT_EQ(readSince(since), std::vector<int>(g.wNos.begin(), g.wNos.begin() + g.wNoCount))
        << "group " << group << " is read again at each change";
  }
  const auto [lo, hi] = driveRange(2);
  QLineEdit* box = list().valueBox();
  // In range: written at once with the option flags 0, 0, 0.
  list().model().rowClicked(3);
  ASSERT_EQ(state().wListParamNo, 2);
  since = mark();
  type(box, 31);
  EXPECT_EQ(writtenSince(since), (std::vector<Written>{{2, 31, 0}}));
  EXPECT_EQ(driveValue(2), 31);
  // The list page changes the edit value and leaves wValue at the 30 read from the drive, as the
  // refused case below confirms.
  EXPECT_EQ(value(2).wEditValue, 31);
  EXPECT_EQ(value(2).boChanged, model::kFlagOn);
  EXPECT_TRUE(state().edited(kPageList));
  EXPECT_EQ(list().records()->valueAt(2, 2).toString(), QStringLiteral("31"));
  EXPECT_TRUE(registEnabled(kPageList));
  // Out of range: the previous value is written again and marked.
  value(2).boChanged = 0;
  // Both marks are cleared so that the next check can pass only if this step sets them again.
  state().setEdited(kPageList, false);
  since = mark();
  // One above the drive's own maximum, computed in 64 bits. The typed number never goes out; the
  // 31 held before does.
  type(box, static_cast<std::int64_t>(hi) + 1);
  EXPECT_EQ(writtenSince(since), (std::vector<Written>{{2, 31, 0}}));
  EXPECT_EQ(value(2).boChanged, model::kFlagOn);
  EXPECT_TRUE(state().edited(kPageList));
  // Refused: the value table and the grid stay, the box shows the previous value.
  refuseSet(2, true);
  value(2).boChanged = 0;
  since = mark();
  type(box, 32);
  // The write is sent and it is the drive that turns it down, so one request is expected although
  // nothing changes on the editor's side.
  EXPECT_EQ(writtenSince(since).size(), 1u);
  EXPECT_EQ(value(2).wEditValue, 31);
  EXPECT_EQ(value(2).wValue, 30) << "the drive value as read";
  EXPECT_EQ(value(2).boChanged, 0);
  EXPECT_EQ(list().records()->valueAt(2, 2).toString(), QStringLiteral("31"));
  EXPECT_EQ(box->text(), QStringLiteral("31"));
  refuseSet(2, false);
  // Leaving the box without Enter restores the stored value.
  box->setText(QStringLiteral("44"));
  since = mark();
  // The text was set without Enter; losing the focus has to bring back 31 and send nothing.
  leave(box);
  EXPECT_EQ(box->text(), QStringLiteral("31"));
  EXPECT_TRUE(writtenSince(since).empty());
  (void)lo;
}

TEST_F(PagesE2E, ServoPageLiveEdits) {
  // 15 in #110 makes all servo rows usable, so no box below is disabled.
  ASSERT_NO_FATAL_FAILURE(connect({{110, 15}, {2, 30}}));
  const auto [lo14, hi14] = driveRange(14);
  // Put at its maximum before the editor opens, so the page reads it that way and "+" has no room
  // to move.
  setDrive(14, hi14);
  ASSERT_NO_FATAL_FAILURE(openEditor());
  ServoPage& page = servo();
  // Enter with a new value: written, marked, the second group's flag.
  int since = mark();
  type(page.valueBox(2), 33);
  EXPECT_EQ(writtenSince(since), (std::vector<Written>{{2, 33, 0}}));
  // Here wValue moves with the write, unlike on the list page, where it kept the value read.
  EXPECT_EQ(value(2).wValue, 33);
  EXPECT_EQ(value(2).boChanged, model::kFlagOn);
  EXPECT_TRUE(state().edited(kServoSecondGroup));
  EXPECT_TRUE(registEnabled(kServoSecondGroup));
  // The same value writes nothing.
  since = mark();
  type(page.valueBox(2), 33);
  EXPECT_TRUE(writtenSince(since).empty());
  // A refused write puts the edited value back.
  refuseSet(2, true);
  // The box must fall back to 33, the last value the drive accepted, not to the 30 it had at the
  // start.
  type(page.valueBox(2), 34);
  EXPECT_EQ(page.valueBox(2)->text(), QStringLiteral("33"));
  EXPECT_EQ(value(2).wEditValue, 33);
  refuseSet(2, false);
  // "+" at the maximum writes nothing.
  since = mark();
  page.plusButton(14)->click();
  EXPECT_TRUE(writtenSince(since).empty());
  EXPECT_EQ(value(14).wEditValue, hi14);
  (void)lo14;
  // Leaving a box without Enter restores it.
  page.valueBox(3)->setText(QStringLiteral("7"));
  leave(page.valueBox(3));
  // Row 3 shows #4: rows and parameter numbers are different counts, even though row 2 happens to
  // show #2. In the road test row 5 shows #3.
  EXPECT_EQ(page.valueBox(3)->text(), QString::number(value(4).wEditValue));

  // The slider writes #1 at once; the re-read then finds the gains the drive recomputed.
  for (int no : kServoRedrawNumbers) value(no).boChanged = 0;
  state().setEdited(kServoSecondGroup, false);
  std::map<int, std::int32_t> before;
  // Taken from the drive before the slider moves, to tell afterwards which gains it recomputed.
  for (int no : kServoRedrawNumbers) before[no] = driveValue(no);
  const std::int32_t response = value(1).wEditValue + 3;
  since = mark();
  page.slider()->setValue(response);
  // Checked straight after setValue: the write of #1 goes out within the call, while the reads
  // follow later by timer.
  EXPECT_EQ(writtenSince(since), (std::vector<Written>{{1, response, 0}}));
  EXPECT_EQ(value(1).boChanged, model::kFlagOn);
  EXPECT_TRUE(registEnabled(kPageServo));
  // First waits until enough reads have gone out, then for the timer to stop. Comparing earlier
  // could see half a list; the exact comparison below also catches a number read twice.
  ASSERT_TRUE(waitFor([&] { return readSince(since).size() >= kServoRedrawNumbers.size(); }, 10000));
  ASSERT_TRUE(waitFor([&] { return !editor->servoRedrawTimer().isActive(); }, 10000));
  EXPECT_EQ(readSince(since), std::vector<int>(kServoRedrawNumbers.begin(), kServoRedrawNumbers.end()));
  bool anyMoved = false;
  for (int no : kServoRedrawNumbers) {
    const bool moved = driveValue(no) != before[no];
    anyMoved = anyMoved || moved;
    // A number is marked exactly when the drive changed it, so gains that came back the same stay
    // unmarked.
    EXPECT_EQ(value(no).boChanged != 0, moved) << "#" << no;
    EXPECT_EQ(value(no).wEditValue, driveValue(no)) << "#" << no;
  }
  // Without this the loop would also pass if the drive had recomputed nothing.
  EXPECT_TRUE(anyMoved) << "the drive recomputes some gains";
  EXPECT_TRUE(registEnabled(kServoSecondGroup));
  // A refused slider value: the slider shows the held value again.
  refuseSet(1, true);
  page.slider()->setValue(response + 2);
  // The refused position, two above the held value, must not stay on the slider, or it would show
  // something the drive does not have.
  EXPECT_EQ(page.slider()->value(), response);
  EXPECT_EQ(value(1).wEditValue, response);
  refuseSet(1, false);
}

// Tries the limiter button against three reactions of the drive. Just the one that really moves
// the limits may mark the numbers and flag the second servo group.
TEST_F(PagesE2E, Limiter) {
  ASSERT_NO_FATAL_FAILURE(connect({{110, 15}}));
  ASSERT_NO_FATAL_FAILURE(openEditor());
  ServoPage& page = servo();
  struct Case {
    const char* name;
    bool same;
    bool refused;
    bool marks;
  };
  const Case cases[] = {
      {"the drive returns the same limits", true, false, false},
      {"the drive refuses", false, true, false},
      {"the drive moves the limits", false, false, true},
  };
  for (const Case& c : cases) {
    for (int no : kLimiterNumbers) value(no).boChanged = 0;
    state().setEdited(kServoSecondGroup, false);
    sim([&](drivesim::SimDrive& d) {
      // Both switches are set in each round, so nothing carries over from the case before.
      d.state().params.servo.limitsUnchanged = c.same;
      d.state().params.servo.refuseAdjustLimit = c.refused;
    });
    // The editor's values, not the drive's: when nothing is to be marked, these are what must
    // stay.
    std::map<int, std::int32_t> before;
    for (int no : kLimiterNumbers) before[no] = value(no).wEditValue;
    page.limiterButton()->click();
    for (int no : kLimiterNumbers) {
      EXPECT_EQ(value(no).boChanged != 0, c.marks) << c.name << " #" << no;
      if (c.marks) {
        EXPECT_EQ(value(no).wEditValue, driveValue(no)) << c.name << " #" << no;
      } else {
        EXPECT_EQ(value(no).wEditValue, before[no]) << c.name << " #" << no;
      }
    }
    EXPECT_EQ(state().edited(kServoSecondGroup), c.marks) << c.name;
    // The button has to be usable again after each outcome, a refusal included.
    EXPECT_TRUE(page.limiterButton()->isEnabled()) << c.name;
  }
}

TEST_F(PagesE2E, FilterPageOrderPresetsAndEnables) {
  // Switches on notch 1, the pair of #24 and #25, and 0x800000, which the total display does not
  // count. This lets the end of the test switch off one after the other.
  ASSERT_NO_FATAL_FAILURE(connect({{20, 500}, {24, 70}, {25, 80}, {98, 0x10000 | 0x40000 | 0x800000}}));
  ASSERT_NO_FATAL_FAILURE(openEditor());
  ASSERT_NO_FATAL_FAILURE(showPage(kPageFilter));
  FilterPage& f = filter();
  struct Typed {
    const char* name;
    int row;
    std::int32_t typed;
    std::vector<Written> written;
  };
  // The low value must stay below the high one: with #25 at 80, 80 is refused and the box returns
  // to 70, while 79 goes out. Retyping the current value differs by row: the low row stays silent,
  // row 0 writes again.
  const Typed typed[] = {
      {"80 for #24 with #25 at 80 is refused", kLowRow, 80, {}},
      {"79 for #24 is written", kLowRow, 79, {{24, 79, 0}}},
      {"retyping the current #24 writes nothing", kLowRow, 79, {}},
      {"retyping the current #20 writes it again", 0, 500, {{20, 500, 0}}},
  };
  for (const Typed& t : typed) {
    const int since = mark();
    type(f.valueBox(t.row), t.typed);
    EXPECT_EQ(writtenSince(since), t.written) << t.name;
    EXPECT_EQ(f.valueBox(t.row)->text().toInt(), value(t.row == 0 ? 20 : 24).wEditValue) << t.name;
  }
  state().setEdited(kPageFilter, false);
  int since = mark();
  // The pair stands at 79 and 80, so a step up of the low or a step down of the high would make
  // them meet or cross. Neither is sent.
  f.plusButton(kLowRow)->click();
  f.minusButton(kHighRow)->click();
  EXPECT_TRUE(writtenSince(since).empty());
  EXPECT_FALSE(state().edited(kPageFilter)) << "a refused step leaves the edit flag";
  // An out-of-range value on another row is replaced and written once more.
  const auto [lo20, hi20] = driveRange(20);
  since = mark();
  type(f.valueBox(0), static_cast<std::int64_t>(hi20) + 1);
  // The value held before, 500, is sent in place of the typed one, and the page still counts as
  // edited.
  EXPECT_EQ(writtenSince(since), (std::vector<Written>{{20, 500, 0}}));
  EXPECT_TRUE(state().edited(kPageFilter));
  (void)lo20;
  // Presets: #25 before #24, applied whatever the current high.
  struct Preset {
    int k;
    std::vector<Written> written;
    int selected;
  };
  // Preset 1 is the pair 30 and 120, preset 0 the pair 20 and 80. The writes are compared in
  // order, the high value first.
  for (const Preset& p : {Preset{1, {{25, 120, 0}, {24, 30, 0}}, 1}, Preset{0, {{25, 80, 0}, {24, 20, 0}}, 0}}) {
    since = mark();
    f.presetButton(p.k)->click();
    EXPECT_EQ(writtenSince(since), p.written) << p.k;
    EXPECT_TRUE(f.presetButton(p.selected)->isChecked()) << p.k;
  }
  type(f.valueBox(kHighRow), 121);
  // Preset 0 set 20 and 80; raising the high to 121 leaves a pair that matches none of the four.
  for (int k = 0; k < 4; ++k) EXPECT_FALSE(f.presetButton(k)->isChecked()) << "(20, 121) selects none";
  // A refused slider value jumps back.
  refuseSet(20, true);
  f.slider(0)->setValue(value(20).wEditValue + 10);
  // The slider must show the held value again, not the refused one ten higher.
  EXPECT_EQ(f.slider(0)->value(), value(20).wEditValue);
  refuseSet(20, false);
  // Clearing the pair's box: #25 = 1000, #24 = 999, then #98 without 0x40000.
  const std::int32_t p98 = value(98).wEditValue;
  since = mark();
  f.enableBox(2)->click();
  // The order matters: the pair stands at 20 and 121, and writing 999 to #24 first would put the
  // low value above the high one.
  EXPECT_EQ(writtenSince(since), (std::vector<Written>{{25, 1000, 0}, {24, 999, 0}, {98, p98 & ~0x40000, 0}}));
  EXPECT_TRUE(f.presetButton(3)->isChecked());
  EXPECT_FALSE(f.valueBox(kLowRow)->isEnabled());
  EXPECT_FALSE(f.presetButton(1)->isEnabled());
  EXPECT_TRUE(f.displayButton(kDisplayTotal)->isEnabled()) << "notch 1 is still on";
  f.enableBox(0)->click();
  // Taking out 0x10000 leaves 0x800000 alone, which keeps its own display button on but not the
  // total.
  EXPECT_FALSE(f.displayButton(kDisplayTotal)->isEnabled()) << "0x800000 does not count";
  EXPECT_TRUE(f.displayButton(4)->isEnabled());
  EXPECT_EQ(driveValue(98), 0x800000);
}

TEST_F(PagesE2E, TheRoadOfOneParameterChange) {
  // Removes any registration left from before, so that the first check really sees a program
  // without the editor.
  ui::unregisterWindow("frmSetParam");
  ASSERT_NO_FATAL_FAILURE(connect({{110, 15}, {2, 30}, {3, 50}}));
  window->render();
  EXPECT_FALSE(window->controlEnabled(MainControl::cmdSetParam)) << "no editor registered";
  installParamsWindows(context);
  window->render();
  ASSERT_TRUE(window->controlEnabled(MainControl::cmdSetParam));
  int since = mark();
  window->pressButton(MainControl::cmdSetParam);
  // The main window made this editor itself, so it is looked up in the window list; holding it in
  // the fixture's pointer lets TearDown delete it.
  editor = qobject_cast<SetParamWindow*>(ui::WindowList::instance().find("frmSetParam"));
  ASSERT_TRUE(editor);
  // The slot is taken while the editor is open and must be 0 again after the close, when the main
  // menu is unlocked.
  EXPECT_EQ(context.menuSlots.wSlotSet, 1);
  ASSERT_TRUE(waitFor([&] { return state().read(kPageServo) && !state().boReading; }, 30000));
  EXPECT_EQ(state().wPageNo, kPageServo);
  EXPECT_EQ(readSince(since).size(), 19u);
  // A typed gain is written at once.
  since = mark();
  type(servo().valueBox(2), 35);
  EXPECT_EQ(writtenSince(since), (std::vector<Written>{{2, 35, 0}}));
  // The second group's Regist writes it again with the option flags 1, 0, 0.
  since = mark();
  editor->registButton(kServoSecondGroup)->click();
  // Just #2 goes out, the one number changed since the page was read, with the same value as the
  // live write and different option flags.
  EXPECT_EQ(writtenSince(since), (std::vector<Written>{{2, 35, kOptionsOneZeroZero}}));
  EXPECT_NE(editor->editor().writeLogText().find("#  2"), std::string::npos) << editor->editor().writeLogText();
  // Registering shows a progress window; the wait ends when it is hidden or gone.
  ASSERT_TRUE(waitFor([&] { return !editor->writeWindow() || !editor->writeWindow()->isVisible(); }, 20000));
  // Activation is sent by hand here, and it is this event that unlocks the editor's controls after
  // the write.
  activate();
  EXPECT_EQ(state().boWriting, 0);
  EXPECT_TRUE(servo().valueBox(3)->isEnabled()) << "the activation unlocks";
  EXPECT_FALSE(state().edited(kServoSecondGroup));
  // Another gain, written at once and flagged; closing asks message 26 and stores.
  since = mark();
  // Row 5 is #3, which the drive was given as 50, so 51 is a real change.
  type(servo().valueBox(5), 51);
  EXPECT_EQ(writtenSince(since), (std::vector<Written>{{3, 51, 0}}));
  EXPECT_TRUE(state().edited(kServoSecondGroup));
  since = mark();
  // Earlier messages are dropped, so the count of one below covers the closing question alone.
  answers->asked.clear();
  editor->controls().get<QPushButton>("cmdClose")->click();
  // Carries out a pending deletion of the window before its effects are checked.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(answers->asked.size(), 1u);
  EXPECT_EQ(answers->asked[0], services::csGetMsgText(kMsgStoreParams));
  // One store request serves for the whole close; #3 is then stored as 51, and #2 still holds the
  // 35 registered earlier.
  EXPECT_EQ(sentSince(since, kRegistParam).size(), 1u);
  EXPECT_EQ(driveStored(3), 51);
  EXPECT_EQ(driveStored(2), 35);
  EXPECT_EQ(context.menuSlots.wSlotSet, 0);
  EXPECT_TRUE(editor.isNull() || !editor->isVisible());
  window->render();
  EXPECT_TRUE(window->controlEnabled(MainControl::cmdSetParam)) << "the main menu is unlocked";
}

// Without a connection the button depends on two things, a registered editor and a chosen drive
// variant. The test changes one at a time and opens the editor once both are there.
TEST_F(PagesE2E, TheSetGroupButtonOfflineWithAVariantChosen) {
  ui::unregisterWindow("frmSetParam");
  startLine({0});
  MainWindow& w = startWindow();
  ASSERT_FALSE(context.connection.boPortOpen);
  context.drive.szParamDefName = "J6_STD1_PRMDEF";
  // The menu is worked out again only on this call, so it has to follow each change of the
  // conditions.
  w.model().ChangeMenu();
  EXPECT_FALSE(w.controlEnabled(MainControl::cmdSetParam)) << "no editor registered";
  installParamsWindows(context);
  w.model().ChangeMenu();
  EXPECT_TRUE(w.controlEnabled(MainControl::cmdSetParam));
  context.drive.szParamDefName.clear();
  w.model().ChangeMenu();
  EXPECT_FALSE(w.controlEnabled(MainControl::cmdSetParam)) << "offline without a variant";
  context.drive.szParamDefName = "J6_STD1_PRMDEF";
  w.model().ChangeMenu();
  w.pressButton(MainControl::cmdSetParam);
  editor = qobject_cast<SetParamWindow*>(ui::WindowList::instance().find("frmSetParam"));
  ASSERT_TRUE(editor);
  activate();
  EXPECT_EQ(state().wPageNo, kPageServo);
  EXPECT_TRUE(editor->controls().get<QPushButton>("cmdLoad")->isEnabled());
  EXPECT_FALSE(editor->controls().get<QPushButton>("cmdSave")->isEnabled()) << "locked until a set is loaded";
}

// The servo page names each parameter whole, in the language's definition
// file, where the drive cut its name at its 12-byte field ("Servo respon",
// "Observer gai", "Velocity fee").
struct PageNamesCase {
  // Set before connecting, because it decides which definition files the names come from.
  std::int32_t language;
  // Goes between the picture's name and its extension, so the languages do not overwrite each
  // other's pictures.
  const char* suffix;
  std::vector<std::string> servoLabels;  // name boxes of the servo page
};

std::ostream& operator<<(std::ostream& out, const PageNamesCase& c) { return out << "language " << c.language; }

// Adds a language parameter to the fixture above and keeps its helpers; the teardown puts English
// back before the base part runs.
class PageNamesE2E : public PagesE2E, public ::testing::WithParamInterface<PageNamesCase> {
 protected:
  void TearDown() override {
    context.settings.wLanguage = services::kLanguageEnglish;
    PagesE2E::TearDown();
  }
};

TEST_P(PageNamesE2E, NamesTheDriveCutShowWhole) {
  const PageNamesCase& c = GetParam();
  context.settings.wLanguage = c.language;  // the connection reads the language's definition files
  connect();
  openEditor();
  showPage(kPageServo);
  std::string labels;
  // Each name ends with a line break, which pins the end of the match: a label followed by further
  // text would not be found.
  for (int row = 0; row < kServoRows; ++row) labels += servo().nameBox(row)->text().toStdString() + "\n";
  for (const std::string& label : c.servoLabels) {
    EXPECT_NE(labels.find(label + "\n"), std::string::npos) << label << " among the names:\n" << labels;
  }
  QApplication::processEvents();
  tev::testing::saveScreenshot(*editor, std::string("params_servo_page_drive_names") + c.suffix + ".png");
}

INSTANTIATE_TEST_SUITE_P(
    Languages, PageNamesE2E,
    ::testing::Values(
        PageNamesCase{services::kLanguageEnglish, "",
                      {"#001  Servo response", "#015  Observer gain", "#007  Velocity feedback filter"}},
        PageNamesCase{services::kLanguageJapanese, "_ja",
                      {"#001  サーボ応答", "#015  外乱オブザーバゲイン", "#007  速度フィードバックフィルタ"}}),
    [](const ::testing::TestParamInfo<PageNamesCase>& info) {
      // The names label the two runs in the test list. Anything but Japanese is called English, so
      // a third language would need a branch of its own, as test names must be unique.
      return info.param.language == services::kLanguageJapanese ? std::string("Japanese") : std::string("English");
    });

}  // namespace
}  // namespace tev::shell::testing
