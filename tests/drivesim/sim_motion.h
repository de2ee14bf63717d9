#pragma once
// The simulated drive's servo and motion state: servo on/off, the operation
// authority, the motor-less operation, and a small axis that jogs, runs an
// operation table (positioning, homing, dwell), stops and aborts. The axis
// moves in simulated time, one step per communication tick. Its activity is
// a state machine written as a transition table (sim_motion.cpp).

#include <cstdint>

namespace tev::drivesim {

class SimDrive;
struct DriveState;

enum class Activity { Idle, Jogging, Running, Stopping };
enum class MotionEvent { Jog, Start, Stop, Abort, ServoOff, Finished, Halted };

// The activity after `event`; the same activity when the table has no row.
Activity nextActivity(Activity now, MotionEvent event);

struct MotionState {
  bool servoOn = false;
  int authority = 1;               // AUTH_RS 0 (this link) or AUTH_PLC 1
  bool requireRsAuthority = true;  // jog and table start only with AUTH_RS
  bool motorless = false;          // running without a motor
  bool motorlessPower = true;      // the power flag of the motor-less operation
  std::int32_t motorlessLoad = 0;
  bool mainPowerOff = false;       // status register 2 bit 0: servo on is refused

  Activity activity = Activity::Idle;
  int jogDirection = 0;       // -1, 0, 1
  int table = -1;             // the table being run, -1 none
  int tableType = 0;          // its operation type (status register 3, action code)
  double dwellLeftMs = 0;
  double speed = 0;           // r/min (rotary) or mm/s (linear)
  double targetSpeed = 0;
  double position = 0;        // pulses, feedback
  double command = 0;         // pulses, command
  double target = 0;          // positioning target
  bool homed = false;
  bool positioned = false;    // the last positioning completed
  std::int32_t originOffset = 0;

  // Timing switches that tests set.
  double servoOnDelayMs = 0;       // servo on takes effect this long after the request
  double servoOnAtMs = -1;         // a servo on under way: the clock when it takes effect
  double startDelayMs = 0;         // a started table's motion shows this long after the start
  double startDelayLeftMs = 0;
  bool answerStartAtEnd = false;   // MoveStart answered only when the run has ended
  int startAnswerKey = -1;         // the key whose answer waits for the run's end
  // The host no longer polls: after this long without a frame the axis stops
  // as by MoveStop; -1 keeps it moving.
  double haltWithoutHostMs = -1;
  double lastHeardMs = 0;          // the clock when the drive last heard a frame

  // Pulses per motor revolution (rotary) or per millimetre (linear).
  double pulsesPerUnit(bool linear) const { return linear ? 1000.0 : 8192.0; }
  bool moving() const { return speed != 0.0; }
  // A started table whose motion does not show yet.
  bool startDelayed() const { return activity == Activity::Running && startDelayLeftMs > 0; }
  bool inPosition(double width) const { return activity == Activity::Idle && (position - command < width) && (command - position < width); }
};

// One step of `ms` simulated milliseconds. Returns whether anything the
// status registers show changed.
bool advanceMotion(DriveState& state, double ms);

// Servo, authority, jog, start, stop, abort, alarm reset's motion part,
// origin offset, coordinate, motor-less operation, SVON and SVOFF.
void installMotionHandlers(SimDrive& drive);

}  // namespace tev::drivesim
