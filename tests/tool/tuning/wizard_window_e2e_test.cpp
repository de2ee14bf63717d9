// The servo tuning wizard through the main window against the drive
// simulator over a pseudo-terminal, with frmSvWez registered by the test:
// opening (twice), the blocked groups, the first activation's right question,
// reads and upload; a refused read row, a partial read with a refused item,
// the EEPROM write refused and accepted, the table upload's progress window
// shown only after an accepted start; the frequency-response window that
// finds the wizard by its name, keeps it open and makes it reread after a
// registration. Screenshots of the four pages.
#include <optional>

#include "tests/tool/shell/e2e/progress_shows.h"
#include "tests/tool/tuning/wizard_e2e_fixture.h"
#include "tool/tuning/fra_window.h"

namespace tev::tuning {
namespace {

using shell::MainControl;
using namespace testing;

TEST_F(WizardE2E, OpensBlocksTheGroupsReadsUploadsAndClosesThroughTheMenu) {
  ASSERT_NO_FATAL_FAILURE(connect());
  const int before = mark();
  WizardWindow* w = open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(context.menuSlots.wSlotTools, 1);
  EXPECT_TRUE(context.menuSlots.boSvWezOpen);
  const shell::MenuSlots& s = context.menuSlots;
  EXPECT_EQ(std::vector<std::int32_t>({s.wSlotOpe, s.wSlotSet, s.wSlotDsp, s.wSlotMnt}),
            std::vector<std::int32_t>({3, 4, 8, 6}))
      << "the four groups are blocked";

  // The right was not on the serial link; the message box answered without
  // Yes: no right, and still the parameters and the tables.
  EXPECT_EQ(count(services::csGetMsgText(kMsgTakeRight)), 1);
  EXPECT_FALSE(w->model().boAuthRS);
  for (int row = 0; row < kBindRows; ++row) {
    EXPECT_EQ(w->box(row)->text().toStdString(), std::to_string(simValue(udParamBind[static_cast<std::size_t>(row)].number)))
        << "row " << row;
  }
  EXPECT_TRUE(w->controls().get<QCheckBox>("chkFilter", 0)->isChecked());
  EXPECT_TRUE(w->controls().get<QCheckBox>("chkFilter", 3)->isChecked());
  EXPECT_FALSE(w->controls().get<QCheckBox>("chkFilter", 1)->isChecked());
  EXPECT_EQ(sentSince(before, kTableUploadCode).size(), 1u);
  const auto entry = sim([](drivesim::SimDrive& d) { return d.state().tables.entries[1]; });
  EXPECT_EQ(context.driveModel().tables.udTableEntries[1].hReg, entry.reg) << "the tables are uploaded";
  EXPECT_EQ(context.driveModel().tables.udTableEntries[1].wParam1, entry.param1);
  EXPECT_TRUE(w->controls().find("fmSvTop")->isEnabled());

  // The button again brings the open wizard to the front.
  window->activateWindow();
  window->pressButton(MainControl::cmdServoWiz);
  ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == w; }, 3000));
  int wizards = 0;
  for (QWidget* any : ui::WindowList::instance().windows()) wizards += any->objectName() == "frmSvWez";
  EXPECT_EQ(wizards, 1);
  EXPECT_EQ(context.menuSlots.wSlotDsp, 8);

  // The pages, each rendered.
  shoot(*w, "frm_sv_wez_page0.png");
  button(*w, "cmdNext")->click();
  EXPECT_EQ(w->model().wPage, 1);
  shoot(*w, "frm_sv_wez_page1.png");
  button(*w, "cmdNext")->click();
  EXPECT_EQ(button(*w, "cmdNext")->text(), "FINISH");
  w->controls().get<QCheckBox>("cbFF_Next")->click();
  EXPECT_EQ(button(*w, "cmdNext")->text(), "NEXT>>");
  shoot(*w, "frm_sv_wez_page2.png");
  button(*w, "cmdNext")->click();
  EXPECT_EQ(w->model().wPage, 3);
  EXPECT_EQ(button(*w, "cmdNext")->text(), "FINISH");
  shoot(*w, "frm_sv_wez_page3.png");

  // FINISH closes it and frees the groups.
  QPointer<WizardWindow> guard(w);
  button(*w, "cmdNext")->click();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(guard.isNull());
  EXPECT_EQ(context.menuSlots.wSlotTools, 0);
  EXPECT_FALSE(context.menuSlots.boSvWezOpen);
  EXPECT_EQ(std::vector<std::int32_t>({s.wSlotOpe, s.wSlotSet, s.wSlotDsp, s.wSlotMnt}),
            std::vector<std::int32_t>({0, 0, 0, 0}));
}

