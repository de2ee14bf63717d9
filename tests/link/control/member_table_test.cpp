// The member table as the type library, the control's dispatch and the client
// proxy see it: interface order and DISPIDs, parameter lists, the events, the
// enumerations, and members whose bodies are still missing.

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "link/control/amp.h"
#include "link/control/amp_client.h"
#include "link/control/amp_typelib.h"
#include "link/control/iamp.h"
#include "link/frame/link_types.h"

namespace tev::link::control {
namespace {

using automation::InterfaceDesc;
using automation::InvokeKind;
using automation::MemberDesc;
using automation::ParamDir;
using automation::VarType;

// IAmp in interface order, as the contract lists it.
const char* const kInterfaceOrder =
    "CycleTime get 1, CycleTime put 1, BaudRate get 2, BaudRate put 2, OpenPort 10, ClosePort 11, OpenCh 12, "
    "CloseCh 13, GetCommandStatus 20, GetResultCode 21, GetResultData 22, GetErrorInfo 23, GetDriverStatus 24, "
    "ExecTextCommand 30, ExecTextCommandEv 31, CommandB2T 32, Init 40, GetT0 41, SetT0 42, SetParam 50, "
    "SetParamEv 51, CalcParam 52, CalcParamEv 53, GetParam 54, GetParamEv 55, MoveAbort 60, MoveAbortEv 61, "
    "MoveStop 62, MoveStopEv 63, MoveStart 64, MoveStartEv 65, ResetError 66, ResetErrorEv 67, ChangeMode 68, "
    "ChangeModeEv 69, ServoControl 70, ServoControlEv 71, SetOrgOffset 72, SetOrgOffsetEv 73, MoveJog 74, "
    "MoveJogEv 75, SetCoordinate 76, SetCoordinateEv 77, AdjustLimit 78, AdjustLimitEv 79, RegistParam 80, "
    "RegistParamEv 81, ClearError 356, ClearErrorEv 357, GetVersion 82, GetVersionEv 83, GetError 84, "
    "GetErrorEv 85, GetErrorNext 86, GetErrorNextEv 87, GetErrorHis 88, GetErrorHisEv 89, GetErrorHisNext 90, "
    "GetErrorHisNextEv 91, GetErrorDirect 352, GetErrorDirectEv 353, GetErrorHisDirect 354, "
    "GetErrorHisDirectEv 355, GetBaseString 92, GetBaseStringEv 93, GetAdjustString 94, GetAdjustStringEv 95, "
    "AllReset 358, Reset 96, ResetHold 97, ResetServo 363, GetRecvSize 200, SendNOP 210, SendEnable 211, "
    "SendDisable 212, ChangeMotorless 220, ChangeMotorlessEv 221, ReferMotorless 222, ReferMotorlessEv 223, "
    "SetIOAssignDirect 360, SetIOAssignDirectEv 361, GetIOInit 224, GetIOInitEv 225, SetIOInit 226, "
    "SetIOInitEv 227, GetIOAssign 228, GetIOAssignEv 229, StartIOAssign 230, StartIOAssignEv 231, "
    "SetIOAssign 232, SetIOAssignEv 233, RegistIOAssign 234, RegistIOAssignEv 235, GetIOLogic 236, "
    "GetIOLogicEv 237, SetIOLogic 238, SetIOLogicEv 239, GetIOCount 240, GetIOCountEv 241, GetTable 242, "
    "GetTableEv 243, SetTable 244, SetTableEv 245, SecretParam 246, SecretParamEv 247, RST 250, SVON 251, "
    "SVONEv 252, SVOFF 253, SVOFFEv 254, GMS 255, GMSEv 256, GMSX 257, GMSXEv 258, GMSM 259, GMSMEv 260, "
    "CPW 261, CPWEv 262, CPR 263, CPREv 264, CMR 265, CMREv 266, DAO 267, DAOEv 268, DAW 269, DAWEv 270, "
    "FWOPN 271, FWOPNEv 272, FROPN 273, FROPNEv 274, FCLS 275, FCLSEv 276, FDW 277, FDWEv 278, FDRN 279, "
    "FDRNEv 280, PSAW 281, PSAWEv 282, PSAR 283, PSAREv 284, PSBW 285, PSBWEv 286, PSBR 287, PSBREv 288, "
    "PSCW 289, PSCWEv 290, PSCR 291, PSCREv 292, PSDW 293, PSDWEv 294, PSDR 295, PSDREv 296, BPW 297, "
    "BPWEv 298, BPR 299, BPREv 300, APW 301, APWEv 302, APR 303, APREv 304, RB 305, RBEv 306, RW 307, "
    "RWEv 308, RDW 309, RDWEv 310, MB 311, MBEv 312, MW 313, MWEv 314, MDW 315, MDWEv 316, "
    "RealtimeStart 320, RealtimeStop 321, RealtimeGetCh 322, CaptureStart 323, CaptureStop 324, "
    "CaptureLogStart 325, CaptureLogStatus 326, CaptureLogStop 327, CaptureSetCh 328, CaptureSetTrigger 329, "
    "ParamStart 340, MonitorStart 341, TableStart 342, ParamInfoStart 343, GetErrorQue 350, "
    "GetErrorHistory 351, FFTLogStart 364, FFTLogStop 366, GetDrvConditionEv 368, GetDrvCondition 369, "
    "GetEventQue 362, GetResultData2 365";

// Writes a member the way kInterfaceOrder does, "CycleTime get 1" for a property accessor and
// "OpenPort 10" for a method, so that whole tables can be compared as text. The event test uses
// the same form.
std::string listed(const MemberDesc& m) {
  std::string kind = m.kind == InvokeKind::PropertyGet ? " get" : m.kind == InvokeKind::PropertyPut ? " put" : "";
  return m.name + kind + " " + std::to_string(m.dispid);
}

// "in hCh I4 CHANNEL, out hpType I4 COMMAND_TYPE, ..., retval cspBuf BSTR".
std::string signature(const MemberDesc& m) {
  std::string s;
  for (const auto& p : m.params) {
    if (!s.empty()) s += ", ";
    // A direction that is none of the three named ones is written as "inout", so an unexpected
    // flag shows up as a text difference.
    s += p.dir == ParamDir::In       ? "in "
         : p.dir == ParamDir::Out    ? "out "
         : p.dir == ParamDir::RetVal ? "retval "
                                     : "inout ";
    s += p.name + " " + automation::varTypeName(p.type);
    // The alias is written only where the parameter has one: "in hCh I4 CHANNEL" but "in wCount
    // I4".
    if (!p.typeName.empty()) s += " " + p.typeName;
  }
  return s;
}

// Throws on an unknown name instead of returning null, so a misspelt entry in a test table ends
// that test with the name in the message and not with a null dereference.
const MemberDesc& member(const std::string& name) {
  const MemberDesc* m = ampInterface().findByName(name);
  if (!m) throw std::runtime_error("no member " + name);
  return *m;
}

// A property's getter and putter are separate entries with one DISPID, so CycleTime and BaudRate
// account for four of the 194.
TEST(AmpMemberTable, ListsAll194MembersInInterfaceOrderWithTheirDispids) {
  std::vector<std::string> expected;
  std::stringstream in(kInterfaceOrder);
  // Splitting at the comma leaves a leading space on each item after the first, which is cut off
  // here. A blank item would make find_first_not_of return npos and substr throw, so the list must
  // not end in a comma and a space.
  for (std::string item; std::getline(in, item, ',');) expected.push_back(item.substr(item.find_first_not_of(' ')));
  std::vector<std::string> actual;
  for (const MemberDesc& m : ampInterface().members) actual.push_back(listed(m));
  // The count is checked first, so that a lost or added member is reported as a number before the
  // two long lists are compared.
  ASSERT_EQ(actual.size(), 194u);
  EXPECT_EQ(actual, expected);
  // Position does not follow the DISPID: this member comes last with 365, after GetDrvCondition
  // with 369. A new member's place and its number are therefore two separate decisions.
  EXPECT_EQ(ampInterface().members.back().name, "GetResultData2");
  EXPECT_EQ(ampInterface().name, "IAmp");
  EXPECT_EQ(ampInterface().iid, kIidAmp);
  EXPECT_EQ(ampInterface().kind, automation::InterfaceKind::Dual);
  // The dispid constants are written apart from the table, so two of them are held against the
  // numbers in kInterfaceOrder.
  EXPECT_EQ(dispid::GetResultData2, 365);
  EXPECT_EQ(dispid::GetDrvConditionEv, 368);
}

struct SignatureCase {
  const char* member;
  // Must match the output of signature() to the letter, including the ", " between parameters.
  const char* signature;
};

// A sample that covers the different shapes of parameter list. A member has one retval: where it
// returns a BSTR, a RET_CODE it also reports becomes the last plain out parameter, as in Init;
// without a string the RET_CODE is itself the retval, as in OpenPort.
const SignatureCase kSignatures[] = {
    {"OpenPort", "in hPort I4 PORT, retval hpRetCode I4 RET_CODE"},
    {"ClosePort", "retval hpRetCode I4 RET_CODE"},
    {"GetCommandStatus", "in hCh I4 CHANNEL, in hType I4 COMMUNICATION_MODE, retval hpRetCode I4 RET_CODE"},
    {"GetResultData2",
     "in hCh I4 CHANNEL, in hKeyCode I4 KEY_CODE, in wCount I4, out hpType I4 COMMAND_TYPE, "
     "out wpComNo I4 COMMAND_CODE, out hpData1 I2, out hpData2 I2, out hpData3 I2, out hpData4 I2, "
     "out wpData1 I4, out wpData2 I4, out wpData3 I4, out wpData4 I4, out wpData5 I4, "
     "out hpRetCode I4 RET_CODE, retval cspBuf BSTR"},
    {"GetErrorInfo",
     "in hCh I4 CHANNEL, in hKeyCode I4 KEY_CODE, in wCount I4, out wpComNo I4 COMMAND_CODE, out hpTopCode I2, "
     "out hpMainCode I2, out hpSubCode I2, out hpRetCode I4 RET_CODE, retval cspPrompt BSTR"},
    {"GetDriverStatus",
     "in hCh I4 CHANNEL, out hpKST I2, out hpFIN I2, out hpMode I2, out hpLgr I2, out wpReg1 I4, out wpReg2 I4, "
     "out wpReg3 I4, retval hpRetCode I4 RET_CODE"},
    {"Init",
     "in hCh I4 CHANNEL, out hpTopCode I2, out hpMainCode I2, out hpSubCode I2, out hpKeyCode I4 KEY_CODE, "
     "out hpRetCode I4 RET_CODE, retval cspPrompt BSTR"},
    {"GetRecvSize", "retval wpSize I4"},
    {"ExecTextCommand",
     "in hCh I4 CHANNEL, in csCommand BSTR, out hpKeyCode I4 KEY_CODE, out hpRetCode I4 RET_CODE, "
     "retval cspPrompt BSTR"},
    {"CommandB2T", "in hCh I4 CHANNEL, in hKeyCode I4 KEY_CODE, retval cspText BSTR"},
    {"SetParam",
     "in hCh I4 CHANNEL, in wNo I4, in wData I4, in boNoOpt I4, in boDataMode I4, in boDataOpt I4, "
     "out hpTopCode I2, out hpMainCode I2, out hpSubCode I2, out hpKeyCode I4 KEY_CODE, out hpRetCode I4 RET_CODE, "
     "retval cspPrompt BSTR"},
    {"CalcParamEv",
     "in hCh I4 CHANNEL, in wNo I4, in hOpeCode I4 OPERATOR_CODE, in wData1 I4, in wData2 I4, in boNoOpt I4, "
     "in boDataMode1 I4, in boDataOpt1 I4, in boDataMode2 I4, in boDataOpt2 I4, out hpKeyCode I4 KEY_CODE, "
     "retval hpRetCode I4 RET_CODE"},
    {"GetParam",
     "in hCh I4 CHANNEL, in wNo I4, in boOpt I4, out hpCount I2, out hpExp I4 DATA_EXP, out wpData I4, "
     "out hpTopCode I2, out hpMainCode I2, out hpSubCode I2, out hpKeyCode I4 KEY_CODE, out hpRetCode I4 RET_CODE, "
     "retval cspPrompt BSTR"},
    {"GetIOAssign",
     "in hCh I4 CHANNEL, in boIO I4 IO_DIR, in boMode I4 IO_MODE, in wPBlockNo I4, in wPBitNo I4, out hAssign I2, "
     "out wpLBlockNo I4, out wpLBitNo I4, out hpTopCode I2, out hpMainCode I2, out hpSubCode I2, "
     "out hpKeyCode I4 KEY_CODE, out hpRetCode I4 RET_CODE, retval cspPrompt BSTR"},
    {"CaptureSetTrigger",
     "in hCh I4 CHANNEL, in hMode I4 TRIGGER_MODE, in hChNo I4 CHANNEL, in hEdge I4 TRIGGER_EDGE, "
     "in hStyle I4 TRIGGER_STYLE, in wLevel I4, out hpTopCode I2, out hpMainCode I2, out hpSubCode I2, "
     "out hpKeyCode I4 KEY_CODE, out hpRetCode I4 RET_CODE, retval cspPrompt BSTR"},
    {"FFTLogStart",
     "in hCh I4 CHANNEL, in w1Hz I4, in w1KHz I4, out hpKeyCode I4 KEY_CODE, retval hpRetCode I4 RET_CODE"},
    {"CPR",
     "in hCh I4 CHANNEL, in wNo I4, out wpNo I4, out wpData I4, out hpExp I4 DATA_EXP, out hpTopCode I2, "
     "out hpMainCode I2, out hpSubCode I2, out hpKeyCode I4 KEY_CODE, out hpRetCode I4 RET_CODE, "
     "retval cspPrompt BSTR"},
    {"GMSX",
     "in hCh I4 CHANNEL, in wStep I4, in wRate I4, in hPosi I2, out hpTopCode I2, out hpMainCode I2, "
     "out hpSubCode I2, out hpKeyCode I4 KEY_CODE, out hpRetCode I4 RET_CODE, retval cspPrompt BSTR"},
    {"PSAWEv", "in hCh I4 CHANNEL, in csStr BSTR, out hpKeyCode I4 KEY_CODE, retval hpRetCode I4 RET_CODE"},
};

// Lets a failure message show the member's name in place of the raw bytes of the struct.
void PrintTo(const SignatureCase& c, std::ostream* os) { *os << c.member; }

class AmpSignatures : public ::testing::TestWithParam<SignatureCase> {};

TEST_P(AmpSignatures, DeclaresTheParametersInOrderWithDirectionAndType) {
  EXPECT_EQ(signature(member(GetParam().member)), GetParam().signature);
}

// The member name becomes the test name, so each member may appear only once in kSignatures, and
// its name must hold nothing but letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(IAmp, AmpSignatures, ::testing::ValuesIn(kSignatures),
                         [](const auto& info) { return std::string(info.param.member); });

// The members that are neither drive commands nor counters.
const std::set<std::string> kCoreMembers{"CycleTime",     "BaudRate",       "OpenPort",         "ClosePort",
                                         "OpenCh",        "CloseCh",        "GetCommandStatus", "GetResultCode",
                                         "GetResultData", "GetResultData2", "GetErrorInfo",     "GetDriverStatus",
                                         "GetRecvSize",   "GetEventQue",    "CommandB2T",       "ExecTextCommand"};
// Ev-only stream starters, whose names do not end in Ev.
const std::set<std::string> kStreamStarters{"RealtimeStart", "CaptureStart",    "ParamStart",
                                            "MonitorStart",  "TableStart",      "ParamInfoStart",
                                            "GetErrorQue",   "GetErrorHistory", "FFTLogStart"};

// The length test has to come first: with a tail longer than s the unsigned subtraction would wrap
// and compare would throw. For "GetParamEv" and "Ev" it compares from position 10 - 2 = 8.
bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Sorts each member that is not a core member into one of two forms by its name and checks the end
// of its signature. A new drive command must fit one form and raise the matching count below; a
// new stream starter must also be entered in kStreamStarters.
TEST(AmpMemberTable, EveryDriveCommandHasTheChannelFirstAndTheTailOfItsForm) {
  // An event form returns at once with the key for fetching the result later, so it has no code or
  // prompt outputs.
  const std::string evTail = "out hpKeyCode I4 KEY_CODE, retval hpRetCode I4 RET_CODE";
  // A synchronous form also hands back the three result codes and the prompt. The prompt takes the
  // retval slot, which leaves the RET_CODE as an ordinary out parameter.
  const std::string syncTail =
      "out hpTopCode I2, out hpMainCode I2, out hpSubCode I2, out hpKeyCode I4 KEY_CODE, "
      "out hpRetCode I4 RET_CODE, retval cspPrompt BSTR";
  int ev = 0;
  int sync = 0;
  for (const MemberDesc& m : ampInterface().members) {
    // ExecTextCommand is skipped as a core member because it has no top, main and sub code
    // outputs; ExecTextCommandEv is not in that set and is checked as an event form.
    if (kCoreMembers.contains(m.name)) continue;
    SCOPED_TRACE(m.name);
    // Fatal, because front() of an empty list is undefined.
    ASSERT_FALSE(m.params.empty());
    EXPECT_EQ(m.params.front().name, "hCh");
    EXPECT_EQ(m.params.front().typeName, "CHANNEL");
    // The prefix is in half-width katakana and is compared byte for byte, so the full-width
    // spelling of the same word would not match.
    EXPECT_EQ(m.help, "ﾒｿｯﾄﾞ " + m.name);
    // The nine stream starters have no synchronous partner and carry no Ev in their names, so the
    // suffix alone would put them in the wrong form.
    if (endsWith(m.name, "Ev") || kStreamStarters.contains(m.name)) {
      EXPECT_TRUE(endsWith(signature(m), evTail)) << signature(m);
      ++ev;
    } else {
      EXPECT_TRUE(endsWith(signature(m), syncTail)) << signature(m);
      ++sync;
    }
  }
  // The two counts add up to the whole table: the 16 core names cover 18 entries, as two of them
  // are properties with a getter and a putter, and 194 - 18 = 176 = 83 + 93. This catches a member
  // that silently changes form.
  EXPECT_EQ(ev, 83);
  EXPECT_EQ(sync, 93);
}

TEST(AmpMemberTable, EveryEvFormTakesTheInputsOfItsSynchronousForm) {
  for (const MemberDesc& m : ampInterface().members) {
    if (!endsWith(m.name, "Ev") || m.name == "ExecTextCommandEv") continue;
    SCOPED_TRACE(m.name);
    // Dropping the last two letters turns GetParamEv into GetParam. The lookup is by name, so the
    // order of the pair does not matter (GetDrvConditionEv stands before GetDrvCondition), and an
    // event form without a partner fails by the exception from member().
    const MemberDesc& syncForm = member(m.name.substr(0, m.name.size() - 2));
    std::vector<std::string> evInputs;
    std::vector<std::string> syncInputs;
    // Only inputs are collected, since the outputs of the two forms differ by design. Name, type
    // and alias are joined into one text, such as "hChI4CHANNEL", so a difference in any of them
    // counts.
    for (const auto& p : m.params)
      if (p.dir == ParamDir::In) evInputs.push_back(p.name + automation::varTypeName(p.type) + p.typeName);
    for (const auto& p : syncForm.params)
      if (p.dir == ParamDir::In) syncInputs.push_back(p.name + automation::varTypeName(p.type) + p.typeName);
    // Comparing the lists as they stand also requires the same order, which matters to callers
    // that pass arguments by position.
    EXPECT_EQ(evInputs, syncInputs);
  }
}

TEST(AmpMemberTable, PropertiesHaveGetThenPutAndTheirHelpStrings) {
  const auto& members = ampInterface().members;
  // The loop below reads entries 0 to 3 without a further check.
  ASSERT_GE(members.size(), 4u);
  // Entries 0 and 2 are the getters of CycleTime and BaudRate, and the entry after each is its
  // putter.
  for (int i : {0, 2}) {
    EXPECT_EQ(members[i].kind, InvokeKind::PropertyGet);
    EXPECT_EQ(members[i + 1].kind, InvokeKind::PropertyPut);
    EXPECT_EQ(members[i].name, members[i + 1].name);
    EXPECT_EQ(members[i].help, "ﾌﾟﾛﾊﾟﾃｨ " + members[i].name);
    // The one value travels in opposite directions: the getter returns it as the retval, the
    // putter takes it as an input.
    EXPECT_EQ(signature(members[i]), "retval value I4");
    EXPECT_EQ(signature(members[i + 1]), "in value I4");
  }
  // Methods and properties have different prefixes in their help strings; this is the method's.
  EXPECT_EQ(member("OpenPort").help, "ﾒｿｯﾄﾞ OpenPort");
}

TEST(AmpEvents, AreTheThreeEventsWithTheirExactNamesDispidsAndTypes) {
  const InterfaceDesc& events = ampEventsInterface();
  EXPECT_EQ(events.name, "_IAmpEvents");
  EXPECT_EQ(events.iid, kIidAmpEvents);
  // The control calls its event sinks through dispatch alone, whereas IAmp is dual and can also be
  // called through its virtual functions.
  EXPECT_EQ(events.kind, automation::InterfaceKind::DispatchOnly);
  std::vector<std::string> got;
  // Each event is folded into one line of name, DISPID, parameters and help, so a single
  // comparison covers them all and their order.
  for (const MemberDesc& m : events.members) got.push_back(listed(m) + ": " + signature(m) + " / " + m.help);
  // The spelling "Recieved" belongs to the interface: a host that binds its handlers by name finds
  // them only under exactly these letters.
  EXPECT_EQ(got, (std::vector<std::string>{
                     "DataRecieved 1: in Ch I4 CHANNEL, in KeyCode I4 KEY_CODE / ﾒｿｯﾄﾞ DataRecieved",
                     "CyclicRecieved 2: in Ch I4 CHANNEL, in KeyCode I4 KEY_CODE, in Count I4, in Final I2 / "
                     "ﾒｿｯﾄﾞ CyclicRecieved",
                     "OnError 3: in Ch I4 CHANNEL, in wError I4 / ﾒｿｯﾄﾞ OnError",
                 }));
}

TEST(AmpTypeLibrary, HoldsItsTypesInLibraryOrderAndIsConsistent) {
  const automation::TypeLibDesc& lib = typeLibrary();
  // check() lists the inconsistencies it finds; on failure the list itself is printed, so the
  // message says which entry is wrong.
  EXPECT_TRUE(lib.check().empty()) << ::testing::PrintToString(lib.check());
  EXPECT_EQ(lib.name, "TEV09PROLib");
  EXPECT_EQ(lib.libid, kLibId);
  EXPECT_EQ(lib.majorVersion, 1);
  EXPECT_EQ(lib.minorVersion, 0);
  EXPECT_EQ(lib.help, "HALVERON TevH6-Link ActiveX Control(PRO)");
  std::vector<std::string> names;
  // The library keeps interfaces, enumerations and classes in one sequence, and typeName() gives
  // the name of an entry whatever its kind.
  for (const auto& t : lib.types) names.push_back(automation::typeName(t));
  EXPECT_EQ(names, (std::vector<std::string>{"_IAmpEvents",  "CHANNEL",      "KEY_CODE",      "Amp",
                                             "IAmp",         "PORT",         "RET_CODE",      "COMMUNICATION_MODE",
                                             "COMMAND_TYPE", "COMMAND_CODE", "OPERATOR_CODE", "DATA_EXP",
                                             "AUTH_MODE",    "JOG_DIR",      "IO_DIR",        "IO_MODE",
                                             "CHANNEL_MODE", "TRIGGER_MODE", "TRIGGER_EDGE",  "TRIGGER_STYLE",
                                             "AmpProp"}));
  const auto* amp = lib.findCoClass("Amp");
  ASSERT_NE(amp, nullptr);
  EXPECT_EQ(amp->clsid, kClsidAmp);
  EXPECT_EQ(amp->help, "Amp Class");
  EXPECT_EQ(amp->defaultInterface, "IAmp");
  // The default source is the interface the control calls on its host, as opposed to IAmp, which
  // the host calls on the control.
  EXPECT_EQ(amp->defaultSource, "_IAmpEvents");
  const auto* page = lib.findCoClass("AmpProp");
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->clsid, kClsidAmpProp);
  EXPECT_EQ(page->help, "AmpProp Class");
  EXPECT_EQ(page->defaultInterface, "IUnknown");
}

