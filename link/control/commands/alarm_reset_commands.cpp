// Alarms, versions, identification strings and resets: the current alarms and
// the alarm history entry by entry, clearing the history, the ROM version,
// the base and adjustment strings, and the four ways to restart the drive
// (reset-type commands: their members pause and initialise the link again).

#include "link/control/commands/command_row.h"
#include "link/control/amp_typelib.h"

namespace tev::link::control {

namespace {

// clang-format off
constexpr CommandRow kAlarmResetRows[] = {
    // -> bopExist, wpMainCode, wpSubCode and the answer's text
    {.sync = dispid::GetError, .ev = dispid::GetErrorEv, .code = HOSTCOM_AT_SUB_GEN_GETERR,
     .outputs = {fromH(1), fromW(1), fromW(2)}, .text = ResultText::AnswerText},
    {.sync = dispid::GetErrorNext, .ev = dispid::GetErrorNextEv, .code = HOSTCOM_AT_SUB_GEN_GETERRNEXT,
     .outputs = {fromH(1), fromW(1), fromW(2)}, .text = ResultText::AnswerText},
    // -> bopExist, wpMainCode, wpSubCode, hpTime
    {.sync = dispid::GetErrorHis, .ev = dispid::GetErrorHisEv, .code = HOSTCOM_AT_SUB_GEN_GETEHST,
     .outputs = {fromH(1), fromW(1), fromW(2), fromH(2)}, .text = ResultText::AnswerText},
    {.sync = dispid::GetErrorHisNext, .ev = dispid::GetErrorHisNextEv, .code = HOSTCOM_AT_SUB_GEN_GETEHSTNEXT,
     .outputs = {fromH(1), fromW(1), fromW(2), fromH(2)}, .text = ResultText::AnswerText},
    // hNo -> hpCount, wpMainCode, wpSubCode
    {.sync = dispid::GetErrorDirect, .ev = dispid::GetErrorDirectEv, .code = HOSTCOM_AT_SUB_GEN_GETERR_DRCT,
     .inputs = {toH(1)},
     .outputs = {fromH(2), fromW(1), fromW(2)}, .text = ResultText::AnswerText},
    // hNo -> hpCount, wpMainCode, wpSubCode, hpTime (the low 8 bits of hData1)
    {.sync = dispid::GetErrorHisDirect, .ev = dispid::GetErrorHisDirectEv, .code = HOSTCOM_AT_SUB_GEN_GETEHST_DRCT,
     .inputs = {toH(1)},
     .outputs = {fromH(2), fromW(1), fromW(2), fromHLow8(1)}, .text = ResultText::AnswerText},
    {.sync = dispid::ClearError, .ev = dispid::ClearErrorEv, .code = HOSTCOM_AT_SUB_GEN_CLSEHST},
    {.sync = dispid::GetVersion, .ev = dispid::GetVersionEv, .code = HOSTCOM_AT_SUB_GEN_ROMVER,
     .text = ResultText::AnswerText},
    {.sync = dispid::GetBaseString, .ev = dispid::GetBaseStringEv, .code = HOSTCOM_AT_SUB_GEN_BASESTR,
     .text = ResultText::AnswerText},
    {.sync = dispid::GetAdjustString, .ev = dispid::GetAdjustStringEv, .code = HOSTCOM_AT_SUB_GEN_ADJSTSTR,
     .text = ResultText::AnswerText},
    // Reset-type: hMagicNo, the guard number the drive checks
    {.sync = dispid::AllReset, .code = HOSTCOM_AT_SUB_GEN_ALLRESET,
     .inputs = {toH(1)}},
    {.sync = dispid::Reset, .code = HOSTCOM_AT_SUB_GEN_DRVRST, .quirk = RowQuirk::KeyKeptWithoutPort},
    {.sync = dispid::ResetHold, .code = HOSTCOM_AT_SUB_GEN_DRVRST_HOLD, .quirk = RowQuirk::KeyKeptWithoutPort},
    {.sync = dispid::ResetServo, .code = HOSTCOM_AT_SUB_GEN_DRVRST_SRV, .quirk = RowQuirk::KeyKeptWithoutPort},
};
// clang-format on

}  // namespace

std::span<const CommandRow> alarmResetCommands() { return kAlarmResetRows; }

}  // namespace tev::link::control
