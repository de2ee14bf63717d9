#pragma once
// The main window's state that the tool's windows read: the connection flags
// with the two feature switches, and the menu-group slots. The program context
// (program/program_context.h) owns them, beside the settings, the drive's
// identity and state (services::DriveGlobals, one copy) and the status
// registers. UI thread only.

#include <cstdint>
#include <string>

#include "tool/services/common/drive_globals.h"

namespace tev::shell {

struct ConnectionState {
  bool boPortOpen = false;       // the COM port is open
  bool boChActive = false;       // a drive connection, or offline work with the port closed
  bool boTermOnly = false;       // restricted operation: only the terminal is usable
  bool boReinitNeeded = false;   // the link reported an error while connected
  bool boNoDrive = false;        // the last channel scan found no drive
  bool boNoDriveOnline = true;   // no drive connection is active
  bool boFeatureTools = false;   // drive-type button and the Tools group with the servo wizard
  bool boFeatureFRA = false;     // the full frequency-response window instead of the plain one
};


// Which window of each group is open: 0 free; the blocked values while the
// servo wizard is open.
struct MenuSlots {
  std::int32_t wSlotOpe = 0;   // 1 frmOpe, 2 frmTerm, 3 blocked
  std::int32_t wSlotSet = 0;   // 1 frmSetParam, 2 frmSetTable, 3 frmSetIO, 4 blocked
  std::int32_t wSlotDsp = 0;   // 1 frmOscilloB, 2 frmMonParam, 3 frmMonIO, 4 frmMonAxis, 5 frmMonAlarm, 6 frmFFT, 7 frmFRA, 8 blocked
  std::int32_t wSlotMnt = 0;   // 1 frmViewParam, 2 frmViewTable, 3 frmViewIO, 4 frmViewBackup, 6 blocked
  std::int32_t wSlotTools = 0; // 1 while the servo wizard is open
  bool boSvWezOpen = false;    // the servo wizard is loaded: the scope then loads CLIST_ADJUST.CSV
};

inline constexpr std::int32_t kBlockedOpe = 3;
inline constexpr std::int32_t kBlockedSet = 4;
inline constexpr std::int32_t kBlockedDsp = 8;
inline constexpr std::int32_t kBlockedMnt = 6;

// Family, motor type, interface and kind back to "not read" (-1).
void clearDriveKinds(services::DriveGlobals& drive);
// Everything read from a drive back to "not read": the kinds above, the
// identity strings and the name, the motor-less state and the kind value.
// The variant chosen for offline work (szParamDefName) stays.
void clearDriveState(services::DriveGlobals& drive);

}  // namespace tev::shell