struct EnumCase {
  const char* enumeration;
  // Values may repeat within an enumeration: MULTI_START and MULTI_CH0 are both 1, KEY0 and
  // KEY_NONE both 0.
  const char* items;  // "NAME value" in the library's order
};

// Holds the library's enumerations except COMMAND_CODE, whose 102 items are checked by count,
// uniqueness and samples in a test of their own.
const EnumCase kEnums[] = {
    {"RET_CODE",
     "RET_OK 0, RET_NG -1, RET_COMMAND_ERR -2, RET_PARAM_ERR -3, RET_TIMEOUT -4, RET_OPEN_ERR -5, "
     "RET_SEND_ERROR -6, RET_DA_ERROR -7, RET_CHECKSUM_ERROR -8, RET_ACK_TIMEOUT -9, RET_SEQ_ERROR -10, "
     "RET_RANGE_ERROR -11"},
    {"CHANNEL",
     "SINGLE_CH 0, MULTI_START 1, MULTI_CH0 1, MULTI_CH1 2, MULTI_CH2 3, MULTI_CH3 4, MULTI_CH4 5, MULTI_CH5 6, "
     "MULTI_CH6 7, MULTI_CH7 8, MULTI_CH8 9, MULTI_CH9 10, MULTI_END 10, CH_NONE 0, CH_ALL 14, CH_ERR 255"},
    {"KEY_CODE", "KEY0 0, KEY1 1, KEY2 2, KEY3 3, KEY_NONE 0, KEY_ERR -1"},
    {"PORT", "PORT1 1, PORT2 2, PORT3 3, PORT4 4, PORT5 5, PORT6 6, PORT7 7, PORT8 8"},
    {"COMMUNICATION_MODE", "TRANSIENT 0, CYCLIC 1"},
    {"COMMAND_TYPE", "COMMAND_TYPE0 0, COMMAND_TYPE1 1, COMMAND_TYPE2 2, COMMAND_TYPE3 3"},
    {"OPERATOR_CODE",
     "OPERATOR_EQU 0, OPERATOR_ADD 1, OPERATOR_SUB 2, OPERATOR_MUL 3, OPERATOR_DIV 4, OPERATOR_REM 5, "
     "OPERATOR_BIT_AND 6, OPERATOR_BIT_OR 7"},
    {"DATA_EXP",
     "DATA_DEC 0, DATA_BIN8 1, DATA_BIN16 2, DATA_BIN32 3, DATA_HEX2 4, DATA_HEX4 5, DATA_HEX8 6, DATA_STR 7"},
    {"AUTH_MODE", "AUTH_RS 0, AUTH_PLC 1"},
    {"JOG_DIR", "DIR_CCW -1, DIR_STOP 0, DIR_CW 1"},
    {"IO_DIR", "IO_OUT 0, IO_IN 1"},
    {"IO_MODE", "IO_MODE_REG 0, IO_MODE_BIT 1"},
    {"CHANNEL_MODE", "CHANNEL_4 0, CHANNEL_2 1"},
    {"TRIGGER_MODE", "MODE_FREE 0, MODE_SINGLE 1"},
    {"TRIGGER_EDGE", "EDGE_FALL 0, EDGE_RISE 1"},
    {"TRIGGER_STYLE", "STYLE_DIGITAL 0, STYLE_ANALOG 1"},
};

