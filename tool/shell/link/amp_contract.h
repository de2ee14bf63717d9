#pragma once
// The link control as the tool program sees it: its ProgID, the DISPIDs of the
// members the tool calls and of the three events, and the interface id of its
// event interface. The DISPIDs, parameter order and types are the contract
// between the program and the control; the enumerations (RET_CODE, CHANNEL,
// KEY_CODE, COMMUNICATION_MODE, COMMAND_TYPE) come from the control's own
// contract header.

#include <string_view>

#include "link/control/amp_typelib.h"
#include "link/frame/link_types.h"
#include "platform/automation/guid.h"
#include "platform/automation/type_desc.h"

namespace tev::shell::amp {

using automation::DispId;
using namespace tev::link;  // RET_CODE, CHANNEL, KEY_CODE, COMMUNICATION_MODE, COMMAND_TYPE

inline constexpr std::string_view kProgId = "TEV09PRO.Amp";

// The event interface _IAmpEvents, whose connection point the program's sink
// connects to.
inline constexpr automation::Guid kEventsIid = link::control::kIidAmpEvents;

// Properties.
inline constexpr DispId kCycleTime = 1;
inline constexpr DispId kBaudRate = 2;
// Core methods.
inline constexpr DispId kOpenPort = 10;
inline constexpr DispId kClosePort = 11;
inline constexpr DispId kOpenCh = 12;
inline constexpr DispId kCloseCh = 13;
inline constexpr DispId kGetCommandStatus = 20;
inline constexpr DispId kGetResultCode = 21;
inline constexpr DispId kGetErrorInfo = 23;
inline constexpr DispId kExecTextCommandEv = 31;
inline constexpr DispId kCommandB2T = 32;
inline constexpr DispId kInit = 40;
inline constexpr DispId kGetEventQue = 362;
inline constexpr DispId kGetResultData2 = 365;
// Drive commands, synchronous forms.
inline constexpr DispId kGetT0 = 41;
inline constexpr DispId kSetT0 = 42;
inline constexpr DispId kSetParam = 50;
inline constexpr DispId kGetParam = 54;
inline constexpr DispId kResetError = 66;
inline constexpr DispId kChangeMode = 68;
inline constexpr DispId kAdjustLimit = 78;
inline constexpr DispId kRegistParam = 80;
inline constexpr DispId kGetVersion = 82;
inline constexpr DispId kGetError = 84;
inline constexpr DispId kGetErrorNext = 86;
inline constexpr DispId kGetBaseString = 92;
inline constexpr DispId kGetAdjustString = 94;
inline constexpr DispId kResetHold = 97;
inline constexpr DispId kResetServo = 363;
inline constexpr DispId kChangeMotorless = 220;
inline constexpr DispId kReferMotorless = 222;
inline constexpr DispId kGetIOInit = 224;
inline constexpr DispId kSetIOInit = 226;
inline constexpr DispId kGetIOAssign = 228;
inline constexpr DispId kStartIOAssign = 230;
inline constexpr DispId kSetIOAssign = 232;
inline constexpr DispId kRegistIOAssign = 234;
inline constexpr DispId kGetIOLogic = 236;
inline constexpr DispId kSetIOLogic = 238;
inline constexpr DispId kGetIOCount = 240;
inline constexpr DispId kSetTable = 244;
inline constexpr DispId kSecretParam = 246;
inline constexpr DispId kCMR = 265;
inline constexpr DispId kPSDR = 295;
inline constexpr DispId kBPR = 299;
inline constexpr DispId kGetErrorHisDirect = 354;
inline constexpr DispId kRealtimeStop = 321;
inline constexpr DispId kCaptureStop = 324;
inline constexpr DispId kCaptureLogStart = 325;
inline constexpr DispId kCaptureLogStatus = 326;
inline constexpr DispId kCaptureLogStop = 327;
inline constexpr DispId kCaptureSetCh = 328;
inline constexpr DispId kCaptureSetTrigger = 329;
inline constexpr DispId kFFTLogStop = 366;
// Event-style and stream starts.
inline constexpr DispId kMoveAbortEv = 61;
inline constexpr DispId kMoveStopEv = 63;
inline constexpr DispId kMoveStartEv = 65;
inline constexpr DispId kServoControlEv = 71;
inline constexpr DispId kMoveJogEv = 75;
inline constexpr DispId kRealtimeStart = 320;
inline constexpr DispId kCaptureStart = 323;
inline constexpr DispId kParamStart = 340;
inline constexpr DispId kMonitorStart = 341;
inline constexpr DispId kTableStart = 342;
inline constexpr DispId kParamInfoStart = 343;
inline constexpr DispId kGetErrorQue = 350;
inline constexpr DispId kGetErrorHistory = 351;
inline constexpr DispId kFFTLogStart = 364;

// Events of _IAmpEvents.
inline constexpr DispId kDataRecieved = 1;
inline constexpr DispId kCyclicRecieved = 2;
inline constexpr DispId kOnError = 3;

// Command codes of the uploads the connection sequence takes.
inline constexpr std::int32_t kComParamList = 0x1200;
inline constexpr std::int32_t kComMonitorList = 0x1201;
inline constexpr std::int32_t kComParamInfo = 0x1203;

}  // namespace tev::shell::amp
