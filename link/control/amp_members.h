/*
 * Defines nothing but macros, so no code results until a user expands one of the two tables with
 * its own callbacks. The callback for a table entry pastes the entry's name onto TEV_IAMP_PARAMS_
 * and expands that list with three more callbacks, one for each parameter direction. Most lists
 * are put together from smaller pieces: the channel, a group of inputs or outputs, and one of two
 * closing tails. A change to a piece therefore reaches every signature built from it. An entry and
 * its list are tied by spelling alone, and a name without a matching list fails only where a user
 * expands it.
 */
#pragma once
// The member table of the link control's automation interface IAmp and of its
// event interface _IAmpEvents: the one list from which the type information,
// the control's C++ base class and dispatch table, and the tool's client proxy
// are all expanded. Changing a member here changes every side at once.
//
// TEV_IAMP_MEMBERS(M, P) lists the members in interface order:
//   M(Name, dispid)          a method; its parameters are TEV_IAMP_PARAMS_Name
//   P(Name, dispid, type)    a property: its get, then its put
// TEV_IAMP_EVENTS(E) lists the events: E(Name, dispid), parameters in
// TEV_IAMP_PARAMS_Name.
//
// A parameter list TEV_IAMP_PARAMS_Name(I, O, R) names each parameter in
// declaration order with
//   I(name, type, enumeration)   an in-parameter
//   O(name, type, enumeration)   an out-parameter
//   R(name, type, enumeration)   the retval (last)
// where type is I2, I4 or BStr (the automation types) and enumeration is the
// type library's enumeration that types the value, or empty.
//
// Shared shapes of the drive commands:
//   synchronous: hCh, inputs, outputs, then the error tail hpTopCode,
//                hpMainCode, hpSubCode, hpKeyCode, hpRetCode, retval cspPrompt
//   Ev form:     hCh, inputs, then hpKeyCode and retval hpRetCode

#define TEV_IAMP_CH(I) I(hCh, I4, CHANNEL)
// The tail starts without a comma, so the list that uses it must write one in front. The empty
// last argument, as in O(hpTopCode, I2, ), still counts as an argument, which keeps every callback
// at three parameters. In this form hpRetCode is an ordinary out-parameter and the text cspPrompt
// takes the retval place.
#define TEV_IAMP_SYNC_TAIL(O, R)                                                                              \
  O(hpTopCode, I2, ), O(hpMainCode, I2, ), O(hpSubCode, I2, ), O(hpKeyCode, I4, KEY_CODE), \
      O(hpRetCode, I4, RET_CODE), R(cspPrompt, BStr, )
// Here hpRetCode is the retval, while in the synchronous tail it is an out-parameter in front of
// cspPrompt. The two tails cannot be exchanged without changing what a caller receives as the
// result. There are no top, main or sub codes and no text in this form.
#define TEV_IAMP_EV_TAIL(O, R) O(hpKeyCode, I4, KEY_CODE), R(hpRetCode, I4, RET_CODE)
// A command without inputs or outputs in both forms.
#define TEV_IAMP_SYNC_PLAIN(I, O, R) TEV_IAMP_CH(I), TEV_IAMP_SYNC_TAIL(O, R)
// Expands to three parameters: hCh, hpKeyCode and the retval hpRetCode. The synchronous
// counterpart expands to seven, the channel and the six of its tail. Ev forms of commands that
// only have outputs use this too, because their outputs have no place in the Ev signature.
#define TEV_IAMP_EV_PLAIN(I, O, R) TEV_IAMP_CH(I), TEV_IAMP_EV_TAIL(O, R)

// clang-format off
#define TEV_IAMP_MEMBERS(M, P) \
  P(CycleTime, 1, I4) \
  P(BaudRate, 2, I4) \
  M(OpenPort, 10) \
  M(ClosePort, 11) \
  M(OpenCh, 12) \
  M(CloseCh, 13) \
  M(GetCommandStatus, 20) \
  M(GetResultCode, 21) \
  M(GetResultData, 22) \
  M(GetErrorInfo, 23) \
  M(GetDriverStatus, 24) \
  M(ExecTextCommand, 30) \
  M(ExecTextCommandEv, 31) \
  M(CommandB2T, 32) \
  M(Init, 40) \
  M(GetT0, 41) \
  M(SetT0, 42) \
  M(SetParam, 50) \
  M(SetParamEv, 51) \
  M(CalcParam, 52) \
  M(CalcParamEv, 53) \
  M(GetParam, 54) \
  M(GetParamEv, 55) \
  M(MoveAbort, 60) \
  M(MoveAbortEv, 61) \
  M(MoveStop, 62) \
  M(MoveStopEv, 63) \
  M(MoveStart, 64) \
  M(MoveStartEv, 65) \
  M(ResetError, 66) \
  M(ResetErrorEv, 67) \
  M(ChangeMode, 68) \
  M(ChangeModeEv, 69) \
  M(ServoControl, 70) \
  M(ServoControlEv, 71) \
  M(SetOrgOffset, 72) \
  M(SetOrgOffsetEv, 73) \
  M(MoveJog, 74) \
  M(MoveJogEv, 75) \
  M(SetCoordinate, 76) \
  M(SetCoordinateEv, 77) \
  M(AdjustLimit, 78) \
  M(AdjustLimitEv, 79) \
  M(RegistParam, 80) \
  M(RegistParamEv, 81) \
  M(ClearError, 356) \
  M(ClearErrorEv, 357) \
  M(GetVersion, 82) \
  M(GetVersionEv, 83) \
  M(GetError, 84) \
  M(GetErrorEv, 85) \
  M(GetErrorNext, 86) \
  M(GetErrorNextEv, 87) \
  M(GetErrorHis, 88) \
  M(GetErrorHisEv, 89) \
  M(GetErrorHisNext, 90) \
  M(GetErrorHisNextEv, 91) \
  M(GetErrorDirect, 352) \
  M(GetErrorDirectEv, 353) \
  M(GetErrorHisDirect, 354) \
  M(GetErrorHisDirectEv, 355) \
  M(GetBaseString, 92) \
  M(GetBaseStringEv, 93) \
  M(GetAdjustString, 94) \
  M(GetAdjustStringEv, 95) \
  M(AllReset, 358) \
  M(Reset, 96) \
  M(ResetHold, 97) \
  M(ResetServo, 363) \
  M(GetRecvSize, 200) \
  M(SendNOP, 210) \
  M(SendEnable, 211) \
  M(SendDisable, 212) \
  M(ChangeMotorless, 220) \
  M(ChangeMotorlessEv, 221) \
  M(ReferMotorless, 222) \
  M(ReferMotorlessEv, 223) \
  M(SetIOAssignDirect, 360) \
  M(SetIOAssignDirectEv, 361) \
  M(GetIOInit, 224) \
  M(GetIOInitEv, 225) \
  M(SetIOInit, 226) \
  M(SetIOInitEv, 227) \
  M(GetIOAssign, 228) \
  M(GetIOAssignEv, 229) \
  M(StartIOAssign, 230) \
  M(StartIOAssignEv, 231) \
  M(SetIOAssign, 232) \
  M(SetIOAssignEv, 233) \
  M(RegistIOAssign, 234) \
  M(RegistIOAssignEv, 235) \
  M(GetIOLogic, 236) \
  M(GetIOLogicEv, 237) \
  M(SetIOLogic, 238) \
  M(SetIOLogicEv, 239) \
  M(GetIOCount, 240) \
  M(GetIOCountEv, 241) \
  M(GetTable, 242) \
  M(GetTableEv, 243) \
  M(SetTable, 244) \
  M(SetTableEv, 245) \
  M(SecretParam, 246) \
  M(SecretParamEv, 247) \
  M(RST, 250) \
  M(SVON, 251) \
  M(SVONEv, 252) \
  M(SVOFF, 253) \
  M(SVOFFEv, 254) \
  M(GMS, 255) \
  M(GMSEv, 256) \
  M(GMSX, 257) \
  M(GMSXEv, 258) \
  M(GMSM, 259) \
  M(GMSMEv, 260) \
  M(CPW, 261) \
  M(CPWEv, 262) \
  M(CPR, 263) \
  M(CPREv, 264) \
  M(CMR, 265) \
  M(CMREv, 266) \
  M(DAO, 267) \
  M(DAOEv, 268) \
  M(DAW, 269) \
  M(DAWEv, 270) \
  M(FWOPN, 271) \
  M(FWOPNEv, 272) \
  M(FROPN, 273) \
  M(FROPNEv, 274) \
  M(FCLS, 275) \
  M(FCLSEv, 276) \
  M(FDW, 277) \
  M(FDWEv, 278) \
  M(FDRN, 279) \
  M(FDRNEv, 280) \
  M(PSAW, 281) \
  M(PSAWEv, 282) \
  M(PSAR, 283) \
  M(PSAREv, 284) \
  M(PSBW, 285) \
  M(PSBWEv, 286) \
  M(PSBR, 287) \
  M(PSBREv, 288) \
  M(PSCW, 289) \
  M(PSCWEv, 290) \
  M(PSCR, 291) \
  M(PSCREv, 292) \
  M(PSDW, 293) \
  M(PSDWEv, 294) \
  M(PSDR, 295) \
  M(PSDREv, 296) \
  M(BPW, 297) \
  M(BPWEv, 298) \
  M(BPR, 299) \
  M(BPREv, 300) \
  M(APW, 301) \
  M(APWEv, 302) \
  M(APR, 303) \
  M(APREv, 304) \
  M(RB, 305) \
  M(RBEv, 306) \
  M(RW, 307) \
  M(RWEv, 308) \
  M(RDW, 309) \
  M(RDWEv, 310) \
  M(MB, 311) \
  M(MBEv, 312) \
  M(MW, 313) \
  M(MWEv, 314) \
  M(MDW, 315) \
  M(MDWEv, 316) \
  M(RealtimeStart, 320) \
  M(RealtimeStop, 321) \
  M(RealtimeGetCh, 322) \
  M(CaptureStart, 323) \
  M(CaptureStop, 324) \
  M(CaptureLogStart, 325) \
  M(CaptureLogStatus, 326) \
  M(CaptureLogStop, 327) \
  M(CaptureSetCh, 328) \
  M(CaptureSetTrigger, 329) \
  M(ParamStart, 340) \
  M(MonitorStart, 341) \
  M(TableStart, 342) \
  M(ParamInfoStart, 343) \
  M(GetErrorQue, 350) \
  M(GetErrorHistory, 351) \
  M(FFTLogStart, 364) \
  M(FFTLogStop, 366) \
  M(GetDrvConditionEv, 368) \
  M(GetDrvCondition, 369) \
  M(GetEventQue, 362) \
  M(GetResultData2, 365)