void PrintTo(const EnumCase& c, std::ostream* os) { *os << c.enumeration; }

class AmpEnumerations : public ::testing::TestWithParam<EnumCase> {};

TEST_P(AmpEnumerations, HaveTheirMembersInOrderWithTheirValues) {
  const automation::EnumDesc* e = typeLibrary().findEnum(GetParam().enumeration);
  // A null here means that the library has no enumeration of this name; the loop below would
  // dereference it.
  ASSERT_NE(e, nullptr);
  std::string items;
  // Builds the same "RET_OK 0, RET_NG -1" form as the table, with the separator left out before
  // the first item.
  for (const auto& item : e->items) items += (items.empty() ? "" : ", ") + item.name + " " + std::to_string(item.value);
  EXPECT_EQ(items, GetParam().items);
}

// With this prefix the suite is called TEV09PROLib/AmpEnumerations, which keeps it apart from the
// plain AmpEnumerations suite of the next test.
INSTANTIATE_TEST_SUITE_P(TEV09PROLib, AmpEnumerations, ::testing::ValuesIn(kEnums),
                         [](const auto& info) { return std::string(info.param.enumeration); });

// A command code holds its main code in the high byte and its sub code in the low byte.
// HOSTCOM_AT_SUB_GEN_DRVRST_SRV has main 0x40 and sub 0x62, so it is 0x40 * 256 + 0x62 = 0x4062.
TEST(AmpEnumerations, CommandCodesAreMainTimes256PlusSubAndUnique) {
  const automation::EnumDesc* codes = typeLibrary().findEnum("COMMAND_CODE");
  ASSERT_NE(codes, nullptr);
  // Fatal, since front() and back() are read next. A new command code changes this count.
  ASSERT_EQ(codes->items.size(), 102u);
  EXPECT_EQ(codes->items.front().name, "HOSTCOM_SYS_NOP");
  EXPECT_EQ(codes->items.front().value, 0x0000);
  EXPECT_EQ(codes->items.back().name, "HOSTCOM_MNTN_MEM_WR_LWORD");
  EXPECT_EQ(codes->items.back().value, 0xCA00);
  std::set<std::int32_t> values;
  // insert() reports false for a value already in the set, and the message then names the second
  // item that uses it. CHANNEL and KEY_CODE may repeat values, but a command code has to identify
  // one command.
  for (const auto& item : codes->items) EXPECT_TRUE(values.insert(item.value).second) << item.name;
  EXPECT_EQ(codes->find("HOSTCOM_AT_SUB_GEN_GETDRVCONDI")->value, 0x4040);
  EXPECT_EQ(codes->find("HOSTCOM_SYS_SUB_CPTR_LGCHGT")->value, 0x1104);
  EXPECT_EQ(HOSTCOM_PRM_MON, 0x3000);
  // mainCodeOf and subCodeOf undo the packing, so their results are compared with the two bytes of
  // the code.
  EXPECT_EQ(mainCodeOf(HOSTCOM_AT_SUB_GEN_DRVRST_SRV), 0x40);
  EXPECT_EQ(subCodeOf(HOSTCOM_AT_SUB_GEN_DRVRST_SRV), 0x62);
  EXPECT_EQ(mainCodeOf(HOSTCOM_MNTN_SUB_STR_PSDR), 0xA1);
}

