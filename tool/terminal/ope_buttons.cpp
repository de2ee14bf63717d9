/*
 * Turns one snapshot of the panel into a state and a set of button changes, keeping nothing
 * between calls. decideOpeButtons picks the state in a fixed order, copies that state's row of
 * kStateRows onto the buttons the current function has, and then lays the stop-control rules over
 * it, so the later step wins. An entry left without a value tells the caller to keep that button
 * as it is.
 */
#include "tool/terminal/ope_buttons.h"

namespace tev::terminal {
namespace {

constexpr std::size_t at(OpeButton b) { return static_cast<std::size_t>(b); }

// The enabled buttons of each state: jog CW and CCW (function 1), the table
// list (function 3), Start, Stop (functions 2-5), Abort, Servo on, Servo off,
// Reset.
struct StateRow {
  OpeState state;
  bool jog, list, start, stop, abort, servoOn, servoOff, reset;
};
constexpr StateRow kStateRows[] = {
    {OpeState::NoRight, false, false, false, false, false, false, false, false},
    {OpeState::Error, false, false, false, false, false, false, true, true},
    {OpeState::Idle, true, true, true, false, false, false, true, false},
    {OpeState::Moving, false, false, false, true, true, false, true, false},
    {OpeState::ServoOff, false, false, false, false, false, true, false, false},
};

// A state without a row falls back to the first row, which has everything disabled.
const StateRow& rowOf(OpeState state) {
  for (const StateRow& r : kStateRows)
    if (r.state == state) return r;
  return kStateRows[0];
}

// Writes nothing when the button is not on the function, so its entry stays nullopt rather than
// false.
void setIfOn(OpeEnabled& e, OpeButton b, std::int32_t func, bool value) {
  if (buttonOnFunction(b, func)) e[at(b)] = value;
}

}  // namespace

bool buttonOnFunction(OpeButton button, std::int32_t func) {
  switch (button) {
    case OpeButton::JogCW:
    case OpeButton::JogCCW:
      return func == 1;
    case OpeButton::Start:
    case OpeButton::Stop:
    case OpeButton::TableList:
      return func >= 2 && func <= 5;
    default:
      return func >= 1 && func <= 5;
  }
}

OpeButtonDecision decideOpeButtons(const OpeButtonInputs& in) {
  OpeButtonDecision out;
  const bool servoBit = (in.reg1 & opebit::kServo) != 0;
  // Bit 10 is not tested here: with only that bit set the state is Idle, and Stop and Abort depend
  // on in.mayMove below.
  const bool motionBits = (in.reg1 & (opebit::kJog | opebit::kRun)) != 0;
  const bool pressed = in.abortPressed || in.stopPressed;

  // Step 1: the state, in order.
  if (!in.opRight) {
    out.state = OpeState::NoRight;
  } else if (in.errorMark) {
    out.state = OpeState::Error;
  } else if (servoBit) {
    out.servoOn = true;
    // Servo off was asked for but bit 9 is still set, so the buttons wait; a warning ends the
    // waiting and the normal row applies.
    if (in.servoOffPending && !in.warnMark) {
      out.stopHere = true;
    } else if (motionBits && pressed) {
      out.stopHere = true;
      out.enabled[at(OpeButton::ServoOn)] = false;
      out.enabled[at(OpeButton::ServoOff)] = true;
    }
    if (motionBits) {
      out.state = OpeState::Moving;
    } else {
      out.state = OpeState::Idle;
      if (!out.stopHere) out.clearPressed = true;
    }
  } else {
    out.servoOn = false;
    out.state = OpeState::ServoOff;
    if (in.servoOnPending && !in.warnMark && !in.mainPowerOff) {
      out.stopHere = true;
    } else if (in.mainPowerOff && !in.powerMsgShown) {
      out.showPowerMessage = true;
    }
  }

  // Step 2 and 3: the row of the state; a "stop here" leaves the buttons
  // (Reset is disabled before the servo test).
  if (out.stopHere) {
    out.enabled[at(OpeButton::Reset)] = false;
  } else {
    const StateRow& r = rowOf(out.state);
    setIfOn(out.enabled, OpeButton::JogCW, in.func, r.jog);
    setIfOn(out.enabled, OpeButton::JogCCW, in.func, r.jog);
    setIfOn(out.enabled, OpeButton::Start, in.func, r.start);
    setIfOn(out.enabled, OpeButton::Stop, in.func, r.stop);
    setIfOn(out.enabled, OpeButton::Abort, in.func, r.abort);
    setIfOn(out.enabled, OpeButton::ServoOn, in.func, r.servoOn);
    setIfOn(out.enabled, OpeButton::ServoOff, in.func, r.servoOff);
    setIfOn(out.enabled, OpeButton::Reset, in.func, r.reset);
    // Only function 3 offers a choice of table; on functions 2, 4 and 5 the list is switched off,
    // and in the no-right state it is left alone.
    if (in.func == 3) {
      out.enabled[at(OpeButton::TableList)] = r.list;
    } else if (out.state != OpeState::NoRight) {
      setIfOn(out.enabled, OpeButton::TableList, in.func, false);
    }
  }

  // The stop controls: enabled while the motor may move (in the no-right
  // state only for the panel's own motion), disabled while their own request
  // is in flight.
  const bool mayMoveHere = in.mayMove && (out.state != OpeState::NoRight || in.ownMotion);
  // Example: function 5 in the Error state with mayMove set gets Stop and Abort false from the row
  // and true here, unless that control's own request is in flight.
  if (mayMoveHere) {
    setIfOn(out.enabled, OpeButton::Stop, in.func, !in.stopInFlight);
    setIfOn(out.enabled, OpeButton::Abort, in.func, !in.abortInFlight);
  } else {
    if (in.stopInFlight) setIfOn(out.enabled, OpeButton::Stop, in.func, false);
    if (in.abortInFlight) setIfOn(out.enabled, OpeButton::Abort, in.func, false);
  }
  return out;
}

std::string enabledNames(const OpeEnabled& enabled) {
  static constexpr const char* kNames[kOpeButtonCount] = {"JogCW",   "JogCCW",   "Start", "Stop",     "Abort",
                                                          "ServoOn", "ServoOff", "Reset", "TableList"};
  std::string out;
  for (std::size_t i = 0; i < kOpeButtonCount; ++i) {
    // An entry without a value compares unequal to true, so disabled and untouched buttons are
    // both skipped.
    if (enabled[i] != true) continue;
    if (!out.empty()) out += ' ';
    out += kNames[i];
  }
  return out;
}

}  // namespace tev::terminal