// Event ids are counted apart from the member ids: 1 is DataRecieved here and CycleTime in the
// member table. The names are pasted into C++ identifiers, so the spelling "Recieved" must stay
// the same here, in the parameter lists and in users such as fireDataRecieved and onDataRecieved.
// OnError becomes the handler onOnError by the same rule.
#define TEV_IAMP_EVENTS(E) \
  E(DataRecieved, 1) \
  E(CyclicRecieved, 2) \
  E(OnError, 3)

// ---- events -------------------------------------------------------------------
#define TEV_IAMP_PARAMS_DataRecieved(I, O, R) I(Ch, I4, CHANNEL), I(KeyCode, I4, KEY_CODE)
#define TEV_IAMP_PARAMS_CyclicRecieved(I, O, R) \
  I(Ch, I4, CHANNEL), I(KeyCode, I4, KEY_CODE), I(Count, I4, ), I(Final, I2, )
// wError carries no enumeration, so unlike KeyCode in the other two events it reaches the type
// information as a plain I4.
#define TEV_IAMP_PARAMS_OnError(I, O, R) I(Ch, I4, CHANNEL), I(wError, I4, )

// ---- port, channel, results and counters ---------------------------------------
#define TEV_IAMP_PARAMS_OpenPort(I, O, R) I(hPort, I4, PORT), R(hpRetCode, I4, RET_CODE)
// The list has a single entry, the retval, so neither a port nor a channel is named when closing,
// although OpenPort takes a PORT.
#define TEV_IAMP_PARAMS_ClosePort(I, O, R) R(hpRetCode, I4, RET_CODE)
// Opening and closing a channel report through the RET_CODE retval alone. They have neither tail,
// so there is no key code and no error detail to read.
#define TEV_IAMP_PARAMS_OpenCh(I, O, R) TEV_IAMP_CH(I), R(hpRetCode, I4, RET_CODE)
#define TEV_IAMP_PARAMS_CloseCh(I, O, R) TEV_IAMP_CH(I), R(hpRetCode, I4, RET_CODE)
// The retval is typed RET_CODE, so the status of the chosen COMMUNICATION_MODE comes back through
// the same enumeration as the outcome of other calls.
#define TEV_IAMP_PARAMS_GetCommandStatus(I, O, R) \
  TEV_IAMP_CH(I), I(hType, I4, COMMUNICATION_MODE), R(hpRetCode, I4, RET_CODE)
// hKeyCode has the type KEY_CODE, the same one that the Ev forms give out as hpKeyCode and that
// the events carry as KeyCode. With wCount it selects the result to look at. GetResultData,
// GetResultData2 and GetErrorInfo start with the same three inputs in the same order.
#define TEV_IAMP_PARAMS_GetResultCode(I, O, R) \
  TEV_IAMP_CH(I), I(hKeyCode, I4, KEY_CODE), I(wCount, I4, ), R(hpRetCode, I4, RET_CODE)
// Three inputs and ten outputs, thirteen parameters in all, with no return code and no retval.
// Those are left to the two users of this piece, because they differ in what stands between
// wpData4 and hpRetCode. The hpData outputs are I2 and the wpData outputs are I4, so the two
// groups need variables of different width.
#define TEV_IAMP_RESULT_DATA_HEAD(I, O)                                                                 \
  TEV_IAMP_CH(I), I(hKeyCode, I4, KEY_CODE), I(wCount, I4, ), O(hpType, I4, COMMAND_TYPE),              \
      O(wpComNo, I4, COMMAND_CODE), O(hpData1, I2, ), O(hpData2, I2, ), O(hpData3, I2, ), O(hpData4, I2, ), \
      O(wpData1, I4, ), O(wpData2, I4, ), O(wpData3, I4, ), O(wpData4, I4, )
// Adds the return code and the text to the shared head, which makes fifteen parameters.
#define TEV_IAMP_PARAMS_GetResultData(I, O, R) \
  TEV_IAMP_RESULT_DATA_HEAD(I, O), O(hpRetCode, I4, RET_CODE), R(cspBuf, BStr, )
// Sixteen parameters: wpData5 stands between wpData4 and hpRetCode, which moves hpRetCode and
// cspBuf one place on. The two members are therefore not interchangeable by position, and adding
// the fifth value to GetResultData itself would have broken its existing callers.
#define TEV_IAMP_PARAMS_GetResultData2(I, O, R) \
  TEV_IAMP_RESULT_DATA_HEAD(I, O), O(wpData5, I4, ), O(hpRetCode, I4, RET_CODE), R(cspBuf, BStr, )
