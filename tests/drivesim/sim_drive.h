#pragma once
// One simulated drive on the link: it takes the request frames addressed to it
// and answers one frame per communication tick, as a drive does. It holds its
// keys (KST), the answer data waiting for a NOP, the data acknowledge, a running
// stream (Mode), the fault switches, and the drive's state (DriveState: its
// parameters, identity, alarms, I/O, tables, motion, streams), which the
// handlers of its command groups read and change. No I/O: the line feeds it
// frames and sends what tick() returns.

#include "link/frame/frame.h"
#include "tests/drivesim/drive_state.h"
#include "tests/drivesim/handlers.h"
#include "tests/drivesim/trace_player.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace tev::drivesim {

// Ways one stream (by its command code) can misbehave.
struct StreamFault {
  int silentAfter = -1;  // stops sending after that many records (Mode stays 1)
  int endAfter = -1;     // ends (Mode 0) with that many records, however many it had
  bool refuse = false;   // answers the start with an error record (top 1, main 0x10, sub 2)
  int badSumAt = -1;     // the record with that index carries a sum one too high
  // A stop ends the stream at once (Mode 0, so that a new stream is taken) but
  // holds its last record back, its key still reported busy, until the next
  // stream has sent that many records; then the last record goes out (Mode 0,
  // the key idle), as a late last record reaches the program after its next
  // start. Read when the stop comes.
  int finalAfterNext = -1;
  // After that many records, `strayBytes` stray bytes go out on the line
  // before the next record (noise in the middle of the stream).
  int strayAfter = -1;
  int strayBytes = 13;
  // The record with that index (the first is 0) is lost on the line: the
  // drive counts it sent and goes on with the next one.
  int lostAt = -1;
  // Two records swapped: the frame of record `swapAt + 1` goes out in the
  // place of record `swapAt`'s, and that one after it, each whole (its
  // record, its Mode and its key's busy bit). At the stream's last two the
  // frame that ends it (Mode 0, the key idle) comes before the record it
  // should follow, which then comes as a record of a running stream; with an
  // end record of the drive's own that is the end record before the last
  // item. No swap when the stream has no record after `swapAt`.
  int swapAt = -1;
  // A stall: after that many records the stream sends nothing more while the
  // drive still answers polls (Mode stays 1, its key busy). A stop does not
  // wake it: the stop is taken, but its answer waits for the stream's last
  // record, which never comes (until resumeStream()).
  int stallAfter = -1;
  // A hang-up: after that many records the line goes quiet, as when the
  // cable is pulled in the middle of the stream: the drive sends nothing
  // more and hears nothing, polls included, until unmute().
  int hangUpAfter = -1;
  // After every that many records (0: never) the drive sends a status report
  // of its own (FIN 15, its keys, Mode 1) before its next record, as a drive
  // may between the records of a running stream: a gap in the realtime
  // numbering, and a frame that answers no frame of the host.
  int statusEvery = 0;
  // Such a report goes out that long before the tick of the stream's next
  // record, between the ticks, instead of in a tick of its own (0): the
  // report and the record then follow each other within a cycle.
  std::chrono::microseconds statusLead{0};
};

