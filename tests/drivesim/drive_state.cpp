/*
 * Derives what the simulated drive reports from the state its command groups keep. load builds a
 * fresh drive from a preset, while powerUp resets only what a restart loses. valueAt computes
 * numbered values on demand, and applyStatus folds the same motion and alarm state into the status
 * registers, so those are only as fresh as its last call.
 */
#include "tests/drivesim/drive_state.h"

#include "link/control/amp_enums.h"

#include <cmath>

namespace tev::drivesim {

DrivePreset DrivePreset::of(Family family, const std::string& variant) {
  DrivePreset p;
  p.model.family = family;
  p.model.variant = variant.empty() ? "STD1" : variant;
  p.powerWatts = family == Family::L6 ? 200 : family == Family::N6 ? 50 : 100;
  // The serial carries the family name, so an L6 preset starts with "SNL6".
  p.serial = std::string("SN") + familyName(family) + "-240415-001";
  return p;
}

void DriveState::load(const DrivePreset& preset) {
  model = preset.model;
  // The identity, parameters and inputs/outputs depend on the model, so the model is assigned
  // first.
  identity = Identity::of(model, preset.powerWatts, preset.serial);
  params.load(model);
  alarms = AlarmState{};
  io = IoState{};
  io.load(model.family);
  tables = TableState{};
  tables.loadSample();
  motion = MotionState{};
  motion.motorless = preset.motorless;
  streams = StreamState{};
  maintenance = MaintenanceState{};
  // These two bits lie outside reg1::kManaged, so applyStatus leaves them set.
  regs = link::StatusRegisters{reg1::kToolsAllowed | reg1::kDriverReady, 0, 0};
  clockMs = 0;
  waveforms.clear();
  absentMonitors.clear();
  changed = true;
}

void DriveState::powerUp() {
  params.powerUp();
  alarms.powerUp();
  // Motion starts from defaults, and only the settings and the axis position below are carried
  // over. A new field that must survive a restart has to be copied here as well.
  MotionState fresh;
  fresh.requireRsAuthority = motion.requireRsAuthority;
  fresh.mainPowerOff = motion.mainPowerOff;
  fresh.motorless = motion.motorless;
  fresh.motorlessPower = motion.motorlessPower;
  fresh.motorlessLoad = motion.motorlessLoad;
  fresh.position = motion.position;  // the encoder keeps the axis where it stands
  // Taking the command from the position makes the position error zero after the restart.
  fresh.command = motion.position;
  motion = fresh;
  // Recorded data, pending input/output edits and the open file do not outlive a restart.
  streams.capture.status = CaptureState::Status::Idle;
  streams.capture.recording.clear();
  io.editing = false;
  io.pending.clear();
  maintenance.fileMode = MaintenanceState::FileMode::Closed;
  maintenance.openFile = -1;
  maintenance.memory.clear();
  changed = true;
}

namespace {

// Torque command in 1/4096 of the rated torque: a little friction while the
// axis moves, more while it accelerates.
std::int32_t torqueOf(const MotionState& m) {
  double t = 0;
  if (m.speed > 0) t = 300;
  if (m.speed < 0) t = -300;
  // The sign follows the direction of the speed change. From 100 towards 500 gives 300 + 1200 =
  // 1500; from 500 down to 100 gives 300 - 1200 = -900.
  if (m.speed != m.targetSpeed) t += m.targetSpeed > m.speed ? 1200 : -1200;
  return static_cast<std::int32_t>(t);
}

std::int32_t rounded(double v) { return static_cast<std::int32_t>(std::llround(v)); }

// The 64 input or output bits are read as two 32-bit monitors; the bit pattern is kept, so a set
// top bit reads as a negative number.
std::int32_t lowHalf(std::uint64_t bits) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits)); }
std::int32_t highHalf(std::uint64_t bits) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits >> 32)); }

}  // namespace