// Looks like a command with the synchronous tail but does not use it: the key code is an input
// here, so hpKeyCode is absent from the outputs, and wpComNo comes ahead of the three error codes.
#define TEV_IAMP_PARAMS_GetErrorInfo(I, O, R)                                                           \
  TEV_IAMP_CH(I), I(hKeyCode, I4, KEY_CODE), I(wCount, I4, ), O(wpComNo, I4, COMMAND_CODE),              \
      O(hpTopCode, I2, ), O(hpMainCode, I2, ), O(hpSubCode, I2, ), O(hpRetCode, I4, RET_CODE), \
      R(cspPrompt, BStr, )
// No key code and no prompt: the four I2 values and three I4 values are followed directly by the
// retval hpRetCode. Changes to the two tails do not affect this signature.
#define TEV_IAMP_PARAMS_GetDriverStatus(I, O, R)                                                       \
  TEV_IAMP_CH(I), O(hpKST, I2, ), O(hpFIN, I2, ), O(hpMode, I2, ), O(hpLgr, I2, ), O(wpReg1, I4, ), \
      O(wpReg2, I4, ), O(wpReg3, I4, ), R(hpRetCode, I4, RET_CODE)
#define TEV_IAMP_PARAMS_Init(I, O, R) TEV_IAMP_SYNC_PLAIN(I, O, R)
// The retval is a plain I4 count and not a RET_CODE, and there is no channel parameter. Callers
// must not compare it with return code values. GetEventQue has the same shape.
#define TEV_IAMP_PARAMS_GetRecvSize(I, O, R) R(wpSize, I4, )
#define TEV_IAMP_PARAMS_SendNOP(I, O, R) TEV_IAMP_SYNC_PLAIN(I, O, R)
#define TEV_IAMP_PARAMS_GetEventQue(I, O, R) R(wpSize, I4, )

// ---- text commands --------------------------------------------------------------
#define TEV_IAMP_PARAMS_ExecTextCommand(I, O, R)                                            \
  TEV_IAMP_CH(I), I(csCommand, BStr, ), O(hpKeyCode, I4, KEY_CODE), O(hpRetCode, I4, RET_CODE), \
      R(cspPrompt, BStr, )
// Compared with ExecTextCommand, cspPrompt is gone and hpRetCode moves from an out-parameter to
// the retval. The synchronous member has no top, main or sub codes either, so it does not use
// TEV_IAMP_SYNC_TAIL.
#define TEV_IAMP_PARAMS_ExecTextCommandEv(I, O, R) TEV_IAMP_CH(I), I(csCommand, BStr, ), TEV_IAMP_EV_TAIL(O, R)
// The text is the only thing handed back. There is no RET_CODE in the list, so the signature
// itself offers no separate code for a key that yields no text.
#define TEV_IAMP_PARAMS_CommandB2T(I, O, R) TEV_IAMP_CH(I), I(hKeyCode, I4, KEY_CODE), R(cspText, BStr, )

// ---- parameters and link settings ---------------------------------------------------
#define TEV_IAMP_PARAMS_GetT0(I, O, R) TEV_IAMP_CH(I), O(wpT0, I4, ), TEV_IAMP_SYNC_TAIL(O, R)
// Mirrors GetT0 with the value as an in-parameter in the same position. Neither of the two has an
// Ev entry in the member table, and neither does Init.
#define TEV_IAMP_PARAMS_SetT0(I, O, R) TEV_IAMP_CH(I), I(wT0, I4, ), TEV_IAMP_SYNC_TAIL(O, R)
#define TEV_IAMP_SET_PARAM_IN(I) \
  I(wNo, I4, ), I(wData, I4, ), I(boNoOpt, I4, ), I(boDataMode, I4, ), I(boDataOpt, I4, )
#define TEV_IAMP_PARAMS_SetParam(I, O, R) TEV_IAMP_CH(I), TEV_IAMP_SET_PARAM_IN(I), TEV_IAMP_SYNC_TAIL(O, R)
#define TEV_IAMP_PARAMS_SetParamEv(I, O, R) TEV_IAMP_CH(I), TEV_IAMP_SET_PARAM_IN(I), TEV_IAMP_EV_TAIL(O, R)
// The two operands stand side by side, but their mode and option flags follow later in pairs,
// after boNoOpt. Positional callers must keep to that order: wData1, wData2, boNoOpt, then the two
// flags of operand 1, then the two of operand 2. All except hOpeCode are plain I4, so the type
// check does not notice swapped arguments.
#define TEV_IAMP_CALC_PARAM_IN(I)                                                                          \
  I(wNo, I4, ), I(hOpeCode, I4, OPERATOR_CODE), I(wData1, I4, ), I(wData2, I4, ), I(boNoOpt, I4, ),  \
      I(boDataMode1, I4, ), I(boDataOpt1, I4, ), I(boDataMode2, I4, ), I(boDataOpt2, I4, )
#define TEV_IAMP_PARAMS_CalcParam(I, O, R) TEV_IAMP_CH(I), TEV_IAMP_CALC_PARAM_IN(I), TEV_IAMP_SYNC_TAIL(O, R)
#define TEV_IAMP_PARAMS_CalcParamEv(I, O, R) TEV_IAMP_CH(I), TEV_IAMP_CALC_PARAM_IN(I), TEV_IAMP_EV_TAIL(O, R)
// The exponent comes before the value here, whereas TEV_IAMP_PARAM_READ_OUT lists the value before
// the exponent. Code moved between GetParam and reads such as CPR must reorder both. hpCount is I2
// while its neighbours are I4.
#define TEV_IAMP_PARAMS_GetParam(I, O, R)                                                          \
  TEV_IAMP_CH(I), I(wNo, I4, ), I(boOpt, I4, ), O(hpCount, I2, ), O(hpExp, I4, DATA_EXP), O(wpData, I4, ), \
      TEV_IAMP_SYNC_TAIL(O, R)
// Keeps the two inputs of GetParam and drops hpCount, hpExp and wpData. The caller is left with a
// key code and a return code, not with the parameter's value. Other reading commands lose their
// outputs in the same way in their Ev form.
#define TEV_IAMP_PARAMS_GetParamEv(I, O, R) TEV_IAMP_CH(I), I(wNo, I4, ), I(boOpt, I4, ), TEV_IAMP_EV_TAIL(O, R)
#define TEV_IAMP_PARAMS_RegistParam(I, O, R) TEV_IAMP_SYNC_PLAIN(I, O, R)
#define TEV_IAMP_PARAMS_RegistParamEv(I, O, R) TEV_IAMP_EV_PLAIN(I, O, R)
// hMode is I2 without an enumeration, unlike the hMode of CaptureSetTrigger, which is an I4 typed
// by TRIGGER_MODE.
#define TEV_IAMP_PARAMS_SecretParam(I, O, R) TEV_IAMP_CH(I), I(hMode, I2, ), TEV_IAMP_SYNC_TAIL(O, R)
#define TEV_IAMP_PARAMS_SecretParamEv(I, O, R) TEV_IAMP_CH(I), I(hMode, I2, ), TEV_IAMP_EV_TAIL(O, R)
#define TEV_IAMP_PARAMS_AdjustLimit(I, O, R) TEV_IAMP_SYNC_PLAIN(I, O, R)
#define TEV_IAMP_PARAMS_AdjustLimitEv(I, O, R) TEV_IAMP_EV_PLAIN(I, O, R)
// wOpt is an input, so it also appears in the Ev form; the four status words are outputs and
// appear only here.
#define TEV_IAMP_PARAMS_GetDrvCondition(I, O, R)                                                         \
  TEV_IAMP_CH(I), I(wOpt, I4, ), O(wpSts0, I4, ), O(wpSts1, I4, ), O(wpSts2, I4, ), O(wpSts3, I4, ), \
      TEV_IAMP_SYNC_TAIL(O, R)
