#pragma once
// Drive state that the services read and the connection sequence and the
// drive-type dialog write. One copy for the program; UI thread only.

#include <cstdint>

namespace tev::services {

struct DriveGlobals {
  // Drive family: -1 none, 0 TevJ6, 1 TevL6, 2 TevN6. Written by the connection
  // sequence and the drive-type dialog; read by the data paths and messages.
  std::int32_t wDriveFamily = -1;
  // Base parameter 0 of the connected drive: not 0 selects the second formula
  // and unit of the extended monitors. Written by the connection sequence.
  std::int32_t wDriveKindValue = 0;
};

DriveGlobals& driveGlobals();

}  // namespace tev::services
