/*
 * Adds a simulated tuning move and a servo-on check to a drive by wrapping request handlers it
 * already has. The wrappers read the switches in the drive's state at each request, so a switch
 * can be changed after installation. A start of the tuning table sets leftMs, which the tick step
 * counts down; a negative value means no move is under way. Once the table has stopped running,
 * the tick step ends the move and resets leftMs.
 */
#include "tests/drivesim/sim_tuning.h"

#include "link/control/amp_enums.h"
#include "tests/drivesim/drive_state.h"
#include "tests/drivesim/sim_drive.h"
#include "tests/drivesim/sim_errors.h"

namespace tev::drivesim {
namespace {

constexpr std::uint16_t kMoveStart = 0x4003;
constexpr std::uint16_t kServoControl = 0x4008;
constexpr std::uint16_t kServoOn = 0x8100;

}  // namespace

void installTuningHandlers(SimDrive& drive) {
  for (std::uint16_t code : {kServoControl, kServoOn}) {
    // The handler in place now is kept, so one set later would replace the wrapper instead of
    // running under it.
    std::shared_ptr<RequestHandler> inner = drive.handler(code);
    drive.setHandler(code, reacting([inner, code](SimDrive& d, const Request& r) -> Reaction {
      const DriveState& s = d.state();
      const bool on = code == kServoOn || r.h(0) != 0;
      if (on && s.tuning.servoNeedsRsRight && s.motion.authority != link::AUTH_RS) return refuse(err::kNotRsMode);
      return inner ? inner->start(d, r) : Reaction::reply(AnswerBody::echo(r));
    }));
  }
  std::shared_ptr<RequestHandler> start = drive.handler(kMoveStart);
  drive.setHandler(kMoveStart, reacting([start](SimDrive& d, const Request& r) -> Reaction {
    DriveState& s = d.state();
    const bool tuning = s.tuning.tuningMove && r.h(0) == kTuningTable;
    // Filled in before the wrapped handler runs, so that the start finds the dwell already in the
    // table.
    if (tuning) {
      // The move is a dwell of its length in table 61 as the drive runs it.
      TableEntry& entry = s.tables.entries[kTuningTable];
      entry.reg = optype::kDwell;
      entry.param0 = static_cast<std::int16_t>(s.tuning.moveMs);
      entry.param1 = 0;
    }
    Reaction reaction = start ? start->start(d, r) : Reaction::reply(AnswerBody::echo(r));
    if (tuning && s.motion.activity == Activity::Running && s.motion.table == kTuningTable) {
      s.tuning.leftMs = s.tuning.moveMs;
    }
    return reaction;
  }));
}

bool advanceTuning(SimDrive& drive, double ms) {
  DriveState& s = drive.state();
  TuningBehaviour& t = s.tuning;
  if (t.leftMs < 0) return false;
  // True only on the tick that crosses the middle: with moveMs 200 and 1 ms ticks, 101 to 100
  // counts, 100 to 99 does not.
  const bool halfway = t.leftMs > t.moveMs / 2 && t.leftMs - ms <= t.moveMs / 2;
  t.leftMs -= ms;
  if (halfway && t.alarmDuringMove) {
    drive.raiseAlarm(t.alarmMain, t.alarmSub);
  }
  if (s.motion.activity == Activity::Running && s.motion.table == kTuningTable) return halfway;
  // The move has ended (or was stopped): the tuned values, unless an alarm
  // ended it.
  t.leftMs = -1;
  // Counts moves cut short by an alarm or a stop as well.
  ++t.movesDone;
  if (!s.alarms.any()) {
    for (const auto& [no, value] : t.tunedValues) {
      // Values for parameters this drive lacks are skipped.
      if (ParamEntry* e = s.params.find(no)) e->value = value;
    }
  }
  drive.markChanged();
  return true;
}

}  // namespace tev::drivesim