// Ways the drive can misbehave. Counts are used up one answer at a time.
struct Faults {
  int wrongSum = 0;            // the next N answers carry a sum one too high
  int wrongAddress = 0;        // the next N answers have bits 0-3 of byte 0 set
  int silentKey = -1;          // requests of this key get no answer at all
  bool kstNeverCleared = false;  // keys stay reported busy after the data acknowledge
  bool ignoreFirstIni = false;   // the first INI gets no answer
  bool splitFrames = false;      // answers go out as 20 + 12 bytes with a pause between
  int garbageBytes = 0;          // that many stray bytes go out before the next answer
  int streamSilentAfter = -1;    // a stream stops sending after that many records (Mode stays 1)
  bool muteAfterTaking = false;  // the drive takes the next request, then says nothing until unmute()
  bool stayDownAfterRestart = false;  // a reset-type command silences the drive for good
  int slowTicks = 0;  // every single answer takes that many ticks more of work (a slow drive)
  int muteAtCode = -1;  // the first request of this code is taken unanswered, then the drive says nothing until unmute()
  int muteAfter = 0;    // muteAtCode: that many requests of the code are answered before it
  int refuseAtCode = -1;  // one request of this code is refused with an error answer (not carried out), once;
  int refuseAfter = 0;    // that many requests of the code are carried out before it; the drive stays on the line
  // One request of this code is taken and its key reported busy for ever
  // (never answered), once; `busyAfter` requests of the code are carried out first.
  int busyAtCode = -1;
  int busyAfter = 0;
  // The answer of one request of this code is lost on the line, once: the
  // drive takes it as sent and waits for its acknowledge (the key reported
  // busy meanwhile). `loseAnswerAfter` answers of the code go out first.
  int loseAnswerCode = -1;
  int loseAnswerAfter = 0;
  // The line hangs up right after the answer of one request of this code
  // (carried out or refused) went out: from then on the drive hears nothing,
  // the acknowledge of that answer included, until unmute().
  // `hangUpAfter` answers of the code go out first.
  int hangUpAtCode = -1;
  int hangUpAfter = 0;
  // Stray bytes go out on the line before the answer of one request of this
  // code, once (`strayAnswerBytes` of them): noise in the middle of a run of
  // reads. `strayAnswerAfter` answers of the code go out clean first.
  int strayAnswerCode = -1;
  int strayAnswerAfter = 0;
  int strayAnswerBytes = 13;
  // Every frame the drive sends goes out that many ticks late (a slow line);
  // it may be changed at any moment: frames already on their way keep their
  // order and go out no earlier than due, one per tick.
  int answerDelayTicks = 0;
  // How every list stream ends (capture, sweep, list uploads); unset: each
  // as the drive sends it (the capture and the sweep apart, the lists with
  // their last item).
  std::optional<StreamEnding> streamEnding;
  // A fast drive: it answers each frame it hears `fastAnswer` after the frame
  // arrived, plus a part of `fastAnswerSpread` that varies from frame to
  // frame (2 to 3 ms: 2 ms and 1 ms), between its ticks, instead of at its
  // next tick (a zero `fastAnswer`). A request it takes so is carried out at
  // its next tick at the earliest. Its records and its own status reports
  // still go out at its ticks. Frames heard before it is switched on are
  // answered at the ticks.
  std::chrono::microseconds fastAnswer{0};
  std::chrono::microseconds fastAnswerSpread{0};
  // The drive reports a key busy (KST) only while it works on the request:
  // once the answer is ready the key is reported idle and the answer waits
  // for a NOP; a request carried out in the tick that takes it is answered at
  // once with its data.
  bool busyOnlyAtWork = false;
  std::map<std::uint16_t, StreamFault> streams;  // by the stream's command code
};

// What the drive sends in one tick.
struct Outgoing {
  link::Frame frame{};
  bool split = false;
  std::vector<std::uint8_t> garbageBefore;
  bool answersHost = false;  // the answer to a frame of the host (not a record or a report of the drive's own)
  bool replaced = false;     // the answer to a host frame that a recording being played answers
};

struct DriveStats {
  int framesReceived = 0;   // request frames addressed to this drive, good or not
  int badRequests = 0;      // frames with a wrong sum (ignored)
  int nops = 0;
  int dataAcks = 0;         // NOPs that carried the data acknowledge
  int inis = 0;
  int requests = 0;         // requests other than NOP and INI
  int answersSent = 0;
  int recordsSent = 0;
  int idleTicks = 0;        // ticks with nothing to send
  int ownStatusReports = 0;  // status reports sent between a stream's records (StreamFault::statusEvery)
  // NOPs heard while an earlier frame of the host was still unanswered (its
  // answer not yet sent, or still on a slow line): two polls at once.
  int overlappingPolls = 0;
  // NOPs heard without the data acknowledge, every earlier frame answered,
  // after an answer went out that no NOP has acknowledged yet: the
  // acknowledge came late (or the NOP crossed the answer on the line).
  int lateAcks = 0;
  // NOPs that would count above but came after a status report the drive
  // sent of its own accord crossed the host's frame before (or this NOP) on
  // the line: the host may have taken that report for the answer (no host
  // can tell the two apart), and is one answer out of step until a NOP comes
  // in step again. Counted here instead.
  int crossedPolls = 0;
  // Frames of the host heard that such a report may have crossed on the line.
  int crossedFrames = 0;
};

class SimDrive {
 public:
  // A bare drive: it speaks the link (INI, NOP, keys, answer timing),
  // restarts on the reset-type commands and echoes every other request's data
  // area, so that engine tests can script any answer they need.
  explicit SimDrive(std::uint8_t address);
  // A drive with state: the preset's model with the handlers of every command
  // group installed (loadPreset).
  SimDrive(std::uint8_t address, const DrivePreset& preset);

  std::uint8_t address() const { return address_; }

  // Handlers by command code (main * 256 + sub); a test may replace any of
  // them. Codes without a handler use the default handler, an immediate echo
  // of the request's data area.
  void setHandler(std::uint16_t code, std::shared_ptr<RequestHandler> handler);
  void setDefaultHandler(std::shared_ptr<RequestHandler> handler);
  // The handler of `code` (null when it has none of its own).
  std::shared_ptr<RequestHandler> handler(std::uint16_t code) const;

  Faults& faults() { return faults_; }
  link::StatusRegisters& registers() { return state_.regs; }
  const DriveStats& stats() const { return stats_; }

