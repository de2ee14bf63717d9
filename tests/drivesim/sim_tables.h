#pragma once
// The simulated drive's operation tables: 64 entries of three words (register
// word, parameter words 0 and 1) as the drive holds them. The handlers of
// GetTable, SetTable and the table upload live in sim_tables.cpp; running a
// table is the motion group's work.

#include <array>
#include <cstdint>
#include <optional>

namespace tev::drivesim {

class SimDrive;

// Operation types of the register word's bits 0-4.
namespace optype {
inline constexpr int kNone = 0;
inline constexpr int kSpeed = 1;
inline constexpr int kTorque = 2;
inline constexpr int kHoming = 3;
inline constexpr int kAbsolute = 4;
inline constexpr int kIncremental = 5;
inline constexpr int kJogForward = 6;
inline constexpr int kJogReverse = 7;
inline constexpr int kDwell = 16;
inline constexpr int kEnd = 17;
inline constexpr int kParamSet = 24;
inline constexpr int kJump = 30;
inline constexpr int kCommand = 31;
bool known(int type);
}  // namespace optype

struct TableEntry {
  std::int16_t reg = 0;
  std::int16_t param0 = 0;
  std::int32_t param1 = 0;

  int type() const { return reg & 0x1F; }
  int nextTable() const { return (reg >> 8) & 0x3F; }
  bool continues() const { return (reg & 0x4000) != 0; }
};

struct TableState {
  static constexpr int kCount = 64;
  std::array<TableEntry, kCount> entries{};
  // The table upload also sends entry 64 (`entry64`) as its last record.
  bool streamEntry64 = false;
  TableEntry entry64{};
  // SetTable of this number answers with an error.
  std::optional<int> failWrite;

  // A small sample program: homing, two positionings, a dwell and an end.
  void loadSample();
};

// GetTable, SetTable and the table upload (0x1202).
void installTableHandlers(SimDrive& drive);

}  // namespace tev::drivesim