// ---- the control's dispatch ------------------------------------------------------------------

TEST(AmpDispatch, BindsEveryMemberToItsVirtualFunction) {
  // problems() names the members whose binding is wrong; the table is usable only while this list
  // is empty.
  EXPECT_TRUE(IAmp::dispatchTable().problems().empty()) << ::testing::PrintToString(IAmp::dispatchTable().problems());
  // Two calls must give the same object, so the description is not built anew on each call and its
  // address stays the same.
  EXPECT_EQ(&IAmp::dispatchTable().desc(), &IAmp::dispatchTable().desc());
  EXPECT_EQ(IAmp::dispatchTable().desc().members.size(), 194u);
  EXPECT_TRUE(AmpEventSink::dispatchTable().problems().empty());
}

TEST(AmpDispatch, ClientsBindingByNameAndByDispidReachTheSameMembers) {
  auto amp = std::make_shared<Amp>();
  // A property passes through this loop twice, once for its getter and once for its putter, and
  // the shared name must give the shared DISPID both times.
  for (const MemberDesc& m : ampInterface().members) {
    const auto [hr, id] = amp->idsOfNames(m.name);
    EXPECT_EQ(hr, automation::S_OK) << m.name;
    EXPECT_EQ(id, m.dispid) << m.name;
  }
  // A put by name is seen by a get by DISPID through the proxy, and back.
  automation::DispatchClient byName(amp);
  // Both clients hold the same control, so a value written through one must be visible through the
  // other.
  AmpClient byId(amp);
  // Written in lower case on purpose: names are looked up without regard to case, as is usual for
  // automation clients.
  ASSERT_EQ(byName.put("cycletime", automation::Variant(25)), automation::S_OK);
  std::int32_t cycle = 0;
  ASSERT_EQ(byId.get_CycleTime(&cycle), automation::S_OK);
  EXPECT_EQ(cycle, 25);
  // The other direction: written by DISPID through the proxy, read by name.
  ASSERT_EQ(byId.put_BaudRate(9600), automation::S_OK);
  std::int32_t baud = 0;
  ASSERT_EQ(byName.get("BaudRate", &baud), automation::S_OK);
  EXPECT_EQ(baud, 9600);
  // The same member by name and by DISPID, with outputs.
  std::int16_t top = 5;
  std::int32_t key = 9;
  // The starting values 5, 9 and 77 are none of the results expected below, so an output that was
  // never written cannot pass for a right one.
  std::int32_t rcByName = 77;
  std::u16string prompt;
  // The by-name call takes the retval's destination first and then the arguments in interface
  // order. All three codes may go to the same variable, as it is not looked at afterwards.
  ASSERT_EQ(byName.method("SendNOP", &prompt, 0, &top, &top, &top, &key, &rcByName), automation::S_OK);
  std::int32_t rcById = 77;
  std::int16_t codes[3] = {5, 5, 5};
  // The proxy's method keeps the interface order to the end, so the prompt, being the retval,
  // comes last here.
  ASSERT_EQ(byId.SendNOP(0, &codes[0], &codes[1], &codes[2], &key, &rcById, &prompt), automation::S_OK);
  // With no port open the call as such still succeeds with S_OK, and the failure is reported only
  // in the RET_CODE. A host has to look at both.
  EXPECT_EQ(rcByName, RET_NG);  // no port
  EXPECT_EQ(rcById, RET_NG);
  EXPECT_EQ(codes[0], 0);
  EXPECT_EQ(key, KEY_NONE);
}

