// The connection sequence against a recording host and a scripted drive line:
// the host calls and the requests of each phase, the failures of each phase,
// the pending inputs that arrive while a phase runs, the abort and the upload
// time-out.
#include <set>
#include <string>
#include <vector>

#include "tests/tool/shell/sequence/sequence_fixture.h"

namespace tev::shell::testing {
namespace {

using State = ConnectionSequence::State;
using Strings = std::vector<std::string>;
using namespace std::chrono_literals;

// --- A full run, phase by phase ----------------------------------------------

struct PhaseRow {
  const char* name;
  // The value of wInitPhase() when the call or request was made; callsIn() and sentIn() pick their
  // entries by it.
  std::int32_t phase;
  Strings hostCalls;
  Strings requests;
};

// A drive in its normal state with its non-public parameters closed (status
// register 1 = 0x21). The advance out of phases 0 to 14 steps the bar; the
// busy checks are left out of the requests.
const PhaseRow kFullRun[] = {
    {"start", 0, {"step"}, {}},
    {"lock", 1, {"lock", "step"}, {}},
    {"open channel", 2, {"chosenChannel", "step"}, {"ClosePort", "OpenPort", "OpenCh"}},
    {"check status", 3, {"step"}, {"GetParam 320"}},
    {"set T0", 4, {"step"}, {"SetT0"}},
    {"get T0", 5, {"step"}, {"GetT0"}},
    {"identity",
     6,
     {"loadVariantFile", "reloadDefinitions", "step"},
     {"GetVersion", "GetBaseString", "GetBaseString", "BPR 50", "BPR 0"}},
    {"base string", 7, {"step"}, {"GetBaseString"}},
    {"adjustment string", 8, {"step"}, {"GetAdjustString"}},
    {"serial number", 9, {"step"}, {"PSDR"}},
    {"I/O counts", 10, {"step"}, {"GetIOCount"}},
    {"motor-less state", 11, {"step"}, {"ReferMotorless"}},
    {"parameter list",
     12,
     {"step"},
     {"GetParam 320", "SecretParam 1", "GetParam 320", "GetParam 321", "GetParam 322", "ParamStart"}},
    {"parameter information", 13, {"step"}, {"ParamInfoStart"}},
    {"monitor list",
     14,
     {"step"},
     {"SecretParam 0", "GetParam 320", "GetParam 321", "GetParam 322", "MonitorStart"}},
    {"status words", 15, {"stopCaption", "fill"}, {"GetParam 320", "GetParam 321", "GetParam 322", "BPR 0"}},
    {"connected", 16, {"closeProgress", "showDriveName", "connectionReady", "connectionDone"}, {}},
    {"abort phase", 17, {}, {}},
};

// start() returns as soon as phase 12 waits for its upload, and upload() hands in two records of
// which the second is final, which moves the run on. The last record of the monitor list carries
// the run through phases 15 and 16 before upload() returns, so Connected can be checked at once.
TEST_F(SequenceTest, AFullRunMakesEachPhasesHostCallsAndRequestsInOrder) {
  sequence.start();
  ASSERT_EQ(sequence.state(), State::Waiting);
  ASSERT_EQ(sequence.wInitPhase(), ConnectionSequence::kPhaseParamList);
  upload(amp::kComParamList);
  ASSERT_EQ(sequence.wInitPhase(), ConnectionSequence::kPhaseParamInfo);
  upload(amp::kComParamInfo);
  ASSERT_EQ(sequence.wInitPhase(), ConnectionSequence::kPhaseMonitorList);
  upload(amp::kComMonitorList);

  EXPECT_EQ(sequence.state(), State::Connected);
  EXPECT_EQ(sequence.wInitPhase(), ConnectionSequence::kPhaseConnected);
  for (const PhaseRow& row : kFullRun) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(sequenceHost.callsIn(row.phase), row.hostCalls);
    EXPECT_EQ(tagging->sentIn(row.phase), row.requests);
  }
  // The loop above looks only at phases 0 to 17, so a call noted under another phase number would
  // slip by it. The rows add up to 25 calls, and the recorded total has to match.
  std::size_t hostCalls = 0;
  for (const PhaseRow& row : kFullRun) hostCalls += row.hostCalls.size();
  EXPECT_EQ(sequenceHost.calls.size(), hostCalls) << "no call outside the phases";
  EXPECT_EQ(tagging->channels(), (std::set<std::int32_t>{0}));
  EXPECT_TRUE(context.connection.boChActive);
  EXPECT_FALSE(context.connection.boTermOnly);
  EXPECT_FALSE(sequence.boHiddenParamOn()) << "closed again in the monitor-list phase";
}

// With the parameters already open, phase 12 reads register 320 once and starts the upload,
// without the switch and the second round of reads that the full run shows. boHiddenParamOn()
// stays false because the run did not open them itself, and phase 14 therefore has nothing to
// close.
TEST_F(SequenceTest, OpenNonPublicParametersAreNotSwitchedInTheUploadPhases) {
  // 0x31 is the usual 0x21 with bit 4 (0x10) set as well, the bit that tells the run that the
  // switch is not needed.
  line.reg1 = 0x31;  // normal state, non-public parameters open
  sequence.start();
  EXPECT_EQ(tagging->sentIn(ConnectionSequence::kPhaseParamList), (Strings{"GetParam 320", "ParamStart"}));
  EXPECT_FALSE(sequence.boHiddenParamOn());
  upload(amp::kComParamList);
  upload(amp::kComParamInfo);
  EXPECT_EQ(tagging->sentIn(ConnectionSequence::kPhaseMonitorList), (Strings{"MonitorStart"}));
  upload(amp::kComMonitorList);
  EXPECT_EQ(sequence.state(), State::Connected);
  EXPECT_TRUE(line.secretModes.empty());
}

// The drive answers at 3 and not at the usual 0. A request that still used a fixed 0 would add a
// second element to the set of channels and fail the comparison.
TEST_F(SequenceTest, EveryRequestGoesToTheChosenChannel) {
  line.drives = {{3, kBase}};
  sequenceHost.channel = 3;
  sequence.start();
  upload(amp::kComParamList);
  upload(amp::kComParamInfo);
  upload(amp::kComMonitorList);
  ASSERT_EQ(sequence.state(), State::Connected);
  EXPECT_EQ(context.settings.wActiveCh, 3);
  EXPECT_EQ(tagging->channels(), (std::set<std::int32_t>{3}));
}

// A refused start brings no records, so a run that waited for them would hang until the time-out.
// Phase 12 is passed over inside start(), and phase 14 inside the final record of the parameter
// information, which then carries the run on to Connected.
TEST_F(SequenceTest, UploadsThatCannotStartAreSkipped) {
  amp->starts(amp::kParamStart, amp::RET_NG, 0);
  amp->starts(amp::kMonitorStart, amp::RET_NG, 0);
  sequence.start();
  EXPECT_EQ(sequence.state(), State::Waiting);
  EXPECT_EQ(sequence.wInitPhase(), ConnectionSequence::kPhaseParamInfo) << "the parameter list goes on at once";
  upload(amp::kComParamInfo);
  EXPECT_EQ(sequence.state(), State::Connected) << "so does the monitor list";
}

// --- Failures ----------------------------------------------------------------

struct FailureRow {
  const char* name;
  std::function<void(ScriptedLine&, FakeAmp&, RecordingSequenceHost&)> script;
  std::int32_t phase;  // where the run ended
  State state;
  Strings lastHostCalls;
  std::string errorText;
  bool channelClosed;  // CloseCh sent in the failed phase
};

// The no-answer line below a failed check's label (message 125 of the fixture's table).
const std::string kNoAnswer = "No answer.\r\n";

// The state depends on where the run stops. Phases 2, 10 and 11 end it Inactive with
// restoreAfterFailure. The checks of phases 3 to 5 leave Restricted operation and report a text,
// to which a time-out adds the no-answer line while a refusal (RET_NG) does not. A failed
// definition file in phase 6 is Fatal and makes no closing calls. In the third row the read itself
// succeeds: 0x20 is 0x21 with bit 0 cleared.
const FailureRow kFailures[] = {
    {"port not opened again",
     [](ScriptedLine& l, FakeAmp&, RecordingSequenceHost&) { l.portOpens = false; },
     ConnectionSequence::kPhaseOpenChannel, State::Inactive,
     {"closeProgress", "portNotReopened", "showDriveName", "restoreAfterFailure"}, "", false},
    {"channel not opened",
     [](ScriptedLine& l, FakeAmp&, RecordingSequenceHost&) { l.drives.clear(); },
     ConnectionSequence::kPhaseOpenChannel, State::Inactive, {"closeProgress", "showDriveName", "restoreAfterFailure"},
     "", false},
    {"status bit 0 clear",
     [](ScriptedLine& l, FakeAmp&, RecordingSequenceHost&) { l.reg1 = 0x20; },
     ConnectionSequence::kPhaseCheckStatus, State::Restricted, {"closeProgress", "showDriveName", "startupFailure"},
     "GetStatusReg1\r\n", false},
    {"status read unanswered",
     [](ScriptedLine&, FakeAmp& a, RecordingSequenceHost&) { a.answers(amp::kGetParam, amp::RET_TIMEOUT); },
     ConnectionSequence::kPhaseCheckStatus, State::Restricted, {"closeProgress", "showDriveName", "startupFailure"},
     "GetStatusReg1\r\n" + kNoAnswer, false},
    {"status read refused",
     [](ScriptedLine&, FakeAmp& a, RecordingSequenceHost&) { a.answers(amp::kGetParam, amp::RET_NG); },
     ConnectionSequence::kPhaseCheckStatus, State::Restricted, {"closeProgress", "showDriveName", "startupFailure"},
     "GetStatusReg1\r\n", false},
    {"T0 not set",
     [](ScriptedLine&, FakeAmp& a, RecordingSequenceHost&) { a.answers(amp::kSetT0, amp::RET_NG); },
     ConnectionSequence::kPhaseSetT0, State::Restricted, {"closeProgress", "showDriveName", "startupFailure"},
     "SetT0 Error\r\n", false},
    {"T0 setting unacknowledged",
     [](ScriptedLine&, FakeAmp& a, RecordingSequenceHost&) { a.answers(amp::kSetT0, amp::RET_ACK_TIMEOUT); },
     ConnectionSequence::kPhaseSetT0, State::Restricted, {"closeProgress", "showDriveName", "startupFailure"},
     "SetT0 Error\r\n" + kNoAnswer, false},
    {"T0 not read back",
     [](ScriptedLine&, FakeAmp& a, RecordingSequenceHost&) { a.answers(amp::kGetT0, amp::RET_NG); },
     ConnectionSequence::kPhaseGetT0, State::Restricted, {"closeProgress", "showDriveName", "startupFailure"},
     "GetT0 Error\r\n", false},
    {"T0 read unanswered",
     [](ScriptedLine&, FakeAmp& a, RecordingSequenceHost&) { a.answers(amp::kGetT0, amp::RET_TIMEOUT); },
     ConnectionSequence::kPhaseGetT0, State::Restricted, {"closeProgress", "showDriveName", "startupFailure"},
     "GetT0 Error\r\n" + kNoAnswer, false},
    {"definition file fails",
     [](ScriptedLine&, FakeAmp&, RecordingSequenceHost& h) { h.definitionsLoad = false; },
     ConnectionSequence::kPhaseIdentity, State::Fatal, {"loadVariantFile", "reloadDefinitions"}, "", false},
    {"I/O counts not read",
     [](ScriptedLine&, FakeAmp& a, RecordingSequenceHost&) { a.answers(amp::kGetIOCount, amp::RET_NG); },
     ConnectionSequence::kPhaseIoCount, State::Inactive, {"closeProgress", "showDriveName", "restoreAfterFailure"}, "",
     true},
    {"motor-less state not read",
     [](ScriptedLine&, FakeAmp& a, RecordingSequenceHost&) { a.answers(amp::kReferMotorless, amp::RET_NG); },
     ConnectionSequence::kPhaseMotorless, State::Inactive, {"closeProgress", "showDriveName", "restoreAfterFailure"},
     "", true},
};

TEST_F(SequenceTest, EachFailingPhaseEndsTheRunItsWay) {
  for (const FailureRow& row : kFailures) {
    SCOPED_TRACE(row.name);
    // One fixture serves the whole table, so what the row before changed has to be undone first:
    // its scripted answers, the line's values, the records and the connection flags. This must
    // come before row.script(), whose changes it would otherwise wipe out.
    scriptLine();
    line = ScriptedLine{};
    line.drives = {{0, kBase}};
    sequenceHost.reset();
    tagging->sent.clear();
    context.connection = ConnectionState{};
    row.script(line, *amp, sequenceHost);

    sequence.start();
    EXPECT_EQ(sequence.state(), row.state);
    EXPECT_EQ(sequence.wInitPhase(), row.phase);
    EXPECT_EQ(sequence.errorText(), row.errorText);
    EXPECT_EQ(sequenceHost.failureText, row.errorText);
    const Strings calls = sequenceHost.callsFrom(0);
    // Needed before the subtraction below: with fewer calls than expected, the iterator would
    // point before the beginning of the list, which is undefined.
    ASSERT_GE(calls.size(), row.lastHostCalls.size());
    EXPECT_EQ(Strings(calls.end() - static_cast<std::ptrdiff_t>(row.lastHostCalls.size()), calls.end()),
              row.lastHostCalls);
    EXPECT_TRUE(tagging->sentIn(row.phase + 1).empty()) << "no later phase ran";
    // A failed phase does its own closing up and does not pass through phase 17, which belongs to
    // aborted runs.
    EXPECT_TRUE(tagging->sentIn(ConnectionSequence::kAbortPhase).empty());
    const Strings sent = tagging->sentIn(row.phase);
    // The emptiness test guards back(), which is undefined on an empty vector. CloseCh must be the
    // last request of phases 10 and 11 and must not end the other failures.
    EXPECT_EQ(!sent.empty() && sent.back() == "CloseCh", row.channelClosed);
    const bool restricted = row.state == State::Restricted;
    EXPECT_EQ(context.connection.boChActive, restricted) << "restricted operation keeps the channel open";
    EXPECT_EQ(context.connection.boTermOnly, restricted);
    // The expectation is derived from the text: the three rows that contain the no-answer line
    // want the flag set, and a refused request, which is an answer, leaves it clear.
    EXPECT_EQ(context.connection.boReinitNeeded, row.errorText.find(kNoAnswer) != std::string::npos)
        << "a check the drive did not answer has failed the channel's link";
    EXPECT_FALSE(sequence.active());
  }
}

struct BitCountRow {
  const char* name;
  std::int16_t inBits, outBits;
  bool readFails;
  std::int16_t wantIn, wantOut;
};

// A count below 1 is replaced on its own, leaving the other as reported: -1 and 3 give 12 and 3, 5
// and 0 give 5 and 6.
TEST_F(SequenceTest, MissingIOBitCountsGetTheirDefaults) {
  const BitCountRow rows[] = {
      {"none reported", 0, 0, false, ConnectionSequence::kDefaultInBitCount, ConnectionSequence::kDefaultOutBitCount},
      {"negative inputs", -1, 3, false, ConnectionSequence::kDefaultInBitCount, 3},
      {"no outputs", 5, 0, false, 5, ConnectionSequence::kDefaultOutBitCount},
      {"both reported", 16, 8, false, 16, 8},
      {"read failed", 0, 0, true, ConnectionSequence::kDefaultInBitCount, ConnectionSequence::kDefaultOutBitCount},
  };
  // The rows name the constants, so without these two lines a changed default would pass
  // unnoticed.
  EXPECT_EQ(ConnectionSequence::kDefaultInBitCount, 12);
  EXPECT_EQ(ConnectionSequence::kDefaultOutBitCount, 6);
  for (const BitCountRow& row : rows) {
    SCOPED_TRACE(row.name);
    scriptLine();
    line.inBits = row.inBits;
    line.outBits = row.outBits;
    if (row.readFails) {
      // The refused read still fills its output arguments, input bits at 1 and output bits at 2,
      // so the zeros arrive together with the error. The lambda holds row by reference, which is
      // valid because the handler runs within the same turn of the loop.
      amp->answers(amp::kGetIOCount, amp::RET_NG, "", [&row](std::span<Variant> args) {
        FakeAmp::out(args, 1, Variant(row.inBits));
        FakeAmp::out(args, 2, Variant(row.outBits));
      });
    }
    sequence.start();
    EXPECT_EQ(sequence.state(), row.readFails ? State::Inactive : State::Waiting);
    EXPECT_EQ(context.driveModel().io.hInBitCount, row.wantIn);
    EXPECT_EQ(context.driveModel().io.hOutBitCount, row.wantOut);
    // Ends the run that is still waiting for the parameter list, so the next row starts afresh.
    sequence.abort();
  }
}

struct IoCountRow {
  const char* name;
  std::int16_t inBits, outBits, inRegs, outRegs;
  std::int16_t wantInBits, wantOutBits, wantInRegs, wantOutRegs;
};

// Every count a drive reports is held to its range before any window sizes a
// bar or a loop by it: bits 1 to 64 (below 1 the default), registers 0 to 8.
TEST_F(SequenceTest, TheIOCountsAreHeldToTheirValidRange) {
  // Bits treat the two ends differently: -5 inputs become the default 12, but 65 become the limit
  // 64. Registers are cut off at both ends, -384 to 0 and 300 to 8. The values -32768 and 32767
  // are the ends of the 16-bit type.
  const IoCountRow rows[] = {
      {"in range", 16, 8, 2, 4, 16, 8, 2, 4},
      {"a negative register count", 9, 9, -384, 0, 9, 9, 0, 0},
      {"negative counts everywhere", -5, -32768, -1, -2, 12, 6, 0, 0},
      {"oversized counts", 65, 32767, 9, 300, 64, 64, 8, 8},
      {"the largest valid counts", 64, 64, 8, 8, 64, 64, 8, 8},
  };
  for (const IoCountRow& row : rows) {
    SCOPED_TRACE(row.name);
    scriptLine();
    line.inBits = row.inBits;
    line.outBits = row.outBits;
    line.inRegs = row.inRegs;
    line.outRegs = row.outRegs;
    sequence.start();
    EXPECT_EQ(sequence.state(), State::Waiting);
    const model::IoModel& io = context.driveModel().io;
    EXPECT_EQ(io.hInBitCount, row.wantInBits);
    EXPECT_EQ(io.hOutBitCount, row.wantOutBits);
    EXPECT_EQ(io.hInRegCount, row.wantInRegs);
    EXPECT_EQ(io.hOutRegCount, row.wantOutRegs);
    sequence.abort();
  }
}

// --- Inputs that arrive while a phase runs -------------------------------------

struct PendingRow {
  const char* name;
  // During the parameter-list start: "done" (its last record), "aborted" (an
  // aborted record), "abort" (an abort of the run, as the program's close makes).
  Strings inputs;
  State state;
  std::int32_t phase;
};

TEST_F(SequenceTest, InputsThatArriveWhileTheUploadStartsAreTakenWhenItReturns) {
  // What arrives first is not always what counts. A final record ends the stream, so an aborted
  // record after it is ignored, while an aborted record that comes first ends the run even if a
  // final one follows. An abort of the run itself wins even over a final record that came before
  // it.
  const PendingRow rows[] = {
      {"nothing", {}, State::Waiting, ConnectionSequence::kPhaseParamList},
      {"the last record", {"done"}, State::Waiting, ConnectionSequence::kPhaseParamInfo},
      {"an aborted record", {"aborted"}, State::Inactive, ConnectionSequence::kAbortPhase},
      {"an abort of the run", {"abort"}, State::Inactive, ConnectionSequence::kAbortPhase},
      {"an aborted record, then a last one", {"aborted", "done"}, State::Inactive, ConnectionSequence::kAbortPhase},
      {"the last record, then an abort of the run", {"done", "abort"}, State::Inactive,
       ConnectionSequence::kAbortPhase},
      {"the last record, then an aborted one of the ended stream", {"done", "aborted"}, State::Waiting,
       ConnectionSequence::kPhaseParamInfo},
  };
  for (const PendingRow& row : rows) {
    SCOPED_TRACE(row.name);
    // Replaces the handler for each row, so the captured row is the current one. The inputs are
    // delivered before the start call has returned, when the run is still inside phase 12 and does
    // not yet know whether the upload has begun.
    amp->on(amp::kParamStart, [this, &row](std::span<Variant> args, Variant* result) {
      args.back().setThrough(Variant(std::int32_t{1}));
      *result = Variant(amp::RET_OK);
      // The wrapper lets window events run: the inputs come in now.
      for (const std::string& input : row.inputs) {
        if (input == "abort") {
          sequence.abort();
        } else {
          record(1, 0, input == "done" ? 1 : -1, amp::kComParamList, 0);
        }
      }
      return automation::S_OK;
    });
    tagging->sent.clear();
    sequence.start();
    EXPECT_EQ(sequence.state(), row.state);
    EXPECT_EQ(sequence.wInitPhase(), row.phase);
    if (row.state == State::Inactive) {
      // The first request undoes the SecretParam 1 of phase 12 and has to go out while the channel
      // is still open.
      EXPECT_EQ(tagging->sentIn(ConnectionSequence::kAbortPhase), (Strings{"SecretParam 0", "CloseCh"}));
      EXPECT_TRUE(tagging->sentIn(ConnectionSequence::kPhaseParamInfo).empty()) << "no upload after the abort";
    }
    sequence.abort();
    EXPECT_FALSE(sequence.active());
  }
}

// The abort comes in during phase 8, whose read then succeeds. The phase is allowed to finish, and
// the abort is taken where phase 9 would have begun, so the run jumps from 8 to 17.
TEST_F(SequenceTest, AnAbortDuringAPhaseThatGoesOnRunsTheAbortPhaseInPlaceOfTheNext) {
  // The adjustment-string read lets window events run; an abort comes in.
  amp->answers(amp::kGetAdjustString, 0, "ADJ-0001", [this](std::span<Variant>) { sequence.abort(); });
  sequence.start();
  EXPECT_EQ(sequence.state(), State::Inactive);
  EXPECT_EQ(sequence.wInitPhase(), ConnectionSequence::kAbortPhase);
  EXPECT_TRUE(tagging->sentIn(ConnectionSequence::kPhaseSerialNo).empty()) << "the serial-number phase never ran";
  EXPECT_EQ(tagging->sentIn(ConnectionSequence::kAbortPhase), (Strings{"CloseCh"}))
      << "the protected parameters were never opened";
  EXPECT_EQ(sequenceHost.callsIn(ConnectionSequence::kAbortPhase), (Strings{"closeProgress", "showDriveName", "restoreAfterFailure"}));
}

// --- The abort and the upload time-out ------------------------------------------

TEST_F(SequenceTest, AnAbortedUploadEndsThroughTheAbortPhase) {
  sequence.start();
  record(1, 0, 0, amp::kComParamList, 0);
  const std::size_t hostBefore = sequenceHost.calls.size();
  const std::size_t sentBefore = tagging->sent.size();
  alwaysBusy();  // the stream still holds the channel
  record(1, 1, -1, amp::kComParamList, 1);

  EXPECT_EQ(sequence.state(), State::Inactive);
  EXPECT_EQ(sequence.wInitPhase(), ConnectionSequence::kAbortPhase);
  EXPECT_EQ(sequenceHost.callsFrom(hostBefore), (Strings{"closeProgress", "showDriveName", "restoreAfterFailure"}));
  EXPECT_EQ(tagging->sentFrom(sentBefore), (Strings{"SecretParam 0", "CloseCh"}))
      << "the protected parameters are closed past the busy check, then the channel";
  EXPECT_FALSE(sequence.boHiddenParamOn());
  EXPECT_FALSE(context.connection.boChActive);
  EXPECT_EQ(context.registers.wStatusReg1, 0);

  // A final record for the parameter list would normally move the run to phase 13. Here the
  // request count stays at the two of the abort, SecretParam 0 and CloseCh.
  record(1, 2, 1, amp::kComParamList, 2);
  EXPECT_EQ(sequence.state(), State::Inactive) << "a record after the end changes nothing";
  EXPECT_EQ(tagging->sent.size(), sentBefore + 2);
}

// Two states outside a run are tried, Idle before the first start() and Connected after the last
// phase. In the second, an abort that did run phase 17 would send CloseCh and cut a working
// connection.
TEST_F(SequenceTest, AnAbortOutsideARunDoesNothing) {
  sequence.abort();
  EXPECT_EQ(sequence.state(), State::Idle);
  sequence.start();
  upload(amp::kComParamList);
  upload(amp::kComParamInfo);
  upload(amp::kComMonitorList);
  ASSERT_EQ(sequence.state(), State::Connected);
  const std::size_t sentBefore = tagging->sent.size();
  sequence.abort();
  EXPECT_EQ(sequence.state(), State::Connected);
  EXPECT_EQ(tagging->sent.size(), sentBefore);
}

struct TimeOutRow {
  const char* name;
  std::int32_t phase;
  // Two requests while the non-public parameters are open, from phase 12 until phase 14; there
  // SecretParam 0 has already gone out before MonitorStart, so the monitor list is left with
  // CloseCh.
  Strings abortRequests;
};

TEST_F(SequenceTest, AnUploadThatFallsSilentEndsThroughTheAbortPhaseAfterTheTimeOut) {
  const TimeOutRow rows[] = {
      {"parameter list", ConnectionSequence::kPhaseParamList, {"SecretParam 0", "CloseCh"}},
      {"parameter information", ConnectionSequence::kPhaseParamInfo, {"SecretParam 0", "CloseCh"}},
      {"monitor list", ConnectionSequence::kPhaseMonitorList, {"CloseCh"}},
  };
  // The time is the fixture's now, which the sequence reads through the function it was built
  // with; moving it by hand makes the limit exact and needs no waiting.
  sequence.setUploadTimeout(2000ms);
  for (const TimeOutRow& row : rows) {
    SCOPED_TRACE(row.name);
    scriptLine();
    now = {};
    sequenceHost.uploadWaitPhase = 0;
    runToUpload(row.phase);
    ASSERT_EQ(sequence.state(), State::Waiting);
    EXPECT_EQ(sequenceHost.uploadWaitPhase, row.phase) << "the host is told to run the time-out's ticks";
    ASSERT_EQ(sequence.wInitPhase(), row.phase);
    const std::int32_t comNo = row.phase == ConnectionSequence::kPhaseParamList   ? amp::kComParamList
                               : row.phase == ConnectionSequence::kPhaseParamInfo ? amp::kComParamInfo
                                                                                  : amp::kComMonitorList;
    // With the limit at 2000 ms, the first tick comes 1999 ms after the upload began. The record
    // then restarts the count, so the tick at 3998 ms sees 1999 ms again, and the one at 3999 ms
    // sees exactly 2000 ms and ends the run: reaching the limit is enough.
    now += 1999ms;
    sequence.tick();
    EXPECT_EQ(sequence.state(), State::Waiting) << "not yet";
    record(1, 0, 0, comNo, 0);  // a record starts the time-out again
    now += 1999ms;
    sequence.tick();
    EXPECT_EQ(sequence.state(), State::Waiting) << "the record renewed the wait";
    const std::size_t hostBefore = sequenceHost.calls.size();
    const std::size_t sentBefore = tagging->sent.size();
    now += 1ms;
    sequence.tick();
    EXPECT_EQ(sequence.state(), State::Inactive);
    EXPECT_EQ(sequence.wInitPhase(), ConnectionSequence::kAbortPhase);
    EXPECT_EQ(tagging->sentFrom(sentBefore), row.abortRequests);
    EXPECT_EQ(sequenceHost.callsFrom(hostBefore), (Strings{"closeProgress", "showDriveName", "restoreAfterFailure"}));
    EXPECT_FALSE(context.connection.boChActive);
    now += 10000ms;
    sequence.tick();
    EXPECT_EQ(tagging->sent.size(), sentBefore + row.abortRequests.size()) << "the time-out ends the run once";
  }
}

TEST_F(SequenceTest, TheTimeOutOnlyCountsWhileAnUploadIsAwaited) {
  sequence.setUploadTimeout(2000ms);
  sequence.start();
  upload(amp::kComParamList);
  upload(amp::kComParamInfo);
  upload(amp::kComMonitorList);
  ASSERT_EQ(sequence.state(), State::Connected);
  // A minute is thirty times the limit, yet a connected run has no upload to wait for and tick()
  // must leave it alone.
  now += 60000ms;
  sequence.tick();
  EXPECT_EQ(sequence.state(), State::Connected);
}

TEST_F(SequenceTest, ANewStartAfterAnAbortRunsFromTheFirstPhase) {
  sequence.start();
  record(1, 0, -1, amp::kComParamList, 0);
  ASSERT_EQ(sequence.state(), State::Inactive);
  // Without this the lock and step of the first run would be counted again, and phase 1 would show
  // each of them twice.
  sequenceHost.calls.clear();
  sequence.start();
  EXPECT_EQ(sequence.state(), State::Waiting);
  EXPECT_EQ(sequence.wInitPhase(), ConnectionSequence::kPhaseParamList);
  EXPECT_EQ(sequenceHost.callsIn(ConnectionSequence::kPhaseLock), (Strings{"lock", "step"}));
}

}  // namespace
}  // namespace tev::shell::testing
