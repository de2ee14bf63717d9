// Pages 2 and 3 of the servo tuning wizard against the drive simulator
// through the real link control: the frequency-response window the FFT
// button opens, the detail writes of both pages in the order the drive took
// them, the limiter adjustment refused and accepted, the test rows' table
// names, a test table's entry edited in the entry editor (written, closed,
// refused), table starts the wrapper does not send or the drive refuses, the
// emergency stop of a running table, and the whole road from page 0 to
// FINISH on page 3 through the main window. Screenshots of both pages.
#include <QComboBox>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <ostream>
#include <vector>

#include "tests/drivesim/sim_tables.h"
#include "tests/tool/tuning/wizard_e2e_fixture.h"
#include "tool/services/lang/text_fill.h"
#include "tool/shell/common/work_report.h"
#include "tool/tables/table_edit_dialog.h"
#include "tool/tuning/plain_fra_window.h"

namespace tev::tuning {
namespace {

using namespace testing;

constexpr std::uint16_t kMoveStartCode = 0x4003;
constexpr std::uint16_t kMoveAbortCode = 0x4001;
constexpr std::uint16_t kMoveStopCode = 0x4002;
constexpr std::uint16_t kAdjustLimitCode = 0x400E;
constexpr std::uint16_t kSetTableCode = 0x4051;

class WizardLatePagesE2E : public WizardE2E {
 protected:
  // The wizard opened, the filters kept, on page 2 (and page 3 with `feedForward`).
  WizardWindow* openAt(int page) {
    WizardWindow* w = open();
    if (!w) return nullptr;
    w->controls().get<QRadioButton>("obInitFilter", static_cast<int>(FilterStart::Keep))->click();
    button(*w, "cmdNext")->click();
    button(*w, "cmdNext")->click();
    if (page == 3) {
      w->controls().get<QCheckBox>("cbFF_Next")->click();
      button(*w, "cmdNext")->click();
    }
    return w->model().wPage == page ? w : nullptr;
  }
  QPushButton* button(WizardWindow& w, const char* name, int index = -1) {
    return w.controls().get<QPushButton>(name, index);
  }
  QString text(WizardWindow& w, const char* name, int index) { return w.controls().get<QLineEdit>(name, index)->text(); }
  int shownNamed(const char* name) {
    int n = 0;
    for (QWidget* any : ui::WindowList::instance().windows()) n += any->objectName() == name && any->isVisible();
    return n;
  }
  // The drive's servo on with the right on the serial link, and `entries` in its tables.
  void readyToRun(std::function<void(drivesim::TableState&)> entries) {
    onDrive([&](drivesim::SimDrive& d) {
      d.state().motion.servoOn = true;
      d.state().motion.authority = link::AUTH_RS;
      entries(d.state().tables);
    });
  }
  // The channel busy: the drive works for seconds on a stop request in each
  // of the channel's three keys. The wrappers then send nothing and return -1.
  void occupyChannel(WizardWindow& w) {
    onDrive([](drivesim::SimDrive& d) {
      d.setHandler(kMoveStopCode, drivesim::reacting([](drivesim::SimDrive&, const drivesim::Request& r) {
                     return drivesim::Reaction::reply(drivesim::AnswerBody::echo(r), 3000);
                   }));
    });
    for (int key = 0; key < 3; ++key) ASSERT_EQ(context.wrappers.wAmpMoveStopEv(w, context.settings.wActiveCh), 0);
  }
  bool running() {
    return sim([](drivesim::SimDrive& d) { return d.state().motion.activity == drivesim::Activity::Running; });
  }
  // Runs `steps` on the entry editor once it is open and settled over the
  // wizard; fails the test when it does not open within the wait.
  void whenEditorOpens(std::function<void(tables::SetTableEditDialog&)> steps) {
    // The fixture owns the timer; its slot holds only the timer's address
    // (the slot lives no longer than its sender), so nothing keeps the timer
    // alive once the fixture lets it go.
    editorPoll = std::make_unique<QTimer>();
    QTimer* poll = editorPoll.get();
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, [poll, waited = 0, steps]() mutable {
      auto* editor = qobject_cast<tables::SetTableEditDialog*>(QApplication::activeModalWidget());
      if (!editor || editor->busy()) {
        if ((waited += 20) > 20000) {
          poll->stop();
          ADD_FAILURE() << "no entry editor";
        }
        return;
      }
      poll->stop();
      steps(*editor);
    });
    poll->start();
  }
  static void chooseValue(QComboBox* list, int value) { list->setCurrentIndex(list->findData(value)); }
  std::string typeName(int type) {
    return context.driveModel().tables.csGetTableTypeName(type, context.settings.wLanguage);
  }

