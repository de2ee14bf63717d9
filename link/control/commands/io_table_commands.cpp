// I/O assignment and operation tables: the I/O sizes, the initial and logic
// maps, the assignment of physical to logical I/O with its start and
// registration, and single operation-table entries.

#include "link/control/commands/command_row.h"
#include "link/control/amp_typelib.h"

namespace tev::link::control {

namespace {

// boIO, boMode, hAssign as 0 or 1; wPBlockNo, wPBitNo, wLBlockNo, wLBitNo
constexpr std::array<InputPlace, 9> kAssignInputs = {toFlag(1), toFlag(2), toFlag(3), toW(1), toW(2), toW(3), toW(4)};

// clang-format off
constexpr CommandRow kIoTableRows[] = {
    // -> hpInBits, hpOutBits, hpInRegs, hpOutRegs
    {.sync = dispid::GetIOCount, .ev = dispid::GetIOCountEv, .code = HOSTCOM_AT_SUB_GEN_GET_IOVOL,
     .outputs = {fromH(1), fromH(2), fromH(3), fromH(4)}},
    {.sync = dispid::GetIOInit, .ev = dispid::GetIOInitEv, .code = HOSTCOM_AT_SUB_GEN_GET_IOINI,
     .outputs = {fromW(1), fromW(2)}},
    {.sync = dispid::SetIOInit, .ev = dispid::SetIOInitEv, .code = HOSTCOM_AT_SUB_GEN_SET_IOINI,
     .inputs = {toW(1), toW(2)}},
    // boIO -> wpMap1, wpMap2
    {.sync = dispid::GetIOLogic, .ev = dispid::GetIOLogicEv, .code = HOSTCOM_AT_SUB_GEN_GET_IOLOGIC,
     .inputs = {toFlag(1)},
     .outputs = {fromW(1), fromW(2)}},
    {.sync = dispid::SetIOLogic, .ev = dispid::SetIOLogicEv, .code = HOSTCOM_AT_SUB_GEN_SET_IOLOGIC,
     .inputs = {toFlag(1), toW(1), toW(2)}},
    // boIO, boMode, wPBlockNo, wPBitNo -> hAssign, wpLBlockNo, wpLBitNo
    {.sync = dispid::GetIOAssign, .ev = dispid::GetIOAssignEv, .code = HOSTCOM_AT_SUB_GEN_GET_ASSIGN,
     .inputs = {toFlag(1), toFlag(2), toW(1), toW(2)},
     .outputs = {fromH(3), fromW(3), fromW(4)}},
    {.sync = dispid::StartIOAssign, .ev = dispid::StartIOAssignEv, .code = HOSTCOM_AT_SUB_GEN_STR_ASSIGN},
    {.sync = dispid::SetIOAssign, .ev = dispid::SetIOAssignEv, .code = HOSTCOM_AT_SUB_GEN_SET_ASSIGN,
     .inputs = kAssignInputs},
    {.sync = dispid::SetIOAssignDirect, .ev = dispid::SetIOAssignDirectEv, .code = HOSTCOM_AT_SUB_GEN_SET_1ASSIGN,
     .inputs = kAssignInputs},
    {.sync = dispid::RegistIOAssign, .ev = dispid::RegistIOAssignEv, .code = HOSTCOM_AT_SUB_GEN_REG_ASSIGN},
    // wNo -> hpReg, hpParam0, wpParam1
    {.sync = dispid::GetTable, .ev = dispid::GetTableEv, .code = HOSTCOM_AT_SUB_GEN_GET_TBL,
     .inputs = {toH(1)},
     .outputs = {fromH(2), fromH(3), fromW(1)}},
    // wNo, hReg, hParam0, wParam1
    {.sync = dispid::SetTable, .ev = dispid::SetTableEv, .code = HOSTCOM_AT_SUB_GEN_SET_TBL,
     .inputs = {toH(1), toH(2), toH(3), toW(1)}},
};
// clang-format on

}  // namespace

std::span<const CommandRow> ioTableCommands() { return kIoTableRows; }

}  // namespace tev::link::control
