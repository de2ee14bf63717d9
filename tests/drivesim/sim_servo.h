#pragma once
// The servo gains of the simulated drive as the editor's servo-gain page
// meets them: a change of the servo response #1 makes the drive recompute
// #2, #3, #8, #9, #12 and #13, and AdjustLimit (0x400E) recomputes the
// limits #6, #7, #12 and #13. Switches let a test make AdjustLimit return
// the values as they were, or refuse it. The switches live on the parameter
// store (ParamStore::servo); the recomputation is off until a test switches
// it on, so that the other tests keep their gains. installServoHandlers
// wraps SetParam and replaces AdjustLimit.

#include <array>
#include <cstdint>

namespace tev::drivesim {

class SimDrive;

struct ServoBehaviour {
  bool recompute = false;           // #1 changes recompute the dependent gains (off: the gains keep their values)
  bool limitsUnchanged = false;     // AdjustLimit leaves #6, #7, #12, #13 as they are
  bool refuseAdjustLimit = false;   // AdjustLimit answers with an error
  int adjustments = 0;              // AdjustLimit requests taken
};

inline constexpr std::array<int, 6> kRecomputedGains = {2, 3, 8, 9, 12, 13};
inline constexpr std::array<int, 4> kAdjustedLimits = {6, 7, 12, 13};

// Installs the behaviour over the handlers already installed (call after them).
void installServoHandlers(SimDrive& drive);

}  // namespace tev::drivesim