  std::unique_ptr<QTimer> editorPoll;
};

// --- page 2 -----------------------------------------------------------------------

TEST_F(WizardLatePagesE2E, TheFftButtonShowsOneFrequencyWindowAtTheFrontAndTouchesNoSlot) {
  ASSERT_NO_FATAL_FAILURE(connect());
  WizardWindow* w = openAt(2);
  ASSERT_NE(w, nullptr);
  const std::int32_t displaySlot = context.menuSlots.wSlotDsp;
  button(*w, "cmdFFT")->click();
  ASSERT_TRUE(waitFor([] { return ui::WindowList::instance().isShown("frmFRA"); }));
  QWidget* fra = ui::WindowList::instance().find("frmFRA");
  ASSERT_TRUE(waitFor([&] { return dynamic_cast<FraWindow*>(fra)->firstActivationDone(); }));
  w->activateWindow();
  ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == w; }, 3000));
  button(*w, "cmdFFT")->click();
  ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == fra; }, 3000)) << "brought to the front";
  EXPECT_EQ(shownNamed("frmFRA"), 1);
  EXPECT_EQ(context.menuSlots.wSlotDsp, displaySlot);
  EXPECT_EQ(context.menuSlots.wSlotTools, 1);
  fra->close();
  ASSERT_TRUE(waitFor([] { return !ui::WindowList::instance().isShown("frmFRA"); }));

  // With the switch off the plain window takes its place. (The full
  // window's close freed the display group's slot.)
  context.connection.boFeatureFRA = false;
  const std::int32_t freedSlot = context.menuSlots.wSlotDsp;
  button(*w, "cmdFFT")->click();
  ASSERT_TRUE(waitFor([] { return ui::WindowList::instance().isShown("frmFFT"); }));
  EXPECT_FALSE(ui::WindowList::instance().isShown("frmFRA"));
  EXPECT_EQ(context.menuSlots.wSlotDsp, freedSlot);
  // The plain window does not keep the wizard open.
  QPointer<WizardWindow> guard(w);
  button(*w, "cmdNext")->click();
  EXPECT_TRUE(waitFor([&] { return !ui::WindowList::instance().isShown(kWizardWindow); }));
  EXPECT_EQ(context.menuSlots.wSlotTools, 0);
}

TEST_F(WizardLatePagesE2E, TheDetailPanelWritesInOrderAndShowsWhatTheDriveHolds) {
  ASSERT_NO_FATAL_FAILURE(connect());
  WizardWindow* w = openAt(2);
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->controls().find("frmTechnical")->isVisible());
  w->controls().get<QCheckBox>("cbTechnical")->click();
  ASSERT_TRUE(w->controls().find("frmTechnical")->isVisible());
  const std::string label = model::csGetParamLabel(context.driveModel(), 8, context.drive.wDriveKindValue);
  EXPECT_EQ(text(*w, "txtFraTogether", 1).toStdString(), label);
  EXPECT_EQ(w->controls().get<QLineEdit>("txtFraTogether", 1)->toolTip().toStdString(), label)
      << "a name longer than its box shows whole";
  const std::int32_t gain2 = simValue(8);
  type(*w, "txtFraTogetherVal", 0, "45");
  type(*w, "txtFraTogetherVal", 1, "abc");
  type(*w, "txtFraTogetherVal", 2, "3");
  shoot(*w, "frm_sv_wez_page2_details.png");
  const int before = mark();
  button(*w, "cmdFraParamRegist")->click();
  EXPECT_EQ(writesSince(before), (Writes{{2, 45}, {12, 3}})) << "\"abc\" writes nothing for #8";
  EXPECT_EQ(simValue(2), 45);
  EXPECT_EQ(simValue(12), 3);
  EXPECT_EQ(text(*w, "txtFraTogetherVal", 1).toStdString(), std::to_string(gain2)) << "the reread shows the drive";
  EXPECT_EQ(text(*w, "txtFraTogetherVal", 2), "3");
  EXPECT_EQ(count(std::string(kBareReadError)), 0);
  EXPECT_EQ(count(services::csGetMsgText(shell::kMsgWriteRefused)), 0);
}

