#pragma once
// Who the simulated drive is: its version answer "ID:version:ROM sum", its
// base and adjustment identification strings, and the four string registers
// A to D (register D holds the serial number). The base string carries the
// family in characters 5 and 6 and the interface letter in character 18.

#include "tests/drivesim/drive_set.h"

#include <array>
#include <string>

namespace tev::drivesim {

class SimDrive;

struct Identity {
  std::string driveId = "TEVJ6";
  std::string version = "1.02";
  std::string romSum = "3F2A";
  std::string baseString;    // e.g. "TEV-J6-0100-STD1-S-A"
  std::string adjustString;  // e.g. "ADJ-0100-R2-0415"
  std::array<std::string, 4> stringRegisters;  // A, B, C, D; at most 24 bytes each

  std::string versionAnswer() const { return driveId + ":" + version + ":" + romSum; }
  std::string& serialNumber() { return stringRegisters[3]; }

  // Identity of a model: id, base string and adjust string from the family,
  // variant and power; the serial number given.
  static Identity of(const DriveModel& model, int powerWatts, const std::string& serial);
};

// The letter of the base string's character 18 for an interface.
char interfaceLetter(Interface interface);

// GetVersion, GetBaseString, GetAdjustString and the string registers.
void installIdentityHandlers(SimDrive& drive);

}  // namespace tev::drivesim