std::optional<std::int32_t> DriveState::valueAt(int no, double ms) const {
  // Numbers below 300 are parameters, and waveforms cannot override them.
  if (no < 300) {
    if (const ParamEntry* e = params.find(no)) return e->value;
    return std::nullopt;
  }
  // Looked up before absentMonitors, so a waveform serves even a number listed as absent.
  if (auto it = waveforms.find(no); it != waveforms.end()) return it->second(ms);
  if (absentMonitors.count(no) != 0) return std::nullopt;
  const MotionState& m = motion;
  // Parameter 90 is the in-position width, with 10 used when the model does not carry it.
  const double width = params.valueOr(90, 10);
  switch (no) {
    case 300: return rounded(m.speed);
    case 301: return rounded(m.targetSpeed);
    case 302:
    case 303: return torqueOf(m);
    case 304: return rounded(m.position);
    case 305: return rounded(m.command);
    case 306: return rounded(m.command - m.position);
    // A torque of 1500 reads as 1500 * 100 / 4096 = 36 percent; the integer division drops the
    // fraction.
    case 307: return std::abs(torqueOf(m)) * 100 / 4096;
    case 308: return 2830;  // 0.1 V
    case 309: return 0;
    case 310: return lowHalf(io.inputs);
    case 311: return highHalf(io.inputs);
    case 312: return lowHalf(io.outputs);
    case 313: return highHalf(io.outputs);
    case 314: {
      // Starts from the low 32 outputs and only adds bits, so an output that is already on stays
      // on.
      auto out = static_cast<std::uint32_t>(io.outputs);
      if (m.servoOn) out |= 1u << 0;
      if (alarms.any()) out |= 1u << 1;
      if (m.inPosition(width)) out |= 1u << 2;
      if (!m.moving()) out |= 1u << 3;
      if (m.homed) out |= 1u << 5;
      if (m.activity == Activity::Running) out |= 1u << 6;
      return static_cast<std::int32_t>(out);
    }
    // A negative table means none is selected and reads as 0.
    case 315: return m.table < 0 ? 0 : m.table;
    // Alarm 41.1 reads as 41 * 256 + 1 = 10497, or 2901 in hexadecimal.
    case 316: return alarms.mainCode() << 8 | alarms.subCode();
    case 320: return static_cast<std::int32_t>(regs.reg1);
    case 321: return static_cast<std::int32_t>(regs.reg2);
    case 322: return static_cast<std::int32_t>(regs.reg3);
    case 330: return 35;
    case 340:
    case 342: return std::abs(torqueOf(m));
    case 370:
    case 371: {
      // Pulses per second of the command and of the feedback (speeds are per minute on a rotary axis).
      const double perSecond = m.pulsesPerUnit(model.linear()) / (model.linear() ? 1.0 : 60.0);
      return rounded((no == 370 ? m.targetSpeed : m.speed) * perSecond);
    }
    default: return std::nullopt;
  }
}

std::optional<std::string> DriveState::monitorName(int no) const {
  // An absent monitor is passed over here but can still get a generic name from a waveform below.
  for (const MonitorRow& m : monitorRows())
    if (m.no == no && absentMonitors.count(no) == 0) return std::string(m.name);
  // A number the drive has no monitor of is served while a test sets its
  // waveform (the home-dog position 392, for one).
  if (waveforms.count(no) != 0) return std::string("Value ") + std::to_string(no);
  return std::nullopt;
}

std::int32_t DriveState::monitorExp(int no) {
  switch (no) {
    case 314:
    case 316: return link::DATA_HEX4;
    case 310:
    case 311:
    case 312:
    case 313:
    case 320:
    case 321:
    case 322: return link::DATA_HEX8;
    default: return link::DATA_DEC;
  }
}

void DriveState::applyStatus() {
  const MotionState& m = motion;
  const double width = params.valueOr(90, 10);
  std::uint32_t bits = 0;
  // Only a major fault clears the normal bit, so a lesser alarm can show kNormal and kAlarm
  // together.
  if (!alarms.majorFault()) bits |= reg1::kNormal;
  if (m.authority == link::AUTH_RS) bits |= reg1::kRsAuthority;
  if (params.protectedOpen) bits |= reg1::kProtectedOpen;
  if (m.servoOn) bits |= reg1::kServoOn;
  if (m.moving()) bits |= reg1::kMoving;
  if (m.activity == Activity::Jogging) bits |= reg1::kJogging;
  // A delayed start does not count as running here, although monitor 314 already sets its running
  // bit for it.
  if (m.activity == Activity::Running && !m.startDelayed()) bits |= reg1::kRunning;
  if (m.inPosition(width)) bits |= reg1::kInPosition;
  if (m.positioned) bits |= reg1::kPositioned;
  if (m.homed) bits |= reg1::kHomed;
  if (alarms.any()) {
    bits |= reg1::kAlarm;
    // The main code fills bits 24 to 31 and the sub code bits 20 to 23, so alarm 41.1 gives
    // 0x29100000. The masks keep a larger code out of its neighbour's bits.
    bits |= static_cast<std::uint32_t>(alarms.mainCode() & 0xFF) << 24;
    bits |= static_cast<std::uint32_t>(alarms.subCode() & 0x0F) << 20;
  }
  // Managed bits are cleared first so that ended states disappear; the others keep what a test or
  // the preset set.
  regs.reg1 = (regs.reg1 & ~reg1::kManaged) | bits;
  regs.reg2 = (regs.reg2 & ~1u) | (m.mainPowerOff ? 1u : 0u);
  const std::uint32_t table = m.table < 0 ? 0 : static_cast<std::uint32_t>(m.table);
  const std::uint32_t action = m.activity == Activity::Running ? static_cast<std::uint32_t>(m.tableType) : 0;
  // Keeps the top byte and rebuilds the rest: action 2 on table 5 gives 0x00020005 in the lower 24
  // bits.
  regs.reg3 = (regs.reg3 & 0xFF000000u) | (action & 0xFF) << 16 | (table & 0xFF);
}

}  // namespace tev::drivesim
