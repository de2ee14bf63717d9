#pragma once
// Drive state that the services read and the connection sequence and the
// drive-type dialog write. One copy for the program; UI thread only.

#include <cstdint>
#include <string>

namespace tev::services {

struct DriveGlobals {
  // Drive family: -1 none, 0 TevJ6, 1 TevL6, 2 TevN6. Written by the connection
  // sequence and the drive-type dialog; read by the data paths and messages.
  std::int32_t wDriveFamily = -1;
  // Base parameter 0 of the connected drive: not 0 selects the second formula
  // and unit of the extended monitors. Written by the connection sequence.
  std::int32_t wDriveKindValue = 0;

  // The connected drive's identity, filled by the connection sequence (UTF-8):
  // the three colon-separated parts of the version text, the serial number, the
  // base string and the adjustment string. Read by the version block of the
  // drive data files and the version window. The program's only copy.
  std::string csDriveId;
  std::string csDriveVer;
  std::string csRomSum;
  std::string csSerialNo;
  std::string csBaseString;
  std::string csAdjustString;
};

DriveGlobals& driveGlobals();

}  // namespace tev::services
