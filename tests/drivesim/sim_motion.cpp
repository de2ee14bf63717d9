/*
 * Moves a simulated axis through time and answers the commands that control it. The handlers check
 * a request, change MotionState and pass events through the transition table; advanceMotion() then
 * carries the activity on by one step and lets the feedback position follow the command position.
 * A table entry goes from beginTable() through runTable() to finishTable(), which begins the next
 * entry or raises Finished. Handlers and steps change the same DriveState without a lock of their
 * own, so the caller must keep them from overlapping.
 */
#include "tests/drivesim/sim_motion.h"

#include "link/control/amp_enums.h"
#include "tests/drivesim/drive_state.h"
#include "tests/drivesim/sim_drive.h"
#include "tests/drivesim/sim_errors.h"

#include <cmath>
#include <tuple>

namespace tev::drivesim {

namespace {

// One row of the state machine. Combinations left out are ignored, not errors: a Stop while Idle
// or a second Stop while Stopping changes nothing.
struct Transition {
  Activity from;
  MotionEvent event;
  Activity to;
};

// The axis's activity; a pair without a row leaves it unchanged.
constexpr Transition kTransitions[] = {
    {Activity::Idle, MotionEvent::Jog, Activity::Jogging},
    {Activity::Idle, MotionEvent::Start, Activity::Running},
    {Activity::Jogging, MotionEvent::Stop, Activity::Stopping},
    {Activity::Jogging, MotionEvent::Abort, Activity::Idle},
    {Activity::Jogging, MotionEvent::ServoOff, Activity::Idle},
    {Activity::Running, MotionEvent::Stop, Activity::Stopping},
    {Activity::Running, MotionEvent::Abort, Activity::Idle},
    {Activity::Running, MotionEvent::ServoOff, Activity::Idle},
    {Activity::Running, MotionEvent::Finished, Activity::Idle},
    {Activity::Stopping, MotionEvent::Jog, Activity::Jogging},
    {Activity::Stopping, MotionEvent::Halted, Activity::Idle},
    {Activity::Stopping, MotionEvent::Abort, Activity::Idle},
    {Activity::Stopping, MotionEvent::ServoOff, Activity::Idle},
};

// The work time of a start answered at the run's end: longer than any run.
constexpr int kAnswerAtEndTicks = 1 << 30;

// Time constant of the feedback following the command.
constexpr double kFollowMs = 4.0;

// Pulses per millisecond at `speed` (r/min or mm/s).
double pulsesPerMs(const DriveState& s, double speed) {
  // A rotary axis at 3000 r/min makes 3000 * 8192 / 60000 = 409.6 pulses per ms; a linear one at
  // 100 mm/s makes 100.
  const bool linear = s.model.linear();
  return speed * s.motion.pulsesPerUnit(linear) / (linear ? 1000.0 : 60000.0);
}

// Moves `speed` toward `target` within `ms`, at the acceleration of #72 (or
// the deceleration of #76) per #111.
void ramp(DriveState& s, double target, double ms) {
  MotionState& m = s.motion;
  const bool speedingUp = std::abs(target) > std::abs(m.speed);
  const double rampMs = s.params.valueOr(speedingUp ? 72 : 76, 0);
  // The ramp parameters are the time for a change as large as #111: with #111 at 5000 and a ramp
  // of 100 ms, a 2 ms step changes the speed by 100. The lower bound of 1 keeps the step positive
  // when #111 is 0; a ramp time of 0 makes the speed jump to the target.
  const double maxSpeed = std::max(1, s.params.valueOr(111, 5000));
  const double step = rampMs <= 0 ? std::abs(target - m.speed) : maxSpeed / rampMs * ms;
  // Landing exactly on the target avoids overshoot and lets advanceMotion() test a stopping axis
  // for a speed of exactly 0.
  if (std::abs(target - m.speed) <= step) {
    m.speed = target;
  } else {
    m.speed += target > m.speed ? step : -step;
  }
}

void apply(MotionState& m, MotionEvent event) {
  const Activity next = nextActivity(m.activity, event);
  // Clean-up happens only on the change into Idle. Finished is left out because finishTable() has
  // already set both speeds to 0.
  if (next == Activity::Idle && m.activity != Activity::Idle) {
    m.jogDirection = 0;
    if (event != MotionEvent::Finished) m.speed = m.targetSpeed = 0;
  }
  m.activity = next;
}

// Begins table `no`; entries that need no time finish at once.
void beginTable(DriveState& s, int no) {
  MotionState& m = s.motion;
  const TableEntry& e = s.tables.entries[static_cast<std::size_t>(no)];
  m.table = no;
  // Kept in the state so that runTable() follows the type the entry had when it began;
  // finishTable() reads the entry again to see whether it continues.
  m.tableType = e.type();
  m.positioned = false;
  // The low three bits of param0 choose one of the speeds #64 to #71: a param0 of 0x0A gives 2,
  // hence #66.
  const double speedSel = s.params.valueOr(64 + (e.param0 & 0x7), 100);
  switch (e.type()) {
    case optype::kHoming:
      m.homed = false;
      m.target = 0;
      m.targetSpeed = s.params.valueOr(62, 500);
      break;
    case optype::kAbsolute:
      m.target = e.param1;
      m.targetSpeed = speedSel;
      break;
    case optype::kIncremental:
      // Counted from the command, not the feedback, so the lag of the feedback does not add up
      // over chained moves.
      m.target = m.command + e.param1;
      m.targetSpeed = speedSel;
      break;
    case optype::kSpeed:
      m.targetSpeed = speedSel;
      break;
    case optype::kJogForward:
    case optype::kJogReverse:
      m.targetSpeed = (e.type() == optype::kJogForward ? 1 : -1) * s.params.valueOr(60, 100);
      break;
    case optype::kDwell:
      // Read as unsigned 16 bits, so a dwell lasts 0 to 65535 ms.
      m.dwellLeftMs = static_cast<std::uint16_t>(e.param0);
      m.targetSpeed = 0;
      break;
    default:
      m.targetSpeed = 0;
      break;
  }
}

// The current entry is done: go on with the next table when it says so.
void finishTable(DriveState& s) {
  MotionState& m = s.motion;
  const TableEntry& e = s.tables.entries[static_cast<std::size_t>(m.table)];
  if (m.tableType == optype::kAbsolute || m.tableType == optype::kIncremental) m.positioned = true;
  if (m.tableType == optype::kHoming) {
    m.homed = true;
    // Homing ends by renaming the place reached: an origin offset of 200 and #50 at 1000 make it
    // 1200. Command and feedback are set together so that the new coordinate causes no movement.
    m.position = m.command = m.originOffset + s.params.valueOr(50, 0);
  }
  m.speed = 0;
  // No event is raised between chained entries, so the activity stays Running, and the next entry
  // first moves in the following step.
  if (e.continues() && e.type() != optype::kEnd) {
    beginTable(s, e.nextTable());
    return;
  }
  m.targetSpeed = 0;
  apply(m, MotionEvent::Finished);
}

// Moves the command toward the target at the target speed; true when there.
bool approach(DriveState& s, double ms) {
  MotionState& m = s.motion;
  const double step = pulsesPerMs(s, std::abs(m.targetSpeed)) * ms;
  const double left = m.target - m.command;
  // The last, shorter step lands on the target: at 819.2 pulses a step, 500 pulses left end the
  // move. A target speed of 0 would never arrive, so it also goes there at once.
  if (std::abs(left) <= step || step <= 0) {
    m.command = m.target;
    m.speed = 0;
    return true;
  }
  m.command += left > 0 ? step : -step;
  m.speed = left > 0 ? std::abs(m.targetSpeed) : -std::abs(m.targetSpeed);
  return false;
}

void runTable(DriveState& s, double ms) {
  MotionState& m = s.motion;
  switch (m.tableType) {
    case optype::kHoming:
    case optype::kAbsolute:
    case optype::kIncremental:
      if (approach(s, ms)) finishTable(s);
      break;
    // These entries have no end of their own; they run until a stop, an abort or a servo off.
    case optype::kSpeed:
    case optype::kJogForward:
    case optype::kJogReverse:
      ramp(s, m.targetSpeed, ms);
      m.command += pulsesPerMs(s, m.speed) * ms;
      break;
    case optype::kDwell:
      // A dwell of 5 ms in steps of 2 ms ends in the third step.
      m.dwellLeftMs -= ms;
      if (m.dwellLeftMs <= 0) finishTable(s);
      break;
    default:
      // An entry with neither motion nor dwell uses up one step, so a loop of such entries cannot
      // hold advanceMotion() forever.
      finishTable(s);
      break;
  }
}

// What counts as a change for advanceMotion(). Positions and speeds are left out, so steady travel
// reports no change, while starting to move or coming into position does.
auto signature(const DriveState& s) {
  const MotionState& m = s.motion;
  return std::make_tuple(m.activity, m.moving(), m.inPosition(s.params.valueOr(90, 10)), m.homed, m.positioned,
                         m.table, m.tableType, m.servoOn);
}

// What a jog or a table start needs: the servo on and, when required, the
// operation authority on this link.
const DriveError* readyToMove(const MotionState& m) {
  if (!m.servoOn) return &err::kServoOff;
  if (m.requireRsAuthority && m.authority != link::AUTH_RS) return &err::kNotRsMode;
  return nullptr;
}

Reaction servo(SimDrive& d, const Request& r, bool on) {
  DriveState& s = d.state();
  if (on) {
    if (s.alarms.any()) return refuse(err::kAlarm);
    // Missing main power is overlooked only in motor-less operation with its power flag off.
    if (s.motion.mainPowerOff && !(s.motion.motorless && !s.motion.motorlessPower)) return refuse(err::kNoPower);
    // With a delay set, the servo stays off until advanceMotion() sees the clock reach
    // servoOnAtMs; the request is still answered with an echo.
    if (s.motion.servoOnDelayMs > 0 && !s.motion.servoOn) {
      s.motion.servoOnAtMs = s.clockMs + s.motion.servoOnDelayMs;
    } else {
      s.motion.servoOn = true;
    }
  } else {
    // Also cancels a servo on still waiting for its delay, which would otherwise take effect after
    // this servo off.
    s.motion.servoOnAtMs = -1;
    s.motion.servoOn = false;
    apply(s.motion, MotionEvent::ServoOff);
    s.motion.speed = s.motion.targetSpeed = 0;
  }
  d.markChanged();
  return Reaction::reply(AnswerBody::echo(r));
}

}  // namespace

Activity nextActivity(Activity now, MotionEvent event) {
  for (const Transition& t : kTransitions)
    if (t.from == now && t.event == event) return t.to;
  return now;
}

bool advanceMotion(DriveState& s, double ms) {
  MotionState& m = s.motion;
  // Taken before anything else, so that a delayed servo on and a halt for want of the host count
  // as changes too.
  const auto before = signature(s);
  if (m.servoOnAtMs >= 0 && s.clockMs >= m.servoOnAtMs) {
    m.servoOnAtMs = -1;
    m.servoOn = true;
  }
  // This holds on every step until a frame is heard, but a repeated Stop has no row while
  // Stopping, so the deceleration carries on undisturbed.
  if (m.haltWithoutHostMs >= 0 && m.activity != Activity::Idle && s.clockMs - m.lastHeardMs > m.haltWithoutHostMs)
    apply(m, MotionEvent::Stop);
  if (!m.servoOn) {
    m.speed = m.targetSpeed = 0;
  } else {
    switch (m.activity) {
      case Activity::Idle:
        break;
      case Activity::Jogging:
        // The jog speed is read at each step, so a new value of #60 acts on a jog already under
        // way.
        ramp(s, m.jogDirection * s.params.valueOr(60, 100), ms);
        m.targetSpeed = m.jogDirection * s.params.valueOr(60, 100);
        m.command += pulsesPerMs(s, m.speed) * ms;
        break;
      case Activity::Running:
        // The delay is counted in whole steps: 5 ms in steps of 2 ms holds the table back for
        // three steps, and it first runs in the fourth.
        if (m.startDelayLeftMs > 0) {
          m.startDelayLeftMs -= ms;
        } else {
          runTable(s, ms);
        }
        break;
      case Activity::Stopping:
        m.targetSpeed = 0;
        ramp(s, 0, ms);
        m.command += pulsesPerMs(s, m.speed) * ms;
        if (m.speed == 0) apply(m, MotionEvent::Halted);
        break;
    }
  }
  // Closes a fixed share of the lag for a given step: 2 ms gives 1 - exp(-0.5), about 39 %. It
  // runs even with the servo off or the axis idle, so the feedback still catches up after the
  // command has stopped.
  m.position += (m.command - m.position) * (1.0 - std::exp(-ms / kFollowMs));
  // The exponential alone would only creep toward the command, so the last half pulse is closed at
  // once.
  if (std::abs(m.command - m.position) < 0.5) m.position = m.command;
  return signature(s) != before;
}

void installMotionHandlers(SimDrive& drive) {
  drive.setHandler(0x4001, reacting([](SimDrive& d, const Request& r) {  // MoveAbort
    MotionState& m = d.state().motion;
    apply(m, MotionEvent::Abort);
    m.speed = m.targetSpeed = 0;
    // Pulling the command back to the feedback drops the remaining lag; otherwise the axis would
    // creep on after the abort.
    m.command = m.position;
    d.markChanged();
    return Reaction::reply(AnswerBody::echo(r));
  }));
  drive.setHandler(0x4002, reacting([](SimDrive& d, const Request& r) {  // MoveStop
    apply(d.state().motion, MotionEvent::Stop);
    d.markChanged();
    return Reaction::reply(AnswerBody::echo(r));
  }));
  drive.setHandler(0x4003, reacting([](SimDrive& d, const Request& r) {  // MoveStart: hData1 table
    DriveState& s = d.state();
    const int no = r.h(0);
    // Unless bit 0x200 of #110 is set, #112 limits the usable tables: with #112 at 16, table 15
    // starts and 16 is refused.
    const bool beyondCount = (s.params.valueOr(110, 0) & 0x200) == 0 && no >= s.params.valueOr(112, TableState::kCount);
    if (no >= TableState::kCount || beyondCount) return refuse(err::kOutOfRange);
    if (const DriveError* e = readyToMove(s.motion)) return refuse(*e);
    // A table starts only from rest; a jog that is still decelerating refuses it too.
    if (s.motion.activity != Activity::Idle) return refuse(err::kBusy);
    apply(s.motion, MotionEvent::Start);
    beginTable(s, no);
    s.motion.startDelayLeftMs = s.motion.startDelayMs;
    d.markChanged();
    if (s.motion.answerStartAtEnd) {
      // Answered by the drive's tick once the run has ended (SimDrive::tick).
      s.motion.startAnswerKey = r.header.key;
      // The long work time only holds the answer back; the key saved above marks the one to
      // release when the run ends.
      return Reaction::reply(AnswerBody::echo(r), kAnswerAtEndTicks);
    }
    return Reaction::reply(AnswerBody::echo(r));
  }));
  drive.setHandler(0x4005, reacting([](SimDrive& d, const Request& r) {  // ChangeMode: hData1 AUTH_MODE
    const std::uint16_t mode = r.h(0);
    if (mode > 1) return refuse(err::kOutOfRange);
    // Authority is checked when a motion starts, so changing it leaves a motion under way alone.
    d.state().motion.authority = mode;
    d.markChanged();
    return Reaction::reply(AnswerBody::echo(r));
  }));
  drive.setHandler(0x4008, reacting([](SimDrive& d, const Request& r) { return servo(d, r, r.h(0) != 0); }));
  drive.setHandler(0x8100, reacting([](SimDrive& d, const Request& r) { return servo(d, r, true); }));
  drive.setHandler(0x8101, reacting([](SimDrive& d, const Request& r) { return servo(d, r, false); }));
  drive.setHandler(0x400A, reacting([](SimDrive& d, const Request& r) {  // SetOrgOffset: wData1
    // Takes effect at the end of the next homing; the present position stays as it is.
    d.state().motion.originOffset = r.w(0);
    return Reaction::reply(AnswerBody::echo(r));
  }));
  drive.setHandler(0x400B, reacting([](SimDrive& d, const Request& r) {  // MoveJog: hData1 JOG_DIR
    MotionState& m = d.state().motion;
    // The sign has to be restored from the 16-bit field, where -1 arrives as 0xFFFF.
    const int dir = static_cast<std::int16_t>(r.h(0));
    if (dir < -1 || dir > 1) return refuse(err::kOutOfRange);
    // Stopping needs neither servo nor authority, and it ends a running table as well as a jog.
    if (dir == 0) {
      apply(m, MotionEvent::Stop);
    } else {
      if (const DriveError* e = readyToMove(m)) return refuse(*e);
      if (m.activity == Activity::Running) return refuse(err::kBusy);
      // During a jog this changes nothing, and only the new direction below counts: the axis ramps
      // through 0 into reverse. While Stopping, it takes up the jog again from the current speed.
      apply(m, MotionEvent::Jog);
      m.jogDirection = dir;
    }
    d.markChanged();
    return Reaction::reply(AnswerBody::echo(r));
  }));
  drive.setHandler(0x400D, reacting([](SimDrive& d, const Request& r) {  // SetCoordinate: wData1
    MotionState& m = d.state().motion;
    if (m.activity != Activity::Idle || m.moving()) return refuse(err::kBusy);
    // All three move together, so the axis gets a new coordinate without any distance to travel.
    m.position = m.command = m.target = r.w(0);
    d.markChanged();
    return Reaction::reply(AnswerBody::echo(r));
  }));
  // ChangeMotorless: hData1 the power flag, wData1 the load; only with the servo off.
  drive.setHandler(0x4011, reacting([](SimDrive& d, const Request& r) {
    MotionState& m = d.state().motion;
    if (m.servoOn) return refuse(err::kServoOn);
    m.motorless = true;
    // servo() uses this flag: when it is off, servo on is accepted without main power.
    m.motorlessPower = r.h(0) != 0;
    m.motorlessLoad = r.w(0);
    return Reaction::reply(AnswerBody::echo(r));
  }));
  // ReferMotorless: hData1 motor-less, hData2 power flag, wData1 load.
  drive.setHandler(0x4012, reacting([](SimDrive& d, const Request&) {
    const MotionState& m = d.state().motion;
    link::FrameFields f;
    f.h[0] = m.motorless ? 1 : 0;
    f.h[1] = m.motorlessPower ? 1 : 0;
    f.w[0] = m.motorlessLoad;
    return Reaction::reply(AnswerBody::fields(link::COMMAND_TYPE0, f));
  }));
}

}  // namespace tev::drivesim