#define TEV_IAMP_PARAMS_GetDrvConditionEv(I, O, R) TEV_IAMP_CH(I), I(wOpt, I4, ), TEV_IAMP_EV_TAIL(O, R)
// SendEnable and SendDisable exist only in the synchronous form; the member table has no Ev entry
// for them.
#define TEV_IAMP_PARAMS_SendEnable(I, O, R) TEV_IAMP_SYNC_PLAIN(I, O, R)
#define TEV_IAMP_PARAMS_SendDisable(I, O, R) TEV_IAMP_SYNC_PLAIN(I, O, R)

// ---- motion and operation -------------------------------------------------------------
#define TEV_IAMP_PARAMS_MoveAbort(I, O, R) TEV_IAMP_SYNC_PLAIN(I, O, R)
#define TEV_IAMP_PARAMS_MoveAbortEv(I, O, R) TEV_IAMP_EV_PLAIN(I, O, R)
#define TEV_IAMP_PARAMS_MoveStop(I, O, R) TEV_IAMP_SYNC_PLAIN(I, O, R)
#define TEV_IAMP_PARAMS_MoveStopEv(I, O, R) TEV_IAMP_EV_PLAIN(I, O, R)
// hNo is I2 here, while the wNo of the parameter and table commands is I4. A number above 32767
// therefore does not fit this signature.
#define TEV_IAMP_PARAMS_MoveStart(I, O, R) TEV_IAMP_CH(I), I(hNo, I2, ), TEV_IAMP_SYNC_TAIL(O, R)
#define TEV_IAMP_PARAMS_MoveStartEv(I, O, R) TEV_IAMP_CH(I), I(hNo, I2, ), TEV_IAMP_EV_TAIL(O, R)
#define TEV_IAMP_PARAMS_ResetError(I, O, R) TEV_IAMP_SYNC_PLAIN(I, O, R)
#define TEV_IAMP_PARAMS_ResetErrorEv(I, O, R) TEV_IAMP_EV_PLAIN(I, O, R)
#define TEV_IAMP_PARAMS_ChangeMode(I, O, R) TEV_IAMP_CH(I), I(hAuth, I4, AUTH_MODE), TEV_IAMP_SYNC_TAIL(O, R)
#define TEV_IAMP_PARAMS_ChangeModeEv(I, O, R) TEV_IAMP_CH(I), I(hAuth, I4, AUTH_MODE), TEV_IAMP_EV_TAIL(O, R)
// boControl is an I4 with no enumeration, so the type information gives a client no named values
// for it, in contrast to AUTH_MODE for ChangeMode and JOG_DIR for MoveJog.
#define TEV_IAMP_PARAMS_ServoControl(I, O, R) TEV_IAMP_CH(I), I(boControl, I4, ), TEV_IAMP_SYNC_TAIL(O, R)
#define TEV_IAMP_PARAMS_ServoControlEv(I, O, R) TEV_IAMP_CH(I), I(boControl, I4, ), TEV_IAMP_EV_TAIL(O, R)
#define TEV_IAMP_PARAMS_SetOrgOffset(I, O, R) TEV_IAMP_CH(I), I(wPosi, I4, ), TEV_IAMP_SYNC_TAIL(O, R)
#define TEV_IAMP_PARAMS_SetOrgOffsetEv(I, O, R) TEV_IAMP_CH(I), I(wPosi, I4, ), TEV_IAMP_EV_TAIL(O, R)
#define TEV_IAMP_PARAMS_MoveJog(I, O, R) TEV_IAMP_CH(I), I(hDir, I4, JOG_DIR), TEV_IAMP_SYNC_TAIL(O, R)
#define TEV_IAMP_PARAMS_MoveJogEv(I, O, R) TEV_IAMP_CH(I), I(hDir, I4, JOG_DIR), TEV_IAMP_EV_TAIL(O, R)
#define TEV_IAMP_PARAMS_SetCoordinate(I, O, R) TEV_IAMP_CH(I), I(wCoordinate, I4, ), TEV_IAMP_SYNC_TAIL(O, R)
#define TEV_IAMP_PARAMS_SetCoordinateEv(I, O, R) TEV_IAMP_CH(I), I(wCoordinate, I4, ), TEV_IAMP_EV_TAIL(O, R)
#define TEV_IAMP_PARAMS_ChangeMotorless(I, O, R) \
  TEV_IAMP_CH(I), I(boPower, I4, ), I(wParam, I4, ), TEV_IAMP_SYNC_TAIL(O, R)
#define TEV_IAMP_PARAMS_ChangeMotorlessEv(I, O, R) \
  TEV_IAMP_CH(I), I(boPower, I4, ), I(wParam, I4, ), TEV_IAMP_EV_TAIL(O, R)
// Returns three values where ChangeMotorless takes two: bopMotorless comes first, and only then
// the counterparts of boPower and wParam. The outputs are thus shifted by one place against the
// inputs of the setting command.
#define TEV_IAMP_PARAMS_ReferMotorless(I, O, R) \
  TEV_IAMP_CH(I), O(bopMotorless, I4, ), O(bopPower, I4, ), O(wpParam, I4, ), TEV_IAMP_SYNC_TAIL(O, R)
#define TEV_IAMP_PARAMS_ReferMotorlessEv(I, O, R) TEV_IAMP_EV_PLAIN(I, O, R)

// ---- alarms, versions, identification strings, resets -------------------------------------
#define TEV_IAMP_ALARM_OUT(O) O(bopExist, I4, ), O(wpMainCode, I4, ), O(wpSubCode, I4, )
#define TEV_IAMP_PARAMS_ClearError(I, O, R) TEV_IAMP_SYNC_PLAIN(I, O, R)
#define TEV_IAMP_PARAMS_ClearErrorEv(I, O, R) TEV_IAMP_EV_PLAIN(I, O, R)
// There is no output of its own for the version. The only text the signature hands back is the
// retval cspPrompt, and GetVersionEv has no text at all. GetBaseString and GetAdjustString are
// built the same way.
#define TEV_IAMP_PARAMS_GetVersion(I, O, R) TEV_IAMP_SYNC_PLAIN(I, O, R)
#define TEV_IAMP_PARAMS_GetVersionEv(I, O, R) TEV_IAMP_EV_PLAIN(I, O, R)
// GetError and GetErrorNext have identical signatures, so only the member name and its id tell
// them apart. Both start their outputs with the I4 bopExist, ahead of the two codes.
#define TEV_IAMP_PARAMS_GetError(I, O, R) TEV_IAMP_CH(I), TEV_IAMP_ALARM_OUT(O), TEV_IAMP_SYNC_TAIL(O, R)
#define TEV_IAMP_PARAMS_GetErrorEv(I, O, R) TEV_IAMP_EV_PLAIN(I, O, R)
#define TEV_IAMP_PARAMS_GetErrorNext(I, O, R) TEV_IAMP_CH(I), TEV_IAMP_ALARM_OUT(O), TEV_IAMP_SYNC_TAIL(O, R)
#define TEV_IAMP_PARAMS_GetErrorNextEv(I, O, R) TEV_IAMP_EV_PLAIN(I, O, R)
// Adds hpTime, an I2, between the alarm outputs and the tail. It is written here and not in
// TEV_IAMP_ALARM_OUT because GetError and GetErrorNext share that piece and have no time.
#define TEV_IAMP_PARAMS_GetErrorHis(I, O, R) \
  TEV_IAMP_CH(I), TEV_IAMP_ALARM_OUT(O), O(hpTime, I2, ), TEV_IAMP_SYNC_TAIL(O, R)
