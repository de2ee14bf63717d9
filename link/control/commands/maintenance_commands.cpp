// Maintenance: the soft reset (reset-type), servo on and off, the 0x90 group,
// fieldbus parameter and monitor access, analogue outputs, the record file,
// the four string registers, base and adjustment parameters, and direct
// memory reads and writes.

#include "link/control/commands/command_row.h"
#include "link/control/amp_typelib.h"

namespace tev::link::control {

namespace {

// CPR, CMR, BPR, APR: wNo -> wpNo (sign-extended), wpData, hpExp
constexpr std::array<OutputPlace, 5> kNumberedRead = {fromH(1), fromW(1), fromH(2)};

// clang-format off
constexpr CommandRow kMaintenanceRows[] = {
    {.sync = dispid::RST, .code = HOSTCOM_MNTN_SOFT_RESET},
    {.sync = dispid::SVON, .ev = dispid::SVONEv, .code = HOSTCOM_MNTN_SUB_SRV_ON},
    {.sync = dispid::SVOFF, .ev = dispid::SVOFFEv, .code = HOSTCOM_MNTN_SUB_SRV_OFF},
    // wStep, wRate [, hPosi [, wTime]]
    {.sync = dispid::GMS, .ev = dispid::GMSEv, .code = HOSTCOM_MNTN_SUB_MCR_GMS,
     .inputs = {toH(1), toH(2)}},
    {.sync = dispid::GMSX, .ev = dispid::GMSXEv, .code = HOSTCOM_MNTN_SUB_MCR_GMSX,
     .inputs = {toH(1), toH(2), toH(3)}},
    {.sync = dispid::GMSM, .ev = dispid::GMSMEv, .code = HOSTCOM_MNTN_SUB_MCR_GMSM,
     .inputs = {toH(1), toH(2), toH(3), toH(4)}},
    // wNo, wData
    {.sync = dispid::CPW, .ev = dispid::CPWEv, .code = HOSTCOM_MNTN_SUB_BC_CPW,
     .inputs = {toH(1), toW(1)}},
    {.sync = dispid::CPR, .ev = dispid::CPREv, .code = HOSTCOM_MNTN_SUB_BC_CPR,
     .inputs = {toH(1)}, .outputs = kNumberedRead},
    {.sync = dispid::CMR, .ev = dispid::CMREv, .code = HOSTCOM_MNTN_SUB_BC_CMR,
     .inputs = {toH(1)}, .outputs = kNumberedRead},
    // wNo, wData (16-bit)
    {.sync = dispid::DAO, .ev = dispid::DAOEv, .code = HOSTCOM_MNTN_SUB_DAC_DAO,
     .inputs = {toH(1), toH(2)}},
    // wNo, wMode, wData
    {.sync = dispid::DAW, .ev = dispid::DAWEv, .code = HOSTCOM_MNTN_SUB_DAC_DAW,
     .inputs = {toH(1), toH(2), toH(3)}},
    {.sync = dispid::FWOPN, .ev = dispid::FWOPNEv, .code = HOSTCOM_MNTN_SUB_FILE_FWOPN,
     .inputs = {toH(1)}},
    {.sync = dispid::FROPN, .ev = dispid::FROPNEv, .code = HOSTCOM_MNTN_SUB_FILE_FROPN,
     .inputs = {toH(1)}},
    {.sync = dispid::FCLS, .ev = dispid::FCLSEv, .code = HOSTCOM_MNTN_SUB_FILE_FCLS},
    {.sync = dispid::FDW, .ev = dispid::FDWEv, .code = HOSTCOM_MNTN_SUB_FILE_FDW,
     .inputs = {toW(1), toW(2)}},
    // -> bopExist (sign-extended), hpIndex, wpData1, wpData2
    {.sync = dispid::FDRN, .ev = dispid::FDRNEv, .code = HOSTCOM_MNTN_SUB_FILE_FDRN,
     .outputs = {fromH(1), fromH(2), fromW(1), fromW(2)}},
    // String registers A to D: 24 bytes of text
    {.sync = dispid::PSAW, .ev = dispid::PSAWEv, .code = HOSTCOM_MNTN_SUB_STR_PSAW, .inputs = {toText()}},
    {.sync = dispid::PSAR, .ev = dispid::PSAREv, .code = HOSTCOM_MNTN_SUB_STR_PSAR, .text = ResultText::AnswerText},
    {.sync = dispid::PSBW, .ev = dispid::PSBWEv, .code = HOSTCOM_MNTN_SUB_STR_PSBW, .inputs = {toText()}},
    {.sync = dispid::PSBR, .ev = dispid::PSBREv, .code = HOSTCOM_MNTN_SUB_STR_PSBR, .text = ResultText::AnswerText},
    {.sync = dispid::PSCW, .ev = dispid::PSCWEv, .code = HOSTCOM_MNTN_SUB_STR_PSCW, .inputs = {toText()}},
    {.sync = dispid::PSCR, .ev = dispid::PSCREv, .code = HOSTCOM_MNTN_SUB_STR_PSCR, .text = ResultText::AnswerText},
    {.sync = dispid::PSDW, .ev = dispid::PSDWEv, .code = HOSTCOM_MNTN_SUB_STR_PSDW, .inputs = {toText()}},
    {.sync = dispid::PSDR, .ev = dispid::PSDREv, .code = HOSTCOM_MNTN_SUB_STR_PSDR, .text = ResultText::AnswerText},
    // Base and adjustment parameters: wNo, wData / wNo
    {.sync = dispid::BPW, .ev = dispid::BPWEv, .code = HOSTCOM_MNTN_SUB_BASEPRM_BPW,
     .inputs = {toH(1), toW(1)}},
    {.sync = dispid::BPR, .ev = dispid::BPREv, .code = HOSTCOM_MNTN_SUB_BASEPRM_BPR,
     .inputs = {toH(1)}, .outputs = kNumberedRead},
    {.sync = dispid::APW, .ev = dispid::APWEv, .code = HOSTCOM_MNTN_SUB_AJSTPRM_APW,
     .inputs = {toH(1), toW(1)}},
    {.sync = dispid::APR, .ev = dispid::APREv, .code = HOSTCOM_MNTN_SUB_AJSTPRM_APR,
     .inputs = {toH(1)}, .outputs = kNumberedRead},
    // Memory: wAddress -> wpData (the whole field); wAddress, wData
    {.sync = dispid::RB, .ev = dispid::RBEv, .code = HOSTCOM_MNTN_MEM_RD_BYTE,
     .inputs = {toW(1)}, .outputs = {fromW(1)}},
    {.sync = dispid::RW, .ev = dispid::RWEv, .code = HOSTCOM_MNTN_MEM_RD_WORD,
     .inputs = {toW(1)}, .outputs = {fromW(1)}},
    {.sync = dispid::RDW, .ev = dispid::RDWEv, .code = HOSTCOM_MNTN_MEM_RD_LWORD,
     .inputs = {toW(1)}, .outputs = {fromW(1)}},
    {.sync = dispid::MB, .ev = dispid::MBEv, .code = HOSTCOM_MNTN_MEM_WR_BYTE,
     .inputs = {toW(1), toW(2)}},
    {.sync = dispid::MW, .ev = dispid::MWEv, .code = HOSTCOM_MNTN_MEM_WR_WORD,
     .inputs = {toW(1), toW(2)}},
    {.sync = dispid::MDW, .ev = dispid::MDWEv, .code = HOSTCOM_MNTN_MEM_WR_LWORD,
     .inputs = {toW(1), toW(2)}},
};
// clang-format on

}  // namespace

std::span<const CommandRow> maintenanceCommands() { return kMaintenanceRows; }

}  // namespace tev::link::control