TEST_F(WizardLatePagesE2E, ALimiterAdjustmentRefusedOrNotSentIsToldAndStillRereads) {
  ASSERT_NO_FATAL_FAILURE(connect());
  WizardWindow* w = openAt(2);
  ASSERT_NE(w, nullptr);
  w->controls().get<QCheckBox>("cbTechnical")->click();
  const std::int32_t limit = simValue(12);

  onDrive([](drivesim::SimDrive& d) { d.state().params.servo.refuseAdjustLimit = true; });
  int before = mark();
  button(*w, "cmdAutoLimit")->click();
  EXPECT_EQ(count(std::string(kCantExecute)), 1);
  EXPECT_EQ(sentSince(before, kAdjustLimitCode).size(), 1u);
  EXPECT_EQ(readsOf(before, 2) + readsOf(before, 8) + readsOf(before, 12), 3) << "reread all the same";
  EXPECT_EQ(simValue(12), limit);

  // With the channel busy the adjustment is not sent.
  onDrive([](drivesim::SimDrive& d) { d.state().params.servo.refuseAdjustLimit = false; });
  ASSERT_NO_FATAL_FAILURE(occupyChannel(*w));
  before = mark();
  button(*w, "cmdAutoLimit")->click();
  EXPECT_EQ(count(std::string(kCantExecute)), 2);
  EXPECT_EQ(sentSince(before, kAdjustLimitCode).size(), 0u);
  EXPECT_EQ(simValue(12), limit);
}

TEST_F(WizardLatePagesE2E, TheAcceptedLimiterAdjustmentShowsTheNewLimitAndTheGainsAsTheyWere) {
  ASSERT_NO_FATAL_FAILURE(connect());
  WizardWindow* w = openAt(2);
  ASSERT_NE(w, nullptr);
  w->controls().get<QCheckBox>("cbTechnical")->click();
  const std::int32_t limit = simValue(12);
  const std::int32_t gain = simValue(2);
  const std::int32_t gain2 = simValue(8);
  const int before = mark();
  button(*w, "cmdAutoLimit")->click();
  EXPECT_EQ(count(std::string(kCantExecute)), 0);
  EXPECT_EQ(sim([](drivesim::SimDrive& d) { return d.state().params.servo.adjustments; }), 1);
  EXPECT_NE(simValue(12), limit) << "the drive moved the limit";
  EXPECT_EQ(text(*w, "txtFraTogetherVal", 2).toStdString(), std::to_string(simValue(12)));
  EXPECT_EQ(text(*w, "txtFraTogetherVal", 0).toStdString(), std::to_string(gain));
  EXPECT_EQ(text(*w, "txtFraTogetherVal", 1).toStdString(), std::to_string(gain2));
  EXPECT_EQ(readsOf(before, 12), 1);
}

// --- page 3 -----------------------------------------------------------------------