#define TEV_IAMP_PARAMS_GetErrorHisEv(I, O, R) TEV_IAMP_EV_PLAIN(I, O, R)
#define TEV_IAMP_PARAMS_GetErrorHisNext(I, O, R) \
  TEV_IAMP_CH(I), TEV_IAMP_ALARM_OUT(O), O(hpTime, I2, ), TEV_IAMP_SYNC_TAIL(O, R)
#define TEV_IAMP_PARAMS_GetErrorHisNextEv(I, O, R) TEV_IAMP_EV_PLAIN(I, O, R)
// Does not use TEV_IAMP_ALARM_OUT: the first output is the I2 hpCount, where GetError has the I4
// bopExist. The two codes after it have the same names and types. The input hNo selects the entry
// directly, so the Ev form takes it as well.
#define TEV_IAMP_PARAMS_GetErrorDirect(I, O, R)                                                      \
  TEV_IAMP_CH(I), I(hNo, I2, ), O(hpCount, I2, ), O(wpMainCode, I4, ), O(wpSubCode, I4, ), \
      TEV_IAMP_SYNC_TAIL(O, R)
#define TEV_IAMP_PARAMS_GetErrorDirectEv(I, O, R) TEV_IAMP_CH(I), I(hNo, I2, ), TEV_IAMP_EV_TAIL(O, R)
#define TEV_IAMP_PARAMS_GetErrorHisDirect(I, O, R)                                                   \
  TEV_IAMP_CH(I), I(hNo, I2, ), O(hpCount, I2, ), O(wpMainCode, I4, ), O(wpSubCode, I4, ), \
      O(hpTime, I2, ), TEV_IAMP_SYNC_TAIL(O, R)
#define TEV_IAMP_PARAMS_GetErrorHisDirectEv(I, O, R) TEV_IAMP_CH(I), I(hNo, I2, ), TEV_IAMP_EV_TAIL(O, R)
#define TEV_IAMP_PARAMS_GetBaseString(I, O, R) TEV_IAMP_SYNC_PLAIN(I, O, R)
#define TEV_IAMP_PARAMS_GetBaseStringEv(I, O, R) TEV_IAMP_EV_PLAIN(I, O, R)
#define TEV_IAMP_PARAMS_GetAdjustString(I, O, R) TEV_IAMP_SYNC_PLAIN(I, O, R)
#define TEV_IAMP_PARAMS_GetAdjustStringEv(I, O, R) TEV_IAMP_EV_PLAIN(I, O, R)
// The I2 hMagicNo is required in addition to the channel, unlike Reset, ResetHold and ResetServo,
// which take the channel alone. None of the four has an Ev form.
#define TEV_IAMP_PARAMS_AllReset(I, O, R) TEV_IAMP_CH(I), I(hMagicNo, I2, ), TEV_IAMP_SYNC_TAIL(O, R)
#define TEV_IAMP_PARAMS_Reset(I, O, R) TEV_IAMP_SYNC_PLAIN(I, O, R)
#define TEV_IAMP_PARAMS_ResetHold(I, O, R) TEV_IAMP_SYNC_PLAIN(I, O, R)
#define TEV_IAMP_PARAMS_ResetServo(I, O, R) TEV_IAMP_SYNC_PLAIN(I, O, R)

// ---- I/O assignment and operation tables ----------------------------------------------------
#define TEV_IAMP_ASSIGN_IN(I)                                                                            \
  I(boIO, I4, IO_DIR), I(boMode, I4, IO_MODE), I(hAssign, I2, ), I(wPBlockNo, I4, ), I(wPBitNo, I4, ), \
      I(wLBlockNo, I4, ), I(wLBitNo, I4, )
// The seven inputs of TEV_IAMP_ASSIGN_IN serve SetIOAssign as well, so both have the same fourteen
// parameters, 1 + 7 + 6, and their Ev forms ten. Reordering the piece changes four members at
// once.
#define TEV_IAMP_PARAMS_SetIOAssignDirect(I, O, R) TEV_IAMP_CH(I), TEV_IAMP_ASSIGN_IN(I), TEV_IAMP_SYNC_TAIL(O, R)
#define TEV_IAMP_PARAMS_SetIOAssignDirectEv(I, O, R) TEV_IAMP_CH(I), TEV_IAMP_ASSIGN_IN(I), TEV_IAMP_EV_TAIL(O, R)
// The two map words are outputs in the same order in which SetIOInit takes them, so a value read
// can be passed back position by position.
#define TEV_IAMP_PARAMS_GetIOInit(I, O, R) \
  TEV_IAMP_CH(I), O(wpMap1, I4, ), O(wpMap2, I4, ), TEV_IAMP_SYNC_TAIL(O, R)
#define TEV_IAMP_PARAMS_GetIOInitEv(I, O, R) TEV_IAMP_EV_PLAIN(I, O, R)
#define TEV_IAMP_PARAMS_SetIOInit(I, O, R) TEV_IAMP_CH(I), I(wMap1, I4, ), I(wMap2, I4, ), TEV_IAMP_SYNC_TAIL(O, R)
#define TEV_IAMP_PARAMS_SetIOInitEv(I, O, R) TEV_IAMP_CH(I), I(wMap1, I4, ), I(wMap2, I4, ), TEV_IAMP_EV_TAIL(O, R)
// The assignment inputs without hAssign, wLBlockNo and wLBitNo. Those three are what GetIOAssign
// returns, so the pair wPBlockNo and wPBitNo, with direction and mode, acts as the lookup key.
#define TEV_IAMP_GET_ASSIGN_IN(I) I(boIO, I4, IO_DIR), I(boMode, I4, IO_MODE), I(wPBlockNo, I4, ), I(wPBitNo, I4, )
// hAssign is an out-parameter here even though it is spelled like the in-parameter of SetIOAssign;
// the direction comes from the O callback and not from the name.
#define TEV_IAMP_PARAMS_GetIOAssign(I, O, R)                                                                 \
  TEV_IAMP_CH(I), TEV_IAMP_GET_ASSIGN_IN(I), O(hAssign, I2, ), O(wpLBlockNo, I4, ), O(wpLBitNo, I4, ), \
      TEV_IAMP_SYNC_TAIL(O, R)
#define TEV_IAMP_PARAMS_GetIOAssignEv(I, O, R) TEV_IAMP_CH(I), TEV_IAMP_GET_ASSIGN_IN(I), TEV_IAMP_EV_TAIL(O, R)
#define TEV_IAMP_PARAMS_StartIOAssign(I, O, R) TEV_IAMP_SYNC_PLAIN(I, O, R)
#define TEV_IAMP_PARAMS_StartIOAssignEv(I, O, R) TEV_IAMP_EV_PLAIN(I, O, R)
#define TEV_IAMP_PARAMS_SetIOAssign(I, O, R) TEV_IAMP_CH(I), TEV_IAMP_ASSIGN_IN(I), TEV_IAMP_SYNC_TAIL(O, R)
#define TEV_IAMP_PARAMS_SetIOAssignEv(I, O, R) TEV_IAMP_CH(I), TEV_IAMP_ASSIGN_IN(I), TEV_IAMP_EV_TAIL(O, R)
#define TEV_IAMP_PARAMS_RegistIOAssign(I, O, R) TEV_IAMP_SYNC_PLAIN(I, O, R)
#define TEV_IAMP_PARAMS_RegistIOAssignEv(I, O, R) TEV_IAMP_EV_PLAIN(I, O, R)
// Same two map words as GetIOInit, but with an IO_DIR input in front, so one call covers one
// direction. The direction is an input and therefore stays in the Ev form.
#define TEV_IAMP_PARAMS_GetIOLogic(I, O, R) \
  TEV_IAMP_CH(I), I(boIO, I4, IO_DIR), O(wpMap1, I4, ), O(wpMap2, I4, ), TEV_IAMP_SYNC_TAIL(O, R)