TEST_F(WizardE2E, ReadsKeepTheirBoxesOnARefusalAndTellAPartialOne) {
  ASSERT_NO_FATAL_FAILURE(connect());
  WizardWindow* w = open();
  ASSERT_NE(w, nullptr);
  const std::vector<QString> first = [&] {
    std::vector<QString> texts;
    for (int row = 0; row < kBindRows; ++row) texts.push_back(w->box(row)->text());
    return texts;
  }();
  // New values in the drive; #25 (row 5) refused; #98 with bits 17 and 18.
  sim([](drivesim::SimDrive& d) {
    for (const ParamBind& b : udParamBind) {
      if (drivesim::ParamEntry* p = d.state().params.find(b.number)) p->value += 3;
    }
    d.state().params.find(98)->value = 0x20000 | 0x40000;
    d.state().params.refusals.get[25] = "refused";
    d.markChanged();
    return 0;
  });
  w->model().vReadAllParams();
  for (int row = 0; row < 5; ++row) {
    EXPECT_EQ(w->box(row)->text().toStdString(), std::to_string(simValue(udParamBind[static_cast<std::size_t>(row)].number)));
  }
  for (int row = 5; row < kBindRows; ++row) EXPECT_EQ(w->box(row)->text(), first[static_cast<std::size_t>(row)]) << row;
  EXPECT_EQ(count(services::csGetMsgText(shell::kMsgWriteRefused)), 0) << "the full read stops silently";
  EXPECT_EQ(count(std::string(kBareReadError)), 0);
  const ui::ControlMap& c = w->controls();
  EXPECT_FALSE(c.get<QCheckBox>("chkFilter", 0)->isChecked());
  EXPECT_TRUE(c.get<QCheckBox>("chkFilter", 1)->isChecked());
  EXPECT_TRUE(c.get<QCheckBox>("chkFilter", 2)->isChecked());
  EXPECT_TRUE(c.find("txtData", 2)->isEnabled());
  EXPECT_FALSE(c.find("txtData", 0)->isEnabled());
  EXPECT_TRUE(c.find("fmSvTop")->isEnabled());

  // A partial read: #8 refused, told once, the others filled.
  sim([](drivesim::SimDrive& d) {
    d.state().params.refusals.get.clear();
    d.state().params.refusals.get[8] = "refused";
    d.state().params.find(12)->value += 5;
    return 0;
  });
  w->model().vReadFraParams();
  EXPECT_EQ(count(services::csGetMsgText(shell::kMsgWriteRefused)), 1) << "told once, in the program's words";
  EXPECT_EQ(count(std::string(kBareReadError)), 0);
  EXPECT_EQ(w->box(15)->text().toStdString(), std::to_string(simValue(2)));
  EXPECT_EQ(w->box(17)->text().toStdString(), std::to_string(simValue(12)));
  EXPECT_EQ(w->box(16)->text(), first[16]) << "#8 shows the value held";
  EXPECT_TRUE(c.find("fmSvTop")->isEnabled());
}

