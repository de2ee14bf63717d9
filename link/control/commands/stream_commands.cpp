// Streams and their preparation. The nine stream starters have only an Ev
// form; their records arrive as CyclicRecieved, and the stream keeps its key
// until its last record has been delivered and read. The transient members
// that prepare, stop or abort a stream have only a synchronous form.

#include "link/control/commands/command_row.h"
#include "link/control/amp_typelib.h"

namespace tev::link::control {

namespace {

// clang-format off
constexpr CommandRow kStreamRows[] = {
    // wChSrc1..wChSrc4; every failure reads RET_NG
    {.ev = dispid::RealtimeStart, .code = HOSTCOM_SYS_SUB_REAL_RDSRQ,
     .inputs = {toH(1), toH(2), toH(3), toH(4)}, .quirk = RowQuirk::EveryFailureIsNg},
    {.ev = dispid::CaptureStart, .code = HOSTCOM_SYS_SUB_CPTR_LGSRQ},
    {.ev = dispid::ParamStart, .code = HOSTCOM_SYS_SUB_PARAM_PRM},
    {.ev = dispid::MonitorStart, .code = HOSTCOM_SYS_SUB_PARAM_MON},
    {.ev = dispid::TableStart, .code = HOSTCOM_SYS_SUB_PARAM_TBL},
    {.ev = dispid::ParamInfoStart, .code = HOSTCOM_SYS_SUB_PARAM_PRMINFO},
    {.ev = dispid::GetErrorQue, .code = HOSTCOM_SYS_SUB_ERR_QUE},
    {.ev = dispid::GetErrorHistory, .code = HOSTCOM_SYS_SUB_ERR_HSTRY},
    // w1Hz, w1KHz in bytes 12-15 and 16-19
    {.ev = dispid::FFTLogStart, .code = HOSTCOM_SYS_SUB_FFT_LGSRQ,
     .inputs = {toW(1), toW(2)}},
    // -> wpChNo1..wpChNo4, zero-extended
    {.sync = dispid::RealtimeGetCh, .code = HOSTCOM_SYS_SUB_REAL_RDCHGT,
     .outputs = {fromHZero(1), fromHZero(2), fromHZero(3), fromHZero(4)}},
    // The link's stop command, on a key of its own; the drive then ends its stream.
    {.sync = dispid::RealtimeStop, .code = HOSTCOM_SYS_COM_CONTROL_STP},
    {.sync = dispid::CaptureStop, .code = HOSTCOM_SYS_COM_CONTROL_STP},
    // wChSrc1..wChSrc4, wChMode
    {.sync = dispid::CaptureSetCh, .code = HOSTCOM_SYS_SUB_CPTR_LGCHSU,
     .inputs = {toH(1), toH(2), toH(3), toH(4), toW(1)}},
    // hMode, hChNo, hEdge, hStyle, wLevel
    {.sync = dispid::CaptureSetTrigger, .code = HOSTCOM_SYS_SUB_CPTR_LGTRS,
     .inputs = {toH(1), toH(2), toH(3), toH(4), toW(1)}},
    // wCount, wTrigger, wInterval, each cut to 16 bits
    {.sync = dispid::CaptureLogStart, .code = HOSTCOM_SYS_SUB_CPTR_LGSTR,
     .inputs = {toH(1), toH(2), toH(3)}},
    {.sync = dispid::CaptureLogStatus, .code = HOSTCOM_SYS_SUB_CPTR_LGSTS,
     .outputs = {fromH(1)}},
    {.sync = dispid::CaptureLogStop, .code = HOSTCOM_SYS_SUB_CPTR_LGABR},
    {.sync = dispid::FFTLogStop, .code = HOSTCOM_SYS_SUB_FFT_LGABR},
};
// clang-format on

}  // namespace

std::span<const CommandRow> streamCommands() { return kStreamRows; }

}  // namespace tev::link::control