#define TEV_IAMP_PARAMS_GetIOLogicEv(I, O, R) TEV_IAMP_CH(I), I(boIO, I4, IO_DIR), TEV_IAMP_EV_TAIL(O, R)
#define TEV_IAMP_PARAMS_SetIOLogic(I, O, R) \
  TEV_IAMP_CH(I), I(boIO, I4, IO_DIR), I(wMap1, I4, ), I(wMap2, I4, ), TEV_IAMP_SYNC_TAIL(O, R)
#define TEV_IAMP_PARAMS_SetIOLogicEv(I, O, R) \
  TEV_IAMP_CH(I), I(boIO, I4, IO_DIR), I(wMap1, I4, ), I(wMap2, I4, ), TEV_IAMP_EV_TAIL(O, R)
// All four counts are I2, unlike the I4 map words of the neighbouring members.
#define TEV_IAMP_PARAMS_GetIOCount(I, O, R)                                                          \
  TEV_IAMP_CH(I), O(hpInBits, I2, ), O(hpOutBits, I2, ), O(hpInRegs, I2, ), O(hpOutRegs, I2, ), \
      TEV_IAMP_SYNC_TAIL(O, R)
#define TEV_IAMP_PARAMS_GetIOCountEv(I, O, R) TEV_IAMP_EV_PLAIN(I, O, R)
// The outputs hpReg, hpParam0 and wpParam1 match hReg, hParam0 and wParam1 of SetTable in order
// and width: I2, I2, I4. Keep the two lists in step so that an entry that was read can be written
// back.
#define TEV_IAMP_PARAMS_GetTable(I, O, R) \
  TEV_IAMP_CH(I), I(wNo, I4, ), O(hpReg, I2, ), O(hpParam0, I2, ), O(wpParam1, I4, ), TEV_IAMP_SYNC_TAIL(O, R)
#define TEV_IAMP_PARAMS_GetTableEv(I, O, R) TEV_IAMP_CH(I), I(wNo, I4, ), TEV_IAMP_EV_TAIL(O, R)
#define TEV_IAMP_SET_TABLE_IN(I) I(wNo, I4, ), I(hReg, I2, ), I(hParam0, I2, ), I(wParam1, I4, )
#define TEV_IAMP_PARAMS_SetTable(I, O, R) TEV_IAMP_CH(I), TEV_IAMP_SET_TABLE_IN(I), TEV_IAMP_SYNC_TAIL(O, R)
#define TEV_IAMP_PARAMS_SetTableEv(I, O, R) TEV_IAMP_CH(I), TEV_IAMP_SET_TABLE_IN(I), TEV_IAMP_EV_TAIL(O, R)

// ---- maintenance ------------------------------------------------------------------------------
#define TEV_IAMP_PARAMS_RST(I, O, R) TEV_IAMP_SYNC_PLAIN(I, O, R)
#define TEV_IAMP_PARAMS_SVON(I, O, R) TEV_IAMP_SYNC_PLAIN(I, O, R)
#define TEV_IAMP_PARAMS_SVONEv(I, O, R) TEV_IAMP_EV_PLAIN(I, O, R)
#define TEV_IAMP_PARAMS_SVOFF(I, O, R) TEV_IAMP_SYNC_PLAIN(I, O, R)
#define TEV_IAMP_PARAMS_SVOFFEv(I, O, R) TEV_IAMP_EV_PLAIN(I, O, R)
#define TEV_IAMP_GMS_IN(I) I(wStep, I4, ), I(wRate, I4, )
// Each of these pieces extends the one before it: two inputs for GMS, three for GMSX, four for
// GMSM. A change to TEV_IAMP_GMS_IN thus reaches six members, and new inputs belong at the end of
// the longest piece if the shorter commands are to stay as they are.
#define TEV_IAMP_GMSX_IN(I) TEV_IAMP_GMS_IN(I), I(hPosi, I2, )
#define TEV_IAMP_GMSM_IN(I) TEV_IAMP_GMSX_IN(I), I(wTime, I4, )
#define TEV_IAMP_PARAMS_GMS(I, O, R) TEV_IAMP_CH(I), TEV_IAMP_GMS_IN(I), TEV_IAMP_SYNC_TAIL(O, R)
#define TEV_IAMP_PARAMS_GMSEv(I, O, R) TEV_IAMP_CH(I), TEV_IAMP_GMS_IN(I), TEV_IAMP_EV_TAIL(O, R)
#define TEV_IAMP_PARAMS_GMSX(I, O, R) TEV_IAMP_CH(I), TEV_IAMP_GMSX_IN(I), TEV_IAMP_SYNC_TAIL(O, R)
#define TEV_IAMP_PARAMS_GMSXEv(I, O, R) TEV_IAMP_CH(I), TEV_IAMP_GMSX_IN(I), TEV_IAMP_EV_TAIL(O, R)
#define TEV_IAMP_PARAMS_GMSM(I, O, R) TEV_IAMP_CH(I), TEV_IAMP_GMSM_IN(I), TEV_IAMP_SYNC_TAIL(O, R)
#define TEV_IAMP_PARAMS_GMSMEv(I, O, R) TEV_IAMP_CH(I), TEV_IAMP_GMSM_IN(I), TEV_IAMP_EV_TAIL(O, R)
// Writes of a numbered value (CPW, BPW, APW), reads of one (CPR, CMR, BPR, APR).
#define TEV_IAMP_NO_DATA_IN(I) I(wNo, I4, ), I(wData, I4, )
// Besides the value and its exponent this returns a number, wpNo, although the caller already
// passes wNo. The synchronous read comes to 1 + 1 + 3 + 6 = 11 parameters.
#define TEV_IAMP_PARAM_READ_OUT(O) O(wpNo, I4, ), O(wpData, I4, ), O(hpExp, I4, DATA_EXP)
#define TEV_IAMP_WRITE_SYNC(I, O, R) TEV_IAMP_CH(I), TEV_IAMP_NO_DATA_IN(I), TEV_IAMP_SYNC_TAIL(O, R)
#define TEV_IAMP_WRITE_EV(I, O, R) TEV_IAMP_CH(I), TEV_IAMP_NO_DATA_IN(I), TEV_IAMP_EV_TAIL(O, R)
#define TEV_IAMP_READ_SYNC(I, O, R) \
  TEV_IAMP_CH(I), I(wNo, I4, ), TEV_IAMP_PARAM_READ_OUT(O), TEV_IAMP_SYNC_TAIL(O, R)
