#pragma once
// The simulated drive's parameter store: the values of its model's parameters
// in working memory and in non-volatile memory, their ranges, the protected
// (non-public) parameters and the protected-parameter mode; beside it the
// base, adjustment and fieldbus parameter tables read by number, the link
// cycle T0 and the send enable. The handlers of the parameter and
// link-setting commands live in sim_params.cpp.

#include "tests/drivesim/drive_set.h"
#include "tests/drivesim/sim_editor.h"
#include "tests/drivesim/sim_servo.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace tev::drivesim {

// The command code of a parameter write (SetParam), which other handlers wrap.
inline constexpr std::uint16_t kSetParamCode = 0x2000;

class SimDrive;
struct DriveError;

struct ParamEntry {
  ParamDefinition definition;
  std::int32_t value = 0;   // working memory, what the drive uses
  std::int32_t stored = 0;  // non-volatile memory, loaded at power-up
};

// A numbered value of the base, adjustment or fieldbus tables.
struct NumberedValue {
  std::int32_t value = 0;
  std::int32_t exp = 0;  // DATA_EXP of the value
  bool writable = true;
};

class ParamStore {
 public:
  // Every parameter of the model at its default, stored as well.
  void load(const DriveModel& model);

  ParamEntry* find(int no);
  const ParamEntry* find(int no) const;
  const std::vector<ParamEntry>& entries() const { return entries_; }

  // The link sees a hidden parameter only while the protected mode is on.
  bool visible(const ParamEntry& e) const { return !e.definition.hidden || protectedOpen; }
  // The display form the drive reports: bit registers in hexadecimal.
  static std::int32_t expOf(const ParamDefinition& definition);

  // Writes a working value after the number, visibility and range checks.
  const DriveError* set(int no, std::int32_t value);
  // Reads a working value: nullopt with `error` set when refused.
  std::optional<std::int32_t> get(int no, const DriveError** error = nullptr) const;
  // The working value of a parameter, or `fallback` when the model has none.
  std::int32_t valueOr(int no, std::int32_t fallback) const;

  void registerAll();   // working memory into non-volatile memory
  void powerUp();       // non-volatile memory into working memory, protected mode off, T0 10 ms
  void factoryReset();  // both to the defaults

  bool protectedOpen = false;  // the protected-parameter mode (status register 1 bit 4)
  int registrations = 0;       // RegistParam requests taken

  std::map<int, NumberedValue> base;              // BPR / BPW
  std::map<int, NumberedValue> adjust;            // APR / APW
  std::map<int, NumberedValue> fieldbus;          // CPR / CPW
  std::map<int, NumberedValue> fieldbusMonitors;  // CMR (read only): 0-7 and 50, the CC-Link state word

  std::int32_t t0Ms = 10;    // the drive's link cycle (GetT0 / SetT0)
  bool sendEnabled = true;   // SendEnable / SendDisable
  std::array<std::int32_t, 4> conditionWords{};  // GetDrvCondition
  std::int32_t allResetGuard = 0x5AA5;            // the guard number AllReset must carry
  ParamRefusals refusals;                         // the editor tests' refusals (sim_editor.h)
  ServoBehaviour servo;                           // the servo gains' recomputation (sim_servo.h)

 private:
  std::vector<ParamEntry> entries_;
};

// SetParam, CalcParam, GetParam, RegistParam, SecretParam, AdjustLimit,
// GetDrvCondition, T0, send enable, AllReset and the numbered tables.
void installParamHandlers(SimDrive& drive);

}  // namespace tev::drivesim