// The interface with no member body at all.
class BareAmp : public IAmp {};

// BareAmp overrides nothing, so these calls end in the bodies that IAmp itself supplies. They must
// answer so that a caller who looks only at the RET_CODE, and not at the HRESULT, still sees a
// failure.
TEST(AmpDispatch, AMemberWithoutItsBodyFailsAsNotImplementedAndNeverAsSuccess) {
  auto amp = std::make_shared<BareAmp>();
  AmpClient client(amp);
  // Synchronous form: the RET_CODE and key say so, other outputs stay.
  std::int16_t count = 7;
  // Each output starts with a value of its own, which makes it visible afterwards which ones the
  // failed call wrote.
  std::int32_t exp = 3;
  std::int32_t data = 11;
  std::int16_t top = 1, main = 2, sub = 3;
  std::int32_t key = KEY2;
  std::int32_t rc = RET_OK;
  std::u16string prompt = u"old";
  EXPECT_EQ(client.GetParam(0, 320, 0, &count, &exp, &data, &top, &main, &sub, &key, &rc, &prompt),
            automation::E_NOTIMPL);
  // In the synchronous form the RET_CODE is a plain out parameter, so it reaches the caller
  // although the call failed: RET_OK has become -2.
  EXPECT_EQ(rc, RET_COMMAND_ERR);
  EXPECT_EQ(key, KEY_NONE);
  EXPECT_EQ(count, 7);
  EXPECT_EQ(data, 11);
  EXPECT_EQ(top, 1);
  // The prompt is this form's retval and keeps its old text.
  EXPECT_EQ(prompt, u"old");
  // Ev form by name: the failure is the HRESULT.
  automation::DispatchClient byName(amp);
  // KEY3 must be replaced by KEY_NONE, or the caller could go on to ask for the result of a
  // request that was never sent.
  std::int32_t evKey = KEY3;
  std::int32_t evRc = RET_OK;
  // &evRc stands first because the RET_CODE is the retval of an event form; the key follows the
  // inputs as the only out parameter.
  EXPECT_EQ(byName.method("GetParamEv", &evRc, 0, 320, 0, &evKey), automation::E_NOTIMPL);
  EXPECT_EQ(evKey, KEY_NONE);
  EXPECT_EQ(evRc, RET_OK);  // the retval is not handed back from a failed call
}

}  // namespace
}  // namespace tev::link::control