// Carries only the number to read. None of the three outputs of TEV_IAMP_PARAM_READ_OUT appears,
// so the signature has four parameters.
#define TEV_IAMP_READ_EV(I, O, R) TEV_IAMP_CH(I), I(wNo, I4, ), TEV_IAMP_EV_TAIL(O, R)
#define TEV_IAMP_PARAMS_CPW(I, O, R) TEV_IAMP_WRITE_SYNC(I, O, R)
#define TEV_IAMP_PARAMS_CPWEv(I, O, R) TEV_IAMP_WRITE_EV(I, O, R)
#define TEV_IAMP_PARAMS_CPR(I, O, R) TEV_IAMP_READ_SYNC(I, O, R)
#define TEV_IAMP_PARAMS_CPREv(I, O, R) TEV_IAMP_READ_EV(I, O, R)
#define TEV_IAMP_PARAMS_CMR(I, O, R) TEV_IAMP_READ_SYNC(I, O, R)
#define TEV_IAMP_PARAMS_CMREv(I, O, R) TEV_IAMP_READ_EV(I, O, R)
// DAO uses the general write shape too, so a change made there for CPW, BPW or APW also changes
// DAO.
#define TEV_IAMP_PARAMS_DAO(I, O, R) TEV_IAMP_WRITE_SYNC(I, O, R)
#define TEV_IAMP_PARAMS_DAOEv(I, O, R) TEV_IAMP_WRITE_EV(I, O, R)
// wMode stands between the number and the data, not after them. With all three being I4, a call
// written for the DAO order would put its data into wMode.
#define TEV_IAMP_DAW_IN(I) I(wNo, I4, ), I(wMode, I4, ), I(wData, I4, )
#define TEV_IAMP_PARAMS_DAW(I, O, R) TEV_IAMP_CH(I), TEV_IAMP_DAW_IN(I), TEV_IAMP_SYNC_TAIL(O, R)
#define TEV_IAMP_PARAMS_DAWEv(I, O, R) TEV_IAMP_CH(I), TEV_IAMP_DAW_IN(I), TEV_IAMP_EV_TAIL(O, R)
#define TEV_IAMP_PARAMS_FWOPN(I, O, R) TEV_IAMP_CH(I), I(wNo, I4, ), TEV_IAMP_SYNC_TAIL(O, R)
#define TEV_IAMP_PARAMS_FWOPNEv(I, O, R) TEV_IAMP_CH(I), I(wNo, I4, ), TEV_IAMP_EV_TAIL(O, R)
#define TEV_IAMP_PARAMS_FROPN(I, O, R) TEV_IAMP_CH(I), I(wNo, I4, ), TEV_IAMP_SYNC_TAIL(O, R)
#define TEV_IAMP_PARAMS_FROPNEv(I, O, R) TEV_IAMP_CH(I), I(wNo, I4, ), TEV_IAMP_EV_TAIL(O, R)
#define TEV_IAMP_PARAMS_FCLS(I, O, R) TEV_IAMP_SYNC_PLAIN(I, O, R)
#define TEV_IAMP_PARAMS_FCLSEv(I, O, R) TEV_IAMP_EV_PLAIN(I, O, R)
#define TEV_IAMP_PARAMS_FDW(I, O, R) TEV_IAMP_CH(I), I(wData1, I4, ), I(wData2, I4, ), TEV_IAMP_SYNC_TAIL(O, R)
#define TEV_IAMP_PARAMS_FDWEv(I, O, R) TEV_IAMP_CH(I), I(wData1, I4, ), I(wData2, I4, ), TEV_IAMP_EV_TAIL(O, R)
// Two data words as in FDW, now as outputs and preceded by bopExist and the I2 hpIndex. There is
// no input besides the channel, which is why the Ev form is the plain one.
#define TEV_IAMP_PARAMS_FDRN(I, O, R)                                                                   \
  TEV_IAMP_CH(I), O(bopExist, I4, ), O(hpIndex, I2, ), O(wpData1, I4, ), O(wpData2, I4, ), \
      TEV_IAMP_SYNC_TAIL(O, R)
#define TEV_IAMP_PARAMS_FDRNEv(I, O, R) TEV_IAMP_EV_PLAIN(I, O, R)
// String registers A to D.
#define TEV_IAMP_STR_WRITE_SYNC(I, O, R) TEV_IAMP_CH(I), I(csStr, BStr, ), TEV_IAMP_SYNC_TAIL(O, R)
#define TEV_IAMP_STR_WRITE_EV(I, O, R) TEV_IAMP_CH(I), I(csStr, BStr, ), TEV_IAMP_EV_TAIL(O, R)
#define TEV_IAMP_PARAMS_PSAW(I, O, R) TEV_IAMP_STR_WRITE_SYNC(I, O, R)
#define TEV_IAMP_PARAMS_PSAWEv(I, O, R) TEV_IAMP_STR_WRITE_EV(I, O, R)
// The four string reads are plain commands: the only text they can return is the retval cspPrompt.
// Their Ev forms, having no prompt, return no text directly. The writes, in contrast, pass the
// text as the input csStr.
#define TEV_IAMP_PARAMS_PSAR(I, O, R) TEV_IAMP_SYNC_PLAIN(I, O, R)
#define TEV_IAMP_PARAMS_PSAREv(I, O, R) TEV_IAMP_EV_PLAIN(I, O, R)
#define TEV_IAMP_PARAMS_PSBW(I, O, R) TEV_IAMP_STR_WRITE_SYNC(I, O, R)
#define TEV_IAMP_PARAMS_PSBWEv(I, O, R) TEV_IAMP_STR_WRITE_EV(I, O, R)
#define TEV_IAMP_PARAMS_PSBR(I, O, R) TEV_IAMP_SYNC_PLAIN(I, O, R)
#define TEV_IAMP_PARAMS_PSBREv(I, O, R) TEV_IAMP_EV_PLAIN(I, O, R)
#define TEV_IAMP_PARAMS_PSCW(I, O, R) TEV_IAMP_STR_WRITE_SYNC(I, O, R)
#define TEV_IAMP_PARAMS_PSCWEv(I, O, R) TEV_IAMP_STR_WRITE_EV(I, O, R)
#define TEV_IAMP_PARAMS_PSCR(I, O, R) TEV_IAMP_SYNC_PLAIN(I, O, R)
#define TEV_IAMP_PARAMS_PSCREv(I, O, R) TEV_IAMP_EV_PLAIN(I, O, R)
#define TEV_IAMP_PARAMS_PSDW(I, O, R) TEV_IAMP_STR_WRITE_SYNC(I, O, R)
#define TEV_IAMP_PARAMS_PSDWEv(I, O, R) TEV_IAMP_STR_WRITE_EV(I, O, R)
#define TEV_IAMP_PARAMS_PSDR(I, O, R) TEV_IAMP_SYNC_PLAIN(I, O, R)
#define TEV_IAMP_PARAMS_PSDREv(I, O, R) TEV_IAMP_EV_PLAIN(I, O, R)
#define TEV_IAMP_PARAMS_BPW(I, O, R) TEV_IAMP_WRITE_SYNC(I, O, R)
#define TEV_IAMP_PARAMS_BPWEv(I, O, R) TEV_IAMP_WRITE_EV(I, O, R)
#define TEV_IAMP_PARAMS_BPR(I, O, R) TEV_IAMP_READ_SYNC(I, O, R)
#define TEV_IAMP_PARAMS_BPREv(I, O, R) TEV_IAMP_READ_EV(I, O, R)
#define TEV_IAMP_PARAMS_APW(I, O, R) TEV_IAMP_WRITE_SYNC(I, O, R)
#define TEV_IAMP_PARAMS_APWEv(I, O, R) TEV_IAMP_WRITE_EV(I, O, R)
#define TEV_IAMP_PARAMS_APR(I, O, R) TEV_IAMP_READ_SYNC(I, O, R)
#define TEV_IAMP_PARAMS_APREv(I, O, R) TEV_IAMP_READ_EV(I, O, R)
// Memory reads and writes.
#define TEV_IAMP_MEM_READ_SYNC(I, O, R) TEV_IAMP_CH(I), I(wAddress, I4, ), O(wpData, I4, ), TEV_IAMP_SYNC_TAIL(O, R)
// Without wpData, this has the channel, the address and the Ev tail.
#define TEV_IAMP_MEM_READ_EV(I, O, R) TEV_IAMP_CH(I), I(wAddress, I4, ), TEV_IAMP_EV_TAIL(O, R)
// Reads and writes both have nine parameters and differ only in the third, which is the output
// wpData for a read and the input wData for a write. The data is I4 for all members built from
// these pieces, so the signature says nothing about a difference in access width between them.
#define TEV_IAMP_MEM_WRITE_SYNC(I, O, R) \
  TEV_IAMP_CH(I), I(wAddress, I4, ), I(wData, I4, ), TEV_IAMP_SYNC_TAIL(O, R)