  // The drive's state; after changing it directly, markChanged() has the
  // status registers follow at the next tick.
  DriveState& state() { return state_; }
  const DriveState& state() const { return state_; }
  void markChanged() { state_.changed = true; }
  // Raises a current alarm (and its history entry); the status registers follow.
  void raiseAlarm(int mainCode, int subCode, bool persistent = false) {
    state_.alarms.raise(mainCode, subCode, persistent);
    markChanged();
  }
  // Makes this a drive with state: installs the handlers of every command
  // group (replacing those of their codes) and starts the state afresh as the
  // preset. Handlers set afterwards win.
  void loadPreset(const DrivePreset& preset);
  // Simulated time per tick (the line's communication cycle).
  void setTickLength(std::chrono::microseconds tick) { tickMs_ = static_cast<double>(tick.count()) / 1000.0; }

  // The requests taken (not NOP or INI), oldest first; the last 4096 are kept.
  const std::deque<link::Frame>& requestLog() const { return requestLog_; }
  // The command code of the running stream, or nullopt.
  std::optional<std::uint16_t> streamCode() const;
  // Ends the running stream (of `code`, when given): its next record is the
  // last (held back under StreamFault::finalAfterNext).
  bool endStream(std::optional<std::uint16_t> code = std::nullopt);
  // A stopped stream's last record is held back (StreamFault::finalAfterNext).
  bool finalHeld() const { return held_.active; }

  // A request frame addressed to this drive arrived (at `now`, which times a
  // fast drive's answer).
  void receive(const link::Frame& frame,
               std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now());
  // One communication tick (at `now`, which times a report that leads the
  // next record): the frame to send, if any.
  std::optional<Outgoing> tick(std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now());
  // A frame this drive sent (from tick or answerBetweenTicks) has gone out
  // onto the line: its bytes were written at `at`. The line tells it, so
  // that the drive judges what may have crossed a frame of the host by when
  // its bytes really went out.
  void wentOut(const Outgoing& out, std::chrono::steady_clock::time_point at);
  // A fast drive (Faults::fastAnswer): when its next answer between ticks is
  // due, and that answer once it is due (at most one a call).
  std::optional<std::chrono::steady_clock::time_point> answerDue() const;
  std::optional<Outgoing> answerBetweenTicks(std::chrono::steady_clock::time_point now);
  // Frames of the host heard and not yet answered: waiting to be answered, or
  // answered and still on a slow line.
  int unanswered() const;
  // Whether a tick would change nothing but the clock: nothing heard or due
  // to send, no key at work, no stream, capture, motion or timer under way.
  // The line then sleeps until a byte arrives and catches up with idle().
  bool quiet() const;
  // `ticks` ticks in which nothing happened, as quiet() promised.
  void idle(long ticks);

  // A paused stream (streamSilentAfter) sends its remaining records again; with
  // `endNow` the next record is the last one.
  void resumeStream(bool endNow);
  bool streamRunning() const { return stream_.active; }
  bool silent() const { return silentTicks_ > 0 || muted_; }
  // Falls silent at once (hears and says nothing) until unmute().
  void mute() { muted_ = true; }
  // Restarts as by a reset of its own (its reset button, a dip of its
  // supply): silent for `silenceTicks` (a real drive's restart takes
  // seconds), then as after power-up, with no request or stream of before.
  void restartNow(int silenceTicks);
  void unmute() { muted_ = false; }
  // The codes of the requests (not NOP or INI) that reached the drive while
  // it was mute: what the tool sent after the drive fell silent.
  const std::vector<std::uint16_t>& unheardRequests() const { return unheard_; }
  // Keys the drive reports busy (KST).
  std::uint8_t keyStatus() const;

  // Plays the drive's side of a recorded exchange (trace_player.h) from the
  // recording's first host frame heard: while it plays, the line carries
  // what the recording shows instead of what the drive would send, and the
  // host's NOPs are answered from the state last played. The drive carries
  // out the recorded requests meanwhile as usual; once the recording ends,
  // it goes on from the state the recording left (a stream it ended, an
  // answer it holds for a NOP). Requests the recording does not have are
  // answered by the drive as usual, also while it plays.
  void replay(const RecordedTrace& trace);
  bool replaying() const { return player_ && player_->playing(); }
  bool replayFinished() const { return player_ && player_->finished(); }

 private:
  enum class Phase { Idle, Working, Ready, AwaitAck };
  struct KeyJob {
    Phase phase = Phase::Idle;
    int ticksLeft = 0;
    std::uint8_t mainCode = 0;
    std::uint8_t subCode = 0;
    AnswerBody answer;
    bool answerSent = false;  // AwaitAck: the answer went out (not lost on the line)
  };
  struct StreamJob {
    bool active = false;
    int key = 0;
    std::uint8_t mainCode = 0;
    std::uint8_t subCode = 0;
    StreamPlan plan;
    int sent = 0;
    bool waitForPoll = false;
    bool paused = false;
    bool stopped = false;  // asked to stop: its last record goes out, also after a pause
    StreamFault fault;
    int stopKey = -1;  // a stalled stream's stop, whose answer waits for its last record
  };

