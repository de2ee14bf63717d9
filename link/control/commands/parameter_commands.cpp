// Parameters and link settings: parameter reads and writes, registration to
// non-volatile memory, protected parameters, limit adjustment, the drive's
// condition words, the link cycle T0 and the send enable.

#include "link/control/commands/command_row.h"
#include "link/control/amp_typelib.h"

namespace tev::link::control {

namespace {

// The option byte of the parameter commands (hData2).
constexpr std::uint8_t kDataMode = 0x01;
constexpr std::uint8_t kDataMode2 = 0x02;
constexpr std::uint8_t kNoOpt = 0x20;
constexpr std::uint8_t kDataOpt = 0x40;
constexpr std::uint8_t kDataOpt2 = 0x80;

// clang-format off
constexpr CommandRow kParameterRows[] = {
    {.sync = dispid::GetT0, .code = HOSTCOM_SYS_COM_CONTROL_GET_T0,
     .outputs = {fromW(1)}},
    {.sync = dispid::SetT0, .code = HOSTCOM_SYS_COM_CONTROL_SET_T0,
     .inputs = {toW(1)}},
    {.sync = dispid::SendEnable, .code = HOSTCOM_SYS_COM_CONTROL_EN},
    {.sync = dispid::SendDisable, .code = HOSTCOM_SYS_COM_CONTROL_DS},
    // wNo, wData, boNoOpt, boDataMode, boDataOpt
    {.sync = dispid::SetParam, .ev = dispid::SetParamEv, .code = HOSTCOM_PRM_EQ,
     .inputs = {toH(1), toW(1), toOption(kNoOpt), toOption(kDataMode), toOption(kDataOpt)}},
    // wNo, hOpeCode, wData1, wData2, boNoOpt, boDataMode1, boDataOpt1, boDataMode2, boDataOpt2
    {.sync = dispid::CalcParam, .ev = dispid::CalcParamEv, .code = HOSTCOM_PRM_EQ_CALC,
     .inputs = {toH(1), toH(3), toW(1), toW(2), toOption(kNoOpt), toOption(kDataMode), toOption(kDataOpt),
                toOption(kDataMode2), toOption(kDataOpt2)}},
    // wNo, boOpt -> hpCount, hpExp, wpData and the answer's text
    {.sync = dispid::GetParam, .ev = dispid::GetParamEv, .code = HOSTCOM_PRM_MON,
     .inputs = {toH(1), toOption(kNoOpt)},
     .outputs = {fromH(1), fromH(2), fromW(1)}, .text = ResultText::AnswerText},
    {.sync = dispid::RegistParam, .ev = dispid::RegistParamEv, .code = HOSTCOM_AT_SUB_GEN_RGPRM},
    {.sync = dispid::SecretParam, .ev = dispid::SecretParamEv, .code = HOSTCOM_AT_SUB_GEN_SCRTPRM,
     .inputs = {toH(1)}},
    {.sync = dispid::AdjustLimit, .ev = dispid::AdjustLimitEv, .code = HOSTCOM_AT_SUB_GEN_IAJST},
    // wOpt -> wpSts0..wpSts3
    {.sync = dispid::GetDrvCondition, .ev = dispid::GetDrvConditionEv, .code = HOSTCOM_AT_SUB_GEN_GETDRVCONDI,
     .inputs = {toW(1)},
     .outputs = {fromW(1), fromW(2), fromW(3), fromW(4)}},
};
// clang-format on

}  // namespace

std::span<const CommandRow> parameterCommands() { return kParameterRows; }

}  // namespace tev::link::control
