/*
 * Gives the tool's code one set of compile-time names for the control's ids. Apart from the three
 * command codes at the end, the constants are copied from the control's own headers, so a
 * renumbered member there reaches the tool on a rebuild and a removed one stops the build. The
 * using-directive also makes the names of tev::link reachable through this namespace, which is how
 * AmpProxy can write amp::RET_NG.
 */
#pragma once
// The link control as the tool program names it: its ProgID, the DISPIDs of
// the members the tool calls and of the three events, and the interface id of
// its event interface, all taken from the control's contract (the member table
// both sides include), and the enumerations (RET_CODE, CHANNEL, KEY_CODE,
// COMMUNICATION_MODE, COMMAND_TYPE).

#include <string_view>

#include "link/control/amp_typelib.h"
#include "link/frame/link_types.h"

namespace tev::shell::amp {

using automation::DispId;
using namespace tev::link;  // RET_CODE, CHANNEL, KEY_CODE, COMMUNICATION_MODE, COMMAND_TYPE

namespace control = tev::link::control;

// A view and not a copy, so the control's constant must have static storage for this to stay a
// constant expression.
inline constexpr std::string_view kProgId = control::kAmpProgId;
// The event interface _IAmpEvents, whose connection point the program's sink
// connects to.
inline constexpr automation::Guid kEventsIid = control::kIidAmpEvents;

// Properties.
inline constexpr DispId kCycleTime = control::dispid::CycleTime;
// AmpProxy writes both properties as puts that answer only success or failure; they have no
// RET_CODE.
inline constexpr DispId kBaudRate = control::dispid::BaudRate;
// Core methods.
inline constexpr DispId kOpenPort = control::dispid::OpenPort;
// AmpProxy ends its detached calls before it sends this or OpenPort, because both take the port
// away from under them.
inline constexpr DispId kClosePort = control::dispid::ClosePort;
inline constexpr DispId kOpenCh = control::dispid::OpenCh;
// Also the means of ending a detached call's wait: AmpProxy closes the call's channel before it
// joins the thread.
inline constexpr DispId kCloseCh = control::dispid::CloseCh;
inline constexpr DispId kGetCommandStatus = control::dispid::GetCommandStatus;
inline constexpr DispId kGetResultCode = control::dispid::GetResultCode;
inline constexpr DispId kGetErrorInfo = control::dispid::GetErrorInfo;
// Listed with the core methods, but AmpProxy runs it as an event-style start: the RET_CODE is the
// result and a key comes back.
inline constexpr DispId kExecTextCommandEv = control::dispid::ExecTextCommandEv;
inline constexpr DispId kCommandB2T = control::dispid::CommandB2T;
// Has the error tail and the prompt of the synchronous drive commands, unlike its neighbours here.
inline constexpr DispId kInit = control::dispid::Init;
// The retval is a size and not a RET_CODE, so AmpProxy turns a failed call into 0 and not into
// RET_NG.
inline constexpr DispId kGetEventQue = control::dispid::GetEventQue;
inline constexpr DispId kGetResultData2 = control::dispid::GetResultData2;
// Drive commands, synchronous forms.
inline constexpr DispId kGetT0 = control::dispid::GetT0;
inline constexpr DispId kSetT0 = control::dispid::SetT0;
inline constexpr DispId kSetParam = control::dispid::SetParam;
inline constexpr DispId kGetParam = control::dispid::GetParam;
inline constexpr DispId kResetError = control::dispid::ResetError;
inline constexpr DispId kChangeMode = control::dispid::ChangeMode;
inline constexpr DispId kAdjustLimit = control::dispid::AdjustLimit;
inline constexpr DispId kRegistParam = control::dispid::RegistParam;
inline constexpr DispId kGetVersion = control::dispid::GetVersion;
inline constexpr DispId kGetError = control::dispid::GetError;
inline constexpr DispId kGetErrorNext = control::dispid::GetErrorNext;
inline constexpr DispId kGetBaseString = control::dispid::GetBaseString;
inline constexpr DispId kGetAdjustString = control::dispid::GetAdjustString;
inline constexpr DispId kResetHold = control::dispid::ResetHold;
inline constexpr DispId kResetServo = control::dispid::ResetServo;
inline constexpr DispId kChangeMotorless = control::dispid::ChangeMotorless;
inline constexpr DispId kReferMotorless = control::dispid::ReferMotorless;
inline constexpr DispId kGetIOInit = control::dispid::GetIOInit;
inline constexpr DispId kSetIOInit = control::dispid::SetIOInit;
inline constexpr DispId kGetIOAssign = control::dispid::GetIOAssign;
inline constexpr DispId kStartIOAssign = control::dispid::StartIOAssign;
inline constexpr DispId kSetIOAssign = control::dispid::SetIOAssign;
inline constexpr DispId kRegistIOAssign = control::dispid::RegistIOAssign;
inline constexpr DispId kGetIOLogic = control::dispid::GetIOLogic;
inline constexpr DispId kSetIOLogic = control::dispid::SetIOLogic;
inline constexpr DispId kGetIOCount = control::dispid::GetIOCount;
inline constexpr DispId kSetTable = control::dispid::SetTable;
inline constexpr DispId kSecretParam = control::dispid::SecretParam;
inline constexpr DispId kCMR = control::dispid::CMR;
inline constexpr DispId kPSDR = control::dispid::PSDR;
inline constexpr DispId kBPR = control::dispid::BPR;
inline constexpr DispId kGetDrvCondition = control::dispid::GetDrvCondition;
// Synchronous, with its outputs written during the call, whereas kGetErrorHistory below is a start
// that hands back a key.
inline constexpr DispId kGetErrorHisDirect = control::dispid::GetErrorHisDirect;
// The stops for realtime, capture and FFT are synchronous and fill an error tail, while
// RealtimeStart, CaptureStart and FFTLogStart in the next group give only a RET_CODE and a key.
inline constexpr DispId kRealtimeStop = control::dispid::RealtimeStop;
inline constexpr DispId kCaptureStop = control::dispid::CaptureStop;
// A synchronous command in spite of its name, as is StartIOAssign; CaptureStart is the one that
// works as a start.
inline constexpr DispId kCaptureLogStart = control::dispid::CaptureLogStart;
inline constexpr DispId kCaptureLogStatus = control::dispid::CaptureLogStatus;
inline constexpr DispId kCaptureLogStop = control::dispid::CaptureLogStop;
inline constexpr DispId kCaptureSetCh = control::dispid::CaptureSetCh;
inline constexpr DispId kCaptureSetTrigger = control::dispid::CaptureSetTrigger;
inline constexpr DispId kFFTLogStop = control::dispid::FFTLogStop;
// Event-style and stream starts.
inline constexpr DispId kMoveAbortEv = control::dispid::MoveAbortEv;
inline constexpr DispId kMoveStopEv = control::dispid::MoveStopEv;
inline constexpr DispId kMoveStartEv = control::dispid::MoveStartEv;
inline constexpr DispId kServoControlEv = control::dispid::ServoControlEv;
inline constexpr DispId kMoveJogEv = control::dispid::MoveJogEv;
inline constexpr DispId kRealtimeStart = control::dispid::RealtimeStart;
inline constexpr DispId kCaptureStart = control::dispid::CaptureStart;
inline constexpr DispId kParamStart = control::dispid::ParamStart;
inline constexpr DispId kMonitorStart = control::dispid::MonitorStart;
inline constexpr DispId kTableStart = control::dispid::TableStart;
inline constexpr DispId kParamInfoStart = control::dispid::ParamInfoStart;
// This and GetErrorHistory are named like getters but are starts: the call itself returns no error
// entries.
inline constexpr DispId kGetErrorQue = control::dispid::GetErrorQue;
inline constexpr DispId kGetErrorHistory = control::dispid::GetErrorHistory;
inline constexpr DispId kFFTLogStart = control::dispid::FFTLogStart;

// Events of _IAmpEvents.
inline constexpr DispId kDataRecieved = control::eventid::DataRecieved;
// Event ids belong to the event interface, so one of them may equal a method's DISPID without a
// clash.
inline constexpr DispId kCyclicRecieved = control::eventid::CyclicRecieved;
inline constexpr DispId kOnError = control::eventid::OnError;

// Command codes of the uploads the connection sequence takes.
inline constexpr std::int32_t kComParamList = 0x1200;
// These codes are written out as numbers and not taken from the control's table, so a change on
// the control's side has to be followed here by hand.
inline constexpr std::int32_t kComMonitorList = 0x1201;
inline constexpr std::int32_t kComParamInfo = 0x1203;

}  // namespace tev::shell::amp
