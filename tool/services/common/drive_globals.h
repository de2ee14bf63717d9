#pragma once
// The connected drive's identity and state: written by the connection
// sequence, the link wrappers and the drive-type dialog; read by the main
// window, the common windows, the data paths and the drive data files. The
// program context holds the one copy; UI thread only.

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
  // The base string as the drive's name (the main window's labels); the
  // wrapper that reads the base string keeps it here, whatever the outcome.
  std::string csDriveName;

  // From the derived readers of the base string and parameters; -1 not read.
  std::int32_t wDriveInterface = -1;  // 0 pulse, 1 CC-Link, 2 PROFIBUS-DP, 3 MECHATROLINK-II
  std::int32_t wMotorType = -1;
  std::int32_t wDriveKind = -1;
  // The motor-less state as GetMotorless last read it.
  bool boMotorless = false;
  bool boMotorlessNoPower = false;
  std::int32_t wMotorlessLoad = 0;
  // Whether the three above were read from the drive in use: a connection
  // run starts with nothing known of its drive, and the motor-less state
  // of a drive not yet read is unknown, not "with a motor".
  bool motorlessRead = false;
  // The variant file chosen in the drive-type dialog for offline work; empty
  // while none is chosen.
  std::string szParamDefName;
};

}  // namespace tev::services
