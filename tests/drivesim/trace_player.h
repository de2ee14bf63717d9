#pragma once
// Plays a drive's side of a recorded exchange (trace_file.h) against the host
// under test. The recording is cut at its host frames: what the drive sent
// after each one is played after the host's frame of the same command code,
// at the recorded times from it, with the recorded keys replaced by the keys
// the host chose and the drive's address put in. A cut of a long run of stream
// traffic (a `left out` line) makes what follows it, up to the next host frame,
// a loop that repeats until the host sends its next recorded frame. The
// host's NOPs, which the recording need not have, are answered with a status
// report of the drive's state as last played. The player ends with the last
// recorded frame; the drive (SimDrive::replay) then goes on from that state.

#include "link/frame/frame.h"
#include "tests/drivesim/trace_file.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace tev::drivesim {

class TracePlayer {
 public:
  using Clock = std::chrono::steady_clock;

  // `nopAnswerAfter`: how long after a NOP its answer goes out.
  TracePlayer(const RecordedTrace& trace, std::uint8_t driveAddress, std::chrono::microseconds nopAnswerAfter);

  // A request of the host (not a NOP) heard at `now`: true when it is the
  // recording's next host frame, which the recording answers.
  bool hearRequest(const link::Frame& frame, Clock::time_point now);
  // A NOP heard while the recording plays: answered with the state as last played.
  void hearNop(Clock::time_point now);

  // From the recording's first host frame heard until its last frame went out.
  bool playing() const { return started_ && !finished_; }
  bool finished() const { return finished_; }
  // The host's key of a request that the recording answers.
  bool hostKeyOfRecording(int hostKey) const;
  // An answer to a frame of the host is still to go out.
  bool owesAnswer() const;
  // When the next frame is due.
  std::optional<Clock::time_point> due() const;
  struct Played {
    link::Frame frame{};
    bool answersHost = false;  // the first frame after a host frame, or a NOP's answer
  };
  // The frame due by `now`, at most one a call.
  std::optional<Played> next(Clock::time_point now);
  // What the last frame played reported: the drive's keys (as the host has
  // them) and whether a stream runs.
  link::AnswerHeader lastState() const { return last_; }

 private:
  struct Timed {
    double offsetMs = 0;  // from the segment's host frame
    link::Frame frame{};
  };
  struct Segment {
    std::uint16_t code = 0;  // the host frame's command code
    int key = 0;             // the host frame's recorded key
    std::vector<Timed> lead;  // played once
    std::vector<Timed> loop;  // after a cut: repeated until the next host frame
  };
  struct Pending {
    Clock::time_point at;
    link::Frame frame{};
    bool answersHost = false;
    bool mapped = false;  // already as the host has it (a NOP's answer)
  };

  link::Frame toHost(const link::Frame& recorded) const;
  void scheduleSegment(std::size_t index, Clock::time_point anchor);
  void scheduleLoopRound(Clock::time_point roundStart);

  std::vector<Segment> segments_;
  std::uint8_t address_;
  std::chrono::microseconds nopAnswerAfter_;
  std::array<int, 4> keyMap_{0, 1, 2, 3};  // recorded key -> the host's key
  unsigned recordedHostKeys_ = 0;          // bit k: the host's key k went to a recorded request
  std::size_t nextSegment_ = 0;
  std::deque<Pending> pending_;
  // The loop of the segment now playing: its next round starts then.
  std::optional<Clock::time_point> nextRound_;
  double loopPeriodMs_ = 0;
  std::size_t loopSegment_ = 0;
  bool started_ = false;
  bool finished_ = false;
  link::AnswerHeader last_{};
  link::Frame lastStatus_{};
};

}  // namespace tev::drivesim
