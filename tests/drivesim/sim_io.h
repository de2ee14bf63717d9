#pragma once
// The simulated drive's I/O configuration: the counts of physical input and
// output bits and registers, the initial-state maps, the logic (polarity)
// maps and the assignment of physical bits and registers to logical ones.
// Assignments are edited between StartIOAssign and RegistIOAssign;
// SetIOAssignDirect changes one assignment at once. Handlers in sim_io.cpp.

#include "tests/drivesim/drive_set.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <tuple>

namespace tev::drivesim {

class SimDrive;

struct IoAssignment {
  bool assigned = true;
  std::int32_t logicalBlock = 0;
  std::int32_t logicalBit = 0;
};

struct IoState {
  std::int16_t inBits = 12;
  std::int16_t outBits = 6;
  std::int16_t inRegs = 2;
  std::int16_t outRegs = 2;
  std::uint32_t initMap1 = 0;
  std::uint32_t initMap2 = 0;
  std::array<std::uint32_t, 2> logicIn{};   // maps 1 and 2 of the inputs
  std::array<std::uint32_t, 2> logicOut{};  // maps 1 and 2 of the outputs
  // Live physical bits, bit 8 * b + n for bit n of block b (0-7): monitors
  // 310 and 311 hold the inputs' low and high halves, 312 and 313 the outputs'.
  std::uint64_t inputs = 0;
  std::uint64_t outputs = 0;
  bool editing = false;       // between StartIOAssign and RegistIOAssign

  // (direction, mode, physical block, physical bit); direction 1 input,
  // mode 1 bit, 0 register (a register is its block, bit 0).
  using Key = std::tuple<int, int, std::int32_t, std::int32_t>;

  // Faults, each answered with an error: GetIOAssign or SetIOAssign of one
  // position, GetIOInit, SetIOInit, SetIOLogic (either direction),
  // StartIOAssign and RegistIOAssign (the edit stays as it was).
  std::optional<Key> failAssignRead;
  std::optional<Key> failAssignWrite;
  bool failInitRead = false;
  bool failInitWrite = false;
  bool failLogicWrite = false;
  bool failAssignStart = false;
  bool failAssignRegist = false;
  std::map<Key, IoAssignment> active;   // what the drive uses
  std::map<Key, IoAssignment> pending;  // edited, taken over by RegistIOAssign

  // Counts of a family; every position assigned to the logical position of
  // the same number (bit n of block b).
  void load(Family family);
  // Whether the physical position exists.
  bool exists(const Key& key) const;
  // The assignment seen while editing (pending) or the active one.
  std::optional<IoAssignment> read(const Key& key) const;
  int registrations = 0;
};

// GetIOCount, the initial and logic maps, the assignment commands.
void installIoHandlers(SimDrive& drive);

}  // namespace tev::drivesim