TEST_F(WizardE2E, TheEepromWriteShowsItsOutcome) {
  ASSERT_NO_FATAL_FAILURE(connect());
  WizardWindow* w = open();
  ASSERT_NE(w, nullptr);
  sim([](drivesim::SimDrive& d) {
    d.state().params.refusals.registParam = true;
    return 0;
  });
  const int before = mark();
  w->model().vWriteEEPROM();
  ASSERT_NE(w->writeWindow(), nullptr);
  EXPECT_EQ(w->writeWindow()->lblDownload()->text(), "Writing...NG");
  EXPECT_TRUE(w->writeWindow()->isVisible()) << "it stays open after NG until the user closes it";
  EXPECT_FALSE(w->model().boWritten);
  EXPECT_EQ(sentSince(before, kRegistParamCode).size(), 1u);
  w->writeWindow()->cmdOK()->click();

  sim([](drivesim::SimDrive& d) {
    d.state().params.refusals.registParam = false;
    return 0;
  });
  w->model().vWriteEEPROM();
  ASSERT_NE(w->writeWindow(), nullptr);
  EXPECT_EQ(w->writeWindow()->lblDownload()->text(), "Writing...OK");
  EXPECT_EQ(w->writeWindow()->windowTitle().toStdString(), services::csGetLangTextIn(1, 1115));
  EXPECT_TRUE(w->model().boWritten);
  EXPECT_EQ(sim([](drivesim::SimDrive& d) { return d.state().params.registrations; }), 1);
}

// A stream of another window holds the channel's cyclic slot.
class OtherStream : public ui::DriveReceiver {
 public:
  bool receiverVisible() const override { return true; }
};

// The first activation's table upload. A start the link refuses (the drive
// runs another window's stream, so the channel takes no second one) shows no
// progress window, not even for a moment; an accepted start shows it once. A
// start the drive answers with an error was accepted: its window may show
// until the answer comes. Each leaves the wizard usable with its poll running.
TEST_F(WizardE2E, TheTableUploadShowsItsProgressWindowOnlyOnceItsStartIsAccepted) {
  ASSERT_NO_FATAL_FAILURE(connect());
  struct Case {
    const char* name;
    bool otherStream;
    bool driveRefuses;
    std::size_t startsSent;
    std::optional<int> shows;
    bool uploaded;
  } cases[] = {
      {"the link refuses the start: the drive runs another window's stream", true, false, 0, 0, false},
      {"the drive answers the start with an error", false, true, 1, std::nullopt, false},
      {"the start is accepted", false, false, 1, 1, true},
  };
  const auto entry = sim([](drivesim::SimDrive& d) { return d.state().tables.entries[1]; });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    context.driveModel().tables.udTableEntries[1] = {};
    onDrive([&](drivesim::SimDrive& d) { d.faults().streams[kTableUploadCode].refuse = c.driveRefuses; });
    OtherStream other;
    if (c.otherStream) {
      ASSERT_EQ(context.wrappers.wAmpRealtimeStart(other, context.settings.wActiveCh, 300, 301, 302, 303), 0);
    }
    shell::testing::ProgressShows shows(kTableUploadMax);
    const int before = mark();
    WizardWindow* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(sentSince(before, kTableUploadCode).size(), c.startsSent);
    if (c.shows) {
      EXPECT_EQ(shows.count, *c.shows);
    }
    EXPECT_EQ(context.driveModel().tables.udTableEntries[1].wParam1, c.uploaded ? entry.param1 : 0);
    EXPECT_FALSE(w->model().boTableReading);
    EXPECT_TRUE(w->controls().find("fmSvTop")->isEnabled());
    EXPECT_FALSE(w->model().uploadRunning());
    EXPECT_NE(w->cursor().shape(), Qt::WaitCursor);
    EXPECT_FALSE(shell::testing::ProgressShows::anyShown()) << "no progress window left";
    onDrive([](drivesim::SimDrive& d) { d.faults().streams.erase(kTableUploadCode); });
    if (c.otherStream) {
      std::int32_t rc = 0;
      (void)context.wrappers.csAmpRealtimeStop(context.settings.wActiveCh, rc);
      ASSERT_EQ(rc, 0);
    }
    // The page-1 poll runs on: the upload no longer holds it.
    button(*w, "cmdNext")->click();
    w->model().timStatusTick();
    EXPECT_TRUE(w->timers().running(WizardTimer::Status));

    QPointer<WizardWindow> guard(w);
    button(*w, "cmdCancel")->click();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(guard.isNull());
  }
}