TEST_F(WizardLatePagesE2E, TheFeedForwardWriteGoesInOrderAndTheRowsShowTheTablesNames) {
  ASSERT_NO_FATAL_FAILURE(connect([](drivesim::SimDrive& d) {
    d.state().tables.entries[7] = {drivesim::optype::kDwell, 100, 0};
    d.state().tables.entries[20] = {drivesim::optype::kSpeed, 0, 0};
  }));
  WizardWindow* w = openAt(3);
  ASSERT_NE(w, nullptr);
  const ui::ControlMap& c = w->controls();
  for (int row = 0; row < kTestRows; ++row) {
    EXPECT_EQ(c.get<QComboBox>("cmbTableNo", row)->count(), 65);
    EXPECT_EQ(c.get<QComboBox>("cmbTableNo", row)->currentText().toInt(), 20 + row);
  }
  EXPECT_EQ(text(*w, "txtMoveCode", 0).toStdString(), "No.20 " + typeName(drivesim::optype::kSpeed));
  EXPECT_EQ(text(*w, "txtMoveCode", 1).toStdString(), "No.21 " + typeName(0));
  // Table 7 chosen in row 1 shows its name at once.
  QComboBox* list = c.get<QComboBox>("cmbTableNo", 1);
  list->setFocus();
  QTest::keyClick(list, Qt::Key_Home);
  for (int i = 0; i < 7; ++i) QTest::keyClick(list, Qt::Key_Down);
  ASSERT_EQ(list->currentText(), "7");
  EXPECT_EQ(text(*w, "txtMoveCode", 1).toStdString(), "No.07 " + typeName(drivesim::optype::kDwell));
  // Entry 64 is never decoded: type 0.
  w->model().cmbTableNoClick(2, 64);
  EXPECT_EQ(text(*w, "txtMoveCode", 2).toStdString(), "No.64 " + typeName(0));

  const std::int32_t observer = simValue(15);
  type(*w, "txtParamVal", 0, "25");
  type(*w, "txtParamVal", 1, "1.5");
  type(*w, "txtParamVal", 2, "700");
  shoot(*w, "frm_sv_wez_page3_rows.png");
  const int before = mark();
  button(*w, "cmdEntryFF")->click();
  EXPECT_EQ(writesSince(before), (Writes{{14, 25}, {16, 700}}));
  EXPECT_EQ(text(*w, "txtParamVal", 0).toStdString(), std::to_string(simValue(14)));
  EXPECT_EQ(text(*w, "txtParamVal", 1).toStdString(), std::to_string(observer));
  EXPECT_EQ(text(*w, "txtParamVal", 2), "700");
}

TEST_F(WizardLatePagesE2E, AnEntryChangedInTheEditorUploadsAllTablesAgainAndTheRowFollows) {
  ASSERT_NO_FATAL_FAILURE(connect([](drivesim::SimDrive& d) {
    d.state().tables.entries[20] = {drivesim::optype::kAbsolute, 0x0001, 20000};
  }));
  WizardWindow* w = openAt(3);
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(text(*w, "txtMoveCode", 0).toStdString(), "No.20 " + typeName(drivesim::optype::kAbsolute));
  ASSERT_TRUE(button(*w, "cmdTableSetting", 0)->isEnabled());
  bool opened = false;
  whenEditorOpens([&](tables::SetTableEditDialog& e) {
    opened = true;
    EXPECT_EQ(e.box("txtNo")->text(), "20");
    EXPECT_TRUE(e.list("cmbCode")->isEnabled()) << "the wizard opens the register choices";
    chooseValue(e.list("cmbCode"), drivesim::optype::kIncremental);
    e.controls().get<QPushButton>("cmdOK")->click();
  });
  const int before = mark();
  button(*w, "cmdTableSetting", 0)->click();
  ASSERT_TRUE(opened);
  EXPECT_TRUE(tableSet->boRedraw);
  EXPECT_EQ(sentSince(before, kSetTableCode).size(), 1u);
  EXPECT_EQ(sim([](drivesim::SimDrive& d) { return d.state().tables.entries[20].type(); }),
            drivesim::optype::kIncremental);
  ASSERT_TRUE(waitFor([&] { return !w->model().uploadRunning(); }, 20000));
  EXPECT_EQ(sentSince(before, kTableUploadCode).size(), 1u) << "all tables uploaded again";
  EXPECT_EQ(text(*w, "txtMoveCode", 0).toStdString(), "No.20 " + typeName(drivesim::optype::kIncremental));
  EXPECT_TRUE(w->controls().find("fmSvTop")->isEnabled());
  EXPECT_EQ(w->model().wPage, 3);
}

