// Pages 0 and 1 of the servo tuning wizard against the drive simulator
// through the real link control: the filter start's writes in the order the
// drive took them, the check boxes after a full read, the tuning steps from
// the operation right to the EEPROM write with the drive's tuning move, and
// the failure paths (a servo-on the drive refuses, an alarm during the move,
// the main power message). Screenshots of both pages.
#include <algorithm>
#include <vector>

#include "tests/tool/tuning/wizard_e2e_fixture.h"

namespace tev::tuning {
namespace {

using namespace testing;

class WizardPagesE2E : public WizardE2E {
 protected:
  // Takes `no` out of the working parameter list: it has no default then.
  void dropFromWorkingList(std::int32_t no) {
    // The list is a fixed array of which only the first wParamCount entries count, so the search
    // stops there and not at the end of the array.
    model::ParamList& p = context.driveModel().params;
    auto* begin = p.udParams.begin();
    auto* end = begin + p.wParamCount;
    auto* found = std::find_if(begin, end, [no](const model::ParamDef& d) { return d.wNo == no; });
    // A fatal assertion returns from this helper only, so the caller wraps the call in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    ASSERT_NE(found, end);
    // Moves the entries behind the found one down by one, which keeps their order. The last slot
    // then holds a leftover that the lowered count excludes.
    std::move(found + 1, end, found);
    --p.wParamCount;
  }
  void choose(WizardWindow& w, int option) { w.controls().get<QRadioButton>("obInitFilter", option)->click(); }
  QCheckBox* check(WizardWindow& w, int group) { return w.controls().get<QCheckBox>("chkFilter", group); }
  // The default index of -1 is for controls that stand alone, such as cmdServo; txtData needs its
  // own index.
  bool enabled(WizardWindow& w, const char* name, int index = -1) { return w.controls().find(name, index)->isEnabled(); }
};

TEST_F(WizardPagesE2E, TheRecommendedStartWritesTheFilterRegisterTheResponseAndTheDefaults) {
  // Set in the simulator before connecting, so that an unchanged 4321 at the end proves #25 was
  // not written.
  ASSERT_NO_FATAL_FAILURE(connect([](drivesim::SimDrive& d) { d.state().params.find(25)->value = 4321; }));
  WizardWindow* w = open();
  ASSERT_NE(w, nullptr);
  // After the full read #98 (bits 16 and 21) ticks groups 0 and 3 with their boxes.
  EXPECT_TRUE(check(*w, 0)->isChecked());
  EXPECT_TRUE(check(*w, 3)->isChecked());
  EXPECT_FALSE(check(*w, 1)->isChecked());
  // Group 0 owns boxes 0 and 1 and group 3 owns box 6; boxes 2 to 5 belong to groups that are not
  // ticked.
  EXPECT_TRUE(enabled(*w, "txtData", 0) && enabled(*w, "txtData", 1) && enabled(*w, "txtData", 6));
  EXPECT_FALSE(enabled(*w, "txtData", 2) || enabled(*w, "txtData", 3) || enabled(*w, "txtData", 4) ||
               enabled(*w, "txtData", 5));
  EXPECT_TRUE(w->controls().get<QRadioButton>("obInitFilter", 0)->isChecked()) << "the default choice";
  EXPECT_FALSE(w->controls().find("frmFilterManual")->isVisible());

  // Done after the window's full read, so only the lookup of the default is affected by the
  // missing entry.
  ASSERT_NO_FATAL_FAILURE(dropFromWorkingList(25));
  // The lists are compared element by element, so the order counts too: #98 first, then #1, then
  // the defaults in the order of kRecommendedDefaults.
  Writes expected{{98, 0x210000 & kFilterBitsCleared}, {1, -3}};
  for (std::int32_t no : kRecommendedDefaults) {
    std::int32_t value = 0;
    if (context.driveModel().params.boGetParamDefault(no, value)) expected.emplace_back(no, value);
  }
  // Two fixed writes and six defaults make 8. Without this check, a failing default lookup would
  // shorten the expectation unnoticed.
  ASSERT_EQ(expected.size(), 8u) << "every filter but #25 has a default";
  // Taken directly before the click, so that only the writes the click causes are compared.
  const int before = mark();
  button(*w, "cmdNext")->click();
  EXPECT_EQ(writesSince(before), expected);
  EXPECT_EQ(simValue(25), 4321) << "without a default it keeps its value";
  // 0x270000 covers bits 16, 17, 18 and 21, the four filter bits.
  EXPECT_EQ(simValue(98) & 0x270000, 0);
  EXPECT_EQ(w->model().wPage, 1);
  EXPECT_EQ(w->box(0)->text().toStdString(), std::to_string(simValue(20))) << "read back";
  // The box was ticked from bit 16 of #98, and the read after the writes finds that bit cleared.
  EXPECT_FALSE(check(*w, 0)->isChecked());
}

TEST_F(WizardPagesE2E, TheFiltersByHandWriteTheTickedGroupsAndTheFilterRegister) {
  ASSERT_NO_FATAL_FAILURE(connect());
  WizardWindow* w = open();
  ASSERT_NE(w, nullptr);
  choose(*w, 1);
  EXPECT_TRUE(w->controls().find("frmFilterManual")->isVisible());
  shoot(*w, "frm_sv_wez_page0_by_hand.png");

  // Nothing ticked: only #98, without its four bits.
  check(*w, 0)->click();
  // Both boxes start out ticked from #98, so one click on each unticks it.
  check(*w, 3)->click();
  EXPECT_FALSE(enabled(*w, "txtData", 6));
  int before = mark();
  button(*w, "cmdNext")->click();
  // 0x210000 holds only bits 16 and 21, both among the cleared ones, so the value written is 0.
  EXPECT_EQ(writesSince(before), (Writes{{98, 0x210000 & kFilterBitsCleared}}));

  // Back, and only group 3 ticked with a new value.
  button(*w, "cmdBack")->click();
  // Both boxes were left unticked above, so this single click ticks group 3 alone.
  check(*w, 3)->click();
  ASSERT_TRUE(enabled(*w, "txtData", 6));
  type(*w, "txtData", 6, "777");
  before = mark();
  button(*w, "cmdNext")->click();
  // By hand the group's value goes out before #98, while the recommended start writes #98 first.
  // Group 3 stands for bit 21, so #98 becomes 0x200000.
  EXPECT_EQ(writesSince(before), (Writes{{27, 777}, {98, (0x210000 & kFilterBitsCleared) | 0x200000}}));
  EXPECT_EQ(simValue(27), 777);

  // Keep writes nothing and shows page 1.
  button(*w, "cmdBack")->click();
  choose(*w, 2);
  EXPECT_FALSE(w->controls().find("frmFilterManual")->isVisible());
  before = mark();
  button(*w, "cmdNext")->click();
  EXPECT_TRUE(writesSince(before).empty());
  EXPECT_EQ(w->model().wPage, 1);
}

TEST_F(WizardPagesE2E, TheTuningStepsFromTheRightToTheWrite) {
  ASSERT_NO_FATAL_FAILURE(connect([](drivesim::SimDrive& d) {
    d.state().tuning.servoNeedsRsRight = true;
    d.state().tuning.tuningMove = true;
    // The move has to last long enough for the status poll to see it running, since the waits
    // below depend on that.
    d.state().tuning.moveMs = 1500;
  }));
  WizardWindow* w = open();
  ASSERT_NE(w, nullptr);
  WizardModel& m = w->model();
  // Keep writes no parameters, so the steps on page 1 start from the drive's own values.
  choose(*w, 2);
  button(*w, "cmdNext")->click();
  ASSERT_EQ(m.wPage, 1);
  EXPECT_FALSE(m.boAuthRS);
  EXPECT_FALSE(enabled(*w, "cmdServo"));
  EXPECT_FALSE(enabled(*w, "cmdWrite")) << "disabled when the page first shows";
  EXPECT_EQ(m.adviceTarget, "cmdSirial");
  EXPECT_TRUE(m.adviceShown());

  button(*w, "cmdSirial")->click();
  EXPECT_TRUE(m.boAuthRS);
  EXPECT_TRUE(enabled(*w, "cmdServo"));
  ASSERT_TRUE(waitFor([&] { return m.adviceTarget == "cmdServo"; }, 5000));

  button(*w, "cmdServo")->click();
  // Both conditions are waited for together, because the button's state and the arrow are separate
  // results of the status poll.
  ASSERT_TRUE(waitFor([&] { return enabled(*w, "cmdMoveStart") && m.adviceTarget == "cmdMoveStart"; }, 5000));
  EXPECT_EQ(button(*w, "cmdServo")->text().toStdString(), services::csGetLangText(kTextServoOff));

  button(*w, "cmdMoveStart")->click();
  ASSERT_TRUE(waitFor([&] { return m.boRunning; }, 5000));
  EXPECT_FALSE(enabled(*w, "cmdMoveStart"));
  EXPECT_FALSE(enabled(*w, "cmdWrite"));
  // The write becomes available only once the move has been seen running and has then ended
  // without an alarm.
  ASSERT_TRUE(waitFor([&] { return enabled(*w, "cmdWrite"); }, 15000)) << "the move ended without an alarm";
  // Waiting for the read to finish keeps the check of box 9 below from seeing a half refreshed
  // page.
  ASSERT_TRUE(waitFor([&] { return !m.reading() && w->box(7)->text() == "6"; }, 10000)) << "#1 reread";
  EXPECT_EQ(w->box(9)->text(), "180");
  EXPECT_EQ(m.adviceTarget, "cmdWrite");
  w->controls().get<QCheckBox>("chkAutoMoreDetails")->click();
  shoot(*w, "frm_sv_wez_page1_tuned.png");

  button(*w, "cmdWrite")->click();
  EXPECT_EQ(w->writeWindow()->lblDownload()->text(), "Writing...OK");
  // The arrow is placed again by the poll, so it may vanish a little after the write has returned.
  ASSERT_TRUE(waitFor([&] { return !m.adviceShown(); }, 3000));
  button(*w, "cmdMoveStart")->click();
  // The running state must be seen first. The write button is still enabled from the first move,
  // so the next wait could otherwise pass before this move starts.
  ASSERT_TRUE(waitFor([&] { return m.boRunning; }, 5000));
  ASSERT_TRUE(waitFor([&] { return !m.boRunning && enabled(*w, "cmdWrite"); }, 15000));
  EXPECT_FALSE(m.adviceShown()) << "gone for good";
}

TEST_F(WizardPagesE2E, AServoOnTheDriveRefusesShowsNoOverlayAndTheMainPowerMessageOnce) {
  ASSERT_NO_FATAL_FAILURE(connect([](drivesim::SimDrive& d) { d.state().motion.mainPowerOff = true; }));
  WizardWindow* w = open();
  ASSERT_NE(w, nullptr);
  WizardModel& m = w->model();
  choose(*w, 2);
  button(*w, "cmdNext")->click();
  button(*w, "cmdSirial")->click();
  const std::string power = services::csGetMsgText(kMsgMainPower);
  ASSERT_TRUE(waitFor([&] { return m.boMainPowerOff; }, 5000));
  // Proving that no message appears takes time: the poll already knows the power is off and gets
  // the chance to report it wrongly.
  QTest::qWait(1200);
  EXPECT_EQ(count(power), 0) << "not before the servo button";

  button(*w, "cmdServo")->click();
  EXPECT_TRUE(m.boServoOn) << "the wrapper took it: set at once";
  EXPECT_FALSE(m.boCmdError) << "the error answer is not examined";
  // The request itself was accepted, so only the drive's status word shows that the servo stayed
  // off.
  ASSERT_TRUE(waitFor([&] { return !m.boServoOn; }, 5000)) << "the poll takes it back";
  ASSERT_TRUE(waitFor([&] { return count(power) == 1; }, 5000));
  QTest::qWait(1200);
  EXPECT_EQ(count(power), 1) << "once per press";
  // A new press arms the message again, so the count goes from 1 to 2.
  button(*w, "cmdServo")->click();
  ASSERT_TRUE(waitFor([&] { return count(power) == 2; }, 5000));
}

TEST_F(WizardPagesE2E, AnAlarmDuringTheMoveTurnsTheLampRedAndKeepsTheWriteDisabled) {
  ASSERT_NO_FATAL_FAILURE(connect([](drivesim::SimDrive& d) {
    d.state().tuning.tuningMove = true;
    d.state().tuning.alarmDuringMove = true;
    d.state().tuning.moveMs = 1500;
    // Authority 0 in the simulator gives the right to this side from the start, so the test never
    // has to press the switch to take it.
    d.state().motion.authority = 0;
  }));
  WizardWindow* w = open();
  ASSERT_NE(w, nullptr);
  WizardModel& m = w->model();
  EXPECT_TRUE(m.boAuthRS) << "the right was on the link already";
  choose(*w, 2);
  button(*w, "cmdNext")->click();
  EXPECT_EQ(button(*w, "cmdSirial")->text().toStdString(), services::csGetLangText(kTextReleaseRight));
  EXPECT_TRUE(enabled(*w, "cmdServo"));
  button(*w, "cmdServo")->click();
  ASSERT_TRUE(waitFor([&] { return enabled(*w, "cmdMoveStart"); }, 5000));
  button(*w, "cmdMoveStart")->click();
  ASSERT_TRUE(waitFor([&] { return m.boAlarm; }, 10000));
  // The red lamp comes last in the list, after the ones for running and for a command error.
  EXPECT_EQ(m.picAction().back(), SigImage::Red);
  ASSERT_TRUE(waitFor([&] { return m.adviceTarget == "cmdErrorReset"; }, 5000));
  ASSERT_TRUE(waitFor([&] { return !m.boRunning; }, 15000));
  // Checked after the move has ended, because the button is disabled during any move and would
  // prove nothing earlier.
  EXPECT_FALSE(enabled(*w, "cmdWrite"));

  // The right to the controller: servo, move and write disabled.
  button(*w, "cmdSirial")->click();
  EXPECT_FALSE(m.boAuthRS);
  EXPECT_FALSE(enabled(*w, "cmdServo"));
  EXPECT_FALSE(enabled(*w, "cmdMoveStart"));
  EXPECT_FALSE(enabled(*w, "cmdWrite"));
  // Asks the simulator itself, so the change of right is proved on the drive and not just in the
  // model's flag.
  EXPECT_EQ(sim([](drivesim::SimDrive& d) { return d.state().motion.authority; }), 1);
}

}  // namespace
}  // namespace tev::tuning
