/*
 * Carries out the clicks of the auto tuning page and keeps the flags the page is drawn from. The
 * steps build on each other: the operation right, then the servo, the tuning move, and last the
 * write into non-volatile memory. Drive commands go over link_, a refusal sets boCmdError, and
 * changed() follows. vEnableMoveButtons and vPlaceAdvice derive the buttons and the arrow from
 * those shared flags, so they have to run after the flags are set.
 */
#include "tool/tuning/wizard_model.h"

// The wizard's page 1: the auto tuning, with the operation right, the servo,
// the tuning move, the advice arrow and the write into non-volatile memory.

namespace tev::tuning {
namespace {

// vPlaceAdvice's table: the first condition that holds places the arrow.
struct AdvicePlace {
  std::string_view target;
  // Measured from the top of picAdvice, 1680 in the layout: 655 gives 2335, which lies within
  // cmdServo's 2280 to 2655. Moving a button or the picture means changing these values too.
  float y;
};
constexpr AdvicePlace kAdviceSirial{"cmdSirial", 175};
constexpr AdvicePlace kAdviceServo{"cmdServo", 655};
constexpr AdvicePlace kAdviceReset{"cmdErrorReset", 2830};
constexpr AdvicePlace kAdviceMove{"cmdMoveStart", 1135};
constexpr AdvicePlace kAdviceWrite{"cmdWrite", 1630};

}  // namespace

void WizardModel::operationRightSwitchClick() {
  timers_.start(WizardTimer::Status);
  const bool onLink = (link_.status1() & kStatusAuthRs) != 0;
  // A take whose answer was lost may have given the PC the right (takeRight).
  const std::int32_t rc = onLink ? link_.changeMode(kAuthPlc) : takeRight();
  // The wizard can be unloaded while the command runs; its state is then left alone.
  if (unloaded_) return;
  if (rc != 0) {
    boCmdError = true;
    changed();
    return;
  }
  boAuthRS = !onLink;
  rightTaken_ = boAuthRS;
  updateDriveHold();
  cmdSirialTextId = boAuthRS ? kTextReleaseRight : kTextTakeRight;
  cmdServoEnabled = boAuthRS;
  vEnableMoveButtons();
  changed();
}

void WizardModel::cmdServoClick() {
  timers_.start(WizardTimer::Status);
  link_.readStatus1();
  const bool on = (link_.status1() & kStatusServoOn) != 0;
  if (link_.servoControl(!on) != 0) {
    boCmdError = true;
    // A refused switch leaves the flag at the state read just before.
    boServoOn = on;
  } else {
    boServoOn = !on;
  }
  servoPressed();
  changed();
}

void WizardModel::cmdMoveStartClick() {
  boCmdError = false;
  const std::int32_t rc = link_.moveStart(kTuningTable);
  if (rc != 0) boCmdError = true;
  // Not tied to rc being 0: a start reported as failed may still have set the drive moving, and
  // that motion has to be followed too.
  if (startMayHaveRun(rc)) motionStarted();
  timers_.start(WizardTimer::Status);
  changed();
}

void WizardModel::cmdErrorResetClick() {
  boCmdError = false;
  boAlarm = false;
  if (link_.resetError() != 0) boCmdError = true;
  changed();
  timers_.start(WizardTimer::Status);
}

void WizardModel::cmdAutoRegistClick() {
  if (pageWrite_.running()) return;
  std::vector<PageWrite> writes;
  for (int row : kAutoRegistRows) writes.push_back(boxWrite(row, false));
  runPageWrites(kTextWorkTuningParams, writes, [this] { vReadTuningParams(); });
}

void WizardModel::chkAutoMoreDetailsClick(bool checked) {
  frmMoreParamShown = checked;
  changed();
}

std::vector<SigImage> WizardModel::picAction() const {
  // The running state is the bottom layer; a command error and an alarm are added over it, so both
  // can show at once.
  std::vector<SigImage> layers{boRunning ? SigImage::Green : SigImage::Black};
  if (boCmdError) layers.push_back(SigImage::Yellow);
  if (boAlarm) layers.push_back(SigImage::Red);
  return layers;
}

void WizardModel::vRefreshAuthority() {
  link_.readStatus1();
  const std::uint32_t status = link_.status1();
  boAuthRS = (status & kStatusAuthRs) != 0;
  cmdSirialTextId = boAuthRS ? kTextReleaseRight : kTextTakeRight;
  boServoOn = (status & kStatusServoOn) != 0;
  cmdServoTextId = boServoOn ? kTextServoOff : kTextServoOn;
  changed();
}

void WizardModel::vEnableMoveButtons() {
  if (boAuthRS && boServoOn) {
    if (!boRunning) {
      // Returning here limits the reread below to the change from disabled to enabled, however
      // often this is called.
      if (cmdMoveStartEnabled) return;
      cmdMoveStartEnabled = true;
      changed();
      if (boRereadParams) vReadAllParams();
    } else {
      if (!cmdMoveStartEnabled) return;
      cmdMoveStartEnabled = false;
      cmdWriteEnabled = false;
      changed();
    }
    return;
  }
  cmdMoveStartEnabled = false;
  cmdWriteEnabled = false;
  changed();
}

void WizardModel::vPlaceAdvice() {
  const AdvicePlace* place = nullptr;
  if (!boAuthRS) {
    place = &kAdviceSirial;
  } else if (!boServoOn) {
    place = &kAdviceServo;
  } else if (boAlarm) {
    place = &kAdviceReset;
  } else if (!cmdWriteEnabled) {
    place = &kAdviceMove;
  } else if (boWritten) {
    // With the write done there is no next step: the empty target stands for no arrow, and
    // fAdviceY keeps its last value.
    adviceTarget = {};
    changed();
    return;
  } else {
    place = &kAdviceWrite;
  }
  adviceTarget = place->target;
  fAdviceY = place->y;
  changed();
}

void WizardModel::vWriteEEPROM() {
  if (pageWrite_.running()) return;
  view_.writeStart(3);
  link_.pumpEvents();
  view_.writeLabel(std::string(kWriting));
  view_.writeValue(1);
  link_.pumpEvents();
  if (heldCall(kTextWorkEeprom, [this] { return link_.registParam(); }) != 0) {
    view_.writeValue(2);
    view_.writeLabel(std::string(kWriting) + "NG");
    view_.writeFailed();
  } else {
    view_.writeValue(2);
    view_.writeLabel(std::string(kWriting) + "OK");
    boWritten = true;
    // Step 3 is reached on success only; a failure stays at 2.
    view_.writeValue(3);
    link_.pumpEvents();
  }
  view_.writeEnd();
  changed();
}

}  // namespace tev::tuning