  // A frame heard; a fast drive answers it at `due`.
  struct Heard {
    link::Frame frame{};
    std::optional<std::chrono::steady_clock::time_point> due;
    bool replaced = false;  // a recording being played answers it
  };

  // The tick's own work: what the drive says now, before any line delay.
  std::optional<Outgoing> work();
  // Answers the frames at the front of the inbox that `take` accepts until one
  // gets an answer.
  template <class Take>
  std::optional<Outgoing> answerInbox(Take&& take);
  // What goes out now on the line, after its delay (answerDelayTicks).
  std::optional<Outgoing> ontoLine(std::optional<Outgoing> out);
  std::optional<link::Frame> answerTo(const link::Frame& frame);
  std::optional<link::Frame> answerNop(const link::RequestHeader& h);
  std::optional<link::Frame> startRequest(const Request& request);
  std::optional<link::Frame> nextRecord();
  // The held last record of a stopped stream, once it is due.
  std::optional<link::Frame> heldFinal();
  link::Frame statusReport() const;
  link::Frame answerFrame(int fin, std::uint8_t mainCode, std::uint8_t subCode, const AnswerBody& body,
                          std::uint8_t kst, bool mode) const;
  void powerUp();
  void syncStatus();
  // A start answered at the run's end: its answer is ready once the axis is idle.
  void finishStartAtEnd();
  Outgoing finish(link::Frame frame);
  // While a recording plays, what the drive would send itself does not go
  // out (the answers to requests the recording does not have excepted).
  std::optional<Outgoing> besideReplay(std::optional<Outgoing> out);
  // The frame of the recording due by `now`, if one is.
  std::optional<Outgoing> playedFrame(std::chrono::steady_clock::time_point now);
  // The recording ended: the drive takes on the state it left.
  void settleAfterReplay();

  std::uint8_t address_;
  std::map<std::uint16_t, std::shared_ptr<RequestHandler>> handlers_;
  std::shared_ptr<RequestHandler> defaultHandler_;
  std::array<KeyJob, 4> keys_{};
  StreamJob stream_;
  // The last record of a stopped stream that is held back, and how many
  // records of the next stream it waits for.
  struct HeldFinal {
    bool active = false;
    int key = 0;
    std::uint8_t mainCode = 0;
    std::uint8_t subCode = 0;
    AnswerBody body;
    int waitRecords = 0;
  };
  HeldFinal held_;
  // A stop just asked of a stalled stream: its request's answer is held.
  bool holdStopAnswer_ = false;
  // A status report of the drive's own is due before the stream's next record.
  bool ownReportDue_ = false;
  // Such a report was sent since the drive last heard a frame of the host.
  bool ownReportSinceHeard_ = false;
  // Such reports sent and not yet gone out onto the line (a slow line's).
  int ownReportsOnTheirWay_ = 0;
  // Such a report crossed a frame of the host: until a frame comes with
  // every answer of the drive delivered, the polls out of step are the
  // crossing's.
  bool hostOutOfStep_ = false;
  // When the drive's last report of its own, and its last frame that a host
  // may take for an answer (an answer or such a report), went out onto the line.
  std::chrono::steady_clock::time_point ownReportOutAt_{};
  std::chrono::steady_clock::time_point answerOutAt_{};
  std::chrono::steady_clock::time_point lastTickAt_{};  // when the drive's last tick came
  // When a report of its own that leads the next record is due (StreamFault::statusLead).
  std::optional<std::chrono::steady_clock::time_point> leadingReportDue() const;
  Outgoing ownReport();
  std::deque<Heard> inbox_;
  std::uint32_t spreadSeed_ = 1;  // varies a fast drive's answer times
  bool betweenTicks_ = false;     // answering a frame between ticks (a fast drive)
  int silentTicks_ = 0;
  bool muted_ = false;
  std::vector<std::uint16_t> unheard_;
  bool iniIgnored_ = false;
  bool restartPending_ = false;  // the silence is a restart: the drive powers up after it
  Faults faults_;
  DriveStats stats_;
  DriveState state_;
  double tickMs_ = 2.0;
  // Frames on a slow line (Faults::answerDelayTicks) with the tick they are due.
  std::deque<std::pair<long, Outgoing>> delayed_;
  long tickCount_ = 0;
  std::deque<link::Frame> requestLog_;
  std::unique_ptr<TracePlayer> player_;
};

}  // namespace tev::drivesim