#define TEV_IAMP_MEM_WRITE_EV(I, O, R) TEV_IAMP_CH(I), I(wAddress, I4, ), I(wData, I4, ), TEV_IAMP_EV_TAIL(O, R)
#define TEV_IAMP_PARAMS_RB(I, O, R) TEV_IAMP_MEM_READ_SYNC(I, O, R)
#define TEV_IAMP_PARAMS_RBEv(I, O, R) TEV_IAMP_MEM_READ_EV(I, O, R)
#define TEV_IAMP_PARAMS_RW(I, O, R) TEV_IAMP_MEM_READ_SYNC(I, O, R)
#define TEV_IAMP_PARAMS_RWEv(I, O, R) TEV_IAMP_MEM_READ_EV(I, O, R)
#define TEV_IAMP_PARAMS_RDW(I, O, R) TEV_IAMP_MEM_READ_SYNC(I, O, R)
#define TEV_IAMP_PARAMS_RDWEv(I, O, R) TEV_IAMP_MEM_READ_EV(I, O, R)
#define TEV_IAMP_PARAMS_MB(I, O, R) TEV_IAMP_MEM_WRITE_SYNC(I, O, R)
#define TEV_IAMP_PARAMS_MBEv(I, O, R) TEV_IAMP_MEM_WRITE_EV(I, O, R)
#define TEV_IAMP_PARAMS_MW(I, O, R) TEV_IAMP_MEM_WRITE_SYNC(I, O, R)
#define TEV_IAMP_PARAMS_MWEv(I, O, R) TEV_IAMP_MEM_WRITE_EV(I, O, R)
#define TEV_IAMP_PARAMS_MDW(I, O, R) TEV_IAMP_MEM_WRITE_SYNC(I, O, R)
#define TEV_IAMP_PARAMS_MDWEv(I, O, R) TEV_IAMP_MEM_WRITE_EV(I, O, R)

// ---- streams and their preparation -----------------------------------------------------------
#define TEV_IAMP_CH_SRC_IN(I) I(wChSrc1, I4, ), I(wChSrc2, I4, ), I(wChSrc3, I4, ), I(wChSrc4, I4, )
// Ends in the Ev tail although the name has no Ev suffix, so the retval is hpRetCode and there is
// no prompt. CaptureStart, ParamStart, MonitorStart, TableStart, ParamInfoStart, GetErrorQue,
// GetErrorHistory and FFTLogStart do the same. Judge the form by the list and not by the name.
#define TEV_IAMP_PARAMS_RealtimeStart(I, O, R) TEV_IAMP_CH(I), TEV_IAMP_CH_SRC_IN(I), TEV_IAMP_EV_TAIL(O, R)
// The stopping commands use the synchronous tail, unlike RealtimeStart and CaptureStart. A start
// and its stop therefore return different things: a return code from one, a text from the other.
#define TEV_IAMP_PARAMS_RealtimeStop(I, O, R) TEV_IAMP_SYNC_PLAIN(I, O, R)
#define TEV_IAMP_PARAMS_RealtimeGetCh(I, O, R)                                                       \
  TEV_IAMP_CH(I), O(wpChNo1, I4, ), O(wpChNo2, I4, ), O(wpChNo3, I4, ), O(wpChNo4, I4, ), \
      TEV_IAMP_SYNC_TAIL(O, R)
#define TEV_IAMP_PARAMS_CaptureStart(I, O, R) TEV_IAMP_EV_PLAIN(I, O, R)
#define TEV_IAMP_PARAMS_CaptureStop(I, O, R) TEV_IAMP_SYNC_PLAIN(I, O, R)
// Unlike CaptureStart this has the synchronous tail, so its outcome arrives as the out-parameter
// hpRetCode, with the prompt as the retval.
#define TEV_IAMP_PARAMS_CaptureLogStart(I, O, R) \
  TEV_IAMP_CH(I), I(wCount, I4, ), I(wTrigger, I4, ), I(wInterval, I4, ), TEV_IAMP_SYNC_TAIL(O, R)
#define TEV_IAMP_PARAMS_CaptureLogStatus(I, O, R) TEV_IAMP_CH(I), O(hpStatus, I2, ), TEV_IAMP_SYNC_TAIL(O, R)
#define TEV_IAMP_PARAMS_CaptureLogStop(I, O, R) TEV_IAMP_SYNC_PLAIN(I, O, R)
// The same four sources as RealtimeStart, followed by a mode for the channels. With the tail this
// makes 1 + 4 + 1 + 6 = 12 parameters.
#define TEV_IAMP_PARAMS_CaptureSetCh(I, O, R) \
  TEV_IAMP_CH(I), TEV_IAMP_CH_SRC_IN(I), I(wChMode, I4, CHANNEL_MODE), TEV_IAMP_SYNC_TAIL(O, R)
// Two parameters are typed CHANNEL: hCh, which every command starts with, and hChNo, which belongs
// to the trigger settings. wLevel is the only one of the five settings without an enumeration.
#define TEV_IAMP_PARAMS_CaptureSetTrigger(I, O, R)                                                        \
  TEV_IAMP_CH(I), I(hMode, I4, TRIGGER_MODE), I(hChNo, I4, CHANNEL), I(hEdge, I4, TRIGGER_EDGE), \
      I(hStyle, I4, TRIGGER_STYLE), I(wLevel, I4, ), TEV_IAMP_SYNC_TAIL(O, R)
#define TEV_IAMP_PARAMS_ParamStart(I, O, R) TEV_IAMP_EV_PLAIN(I, O, R)
#define TEV_IAMP_PARAMS_MonitorStart(I, O, R) TEV_IAMP_EV_PLAIN(I, O, R)
#define TEV_IAMP_PARAMS_TableStart(I, O, R) TEV_IAMP_EV_PLAIN(I, O, R)
#define TEV_IAMP_PARAMS_ParamInfoStart(I, O, R) TEV_IAMP_EV_PLAIN(I, O, R)
#define TEV_IAMP_PARAMS_GetErrorQue(I, O, R) TEV_IAMP_EV_PLAIN(I, O, R)
#define TEV_IAMP_PARAMS_GetErrorHistory(I, O, R) TEV_IAMP_EV_PLAIN(I, O, R)
// Two plain I4 inputs and then the Ev tail, five parameters in all, while FFTLogStop is a plain
// synchronous command with seven.
#define TEV_IAMP_PARAMS_FFTLogStart(I, O, R) TEV_IAMP_CH(I), I(w1Hz, I4, ), I(w1KHz, I4, ), TEV_IAMP_EV_TAIL(O, R)
#define TEV_IAMP_PARAMS_FFTLogStop(I, O, R) TEV_IAMP_SYNC_PLAIN(I, O, R)
// clang-format on
