#pragma once
// The drive's own tuning as the servo tuning wizard's auto-tuning page meets
// it. Each behaviour sits behind a switch on the drive's state
// (DriveState::tuning), off by default, so that other tests keep the drive as
// it was:
//   - servo on only while the serial link holds the operation right;
//   - a start of table 61 runs the tuning move: the table runs (status word 1
//     bit 12) for `moveMs`, then the tuned values are written;
//   - an alarm raised halfway through that move.
// installTuningHandlers wraps ServoControl and MoveStart (call after the
// motion handlers); advanceTuning runs once a tick after the motion.

#include <cstdint>
#include <map>

namespace tev::drivesim {

class SimDrive;

inline constexpr int kTuningTable = 61;

struct TuningBehaviour {
  bool servoNeedsRsRight = false;  // servo on refused unless the right is on the serial link
  bool tuningMove = false;         // a start of table 61 runs the tuning move
  double moveMs = 300;             // how long the move runs
  std::map<int, std::int32_t> tunedValues{{0, 180}, {1, 6}, {51, 90}, {53, 4}, {2, 70}, {8, 45}};
  bool alarmDuringMove = false;    // an alarm halfway through the move
  int alarmMain = 0x41;            // the alarm raised
  int alarmSub = 0;

  // The move under way (ms left, below 0 none) and the moves finished.
  double leftMs = -1;
  int movesDone = 0;
};

void installTuningHandlers(SimDrive& drive);
// One step of `ms` simulated milliseconds; true when the drive changed.
bool advanceTuning(SimDrive& drive, double ms);

}  // namespace tev::drivesim
