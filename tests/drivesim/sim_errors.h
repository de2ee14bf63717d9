/*
 * Supplies the constants that command handlers pass to refuse() when they turn a request down.
 * Related refusals share a main code and differ in the sub code: main code 0x24 with sub code 1, 2
 * or 3 means protected, bad operator or division by zero. No two entries have the same pair, so a
 * test can tell from the codes alone which refusal it got.
 */
#pragma once
// The error answers of the simulated drive: top code 1 (a refused command),
// a main and sub error code and a prompt of at most 12 bytes.

#include "tests/drivesim/handlers.h"

namespace tev::drivesim::err {

inline constexpr DriveError kStreamBusy{1, 0x10, 0x01, "Stream busy"};
inline constexpr DriveError kRefused{1, 0x10, 0x02, "Refused"};
inline constexpr DriveError kNoSuchNumber{1, 0x21, 0x01, "No such no."};
inline constexpr DriveError kReadOnly{1, 0x21, 0x02, "Read only"};
// This prompt uses all 12 bytes, as does the one of kBadOperator, so neither wording can grow.
inline constexpr DriveError kOutOfRange{1, 0x23, 0x04, "Out of range"};
inline constexpr DriveError kProtected{1, 0x24, 0x01, "Protected"};
inline constexpr DriveError kBadOperator{1, 0x24, 0x02, "Bad operator"};
inline constexpr DriveError kDivideByZero{1, 0x24, 0x03, "Div by zero"};
inline constexpr DriveError kBadGuard{1, 0x25, 0x01, "Bad guard"};
inline constexpr DriveError kNotStarted{1, 0x26, 0x01, "Not started"};
inline constexpr DriveError kBadTable{1, 0x27, 0x01, "Bad table"};
inline constexpr DriveError kNoCapture{1, 0x28, 0x01, "No capture"};
inline constexpr DriveError kFileNotOpen{1, 0x29, 0x01, "File closed"};
inline constexpr DriveError kServoOff{1, 0x31, 0x01, "Servo off"};
inline constexpr DriveError kServoOn{1, 0x31, 0x02, "Servo on"};
inline constexpr DriveError kBusy{1, 0x32, 0x01, "Busy"};
inline constexpr DriveError kNotRsMode{1, 0x33, 0x01, "Not RS mode"};
inline constexpr DriveError kAlarm{1, 0x34, 0x01, "Alarm"};
inline constexpr DriveError kNoPower{1, 0x34, 0x02, "No power"};

}  // namespace tev::drivesim::err
