// Motion and operation: abort, stop, table start, jog, alarm reset, operation
// authority, servo on and off, origin offset, coordinate preset and motor-less
// operation. The accepted ranges of MoveStart, ChangeMode and MoveJog are
// those of their command codes (request_shapes.cpp).

#include "link/control/commands/command_row.h"
#include "link/control/amp_typelib.h"

namespace tev::link::control {

namespace {

// clang-format off
constexpr CommandRow kMotionRows[] = {
    {.sync = dispid::MoveAbort, .ev = dispid::MoveAbortEv, .code = HOSTCOM_AT_SUB_GEN_ABORT},
    {.sync = dispid::MoveStop, .ev = dispid::MoveStopEv, .code = HOSTCOM_AT_SUB_GEN_STOP},
    {.sync = dispid::MoveStart, .ev = dispid::MoveStartEv, .code = HOSTCOM_AT_SUB_GEN_START,
     .inputs = {toH(1)}},
    {.sync = dispid::ResetError, .ev = dispid::ResetErrorEv, .code = HOSTCOM_AT_SUB_GEN_RESET},
    {.sync = dispid::ChangeMode, .ev = dispid::ChangeModeEv, .code = HOSTCOM_AT_SUB_GEN_OPMODE,
     .inputs = {toH(1)}},
    // boControl goes out as its value, not as 0 or 1
    {.sync = dispid::ServoControl, .ev = dispid::ServoControlEv, .code = HOSTCOM_AT_SUB_GEN_SERVO,
     .inputs = {toH(1)}},
    {.sync = dispid::SetOrgOffset, .ev = dispid::SetOrgOffsetEv, .code = HOSTCOM_AT_SUB_GEN_OFFSET,
     .inputs = {toW(1)}},
    {.sync = dispid::MoveJog, .ev = dispid::MoveJogEv, .code = HOSTCOM_AT_SUB_GEN_JOG,
     .inputs = {toH(1)}},
    {.sync = dispid::SetCoordinate, .ev = dispid::SetCoordinateEv, .code = HOSTCOM_AT_SUB_GEN_CRDNT,
     .inputs = {toW(1)}},
    // boPower as 0 or 1, wParam
    {.sync = dispid::ChangeMotorless, .ev = dispid::ChangeMotorlessEv, .code = HOSTCOM_AT_SUB_GEN_SVEMU,
     .inputs = {toFlag(1), toW(1)}},
    // -> bopMotorless, bopPower (sign-extended), wpParam
    {.sync = dispid::ReferMotorless, .ev = dispid::ReferMotorlessEv, .code = HOSTCOM_AT_SUB_GEN_GET_SVEMU,
     .outputs = {fromH(1), fromH(2), fromW(1)}},
};
// clang-format on

}  // namespace

std::span<const CommandRow> motionCommands() { return kMotionRows; }

}  // namespace tev::link::control