TEST_F(WizardLatePagesE2E, TheEditorClosedOrRefusedUploadsNothing) {
  ASSERT_NO_FATAL_FAILURE(connect());
  WizardWindow* w = openAt(3);
  ASSERT_NE(w, nullptr);
  // Row 2 set to 64: the editor is handed entry 64; Close changes nothing.
  w->model().cmbTableNoClick(2, 64);
  bool opened = false;
  whenEditorOpens([&](tables::SetTableEditDialog& e) {
    opened = true;
    EXPECT_EQ(e.box("txtNo")->text(), "64");
    EXPECT_EQ(e.entry().wType, context.driveModel().tables.udDecodedTable[64].wType);
    e.controls().get<QPushButton>("cmdClose")->click();
  });
  int before = mark();
  button(*w, "cmdTableSetting", 2)->click();
  ASSERT_TRUE(opened);
  EXPECT_FALSE(tableSet->boRedraw);
  EXPECT_EQ(tableSet->hTableNo, 64);
  EXPECT_TRUE(tableSet->boEdit);
  QTest::qWait(100);
  EXPECT_EQ(sentSince(before, kTableUploadCode).size(), 0u);

  // The drive refuses to change the table it runs: the editor tells it
  // (message 11), and nothing is uploaded.
  readyToRun([](drivesim::TableState& t) { t.entries[21] = {drivesim::optype::kSpeed, 0x0001, 0}; });
  button(*w, "cmdTableExec", 1)->click();
  ASSERT_TRUE(waitFor([&] { return running(); }));
  opened = false;
  whenEditorOpens([&](tables::SetTableEditDialog& e) {
    opened = true;
    chooseValue(e.list("cmbSpeedSel"), 3);
    e.controls().get<QPushButton>("cmdOK")->click();
    if (e.isVisible()) e.controls().get<QPushButton>("cmdClose")->click();
  });
  before = mark();
  button(*w, "cmdTableSetting", 1)->click();
  ASSERT_TRUE(opened);
  EXPECT_EQ(sentSince(before, kSetTableCode).size(), 1u);
  EXPECT_EQ(count(services::csGetMsgText(tables::kMsgEntryRefused)), 1);
  EXPECT_FALSE(tableSet->boRedraw);
  QTest::qWait(100);
  EXPECT_EQ(sentSince(before, kTableUploadCode).size(), 0u);
  button(*w, "cmdEmStop")->click();
  EXPECT_TRUE(waitFor([&] { return !running(); }));
}

TEST_F(WizardLatePagesE2E, ATableStartTheWrapperDoesNotSendSetsTheOverlayOneTheDriveRefusesDoesNot) {
  ASSERT_NO_FATAL_FAILURE(connect());
  WizardWindow* w = openAt(3);
  ASSERT_NE(w, nullptr);
  // The drive refuses the start with an error answer (the servo is off): the
  // wrapper sent it and returned 0, and the answers are not examined.
  int before = mark();
  button(*w, "cmdTableExec", 0)->click();
  EXPECT_EQ(sentSince(before, kMoveStartCode).size(), 1u);
  EXPECT_EQ(sentSince(before, kMoveStartCode)[0].h(0), 20);
  QTest::qWait(200);
  EXPECT_FALSE(w->model().boCmdError);
  EXPECT_FALSE(running());

  // With the channel busy the start is not sent, and the yellow overlay
  // shows on page 1's lamp.
  ASSERT_NO_FATAL_FAILURE(occupyChannel(*w));
  // The poll the upload's end started has stopped itself off page 1.
  ASSERT_TRUE(waitFor([&] { return !w->timers().running(WizardTimer::Status); }));
  before = mark();
  button(*w, "cmdTableExec", 1)->click();
  EXPECT_EQ(sentSince(before, kMoveStartCode).size(), 0u);
  EXPECT_TRUE(w->model().boCmdError);
  const std::vector<SigImage> lamp = w->model().picAction();
  EXPECT_NE(std::find(lamp.begin(), lamp.end(), SigImage::Yellow), lamp.end());
  EXPECT_FALSE(w->timers().running(WizardTimer::Status)) << "the poll is not started";
  EXPECT_TRUE(button(*w, "cmdEmStop")->isEnabled());
}

