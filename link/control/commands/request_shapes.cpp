// The request of every command code that a drive command sends: its kind
// (transient or cyclic, "bare" for the requests that carry no data), its
// layout, and the accepted range of hData1 where the command has one.

#include <algorithm>
#include <array>

#include "link/control/commands/drive_request.h"

namespace tev::link::control {

namespace {

using RV = RequestVariant;

// clang-format off
constexpr RequestShape kShapes[] = {
    // link settings and stream control
    {HOSTCOM_SYS_COM_CONTROL_STP, RV::Transient0},
    {HOSTCOM_SYS_COM_CONTROL_EN, RV::Transient0},
    {HOSTCOM_SYS_COM_CONTROL_DS, RV::Transient0},
    {HOSTCOM_SYS_COM_CONTROL_GET_T0, RV::Transient0},
    {HOSTCOM_SYS_COM_CONTROL_SET_T0, RV::Transient0},
    // streams and their preparation
    {HOSTCOM_SYS_SUB_REAL_RDSRQ, RV::Cyclic0},
    {HOSTCOM_SYS_SUB_REAL_RDCHGT, RV::Transient0},
    {HOSTCOM_SYS_SUB_CPTR_LGSRQ, RV::Cyclic0},
    {HOSTCOM_SYS_SUB_CPTR_LGSTR, RV::Transient0},
    {HOSTCOM_SYS_SUB_CPTR_LGSTS, RV::Transient0},
    {HOSTCOM_SYS_SUB_CPTR_LGABR, RV::Transient0},
    {HOSTCOM_SYS_SUB_CPTR_LGCHSU, RV::Transient0},
    {HOSTCOM_SYS_SUB_CPTR_LGTRS, RV::Transient0},
    {HOSTCOM_SYS_SUB_PARAM_PRM, RV::Cyclic1},
    {HOSTCOM_SYS_SUB_PARAM_MON, RV::Cyclic1},
    {HOSTCOM_SYS_SUB_PARAM_TBL, RV::Cyclic0},
    {HOSTCOM_SYS_SUB_PARAM_PRMINFO, RV::Cyclic0},
    {HOSTCOM_SYS_SUB_ERR_QUE, RV::Cyclic1},
    {HOSTCOM_SYS_SUB_ERR_HSTRY, RV::Cyclic1},
    {HOSTCOM_SYS_SUB_FFT_LGSRQ, RV::Cyclic3},
    {HOSTCOM_SYS_SUB_FFT_LGABR, RV::Transient0},
    // parameters
    {HOSTCOM_PRM_EQ, RV::Transient0},
    {HOSTCOM_PRM_EQ_CALC, RV::Transient0},
    {HOSTCOM_PRM_MON, RV::Transient1},
    // motion, operation, alarms, identification, I/O, tables, resets
    {HOSTCOM_AT_SUB_GEN_ABORT, RV::Transient0},
    {HOSTCOM_AT_SUB_GEN_STOP, RV::Transient0},
    {HOSTCOM_AT_SUB_GEN_START, RV::Transient0, std::pair<std::int16_t, std::int16_t>{0, 63}},
    {HOSTCOM_AT_SUB_GEN_RESET, RV::Transient0},
    {HOSTCOM_AT_SUB_GEN_OPMODE, RV::Transient0, std::pair<std::int16_t, std::int16_t>{0, 1}},
    {HOSTCOM_AT_SUB_GEN_SERVO, RV::Transient0},
    {HOSTCOM_AT_SUB_GEN_OFFSET, RV::Transient0},
    {HOSTCOM_AT_SUB_GEN_JOG, RV::Transient0, std::pair<std::int16_t, std::int16_t>{-1, 1}},
    {HOSTCOM_AT_SUB_GEN_CRDNT, RV::Transient0},
    {HOSTCOM_AT_SUB_GEN_IAJST, RV::Transient0},
    {HOSTCOM_AT_SUB_GEN_RGPRM, RV::Transient0},
    {HOSTCOM_AT_SUB_GEN_SVEMU, RV::Transient0},
    {HOSTCOM_AT_SUB_GEN_GET_SVEMU, RV::Transient0},
    {HOSTCOM_AT_SUB_GEN_CLSEHST, RV::Transient0},
    {HOSTCOM_AT_SUB_GEN_ROMVER, RV::Transient2},
    {HOSTCOM_AT_SUB_GEN_GETERR, RV::Transient1},
    {HOSTCOM_AT_SUB_GEN_GETERRNEXT, RV::Transient1},
    {HOSTCOM_AT_SUB_GEN_GETEHST, RV::Transient1},
    {HOSTCOM_AT_SUB_GEN_GETEHSTNEXT, RV::Transient1},
    {HOSTCOM_AT_SUB_GEN_GETERR_DRCT, RV::Transient1},
    {HOSTCOM_AT_SUB_GEN_GETEHST_DRCT, RV::Transient1},
    {HOSTCOM_AT_SUB_GEN_GETDRVCONDI, RV::Transient0},
    {HOSTCOM_AT_SUB_GEN_SET_1ASSIGN, RV::Transient0},
    {HOSTCOM_AT_SUB_GEN_GET_IOINI, RV::Transient0},
    {HOSTCOM_AT_SUB_GEN_SET_IOINI, RV::Transient0},
    {HOSTCOM_AT_SUB_GEN_GET_ASSIGN, RV::Transient0},
    {HOSTCOM_AT_SUB_GEN_STR_ASSIGN, RV::Transient0},
    {HOSTCOM_AT_SUB_GEN_SET_ASSIGN, RV::Transient0},
    {HOSTCOM_AT_SUB_GEN_REG_ASSIGN, RV::Transient0},
    {HOSTCOM_AT_SUB_GEN_GET_IOLOGIC, RV::Transient0},
    {HOSTCOM_AT_SUB_GEN_SET_IOLOGIC, RV::Transient0},
    {HOSTCOM_AT_SUB_GEN_GET_TBL, RV::Transient0},
    {HOSTCOM_AT_SUB_GEN_SET_TBL, RV::Transient0},
    {HOSTCOM_AT_SUB_GEN_GET_IOVOL, RV::Transient0},
    {HOSTCOM_AT_SUB_GEN_ALLRESET, RV::Transient0},
    {HOSTCOM_AT_SUB_GEN_BASESTR, RV::Transient2},
    {HOSTCOM_AT_SUB_GEN_ADJSTSTR, RV::Transient2},
    {HOSTCOM_AT_SUB_GEN_DRVRST, RV::Bare},
    {HOSTCOM_AT_SUB_GEN_DRVRST_HOLD, RV::Bare},
    {HOSTCOM_AT_SUB_GEN_DRVRST_SRV, RV::Bare},
    {HOSTCOM_AT_SUB_GEN_SCRTPRM, RV::Transient0},
    // maintenance
    {HOSTCOM_MNTN_SOFT_RESET, RV::Bare},
    {HOSTCOM_MNTN_SUB_SRV_ON, RV::Transient0},
    {HOSTCOM_MNTN_SUB_SRV_OFF, RV::Transient0},
    {HOSTCOM_MNTN_SUB_MCR_GMS, RV::Transient0},
    {HOSTCOM_MNTN_SUB_MCR_GMSX, RV::Transient0},
    {HOSTCOM_MNTN_SUB_MCR_GMSM, RV::Transient0},
    {HOSTCOM_MNTN_SUB_BC_CPW, RV::Transient0},
    {HOSTCOM_MNTN_SUB_BC_CPR, RV::Transient0},
    {HOSTCOM_MNTN_SUB_BC_CMR, RV::Transient0},
    {HOSTCOM_MNTN_SUB_DAC_DAO, RV::Transient0},
    {HOSTCOM_MNTN_SUB_DAC_DAW, RV::Transient0},
    {HOSTCOM_MNTN_SUB_FILE_FWOPN, RV::Transient0},
    {HOSTCOM_MNTN_SUB_FILE_FROPN, RV::Transient0},
    {HOSTCOM_MNTN_SUB_FILE_FCLS, RV::Transient0},
    {HOSTCOM_MNTN_SUB_FILE_FDW, RV::Transient0},
    {HOSTCOM_MNTN_SUB_FILE_FDRN, RV::Transient0},
    {HOSTCOM_MNTN_SUB_STR_PSAW, RV::Transient2},
    {HOSTCOM_MNTN_SUB_STR_PSAR, RV::Transient2},
    {HOSTCOM_MNTN_SUB_STR_PSBW, RV::Transient2},
    {HOSTCOM_MNTN_SUB_STR_PSBR, RV::Transient2},
    {HOSTCOM_MNTN_SUB_STR_PSCW, RV::Transient2},
    {HOSTCOM_MNTN_SUB_STR_PSCR, RV::Transient2},
    {HOSTCOM_MNTN_SUB_STR_PSDW, RV::Transient2},
    {HOSTCOM_MNTN_SUB_STR_PSDR, RV::Transient2},
    {HOSTCOM_MNTN_SUB_BASEPRM_BPW, RV::Transient0},
    {HOSTCOM_MNTN_SUB_BASEPRM_BPR, RV::Transient0},
    {HOSTCOM_MNTN_SUB_AJSTPRM_APW, RV::Transient0},
    {HOSTCOM_MNTN_SUB_AJSTPRM_APR, RV::Transient0},
    {HOSTCOM_MNTN_MEM_RD_BYTE, RV::Transient0},
    {HOSTCOM_MNTN_MEM_RD_WORD, RV::Transient0},
    {HOSTCOM_MNTN_MEM_RD_LWORD, RV::Transient0},
    {HOSTCOM_MNTN_MEM_WR_BYTE, RV::Transient0},
    {HOSTCOM_MNTN_MEM_WR_WORD, RV::Transient0},
    {HOSTCOM_MNTN_MEM_WR_LWORD, RV::Transient0},
};
// clang-format on

}  // namespace

// requestCommand calls this before anything else, and a null result ends the request with
// RET_COMMAND_ERR, so a code added to a command table needs a row in kShapes too. A range is
// inclusive at both ends and is tested on the low 16 bits read as signed: for START (0 to 63), 63
// passes and 64 is refused, while 65535 reads as -1, which START refuses and JOG (-1 to 1)
// accepts. A row without a range leaves hData1 unchecked. The variant does not mark a reset-type
// code: DRVRST is Bare but ALLRESET is Transient0.
const RequestShape* requestShape(COMMAND_CODE code) {
  // The rows are grouped by purpose and nothing here relies on them being sorted by code, so the
  // scan compares one row after another and stops at the first match. HOSTCOM_MNTN_SOFT_RESET, for
  // example, passes the link, stream, parameter and motion groups before it matches the first
  // maintenance row and yields Bare. If a code were entered twice, the later row would have no
  // effect, so a change to a command's layout or range belongs in its existing row.
  const auto it = std::find_if(std::begin(kShapes), std::end(kShapes),
                               [code](const RequestShape& s) { return s.code == code; });
  // The end test must come before the dereference, since the end iterator refers to no row. The
  // pointer leads into the constant table itself, which lasts as long as the program: the caller
  // frees nothing, and requestCommand can go on using the shape for the range check and for
  // BuildRequest.
  return it != std::end(kShapes) ? &*it : nullptr;
}

}  // namespace tev::link::control
