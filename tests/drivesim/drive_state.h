#pragma once
// Everything the simulated drive knows, by command group, and what derives
// from it: the values read by number (parameters, monitors, status
// registers), the status registers' state bits, and the power-up.

#include "link/frame/frame.h"
#include "tests/drivesim/drive_set.h"
#include "tests/drivesim/sim_alarms.h"
#include "tests/drivesim/sim_identity.h"
#include "tests/drivesim/sim_io.h"
#include "tests/drivesim/sim_maintenance.h"
#include "tests/drivesim/sim_motion.h"
#include "tests/drivesim/sim_params.h"
#include "tests/drivesim/sim_streams.h"
#include "tests/drivesim/sim_tables.h"
#include "tests/drivesim/sim_tuning.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace tev::drivesim {

// What a simulated drive is when it starts: its model and identity.
struct DrivePreset {
  DriveModel model;
  int powerWatts = 100;
  std::string serial = "SN20240415001";
  bool motorless = false;

  // The preset of a family and variant ("STD1" when empty).
  static DrivePreset of(Family family, const std::string& variant = "STD1");
};

// Status register 1 bits the drive keeps from its state; every other bit is
// left as it stands (tests may set registers() directly).
namespace reg1 {
inline constexpr std::uint32_t kNormal = 1u << 0;
inline constexpr std::uint32_t kRsAuthority = 1u << 2;
inline constexpr std::uint32_t kProtectedOpen = 1u << 4;
inline constexpr std::uint32_t kToolsAllowed = 1u << 5;
inline constexpr std::uint32_t kDriverReady = 1u << 8;
inline constexpr std::uint32_t kServoOn = 1u << 9;
inline constexpr std::uint32_t kMoving = 1u << 10;
inline constexpr std::uint32_t kJogging = 1u << 11;
inline constexpr std::uint32_t kRunning = 1u << 12;
inline constexpr std::uint32_t kInPosition = 1u << 16;
inline constexpr std::uint32_t kPositioned = 1u << 17;
inline constexpr std::uint32_t kHomed = 1u << 18;
inline constexpr std::uint32_t kAlarm = 1u << 19;
inline constexpr std::uint32_t kManaged = kNormal | kRsAuthority | kProtectedOpen | kServoOn | kMoving | kJogging |
                                          kRunning | kInPosition | kPositioned | kHomed | kAlarm | 0xFFF00000u;
}  // namespace reg1

struct DriveState {
  DriveModel model;
  Identity identity;
  ParamStore params;
  AlarmState alarms;
  IoState io;
  TableState tables;
  MotionState motion;
  StreamState streams;
  MaintenanceState maintenance;
  TuningBehaviour tuning;
  link::StatusRegisters regs{};  // a preset starts with the tools allowed and the driver ready

  double clockMs = 0;    // simulated time since start
  bool changed = true;   // the status registers need recomputing

  // Values of numbers 300 and up that tests set as functions of the clock
  // (ms); they win over the drive's own monitor values, and serve numbers
  // the drive has no monitor of.
  std::map<int, std::function<std::int32_t(double ms)>> waveforms;
  // Standard monitors of the data set that this drive lacks: left out of its
  // monitor list and not served (a drive of another build than the data set's).
  std::set<int> absentMonitors;

  // A fresh drive of the preset.
  void load(const DrivePreset& preset);
  // What a restart does: motion stopped, servo off, parameters from
  // non-volatile memory, resettable alarms gone, capture idle.
  void powerUp();

  // The value of a parameter or monitor number as GetParam and the streams
  // read it; nullopt when the drive has no such number.
  std::optional<std::int32_t> valueOf(int no) const { return valueAt(no, clockMs); }
  // The same at a moment of the clock: a waveform is taken at `ms`, every
  // other value as it stands now.
  std::optional<std::int32_t> valueAt(int no, double ms) const;
  // A monitor's name and display form; nullopt when there is no such monitor.
  std::optional<std::string> monitorName(int no) const;
  static std::int32_t monitorExp(int no);

  // Writes the state bits of the status registers.
  void applyStatus();
};

}  // namespace tev::drivesim