TEST_F(WizardLatePagesE2E, TheEmergencyStopAbortsARunningTable) {
  ASSERT_NO_FATAL_FAILURE(connect());
  WizardWindow* w = openAt(3);
  ASSERT_NE(w, nullptr);
  // Nothing runs: the stop is offered all the same and sent.
  EXPECT_TRUE(button(*w, "cmdEmStop")->isEnabled());
  int before = mark();
  button(*w, "cmdEmStop")->click();
  EXPECT_EQ(sentSince(before, kMoveAbortCode).size(), 1u);
  EXPECT_FALSE(w->model().boCmdError);

  readyToRun([](drivesim::TableState& t) { t.entries[21] = {drivesim::optype::kSpeed, 0, 0}; });
  button(*w, "cmdTableExec", 1)->click();
  ASSERT_TRUE(waitFor([&] { return running(); }));
  EXPECT_TRUE(button(*w, "cmdEmStop")->isEnabled());
  before = mark();
  button(*w, "cmdEmStop")->click();
  ASSERT_TRUE(waitFor([&] { return !running(); }));
  EXPECT_EQ(sentSince(before, kMoveAbortCode).size(), 1u);
  EXPECT_FALSE(w->model().boCmdError);
}

// --- through the main window --------------------------------------------------------

TEST_F(WizardLatePagesE2E, TheWholeRoadFromPage0ToFinishOnPage3) {
  ASSERT_NO_FATAL_FAILURE(connect());
  EXPECT_TRUE(window->controlEnabled(shell::MainControl::cmdServoWiz)) << "offered once connected";
  QPointer<WizardWindow> w = openAt(3);
  ASSERT_FALSE(w.isNull());
  const shell::MenuSlots& s = context.menuSlots;
  EXPECT_EQ(std::vector<std::int32_t>({s.wSlotTools, s.wSlotOpe, s.wSlotSet, s.wSlotDsp, s.wSlotMnt}),
            std::vector<std::int32_t>({1, 3, 4, 8, 6}));
  EXPECT_EQ(button(*w, "cmdNext")->text(), "FINISH");
  shoot(*w, "frm_sv_wez_page3.png");
  button(*w, "cmdNext")->click();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(waitFor([&] { return w.isNull(); }));
  EXPECT_EQ(std::vector<std::int32_t>({s.wSlotTools, s.wSlotOpe, s.wSlotSet, s.wSlotDsp, s.wSlotMnt}),
            std::vector<std::int32_t>({0, 0, 0, 0, 0}));
  EXPECT_FALSE(s.boSvWezOpen);
  EXPECT_TRUE(window->controlEnabled(shell::MainControl::cmdServoWiz));
}

// --- a lost drive ----------------------------------------------------------------------

// The simulator is killed (its line hangs up) while the wizard is open, and
// the user presses a button of the page that writes to the drive: the link
// failure closes the wizard with the drive's other windows, before any page
// change, and nothing is told in a bare message box; the main window tells
// that the page's write did not reach its end because the link was lost, and
// shows the drive's state as unknown.
struct LostDriveCase {
  const char* name;
  int page;            // the page shown when the drive is lost
  const char* button;  // the button then pressed
  std::int32_t work;   // the write's name
};

void PrintTo(const LostDriveCase& c, std::ostream* os) { *os << c.name; }

const LostDriveCase kLostDriveCases[] = {
    {"NextOnPage0AppliesTheRecommendedFilters", 0, "cmdNext", kTextWorkFilterStart},
    {"RegisterOnPage2", 2, "cmdFraParamRegist", kTextWorkFraParams},
    {"RegisterOnPage3", 3, "cmdEntryFF", kTextWorkFeedForward},
};

class WizardLostDriveE2E : public WizardLatePagesE2E, public ::testing::WithParamInterface<LostDriveCase> {};