TEST_F(WizardE2E, TheFrequencyWindowFindsTheWizardKeepsItOpenAndMakesItRereadAfterARegistration) {
  ASSERT_NO_FATAL_FAILURE(connect());
  WizardWindow* w = open();
  ASSERT_NE(w, nullptr);
  auto* fra = new FraWindow(context, window.get());
  fra->show();
  ASSERT_TRUE(waitFor([&] { return fra->firstActivationDone(); }));
  EXPECT_EQ(dynamic_cast<FftParamWizard*>(ui::WindowList::instance().find(kWizardWindow)),
            static_cast<FftParamWizard*>(w))
      << "the window the frequency-response window finds is the wizard";
  EXPECT_TRUE(w->wizardVisible());

  // FINISH on page 2 with frmFRA open: message 32, page 2 with FINISH.
  button(*w, "cmdNext")->click();
  button(*w, "cmdNext")->click();
  button(*w, "cmdNext")->click();
  EXPECT_EQ(messages->messages.back(), services::csGetMsgText(kMsgCloseFra));
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->model().wPage, 2);
  EXPECT_EQ(button(*w, "cmdNext")->text(), "FINISH");

  // A registration leaves new filters in the drive and tells the wizard; the
  // next activation rereads the bound rows and the filter boxes, once.
  sim([](drivesim::SimDrive& d) {
    d.state().params.find(20)->value = 1234;
    d.state().params.find(98)->value = 0x20000 | 0x40000;
    d.markChanged();
    return 0;
  });
  w->setBoUpdateFFT_Param();
  const int before = mark();
  fra->close();
  ASSERT_TRUE(waitFor([&] { return readsOf(before, 20) >= 1 && !w->model().reading(); }, 20000));
  QTest::qWait(100);
  w->activateWindow();
  window->activateWindow();
  w->activateWindow();
  QTest::qWait(200);
  EXPECT_EQ(readsOf(before, 20), 1) << "once";
  EXPECT_EQ(readsOf(before, 53), 1) << "all 20 rows";
  EXPECT_EQ(w->box(0)->text(), "1234");
  const ui::ControlMap& c = w->controls();
  EXPECT_FALSE(c.get<QCheckBox>("chkFilter", 0)->isChecked());
  EXPECT_TRUE(c.get<QCheckBox>("chkFilter", 1)->isChecked());
  EXPECT_TRUE(c.get<QCheckBox>("chkFilter", 2)->isChecked());
  EXPECT_FALSE(c.get<QCheckBox>("chkFilter", 3)->isChecked());
}

TEST_F(WizardE2E, StopInTheMainWindowClosesTheWizardEvenWithTheFrequencyWindowOpen) {
  ASSERT_NO_FATAL_FAILURE(connect());
  QPointer<WizardWindow> w = open();
  ASSERT_FALSE(w.isNull());
  auto* fra = new FraWindow(context, window.get());
  fra->show();
  ASSERT_TRUE(waitFor([&] { return fra->firstActivationDone(); }));
  const std::size_t before = messages->messages.size();
  window->model().cmdChOpeClick();
  ASSERT_TRUE(waitFor([&] { return !ui::WindowList::instance().isShown(kWizardWindow); }, 10000));
  EXPECT_EQ(messages->messages.size(), before) << "the program's close asks nothing";
  EXPECT_EQ(context.menuSlots.wSlotTools, 0);
  EXPECT_FALSE(context.menuSlots.boSvWezOpen);
  EXPECT_TRUE(waitFor([&] { return w.isNull(); }, 5000)) << "destroyed once its handlers have returned";
}

}  // namespace
}  // namespace tev::tuning