TEST_P(WizardLostDriveE2E, TheLinkFailureClosesTheWizardWithoutAPageChangeOrABareMessage) {
  const LostDriveCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(connect());
  QPointer<WizardWindow> w = c.page == 0 ? open() : openAt(c.page);
  ASSERT_FALSE(w.isNull());
  if (c.page == 2) w->controls().get<QCheckBox>("cbTechnical")->click();
  messages->messages.clear();

  line->hangUp();
  QPushButton* pressed = button(*w, c.button);
  ASSERT_TRUE(pressed->isEnabled());
  pressed->click();
  // The window is destroyed only once control is back in the event loop.
  if (w) {
    EXPECT_EQ(w->model().wPage, c.page) << "no page change on a dead link";
  }
  EXPECT_TRUE(waitFor([&] { return context.connection.boReinitNeeded; }, 20000)) << "the link reports the loss";
  EXPECT_TRUE(waitFor([] { return !ui::WindowList::instance().isShown(kWizardWindow); }, 20000))
      << "the link failure closes the wizard";
  if (w) {
    EXPECT_EQ(w->model().wPage, c.page) << "no page change on a dead link";
  }
  ASSERT_EQ(messages->messages.size(), 1u) << "the main window's report, and nothing else";
  const std::string& told = messages->messages.front();
  EXPECT_EQ(told.substr(0, told.find('\n')),
            services::csGetMsgTextFilled(shell::kMsgWorkLinkLost, {services::csGetLangText(c.work)}))
      << told;
  EXPECT_EQ(count(std::string(kBareReadError)), 0);
  const shell::MenuSlots& s = context.menuSlots;
  EXPECT_EQ(std::vector<std::int32_t>({s.wSlotTools, s.wSlotOpe, s.wSlotSet, s.wSlotDsp, s.wSlotMnt}),
            std::vector<std::int32_t>({0, 0, 0, 0, 0}))
      << "the menu groups are free again";
  EXPECT_FALSE(s.boSvWezOpen);
  EXPECT_EQ(window->model().view().mode1, shell::Lamp::Black) << "the motor lamp shows no state of a lost drive";
  EXPECT_EQ(window->model().view().mode2, shell::Lamp::Black) << "the power lamp shows no state of a lost drive";
  EXPECT_TRUE(window->controlEnabled(shell::MainControl::cmdInit));
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(waitFor([&] { return w.isNull(); })) << "the closed wizard is destroyed";
}

// The wizard opened on a drive already lost (Init not pressed yet) goes no
// further than its first requests either.
TEST_F(WizardLatePagesE2E, AWizardOpenedOnALostDriveClosesWithoutAPageOrABareMessage) {
  ASSERT_NO_FATAL_FAILURE(connect());
  line->hangUp();
  EXPECT_NE(context.wrappers.GetStatusReg1(context.settings.wActiveCh), 0) << "the request fails";
  ASSERT_TRUE(waitFor([&] { return context.connection.boReinitNeeded; }, 20000)) << "the link reports the loss";
  messages->messages.clear();
  ASSERT_TRUE(window->controlEnabled(shell::MainControl::cmdServoWiz));
  window->pressButton(shell::MainControl::cmdServoWiz);
  QPointer<WizardWindow> w = dynamic_cast<WizardWindow*>(ui::WindowList::instance().find(kWizardWindow));
  EXPECT_TRUE(waitFor([&] { return !w || w->firstActivationDone() || !w->isVisible(); }, 20000));
  if (w && w->isVisible()) {
    button(*w, "cmdNext")->click();
    if (w) {
      EXPECT_EQ(w->model().wPage, 0) << "no page change on a dead link";
    }
  }
  EXPECT_TRUE(waitFor([] { return !ui::WindowList::instance().isShown(kWizardWindow); }, 20000))
      << "the wizard does not stay open on a lost drive";
  EXPECT_EQ(count(std::string(kBareReadError)), 0);
  for (const std::string& m : messages->messages) ADD_FAILURE() << "a message was shown: " << m;
}

INSTANTIATE_TEST_SUITE_P(Pages, WizardLostDriveE2E, ::testing::ValuesIn(kLostDriveCases),
                         [](const ::testing::TestParamInfo<LostDriveCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tev::tuning
